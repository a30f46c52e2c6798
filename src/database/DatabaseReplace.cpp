// The replace run over database records: a record hands the run to the cells of its columns,
// and each column walks its cell's text in its own document, then writes the result back.
#include <algorithm>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "document/DocFind.h"
#include "elements/ElemReplace.h"
#include "elements/ElementsHost.h"

namespace {

// Value types whose text must stay a valid value.
bool IsTypedValue(int type) { return type == CVT_DATE || type == CVT_TIME || type == CVT_NUMBER; }

void SetDocumentTextQuietly(CColumnData& column, const std::string& text)
{
    CModificationLocker quiet;
    quiet.Lock();
    column.CDocData::SetText(text, false);
}

// Shows the cell before its first confirmation: the database as records, the record current, the
// column active; then the walk's text goes back into the column.
class CCellReplaceOwner : public ITextReplaceOwner
{
public:
    CCellReplaceOwner(CColumnData& column, CRecordData& record, std::string& ownText)
        : m_column(column), m_record(record), m_recordRef(&record), m_cell(record.GetCellIndex()),
          m_ownText(ownText)
    {
    }
    // The record may have gone or moved to another cell while a confirmation was open.
    bool IsStillThere() override { return m_recordRef.Get() && m_record.GetCellIndex() == m_cell; }
    bool PrepareConfirmation() override
    {
        CDatabaseData* database = m_column.GetDatabase();
        if (!database)
            return false;
        CElementRef column(&m_column);
        CElementRef record(&m_record);
        const std::string walked = m_column.GetText(TF_WHOLE | TF_RAW, -1);
        // The column holds its own text while the current record moves, so that nothing of this
        // cell can be stored into another one.
        SetDocumentTextQuietly(m_column, m_ownText);
        if (database->IsGrid()) {
            database->SetGridFlag(false);
            database->CloseView(0);
        }
        if (database->GetCurrentRecord() != &m_record)
            database->SetCurrentRecordElement(&m_record);
        DocumentHost().replace.Get().ShowNote(&m_column);
        if (!column.Get() || !record.Get())
            return false;
        m_ownText = m_column.GetText(TF_WHOLE | TF_RAW, -1);
        SetDocumentTextQuietly(m_column, walked);
        return true;
    }

private:
    CColumnData& m_column;
    CRecordData& m_record;
    CElementRef m_recordRef;
    int m_cell;
    std::string& m_ownText;
};

} // namespace

int CColumnData::ReplaceInCells(CSearchQuery* search, std::string& replacement, std::uint32_t& flags,
                                CRecordData* record)
{
    if (!search || !record)
        return 0;
    if (RefuseReadOnlyReplace(*this, flags))
        return 0;
    if (GetCellCount() == 0 || !(flags & FRF_TEXTS))
        return 0;
    if (GetDocumentInEditMode() == this)
        ExitEditMode();
    const int cell = record->GetCellIndex();
    if (!IsValidIndex(cell))
        return 0;
    // Check boxes and images hold no text to replace.
    const int type = m_cells.GetAt(cell)->GetValueType();
    if (type == CVT_CHECK || type == CVT_IMAGE)
        return 0;
    CElementRef self(this);
    CElementRef recordRef(record);
    std::string ownText = GetText(TF_WHOLE | TF_RAW, -1);
    const int32_t ownCaret = GetCaret();
    std::string text;
    GetCellFormattedText(cell, text);
    SetDocumentTextQuietly(*this, text + kEndMarker);

    CCellReplaceOwner owner(*this, *record, ownText);
    const CTextReplaceResult result = ReplaceInWholeText(*this, *search, replacement, flags, owner);
    if (result.vanished || !self.Get())
        return result.count;
    if (result.shown)
        theHitHighlightSuppressed = false;
    int count = result.count;
    if (result.replaced) {
        std::string changed = GetText(TF_WHOLE | TF_RAW, -1);
        if (!changed.empty() && changed.back() == kEndMarker)
            changed.pop_back();
        // The record went, or moved to another cell, during a confirmation: its cell is not known.
        const int target = recordRef.Get() ? record->GetCellIndex() : -1;
        std::string plain = changed;
        StripFormatting(plain);
        if (!IsValidIndex(target) || target != cell) {
            count = count < 0 ? -1 : 0;
        } else if (IsTypedValue(type) && !plain.empty() && !m_cells.GetAt(cell)->IsTextValid(changed)) {
            flags |= FRF_TYPED_VALUE_MET;
            count = count < 0 ? -1 : 0;
        } else {
            RedrawView();
            if (GetCaption().empty())
                ElementsHost().selector.Get().RefreshSelectorLine(this);
            SetChanged(true, true);
            ElementsHost().selector.Get().RefreshSelectorLine(record);
            PutCellText(cell, changed);
        }
        theSelectionShownOutsideEdit = false;
    }
    SetDocumentTextQuietly(*this, ownText);
    SetCaret(std::clamp<int32_t>(ownCaret, 0, std::max<int32_t>(0, int32_t(GetTextRef().size()) - 1)));
    SetAnchor(-1);
    RedrawView();
    RefreshCurrentCellText(-1);
    return count;
}

int CRecordData::FindReplace(CSearchQuery* search, std::string& replacement, uint32_t& flags)
{
    if (!search || GetSearchHit() == 0)
        return 0;
    if (RefuseReadOnlyReplace(*this, flags))
        return 0;
    if (!(flags & FRF_TEXTS))
        return 0;
    CDatabaseData* database = GetDatabase();
    if (!database || database->GetColumnCount() == 0)
        return 0;
    const int cell = GetCellIndex();
    const int currentRecord = database->GetCurrentRecordIndex();
    const bool current = currentRecord >= 0 && database->GetRecordCellIndex(currentRecord) == cell;
    CElementRef self(this);
    CElementRef databaseRef(database);
    int total = 0;
    for (int i = database->GetColumnCount() - 1; i >= 0; --i) {
        // A confirmation may have removed the record, the database or some columns meanwhile.
        if (!self.Get() || !databaseRef.Get())
            break;
        if (i >= database->GetColumnCount())
            continue;
        CColumnData* column = database->GetColumn(i);
        if (!column)
            continue;
        if (current)
            column->RefreshCurrentCellText(-1);
        total = CombineReplaceResults(total, column->ReplaceInCells(search, replacement, flags, this));
        if (total < 0)
            break;
    }
    if (current && databaseRef.Get())
        database->Refresh();
    if (total != 0 && total != -1 && self.Get())
        SetChanged(true, true);
    return total;
}
