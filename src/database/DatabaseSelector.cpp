// The database in the Selector: its status text, record captions, icons, drops, and the
// commands of the database view that change what the Selector lists.
#include <algorithm>
#include <cstring>
#include <set>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/DatabaseHost.h"
#include "database/RecordData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/RtfString.h"
#include "foundation/DisplayLine.h"
#include "foundation/WaitCursor.h"

namespace {

// Three characters long; BuildSelectorLine relies on that length when it works out whether the
// separator fits.
constexpr const char* kSeparator = " - ";
constexpr const char* kIncompatible = "Item is incompatible";
constexpr char kGridIcon = 29;
constexpr char kDatabaseIcon = 5;
// The code of this icon and the next is also the key that OnSelectorKey receives and the number
// GetIconTip looks up, so one value has to serve all three.
constexpr char kShowRecordsIcon = 'a';
constexpr char kShowFieldsIcon = 'b';
constexpr char kAddressBookIcon = '\\';

bool FilterModeOn() { return ElementsHost().application.Get().IsFilterModeOn(); }

// A topic that is neither a form, nor a data file, nor a calendar topic.
bool IsPlainTopic(CElementData* element)
{
    return element->AsCollection() && !element->AsForm() && !element->AsFile() && !element->AsCalendar() &&
           element->GetTypeCode() != ET_CALENDAR_TOPIC;
}

// A negative length means no limit, as GetSelectorCaption uses it. The length counts bytes.
void CutTo(std::string& text, int maxLength)
{
    if (maxLength >= 0 && int(text.size()) > maxLength)
        text.resize(size_t(maxLength));
}

} // namespace

// ---- status text and captions ----------------------------------------------------------------

void CDatabaseData::BuildStatusText(std::string& text)
{
    // The status is added to what text already holds. A grid gets one only when it has no records,
    // when it is open without fields, or when it is open in record view.
    const int columns = GetColumnCount();
    std::string status;
    // The grid row of the current record and the record count: 3/10 for the third row of ten.
    auto rowOfCount = [this] {
        // Storage runs against the grid, with index 0 in the bottom row. Index 7 of 10 records
        // therefore reads 3/10, and index 0 reads 10/10.
        return std::to_string(m_nRecordCount - GetCurrentRecordIndex()) + "/" + std::to_string(m_nRecordCount);
    };
    if (IsExpandedInCurrentMode()) {
        // The test for missing fields comes first, so the caption of the current field is asked
        // for only when there is a column.
        if (columns == 0)
            status = "(Please Insert Fields)";
        else if (m_nRecordCount == 0)
            status = "(0 Records)";
        else if (IsRecordView())
            status = GetColumn(GetCurrentFieldIndex())->GetCaption();
        else if (!IsGrid())
            status = rowOfCount();
    } else if (m_nRecordCount == 0) {
        status = "(0 Records)";
    } else if (!IsGrid()) {
        status = rowOfCount();
    }
    if (status.empty())
        return;
    if (!text.empty())
        text += kSeparator;
    text += status;
}

// A record has no caption of its own. It is made from the part of the database caption after "::",
// or, without such a part, from the first line of the current field's cell.
std::string CDatabaseData::GetRecordCaption(CRecordData* record)
{
    if (!record)
        return {};
    // The cell is looked up through the record's index in its parent, so the numbering has to be
    // brought up to date first.
    RenumberRecords();
    const int cell = GetRecordCellIndex(record->GetIndexInParent());
    if (cell < 0)
        return {};
    const std::string& caption = GetCaption();
    const size_t marker = caption.find("::");
    if (marker == std::string::npos) {
        if (GetColumnCount() == 0)
            return {};
        std::string text;
        GetColumn(GetCurrentFieldIndex())->GetCellDisplayText(cell, text, 0);
        // Only the text up to the first carriage return is kept, because a caption takes a single
        // line.
        if (const size_t lineBreak = text.find('\r'); lineBreak != std::string::npos)
            text.resize(lineBreak);
        return text;
    }
    // The pattern begins after the two colons. Each name in it is compared exactly with the column
    // captions; of two columns with the same caption the one with the higher index is used, and an
    // unknown name gives an empty text.
    return ExpandCaptionPattern(caption.substr(marker + 2), [this, cell](const std::string& name) {
        std::string value;
        for (int i = GetColumnCount() - 1; i >= 0; --i) {
            CColumnData* column = GetColumn(i);
            if (column->GetCaption() != name)
                continue;
            column->GetCellDisplayText(cell, value, 0);
            MakePlainText(value);
            break;
        }
        return value;
    });
}

