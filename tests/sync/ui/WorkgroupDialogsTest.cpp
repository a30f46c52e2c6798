// The workgroup dialogs and wizards on screen, driven by real input: what OK takes from the
// Workgroup Syncbase dialog and refuses, the failures the collisions list shows, the
// confirmation's box, the pages of the LAN sync wizard, and no dialog cutting a label.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/AppSettings.h"
#include "app/ui/OptionsDlg.h"
#include "commands/TestCommandSelector.h"
#include "datafiles/FileData.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/RemoteSites.h"
#include "datafiles/ui/RemoteSiteDlg.h"
#include "platform/ui/WxText.h"
#include "support/ClippedControls.h"
#include "support/DialogSteps.h"
#include "support/HeldInput.h"
#include "support/LoopbackServer.h"
#include "support/ScopedHost.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"
#include "sync/SyncCommands.h"
#include "sync/WorkgroupSyncBase.h"
#include "sync/ui/Dlg_WorkgroupSBProperties.h"
#include "sync/ui/RemoteSyncWiz.h"
#include "sync/ui/SyncOptionsPages.h"
#include "sync/ui/WizardLANSync.h"
#include "sync/ui/WorkgroupCommandsWx.h"
#include "topics/TopicFixture.h"
#include "support/WorkgroupTestClock.h"

namespace {

std::string TypeInto(wxWindow* field, const std::string& text)
{
    return ClickCentreOf(field) + " key ctrl+a type --delay 20 '" + text + "'";
}

wxWindow* InDialog(int id)
{
    wxDialog* top = TopModalDialog();
    if (auto* wizard = dynamic_cast<wxWizard*>(top); wizard && wizard->GetCurrentPage())
        for (wxWindow* child : wizard->GetCurrentPage()->GetChildren())
            if (wxWindow* found = child->GetId() == id ? child : child->FindWindow(id))
                return found;
    return top ? top->FindWindow(id) : nullptr;
}

std::string ClickNow(int id)
{
    wxWindow* control = InDialog(id);
    return control ? ClickCentreOf(control) : std::string();
}
std::string TypeNow(int id, const std::string& text)
{
    wxWindow* control = InDialog(id);
    return control ? TypeInto(control, text) : std::string();
}
// Steps whose input is worked out when their turn comes.
DialogStep Click(int id) { return DialogStep([id] { return ClickNow(id); }); }
DialogStep Type(int id, const std::string& text) { return DialogStep([id, text] { return TypeNow(id, text); }); }

// The step once the top dialog's shown page has the id.
DialogStep OnPage(int pageId, DialogStep step)
{
    return DialogStep(
        [pageId] {
            auto* wizard = dynamic_cast<wxWizard*>(TopModalDialog());
            return wizard && wizard->GetCurrentPage() && wizard->GetCurrentPage()->GetId() == pageId;
        },
        step.input);
}

// The middle of the accept button of the toolkit's file chooser with the title, on the screen,
// once it takes clicks; none before.
std::optional<wxPoint> ChooserAcceptPoint(const std::string& title)
{
    std::optional<wxPoint> point;
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at && !point; at = at->next) {
        GtkWidget* window = GTK_WIDGET(at->data);
        const char* shown = gtk_window_get_title(GTK_WINDOW(window));
        if (!GTK_IS_FILE_CHOOSER_DIALOG(window) || !gtk_widget_get_mapped(window) || !shown || title != shown)
            continue;
        GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(window), GTK_RESPONSE_ACCEPT);
        if (!button || !gtk_widget_is_sensitive(button) || !gtk_widget_get_mapped(button))
            continue;
        GtkAllocation area;
        gtk_widget_get_allocation(button, &area);
        gint x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(button), &x, &y);
        point = wxPoint(x + area.x + area.width / 2, y + area.y + area.height / 2);
    }
    g_list_free(windows);
    return point;
}

class WorkgroupDialogs : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        m_anchor = new wxFrame(nullptr, wxID_ANY, "anchor");
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return answer;
        };
    }
    void TearDown() override
    {
        m_anchor->Destroy();
        m_items.clear();
        TopicTest::TearDown();
    }
    CWorkgroupSyncBase* NewWorkgroup(const std::string& caption)
    {
        m_items.push_back(std::make_unique<CWorkgroupSyncBase>());
        m_items.back()->SetCaption(caption);
        return m_items.back().get();
    }

    wxFrame* m_anchor = nullptr;
    std::vector<std::unique_ptr<CWorkgroupSyncBase>> m_items;
    CTestMessageHost m_messages;
    std::vector<std::string> shown;
    int answer = Msg::IdOk;
};

