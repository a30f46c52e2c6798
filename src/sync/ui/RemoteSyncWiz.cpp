/*
 * Guides the user through choosing a .KVB data file on a remote site, naming a master Syncbase in
 * it and, if wanted, adding a Workgroup Syncbase below the root topic. The pages are views on the
 * wizard's public fields: OnShown fills the controls from them, and OnLeaving or the event
 * handlers write the input back. A chosen file hangs below a temporary topic in the root until the
 * wizard ends. Finish calls Apply, which creates and uploads the master Syncbase, removes the
 * temporary topic and then makes the workgroup item.
 */
#include "sync/ui/RemoteSyncWiz.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>

#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/RemoteTransfer.h"
#include "datafiles/ui/RemoteSiteDlg.h"
#include "elements/ElementModel.h"
#include "foundation/Messages.h"
#include "platform/ui/WxText.h"
#include "sync/SyncCommands.h"
#include "sync/SyncManager.h"
#include "sync/WorkgroupSyncBase.h"
#include "topics/CollData.h"

namespace {

CCollectionData* RootTopic()
{
    CElementData* root = CElementModel::GetRootFile();
    return root ? root->AsCollection() : nullptr;
}

void EnableButton(wxWizard* wizard, int id, bool enable)
{
    if (wxWindow* button = wizard->FindWindow(id))
        button->Enable(enable);
}

// Whether another holder keeps the item's element lock now.
bool IsElementBusy(CElementData* item)
{
    // The answer holds just for this moment, as another holder may take the lock right after the
    // probe. The callers therefore still check what AppendChildWithClones returns.
    CElementLocker probe(item);
    return probe.Lock(0) == nullptr;
}

// Adds a caption before going into that topic's own children, which gives tree order. Topics that
// are not Syncbases are searched too: with a plain topic A holding Syncbase B, which holds
// Syncbase C, the result is B, C. Equal captions are both kept.
void CollectCaptions(CCollectionData* topic, std::vector<std::string>& out)
{
    for (int i = 0; i < topic->GetChildCount(); ++i) {
        CElementData* child = topic->GetChild(i, 1);
        CCollectionData* sub = child ? child->AsCollection() : nullptr;
        if (!sub)
            continue;
        if (sub->IsSyncbase())
            out.push_back(sub->GetCaption());
        CollectCaptions(sub, out);
    }
}

} // namespace

// The caption of start itself is not included. A null start gives an empty list, so CMasterPage
// can pass m_pMasterFile without testing it.
std::vector<std::string> CollectSyncbaseCaptions(CCollectionData* start)
{
    std::vector<std::string> captions;
    if (start)
        CollectCaptions(start, captions);
    return captions;
}

// ---- Pages ----------------------------------------------------------------------------------------

CRemoteSyncPage::CRemoteSyncPage(CRemoteSyncWizard* wizard, int order, int id)
    : wxWizardPage(wizard), m_wizard(wizard), m_order(order)
{
    SetId(id);
}

// Leaves out the schedule page when no Workgroup Syncbase is wanted: Done (5) then goes back to
// Create (3) instead of Schedule (4). On the first page GetPage(-1) gives null, which tells
// wxWizard there is no page before it.
wxWizardPage* CRemoteSyncPage::GetPrev() const
{
    if (m_order == CRemoteSyncWizard::PageDone && !m_wizard->m_bCreateWorkgroup)
        return m_wizard->GetPage(CRemoteSyncWizard::PageCreate);
    return m_wizard->GetPage(m_order - 1);
}

// Must skip the same page as GetPrev, or Back and Next would take different routes.
// m_bCreateWorkgroup is read at the time of the call, so the route can change while the create
// page is up. After the last page GetPage(6) gives null, and wxWizard then offers Finish.
wxWizardPage* CRemoteSyncPage::GetNext() const
{
    if (m_order == CRemoteSyncWizard::PageCreate && !m_wizard->m_bCreateWorkgroup)
        return m_wizard->GetPage(CRemoteSyncWizard::PageDone);
    return m_wizard->GetPage(m_order + 1);
}

