/*
 * Gathers the set-up answers page by page and picks each next page from the answers given so far.
 * The wizard object holds the answers: a page's shown function copies them into its controls,
 * checkNext may refuse Next, and leaving copies the controls back. The constructor builds the
 * pages up front into a table indexed by page number, and OnChanging and OnChanged call those
 * functions as the user moves. NextPage and PreviousPage turn the table into a route, so the radio
 * buttons that steer it store their answer at the click, not on leaving. A cancelled run keeps the
 * answers collected so far but leaves kFinished clear.
 */
#include "sync/ui/WizardLANSync.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <functional>

#include "datafiles/FileData.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/ui/RemoteSiteDlg.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/ui/FileDlg.h"
#include "platform/ui/WxText.h"
#include "sync/SyncCommands.h"

// Has to cope with unchecked text, because the interval page stores its edit on Back as well,
// where the range check does not run. Examples: "-15" gives 15, "10x" gives 10, and "abc" parses
// as 0 and so gives 1.
int32_t StoredLANSyncInterval(const std::string& text)
{
    // Tested before parsing, since strtol would also give 0 for an empty string and it would then
    // become 1.
    if (text.empty())
        return 0;
    const long value = std::labs(std::strtol(text.c_str(), nullptr, 10));
    // The cap matters where long is 64 bits wide: a larger value would not survive the cast to
    // int32_t.
    return value == 0 ? 1 : int32_t(std::min<long>(value, INT32_MAX));
}

namespace {

constexpr const char* kScheduleSubtitle =
    "Either setting is ok initially - you can change it at any time by selecting the syncbase and choosing Tools | "
    "Sync | Syncbase Properties...";

void EnableButton(wxWizard* wizard, int id, bool enable)
{
    if (wxWindow* button = wizard->FindWindow(id))
        button->Enable(enable);
}

// A page built from a few parts; what it shows and stores is given as functions.
class CLANPage : public CLANSyncPage
{
public:
    // SetSizer hands the sizer to the page, which deletes it; m_sizer is only a shortcut for
    // adding parts from top to bottom in call order.
    CLANPage(CWizardLANSync* wizard, int page, int id) : CLANSyncPage(wizard, page, id)
    {
        m_sizer = new wxBoxSizer(wxVERTICAL);
        SetSizer(m_sizer);
    }
    // Puts a band in the system window colours across the top of the page with a rule under it. It
    // has to be the first part added, as parts are stacked in the order they come.
    void Header(const char* title, const char* subtitle)
    {
        auto* band = new wxPanel(this, wxID_ANY);
        band->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        band->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        auto* lines = new wxBoxSizer(wxVERTICAL);
        auto* heading = new wxStaticText(band, wxID_ANY, title);
        heading->SetFont(heading->GetFont().Bold());
        lines->Add(heading, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(8));
        auto* sub = new wxStaticText(band, wxID_ANY, subtitle);
        sub->Wrap(FromDIP(400));
        lines->Add(sub, 0, wxLEFT | wxRIGHT | wxTOP | wxBOTTOM, FromDIP(8));
        // Replaces the border of 8 given just above on all four flagged sides, so the subtitle
        // stands further in than the bold heading.
        lines->GetItem(sub)->SetBorder(FromDIP(20));
        band->SetSizer(lines);
        m_sizer->Add(band, 0, wxEXPAND);
        m_sizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxBOTTOM, FromDIP(8));
    }
    // Takes its font from the wizard, so the wizard must have set m_titleFont before it builds a
    // page with a title.
    wxStaticText* Title(const char* text)
    {
        auto* title = new wxStaticText(this, CWizardLANSync::IDC_TITLE, text);
        title->SetFont(m_wizard->GetTitleFont());
        title->Wrap(FromDIP(420));
        m_sizer->Add(title, 0, wxALL, FromDIP(12));
        return title;
    }
    // Returns the control with its own type, so that a caller can keep the pointer or go on with a
    // call such as Wrap in the same statement.
    template <class Control> Control* Add(Control* control, int border = 12)
    {
        m_sizer->Add(control, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, FromDIP(border));
        return control;
    }
    wxSizer* GetBody() const { return m_sizer; }

