// How searches, paths and permission queries see a database: records through their cells.
#include <algorithm>
#include <charconv>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "elements/ElemTickler.h"
#include "elements/ElementsHost.h"
#include "elements/SearchQuery.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "search/Search.h"
#include "topics/TopicFilter.h"

namespace {

// The element types of the field kinds that become columns.
bool IsColumnFieldType(int type)
{
    // CDatabaseData::IsOperationAllowed puts the type in question through this test for
    // Op::HoldChildType, so a type left out here is refused as a child of a database.
    switch (type) {
    case ET_TEXT_FIELD: case ET_NUMERIC_FIELD: case ET_DATE_FIELD: case ET_IMAGE: case ET_CURRENCY_FIELD:
    case ET_LIST_FIELD: case ET_CHECKBOX_FIELD: return true;
    default: return false;
    }
}

} // namespace

// ---- records as the search sees them ---------------------------------------------------------

int CRecordData::MatchSearch(CSearchQuery* search)
{
    // A record holds no cell text of its own. The database runs the search over its columns at
    // this record's cell, and a record without a database counts as no hit.
    CDatabaseData* database = GetDatabase();
    return database ? database->MatchRecord(search, this) : 0;
}

// The answer is kept in the SearchHit1 state as well as returned. The state is written on each
// call, so a mark from an earlier search goes away when nothing is due.
bool CRecordData::MarkDueTextTicklers(CCalDate date)
{
    CDatabaseData* database = GetDatabase();
    bool found = false;
    if (!database) {
        ASSERT_FAILED();
    } else {
        const int cell = GetCellIndex();
        // The column's own test only reads its cell and marks nothing, so ending the loop at the
        // first due tickler loses no mark.
        for (int i = database->GetColumnCount() - 1; i >= 0 && !found; --i)
            if (CColumnData* column = database->GetColumn(i))
                found = column->MarkDueTextTicklers(date, cell);
    }
    SetStateBits(State::SearchHit1, found);
    return found;
}

bool CColumnData::MarkDueTextTicklers(CCalDate date, int cellIndex)
{
    return TextHasDueTickler(GetCellText(cellIndex), date);
}

bool CRecordData::MatchSize(CSearchQuery* search)
{
    CDatabaseData* database = GetDatabase();
    return database && database->IsRecordSizeInRange(search, this);
}

bool CRecordData::MatchCaptionDate(CSearchQuery* search, CCalDate from, CCalDate to)
{
    CDatabaseData* database = GetDatabase();
    return database && database->HasRecordDateInRange(search, this, from, to);
}

// The call goes straight to CElementData and passes by CFormData. The cells are searched record by
// record through MatchRecord instead.
int CDatabaseData::MatchSearch(CSearchQuery* search) { return CElementData::MatchSearch(search); }

// Offers the columns to a field search as a list to choose from. Captions and selection bytes
// share one order, highest column index first: with three columns, byte 0 stands for column 2 and
// byte 2 for column 0. MatchRecord reads the bytes by the same rule, so the two must change
// together.
void CDatabaseData::AttachSearch(CSearchQuery* query, bool attach)
{
    auto* search = dynamic_cast<CSearch*>(query);
    if (!search)
        return;
    ISearchOwner* owner = search->GetOwner();
    if (!attach) {
        // Only a search in field mode has something to end, so the owner hears of the end just
        // when the mode really changes.
        if (search->GetMode() != 1)
            return;
        search->SetMode(0);
        if (owner)
            owner->OnFieldSearchEnd();
        return;
    }
    // With the field mode on the selection bytes are read by the record search itself.
    if (search->GetMode() == 1 || !owner || !search->SetMode(1))
        return;
    const int columns = GetColumnCount();
    search->SetBufferSize(columns);
    std::vector<uint8_t>& selected = search->GetBuffer();
    // Every column starts out selected, so the search covers the whole record until bytes are
    // cleared.
    std::fill(selected.begin(), selected.end(), uint8_t(1));
    std::vector<std::string> captions;
    for (int i = columns - 1; i >= 0; --i)
        captions.push_back(GetColumn(i)->GetCaption());
    owner->SetFieldList(captions, selected);
}