void CRemoteSyncPage::AddHeader(wxSizer* sizer, const char* title, const char* subtitle)
{
    auto* band = new wxPanel(this, wxID_ANY);
    band->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    band->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    auto* lines = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(band, wxID_ANY, title);
    heading->SetFont(heading->GetFont().Bold());
    lines->Add(heading, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(8));
    if (subtitle) {
        auto* sub = new wxStaticText(band, wxID_ANY, subtitle);
        sub->Wrap(FromDIP(400));
        lines->Add(sub, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(4));
        lines->GetItem(sub)->SetBorder(FromDIP(20));
    }
    lines->AddSpacer(FromDIP(8));
    band->SetSizer(lines);
    sizer->Add(band, 0, wxEXPAND);
    sizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxBOTTOM, FromDIP(8));
}

void CRemoteSyncPage::AddTitle(wxSizer* sizer, const char* text)
{
    auto* title = new wxStaticText(this, CRemoteSyncWizard::IDC_TITLE, text);
    title->SetFont(m_wizard->GetTitleFont());
    title->Wrap(FromDIP(420));
    sizer->Add(title, 0, wxALL, FromDIP(12));
}

namespace {

class CWelcomePage final : public CRemoteSyncPage
{
public:
    explicit CWelcomePage(CRemoteSyncWizard* wizard) : CRemoteSyncPage(wizard, CRemoteSyncWizard::PageWelcome, 23131)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        AddTitle(sizer, "Welcome to the Remote File Synchronization Setup Wizard.");
        SetSizer(sizer);
    }
    void OnShown() override
    {
        EnableButton(m_wizard, wxID_BACKWARD, false);
        EnableButton(m_wizard, wxID_FORWARD, true);
    }
};

// Next stays disabled until m_pMasterFile is set, that is, until a remote file was opened or
// created and put below the temporary topic.
class CRemoteFilePage final : public CRemoteSyncPage
{
public:
    explicit CRemoteFilePage(CRemoteSyncWizard* wizard)
        : CRemoteSyncPage(wizard, CRemoteSyncWizard::PageRemoteFile, 23132)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        AddHeader(sizer, "Step 1: Selecting the Remote File",
                  "Choose the .KVB data file on Remote Server where the Master Syncbase will be created.");
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto* open = new wxButton(this, CRemoteSyncWizard::IDC_OPEN_EXISTING, "Open Existing ...");
        auto* create = new wxButton(this, CRemoteSyncWizard::IDC_CREATE_NEW, "Create New ...");
        buttons->Add(open, 0, wxRIGHT, FromDIP(8));
        buttons->Add(create);
        sizer->Add(buttons, 0, wxALL, FromDIP(12));
        m_url = new wxTextCtrl(this, CRemoteSyncWizard::IDC_URL, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_READONLY);
        sizer->Add(m_url, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(12));
        SetSizer(sizer);
        open->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            m_wizard->OpenExistingRemoteFile();
            ShowChoice();
        });
        create->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            m_wizard->CreateNewRemoteFile();
            ShowChoice();
        });
    }
    void OnShown() override
    {
        EnableButton(m_wizard, wxID_BACKWARD, true);
        EnableButton(m_wizard, wxID_FORWARD, m_wizard->m_pMasterFile != nullptr);
    }

private:
    // Runs after either button while the page stays up, so no page event comes to refresh it.
    // OnShown is called directly to set Next from the current m_pMasterFile.
    void ShowChoice()
    {
        m_url->ChangeValue(m_wizard->m_pRemote ? CodePageToWx(m_wizard->m_pRemote->m_strURL) : wxString());
        OnShown();
    }
    wxTextCtrl* m_url;
};

// The text field decides the name, and the list just helps to fill it. The name of an existing
// Syncbase makes Apply reuse that one, while a new name makes Apply create it.
class CMasterPage final : public CRemoteSyncPage
{
public:
    explicit CMasterPage(CRemoteSyncWizard* wizard) : CRemoteSyncPage(wizard, CRemoteSyncWizard::PageMaster, 23133)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        AddHeader(sizer, "Step 2: Selecting Master Syncbase.",
                  "Now choose the name of the existing Master Syncbase or create a new one. This name will be used "
                  "also for Workgroup Syncbases.");
        m_list = new wxListBox(this, CRemoteSyncWizard::IDC_SYNCBASES, wxDefaultPosition, FromDIP(wxSize(-1, 110)));
        sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(12));
        m_caption = new wxTextCtrl(this, CRemoteSyncWizard::IDC_CAPTION);
        sizer->Add(m_caption, 0, wxEXPAND | wxALL, FromDIP(12));
        SetSizer(sizer);
        m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
            if (m_list->GetSelection() != wxNOT_FOUND)
                m_caption->ChangeValue(m_list->GetStringSelection());
        });
    }
    // The list is rebuilt at each showing, because going back can put another file in
    // m_pMasterFile. The field is refilled from m_strCaption, so a name entered earlier survives
    // moving between pages.
    void OnShown() override
    {
        m_caption->ChangeValue(CodePageToWx(m_wizard->m_strCaption));
        m_list->Clear();
        for (const std::string& caption : CollectSyncbaseCaptions(m_wizard->m_pMasterFile))
            m_list->Append(CodePageToWx(caption));
        EnableButton(m_wizard, wxID_BACKWARD, true);
        EnableButton(m_wizard, wxID_FORWARD, true);
    }
    // Stores the name in both directions and refuses neither. An empty name passes here and makes
    // Apply return false at Finish.
    bool OnLeaving(bool) override
    {
        m_wizard->m_strCaption = WxToCodePage(m_caption->GetValue());
        return true;
    }