    // Called once the page has become the current one, including when the user comes back to it,
    // so the controls are filled from the wizard's answers each time. Any of these three functions
    // may be left unset and is then skipped.
    std::function<void()> shown;
    std::function<bool()> checkNext; // false keeps the page (the message shown)
    // Runs on Back as well as on Next, after checkNext has agreed in the latter case; on Back it
    // therefore sees values nobody has checked.
    std::function<void()> leaving;

private:
    wxBoxSizer* m_sizer;
};

// The edit and browse button of the two path pages.
struct CPathRow {
    wxTextCtrl* edit;
    wxButton* browse;
};

// Both path pages use the same two control ids, so a search by id has to start from the page and
// not from the wizard. The edit takes the spare width and the button keeps its own size.
CPathRow AddPathRow(CLANPage* page)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* edit = new wxTextCtrl(page, CWizardLANSync::IDC_PATH);
    auto* browse = new wxButton(page, CWizardLANSync::IDC_BROWSE, "...", wxDefaultPosition, wxDefaultSize,
                                wxBU_EXACTFIT);
    row->Add(edit, 1, wxRIGHT, page->FromDIP(4));
    row->Add(browse);
    page->GetBody()->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, page->FromDIP(12));
    return {edit, browse};
}

// The data-file dialog with remote sites; false when cancelled or several files were chosen.
bool BrowseDataFile(wxWindow* parent, bool saving, std::string& path, std::unique_ptr<CRemoteFile>& remote)
{
    // The remote dialog works on a copy, so cancelling leaves the caller's record as it was. A
    // site chosen earlier is the starting point for the next choice.
    auto chosen = remote ? std::make_unique<CRemoteFile>(*remote) : std::make_unique<CRemoteFile>();
    // Opening lets several files be marked; the count is checked after the dialog closes. Saving
    // asks before overwriting and does not require the file to exist.
    const long style = saving ? wxFD_OVERWRITE_PROMPT : wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE;
    CFileChooser chooser(saving ? "Save As" : "Open", saving, style, 2, parent);
    chooser.SetFilter(GetDataFileFilter(saving, false));
    chooser.m_defaultExtension = "kvb";
    chooser.m_path = path;
    // The callback holds chosen by reference, so it may run only while this function does. chosen
    // is declared before chooser and thus outlives it.
    chooser.OfferRemoteSite([parent, &chosen, saving] {
        CFileFromRemoteSiteDlg site(parent);
        site.m_strTitle = saving ? "Create Remote .KVB file" : "Open Remote .KVB file";
        site.m_strDefaultExt = ".kvb";
        site.m_bSaveMode = saving;
        site.SetRemoteFile(chosen.get());
        return site.DoModal();
    });
    if (chooser.DoModal() == 0)
        return false;
    // The URL is read before the move, which empties chosen. From here on the caller owns the
    // record, and its presence makes the page skip the check on the local disk.
    if (chooser.RemoteChosen()) {
        path = chosen->m_strURL;
        remote = std::move(chosen);
        return true;
    }
    std::vector<std::string> paths;
    for (std::string one; chooser.GetNextPathName(one);)
        paths.push_back(one);
    if (paths.size() > 1) {
        SafeMessageBox("Please, select only one file", Msg::IconStop);
        return false;
    }
    if (paths.empty())
        return false;
    path = paths.front();
    // A local file drops a site chosen earlier; otherwise the old record would still be there, and
    // its URL is preferred to the path when the answers are applied.
    remote.reset();
    return true;
}

// A page's first edit, else its chosen radio: where the keys go when the page comes.
wxWindow* FirstField(wxWindow* page)
{
    // The loop goes on after finding a radio button, because an enabled edit further down still
    // wins: on the interval page the focus goes to the number, not to the unit. Pages with neither
    // give null.
    wxWindow* chosen = nullptr;
    for (wxWindow* child : page->GetChildren()) {
        if (auto* edit = dynamic_cast<wxTextCtrl*>(child); edit && edit->IsEnabled())
            return edit;
        if (auto* radio = dynamic_cast<wxRadioButton*>(child); radio && !chosen && radio->GetValue())
            chosen = radio;
    }
    return chosen;
}

// Always returns false, so a check can end with it, either as its return value or after "||". The
// focus is set after the message box has closed, which puts the user back in the field to correct.
bool Refuse(wxWindow* field, const char* message)
{
    SafeMessageBox(message, Msg::IconStop);
    field->SetFocus();
    return false;
}

} // namespace

// ---- Pages -------------------------------------------------------------------------------------------

