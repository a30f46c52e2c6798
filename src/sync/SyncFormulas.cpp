/*
 * Rewrites cell formulas in freshly built databases so that their references follow records and
 * columns to new positions. RestoreSyncFormulas gathers the databases of the new base and finds
 * each one's counterparts in the two sources by sync identity. RestoreDatabaseFormulas then looks
 * for the source cell that holds the same formula and translates the text through the CCellLink of
 * that source. Positions are never compared directly between databases: everything is matched by
 * the identities that CGridPlaces indexes. The records must therefore already carry their final
 * sync identities.
 */
#include "sync/SyncFormulas.h"

#include <cstdio>
#include <unordered_map>
#include <vector>

#include "cells/CellProperty.h"
#include "database/CellLink.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "elements/SyncItem.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"

namespace {

// Base ID in the upper 32 bits, item ID in the lower: base 7 and item 5 give 0x0000000700000005.
// The cast comes before the shift, which would otherwise lose the base ID.
uint64_t Identity(const CSyncItem* record) { return uint64_t(record->syncBaseId) << 32 | record->id; }

// Grid rows and columns of a database by the identities of its records and columns.
struct CGridPlaces {
    // Rows and columns hold grid positions, which formulas use; the two index maps hold the
    // positions that GetRecord and GetColumn take. Each pair is filled together, so a key in one
    // is in the other.
    std::unordered_map<uint64_t, int> rows;
    std::unordered_map<uint64_t, int> columns;
    std::unordered_map<uint64_t, int> columnIndexes;
    std::unordered_map<uint64_t, int> recordIndexes;

    explicit CGridPlaces(CDatabaseData* database)
    {
        // Without a database the maps stay empty and every lookup misses, so callers may pass a
        // null source.
        if (!database) return;
        for (int i = 0; i < database->GetColumnCount(); ++i)
            if (const CSyncItem* record = SyncRecordOf(database->GetColumn(i))) {
                // Emplace keeps the first entry, so if an identity occurs twice the lower index
                // wins.
                columns.emplace(Identity(record), database->GridColumnFromColumnIndex(i));
                columnIndexes.emplace(Identity(record), i);
            }
        for (int i = 0; i < database->GetRecordCount(); ++i)
            if (const CSyncItem* record = SyncRecordOf(database->GetRecord(i))) {
                rows.emplace(Identity(record), database->GridRowFromRecordIndex(i, true));
                recordIndexes.emplace(Identity(record), i);
            }
    }
};

// Descends into topics but not into databases. An empty entry is passed on as null so that
// RestoreSyncFormulas can report it.
void CollectDatabases(CCollectionData* topic, std::vector<CElementData*>& out)
{
    for (int i = 0; i < topic->GetChildCount(0); ++i) {
        CElementData* child = topic->GetChild(i, 0);
        if (!child) {
            out.push_back(nullptr);
            continue;
        }
        if (child->AsDatabase())
            out.push_back(child);
        else if (CCollectionData* inner = child->AsCollection())
            CollectDatabases(inner, out);
    }
}

CDatabaseData* DatabaseOfIdentity(CCollectionData* base, const CSyncItem& record)
{
    CElementData* found = base->FindBySyncId(record.id, record.syncBaseId);
    return found ? found->AsDatabase() : nullptr;
}

// The formula text of the source's cell of the column and record identities, empty when none.
std::string SourceFormula(CDatabaseData* source, const CGridPlaces& places, uint64_t column, uint64_t record, int& row,
                          int& gridColumn)
{
    // Row and gridColumn are written only when a formula is found; on the other returns they keep
    // the caller's values.
    auto c = places.columnIndexes.find(column);
    auto r = places.recordIndexes.find(record);
    if (c == places.columnIndexes.end() || r == places.recordIndexes.end()) return std::string();
    CCellProperty* cell = source->GetColumn(c->second)->GetCellDirect(source->GetRecordCellIndex(r->second));
    if (!cell || !cell->IsFormula()) return std::string();
    // The lookups can't throw, because the keys were just found in the matching index maps.
    row = places.rows.at(record);
    gridColumn = places.columns.at(column);
    return cell->GetFormulaText();
}

} // namespace