private:
    wxListBox* m_list;
    wxTextCtrl* m_caption;
};

class CCreatePage final : public CRemoteSyncPage
{
public:
    explicit CCreatePage(CRemoteSyncWizard* wizard) : CRemoteSyncPage(wizard, CRemoteSyncWizard::PageCreate, 23134)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        AddHeader(sizer, "Step 3: Creating Workgroup Syncbase", nullptr);
        m_create = new wxCheckBox(this, CRemoteSyncWizard::IDC_CREATE_WORKGROUP, "Create Workgroup Syncbase");
        sizer->Add(m_create, 0, wxALL, FromDIP(12));
        SetSizer(sizer);
        // Next follows the box, so the choice is read as it changes.
        m_create->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_wizard->m_bCreateWorkgroup = m_create->GetValue(); });
    }
    void OnShown() override
    {
        m_create->SetValue(m_wizard->m_bCreateWorkgroup);
        EnableButton(m_wizard, wxID_BACKWARD, true);
        EnableButton(m_wizard, wxID_FORWARD, true);
    }
    bool OnLeaving(bool) override
    {
        m_wizard->m_bCreateWorkgroup = m_create->GetValue();
        return true;
    }

private:
    wxCheckBox* m_create;
};

class CSchedulePage final : public CRemoteSyncPage
{
public:
    explicit CSchedulePage(CRemoteSyncWizard* wizard)
        : CRemoteSyncPage(wizard, CRemoteSyncWizard::PageSchedule, 23137)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        AddHeader(sizer, "Step 4: Workgroup Syncbase Properties.",
                  "Chose the Synchronization Schedule for the Workgroup Syncbase. You can change the schedule by "
                  "highlighting the Workgroup Syncbase and choosing Tools | Sync | Syncbase Properties...");
        // wxRB_GROUP starts a new exclusive group. Manual and Automatic form the first one, and
        // the flag on Minutes starts a second, so picking a unit does not clear the mode.
        m_manual = new wxRadioButton(this, CRemoteSyncWizard::IDC_MANUAL, "&Manual Synchronization",
                                     wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        m_automatic = new wxRadioButton(this, CRemoteSyncWizard::IDC_AUTOMATIC, "Automatic Synchronization");
        sizer->Add(m_manual, 0, wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
        sizer->Add(m_automatic, 0, wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Automatic Synchronization properties :");
        m_group = group->GetStaticBox();
        m_group->SetId(CRemoteSyncWizard::IDC_AUTOMATIC_GROUP);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_label = new wxStaticText(m_group, CRemoteSyncWizard::IDC_INTERVAL_LABEL, "Synchronize every");
        row->Add(m_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
        m_interval = new wxTextCtrl(m_group, CRemoteSyncWizard::IDC_INTERVAL, wxEmptyString, wxDefaultPosition,
                                    wxSize(FromDIP(50), -1));
        row->Add(m_interval, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
        m_minutes = new wxRadioButton(m_group, CRemoteSyncWizard::IDC_MINUTES, "&Minutes", wxDefaultPosition,
                                      wxDefaultSize, wxRB_GROUP);
        m_hours = new wxRadioButton(m_group, CRemoteSyncWizard::IDC_HOURS, "&Hours");
        m_days = new wxRadioButton(m_group, CRemoteSyncWizard::IDC_DAYS, "&Days");
        for (wxRadioButton* unit : {m_minutes, m_hours, m_days})
            row->Add(unit, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
        group->Add(row, 0, wxALL, FromDIP(6));
        m_syncOnClose = new wxCheckBox(m_group, CRemoteSyncWizard::IDC_SYNC_ON_CLOSE, "S&ync on Close");
        group->Add(m_syncOnClose, 0, wxALL, FromDIP(6));
        sizer->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(12));
        SetSizer(sizer);
        m_manual->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ShowAutomatic(); });
        m_automatic->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ShowAutomatic(); });
    }
    // Unit 0 selects Minutes, 2 Days and any other value Hours, so the defaults are Manual with an
    // interval of 1 and Hours. Setting a radio button from code sends no event, which is why
    // ShowAutomatic is called by hand.
    void OnShown() override
    {
        (m_wizard->m_bAutomatic ? m_automatic : m_manual)->SetValue(true);
        m_interval->ChangeValue(wxString::Format("%d", m_wizard->m_nInterval));
        (m_wizard->m_nUnit == 0 ? m_minutes : m_wizard->m_nUnit == 2 ? m_days : m_hours)->SetValue(true);
        m_syncOnClose->SetValue(m_wizard->m_bSyncOnClose);
        ShowAutomatic();
        EnableButton(m_wizard, wxID_BACKWARD, true);
        EnableButton(m_wizard, wxID_FORWARD, true);
    }
    // Just going forward with Automatic chosen can be refused. Back and Manual let a bad interval
    // pass, but it is not stored: after typing 0, Next shows the message, while Back leaves the
    // page and m_nInterval keeps its former value. Text such as 12x reads as 12.
    bool OnLeaving(bool forward) override
    {
        const bool automatic = m_automatic->GetValue();
        // Leading digits; none gives 0, which the range below refuses going on.
        const int interval = std::atoi(WxToCodePage(m_interval->GetValue()).c_str());
        if (forward && automatic &&
            (interval < CWorkgroupSetup::kLeastInterval || interval > CWorkgroupSetup::kMostInterval)) {
            SafeMessageBox("Please enter an integer between 1 and 48.", Msg::IconExclamation);
            m_interval->SetFocus();
            m_interval->SelectAll();
            return false;
        }
        m_wizard->m_bAutomatic = automatic;
        if (interval >= CWorkgroupSetup::kLeastInterval && interval <= CWorkgroupSetup::kMostInterval)
            m_wizard->m_nInterval = interval;
        m_wizard->m_nUnit = m_days->GetValue() ? 2 : m_hours->GetValue() ? 1 : 0;
        m_wizard->m_bSyncOnClose = m_syncOnClose->GetValue();
        return true;
    }

private:
    void ShowAutomatic()
    {
        const bool automatic = m_automatic->GetValue();
        m_group->Show(automatic);
        for (wxWindow* control : std::initializer_list<wxWindow*>{m_label, m_interval, m_minutes, m_hours, m_days,
                                                                  m_syncOnClose})
            control->Show(automatic);
        Layout();
    }

