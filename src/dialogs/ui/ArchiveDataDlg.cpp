/*
 * Lets the user choose dates, item types and a target file, then writes the matching items of one
 * element to an archive. OK leads through OnOk to RunArchiving, which checks the path, hands the
 * choices to a CItemArchiver, writes the filtered copy and, for a move, removes the originals
 * last. The choices are remembered in theAppSettings only after a successful run. Dates pass
 * between pickers, settings and archiver as local midnights, converted by the helpers at the top.
 */
#include "dialogs/ui/ArchiveDataDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

#include "app/AppSettings.h"
#include "datafiles/DataFilesHost.h"
#include "datafiles/FileData.h"
#include "datafiles/FileList.h"
#include "datafiles/ItemArchiver.h"
#include "dialogs/ui/DataFileDialogs.h"
#include "elements/ElemData.h"
#include "foundation/CalDate.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/WaitCursor.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

constexpr time_t kOneDay = 86400;

// The struct counts months from 0 and years from 1900, so 5 March 2007 goes in as 5, 2, 107. The
// -1 for tm_isdst makes mktime work out daylight saving itself; a fixed 0 would put summer dates
// an hour off midnight.
time_t LocalMidnight(int day, int month, int year)
{
    struct tm local {};
    local.tm_mday = day;
    local.tm_mon = month - 1;
    local.tm_year = year - 1900;
    local.tm_isdst = -1;
    return mktime(&local);
}

// The inverse of LocalMidnight that also drops the time of day: every moment of one local day
// gives the same date.
CCalDate CalDateOf(time_t when)
{
    struct tm local {};
    localtime_r(&when, &local);
    return CCalDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

time_t TimeOf(const CCalDate& date) { return LocalMidnight(date.Day(), date.Month(), date.Year()); }

wxDateTime WxDateOf(time_t when)
{
    const CCalDate date = CalDateOf(when);
    // wxDateTime numbers its months from 0 while CCalDate numbers them from 1, hence the minus one
    // here and the plus one in TimeOfPicker.
    return wxDateTime(wxDateTime::wxDateTime_t(date.Day()), wxDateTime::Month(date.Month() - 1), date.Year());
}

// Rebuilds the time from day, month and year, so a time of day carried by the picker's value
// cannot get into the range.
time_t TimeOfPicker(const wxDatePickerCtrl* picker)
{
    const wxDateTime value = picker->GetValue();
    return LocalMidnight(value.GetDay(), int(value.GetMonth()) + 1, value.GetYear());
}

} // namespace

// ---- The type list ------------------------------------------------------------------------------

CArchiveDataTypeList::CArchiveDataTypeList(wxWindow* parent, int id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxSize(220, 160), wxLC_REPORT | wxLC_NO_HEADER)
{
    // Check boxes have to be switched on before Fill runs, because CheckItem and IsItemChecked
    // work only on a list that has them.
    EnableCheckBoxes(true);
    Bind(wxEVT_KEY_DOWN, &CArchiveDataTypeList::OnKey, this);
}

// A row can stand for several type codes: ticking Note selects both 1 and 44. The order here is
// the order on screen, and a row left without a state takes the default 2, checked.
std::vector<CArchiveDataTypeList::CElem> CArchiveDataTypeList::DefaultRows()
{
    return {{"Note", {1, 44}},        {"Topic", {2}},          {"E-mail", {6}},       {"Delivery", {20}},
            {"Group Delivery", {31}}, {"E-mail Filter", {21}}, {"Newsgroup", {28}},   {"News Article", {29}},
            {"Form", {5}},            {"Database", {8}},       {"Calendar", {3}},     {"Divider", {45}},
            {"Web Page", {18}},       {"Image", {22}},         {"Attachment", {30}},  {"File Link", {24}},
            {"OLE Object", {23}},     {"Shortcut", {7}},       {"Report", {19}},      {"Recycle Bin", {43}},
            {"Grid", {kArchiveGridTypeCode}}};
}

