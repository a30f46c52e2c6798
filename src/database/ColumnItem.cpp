// The column as an item of the tree: typing into its current cell, searching its cells, its
// permissions and its icon.
#include <cctype>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/DatabaseHost.h"
#include "database/RecordData.h"
#include "elements/ElementsHost.h"
#include "elements/SearchQuery.h"
#include "forms/FormsHost.h"
#include "foundation/DateUtil.h"
#include "foundation/RtfString.h"
#include "foundation/UtilNumbers.h"

namespace {

constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kBlank = 32;

// The text of a document without its end marker.
std::string WithoutMarker(std::string text)
{
    if (!text.empty() && text.back() == kEndMarker)
        text.pop_back();
    return text;
}

bool IsDateLike(const CCellProperty& cell)
{
    const int type = cell.GetValueType();
    return type == CVT_DATE || type == CVT_TIME;
}

bool IsCurrencyCell(const CCellProperty& cell)
{
    return cell.GetValueType() == CVT_NUMBER && cell.GetNumberFormat() == NF_CURRENCY;
}

// Whether a date read by the user's short-date picture at some word start lies in the range.
bool HoldsDateIn(const std::string& text, CCalDate from, CCalDate to)
{
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    for (const char* p = begin; p < end; ++p) {
        if (!std::isalnum(static_cast<unsigned char>(*p)))
            continue;
        if (p > begin && std::isalnum(static_cast<unsigned char>(p[-1])))
            continue;
        const char* cursor = p;
        const CCalDate date = ParseDate(cursor);
        if (!date.IsEmpty() && date >= from && date <= to)
            return true;
    }
    return false;
}

// What was typed goes into the current cell, and the record's Selector line shows it.
void StoreTypedText(CColumnData& column)
{
    CDatabaseData* database = column.GetDatabase();
    if (!database || database->IsGrid() || database->GetRecordCount() == 0)
        return;
    column.StoreTextInCell(column.GetCurrentCell());
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    if (CRecordData* record = database->GetCurrentRecord())
        selector.RefreshSelectorLine(record);
    selector.RefreshSelectorLine(database);
}

// The element type a column of the kind converts into (0 for none).
int TypeOfKind(int kind)
{
    switch (kind) {
    case FK_TEXT: return ET_TEXT_FIELD;
    case FK_NUMERIC: return ET_NUMERIC_FIELD;
    case FK_DATE: return ET_DATE_FIELD;
    case FK_LIST: return ET_LIST_FIELD;
    case FK_CHECK: return ET_CHECKBOX_FIELD;
    case FK_CURRENCY: return ET_CURRENCY_FIELD;
    case FK_IMAGE: return ET_IMAGE;
    default: return 0;
    }
}

} // namespace

void CColumnData::OnChar(int character, const CDocKeyState& keys)
{
    // Tab moves to the next field of the record form, as in any form.
    if (CCollectionData* parent = character == kTab ? GetParent() : nullptr)
        if (CFormData* form = parent->AsForm(); form && form->OnChildKey(character, keys, this))
            return;
    const bool hasCell = m_nCurrentCell >= 0 && m_nCurrentCell < GetCellCount();
    const CCellProperty* cell = hasCell ? m_cells.GetAt(m_nCurrentCell) : nullptr;
    const bool dateLike = cell && IsDateLike(*cell);
    if (dateLike && character == kEnter) {
        CCalDate date;
        if (!cell->HasValueResolved() || !cell->GetDateValue(date) || date.IsEmpty())
            date = CCalDate::Today();
        if (FormsHost().dialogs.Get().SelectDate(date)) {
            SetCurrentCellText(FormatDate(date, false) + kEndMarker);
            RefreshCurrentCellText(-1);
            RedrawView();
        }
        return;
    }
    if (dateLike && character == kBlank) {
        // The local date: the UTC date differs near midnight.
        if (WithoutMarker(GetTextRef()).empty()) {
            SetCurrentCellText(FormatDate(CCalDate::Today(), false));
            RefreshCurrentCellText(-1);
            SetCaret(int32_t(WithoutMarker(GetTextRef()).size()));
            RedrawView();
        }
        return;
    }
    CDocData::OnChar(character, keys);
    LimitCurrencyDecimals();
}

void CColumnData::LimitCurrencyDecimals()
{
    if (m_nCurrentCell < 0 || m_nCurrentCell >= GetCellCount() || !IsCurrencyCell(*m_cells.GetAt(m_nCurrentCell)))
        return;
    const std::string& text = GetTextRef();
    const size_t separator = text.find(GetDecimalSeparator());
    if (separator == std::string::npos)
        return;
    size_t end = text.find(kEndMarker, separator);
    if (end == std::string::npos)
        end = text.size();
    if (end - separator - 1 <= 2)
        return;
    std::string cut = text;
    cut.erase(separator + 3, end - separator - 3);
    SetText(cut, false);
    SetCaret(int32_t(separator + 3));
}

void CColumnData::CommitPendingEdit() { StoreTypedText(*this); }

void CColumnData::OnExitEditMode()
{
    StoreTypedText(*this);
    CDocData::OnExitEditMode();
}