void CDatabaseData::GetCaptionText(std::string& out, int maxLength, bool decorated)
{
    out.clear();
    if (decorated)
        GetCaptionPrefix(out);
    const std::string& caption = GetCaption();
    // Without "::" find returns npos, and substr then takes the whole caption. The record pattern
    // never shows in the database's own caption.
    out += caption.substr(0, caption.find("::"));
    CutTo(out, maxLength);
}

void CDatabaseData::GetCaptionWithPath(std::string& out, int maxLength)
{
    // The text is not cleared first, so the status follows whatever the caller has put there, and
    // the cut at the end applies to all of it.
    BuildStatusText(out);
    CElementData::GetCaptionWithPath(out, maxLength);
    CutTo(out, maxLength);
}

// Writes the status and then the base class's line into the buffer. The room includes the closing
// zero and the returned length does not: a room of 20 gives at most 19 bytes.
int CDatabaseData::BuildSelectorLine(char* buffer, int room)
{
    if (!buffer || room <= 0)
        return 0;
    std::string line;
    BuildStatusText(line);
    CutTo(line, room - 1);
    // The base class writes into a plain character buffer, so it gets one of full size, which is
    // then cut to the length it reports. A negative length counts as empty.
    std::string own(size_t(room), '\0');
    const int ownLength = CElementData::BuildSelectorLine(own.data(), room);
    own.resize(size_t(std::max(ownLength, 0)));
    if (!own.empty()) {
        const int left = room - 1 - int(line.size());
        // The separator goes in only if at least one byte can follow it. With a room of 20, a
        // status of 15 bytes leaves 4 and gets the separator; one of 16 leaves 3 and goes without.
        if (!line.empty() && left > 3)
            line += kSeparator;
        line += own;
        CutTo(line, room - 1);
    }
    // The cuts above hold the line to room - 1 bytes, which leaves a byte for the closing zero.
    std::memcpy(buffer, line.data(), line.size());
    buffer[line.size()] = 0;
    return int(line.size());
}

// The same order as in BuildSelectorLine, status before caption, but with no limit on the length.
std::string CDatabaseData::GetSelectorCaption()
{
    std::string line;
    BuildStatusText(line);
    std::string caption;
    GetCaptionText(caption, -1, false);
    if (!line.empty() && !caption.empty())
        line += kSeparator;
    return line + caption;
}

// ---- icons -----------------------------------------------------------------------------------

void CDatabaseData::AppendKindStatusIcons(std::string& line)
{
    // The database's own icon stands where a topic shows its expand mark.
    if (IsExpandedInCurrentMode())
        DisplayLine::AppendIcon(line, IsRecordView() ? kShowFieldsIcon : kShowRecordsIcon);
    if (this == g_pAddressBookDatabase)
        DisplayLine::AppendIcon(line, kAddressBookIcon);
    CFormData::AppendKindStatusIcons(line);
}

int CDatabaseData::GetKindIcon() { return IsGrid() ? kGridIcon : kDatabaseIcon; }

// Has to count under the same conditions by which AppendKindStatusIcons adds icons. An open
// address book database has two more than its form part.
int CDatabaseData::GetIconCount()
{
    return CFormData::GetIconCount() + (IsExpandedInCurrentMode() ? 1 : 0) + (this == g_pAddressBookDatabase ? 1 : 0);
}

std::string CDatabaseData::GetIconTip(int icon)
{
    switch (icon) {
    case kShowRecordsIcon: return "Show Records";
    case kShowFieldsIcon: return "Show Fields";
    case kAddressBookIcon: return "Address book";
    default: return CFormData::GetIconTip(icon);
    }
}

// The icon in the line names the view to change to, not the present one: record view carries the
// Show Fields icon, and its key leads back to the fields.
bool CDatabaseData::OnSelectorKey(int key)
{
    if (key == kShowRecordsIcon || key == kShowFieldsIcon) {
        SetRecordViewWithClones(key == kShowRecordsIcon);
        return true;
    }
    return CFormData::OnSelectorKey(key);
}

// ---- what the Selector lists -----------------------------------------------------------------