// The setup: the workstation radio enables the schedule; an interval outside 1..48 keeps the
// dialog open with the range named; then OK takes every value.
TEST_F(WorkgroupDialogs, SetupTakesTheWorkstationValuesAndKeepsTheIntervalInRange)
{
    const std::string master = m_folder + "master.kvb";
    CDlg_WorkgroupSBProperties dialog(m_anchor, nullptr);
    const std::string range = "Please enter an integer between 1 and 48.";
    std::vector<DialogStep> steps = {
        Click(CDlg_WorkgroupSBProperties::IDC_WORKSTATION),
        DialogStep([] { return InDialog(CDlg_WorkgroupSBProperties::IDC_AUTOMATIC)->IsEnabled(); },
                   [] { return ClickNow(CDlg_WorkgroupSBProperties::IDC_AUTOMATIC); }),
        DialogStep([] { return InDialog(CDlg_WorkgroupSBProperties::IDC_INTERVAL)->IsEnabled(); },
                   [master] { return TypeNow(CDlg_WorkgroupSBProperties::IDC_PATH, master); }),
        DialogStep([] { return TypeNow(CDlg_WorkgroupSBProperties::IDC_CAPTION, "Team"); }),
        DialogStep([] { return TypeNow(CDlg_WorkgroupSBProperties::IDC_INTERVAL, "49"); }),
        DialogStep([] { return ClickNow(CDlg_WorkgroupSBProperties::IDC_SYNC_ON_CLOSE); }),
        DialogStep([] { return ClickNow(wxID_OK); }),
        DialogStep([this] { return shown.size() == 1; },
                   [] { return TypeNow(CDlg_WorkgroupSBProperties::IDC_INTERVAL, "0"); }),
        DialogStep([] { return ClickNow(wxID_OK); }),
        DialogStep([this] { return shown.size() == 2; },
                   [] { return TypeNow(CDlg_WorkgroupSBProperties::IDC_INTERVAL, "48"); }),
        DialogStep([] { return ClickNow(wxID_OK); }),
    };
    const int result = RunWithInputSteps(dialog, [&dialog] { return dialog.DoModal(); }, steps);
    ASSERT_EQ(wxID_OK, result);
    EXPECT_EQ((std::vector<std::string>{range, range}), shown);
    const CWorkgroupSetup& values = dialog.m_values;
    EXPECT_EQ(CWorkgroupSetup::Workstation, values.role);
    EXPECT_EQ(master, values.masterPath);
    EXPECT_EQ("Team", values.caption);
    EXPECT_EQ(1, values.schedule);
    EXPECT_EQ(48, values.interval);
    EXPECT_EQ(1, values.unit);
    EXPECT_TRUE(values.syncOnClose);
    EXPECT_EQ(nullptr, values.remote);

    EXPECT_TRUE(values.SyncsOnExit());
}

// OK names what is missing, path first, with the role's words, and stays open.
TEST_F(WorkgroupDialogs, OkRefusesAnEmptyPathAndAnEmptyCaption)
{
    struct Case {
        int role;
        std::string path, caption, message;
    };
    const std::vector<Case> cases = {
        {CWorkgroupSetup::Server, "", "Team",
         "Please specify path to the Shared Folder where the Master Syncbase .KVB file will be created."},
        {CWorkgroupSetup::Workstation, "", "Team",
         "Please specify the location of the File which contains the Master Syncbase first."},
        {CWorkgroupSetup::Workstation, "/srv/m.kvb", "", "Please specify Syncbase Caption Name first."},
    };
    for (const Case& test : cases) {
        shown.clear();
        CDlg_WorkgroupSBProperties dialog(m_anchor, nullptr);
        dialog.m_values.role = test.role;
        dialog.m_values.masterPath = test.path;
        dialog.m_values.caption = test.caption;
        std::vector<DialogStep> steps = {Click(wxID_OK), DialogStep([this] { return !shown.empty(); },
                                                                    [] { return ClickNow(wxID_CANCEL); })};
        EXPECT_EQ(wxID_CANCEL, RunWithInputSteps(dialog, [&dialog] { return dialog.DoModal(); }, steps));
        EXPECT_EQ(std::vector<std::string>{test.message}, shown);
    }
}

// Properties of a Workgroup Syncbase on an FTP site: the dialog shows the address, the roles are
// off and Collisions is offered; a local path typed in its place drops the remote description,
// and the item is rescheduled with the new interval.
TEST_F(WorkgroupDialogs, PropertiesReplacingTheAddressByALocalPathDropTheRemoteDescription)
{
    CWorkgroupSyncBase* item = NewWorkgroup("Team");
    item->SetRemoteDescription(CRemoteFile::FromUrl("ftps://127.0.0.1/shared/master.kvb"));
    item->SetMasterPath("ftps://127.0.0.1/shared/master.kvb");
    const std::string local = m_folder + "master.kvb";
    CDlg_WorkgroupSBProperties dialog(m_anchor, item);
    ReadWorkgroupSetup(*item, dialog.m_values);
    std::string pathShown;
    bool rolesOff = false, collisionsShown = false;
    std::vector<DialogStep> steps = {
        DialogStep([&] {
            pathShown = WxToCodePage(static_cast<wxTextCtrl*>(InDialog(CDlg_WorkgroupSBProperties::IDC_PATH))->GetValue());
            rolesOff = !InDialog(CDlg_WorkgroupSBProperties::IDC_SERVER)->IsEnabled() &&
                       !InDialog(CDlg_WorkgroupSBProperties::IDC_WORKSTATION)->IsEnabled();
            collisionsShown = InDialog(CDlg_WorkgroupSBProperties::IDC_COLLISIONS)->IsShown();
            return TypeNow(CDlg_WorkgroupSBProperties::IDC_PATH, local);
        }),
        DialogStep([] { return ClickNow(wxID_OK); }),
    };
    ASSERT_EQ(wxID_OK, RunWithInputSteps(dialog, [&dialog] { return dialog.DoModal(); }, steps));
    EXPECT_EQ("ftps://127.0.0.1/shared/master.kvb", pathShown);
    EXPECT_TRUE(rolesOff);
    EXPECT_TRUE(collisionsShown);
    ApplyWorkgroupSetup(*item, dialog.m_values);
    EXPECT_EQ(nullptr, item->GetRemoteDescription());
    EXPECT_EQ(local, item->GetMasterPath());
    EXPECT_EQ(std::vector<std::string>{}, shown);
}

