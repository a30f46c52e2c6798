// Joining two databases: the records of the second go below the first's, their cells into the
// columns of the same caption, with the second's extra columns added when the user wants them.

#include <algorithm>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"
#include "platform/AsciiText.h"

namespace {

bool SameCaption(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// The first column in display order (leftmost) whose caption matches; null when none.
CColumnData* ColumnByCaption(const CDatabaseData& database, const std::string& caption)
{
    for (int i = database.GetColumnCount() - 1; i >= 0; --i)
        if (CColumnData* column = database.GetColumn(i); SameCaption(column->GetCaption(), caption))
            return column;
    return nullptr;
}

// A column of the same definition (caption, kind, default cell) with count empty cells.
CColumnData* CopyColumnDefinition(CColumnData& source, int count)
{
    auto* column = new CColumnData(count);
    column->SetKind(source.GetKind());
    column->PlaceColumn(source.GetCaption());
    CCellProperty templ = source.GetDefaultProperty();
    const bool hadId = templ.HasUniqueId();
    // The copy is a column of its own: it never answers for the source's id.
    templ.SetUniqueId(0);
    column->GetDefaultProperty() = templ;
    for (int i = 0; i < count; ++i)
        column->SetCell(i, templ, MERGE_ASSIGN);
    if (hadId)
        column->EnsureUniqueId();
    column->SetWrapMode(source.GetWrapMode());
    return column;
}

} // namespace

bool CDatabaseData::CanJoinWith(CElementData* other)
{
    CCollectionData* parent = GetParent();
    if (!parent || IsReadOnlyQuick())
        return false;
    if (!other) {
        const int before = parent->GetPrevVisibleChild(parent->IndexOf(this, 2), 2, false);
        other = before >= 0 ? parent->GetChild(before, 2) : nullptr;
        if (!other)
            return false;
    }
    if (other == this || !other->AsDatabase())
        return false;
    if (!IsEditableLocation() || !other->IsEditableLocation())
        return false;
    return !IsSameCloneGroup(other);
}

bool CDatabaseData::MergeFrom(CElementData* other)
{
    CDatabaseData* source = other ? other->AsDatabase() : nullptr;
    if (!source)
        return false;
    CloseView(0);
    return MergeDatabase(source) == 1;
}

int CDatabaseData::MergeDatabase(CDatabaseData* other)
{
    if (!other || other == this)
        return 0;
    if (CElementData::CurrentElement)
        CElementData::CurrentElement->CommitPendingEdit();
    other->EnsureExternalBodyLoaded();
    EnsureExternalBodyLoaded();
    const int added = other->GetRecordCount();
    // Refused before anything changes, so that the receiver keeps its layout.
    if (added > 0 && !CheckRecordRoom(added))
        return 0;

    std::vector<CColumnData*> extra;
    for (int i = other->GetColumnCount() - 1; i >= 0; --i)
        if (!ColumnByCaption(*this, other->GetColumn(i)->GetCaption()))
            extra.push_back(other->GetColumn(i));
    bool addColumns = false;
    if (!extra.empty()) {
        const int answer = SafeMessageBox("The second Database contains extra fields.\nAdd them to the first Database?",
                                          Msg::YesNoCancel | Msg::IconInformation);
        if (answer == Msg::IdCancel)
            return 0;
        if (answer == Msg::IdNo &&
            SafeMessageBox("Warning: Data will be lost.", Msg::OkCancel | Msg::IconExclamation) != Msg::IdOk)
            return 0;
        addColumns = answer == Msg::IdYes;
    }
    LockRedraw();
    // Each goes in as the last grid column, so they keep their order.
    if (addColumns)
        for (CColumnData* column : extra)
            InsertChildWithClones(0, CopyColumnDefinition(*column, m_nRecordCount), false, 1, 1);

    std::vector<CColumnData*> target(size_t(other->GetColumnCount()), nullptr);
    for (int i = 0; i < other->GetColumnCount(); ++i)
        target[size_t(i)] = ColumnByCaption(*this, other->GetColumn(i)->GetCaption());

    const int rowsBefore = m_nRecordCount;
    // At storage index 0 the new records stand below the receiver's rows, in the source's order.
    if (added > 0 && InsertRecords(0, added, false, true)) {
        for (int i = 0; i < added; ++i) {
            CRecordData* from = other->GetRecord(i);
            CRecordData* to = GetRecord(i);
            if (!from || !to)
                continue;
            to->CopyAttributes(from);
            const int fromCell = other->GetRecordCellIndex(i);
            const int toCell = GetRecordCellIndex(i);
            if (fromCell < 0 || toCell < 0)
                continue;
            for (size_t c = 0; c < target.size(); ++c)
                if (target[c])
                    target[c]->SetCell(toCell, other->GetColumn(int(c))->GetCellConst(fromCell), MERGE_ASSIGN);
        }
    }
    // The source's charts follow its rows.
    if (const CObject* charts = other->GetChartList(); charts && DatabaseHost().chartLists.IsAnswered())
        if (CObject* mine = EnsureChartList())
            DatabaseHost().chartLists.Get().AppendMovedCharts(*mine, *charts, rowsBefore);
    SetChanged(true, true);
    UnlockRedraw();
    return 1;
}