CLANSyncPage::CLANSyncPage(CWizardLANSync* wizard, int page, int id) : wxWizardPage(wizard), m_wizard(wizard), m_page(page)
{
    // The base constructor used here takes no id, so it is set afterwards.
    SetId(id);
}

// Worked out from the answers at each call rather than linked once, so changing a radio button
// changes the route at once. A page number of -1 becomes a null page, which tells wxWizard that
// there is nothing before this one.
wxWizardPage* CLANSyncPage::GetPrev() const { return m_wizard->GetPage(m_wizard->PreviousPage(m_page)); }

// wxWizard asks for this before it sends the page-changing event, so an answer stored only in
// leaving would come too late to affect the route. A null result makes the page the last one.
wxWizardPage* CLANSyncPage::GetNext() const { return m_wizard->GetPage(m_wizard->NextPage(m_page)); }

// The route does not follow the order of the enum. A workstation with an automatic schedule goes
// Welcome, Kind, Caption, MasterFile, Schedule, Interval, Finish; a server with a new file goes
// Welcome, Kind, Caption, MasterPlace, NewMasterFile, Finish. PreviousPage has to be changed
// together with this.
int CWizardLANSync::NextPage(int page) const
{
    switch (page) {
    // Without kAskKind the kind question is skipped and the kServer flag decides as it stands.
    case PageWelcome: return Has(kAskKind) ? PageKind : PageCaption;
    case PageKind: return PageCaption;
    case PageCaption: return IsServer() ? PageMasterPlace : PageMasterFile;
    case PageMasterFile: return PageSchedule;
    case PageSchedule: return IsAutomatic() ? PageInterval : PageFinish;
    case PageInterval: return PageFinish;
    case PageMasterPlace: return masterInCurrentFile ? PageFinish : PageNewMasterFile;
    case PageNewMasterFile: return PageFinish;
    // PageFinish ends up here on purpose: -1 means no next page.
    default: return -1;
    }
}

// The mirror of NextPage: for the same answers, going forward and then back must return to the
// same page.
int CWizardLANSync::PreviousPage(int page) const
{
    switch (page) {
    case PageKind: return PageWelcome;
    case PageCaption: return Has(kAskKind) ? PageKind : PageWelcome;
    case PageMasterFile: return PageCaption;
    case PageSchedule: return PageMasterFile;
    case PageInterval: return PageSchedule;
    case PageFinish:
        // Four pages can lead to the finish page, so the answers are replayed to find the one the
        // user came from. With a workstation and a manual schedule that is PageSchedule.
        if (IsServer())
            return masterInCurrentFile ? PageMasterPlace : PageNewMasterFile;
        return IsAutomatic() ? PageInterval : PageSchedule;
    case PageMasterPlace: return PageCaption;
    case PageNewMasterFile: return PageMasterPlace;
    default: return -1;
    }
}

void CWizardLANSync::AddWelcomePage()
{
    auto* welcome = new CLANPage(this, PageWelcome, 23088);
    welcome->Title("Welcome to the \"Synchronization for Data Sharing\" Setup Wizard");
    welcome->Add(new wxStaticText(welcome, IDC_WELCOME_TEXT,
                                  "This wizard sets up a Master Syncbase on the server and a Workgroup Syncbase on "
                                  "each workstation."))
        ->Wrap(FromDIP(420));
    m_pages[PageWelcome] = welcome;
}

void CWizardLANSync::AddKindPage()
{
    auto* kind = new CLANPage(this, PageKind, 23101);
    kind->Header("Please choose the type of Syncbase to setup",
                 "In order to establish synchronization, you  need to setup a single Server Syncbase and  a separate "
                 "Workstation Syncbase for each computer participating in synchronization");
    // wxRB_GROUP starts the group and the next radio button joins it, so the two exclude each
    // other. The order of creation matters for this.
    auto* server = kind->Add(new wxRadioButton(kind, IDC_SERVER, "Setup the &Server", wxDefaultPosition,
                                               wxDefaultSize, wxRB_GROUP));
    auto* workstation = kind->Add(new wxRadioButton(kind, IDC_WORKSTATION, "Setup the &Workstation"));
    // SetValue sends no radio event, so showing the page does not run the click handlers below.
    kind->shown = [this, server, workstation] { (IsServer() ? server : workstation)->SetValue(true); };
    // Stored at the click because the page after the caption depends on it.
    server->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Set(kServer, true); });
    workstation->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Set(kServer, false); });
    m_pages[PageKind] = kind;
}