// An ftp:// address with a login asks first (its password travels unencrypted); Cancel keeps the
// dialog, and ftps:// passes without a word.
TEST_F(WorkgroupDialogs, AnFtpAddressWithALoginIsWarnedAbout)
{
    struct Case {
        std::string address;
        size_t questions;
    };
    for (const Case& test : {Case{"ftp://ann:secret@127.0.0.1/m.kvb", 1}, Case{"ftps://ann:secret@127.0.0.1/m.kvb", 0},
                             Case{"ftp://127.0.0.1/m.kvb", 0}}) {
        shown.clear();
        answer = Msg::IdCancel;
        CDlg_WorkgroupSBProperties dialog(m_anchor, nullptr);
        dialog.m_values.role = CWorkgroupSetup::Workstation;
        dialog.m_values.masterPath = test.address;
        dialog.m_values.caption = "Team";
        std::vector<DialogStep> steps = {Click(wxID_OK),
                                         DialogStep([&] { return !shown.empty() || !TopModalDialog(); },
                                                    [] { return TopModalDialog() ? ClickNow(wxID_CANCEL) : std::string(); })};
        const int result = RunWithInputSteps(dialog, [&dialog] { return dialog.DoModal(); }, steps);
        EXPECT_EQ(test.questions, shown.size()) << test.address;
        EXPECT_EQ(test.questions ? wxID_CANCEL : wxID_OK, result) << test.address;
        if (!test.questions) {
            ASSERT_NE(nullptr, dialog.m_values.remote) << test.address;
            EXPECT_EQ(test.address.substr(0, test.address.find(':')) + "://127.0.0.1/m.kvb",
                      dialog.m_values.remote->m_strURL);
        }
    }
}

// 53 failures show as rows 0 to 52, oldest first, with their times.
TEST_F(WorkgroupDialogs, CollisionsListEveryFailureOldestFirst)
{
    CWorkgroupSyncBase* item = NewWorkgroup("Team");
    int minute = 0;
    SetTestWorkgroupClock([&minute] { return COleDateTime::FromParts(2026, 3, 4, 9, minute); });
    for (int i = 0; i < 53; ++i, ++minute)
        item->RecordFailure("failure " + std::to_string(i));
    SetTestWorkgroupClock({});
    CDlg_SyncNetCollisions dialog(m_anchor, item);
    wxListCtrl* list = dialog.GetList();
    ASSERT_EQ(53, list->GetItemCount());
    std::vector<std::string> headers;
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        wxListItem header;
        header.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(column, header);
        headers.push_back(header.GetText().utf8_string());
    }
    EXPECT_EQ((std::vector<std::string>{"#", "Computer Name", "Collision Time"}), headers);
    for (long row : {0L, 1L, 52L}) {
        EXPECT_EQ(std::to_string(row), list->GetItemText(row, 0).utf8_string());
        EXPECT_EQ("failure " + std::to_string(row), list->GetItemText(row, 1).utf8_string());
        char time[32];
        std::snprintf(time, sizeof time, "03/04/2026 09:%02ld", row);
        EXPECT_EQ(time, list->GetItemText(row, 2).utf8_string());
    }
}

// "Don't ask me again" ticked by a click comes back with Yes.
TEST_F(WorkgroupDialogs, ConfirmationReturnsTheBoxWithYes)
{
    struct Case {
        bool tick;
        int button;
        int result;
    };
    for (const Case& test : {Case{true, wxID_YES, wxID_YES}, Case{false, wxID_NO, wxID_NO}}) {
        CAskForWorkgroupSyncStart dialog(m_anchor);
        std::vector<DialogStep> steps;
        if (test.tick)
            steps.push_back(Click(CAskForWorkgroupSyncStart::IDC_DONT_ASK));
        steps.push_back(DialogStep([&test] {
            auto* box = static_cast<wxCheckBox*>(InDialog(CAskForWorkgroupSyncStart::IDC_DONT_ASK));
            return box->GetValue() == test.tick;
        }, [&test] { return ClickNow(test.button); }));
        EXPECT_EQ(test.result, RunWithInputSteps(dialog, [&dialog] { return dialog.DoModal(); }, steps));
        EXPECT_EQ(test.tick, dialog.m_bDontAsk);
    }
}