    wxRadioButton* m_manual;
    wxRadioButton* m_automatic;
    wxStaticBox* m_group;
    wxStaticText* m_label;
    wxTextCtrl* m_interval;
    wxRadioButton* m_minutes;
    wxRadioButton* m_hours;
    wxRadioButton* m_days;
    wxCheckBox* m_syncOnClose;
};

// On this last page the forward button is Finish, which leads to OnFinished and Apply.
class CDonePage final : public CRemoteSyncPage
{
public:
    explicit CDonePage(CRemoteSyncWizard* wizard) : CRemoteSyncPage(wizard, CRemoteSyncWizard::PageDone, 23135)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        AddTitle(sizer, "Remote File Synchronization Setup is completed");
        SetSizer(sizer);
    }
    void OnShown() override
    {
        EnableButton(m_wizard, wxID_BACKWARD, true);
        EnableButton(m_wizard, wxID_FORWARD, true);
    }
};

} // namespace

// ---- The wizard ---------------------------------------------------------------------------------------

CRemoteSyncWizard::CRemoteSyncWizard(wxWindow* parent) : wxWizard(parent, wxID_ANY, "Remote Sync Wizard")
{
    // Set before the pages are built, because AddTitle reads it from their constructors. If the
    // font cannot be made, the bold system GUI font takes its place.
    m_titleFont = wxFont(wxFontInfo(12).Bold().FaceName("Verdana"));
    if (!m_titleFont.IsOk())
        m_titleFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
    // The order has to match the Page enum, since GetPage uses the enum value as the index. The
    // pages are child windows that the wizard destroys, so the vector holds plain pointers.
    m_pages = {new CWelcomePage(this), new CRemoteFilePage(this), new CMasterPage(this),
               new CCreatePage(this),  new CSchedulePage(this),   new CDonePage(this)};
    for (CRemoteSyncPage* page : m_pages)
        GetPageAreaSizer()->Add(page);
    SetPageSize(FromDIP(wxSize(480, 280)));
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CRemoteSyncWizard::OnChanging, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &CRemoteSyncWizard::OnChanged, this);
    Bind(wxEVT_WIZARD_FINISHED, &CRemoteSyncWizard::OnFinished, this);
}