void CWizardLANSync::AddCaptionPage()
{
    auto* captionPage = new CLANPage(this, PageCaption, 1350);
    captionPage->Header("Enter the Syncbase caption",
                        "Master and Workgroup Syncbases must have the same caption in order to synchronize data "
                        "between them.");
    auto* captionEdit = captionPage->Add(new wxTextCtrl(captionPage, IDC_CAPTION));
    // The answers are kept in the code page and the controls hold wxString, so text is converted
    // on the way in and again on the way out.
    captionPage->shown = [this, captionEdit] { captionEdit->ChangeValue(CodePageToWx(caption)); };
    captionPage->checkNext = [captionEdit] {
        return !captionEdit->GetValue().empty() || Refuse(captionEdit, "Please enter the Syncbase Caption first.");
    };
    captionPage->leaving = [this, captionEdit] { caption = WxToCodePage(captionEdit->GetValue()); };
    m_pages[PageCaption] = captionPage;
}

void CWizardLANSync::AddMasterFilePage()
{
    auto* masterFile = new CLANPage(this, PageMasterFile, 23085);
    masterFile->Header("Specify the Syncbase location",
                       "Enter path to the .KVB Data File which contains  Master Syncbase . The Master Syncbase should "
                       "be stored in a  file, separate from Workgroup Syncbase.");
    const CPathRow masterRow = AddPathRow(masterFile);
    masterFile->shown = [this, masterRow] { masterRow.edit->ChangeValue(CodePageToWx(masterPath)); };
    // With a remote record the disk is not consulted, since the file lies on the site; the edit
    // must still not be empty.
    masterFile->checkNext = [this, masterRow] {
        const std::string path = WxToCodePage(masterRow.edit->GetValue());
        // A shared folder is taken for the master file made inside it.
        if (path.empty() || (!masterRemote && !FileExists(MasterSyncbaseFileAt(path))))
            return Refuse(masterRow.edit, "Please Enter the location of the File which contains the Master Syncbase "
                                          "first.");
        return true;
    };
    masterFile->leaving = [this, masterRow] { masterPath = WxToCodePage(masterRow.edit->GetValue()); };
    // The dialog starts from the text now in the edit, which may not have been stored yet. The
    // result goes to the edit alone, and leaving copies it to masterPath; masterRemote, however,
    // is changed at once.
    masterRow.browse->Bind(wxEVT_BUTTON, [this, masterRow, masterFile](wxCommandEvent&) {
        std::string path = WxToCodePage(masterRow.edit->GetValue());
        if (BrowseDataFile(masterFile, false, path, masterRemote))
            masterRow.edit->ChangeValue(CodePageToWx(path));
        masterFile->SetFocus();
    });
    m_pages[PageMasterFile] = masterFile;
}

void CWizardLANSync::AddSchedulePage()
{
    auto* schedule = new CLANPage(this, PageSchedule, 23086);
    schedule->Header("Choose the Syncronization schedule", kScheduleSubtitle);
    auto* manual = schedule->Add(new wxRadioButton(schedule, IDC_MANUAL, "&Manual Synchronization",
                                                   wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    auto* automatic = schedule->Add(new wxRadioButton(schedule, IDC_AUTOMATIC, "&Automatic Synchronization"));
    // Stored at the click like the kind, as it decides whether the interval page comes next.
    schedule->shown = [this, manual, automatic] { (IsAutomatic() ? automatic : manual)->SetValue(true); };
    manual->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Set(kAutomatic, false); });
    automatic->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Set(kAutomatic, true); });
    m_pages[PageSchedule] = schedule;
}