// The pages Next and Back reach for each kind of answer.
TEST_F(WorkgroupDialogs, LanSyncWizardGoesWhereTheAnswersLead)
{
    using W = CWizardLANSync;
    struct Case {
        const char* name;
        bool server, automatic, currentFile;
        std::vector<int> forward;
        int backFromFinish;
    };
    const std::vector<Case> cases = {
        {"workstation, manual", false, false, true,
         {W::PageWelcome, W::PageKind, W::PageCaption, W::PageMasterFile, W::PageSchedule, W::PageFinish},
         W::PageSchedule},
        {"workstation, automatic", false, true, true,
         {W::PageWelcome, W::PageKind, W::PageCaption, W::PageMasterFile, W::PageSchedule, W::PageInterval,
          W::PageFinish},
         W::PageInterval},
        {"server, current file", true, false, true,
         {W::PageWelcome, W::PageKind, W::PageCaption, W::PageMasterPlace, W::PageFinish}, W::PageMasterPlace},
        {"server, new file", true, false, false,
         {W::PageWelcome, W::PageKind, W::PageCaption, W::PageMasterPlace, W::PageNewMasterFile, W::PageFinish},
         W::PageNewMasterFile},
    };
    for (const Case& test : cases) {
        CWizardLANSync wizard(m_anchor);
        wizard.Set(W::kServer, test.server);
        wizard.Set(W::kAutomatic, test.automatic);
        wizard.masterInCurrentFile = test.currentFile;
        std::vector<int> path = {W::PageWelcome};
        while (path.size() < 12 && wizard.NextPage(path.back()) >= 0)
            path.push_back(wizard.NextPage(path.back()));
        EXPECT_EQ(test.forward, path) << test.name;
        EXPECT_EQ(test.backFromFinish, wizard.PreviousPage(W::PageFinish)) << test.name;
    }
}