void CArchiveDataTypeList::Fill(const std::vector<CElem>& rows)
{
    // CheckedCodes pairs list row i with m_rows[i], so the two must be replaced together. Sorting
    // the control or deleting a single row would attach the ticks to the wrong codes.
    m_rows = rows;
    DeleteAllItems();
    // DeleteAllItems leaves the columns in place, so without this test a second Fill would add
    // another column.
    if (GetColumnCount() == 0)
        AppendColumn("Items type", wxLIST_FORMAT_LEFT, std::max(40, GetClientSize().x - 18));
    for (size_t i = 0; i < rows.size(); ++i) {
        InsertItem(long(i), CodePageToWx(rows[i].name));
        // Only state 2 ticks the box; 0 and 1 both leave it empty.
        CheckItem(long(i), rows[i].state == 2);
    }
}

bool CArchiveDataTypeList::IsRowChecked(long row) const { return IsItemChecked(row); }
void CArchiveDataTypeList::SetRowChecked(long row, bool on) { CheckItem(row, on); }

std::vector<int32_t> CArchiveDataTypeList::CheckedCodes() const
{
    // Codes come out row by row, ascending within a row: with only Note and Topic ticked the
    // result is 1, 44, 2. With nothing ticked it is empty.
    std::vector<int32_t> codes;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (IsItemChecked(long(i)))
            codes.insert(codes.end(), m_rows[i].codes.begin(), m_rows[i].codes.end());
    return codes;
}

