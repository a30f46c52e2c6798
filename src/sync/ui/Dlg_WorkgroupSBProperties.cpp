/*
 * Builds and runs three dialogs: one sets up or edits a Workgroup Syncbase, one lists its failed
 * attempts, and one confirms a synchronisation. The first works in a circle: DoModal copies
 * m_values into the controls, clicks refresh what is enabled, and OnOk takes the controls back
 * into m_values and checks them before the dialog may close. The edited Syncbase is not written
 * here; its pointer picks the mode and supplies the collisions. Read m_values only after wxID_OK,
 * because schedule clicks and browsing change it even if the user then cancels.
 */
#include "sync/ui/Dlg_WorkgroupSBProperties.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

#include "app/ui/OptionsDlg.h"
#include "datafiles/FileData.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/ui/RemoteSiteDlg.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/ui/FileDlg.h"
#include "platform/ui/WxText.h"
#include "sync/WorkgroupSyncBase.h"

namespace {

constexpr const char* kServerPathTitle = "Specify path to the Master Syncbase .KVB file you wish to create:";
constexpr const char* kMasterPathTitle = "Specify the location of the File which contains the Master Syncbase:";

// The width is in pixels. Wrapping at creation puts the line breaks into the label, so the sizers
// measure the height it really needs.
wxStaticText* WrappedText(wxWindow* parent, int id, const char* text, int width)
{
    auto* label = new wxStaticText(parent, id, text);
    label->Wrap(width);
    return label;
}

// The topic is captured by value, so the handler does not depend on the caller's variable. It is
// set again at each click because another dialog may have changed the current topic since this one
// opened.
void BindHelp(wxDialog* dialog, int topic)
{
    dialog->Bind(wxEVT_BUTTON, [topic](wxCommandEvent&) {
        SetHelpTopic(topic);
        ShowHelpTopic();
    }, wxID_HELP);
}

} // namespace

// ---- The Workgroup Syncbase dialog -----------------------------------------------------------------

CDlg_WorkgroupSBProperties::CDlg_WorkgroupSBProperties(wxWindow* parent, CWorkgroupSyncBase* edited)
    : wxDialog(parent, IDD, "Workgroup Syncbase"), m_pEdited(edited)
{
    BuildControls();
}

CDlg_WorkgroupSBProperties::~CDlg_WorkgroupSBProperties() = default;