// 1546 asks nothing where no Workgroup Syncbase may go: a read-only topic, one whose file is
// being saved and a Syncbase are refused before the wizard opens.
TEST_F(WorkgroupDialogs, LanSyncWizardRefusesAPlaceBeforeItOpens)
{
    class CSavingFiles : public IElementDataFileHost
    {
    public:
        bool RaiseSavingPriority(CElementData* element) override { return element && element == saving; }
        CElementData* saving = nullptr;
    } files;
    CScopedHost scope(ElementsHost().dataFiles, static_cast<IElementDataFileHost*>(&files));
    struct Case {
        const char* name;
        std::function<void(CCollectionData&)> make;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"read-only", [](CCollectionData& t) { t.SetReadOnly(true); }, {kLanSyncReadOnlyParent}},
        {"being saved", [&files](CCollectionData& t) { files.saving = &t; }, {}},
        {"a Syncbase", [](CCollectionData& t) { ASSERT_NE(t.CreateSyncBase(), 0); },
         {"Can not create a Workgroup Syncbase inside a Syncbase"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCollectionData* topic = NewTopic(c.name);
        ASSERT_GE(root->AppendChild(topic), 0);
        topic->SetExpanded(true);
        c.make(*topic);
        CElementData::CurrentElement = topic;
        shown.clear();
        bool opened = false;
        // Were the wizard to open, this ends it.
        m_anchor->CallAfter([&opened] {
            if (wxDialog* dialog = TopModalDialog()) {
                opened = true;
                dialog->EndModal(wxID_CANCEL);
            }
        });
        EXPECT_FALSE(RunLANSyncWizard(m_anchor));
        wxTheApp->ProcessPendingEvents();
        EXPECT_FALSE(opened);
        EXPECT_EQ(c.messages, shown);
        EXPECT_EQ(topic->GetChildCount(4), 0);
        files.saving = nullptr;
        CElementData::CurrentElement = nullptr;
    }
}

TEST(LanSyncInterval, LeavingStoresTheAbsoluteValue)
{
    const std::vector<std::pair<std::string, int>> cases = {{"-5", 5}, {"0", 1}, {"", 0}, {"12", 12}, {"7x", 7}};
    for (const auto& [text, stored] : cases)
        EXPECT_EQ(stored, StoredLANSyncInterval(text)) << text;
}

// A workstation set up by real input: a caption, an existing master file, automatic every 3 days
// with sync on close; a missing file, a folder without the master file and an interval of 49 are
// refused on Next first.
TEST_F(WorkgroupDialogs, LanSyncWizardCollectsAWorkstationByRealInput)
{
    using W = CWizardLANSync;
    const std::string master = m_folder + "master.kvb";
    std::ofstream(master) << "x";
    CWizardLANSync wizard(m_anchor);
    std::vector<DialogStep> steps = {
        OnPage(23088, Click(wxID_FORWARD)),
        OnPage(23101, Click(W::IDC_WORKSTATION)),
        DialogStep([&wizard] { return !wizard.IsServer(); }, [] { return ClickNow(wxID_FORWARD); }),
        OnPage(1350, Type(W::IDC_CAPTION, "Team")),
        DialogStep([] { return ClickNow(wxID_FORWARD); }),
        OnPage(23085, Type(W::IDC_PATH, "/no/such/master.kvb")),
        DialogStep([] { return ClickNow(wxID_FORWARD); }),
        // A folder is taken for the master file inside it, which this one lacks.
        DialogStep([this] { return shown.size() == 1; }, [this] { return TypeNow(W::IDC_PATH, m_folder); }),
        DialogStep([] { return ClickNow(wxID_FORWARD); }),
        DialogStep([this] { return shown.size() == 2; }, [master] { return TypeNow(W::IDC_PATH, master); }),
        DialogStep([] { return ClickNow(wxID_FORWARD); }),
        OnPage(23086, Click(W::IDC_AUTOMATIC)),
        DialogStep([&wizard] { return wizard.IsAutomatic(); }, [] { return ClickNow(wxID_FORWARD); }),
        OnPage(23087, Type(W::IDC_INTERVAL, "49")),
        DialogStep([] { return ClickNow(W::IDC_DAYS); }),
        DialogStep([] { return ClickNow(W::IDC_SYNC_ON_CLOSE); }),
        DialogStep([] { return ClickNow(wxID_FORWARD); }),
        DialogStep([this] { return shown.size() == 3; }, [] { return TypeNow(W::IDC_INTERVAL, "3"); }),
        DialogStep([] { return ClickNow(wxID_FORWARD); }),
        OnPage(1349, Click(wxID_FORWARD)),
    };
    RunWithInputSteps(wizard, [&wizard] {
        wizard.Run();
        return 0;
    }, steps);
    EXPECT_EQ((std::vector<std::string>{"Please Enter the location of the File which contains the Master Syncbase first.",
                                        "Please Enter the location of the File which contains the Master Syncbase first.",
                                        "Please enter the interval for automatic synchronization."}),
              shown);
    EXPECT_TRUE(wizard.IsFinished());
    EXPECT_FALSE(wizard.IsServer());
    EXPECT_EQ("Team", wizard.caption);
    EXPECT_EQ(master, wizard.masterPath);
    EXPECT_TRUE(wizard.IsAutomatic());
    EXPECT_TRUE(wizard.SyncsOnClose());
    EXPECT_EQ(3, wizard.interval);
    EXPECT_EQ(2, wizard.intervalUnit);
}

// The browse buttons of the wizard's two path pages: the file chooser opens in the folder of the
// path in the field (a bare name typed there lands in that folder), and the file chosen fills
// the field.
TEST_F(WorkgroupDialogs, LanSyncWizardBrowseStartsInTheFieldsFolderAndFillsTheField)
{
    using W = CWizardLANSync;
    const std::string shared = m_folder + "shared/";
    ASSERT_EQ(0, ::mkdir(shared.c_str(), 0700));
    std::ofstream(shared + "master.kvb") << "x";
    const struct {
        int page;
        const char* chooser;
        std::string inField;
        const char* typed;
        std::string chosen;
    } cases[] = {
        {W::PageMasterFile, "Open", shared + "earlier.kvb", "master.kvb", shared + "master.kvb"},
        {W::PageNewMasterFile, "Save As", shared + "earlier.kvb", "made.kvb", shared + "made.kvb"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.chooser);
        CWizardLANSync wizard(m_anchor);
        wizard.masterPath = test.inField;
        wizard.newMasterPath = test.inField;
        const auto field = [] { return static_cast<wxTextCtrl*>(InDialog(W::IDC_PATH)); };
        const auto inChooser = [&test] { return FocusedWindowName() == test.chooser; };
        const auto entryEndsWithTyped = [&test] {
            const std::string text = FocusedEntryText(test.chooser), typed = test.typed;
            return text.size() >= typed.size() && text.compare(text.size() - typed.size(), typed.size(), typed) == 0;
        };
        std::string fieldAtEnd;
        // The toolkit's chooser is no dialog of wx: the steps wait for their states alone.
        std::vector<DialogStep> steps = {
            DialogStep([&] { return TopModalDialogTakesInput() && field() &&
                                    WxToCodePage(field()->GetValue()) == test.inField; },
                       [] { return ClickNow(W::IDC_BROWSE); }),
            // The open chooser takes a name in its location entry; the save chooser offers the
            // field's name with its base selected: all of it goes.
            DialogStep(inChooser, std::string(test.page == W::PageNewMasterFile ? "key ctrl+a " : "key ctrl+l ") +
                                      "type --delay 30 '" + test.typed + "'"),
            // Its accept button, once the chooser takes the name (its completion settled).
            DialogStep([&] { return inChooser() && entryEndsWithTyped() && ChooserAcceptPoint(test.chooser); },
                       [&] { return PointerMoveTo(*ChooserAcceptPoint(test.chooser)) + " click 1"; }),
            DialogStep([&] { return TopModalDialogTakesInput() && field() &&
                                    WxToCodePage(field()->GetValue()) != test.inField; },
                       [&] {
                           fieldAtEnd = WxToCodePage(field()->GetValue());
                           return ClickNow(wxID_CANCEL);
                       }),
        };
        std::thread input;
        wizard.CallAfter([&] {
            input = std::thread([&] {
                for (const DialogStep& step : steps) {
                    if (!WaitForUiState(step.ready))
                        return;
                    const std::optional<std::string> arguments = AskUiThread<std::string>(step.input);
                    if (!arguments)
                        return;
                    SendStepInput(*arguments);
                }
            });
        });
        wizard.RunWizard(wizard.GetPage(test.page));
        if (input.joinable())
            input.join();
        EXPECT_EQ(test.chosen, fieldAtEnd);
    }
}

// Every dialog and page of the workgroup synchronisation shows its labels whole.
TEST_F(WorkgroupDialogs, NoDialogCutsALabel)
{
    CWorkgroupSyncBase* item = NewWorkgroup("Team");
    item->RecordFailure("The Master Syncbase file \"/srv/shared/master.kvb\" is not found.");
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"Workgroup Syncbase, setup", [this] { CDlg_WorkgroupSBProperties(m_anchor, nullptr).DoModal(); }},
        {"Workgroup Syncbase, workstation setup", [this] {
             CDlg_WorkgroupSBProperties dialog(m_anchor, nullptr);
             dialog.m_values.role = CWorkgroupSetup::Workstation;
             dialog.m_values.schedule = 1;
             dialog.DoModal();
         }},
        {"Workgroup Syncbase, properties", [this, item] {
             CDlg_WorkgroupSBProperties dialog(m_anchor, item);
             ReadWorkgroupSetup(*item, dialog.m_values);
             dialog.DoModal();
         }},
        {"Collisions", [this, item] { CDlg_SyncNetCollisions(m_anchor, item).ShowModal(); }},
        {"Confirmation", [this] { CAskForWorkgroupSyncStart(m_anchor).DoModal(); }},
        {"Remote Sync Wizard", [this] { CRemoteSyncWizard(m_anchor).Run(); }},
        {"LAN sync wizard", [this] { CWizardLANSync(m_anchor).Run(); }},
    };
    for (const Case& test : cases) {
        const std::vector<std::string> clipped = ClippedInModalDialog(test.open);
        EXPECT_TRUE(clipped.empty()) << test.name << ": " << ::testing::PrintToString(clipped);
    }
}