// Space gives every selected row the opposite of the first selected row's state.
void CArchiveDataTypeList::OnKey(wxKeyEvent& event)
{
    // Other keys are passed on so that arrows and the rest keep working. Space is not, which keeps
    // the list's own handling from acting on the same key press again.
    if (event.GetKeyCode() != WXK_SPACE) {
        event.Skip();
        return;
    }
    const long first = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (first < 0)
        return;
    // The new state is read once, before the loop changes the first row. With a ticked row 2 and
    // an unticked row 5 selected, both end up unticked; another Space ticks both.
    const bool on = !IsItemChecked(first);
    for (long row = first; row >= 0; row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        CheckItem(row, on);
}

// ---- The dialog ---------------------------------------------------------------------------------

CdArchiveData::CdArchiveData(wxWindow* parent, CElementData* item)
    : CTipBoxFixPosDlg(parent, IDD, "Archive data", "CdArchiveData"), m_item(item)
{
    // The title grows with what is known: type name "Topic" and caption "Work" give: Archive data
    // in Topic "Work". An empty caption leaves out the quotes, and a null item leaves the plain
    // title.
    std::string title = "Archive data";
    if (item) {
        title += " in " + item->GetTypeName();
        const std::string caption = item->GetCaption();
        if (!caption.empty())
            title += " \"" + caption + "\"";
    }
    SetTitle(CodePageToWx(title));
    const CAppSettings& s = theAppSettings;

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* options = new wxBoxSizer(wxVERTICAL);
    m_copy = new wxRadioButton(this, IDC_COPY, "Copy data to archive", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_move = new wxRadioButton(this, IDC_MOVE, "Move data to archive");
    options->Add(m_copy, 0, wxBOTTOM, 2);
    options->Add(m_move, 0, wxBOTTOM, 8);
    // wxRB_GROUP starts a second radio group here. Without it these two buttons would join the
    // copy/move pair, and choosing one would clear that choice.
    m_subFilesAsTopics = new wxRadioButton(this, IDC_SUB_FILES_AS_TOPICS, "Copy children files as topics to the archive",
                                           wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_noSubFiles = new wxRadioButton(this, IDC_NO_SUB_FILES, "Do not archive children files");
    options->Add(m_subFilesAsTopics, 0, wxBOTTOM, 2);
    options->Add(m_noSubFiles, 0, wxBOTTOM, 8);

    // The dates: the last ones, or two weeks back for ten days.
    time_t to = s.archiveDateTo ? TimeOf(CCalDate::FromValue(s.archiveDateTo)) : 0;
    // A stored value of 0 counts as no date. On 30 January with nothing stored, To becomes 16
    // January and From 6 January.
    if (!to) {
        const time_t now = time(nullptr);
        const CCalDate today = CalDateOf(now);
        to = TimeOf(today) - 14 * kOneDay;
    }
    // The ten days are counted back from whatever To came out as, so a stored To without a stored
    // From still gives a range that ends at that To.
    const time_t from = s.archiveDateFrom ? TimeOf(CCalDate::FromValue(s.archiveDateFrom)) : to - 10 * kOneDay;
    auto* dates = new wxFlexGridSizer(2, 4, 6);
    m_from = new wxDatePickerCtrl(this, IDC_FROM, WxDateOf(from));
    m_to = new wxDatePickerCtrl(this, IDC_TO, WxDateOf(to));
    dates->Add(new wxStaticText(this, wxID_ANY, "From:"), 0, wxALIGN_CENTER_VERTICAL);
    dates->Add(m_from);
    dates->Add(new wxStaticText(this, wxID_ANY, "To:"), 0, wxALIGN_CENTER_VERTICAL);
    dates->Add(m_to);
    options->Add(dates, 0, wxBOTTOM, 8);
    m_dontIncludeTicklers =
        new wxCheckBox(this, IDC_DONT_INCLUDE_TICKLERS, "Do not place items marked as ToDo or Ticklers into archive");
    options->Add(m_dontIncludeTicklers, 0, wxBOTTOM, 4);
    m_allItems = new wxCheckBox(this, IDC_ALL_ITEMS, "Archive all items");
    options->Add(m_allItems, 0, wxBOTTOM, 4);
    top->Add(options, 1, wxALL, 8);

    auto* typesGroup = new wxStaticBoxSizer(wxVERTICAL, this, "Archive only items of selected types:");
    m_types = new CArchiveDataTypeList(this, IDC_TYPES);
    typesGroup->Add(m_types, 1, wxEXPAND | wxALL, 4);
    top->Add(typesGroup, 0, wxEXPAND | wxALL, 8);
    column->Add(top, 1, wxEXPAND);

    auto* pathGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, "Have my old &items placed to");
    m_path = new wxTextCtrl(this, IDC_PATH, wxEmptyString);
    pathGroup->Add(m_path, 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    pathGroup->Add(new wxButton(this, IDC_BROWSE, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0, wxALL, 4);
    column->Add(pathGroup, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxStaticBitmap(this, CTipBoxHelper::kTipIconId, TipBoxIcon(false)), 0, wxALL, 4);
    bottom->Add(new wxStaticText(this, CTipBoxHelper::kTipTextId, wxEmptyString, wxDefaultPosition, wxSize(260, 40)), 1,
                wxALL, 4);
    bottom->Add(NewOkCancelRow(this), 0, wxALIGN_BOTTOM);
    column->Add(bottom, 0, wxEXPAND | wxALL, 4);
    SetSizerAndFit(column);

    (s.archiveCopyData ? m_copy : m_move)->SetValue(true);
    (s.archiveIncludeEnclosedFiles ? m_noSubFiles : m_subFilesAsTopics)->SetValue(true);
    m_dontIncludeTicklers->SetValue(s.archiveDontIncludeTicklers);
    m_types->Fill(CArchiveDataTypeList::DefaultRows());
    m_types->SetColumnWidth(0, std::max(40, m_types->GetClientSize().x - 18));

    // Disabling the list keeps its ticks, so clearing the box brings the earlier selection back.
    // The box starts clear, which matches the enabled list.
    m_allItems->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_types->Enable(!m_allItems->GetValue()); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, IDC_BROWSE);
    // This handler takes the place of the dialog's own OK handling, so the dialog stays open until
    // OnOk calls EndModal itself.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    CentreOnParent();
}

void CdArchiveData::SetupTips()
{
    m_tipBox.SetTip(IDC_FROM, "Choose starting date to archive items from");
    m_tipBox.SetTip(IDC_TO, "Choose ending date to archive items from");
    m_tipBox.SetTip(IDC_COPY, "Select to leave a copy of archived data at it's current location");
    m_tipBox.SetTip(IDC_MOVE, "Select to move data to archive and delete it from it's current location");
    m_tipBox.SetTip(IDC_NO_SUB_FILES, "Select if you don't want to archive any sub files");
    m_tipBox.SetTip(IDC_SUB_FILES_AS_TOPICS,
                    "Select if you want to include a copy of sub files converted into topics into archive");
    m_tipBox.SetTip(IDC_PATH, "Specify the location for storing archived items");
    m_tipBox.SetTip(IDC_DONT_INCLUDE_TICKLERS, "Check this option to ensure that the ToDo items or Ticklers will not "
                                               "be placed into archive upon automatic archiving.");
}

void CdArchiveData::OnBrowse() { BrowseForArchiveFile(m_path); }

// A missing path or a failed or refused run returns early, leaving the dialog open for another try
// and the settings unchanged. The ticked types, the all-items box and the path are not among the
// settings stored.
void CdArchiveData::OnOk()
{
    if (WxToCodePage(m_path->GetValue()).empty()) {
        SafeMessageBox("Please specify the location of the Archive File first.", Msg::IconStop);
        return;
    }
    if (!RunArchiving())
        return;
    CAppSettings& s = theAppSettings;
    s.archiveCopyData = m_copy->GetValue();
    // True stands for the choice that leaves children files out. The constructor reads the setting
    // the same way, so both places have to change together.
    s.archiveIncludeEnclosedFiles = m_noSubFiles->GetValue();
    s.archiveDontIncludeTicklers = m_dontIncludeTicklers->GetValue();
    s.archiveDateTo = CalDateOf(TimeOfPicker(m_to)).Value();
    s.archiveDateFrom = CalDateOf(TimeOfPicker(m_from)).Value();
    EndModal(wxID_OK);
}

// Takes ownership of copy. The unique_ptr frees it if building the caption throws; after release
// nothing here deletes it. The caption is taken from the copy before it is handed over.
bool CdArchiveData::WriteArchiveFile(CElementData* copy, const std::string& path)
{
    std::unique_ptr<CElementData> owned(copy);
    const std::string caption = "Archive for " + copy->GetCaption() + " - Archived on: " + ArchiveDateText(time(nullptr));
    COurWaitCursor wait("Saving archive...");
    int32_t code = 0;
    // The leading :: is needed, since the plain name would find this member function. A negative
    // code means failure, and then the returned file is not closed here.
    std::unique_ptr<CFileData> file = ::WriteArchiveFile(owned.release(), caption, path, code);
    if (code >= 0)
        file->Close(false);
    return code >= 0;
}

// Everything that can refuse comes before anything is removed: path checks first, then the copy,
// then the write. Each false return leaves the original items in place.
bool CdArchiveData::RunArchiving()
{
    std::string path = WxToCodePage(m_path->GetValue());
    // The path is made absolute first, so that the open-file test, the existence test and the
    // write all work on the same name.
    MakeAbsolutePath(path);
    // An archive never goes over a file that is open, nor over another without asking.
    if (FindOpenFile(path, true)) {
        SafeMessageBox("This file is already in use by Korvane.\nPlease, select another name.", Msg::IconExclamation);
        return false;
    }
    if (FileExists(path) && !AskYesNo(path + " already exists.\nDo you want to replace it?", Msg::IdiQuestion, true))
        return false;

    COurWaitCursor wait("Archiving...");
    CItemArchiver archiver;
    archiver.move = m_move->GetValue();
    archiver.includeSubFiles = m_subFilesAsTopics->GetValue();
    archiver.excludeToDoAndTicklers = m_dontIncludeTicklers->GetValue();
    archiver.allTypes = m_allItems->GetValue();
    // The ticked codes are passed even when all types are wanted; allTypes goes along with them as
    // a separate flag.
    archiver.typeCodes = m_types->CheckedCodes();
    // Both limits are the midnight that starts the chosen day: picking 6 and 16 January passes
    // 00:00 of the 6th and 00:00 of the 16th.
    archiver.from = TimeOfPicker(m_from);
    archiver.to = TimeOfPicker(m_to);
    archiver.root = m_item;
    CElementData* copy = archiver.MakeFilteredCopy();
    // No copy ends the run without a message from this method.
    if (!copy)
        return false;
    // Only a collection can turn out empty; a copy that is a single item skips this test. The copy
    // still belongs to this method here, so it is deleted by hand, whereas past this point
    // WriteArchiveFile owns it.
    if (copy->AsCollection() && copy->AsCollection()->GetChildCount() == 0) {
        delete copy;
        SafeMessageBox("Nothing to Archive", Msg::Ok);
        return false;
    }
    if (!WriteArchiveFile(copy, path))
        return false;
    // Originals go only after the archive has been written, so a failed write during a move loses
    // nothing.
    if (archiver.move)
        archiver.RemoveArchivedItems();
    return true;
}

// The dialog keeps item as a plain pointer, so the element has to outlive the modal run.
void ShowArchiveDataDialog(CElementData* item)
{
    CdArchiveData dialog(DataFileDialogParent(), item);
    dialog.DoModal();
}