// Returns the number of hits in the record. A plain search asks the columns one by one; an
// expression gets the text of the searched columns joined together.
int CDatabaseData::MatchRecord(CSearchQuery* search, CRecordData* record)
{
    if (!search || !record)
        return 0;
    const int cell = record->GetCellIndex();
    if (cell < 0)
        return 0;
    // A field search skips the columns left out of its selection (one byte a grid column).
    auto* fieldSearch = dynamic_cast<CSearch*>(search);
    const std::vector<uint8_t>* selected = nullptr;
    // The selection counts only while it has one byte for each column. If the number of columns
    // has changed since the bytes were laid out, they are ignored and all columns are searched.
    if (fieldSearch && fieldSearch->GetMode() == 1 && int(fieldSearch->GetBuffer().size()) == GetColumnCount())
        selected = &fieldSearch->GetBuffer();
    const auto searched = [&](int i) { return !selected || (*selected)[std::size_t(GetColumnCount() - 1 - i)] != 0; };
    if (!search->UsesExpression()) {
        int hits = 0;
        for (int i = GetColumnCount() - 1; i >= 0; --i) {
            if (!searched(i))
                continue;
            const int found = GetColumn(i)->MatchCell(search, cell);
            if (found <= 0)
                continue;
            hits += found;
            // Unless the search counts all hits, one matching column settles the answer and the
            // remaining cells are not read.
            if (!search->IsCountAll())
                break;
        }
        return hits;
    }
    // One text for the record, so that an expression may meet its terms in different columns.
    std::string text;
    for (int i = GetColumnCount() - 1; i >= 0; --i) {
        if (!searched(i))
            continue;
        std::string value;
        GetColumn(i)->GetCellDisplayText(cell, value, 4);
        // The line break keeps neighbouring cells apart: "ab" and "cd" become "\nab\ncd", so a
        // search for "bc" finds nothing across the border.
        text += '\n';
        text += value;
    }
    return search->CountMatches(text, record, false);
}

bool CDatabaseData::IsRecordSizeInRange(CSearchQuery* search, CRecordData* record)
{
    if (!search || !record)
        return false;
    const int cell = record->GetCellIndex();
    // The sum starts with the record's own header and is kept in 64 bits, though the limits it is
    // compared with have 32.
    int64_t size = record->GetHeaderArchiveSize();
    // In filter mode only the marked columns add to the size. A header of 40 with cells of 100 and
    // 60 gives 200, but 140 when the second column is unmarked.
    const bool filterMode = ElementsHost().application.Get().IsFilterModeOn();
    for (int i = 0; i < GetColumnCount(); ++i)
        if (CColumnData* column = GetColumn(i); !filterMode || column->IsFilterMarked())
            size += column->GetCellArchiveSize(cell);
    const int32_t low = search->GetSizeMin();
    const int32_t high = search->GetSizeMax();
    // Both limits belong to the range, and kNoSize leaves its side open.
    return (low == CSearchQuery::kNoSize || size >= low) && (high == CSearchQuery::kNoSize || size <= high);
}

bool CDatabaseData::HasRecordDateInRange(CSearchQuery* search, CRecordData* record, CCalDate from, CCalDate to)
{
    if (!search || !record)
        return false;
    const int cell = record->GetCellIndex();
    // One column with a date in the range is enough; the record's other cells are then not looked
    // at.
    for (int i = GetColumnCount() - 1; i >= 0; --i)
        if (GetColumn(i)->MatchCellDate(from, to, cell))
            return true;
    return false;
}

// ---- paths -----------------------------------------------------------------------------------