CCellLink BuildSyncCellLink(CDatabaseData* source, CDatabaseData* fresh)
{
    CCellLink link;
    // Formulas are read in either notation but written as R1C1.
    link.m_nRecognised = CCellLink::SYNTAX_R1C1 | CCellLink::SYNTAX_A1;
    link.m_nOutput = CCellLink::SYNTAX_R1C1;
    if (!source || !fresh) return link;
    const CGridPlaces target(fresh);
    // Indexed by the source's grid column less one; 0 means that the column has no counterpart.
    link.m_ColumnMap.assign(size_t(source->GetColumnCount()), 0);
    for (int i = 0; i < source->GetColumnCount(); ++i) {
        const CSyncItem* record = SyncRecordOf(source->GetColumn(i));
        const int from = source->GridColumnFromColumnIndex(i);
        if (!record || from < 1 || size_t(from) > link.m_ColumnMap.size()) continue;
        auto to = target.columns.find(Identity(record));
        // A column at source grid column 3 that now stands at 5 gives m_ColumnMap[2] = 5.
        if (to != target.columns.end()) link.m_ColumnMap[size_t(from - 1)] = to->second;
    }
    link.m_RowMap.assign(size_t(source->GetRecordCount()), 0);
    for (int i = 0; i < source->GetRecordCount(); ++i) {
        const CSyncItem* record = SyncRecordOf(source->GetRecord(i));
        const int from = source->GridRowFromRecordIndex(i, true);
        // Rows outside 1 to the record count have no slot in the map and are skipped, as are
        // records without a sync record.
        if (!record || from < 1 || size_t(from) > link.m_RowMap.size()) continue;
        auto to = target.rows.find(Identity(record));
        if (to != target.rows.end()) link.m_RowMap[size_t(from - 1)] = to->second;
    }
    return link;
}

int RestoreDatabaseFormulas(CDatabaseData* fresh, CDatabaseData* first, CDatabaseData* second)
{
    if (!fresh) return -1;
    if (!first && !second) return -2;
    CDatabaseData* sources[2] = {first, second};
    // Both links and both indexes are built once, before the cells are walked; a missing source
    // gets empty ones.
    CCellLink links[2] = {BuildSyncCellLink(first, fresh), BuildSyncCellLink(second, fresh)};
    const CGridPlaces places[2] = {CGridPlaces(first), CGridPlaces(second)};
    for (int c = fresh->GetColumnCount() - 1; c >= 0; --c) {
        CColumnData* column = fresh->GetColumn(c);
        const CSyncItem* columnRecord = SyncRecordOf(column);
        bool changed = false;
        for (int r = fresh->GetRecordCount() - 1; r >= 0; --r) {
            CCellProperty* cell = column->GetCellDirect(fresh->GetRecordCellIndex(r));
            if (!cell || !cell->IsFormula()) continue;
            const std::string formula = cell->GetFormulaText();
            const CSyncItem* rowRecord = SyncRecordOf(fresh->GetRecord(r));
            int from = -1;
            int row = 0, gridColumn = 0;
            // The source must hold the very same text in the cell of the same identities. The
            // first source is tried before the second, so it wins when both match; without both
            // sync records neither is tried.
            for (int k = 0; k < 2 && from < 0 && columnRecord && rowRecord; ++k)
                if (sources[k] && SourceFormula(sources[k], places[k], Identity(columnRecord), Identity(rowRecord), row,
                                                gridColumn) == formula)
                    from = k;
            if (from < 0) {
                std::string text = "Source formula not found for " + formula;
                WriteLogText(text);
                // The formula stays as it is, and the function still answers 0; only the log tells
                // of it.
                continue;
            }
            CCellLink& link = links[from];
            // Relative references count from the cell that holds the formula, so the link needs
            // that cell's place in the source's grid before each translation.
            link.m_nCurrentRow = row;
            link.m_nCurrentColumn = gridColumn;
            std::string moved;
            link.Translate(formula, moved);
            // An unchanged formula isn't written back, so a column in which nothing moved isn't
            // reported as changed.
            if (moved == formula) continue;
            cell->SetDisplayText(moved);
            changed = true;
        }
        if (changed) column->SetChanged(true, false);
    }
    return 0;
}

int RestoreSyncFormulas(CCollectionData* newBase, CCollectionData* first, CCollectionData* second)
{
    if (!first) return -1;
    if (!second) return -2;
    if (!newBase) return -3;
    std::vector<CElementData*> databases;
    CollectDatabases(newBase, databases);
    int answer = 0;
    for (CElementData* item : databases) {
        // Ends the whole pass at once; databases earlier in the list have already been re-pointed.
        if (!item) return -4;
        CDatabaseData* fresh = item->AsDatabase();
        const CSyncItem* record = SyncRecordOf(item);
        // A database without a sync record can't be looked up and is treated as found in neither
        // source.
        CDatabaseData* a = record ? DatabaseOfIdentity(first, *record) : nullptr;
        CDatabaseData* b = record ? DatabaseOfIdentity(second, *record) : nullptr;
        if (!a && !b) {
            // A database that took a fresh identity in the run is a whole copy of one side.
            answer = -5;
            continue;
        }
        // One source is enough. A failure here is logged by caption and doesn't alter the answer.
        if (const int result = RestoreDatabaseFormulas(fresh, a, b); result != 0) {
            char text[64];
            std::snprintf(text, sizeof text, "Error %d when restoring formulas in ", result);
            std::string line = text + item->GetCaption() + " database.";
            WriteLogText(line);
        }
    }
    return answer;
}