// Every page of both wizards shows its labels whole (each shown in turn while the wizard runs).
TEST_F(WorkgroupDialogs, NoWizardPageCutsALabel)
{
    const auto check = [](wxWizard& wizard, const std::vector<wxWizardPage*>& pages, const char* name) {
        std::vector<std::string> clipped;
        wizard.CallAfter([&] {
            for (wxWizardPage* page : pages) {
                // Shown as Back shows a page: the check on Next of an unanswered page would keep it.
                if (page != wizard.GetCurrentPage() && !wizard.ShowPage(page, false))
                    clipped.push_back(std::to_string(page->GetId()) + ": refused");
                // Measured once the page is on screen in the placed wizard and its events are served.
                if (!RunEventsUntil([page] { return page->IsShownOnScreen(); }) || !WaitUntilPlaced(page))
                    clipped.push_back(std::to_string(page->GetId()) + ": not shown");
                for (const std::string& line : ClippedControls(&wizard))
                    clipped.push_back(std::to_string(page->GetId()) + ": " + line);
            }
            wizard.EndModal(wxID_CANCEL);
        });
        wizard.RunWizard(pages.front());
        EXPECT_EQ(std::vector<std::string>{}, clipped) << name;
    };
    CRemoteSyncWizard remote(m_anchor);
    std::vector<wxWizardPage*> remotePages;
    for (int page = 0; page < CRemoteSyncWizard::PageCount; ++page)
        remotePages.push_back(remote.GetPage(page));
    check(remote, remotePages, "Remote Sync Wizard");
    CWizardLANSync lan(m_anchor);
    std::vector<wxWizardPage*> lanPages;
    for (int page = 0; page < CWizardLANSync::PageCount; ++page)
        lanPages.push_back(lan.GetPage(page));
    check(lan, lanPages, "LAN sync wizard");
}

// The options page of synchronisation shows its labels whole and stores its four boxes.
TEST_F(WorkgroupDialogs, SynchronizationPageStoresItsBoxes)
{
    RegisterSyncOptionsPages();
    CGlobalOptionsDialog options(m_anchor, 61);
    ASSERT_TRUE(options.SelectPage(61));
    COptionsPage* page = options.GetPage(61);
    ASSERT_NE(nullptr, page);
    options.Show();
    ASSERT_TRUE(WaitUntilPlaced(page));
    const std::vector<std::string> clipped = ClippedControls(&options);
    EXPECT_TRUE(clipped.empty()) << ::testing::PrintToString(clipped);
    theAppSettings.askForWorkgroupSyncStart = 1;
    theAppSettings.syncCheckTicklers = 1;
    static_cast<wxCheckBox*>(page->FindWindow(1344))->SetValue(false);
    EXPECT_TRUE(page->OnOK());
    EXPECT_EQ(0, theAppSettings.askForWorkgroupSyncStart);
    EXPECT_EQ(1, theAppSettings.syncCheckTicklers);
    theAppSettings.askForWorkgroupSyncStart = 1;
    options.Hide();
}

} // namespace