bool CDatabaseData::MatchPathComponent(std::string_view& rest, CElementData*& item)
{
    // The base call moves rest past the database's own part of the path. The old value is kept so
    // that a caller can try another element with the untouched path when neither a record nor a
    // field fits.
    const std::string_view before = rest;
    if (!CElementData::MatchPathComponent(rest, item))
        return false;
    if (rest.empty())
        return true;
    if (rest.front() == '#') {
        // A component ends at a zero character or at the end of the path. When no zero is found,
        // find gives npos and the minimum turns it into the path's length.
        const size_t end = std::min(rest.find('\0'), rest.size());
        int number = -1;
        const auto [at, error] = std::from_chars(rest.data() + 1, rest.data() + end, number);
        // The whole component after the # must be a number from 0 to the record count less one.
        // "#12" is taken when there are at least 13 records, while "#", "#12a" and "#-1" are
        // refused.
        if (error == std::errc() && at == rest.data() + end && number >= 0 && number < m_nRecordCount) {
            RenumberRecords();
            item = GetRecord(number);
            // Steps over the zero character. For the last component there is none, and the minimum
            // keeps the start within the path, since substr throws when it begins past the end.
            rest = rest.substr(std::min(end + 1, rest.size()));
            return true;
        }
    } else {
        // Other components are offered to the columns from the highest index down. The first
        // column that accepts sets both rest and item.
        for (int i = GetColumnCount() - 1; i >= 0; --i)
            if (GetColumn(i)->MatchPathComponent(rest, item))
                return true;
    }
    rest = before;
    return false;
}

// ---- permissions -----------------------------------------------------------------------------

bool CDatabaseData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    // The form is asked first and its refusal is final. Below, a case that returns formAnswer
    // leaves the form's word standing, and one that goes through answer gives the database's own.
    const bool formAnswer = CFormData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(formAnswer))
        return false;
    const bool addressBook = this == g_pHandheldAddressBook || this == g_pAddressBookDatabase;
    switch (query.action) {
    case Op::ChildChangeType:
        return query.item ? answer(!addressBook) : formAnswer;
    case Op::ChangeInto:
        // Changing into the kind it already has is refused: a grid may become a database and a
        // database a grid. A form is possible only while the database is collapsed.
        switch (query.arg) {
        case ET_FORM: return answer(!IsExpandedInCurrentMode());
        case ET_DATABASE: return answer(IsGrid());
        case ET_GRID: return answer(!IsGrid());
        case 50: return answer(true);
        default: return formAnswer;
        }
    case Op::ClearSync:
        return this == g_pHandheldAddressBook ? answer(true) : formAnswer;
    case Op::HoldChildType:
        return answer(IsColumnFieldType(query.arg));
    case Op::MoveCheck:
    case Op::MoveCheck2:
        // Columns of the two address books stay in place. Records, and a query without an item,
        // are not held back here.
        if (query.item && query.item->AsColumn())
            return answer(!addressBook);
        return answer(true);
    case Op::Export:
        return answer(GetColumnCount() > 0);
    case 14:
    case Op::HandheldTarget:
        return answer(true);
    case 24:
        return this == g_pHandheldAddressBook ? answer(false) : formAnswer;
    case 25:
        return answer(false);
    case 34:
        return answer(IsRecordView());
    case 35:
        return answer(!IsRecordView());
    default:
        return formAnswer;
    }
}

// ---- view filters ----------------------------------------------------------------------------

void CDatabaseData::SetFilterMark(bool on)
{
    // While ApplyFilter marks single records, the mark must stay on the database alone. The form's
    // version reaches every record and would wipe out the choice just made.
    if (m_bApplyingFilter)
        CCollectionData::SetFilterMark(on);
    else
        CFormData::SetFilterMark(on);
}