void CWizardLANSync::AddIntervalPage()
{
    auto* intervalPage = new CLANPage(this, PageInterval, 23087);
    intervalPage->Header("Specify settings for the Automatic Syncronization schedule", kScheduleSubtitle);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(intervalPage, wxID_ANY, "Perform the Automatic Synchronization every"), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    auto* intervalEdit = new wxTextCtrl(intervalPage, IDC_INTERVAL, wxEmptyString, wxDefaultPosition,
                                        wxSize(FromDIP(50), -1));
    row->Add(intervalEdit, 0, wxALIGN_CENTER_VERTICAL);
    intervalPage->GetBody()->Add(row, 0, wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
    auto* minutes = intervalPage->Add(new wxRadioButton(intervalPage, IDC_MINUTES, "&Minutes", wxDefaultPosition,
                                                        wxDefaultSize, wxRB_GROUP), 24);
    auto* hours = intervalPage->Add(new wxRadioButton(intervalPage, IDC_HOURS, "&Hours"), 24);
    auto* days = intervalPage->Add(new wxRadioButton(intervalPage, IDC_DAYS, "&Days"), 24);
    auto* onClose = intervalPage->Add(new wxCheckBox(intervalPage, IDC_SYNC_ON_CLOSE, "S&ync on Close"));
    wxRadioButton* units[] = {minutes, hours, days};
    // The array is captured by value, so the lambda has its own copy of the three pointers after
    // this function has returned. The controls themselves belong to the page.
    intervalPage->shown = [this, intervalEdit, units, onClose] {
        intervalEdit->ChangeValue(wxString::Format("%d", interval));
        // The unit is the index into this array: 0 minutes, 1 hours, 2 days. Anything else shows
        // as minutes, which keeps the index in range.
        units[intervalUnit >= 0 && intervalUnit <= 2 ? intervalUnit : 0]->SetValue(true);
        onClose->SetValue(SyncsOnClose());
    };
    for (int unit = 0; unit < 3; ++unit)
        units[unit]->Bind(wxEVT_RADIOBUTTON, [this, unit](wxCommandEvent&) { intervalUnit = unit; });
    // Tests the signed number, whereas storing drops the sign: "-5" is compared with the limits as
    // -5 and not as 5. An empty edit counts as 0.
    intervalPage->checkNext = [intervalEdit] {
        const std::string text = WxToCodePage(intervalEdit->GetValue());
        const long value = text.empty() ? 0 : std::strtol(text.c_str(), nullptr, 10);
        if (value < CWorkgroupSetup::kLeastInterval || value > CWorkgroupSetup::kMostInterval)
            return Refuse(intervalEdit, "Please enter the interval for automatic synchronization.");
        return true;
    };
    intervalPage->leaving = [this, intervalEdit, onClose] {
        interval = StoredLANSyncInterval(WxToCodePage(intervalEdit->GetValue()));
        Set(kSyncOnClose, onClose->GetValue());
    };
    m_pages[PageInterval] = intervalPage;
}

void CWizardLANSync::AddFinishPage()
{
    // Has no functions of its own. As it has no next page, wxWizard shows Finish in place of Next
    // here.
    auto* finish = new CLANPage(this, PageFinish, 1349);
    finish->Title("Setup is complete");
    m_pages[PageFinish] = finish;
}

void CWizardLANSync::AddMasterPlacePage()
{
    auto* place = new CLANPage(this, PageMasterPlace, 1570);
    place->Header("Choose the Master Syncbase location",
                  "You can place the Master Syncbase into the current file, or create a new file to store the Master "
                  "Syncbase");
    auto* current = place->Add(new wxRadioButton(place, IDC_CURRENT_FILE, " Create Master Syncbase in the &current file",
                                                 wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    auto* newFile = place->Add(new wxRadioButton(place, IDC_NEW_FILE,
                                                 "Create Master Syncbase in the &New file in the Shared Folder."));
    place->shown = [this, current, newFile] { (masterInCurrentFile ? current : newFile)->SetValue(true); };
    // Stored at the click, because it decides whether the page for the new file's path is part of
    // the route.
    current->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { masterInCurrentFile = true; });
    newFile->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { masterInCurrentFile = false; });
    m_pages[PageMasterPlace] = place;
}

void CWizardLANSync::AddNewMasterFilePage()
{
    auto* newMaster = new CLANPage(this, PageNewMasterFile, 1571);
    newMaster->Header("Choose Master Syncbase location",
                      "Enter the path and file name of the .KVB data file which will store the Master Syncbase (for "
                      "example, \"/srv/shared/Master.kvb\")");
    const CPathRow newRow = AddPathRow(newMaster);
    newMaster->shown = [this, newRow] { newRow.edit->ChangeValue(CodePageToWx(newMasterPath)); };
    // As on the master file page, a remote record replaces the test on disk, but here the question
    // is whether the file can be made, not whether it exists.
    newMaster->checkNext = [this, newRow] {
        const std::string path = WxToCodePage(newRow.edit->GetValue());
        // A folder takes the file under its default name; a new file needs its folder.
        if (path.empty() || (!newMasterRemote && !CanHoldMasterSyncbaseFile(path)))
            return Refuse(newRow.edit,
                          "Please enter the path to the Shared Folder where the Master Syncbase .KVB file will be "
                          "created.");
        return true;
    };
    newMaster->leaving = [this, newRow] { newMasterPath = WxToCodePage(newRow.edit->GetValue()); };
    newRow.browse->Bind(wxEVT_BUTTON, [this, newRow, newMaster](wxCommandEvent&) {
        // Stores the typed text before the dialog opens, so it is kept even if the dialog is
        // cancelled.
        newMasterPath = WxToCodePage(newRow.edit->GetValue());
        std::string path = newMasterPath;
        if (BrowseDataFile(newMaster, true, path, newMasterRemote))
            newRow.edit->ChangeValue(CodePageToWx(path));
        newMaster->SetFocus();
    });
    m_pages[PageNewMasterFile] = newMaster;
}

CWizardLANSync::CWizardLANSync(wxWindow* parent)
    : wxWizard(parent, wxID_ANY, "\"Synchronization for Data Sharing\" Setup Wizard")
{
    // The font must be settled before the pages are built, because Title reads it while they are
    // being made.
    m_titleFont = wxFont(wxFontInfo(12).Bold().FaceName("Verdana"));
    if (!m_titleFont.IsOk())
        m_titleFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
    // Gives each page number a null slot first; the functions below write by index, so their own
    // order does not matter.
    m_pages.resize(PageCount);

    AddWelcomePage();
    AddKindPage();
    AddCaptionPage();
    AddMasterFilePage();
    AddSchedulePage();
    AddIntervalPage();
    AddFinishPage();
    AddMasterPlacePage();
    AddNewMasterFilePage();

    // The route branches, so wxWizard cannot find the largest page by following a chain from the
    // first. Adding all of them to the sizer lets the page area fit any of them. The pages are
    // children of the wizard, which destroys them; m_pages does not own them.
    for (CLANSyncPage* page : m_pages)
        GetPageAreaSizer()->Add(page);
    SetPageSize(FromDIP(wxSize(480, 280)));
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CWizardLANSync::OnChanging, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &CWizardLANSync::OnChanged, this);
    // Sent when the last page is completed and not on Cancel, so this flag is what tells the two
    // apart after Run.
    Bind(wxEVT_WIZARD_FINISHED, [this](wxWizardEvent&) { Set(kFinished, true); });
}