CRemoteSyncWizard::~CRemoteSyncWizard() { RemoveTemporaryTopic(); }

CRemoteSyncPage* CRemoteSyncWizard::GetPage(int page) const
{
    return page >= 0 && page < PageCount ? m_pages[size_t(page)] : nullptr;
}

// wxWizard sends the finished event before RunWizard returns, so m_bApplied already holds the
// result of Apply. After Cancel it keeps its initial false.
bool CRemoteSyncWizard::Run()
{
    RunWizard(m_pages[PageWelcome]);
    return m_bApplied;
}

void CRemoteSyncWizard::OnChanging(wxWizardEvent& event)
{
    auto* page = dynamic_cast<CRemoteSyncPage*>(event.GetPage());
    if (page && !page->OnLeaving(event.GetDirection()))
        event.Veto();
}

// The event carries the page now shown, whereas in OnChanging it carries the one being left. It is
// sent for the first page too, so the welcome page also gets its OnShown.
void CRemoteSyncWizard::OnChanged(wxWizardEvent& event)
{
    if (auto* page = dynamic_cast<CRemoteSyncPage*>(event.GetPage()))
        page->OnShown();
}

void CRemoteSyncWizard::OnFinished(wxWizardEvent&) { Apply(); }

// Takes the topic out of the tree, or deletes it directly when it is not below the current root.
// The master file sits under that topic and goes with it, so m_pMasterFile is cleared as well.
// With both pointers null, a second call does nothing, as when the destructor runs after Apply.
void CRemoteSyncWizard::RemoveTemporaryTopic()
{
    if (m_pTemporaryTopic) {
        if (CCollectionData* root = RootTopic(); root && m_pTemporaryTopic->GetParent() == root)
            root->RemoveChildWithClones(m_pTemporaryTopic, true);
        else
            delete m_pTemporaryTopic;
    }
    m_pTemporaryTopic = nullptr;
    m_pMasterFile = nullptr;
}

// Drops the topic of an earlier choice first, so a second remote file replaces the first. After a
// false return there is no temporary topic and m_pMasterFile is null.
bool CRemoteSyncWizard::PrepareTemporaryTopic()
{
    RemoveTemporaryTopic();
    CCollectionData* root = RootTopic();
    if (!root || IsElementBusy(root))
        return false;
    auto* topic = new CCollectionData();
    topic->SetCaption(kTemporaryCaption);
    if (root->AppendChildWithClones(topic) < 0) {
        delete topic;
        return false;
    }
    m_pTemporaryTopic = topic;
    return true;
}

void CRemoteSyncWizard::OpenExistingRemoteFile() { ChooseRemoteFile(false); }

void CRemoteSyncWizard::CreateNewRemoteFile() { ChooseRemoteFile(true); }