bool CDatabaseData::ApplyFilter(bool apply, CSearchQuery* filter)
{
    if (!apply)
        return CCollectionData::ApplyFilter(false, filter);
    if (IsInSearchScope(filter)) {
        // The flag is up only around this call, because SetFilterMark reads it. Left up, later
        // marks would no longer reach the records.
        m_bApplyingFilter = true;
        CCollectionData::ApplyFilter(true, filter);
        m_bApplyingFilter = false;
    } else if (!filter || !(filter->GetFlags() & CSearchQuery::SF_ADD)) {
        // A database outside the search scope loses its mark and its last result, and so do its
        // records. A filter with SF_ADD skips this and keeps what earlier filters found.
        CCollectionData::SetFilterMark(false);
        SetLayoutFlagsRaw(GetLayoutFlags() & ~LayoutFlag::LastFilterResult);
        for (int i = 0; i < m_nRecordCount; ++i)
            if (CRecordData* record = GetRecord(i))
                record->SetLayoutFlagsRaw(record->GetLayoutFlags() & ~LayoutFlag::LastFilterResult);
        SetStateBits(State::SearchHit1 | State::SearchHit2, true);
    }
    // The fields show with the database.
    const bool marked = IsFilterMarked();
    for (int i = 0; i < GetColumnCount(); ++i)
        GetColumn(i)->SetFilterMark(marked);
    if (!IsRecordView()) {
        // The column windows show the first record found.
        for (int row = 1; row <= m_nRecordCount; ++row) {
            // The walk follows the grid rows from the top and not the storage order, so the record
            // that becomes current is the first marked one the user would meet.
            const int index = RecordIndexFromGridRow(row, true);
            CRecordData* record = GetRecord(index);
            if (record && record->IsFilterMarked()) {
                SetCurrentRecord(index);
                break;
            }
        }
        SetDisplayState(GetDisplayState() & ~DS_EXPANDED_FILTER);
    }
    return true;
}

// Filters the database, its columns and its records by a view command. The outcome leaves through
// result; the return value is true in every case.
bool CDatabaseData::ApplyOwnViewFilter(int command, bool onlyMarked, bool invert, bool keepMarked, bool& result)
{
    bool own = false;
    if ((keepMarked && IsFilterMarked()) || (command == ID_VIEW_DATABASES && !IsGrid()) ||
        (command == ID_VIEW_WORKSPACE_GRIDS && IsGrid()))
        own = !invert;
    else
        own = MatchesViewFilter(this, command) != invert;

    bool columnMatched = false;
    bool recordMatched = false;
    // The call stands before the || so that each column is filtered even after one has matched.
    // The other way round, the remaining columns would keep their old marks. The records below
    // follow the same rule.
    for (int i = GetColumnCount() - 1; i >= 0; --i)
        columnMatched = ::ApplyViewFilter(GetColumn(i), command, onlyMarked, invert, keepMarked) || columnMatched;
    for (int i = m_nRecordCount - 1; i >= 0; --i)
        recordMatched = ::ApplyViewFilter(GetRecord(i), command, onlyMarked, invert, keepMarked) || recordMatched;
    // A cell shows only where a column and a record meet. A matching record therefore brings in
    // all columns, a matching column all records, and a match of the database itself both.
    const bool showColumns = own || recordMatched;
    const bool showRecords = own || columnMatched;
    if (showColumns)
        for (int i = GetColumnCount() - 1; i >= 0; --i)
            GetColumn(i)->SetFilterMark(true);
    if (showRecords)
        for (int i = m_nRecordCount - 1; i >= 0; --i)
            GetRecord(i)->SetFilterMark(true);
    if (columnMatched || recordMatched) {
        InvalidateCurrentChild();
        // When both kinds have matched, the records win and the database changes to record view.
        SetRecordViewFlag(recordMatched);
    }
    const bool below = columnMatched || recordMatched;
    // The database's own mark alone: a form's mark would reach every record.
    SetFilterMarkRaw(own || below);
    const uint32_t state = GetDisplayState();
    SetDisplayState(below ? state | DS_EXPANDED_FILTER : state & ~DS_EXPANDED_FILTER);
    const uint32_t flags = GetLayoutFlags();
    // LastFilterResult holds the database's own match only. A database shown just for its columns
    // or records has the filter mark but not this flag.
    SetLayoutFlagsRaw(own ? flags | LayoutFlag::LastFilterResult : flags & ~LayoutFlag::LastFilterResult);
    result = own || below;
    return true;
}