int CColumnData::MatchCell(CSearchQuery* search, int i)
{
    if (!search || i < 0 || i >= GetCellCount())
        return 0;
    std::string text;
    GetCellDisplayText(i, text, 4);
    if (text.empty() || text.back() != kEndMarker)
        text += kEndMarker;
    return search->CountMatches(text, this, false);
}

int CColumnData::MatchSearch(CSearchQuery* search)
{
    int hits = 0;
    for (int i = GetCellCount() - 1; i >= 0; --i) {
        const int found = MatchCell(search, i);
        if (found <= 0)
            continue;
        hits += found;
        if (!search->IsCountAll())
            break;
    }
    return hits;
}

bool CColumnData::IsSameAs(CElementData* other)
{
    if (!CElementData::IsSameAs(other))
        return false;
    CColumnData* column = other->AsColumn();
    if (!column || column->GetKind() != GetKind() || column->GetCellCount() != GetCellCount())
        return false;
    for (int i = GetCellCount() - 1; i >= 0; --i)
        if (!(GetCellConst(i) == column->GetCellConst(i)))
            return false;
    return true;
}

bool CColumnData::MatchCellDate(CCalDate from, CCalDate to, int i)
{
    if (!IsFilterMarked() || i < 0 || i >= GetCellCount())
        return false;
    const CCellProperty& cell = *m_cells.GetAt(i);
    if (IsDateLike(cell) && cell.HasValueResolved()) {
        CCalDate date;
        return cell.GetDateValue(date) && date >= from && date <= to;
    }
    return HoldsDateIn(cell.GetText(1), from, to);
}

int CColumnData::GetKindIcon()
{
    switch (m_nKind) {
    case FK_TEXT: return 8;
    case FK_NUMERIC: return 22;
    case FK_DATE: return 25;
    case FK_LIST: return 75;
    case FK_CHECK: return 28;
    case FK_CURRENCY: return 48;
    case FK_TIME: return 80;
    case FK_IMAGE: return 117;
    default: return 99;
    }
}

std::string CColumnData::GetDropRefusal(CElementData* dropped, int dropCode)
{
    if (dropCode < 0)
        return "Item is incompatible";
    CDatabaseData* database = GetDatabase();
    return database ? database->GetDropRefusal(dropped, dropCode) : CDocData::GetDropRefusal(dropped, dropCode);
}

bool CColumnData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    const bool documentAnswer = CDocData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(documentAnswer))
        return false;
    switch (query.action) {
    case Op::ChangeInto:
        switch (query.arg) {
        case ET_NOTE: case ET_DATABASE: case ET_GRID: return answer(false);
        case ET_TEXT_FIELD: case ET_NUMERIC_FIELD: case ET_DATE_FIELD: case ET_IMAGE: case ET_CURRENCY_FIELD:
        case ET_LIST_FIELD: case ET_CHECKBOX_FIELD: return answer(query.arg != TypeOfKind(m_nKind));
        default: return documentAnswer;
        }
    case Op::Export: return answer(false);
    case 14: case 22: case 35: return answer(true);
    default: return documentAnswer;
    }
}

std::string CColumnData::GetBodyText()
{
    std::string body;
    for (int i = 0; i < GetCellCount(); ++i) {
        if (i > 0)
            body += '\r';
        std::string text;
        GetCellDisplayText(i, text, 4);
        body += WithoutMarker(text);
    }
    return body;
}

bool CColumnData::RunLookup()
{
    if (!IsValidIndex(m_nCurrentCell) || IsReadOnly(true))
        return false;
    if (CDatabaseData* database = GetDatabase(); database && !database->CanEditData())
        return false;
    // The cell being typed into counts with its stored text.
    StoreTextInCell(m_nCurrentCell);
    std::vector<std::string> texts;
    for (CValueCount& entry : BuildValueCountList())
        texts.push_back(std::move(entry.text));
    std::string text;
    bool asDefault = false;
    if (!DatabaseHost().lookup.Get().RunLookupDialog(GetCaption(), texts, text, asDefault) || text.empty())
        return false;
    return TakeLookupChoice(text, asDefault);
}

bool CColumnData::TakeLookupChoice(const std::string& text, bool asDefault)
{
    if (!IsValidIndex(m_nCurrentCell))
        return false;
    SetCurrentCellText(text);
    RefreshCurrentCellText(-1);
    SetCaret(int32_t(WithoutMarker(GetTextRef()).size()));
    if (asDefault && m_strDefaultText != text) {
        m_strDefaultText = text;
        SetChanged(true, true);
    }
    RedrawView();
    return true;
}

bool CColumnData::EnterEditMode()
{
    CDatabaseData* database = GetDatabase();
    // A grid's columns have no edit of their own (the database's edit mode passes to its focus
    // column): the grid view takes the keys.
    if (database && database->IsGrid()) {
        if (!database->GetView())
            return false;
        IElementHost& host = ElementsHost().application.Get();
        host.SetActivePane(2);
        host.FocusActivePane();
        return true;
    }
    if (!ConfirmEditExternalFile())
        return false;
    if (database && GetCellCount() == 0)
        database->AddRecords(1, false);
    return CDocData::EnterEditMode();
}