// Builds a CFileData on the cache path of the chosen address and hangs it below a fresh temporary
// topic. m_pMasterFile is set as the last step, once the file is loaded or created and has its
// place in the tree.
void CRemoteSyncWizard::ChooseRemoteFile(bool create)
{
    if (!m_pRemote)
        m_pRemote = std::make_unique<CRemoteFile>();
    CFileFromRemoteSiteDlg site(this);
    site.m_strTitle = create ? "Create Remote .KVB file" : "Open Remote .KVB file";
    site.m_bSaveMode = create;
    site.m_strDefaultExt = ".kvb";
    site.SetRemoteFile(m_pRemote.get());
    if (!site.DoModal() || !PrepareTemporaryTopic()) {
        m_pRemote.reset();
        return;
    }
    // Held by a unique_ptr so that the early returns below free it. PrepareTemporaryTopic has
    // already cleared m_pMasterFile, so after such a return Next stays disabled.
    auto file = std::make_unique<CFileData>();
    // The caption is what follows the last slash: in docs/work.kvb the slash is at 4, and
    // substr(5) gives work.kvb. Without a slash npos + 1 wraps to 0 and the whole text is used.
    file->SetCaption(m_pRemote->m_strURL.substr(m_pRemote->m_strURL.find_last_of('/') + 1));
    const std::string cachePath = GetRemoteCachePath(m_pRemote->m_strURL);
    // The file gets its own copy of the record. m_pRemote has to outlive the file, because
    // CreateWorkgroupSyncbase needs it after the temporary topic is gone.
    file->SetRemoteFile(std::make_unique<CRemoteFile>(*m_pRemote));
    if (create) {
        if (HandleError(file.get(), file->CreateNew(true, cachePath)) < 0)
            return;
    } else {
        file->SetPath(cachePath);
        std::string local = cachePath;
        if (!file->GetRemoteFile()->Connect(local, false, false, true))
            return;
        file->SetPath(local);
        file->GetRemoteFile()->m_strLocalPath = local;
        if (!file->IsLoaded() && HandleError(file.get(), file->Load(true)) < 0)
            return;
    }
    // release() gives up ownership before the result is known, so this pointer is kept to delete
    // the item if the append is refused.
    CFileData* item = file.get();
    if (m_pTemporaryTopic->AppendChildWithClones(file.release()) < 0) {
        delete item;
        return;
    }
    item->ShowInSelector();
    m_pMasterFile = item;
}

// The order matters. The master file is changed and uploaded while it still hangs below the
// temporary topic, then the topic is removed, and the Workgroup Syncbase comes last, so a failed
// upload adds no workgroup item. m_strCaption and m_pRemote survive the removal and carry what
// that last step needs.
bool CRemoteSyncWizard::Apply()
{
    bool ok = m_pMasterFile != nullptr && !m_strCaption.empty();
    // An existing Syncbase with this caption is used as it is. The file is then neither changed
    // nor uploaded, and ok stays true.
    if (ok && !FindSyncbaseByCaption(m_strCaption, m_pMasterFile, nullptr, nullptr)) {
        auto* base = new CCollectionData();
        base->SetCaption(m_strCaption);
        if (m_pMasterFile->AppendChildWithClones(base) < 0) {
            delete base;
            ok = false;
        } else {
            base->SetExpanded(false);
            base->CreateSyncBase();
            ok = SaveMasterFile();
        }
    }
    RemoveTemporaryTopic();
    if (ok && m_bCreateWorkgroup)
        ok = CreateWorkgroupSyncbase();
    m_bApplied = ok;
    return ok;
}

bool CRemoteSyncWizard::SaveMasterFile()
{
    CRemoteFile* record = m_pMasterFile->GetRemoteFile();
    // The save writes the local copy only (the state that sends nothing, asking nothing); the copy
    // then goes up here, in the foreground, before the temporary topic and the item go away.
    if (record)
        record->m_nTransferState = CRemoteFile::RFS_DELETED;
    m_pMasterFile->SetChanged(true, false);
    const bool saved = HandleError(m_pMasterFile, m_pMasterFile->Save(true)) >= 0;
    if (!record)
        return saved;
    // Set back before the result is checked, so a failed save does not leave the record in the
    // state that sends nothing.
    record->m_nTransferState = CRemoteFile::RFS_IDLE;
    if (!saved)
        return false;
    record->m_strLocalPath = m_pMasterFile->GetFullPath();
    return record->Upload(false, true, true, true, false);
}

// Uses up m_pRemote by moving it into the new item, so a second call returns false. A missing or
// busy root also returns false, before anything is created.
bool CRemoteSyncWizard::CreateWorkgroupSyncbase()
{
    CCollectionData* root = RootTopic();
    if (!root || !m_pRemote || IsElementBusy(root))
        return false;
    auto* item = new CWorkgroupSyncBase();
    item->SetCaption(m_strCaption);
    // The address is read before the move below, which leaves m_pRemote null.
    item->SetMasterPath(m_pRemote->m_strURL);
    item->SetAutomatic(m_bAutomatic);
    // Sync on close counts just together with Automatic: a box ticked earlier and then hidden by
    // choosing Manual gives false.
    item->SetSyncOnExit(m_bAutomatic && m_bSyncOnClose);
    item->SetInterval(m_nInterval);
    item->SetUnit(m_nUnit);
    item->SetRemoteDescription(std::move(m_pRemote));
    item->Reschedule(true, true);
    if (root->AppendChildWithClones(item) < 0) {
        delete item;
        return false;
    }
    item->CreateSyncBase();
    return true;
}