CElementData* CDatabaseData::ResolveGridChild(CElementData* child)
{
    // Finds the element that can stand for a child in the present view. The database itself is the
    // answer when it is collapsed or lists nothing.
    if (!child || !IsExpandedInCurrentMode() || GetChildCount(MODE_SELECTOR) == 0)
        return this;
    CElementData* answer = child;
    if (IsRecordView() && !child->AsRecord()) {
        // The Selector lists either records or columns. A child of the kind not listed is replaced
        // by the current element of the other kind.
        answer = GetCurrentRecord();
    } else if (!IsRecordView() && child->AsRecord()) {
        answer = GetCurrentColumn();
        if (answer)
            SetCurrentColumnElement(static_cast<CColumnData*>(answer));
    }
    if (!answer || (FilterModeOn() && answer != this && !answer->IsFilterMarked()))
        return this;
    return answer;
}

void CDatabaseData::SwitchRecordView()
{
    // The database is collapsed while the flag still names the old view, so that the lines of that
    // view are the ones taken away. Afterwards it is always open, even if it was collapsed before.
    if (IsExpandedInCurrentMode())
        SetExpanded(false);
    SetRecordViewFlag(!IsRecordView());
    SetExpanded(true);
}

void CDatabaseData::ShowNewRecordLines(int first, int count)
{
    // In the other view, or while collapsed, the Selector lists no records and there are no lines
    // to add.
    if (!IsRecordView() || !IsExpandedInCurrentMode())
        return;
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    for (int i = first; i < first + count; ++i)
        if (CRecordData* record = GetRecord(i))
            selector.AddChildLines(record);
}

void CDatabaseData::ToggleRecordViewCommand()
{
    SwitchRecordView();
    CElementData* active = CElementData::CurrentElement;
    if (active && active->GetParentElement() == this)
        if (CElementData* standIn = ResolveGridChild(active); standIn && standIn != active)
            standIn->MakeCurrent(false, false, 0);
    ElementsHost().selector.Get().RefreshOutline();
}

void CDatabaseData::SetRecordViewWithClones(bool records)
{
    std::vector<CElementData*> group = GetCloneList(this);
    // The clone list may come without the database itself. It is added then, so a database with no
    // clones is switched too.
    if (std::find(group.begin(), group.end(), this) == group.end())
        group.push_back(this);
    for (CElementData* member : group)
        if (CDatabaseData* database = member ? member->AsDatabase() : nullptr)
            if (database->IsRecordView() != records)
                database->SwitchRecordView();
    ElementsHost().selector.Get().RefreshOutline();
}

std::string CDatabaseData::GetNextPreviousText(bool next)
{
    // With the records listed in the Selector, stepping goes through the fields, which agrees with
    // the status text naming the current field in that view.
    const bool fields = IsRecordView() && IsExpandedInCurrentMode();
    if (fields)
        return next ? "Next field\t+" : "Previous field\t-";
    return next ? "Next record\t+" : "Previous record\t-";
}

// ---- drops -----------------------------------------------------------------------------------

std::string CDatabaseData::GetDropRefusal(CElementData* dropped, int dropCode)
{
    using namespace DropCode;
    // An empty text means that the drop is allowed; any other text is the reason for refusing it.
    if (!dropped)
        return kIncompatible;
    CCollectionData* parent = GetParent();
    if (Has(dropCode, Out)) {
        if (LevelsOf(dropCode) == 0 || !parent) {
            ASSERT_FAILED();
            return kIncompatible;
        }
        // Each step outwards hands the question to the parent with one level less. At two levels
        // the parent is asked for one, and it then asks its own parent for a drop into itself.
        // With no further parent, the outermost collection decides.
        if (LevelsOf(dropCode) > 1 && parent->GetParent())
            return parent->GetDropRefusal(dropped, dropCode - 1);
        return parent->GetDropRefusal(dropped, int(Into));
    }
    const bool expanded = IsExpandedInCurrentMode();
    // A drop on a collapsed database lands beside it and not in it, so the parent has the say.
    if (!expanded && dropCode >= 0 && parent)
        return parent->GetDropRefusal(dropped, int(Into));

    if (!CanEditData())
        return "Read-Only";
    if (dropCode < 0 && LevelsOf(dropCode) > 0) {
        ASSERT_FAILED();
        return "No hotspots allowed";
    }
    if (CColumnData* column = dropped->AsColumn()) {
        if (this == g_pHandheldAddressBook || this == g_pAddressBookDatabase)
            return kIncompatible;
        // A new column must bring one cell for each record: with 5 records a column of 4 cells is
        // refused. With one record or none, any number of cells is accepted.
        if (m_nRecordCount > 1 && m_nRecordCount != column->GetCellCount())
            return kIncompatible;
        // An open database takes columns only in field view and records or forms only in record
        // view, so the dropped item matches the lines being shown. While collapsed it takes both.
        return !IsRecordView() || !expanded ? std::string() : kIncompatible;
    }
    if ((dropped->AsRecord() || dropped->AsForm()) && (IsRecordView() || !expanded))
        return {};
    // Topics and whole databases are accepted in either view. File links are kept out by their
    // type code.
    if ((IsPlainTopic(dropped) || dropped->AsDatabase()) && dropped->GetTypeCode() != ET_FILE_LINK)
        return {};
    return kIncompatible;
}