// The two kinds to set up, each with its explanation.
void CDlg_WorkgroupSBProperties::AddKindChoice(wxSizer* column, int width)
{
    column->Add(WrappedText(this, IDC_INTRO_TEXT,
                            "Here you can create a combination of Server and Workstation Syncbases to share data "
                            "between co-workers via LAN.",
                            width),
                0, wxALL, FromDIP(8));
    // wxRB_GROUP starts a new radio group and the Workstation button joins it. The schedule
    // buttons start their own group, so choosing a schedule does not clear the kind.
    m_server = new wxRadioButton(this, IDC_SERVER, "Setup the &Server", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    column->Add(m_server, 0, wxLEFT | wxRIGHT, FromDIP(8));
    column->Add(WrappedText(this, IDC_SERVER_TEXT,
                            "Creates the Master Syncbase: a .KVB file in a shared folder that every co-worker can "
                            "reach.",
                            width - FromDIP(24)),
                0, wxLEFT, FromDIP(28));
    column->AddSpacer(FromDIP(8));
    m_workstation = new wxRadioButton(this, IDC_WORKSTATION, "Setup the &Workstation");
    column->Add(m_workstation, 0, wxLEFT | wxRIGHT, FromDIP(8));
    column->Add(WrappedText(this, IDC_WORKSTATION_TEXT,
                            "Creates a Workgroup Syncbase in this file that synchronizes with the Master Syncbase.",
                            width - FromDIP(24)),
                0, wxLEFT, FromDIP(28));
    column->AddSpacer(FromDIP(8));
    column->Add(WrappedText(this, IDC_NOTE_TEXT,
                            "Note: Workgroup Syncbases should not be created in the Master Syncbase file.", width),
                0, wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
}

void CDlg_WorkgroupSBProperties::AddPathGroup(wxSizer* column)
{
    auto* pathGroup = new wxStaticBoxSizer(wxVERTICAL, this, kServerPathTitle);
    // The box is kept because UpdateControls swaps its title between the two path texts.
    m_pathGroup = pathGroup->GetStaticBox();
    m_pathGroup->SetId(IDC_PATH_GROUP);
    // Room for the longer of its two titles.
    const int titleWidth = std::max(m_pathGroup->GetTextExtent(kServerPathTitle).x,
                                    m_pathGroup->GetTextExtent(kMasterPathTitle).x);
    m_pathGroup->SetMinSize(wxSize(titleWidth + FromDIP(24), -1));
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    // The controls inside the frame are children of the static box, not of the dialog, so
    // disabling or moving the box takes them along.
    m_path = new wxTextCtrl(m_pathGroup, IDC_PATH);
    pathRow->Add(m_path, 1, wxRIGHT, FromDIP(4));
    auto* browse = new wxButton(m_pathGroup, IDC_BROWSE, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    pathRow->Add(browse);
    pathGroup->Add(pathRow, 0, wxEXPAND | wxALL, FromDIP(4));
    column->Add(pathGroup, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(8));
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
}

void CDlg_WorkgroupSBProperties::AddCaptionRow(wxSizer* column, int width)
{
    auto* captionRow = new wxBoxSizer(wxHORIZONTAL);
    captionRow->Add(new wxStaticText(this, wxID_ANY, "Syncbase Caption &Name"), 0,
                    wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
    m_caption = new wxTextCtrl(this, IDC_CAPTION);
    captionRow->Add(m_caption, 1);
    column->Add(captionRow, 0, wxEXPAND | wxALL, FromDIP(8));
    column->Add(WrappedText(this, wxID_ANY,
                            "Master and Workgroup Syncbases must have the same caption to share data among them.",
                            width),
                0, wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
}

void CDlg_WorkgroupSBProperties::AddScheduleGroup(wxSizer* column)
{
    auto* scheduleGroup = new wxStaticBoxSizer(wxVERTICAL, this, "Synchronization Schedule");
    m_scheduleGroup = scheduleGroup->GetStaticBox();
    m_scheduleGroup->SetId(IDC_SCHEDULE_GROUP);
    m_manual = new wxRadioButton(m_scheduleGroup, IDC_MANUAL, "Sync &Manually", wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP);
    scheduleGroup->Add(m_manual, 0, wxALL, FromDIP(4));
    auto* automaticRow = new wxBoxSizer(wxHORIZONTAL);
    m_automatic = new wxRadioButton(m_scheduleGroup, IDC_AUTOMATIC, "Sync &Automatically every");
    automaticRow->Add(m_automatic, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    m_interval = new wxTextCtrl(m_scheduleGroup, IDC_INTERVAL, wxEmptyString, wxDefaultPosition,
                                wxSize(FromDIP(50), -1));
    automaticRow->Add(m_interval, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    // The order gives the stored unit numbers: 0 is minutes, 1 hours and 2 days. ShowValues and
    // TakeValues use the selection index directly, so reordering the entries would change the
    // meaning of saved values.
    const wxString units[] = {"Minutes", "Hours", "Days"};
    m_unit = new wxChoice(m_scheduleGroup, IDC_UNIT, wxDefaultPosition, wxDefaultSize, 3, units);
    automaticRow->Add(m_unit, 0, wxALIGN_CENTER_VERTICAL);
    scheduleGroup->Add(automaticRow, 0, wxALL, FromDIP(4));
    m_syncOnClose = new wxCheckBox(m_scheduleGroup, IDC_SYNC_ON_CLOSE, "S&ync on Close");
    scheduleGroup->Add(m_syncOnClose, 0, wxLEFT | wxBOTTOM, FromDIP(24));
    column->Add(scheduleGroup, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(8));
}

// Returns the OK button so that BuildControls can make it the default once the sizer is set.
// Collisions is created in both modes and hidden by UpdateControls during setup.
wxButton* CDlg_WorkgroupSBProperties::AddButtonRow(wxSizer* column)
{
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_collisions = new wxButton(this, IDC_COLLISIONS, "Coll&isions");
    buttons->Add(m_collisions, 0, wxALL, FromDIP(4));
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    buttons->Add(ok, 0, wxALL, FromDIP(4));
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, FromDIP(4));
    buttons->Add(new wxButton(this, wxID_HELP, "Help"), 0, wxALL, FromDIP(4));
    column->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(4));
    return ok;
}

void CDlg_WorkgroupSBProperties::BindControls()
{
    auto update = [this](wxCommandEvent&) { UpdateControls(); };
    m_server->Bind(wxEVT_RADIOBUTTON, update);
    m_workstation->Bind(wxEVT_RADIOBUTTON, update);
    // The values are taken before the controls are refreshed, so m_values follows a click on a
    // schedule button at once. The result is ignored: the refresh has to happen even when the
    // interval is refused, since the radio button has already changed.
    auto schedule = [this](wxCommandEvent&) {
        TakeValues();
        UpdateControls();
    };
    m_manual->Bind(wxEVT_RADIOBUTTON, schedule);
    m_automatic->Bind(wxEVT_RADIOBUTTON, schedule);
    m_collisions->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        CDlg_SyncNetCollisions collisions(this, m_pEdited);
        collisions.ShowModal();
    });
    // The event is not skipped, so the standard OK handling of wxDialog does not run and the
    // dialog stays open whenever OnOk returns false.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (OnOk())
            EndModal(wxID_OK);
    }, wxID_OK);
    BindHelp(this, kHelpTopic);
}

// The Add methods run in the order of the layout, which is also the order of creation and so of
// the Tab key. BindControls comes last because it uses the member pointers they fill. No size is
// fixed here; DoModal does that once the values and visibility are known.
void CDlg_WorkgroupSBProperties::BuildControls()
{
    const int width = FromDIP(420);
    auto* column = new wxBoxSizer(wxVERTICAL);
    AddKindChoice(column, width);
    AddPathGroup(column);
    AddCaptionRow(column, width);
    AddScheduleGroup(column);
    wxButton* ok = AddButtonRow(column);
    SetSizer(column);
    ok->SetDefault();
    BindControls();
}

// Callers use this instead of ShowModal, which would open the dialog with its controls unfilled.
int CDlg_WorkgroupSBProperties::DoModal()
{
    // A remote file's own address takes precedence over the stored path, so the path field shows
    // the address that will be used.
    if (m_values.remote)
        m_values.masterPath = m_values.remote->m_strURL;
    // An existing Workgroup Syncbase is by definition the workstation side. Forcing the role keeps
    // a default of Server from reaching the radio buttons, which are disabled while editing.
    if (m_pEdited)
        m_values.role = CWorkgroupSetup::Workstation;
    ShowValues();
    UpdateControls();
    // Sizing follows UpdateControls so that the hidden or shown Collisions button and the current
    // title are taken into account.
    GetSizer()->SetSizeHints(this);
    CentreOnParent();
    // The topic is global to the program, so the previous one is put back after closing; a zero
    // topic is not restored. The Collisions dialog sets its topic without restoring it, which does
    // no harm here because both use the same number.
    const int previousTopic = GetHelpTopic();
    SetHelpTopic(kHelpTopic);
    // Typing starts in the path.
    CallAfter([this] { m_path->SetFocus(); });
    const int answer = ShowModal();
    if (previousTopic)
        SetHelpTopic(previousTopic);
    return answer;
}

// ChangeValue sets the text without sending a text event. Selecting a radio button in code sends
// none either, so DoModal has to call UpdateControls itself afterwards.
void CDlg_WorkgroupSBProperties::ShowValues()
{
    m_path->ChangeValue(CodePageToWx(m_values.masterPath));
    m_caption->ChangeValue(CodePageToWx(m_values.caption));
    (m_values.schedule == 1 ? m_automatic : m_manual)->SetValue(true);
    m_interval->ChangeValue(wxString::Format("%d", m_values.interval));
    // A unit outside 0 to 2 falls back to hours: a stored 7 selects entry 1, while 2 selects days.
    m_unit->SetSelection(m_values.unit >= 0 && m_values.unit <= 2 ? m_values.unit : 1);
    m_syncOnClose->SetValue(m_values.syncOnClose);
    (m_values.role == CWorkgroupSetup::Workstation ? m_workstation : m_server)->SetValue(true);
}

// Derives the state of the controls from the mode and the radio buttons alone, so it can be called
// again at any time. During server setup the whole schedule is disabled; during workstation setup
// with manual sync the two radio buttons are enabled but interval, unit and sync on close are not.
// While editing, the kind is locked and the schedule is open.
void CDlg_WorkgroupSBProperties::UpdateControls()
{
    const bool editing = m_pEdited != nullptr;
    const bool server = m_server->GetValue();
    for (int id : {int(IDC_SERVER), int(IDC_WORKSTATION), int(IDC_SERVER_TEXT), int(IDC_WORKSTATION_TEXT),
                   int(IDC_NOTE_TEXT), int(IDC_INTRO_TEXT)})
        if (wxWindow* control = FindWindow(id))
            control->Enable(!editing);
    m_collisions->Show(editing);
    // The server title appears only when a new master file is to be created; editing and
    // workstation setup both point to an existing one.
    m_pathGroup->SetLabel(!editing && server ? kServerPathTitle : kMasterPathTitle);
    const bool schedule = editing || !server;
    m_scheduleGroup->Enable(schedule);
    m_manual->Enable(schedule);
    m_automatic->Enable(schedule);
    const bool automatic = schedule && m_automatic->GetValue();
    m_interval->Enable(automatic);
    m_unit->Enable(automatic);
    m_syncOnClose->Enable(automatic);
    // Showing or hiding a button does not move its neighbours until the sizers run again.
    Layout();
}

// Copies the controls into m_values, all or nothing: the interval is read first into a local, so a
// refused number leaves every stored value as it was. Text is converted back to the code page that
// ShowValues converted from.
bool CDlg_WorkgroupSBProperties::TakeValues()
{
    int interval = 0;
    if (!ReadIntegerField(m_interval, CWorkgroupSetup::kLeastInterval, CWorkgroupSetup::kMostInterval, interval))
        return false;
    m_values.interval = interval;
    m_values.masterPath = WxToCodePage(m_path->GetValue());
    m_values.caption = WxToCodePage(m_caption->GetValue());
    m_values.schedule = m_automatic->GetValue() ? 1 : 0;
    // With nothing selected the choice reports -1, which is stored as 1, the same fallback to
    // hours as in ShowValues.
    m_values.unit = m_unit->GetSelection() < 0 ? 1 : m_unit->GetSelection();
    m_values.syncOnClose = m_syncOnClose->GetValue();
    m_values.role = m_workstation->GetValue() ? CWorkgroupSetup::Workstation : CWorkgroupSetup::Server;
    return true;
}

// Takes the typed values first, so the chooser starts from the path and role now on screen. A
// workstation opens an existing file; a server names a new one and is asked before overwriting.
void CDlg_WorkgroupSBProperties::OnBrowse()
{
    if (!TakeValues())
        return;
    const bool workstation = m_values.role == CWorkgroupSetup::Workstation;
    // The remote site dialog works on a copy, so cancelling leaves m_values.remote unchanged. An
    // address typed in the field is parsed into that copy, so the dialog starts from it.
    auto remote = m_values.remote ? std::make_unique<CRemoteFile>(*m_values.remote) : std::make_unique<CRemoteFile>();
    if (m_bAllowRemote && IsRemoteAddress(m_values.masterPath))
        remote->ParseUrl(m_values.masterPath);
    const long style = workstation ? wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE : wxFD_OVERWRITE_PROMPT;
    CFileChooser chooser(workstation ? "Open" : "Save As", !workstation, style, 2, this);
    chooser.SetFilter(GetDataFileFilter(!workstation, false));
    chooser.m_defaultExtension = "kvb";
    // A remote address is no use as a starting point in the local file system, so the chooser then
    // keeps its own default.
    if (!IsRemoteAddress(m_values.masterPath))
        chooser.m_path = m_values.masterPath;
    if (m_bAllowRemote) {
        // The callback holds a reference to the local pointer; this is valid because the chooser
        // runs and ends within this method.
        chooser.OfferRemoteSite([this, &remote, workstation] {
            CFileFromRemoteSiteDlg site(this);
            site.m_strTitle = workstation ? "Open Remote .KVB file" : "Create Remote .KVB file";
            site.m_strDefaultExt = ".kvb";
            site.m_bSaveMode = !workstation;
            site.SetRemoteFile(remote.get());
            return site.DoModal();
        });
    }
    if (chooser.DoModal() == 0)
        return;
    // Must come before the local paths are read: only here does the copy replace the stored remote
    // file, and the path field then shows its address.
    if (chooser.RemoteChosen()) {
        m_values.remote = std::move(remote);
        m_values.masterPath = m_values.remote->m_strURL;
        m_path->ChangeValue(CodePageToWx(m_values.masterPath));
        return;
    }
    std::vector<std::string> paths;
    for (std::string path; chooser.GetNextPathName(path);)
        paths.push_back(path);
    // The open style permits several files, but a Syncbase has one master, so a larger selection
    // is refused and the old path stays.
    if (paths.size() > 1) {
        SafeMessageBox("Select one file, please", Msg::IconStop);
        return;
    }
    if (paths.empty())
        return;
    m_values.masterPath = paths.front();
    m_path->ChangeValue(CodePageToWx(m_values.masterPath));
}

// Returns true only when the dialog may close. The checks run from the cheapest to the one that
// needs an answer, and each refusal puts the focus on the field to correct and keeps what was
// typed.
bool CDlg_WorkgroupSBProperties::OnOk()
{
    if (!TakeValues())
        return false;
    const bool workstation = m_values.role == CWorkgroupSetup::Workstation;
    if (m_values.masterPath.empty()) {
        m_path->SetFocus();
        SafeMessageBox(workstation ? "Please specify the location of the File which contains the Master Syncbase first."
                                   : "Please specify path to the Shared Folder where the Master Syncbase .KVB file will "
                                     "be created.",
                       Msg::IconStop);
        return false;
    }
    if (m_values.caption.empty()) {
        m_caption->SetFocus();
        SafeMessageBox("Please specify Syncbase Caption Name first.", Msg::IconStop);
        return false;
    }
    // The path may have been edited by hand since a remote file was chosen, so the two are matched
    // before the tests below look at the remote file.
    m_values.MatchRemoteToPath();
    if (IsRemoteAddress(m_values.masterPath) && !m_values.remote) {
        m_path->SetFocus();
        SafeMessageBox("The address of the Master Syncbase file is not valid.", Msg::IconStop);
        return false;
    }
    // The question is asked last, once the address is accepted, and anything but OK counts as a
    // refusal.
    if (m_values.SendsPasswordInClear() &&
        SafeMessageBox("An ftp:// address sends the password unencrypted. Use ftps:// to protect it.\n\nContinue "
                       "with this address?",
                       Msg::OkCancel | Msg::IconExclamation) != Msg::IdOk) {
        m_path->SetFocus();
        return false;
    }
    return true;
}

// ---- Collisions -------------------------------------------------------------------------------------

CDlg_SyncNetCollisions::CDlg_SyncNetCollisions(wxWindow* parent, CWorkgroupSyncBase* item)
    : wxDialog(parent, IDD, "Collisions")
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_list = new wxListCtrl(this, IDC_LIST, wxDefaultPosition, FromDIP(wxSize(380, 220)),
                            wxLC_REPORT | wxLC_SINGLE_SEL);
    m_list->InsertColumn(0, "#", wxLIST_FORMAT_LEFT, FromDIP(40));
    m_list->InsertColumn(1, "Computer Name", wxLIST_FORMAT_LEFT, FromDIP(180));
    m_list->InsertColumn(2, "Collision Time", wxLIST_FORMAT_LEFT, FromDIP(130));
    // Without an item the list simply stays empty. Rows are appended in the order of GetFailures
    // and numbered from 0, so three failures show as 0, 1 and 2.
    if (item) {
        long row = 0;
        for (const auto& failure : item->GetFailures()) {
            m_list->InsertItem(row, wxString::Format("%ld", row));
            m_list->SetItem(row, 1, CodePageToWx(failure->m_strMessage));
            m_list->SetItem(row, 2, CodePageToWx(failure->m_time.Format("%m/%d/%Y %H:%M")));
            ++row;
        }
    }
    column->Add(m_list, 1, wxEXPAND | wxALL, FromDIP(8));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    buttons->Add(ok, 0, wxALL, FromDIP(4));
    buttons->Add(new wxButton(this, wxID_HELP, "Help"), 0, wxALL, FromDIP(4));
    column->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(4));
    SetSizerAndFit(column);
    ok->SetDefault();
    // There is no Cancel button, so Escape and the window's close box are directed to OK;
    // otherwise they would have no button to act on.
    SetEscapeId(wxID_OK);
    BindHelp(this, kHelpTopic);
    SetHelpTopic(kHelpTopic);
    CentreOnParent();
}