namespace {

class RemoteSyncWizardWindow : public WorkgroupDialogs
{
protected:
    void SetUp() override
    {
        WorkgroupDialogs::SetUp();
        RegisterDataFileKinds();
        RegisterWorkgroupSyncBases();
        theRemoteConnections.RemoveAll();
    }
    void TearDown() override
    {
        CFileFromRemoteSiteDlg::SetShowHook(nullptr);
        theRemoteConnections.RemoveAll();
        WorkgroupDialogs::TearDown();
    }
};

// The master in the current file goes where the wizard was started: into the current topic of
// the data file, named as typed, with the caption edit ended; the file's top level is untouched.
TEST_F(RemoteSyncWizardWindow, LanSyncMasterInTheCurrentFileGoesToTheCurrentPlace)
{
    struct CEditLog : CTestCommandSelector {
        void BeginCaptionEdit(CElementData* item) override { log.push_back("edit " + item->GetCaption()); }
        void EndEdit() override { log.push_back("end"); }
        std::vector<std::string> log;
    } selector;
    CScopedHost<ICommandSelector> scope(CommandsHost().selector, &selector);
    auto* file = new CFileData;
    file->SetCaption("Office");
    ASSERT_GE(file->CreateNew(true, m_folder + "office.kvb"), 0);
    ASSERT_GE(root->AppendChild(file), 0);
    file->SetExpanded(true);
    CCollectionData* place = NewTopic("Projects");
    ASSERT_GE(file->AppendChild(place), 0);
    place->SetExpanded(true);
    CElementData::CurrentElement = place;

    CWizardLANSync wizard(m_anchor);
    wizard.Set(CWizardLANSync::kServer, true);
    wizard.Set(CWizardLANSync::kFinished, true);
    wizard.masterInCurrentFile = true;
    wizard.caption = "Team";
    ASSERT_TRUE(ApplyLANSyncWizard(wizard));
    EXPECT_EQ(1, file->GetChildCount(0));
    ASSERT_EQ(1, place->GetChildCount(0));
    CElementData* made = place->GetChild(0, 0);
    EXPECT_EQ("Team", made->GetCaption());
    EXPECT_TRUE(made->IsSyncbase());
    EXPECT_FALSE(place->IsSyncbase());
    ASSERT_FALSE(selector.log.empty());
    EXPECT_EQ("end", selector.log.back()) << "the caption edit of the new line is ended";
    EXPECT_EQ(std::vector<std::string>{}, shown);
    CElementData::CurrentElement = nullptr;
}

// Open Existing on an FTP site that holds a master Syncbase "Team": the Syncbase is listed, a
// caption of other letter case uses it (the site's file is left as it was), an interval of 49 is
// refused, and Finish makes a Workgroup Syncbase bound to the address with the schedule chosen.
TEST_F(RemoteSyncWizardWindow, OpenExistingFindsTheMasterAndFinishMakesTheWorkgroupSyncbase)
{
    CLoopbackServer server;
    ASSERT_TRUE(server.Start("ftp"));
    const std::string local = m_folder + "made.kvb";
    ASSERT_TRUE(CreateMasterSyncbaseFile(local, "Team"));
    std::ifstream in(local, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    server.Write("/shared/master.kvb", bytes);
    shown.clear();

    CRemoteSyncWizard wizard(m_anchor);
    std::vector<std::string> listed;
    const auto siteShown = [] { return dynamic_cast<CFileFromRemoteSiteDlg*>(TopModalDialog()) != nullptr; };
    std::vector<DialogStep> steps = {
        OnPage(23131, Click(wxID_FORWARD)),
        OnPage(23132, Click(CRemoteSyncWizard::IDC_OPEN_EXISTING)),
        DialogStep(siteShown, [&server] {
            auto* site = static_cast<CFileFromRemoteSiteDlg*>(TopModalDialog());
            site->GetServerBox()->ChangeValue("127.0.0.1");
            static_cast<wxTextCtrl*>(site->FindWindow(CFileFromRemoteSiteDlg::IDC_PORT))
                ->ChangeValue(std::to_string(server.Port()));
            static_cast<wxTextCtrl*>(site->FindWindow(CFileFromRemoteSiteDlg::IDC_DIRECTORY))->ChangeValue("/shared");
            static_cast<wxTextCtrl*>(site->FindWindow(CFileFromRemoteSiteDlg::IDC_FILE_NAME))->ChangeValue("master.kvb");
            static_cast<wxCheckBox*>(site->FindWindow(CFileFromRemoteSiteDlg::IDC_PASSIVE))->SetValue(true);
            return ClickNow(wxID_OK);
        }),
        DialogStep([&wizard, siteShown] { return wizard.m_pMasterFile != nullptr && !siteShown(); },
                   [] { return ClickNow(wxID_FORWARD); }),
        OnPage(23133, DialogStep([&listed] {
                   auto* list = static_cast<wxListBox*>(InDialog(CRemoteSyncWizard::IDC_SYNCBASES));
                   for (unsigned i = 0; i < list->GetCount(); ++i)
                       listed.push_back(list->GetString(i).utf8_string());
                   return TypeNow(CRemoteSyncWizard::IDC_CAPTION, "team");
               })),
        Click(wxID_FORWARD),
        OnPage(23134, Click(wxID_FORWARD)),
        OnPage(23137, Click(CRemoteSyncWizard::IDC_AUTOMATIC)),
        DialogStep([] { return InDialog(CRemoteSyncWizard::IDC_INTERVAL)->IsShownOnScreen(); },
                   [] { return TypeNow(CRemoteSyncWizard::IDC_INTERVAL, "49"); }),
        Click(CRemoteSyncWizard::IDC_DAYS),
        Click(wxID_FORWARD),
        DialogStep([this] { return shown.size() == 1; }, [] { return TypeNow(CRemoteSyncWizard::IDC_INTERVAL, "2"); }),
        Click(wxID_FORWARD),
        OnPage(23135, Click(wxID_FORWARD)),
    };
    const bool applied = RunWithInputSteps(wizard, [&wizard] { return wizard.Run(); }, steps);
    EXPECT_EQ(std::vector<std::string>{"Team"}, listed);
    EXPECT_EQ(std::vector<std::string>{"Please enter an integer between 1 and 48."}, shown);
    ASSERT_TRUE(applied);
    EXPECT_EQ(bytes, server.Read("/shared/master.kvb")) << "a Syncbase found in the file saves nothing";
    CWorkgroupSyncBase* made = nullptr;
    for (int i = 0; i < root->GetChildCount(0); ++i) {
        CElementData* child = root->GetChild(i, 0);
        EXPECT_NE(CRemoteSyncWizard::kTemporaryCaption, child->GetCaption());
        if (auto* item = dynamic_cast<CWorkgroupSyncBase*>(child))
            made = item;
    }
    ASSERT_NE(nullptr, made);
    EXPECT_EQ("team", made->GetCaption());
    const std::string url = server.Url("ftp", "/shared/master.kvb");
    EXPECT_EQ(url, made->GetMasterPath());
    ASSERT_NE(nullptr, made->GetRemoteDescription());
    EXPECT_EQ(url, made->GetRemoteDescription()->m_strURL);
    EXPECT_TRUE(made->IsAutomatic());
    EXPECT_FALSE(made->IsSyncOnExit());
    EXPECT_EQ(2, made->GetInterval());
    EXPECT_EQ(2, made->GetUnit());
    EXPECT_TRUE(made->IsSyncbase());
}

} // namespace

namespace {

// Create New on the site, a new caption and "Create Workgroup Syncbase" cleared: Next skips the
// schedule, Back from the last page returns to the box, and Finish sends the new file with the
// master Syncbase to the site and makes nothing in the tree.
TEST_F(RemoteSyncWizardWindow, CreateNewSendsTheMasterSyncbaseAndMakesNoWorkgroupSyncbaseWhenCleared)
{
    CLoopbackServer server;
    ASSERT_TRUE(server.Start("ftp"));
    server.Write("/shared/keep.txt", "x");
    CRemoteSyncWizard wizard(m_anchor);
    const auto siteShown = [] { return dynamic_cast<CFileFromRemoteSiteDlg*>(TopModalDialog()) != nullptr; };
    std::vector<DialogStep> steps = {
        OnPage(23131, Click(wxID_FORWARD)),
        OnPage(23132, Click(CRemoteSyncWizard::IDC_CREATE_NEW)),
        DialogStep(siteShown, [&server] {
            auto* site = static_cast<CFileFromRemoteSiteDlg*>(TopModalDialog());
            site->GetServerBox()->ChangeValue("127.0.0.1");
            static_cast<wxTextCtrl*>(site->FindWindow(CFileFromRemoteSiteDlg::IDC_PORT))
                ->ChangeValue(std::to_string(server.Port()));
            static_cast<wxTextCtrl*>(site->FindWindow(CFileFromRemoteSiteDlg::IDC_DIRECTORY))->ChangeValue("/shared");
            static_cast<wxTextCtrl*>(site->FindWindow(CFileFromRemoteSiteDlg::IDC_FILE_NAME))->ChangeValue("new.kvb");
            static_cast<wxCheckBox*>(site->FindWindow(CFileFromRemoteSiteDlg::IDC_PASSIVE))->SetValue(true);
            return ClickNow(wxID_OK);
        }),
        DialogStep([&wizard, siteShown] { return wizard.m_pMasterFile != nullptr && !siteShown(); },
                   [] { return ClickNow(wxID_FORWARD); }),
        OnPage(23133, Type(CRemoteSyncWizard::IDC_CAPTION, "Team")),
        Click(wxID_FORWARD),
        OnPage(23134, Click(CRemoteSyncWizard::IDC_CREATE_WORKGROUP)),
        DialogStep([&wizard] { return !wizard.m_bCreateWorkgroup; }, [] { return ClickNow(wxID_FORWARD); }),
        OnPage(23135, Click(wxID_BACKWARD)),
        OnPage(23134, Click(wxID_FORWARD)),
        OnPage(23135, Click(wxID_FORWARD)),
    };
    const bool applied = RunWithInputSteps(wizard, [&wizard] { return wizard.Run(); }, steps);
    ASSERT_TRUE(applied);
    const std::string sent = server.Read("/shared/new.kvb");
    ASSERT_FALSE(sent.empty()) << "the new master file did not reach the site";
    const std::string copy = m_folder + "sent.kvb";
    std::ofstream(copy, std::ios::binary) << sent;
    CFileData file;
    file.SetPath(copy);
    ASSERT_EQ(0, file.LoadWithProgress(OF_NO_CREATE));
    ASSERT_EQ(1, file.GetChildCount(0));
    EXPECT_EQ("Team", file.GetChild(0, 0)->GetCaption());
    EXPECT_TRUE(file.GetChild(0, 0)->IsSyncbase());
    file.Close(false);
    EXPECT_EQ(0, root->GetChildCount(0)) << "neither the temporary topic nor a Workgroup Syncbase stays";
    EXPECT_EQ(std::vector<std::string>{}, shown);
}

} // namespace