// Defined here because the header only declares CRemoteFile, and the unique_ptr members need the
// full type to delete it.
CWizardLANSync::~CWizardLANSync() = default;

CLANSyncPage* CWizardLANSync::GetPage(int page) const
{
    // Numbers outside the table give null, which is how the -1 from NextPage and PreviousPage
    // reaches wxWizard.
    return page >= 0 && page < PageCount ? m_pages[size_t(page)] : nullptr;
}

// Returns when the modal run has ended; the outcome is read from IsFinished rather than from
// RunWizard's result.
void CWizardLANSync::Run() { RunWizard(m_pages[PageWelcome]); }

// The event's page is the one being left. Only Next is checked, so the user can always go back
// from a page with unfinished input.
void CWizardLANSync::OnChanging(wxWizardEvent& event)
{
    auto* page = dynamic_cast<CLANPage*>(event.GetPage());
    if (!page)
        return;
    if (event.GetDirection() && page->checkNext && !page->checkNext()) {
        // The veto keeps the page in view, and returning here keeps the refused values out of the
        // wizard's answers.
        event.Veto();
        return;
    }
    if (page->leaving)
        page->leaving();
}

// The event's page is the new one. It also comes for the first page of a run, so that page is set
// up in the same way as the rest.
void CWizardLANSync::OnChanged(wxWizardEvent& event)
{
    auto* page = dynamic_cast<CLANPage*>(event.GetPage());
    if (!page)
        return;
    if (page->shown)
        page->shown();
    // After the wizard's own focus change for the new page.
    CallAfter([this, page] {
        // The call is queued, so the user may have moved on by the time it runs; the focus must
        // not go to a hidden page.
        if (GetCurrentPage() == page)
            if (wxWindow* field = FirstField(page))
                field->SetFocus();
    });
    const int number = page->GetPageNumber();
    // Set after each move, as the button states would otherwise carry over from the page before.
    // Back is off on the first page, which has nothing before it.
    EnableButton(this, wxID_BACKWARD, number != PageWelcome);
    EnableButton(this, wxID_FORWARD, true);
}