// ---- The confirmation --------------------------------------------------------------------------------

CAskForWorkgroupSyncStart::CAskForWorkgroupSyncStart(wxWindow* parent)
    : wxDialog(parent, IDD, "Confirm Synchronization")
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxBitmap question = wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX);
    // The art provider may have no question icon, in which case the help icon takes its place.
    if (!question.IsOk())
        question = wxArtProvider::GetBitmap(wxART_HELP, wxART_MESSAGE_BOX);
    row->Add(new wxStaticBitmap(this, IDC_ICON, question), 0, wxALL, FromDIP(10));
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(this, wxID_ANY, "Start synchronization with the Workgroup Master Syncbase?"), 0,
               wxBOTTOM, FromDIP(6));
    texts->Add(new wxStaticText(this, wxID_ANY, "(To synchronize with the Palm Organizer use Palm's sync button.)"));
    row->Add(texts, 1, wxALL, FromDIP(10));
    column->Add(row);
    m_dontAsk = new wxCheckBox(this, IDC_DONT_ASK, "&Don't ask me again");
    column->Add(m_dontAsk, 0, wxLEFT | wxRIGHT, FromDIP(10));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* yes = new wxButton(this, wxID_YES, "&Yes");
    buttons->Add(yes, 0, wxALL, FromDIP(5));
    buttons->Add(new wxButton(this, wxID_NO, "&No"), 0, wxALL, FromDIP(5));
    buttons->Add(new wxButton(this, wxID_HELP, "&Help"), 0, wxALL, FromDIP(5));
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, FromDIP(5));
    SetSizerAndFit(column);
    yes->SetDefault();
    yes->SetFocus();
    // Escape and closing the window count as No, so a synchronisation starts only on an explicit
    // Yes.
    SetEscapeId(wxID_NO);
    // wxDialog does not close by itself on a Yes button, as its affirmative id is wxID_OK by
    // default, so both answers end the dialog explicitly.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_YES); }, wxID_YES);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_NO); }, wxID_NO);
    BindHelp(this, kHelpTopic);
    CentreOnParent();
}

// The tick is read back whatever the answer was, so m_bDontAsk can be true after a No as well;
// callers have to look at both. Reading it after ShowModal works because ending a modal dialog
// hides it without destroying its controls.
int CAskForWorkgroupSyncStart::DoModal()
{
    m_dontAsk->SetValue(m_bDontAsk);
    const int answer = ShowModal();
    m_bDontAsk = m_dontAsk->GetValue();
    return answer == wxID_YES ? wxID_YES : wxID_NO;
}