// Takes the same route as GetDropRefusal: outwards level by level, beside a collapsed database, or
// else into it. A change to one route has to be made in the other, or the item lands somewhere
// that was never asked.
CElementData* CDatabaseData::AcceptDrop(CElementData* dropped, int dropCode, int effect)
{
    using namespace DropCode;
    if (!dropped || dropped == this || (dropCode < 0 && LevelsOf(dropCode) > 0)) {
        ASSERT_FAILED();
        return nullptr;
    }
    CCollectionData* parent = GetParent();
    if (Has(dropCode, Out) && parent) {
        if (LevelsOf(dropCode) > 1 && parent->GetParent())
            return parent->AcceptDrop(dropped, dropCode - 1, effect);
        return parent->AcceptElement(this, dropped, effect);
    }
    if (!IsExpandedInCurrentMode() && parent && dropCode >= 0)
        return parent->AcceptElement(this, dropped, effect);
    return AcceptElement(nullptr, dropped, effect);
}

// ---- commands --------------------------------------------------------------------------------

void CDatabaseData::NewRecordCommand()
{
    // The Selector's last line (storage index 0) becomes current, so the new record follows it.
    const bool filtering = FilterModeOn();
    for (int i = 0; i < GetChildCount(MODE_SELECTOR); ++i) {
        CElementData* entry = GetChild(i, MODE_SELECTOR);
        // In filter mode unmarked entries are passed over, so the lowest line still shown is
        // chosen. If none is found, the current element stays as it was.
        if (entry && (!filtering || entry->IsFilterMarked())) {
            entry->MakeCurrent(false, false, 0);
            break;
        }
    }
    AddRecords(1, false);
    CloseColumnViews();
}

void CDatabaseData::CloseColumnViews()
{
    for (int i = 0; i < GetColumnCount(); ++i)
        GetColumn(i)->CloseView(0);
}

bool CDatabaseData::SortRecords()
{
    COurWaitCursor wait("sorting...");
    // Text still being typed has to reach its cell first, or the sort would go by the old value.
    if (CElementData::CurrentElement)
        CElementData::CurrentElement->CommitPendingEdit();
    if (GetColumnCount() == 0)
        return false;
    // The current field in ascending order is what the dialog starts from. Cancelling it leaves
    // the records as they are.
    std::string field = GetColumn(GetCurrentFieldIndex())->GetCaption();
    bool ascending = true;
    if (!DatabaseHost().dialogs.Get().RunSortDialog(*this, field, ascending))
        return false;
    return SortByField(field, ascending);
}

bool CDatabaseData::SortByField(const std::string& caption, bool ascending)
{
    if (GetColumnCount() == 0 || m_nRecordCount == 0)
        return false;
    {
        // The braces release the lock before the refresh and the calls to the Selector.
        CElementAutoLock hold(this);
        GetRecordMap().Sort(this, caption, ascending);
    }
    Refresh();
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    selector.ChildrenReordered(this);
    // The database's own line is refreshed too, since its status text gives the row of the current
    // record, which the sort may have moved.
    selector.RefreshSelectorLine(this);
    return true;
}

bool CDatabaseData::ActivateTopic()
{
    CElementData* current = CElementData::CurrentElement;
    CRecordData* record = current ? current->AsRecord() : nullptr;
    // A record chosen in the Selector becomes the current one before the form is activated, so
    // that both agree on the record. Records of other databases are left alone.
    if (record && record->GetParentElement() == this && record != GetCurrentRecord())
        SetCurrentRecordElement(record);
    return CFormData::ActivateTopic();
}
