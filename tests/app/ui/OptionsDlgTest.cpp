/*
 * Tests the Options dialog, first its frame with fake pages that record what they are asked, then
 * the real pages one after another. Pages come from a registry shared by the whole program, so
 * each fixture registers what it needs and empties the slots again. Many tests run the dialog
 * modally while a second thread sends real mouse and key input; others set the controls directly
 * and call a page's OnOK. Results are read from the global settings, from recording hosts
 * installed for the test, or from files in a scratch folder, and whatever is global is put back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <cstring>
#include <map>
#include <thread>

#include "app/App.h"
#include "app/AppHost.h"
#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/LetterCommands.h"
#include "app/OptionsPages.h"
#include "app/SavingOptions.h"
#include "app/ui/EditorOptionsPages.h"
#include "app/ui/OptionsDlg.h"
#include "app/ui/OutlineOptionsPage.h"
#include "document/DocSettings.h"
#include "foundation/LogFont.h"
#include "document/DocStamps.h"
#include "document/DocViewIface.h"
#include "elements/ElemOptions.h"
#include "foundation/CommandIds.h"
#include "foundation/FontUtil.h"
#include "foundation/HelpTopic.h"
#include "foundation/ui/HotKeyCtrl.h"
#include "platform/HotKeys.h"
#include "platform/X11HotKeys.h"
#include "foundation/UtilFiles.h"
#include "MainFrameFixture.h"
#include "support/ClippedControls.h"
#include "support/FoundationTestHosts.h"
#include "support/ScratchDataFolder.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"
#include "views/Speller.h"
#include "views/ViewTestSupport.h"
#include "views/ui/DocDialogs.h"
#include "views/ui/DocView.h"
#include "views/ui/WxMeasureContext.h"

namespace {

// A page that counts its calls and can refuse at either of two points: checks is the answer of the
// check made before any page stores, valid the answer of the store itself.
class CFakePage : public COptionsPage
{
public:
    CFakePage(wxWindow* parent, const wxString& title, wxSize size) : COptionsPage(parent, wxID_ANY, title)
    {
        SetMinSize(size);
    }
    bool OnValidate() override
    {
        // The page's number with a question mark stands for the check and with an exclamation mark
        // for the store, so one log shared by several pages shows their order, as in 0? 31? 0!
        // 31!.
        if (log)
            log->push_back(std::to_string(GetId()) + "?");
        return checks;
    }
    bool OnOK() override
    {
        ++oks;
        if (log)
            log->push_back(std::to_string(GetId()) + "!");
        return valid;
    }
    void OnCancel() override { ++cancels; }
    void OnOptionsMessage(int message) override { messages.push_back(message); }
    std::atomic<bool> valid{true};
    bool checks = true;
    // Belongs to the test and may be null, in which case nothing is written; it has to outlive the
    // page.
    std::vector<std::string>* log = nullptr;
    std::vector<int> messages;
    int oks = 0;
    int cancels = 0;
};

// The application's pages, and two pages of other parts: the level page (0) and one e-mail page (31).
class OptionsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        ASSERT_TRUE(m_scratch.Create("kvoptions"));
        // The settings are global and outlive a test, so each one starts from default values and
        // not from what the last one stored.
        theAppSettings = CAppSettings{};
        theBarSettings = CBarSettings{};
        // Only the pages named here, whatever other tests of this program registered.
        for (int page = 0; page < 64; ++page)
            RegisterOptionsPage(page, {});
        RegisterApplicationOptionsPages();
        // The pointer is set whenever a dialog builds its pages, so it refers to the page of the
        // dialog made last and is good only while that dialog lives.
        RegisterOptionsPage(0, [this](wxWindow* parent) {
            return level = new CFakePage(parent, "Korvane Skill Level", wxSize(200, 150));
        });
        RegisterOptionsPage(31, [this](wxWindow* parent) {
            return receiving = new CFakePage(parent, "Receiving options", wxSize(420, 380));
        });
    }
    void TearDown() override
    {
        // The two makers hold the fixture's address, so they are taken out before the fixture is
        // destroyed.
        RegisterOptionsPage(0, {});
        RegisterOptionsPage(31, {});
        m_scratch.Remove();
    }

    static std::vector<std::string> Children(wxTreeCtrl* tree, wxTreeItemId parent)
    {
        std::vector<std::string> out;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk(); item = tree->GetNextChild(parent, cookie))
            out.push_back(std::string(tree->GetItemText(item).utf8_str()));
        return out;
    }
    // Compares the whole caption of the direct children and answers an invalid item when none
    // matches.
    static wxTreeItemId Child(wxTreeCtrl* tree, wxTreeItemId parent, const char* caption)
    {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk(); item = tree->GetNextChild(parent, cookie))
            if (tree->GetItemText(item) == caption)
                return item;
        return wxTreeItemId();
    }
    // The screen centre of a window, for xdotool.
    static std::string Centre(wxWindow* window)
    {
        // The middle of the client area: a control 100 wide and 30 high gives 50, 15 from its
        // corner, which is then turned into screen coordinates.
        const wxPoint point = window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
        return std::to_string(point.x) + " " + std::to_string(point.y);
    }
    // Runs the dialog modally; script gets it once shown and answers the xdotool commands to send,
    // one a step, from a thread while the dialog runs.
    int RunWithInput(CGlobalOptionsDialog& dialog, const std::function<std::vector<std::string>()>& script)
    {
        std::thread input;
        // Queued and not called, so the thread starts only once the modal loop is running and can
        // answer it.
        dialog.CallAfter([&] {
            input = std::thread([&dialog, script] {
                // The controls' places are read once the window manager has placed the dialog.
                SettledScreenRect([&dialog]() -> std::optional<wxRect> { return dialog.GetScreenRect(); });
                // The script reads window positions, so it runs on the window thread while the
                // input thread waits for its answer. With no answer nothing is sent.
                const std::optional<std::vector<std::string>> steps = AskUiThread<std::vector<std::string>>(script);
                if (!steps)
                    return;
                for (const std::string& step : *steps) {
                    XDoTool(step);
                    // The next step waits until the window has dealt with this one, since it may
                    // need a control the step before has enabled or shown.
                    WaitForUiQuiet();
                }
            });
        });
        const int result = dialog.ShowModal();
        // The thread uses the dialog by reference and therefore has to end before the caller can
        // destroy it. It is not joinable if the queued call never ran.
        if (input.joinable())
            input.join();
        return result;
    }

    CScratchDataFolder m_scratch;
    CFakePage* level = nullptr;
    CFakePage* receiving = nullptr;
};

TEST_F(OptionsDialogTest, TheTreeHoldsTheBuiltPagesInTheTablesOrder)
{
    // 64 is one past the last slot the fixture clears; the dialog falls back to page 0 for it.
    CGlobalOptionsDialog dialog(nullptr, 64);
    wxTreeCtrl* tree = dialog.GetTree();
    EXPECT_EQ(Children(tree, tree->GetRootItem()),
              (std::vector<std::string>{"Korvane Skill Level", "Defaults", "Default Template", "Misc",
                                        "Transporter", "Keyboard commands", "Compatibility", "Internet", "E-mail",
                                        "Update"}));
    EXPECT_EQ(Children(tree, Child(tree, tree->GetRootItem(), "E-mail")),
              (std::vector<std::string>{"Receiving", "Virus Warning"}));
    EXPECT_EQ(dialog.GetCurrentPage(), 0) << "64 and more open page 0";
    EXPECT_TRUE(level->IsShown());

    // The speller does not run here, so its page is not built. The dialog then has no current
    // page, and none of the built ones may be left visible.
    CGlobalOptionsDialog spelling(nullptr, OPTIONS_PAGE_SPELLING);
    EXPECT_EQ(spelling.GetCurrentPage(), -1) << "no page of that number is built";
    for (int page : {0, 28, 31, 63})
        EXPECT_FALSE(spelling.GetPage(page)->IsShown()) << page;

    CGlobalOptionsDialog internet(nullptr, OPTIONS_PAGE_INTERNET);
    EXPECT_EQ(internet.GetCurrentPage(), OPTIONS_PAGE_INTERNET);
    // The header is the caption of the tree with a blank before it, and not the page's title: page
    // 31 is titled Receiving options but shows Receiving.
    EXPECT_EQ(internet.GetHeaderText(), " Internet");
    // The help topic is global and follows the page shown: 260 on opening the Internet page, 214
    // after the change to page 31.
    EXPECT_EQ(GetHelpTopic(), 260);
    ASSERT_TRUE(internet.SelectPage(31));
    EXPECT_EQ(internet.GetHeaderText(), " Receiving");
    EXPECT_EQ(GetHelpTopic(), 214);
    EXPECT_FALSE(internet.GetPage(OPTIONS_PAGE_INTERNET)->IsShown());
    // Each page keeps its own size inside an area that fits the largest.
    EXPECT_EQ(internet.GetPage(31)->GetSize(), wxSize(420, 380));
    EXPECT_EQ(internet.GetPage(0)->GetSize(), wxSize(200, 150));
}

TEST_F(OptionsDialogTest, TheTreeIsWideEnoughForItsLongestCaption)
{
    // Replaces the fixture's level page with one whose title is longer than the other captions, so
    // the width has to come from the captions really present.
    RegisterOptionsPage(0, [this](wxWindow* parent) {
        return level = new CFakePage(parent, "A skill level page with a caption longer than any", wxSize(200, 150));
    });
    CGlobalOptionsDialog dialog(nullptr, 31);
    wxTreeCtrl* tree = dialog.GetTree();
    tree->ExpandAll();
    dialog.Show();
    // Rectangles are read only after the window manager has placed the dialog and some events have
    // run.
    ASSERT_TRUE(WaitUntilPlaced(&dialog));
    RunEventsFor(200);
    wxTreeItemIdValue cookie;
    int checked = 0;
    for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
         item = tree->GetNextChild(tree->GetRootItem(), cookie)) {
        // Looks at each top-level row and the last row beneath it. A row without children gives an
        // invalid item, which is passed over.
        for (wxTreeItemId row : {item, tree->GetLastChild(item)}) {
            wxRect text;
            if (!row.IsOk() || !tree->GetBoundingRect(row, text, true))
                continue;
            ++checked;
            EXPECT_LE(text.GetRight(), tree->GetClientSize().x) << tree->GetItemText(row);
        }
    }
    // Keeps the test from passing with nothing measured, as rows without a rectangle are skipped
    // above.
    EXPECT_GE(checked, 4);
    dialog.Hide();
}

TEST_F(OptionsDialogTest, TheSpellingPageIsOfferedWhileTheSpellerRuns)
{
    // The Spelling page is built only if the speller runs when the dialog is made, so it starts
    // first. The dialog is gone again before the speller stops.
    ASSERT_TRUE(StartSpeller()) << "the setup installs the American English dictionary";
    {
        CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_SPELLING);
        EXPECT_EQ(dialog.GetCurrentPage(), OPTIONS_PAGE_SPELLING);
        EXPECT_EQ(dialog.GetHeaderText(), " Spelling");
    }
    StopSpeller();
}

TEST_F(OptionsDialogTest, AGroupShowsTheHintUntilItIsExpanded)
{
    CGlobalOptionsDialog dialog(nullptr, 29);
    dialog.Show();
    RunEventsFor(100);
    wxTreeCtrl* tree = dialog.GetTree();
    const wxTreeItemId group = Child(tree, tree->GetRootItem(), "E-mail");
    EXPECT_EQ(dialog.GetCurrentPage(), 29);
    EXPECT_TRUE(dialog.GetHint()->IsShown());
    // The hint belongs to the closed group: opening the group hides it and closing it again brings
    // it back.
    tree->Expand(group);
    RunEventsFor(100);
    EXPECT_FALSE(dialog.GetHint()->IsShown());
    tree->Collapse(group);
    RunEventsFor(100);
    EXPECT_TRUE(dialog.GetHint()->IsShown());
    // The group is closed at this point, so it is the change of page alone that hides the hint.
    dialog.SelectPage(OPTIONS_PAGE_UPDATE);
    EXPECT_FALSE(dialog.GetHint()->IsShown());
    dialog.Hide();
}

TEST_F(OptionsDialogTest, OkReachesTheShownPagesAndAnInvalidPageKeepsTheDialogOpenOnIt)
{
    CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_UPDATE);
    std::vector<int> pagesAfterFirstOk;
    wxTimer timer;
    const int result = RunWithInput(dialog, [&] {
        // Page 31 has to be shown once to be asked on OK; it is then left again, so that the
        // refusal can be seen to bring it back.
        dialog.SelectPage(31);
        receiving->valid = false;
        dialog.SelectPage(OPTIONS_PAGE_INTERNET);
        const std::string ok = Centre(dialog.FindWindow(IDC_DIALOG_OK));
        // The first OK is refused by the receiving page; the timer makes it valid, the second closes.
        timer.SetOwner(&dialog);
        dialog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // Acts once, after the first refused OK: the count is 1 and nothing has been noted
            // yet. It notes the page the dialog went to and lets the next OK succeed.
            if (receiving->oks == 1 && pagesAfterFirstOk.empty()) {
                pagesAfterFirstOk.push_back(dialog.GetCurrentPage());
                receiving->valid = true;
                timer.Stop();
            }
        });
        timer.Start(20);
        // The pause of half a second gives the timer, which ticks every 20 ms, time to see the
        // refusal before OK is clicked again.
        return std::vector<std::string>{"mousemove " + ok + " click 1", "sleep 0.5", "mousemove " + ok + " click 1"};
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(pagesAfterFirstOk, (std::vector<int>{31}));
    // One call was refused and one accepted. The level page was never selected and so counts none.
    EXPECT_EQ(receiving->oks, 2);
    EXPECT_EQ(level->oks, 0) << "a page never shown gets no OK";
    EXPECT_EQ(level->cancels, 0);
    EXPECT_EQ(dialog.GetCurrentPage(), 31);
}

// Presses OK on the dialog while it runs modally.
void PressOk(wxDialog& dialog)
{
    // The event is handled before ProcessEvent returns, so the caller can read the outcome in the
    // next line.
    wxWindow* ok = dialog.FindWindow(IDC_DIALOG_OK);
    wxCommandEvent press(wxEVT_BUTTON, IDC_DIALOG_OK);
    press.SetEventObject(ok);
    ok->GetEventHandler()->ProcessEvent(press);
}

// Three fake pages (0, 31, 62); "n?" is a page's check, "n!" its store.
TEST_F(OptionsDialogTest, OkChecksEveryShownPageBeforeAnyStoresAndARefusalStoresNothing)
{
    // One press of OK: the pages selected before it, those that refuse their check, the calls
    // expected and the page left showing. Pages shown for an earlier press of the same case stay
    // shown.
    struct Press {
        std::vector<int> show;
        std::vector<int> refusing;
        std::vector<std::string> log; // of this press
        int current;                  // the page shown after it; -1 when the dialog closed
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
    };
    // In the second case pages 0 and 31 are shown and 31 refuses: the log is 0? 31? with no store,
    // and the dialog stays on 31. The next press shows nothing new and asks both again before both
    // store. In the third case page 0 refuses first, so 31 is not asked at all.
    const Case cases[] = {
        {"all accept", {{{0, 31}, {}, {"0?", "31?", "0!", "31!"}, -1}}},
        {"a refusal after an accepting page stores neither, OK again re-runs all",
         {{{0, 31}, {31}, {"0?", "31?"}, 31}, {{}, {}, {"0?", "31?", "0!", "31!"}, -1}}},
        {"the first refusal ends the checks", {{{62, 0, 31}, {0, 31}, {"0?"}, 0}, {{}, {31}, {"0?", "31?"}, 31}}},
        {"an unshown page is not asked", {{{31}, {}, {"31?", "31!"}, -1}}},
        {"a page shown after a refusal is asked too", {{{0}, {0}, {"0?"}, 0}, {{62}, {}, {"0?", "62?", "0!", "62!"}, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, CFakePage*> pages;
        // Takes the place of the fixture's pages 0 and 31 and adds 62. The makers refer to the map
        // of this round, so they serve only the dialog built below.
        for (int number : {0, 31, 62})
            RegisterOptionsPage(number, [&pages, number](wxWindow* parent) {
                auto* page = new CFakePage(parent, "Fake", wxSize(200, 150));
                // The page writes its window id into the log, so the id is made equal to its
                // number.
                page->SetId(number);
                return pages[number] = page;
            });
        CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_UPDATE);
        std::vector<std::string> log;
        for (auto& [number, page] : pages)
            page->log = &log;
        std::vector<std::vector<std::string>> logs;
        std::vector<int> currents;
        // Runs inside the modal loop, where IsModal tells an open dialog from one that OK has
        // closed.
        dialog.CallAfter([&] {
            for (const Press& press : c.presses) {
                for (int number : press.show)
                    dialog.SelectPage(number);
                // A page accepts unless this press names it among the refusing ones, so a refusal
                // does not carry over to the next press.
                for (auto& [number, page] : pages)
                    page->checks = std::find(press.refusing.begin(), press.refusing.end(), number) == press.refusing.end();
                log.clear();
                PressOk(dialog);
                logs.push_back(log);
                // A successful OK has ended the modal state, which is noted as -1; otherwise the
                // page now showing is noted.
                currents.push_back(dialog.IsModal() ? dialog.GetCurrentPage() : -1);
                if (!dialog.IsModal())
                    return;
            }
            // Reached only when the last press was refused. Without it ShowModal would not return.
            dialog.EndModal(wxID_CANCEL);
        });
        dialog.ShowModal();
        // The loop below uses the same index for the expected presses, so the two lengths have to
        // agree first.
        ASSERT_EQ(logs.size(), c.presses.size());
        for (size_t i = 0; i < logs.size(); ++i) {
            EXPECT_EQ(logs[i], c.presses[i].log) << "press " << i;
            EXPECT_EQ(currents[i], c.presses[i].current) << "press " << i;
        }
        // The fixture clears only 0 and 31 at the end. Slot 62 is emptied here because its maker
        // refers to a map that is about to go.
        RegisterOptionsPage(62, {});
    }
}

TEST_F(OptionsDialogTest, CancelAndTheLevelMessageReachEveryPageShownOrNot)
{
    CGlobalOptionsDialog dialog(nullptr, 31);
    dialog.CallAfter([&] {
        // The message is posted from a page, and Cancel is queued after it, so the dialog passes
        // the message on before it closes.
        receiving->PostToDialog(MSG_OPTIONS_LEVEL_CHANGED);
        dialog.CallAfter([&] {
            wxCommandEvent press(wxEVT_BUTTON, IDC_DIALOG_CANCEL);
            dialog.FindWindow(IDC_DIALOG_CANCEL)->GetEventHandler()->ProcessEvent(press);
        });
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    // The level page was never selected but gets the message and the Cancel just like the page on
    // show; OK is the only one of the three that passes such a page by.
    for (CFakePage* page : {level, receiving}) {
        EXPECT_EQ(page->messages, (std::vector<int>{MSG_OPTIONS_LEVEL_CHANGED})) << page->GetTitle();
        EXPECT_EQ(page->cancels, 1) << page->GetTitle();
        EXPECT_EQ(page->oks, 0) << page->GetTitle();
    }
}

TEST_F(OptionsDialogTest, UpdatePageBoxesActAtOnceAndCancelPutsThemBack)
{
    ASSERT_TRUE(theBarSettings.markNewFeatures);
    theAppSettings.checkUpdatesOnStart = 0;
    CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_UPDATE);
    // The first tick may come after the first click: the value before it is the one asserted.
    std::vector<bool> seen{true};
    bool daysEnabled = false;
    wxTimer timer;
    // The settings are watched while the dialog is open, because after Cancel they have their old
    // values again and the change in between could not be seen.
    const int result = RunWithInput(dialog, [&] {
        timer.SetOwner(&dialog);
        dialog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // Ticks after Cancel closed the dialog would see the settings already put back.
            if (!dialog.IsShown())
                return;
            // Notes a value only when it differs from the last one, so one click gives true, false
            // however many ticks pass.
            if (seen.back() != theBarSettings.markNewFeatures)
                seen.push_back(theBarSettings.markNewFeatures);
            // Gathers over all ticks: one tick with the field enabled is enough.
            daysEnabled |= dialog.FindWindow(1707)->IsEnabled();
        });
        timer.Start(20);
        return std::vector<std::string>{"mousemove " + Centre(dialog.FindWindow(1242)) + " click 1",
                                        "mousemove " + Centre(dialog.FindWindow(1599)) + " click 1",
                                        "mousemove " + Centre(dialog.FindWindow(IDC_DIALOG_CANCEL)) + " click 1"};
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(seen, (std::vector<bool>{true, false})) << "the box writes its setting when clicked";
    EXPECT_TRUE(daysEnabled) << "the day field follows the start-up check box";
    // The watcher saw false while the dialog was open, so true here means that Cancel put the
    // value back.
    EXPECT_TRUE(theBarSettings.markNewFeatures);
    EXPECT_EQ(theAppSettings.checkUpdatesOnStart, 0);
}

// A page's new-feature marks follow the setting whenever the page becomes active.
TEST_F(OptionsDialogTest, APagesNewFeatureMarksFollowTheSettingWhenItBecomesActive)
{
    for (const bool mark : {false, true}) {
        theBarSettings.markNewFeatures = mark;
        CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_UPDATE);
        EXPECT_EQ(dialog.FindWindow(1710)->IsShown(), mark);
    }
    // The loop left the setting on, so this dialog opens with its marks shown. The setting is
    // switched off while another page is in front, and the mark has to be gone on the return.
    CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_UPDATE);
    ASSERT_TRUE(dialog.SelectPage(OPTIONS_PAGE_INTERNET));
    theBarSettings.markNewFeatures = false;
    ASSERT_TRUE(dialog.SelectPage(OPTIONS_PAGE_UPDATE));
    EXPECT_FALSE(dialog.FindWindow(1710)->IsShown());
}

TEST_F(OptionsDialogTest, InternetPageStoresTheTypedProxyOnOkAndNothingOnCancel)
{
    // Cancel comes first, then OK, each from fresh settings, so the empty values expected after
    // Cancel are the defaults and not the remains of a store.
    for (const bool ok : {false, true}) {
        theAppSettings = CAppSettings{};
        CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_INTERNET);
        bool fieldsEnabledAtOpen = true;
        const int result = RunWithInput(dialog, [&] {
            // Read before the first click: host and port stay disabled until the proxy box, the
            // first control clicked below, is checked.
            fieldsEnabledAtOpen = dialog.FindWindow(1639)->IsEnabled() || dialog.FindWindow(1640)->IsEnabled();
            return std::vector<std::string>{
                "mousemove " + Centre(dialog.FindWindow(1638)) + " click 1",
                "mousemove " + Centre(dialog.FindWindow(1639)) + " click 1 type proxy.example.org",
                "mousemove " + Centre(dialog.FindWindow(1640)) + " click 1 type 8080",
                "mousemove " + Centre(dialog.FindWindow(1150)) + " click 1",
                "mousemove " + Centre(dialog.FindWindow(ok ? IDC_DIALOG_OK : IDC_DIALOG_CANCEL)) + " click 1"};
        });
        EXPECT_EQ(result, ok ? wxID_OK : wxID_CANCEL);
        EXPECT_FALSE(fieldsEnabledAtOpen);
        EXPECT_EQ(theAppSettings.useHttpProxy, ok ? 1 : 0);
        EXPECT_EQ(theAppSettings.httpProxy, ok ? "proxy.example.org" : "");
        EXPECT_EQ(theAppSettings.httpProxyPort, ok ? "8080" : "");
        // The switch is on by default and the script clicks it once, so OK stores off and Cancel
        // leaves it on.
        EXPECT_EQ(theAppSettings.autoHyperlinking, !ok);
        EXPECT_EQ(theAppSettings.useFtpProxy, 0);
    }
}

TEST_F(OptionsDialogTest, MiscPageSwitchesTheAutostartEntryAndStoresWhatWasTyped)
{
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // Copied because the text getenv returns may change when the variable is set. The pointer
    // itself is used later only to tell a variable that was set from one that was not.
    const std::string keptConfig = oldConfig ? oldConfig : "";
    // The autostart entry is written below this folder, so the test leaves the user's own entry
    // alone.
    setenv("XDG_CONFIG_HOME", (m_scratch.Path() + "config").c_str(), 1);
    IAppUi ui;
    CMemoryAppRegistry registry;
    CApp app(ui, registry);
    // Makes the application known to the page's code. It is a local object, so the global pointer
    // is cleared before the test ends.
    SetApp(&app);
    const std::string entry = GetAutostartPath();
    ASSERT_FALSE(app.IsStartWithWindows());

    // Checked with OK: the entry is written; the marker left empty is "*", a threshold of 1 is 2.
    theAppSettings.ticklerMarker = '#';
    CGlobalOptionsDialog on(nullptr, OPTIONS_PAGE_MISC);
    // The marker is emptied with End and BackSpace and comes out as *, and the threshold of 1 is
    // raised to 2. The autostart box is clicked once, from off to on.
    EXPECT_EQ(RunWithInput(on, [&] {
                  return std::vector<std::string>{
                      "mousemove " + Centre(on.FindWindow(1706)) + " click 1",
                      "mousemove " + Centre(on.FindWindow(506)) + " click 1 key End BackSpace",
                      "mousemove " + Centre(on.FindWindow(283)) + " click 1 key ctrl+a type 1",
                      "mousemove " + Centre(on.FindWindow(IDC_DIALOG_OK)) + " click 1"};
              }),
              wxID_OK);
    EXPECT_TRUE(FileExists(entry));
    EXPECT_TRUE(app.IsStartWithWindows());
    EXPECT_EQ(theAppSettings.ticklerMarker, '*');
    EXPECT_EQ(theAppSettings.overstuffingThreshold, 2u);

    // The page shows the entry's state; unchecked with OK removes it, Cancel keeps it.
    for (const bool ok : {false, true}) {
        CGlobalOptionsDialog off(nullptr, OPTIONS_PAGE_MISC);
        bool shownChecked = false;
        EXPECT_EQ(RunWithInput(off, [&] {
                      // The script is called before its steps are sent, so this is the state the
                      // page opened with.
                      shownChecked = static_cast<wxCheckBox*>(off.FindWindow(1706))->GetValue();
                      return std::vector<std::string>{
                          "mousemove " + Centre(off.FindWindow(1706)) + " click 1",
                          "mousemove " + Centre(off.FindWindow(ok ? IDC_DIALOG_OK : IDC_DIALOG_CANCEL)) + " click 1"};
                  }),
                  ok ? wxID_OK : wxID_CANCEL);
        EXPECT_TRUE(shownChecked);
        EXPECT_EQ(FileExists(entry), !ok);
    }
    SetApp(nullptr);
    // An unset variable is removed again and not set to an empty text.
    if (oldConfig)
        setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

// The desktop's global keys as the program asks for them.
class CRecordedHotKeys : public IGlobalHotKeys
{
public:
    bool Register(int id, unsigned virtualKey, unsigned modifiers) override
    {
        // A registration reads as plus, id, colon, key, slash, modifiers, all decimal: +2:120/3 is
        // hot key 2 on key 120 with modifiers 3. Giving a key back is a minus and the id, so one
        // list shows both and their order.
        calls.push_back("+" + std::to_string(id) + ":" + std::to_string(virtualKey) + "/" + std::to_string(modifiers));
        return true;
    }
    void Unregister(int id) override { calls.push_back("-" + std::to_string(id)); }
    std::vector<std::string> calls;
};

// Holds the days of the recycle bin in memory, so the page's load and store can be checked without
// a real bin.
class CBinDays : public IRecycleBinSettings
{
public:
    bool GetAutoDeleteDays(unsigned& value) override
    {
        value = days;
        return true;
    }
    void SetAutoDeleteDays(unsigned value) override { days = value; }
    unsigned days = 0;
};

void ClickCheck(wxWindow* window, bool on)
{
    auto* box = static_cast<wxCheckBox*>(window);
    // SetValue sends no event, so the click the page listens for is sent by hand, with the new
    // state as its number since a check box event carries it there.
    box->SetValue(on);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    click.SetInt(on ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(click);
}

TEST_F(OptionsDialogTest, MiscPageStoresTheMarkerThresholdHotKeyAndBinDays)
{
    // What is put into the controls, then what the page must show, and then what must be stored.
    // Days of zero mean that automatic deletion is off.
    struct Case {
        const char* name;
        bool firstInstance;
        const char* marker;
        const char* threshold;
        std::uint16_t hotKey;
        unsigned daysBefore;
        int binClick;        // -1 none, else the check's new state
        const char* days;    // typed after the click; null: as shown
        const char* shownDays; // the field after the click
        char storedMarker;
        unsigned storedThreshold;
        std::uint16_t storedHotKey;
        std::vector<std::string> keyCalls;
        unsigned storedDays;
    };
    // In the second case 0x0678 has key 0x78, which is 120, in its low byte and Ctrl with Alt as 6
    // in its high byte. The system's call has Alt as 1 and Ctrl as 2, hence +2:120/3 after the old
    // key was given back. A key that did not change makes no calls, and neither does a second
    // instance.
    const Case cases[] = {
        {"an empty marker is *, 0 is 2", true, "", "0", 0x0349, 0, -1, nullptr, "0", '*', 2, 0x0349, {}, 0},
        {"a new hot key is registered with the system's modifiers", true, "#", "50", 0x0678, 0, -1, nullptr, "0", '#', 50,
         0x0678, {"-2", "+2:120/3"}, 0},
        {"a second instance neither registers nor stores", false, "#", "50", 0x0678, 0, -1, nullptr, "0", '#', 50, 0x0349,
         {}, 0},
        {"switched on at 0 days shows 4", true, "*", "50", 0x0349, 0, 1, nullptr, "4", '*', 50, 0x0349, {}, 4},
        {"typed days are stored", true, "*", "50", 0x0349, 0, 1, "12", "4", '*', 50, 0x0349, {}, 12},
        {"switched off stores 0 whatever the days", true, "*", "50", 0x0349, 9, 0, "30", "9", '*', 50, 0x0349, {}, 0},
        {"kept on keeps the days", true, "*", "50", 0x0349, 9, -1, nullptr, "9", '*', 50, 0x0349, {}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theAppSettings = CAppSettings{};
        IAppUi ui;
        CMemoryAppRegistry registry;
        CApp app(ui, registry);
        app.State().firstInstance = c.firstInstance;
        CRecordedHotKeys keys;
        // Installed before the dialog is made, so the key calls the page causes land in the list
        // and the desktop's keys are left alone.
        app.SetGlobalHotKeys(&keys);
        SetApp(&app);
        CBinDays bin;
        bin.days = c.daysBefore;
        // The page reads the days when it is built, so the bin has to be in place by then.
        AppHost().recycleBinSettings.Install(&bin);
        // The hidden browser switch is carried through either way.
        const bool browser = (&c - cases) % 2 == 0;
        theAppSettings.callBrowserOnWebPage = browser;
        {
            CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_MISC);
            COptionsPage* page = dialog.GetPage(OPTIONS_PAGE_MISC);
            // These controls are part of the page but are neither shown nor usable. They still
            // have to exist.
            for (int hidden : {1338, 1152}) {
                ASSERT_NE(dialog.FindWindow(hidden), nullptr) << hidden;
                EXPECT_FALSE(dialog.FindWindow(hidden)->IsShown() || dialog.FindWindow(hidden)->IsEnabled()) << hidden;
            }
            // ChangeValue puts the text in without a change event, so what counts here is what the
            // page reads from its fields on OK.
            static_cast<wxTextCtrl*>(dialog.FindWindow(506))->ChangeValue(c.marker);
            static_cast<wxTextCtrl*>(dialog.FindWindow(283))->ChangeValue(c.threshold);
            static_cast<CHotKeyCtrl*>(dialog.FindWindow(1252))->SetHotKey(c.hotKey);
            auto* days = static_cast<wxTextCtrl*>(dialog.FindWindow(1608));
            // The day field is usable from the start only if the bin already had a number of days.
            EXPECT_EQ(days->IsEnabled(), c.daysBefore != 0);
            if (c.binClick >= 0)
                ClickCheck(dialog.FindWindow(1609), c.binClick == 1);
            // Turning deletion on from 0 days fills in 4. With -1 nothing is clicked and the field
            // shows the value it was loaded with.
            EXPECT_EQ(days->GetValue(), c.shownDays);
            if (c.days)
                days->ChangeValue(c.days);
            // Check first and store after it, in the order the dialog uses, but without running
            // the dialog.
            EXPECT_TRUE(page->OnValidate());
            EXPECT_TRUE(page->OnOK());
        }
        EXPECT_EQ(theAppSettings.ticklerMarker, c.storedMarker);
        EXPECT_EQ(theAppSettings.overstuffingThreshold, c.storedThreshold);
        EXPECT_EQ(theAppSettings.activateHotKey, c.storedHotKey);
        EXPECT_EQ(keys.calls, c.keyCalls);
        EXPECT_EQ(bin.days, c.storedDays);
        EXPECT_EQ(theAppSettings.callBrowserOnWebPage, browser);
        // The bin and the application are local to this round, so the global pointers to them are
        // cleared before they are destroyed.
        AppHost().recycleBinSettings.Uninstall();
        SetApp(nullptr);
    }
}

TEST_F(OptionsDialogTest, ABackupCountThatIsNoIntegerKeepsTheDialogOpenAndStoresNoPage)
{
    // Takes the message boxes of the program for as long as it lives, so a refused value is
    // counted and does not wait for a user.
    CTestMessageHost messages;
    int shown = 0;
    messages.showMessage = [&](const std::string&, unsigned) {
        ++shown;
        return 1;
    };
    RegisterSavingOptionsPages();
    const CSavingPageValues kept = CSavingPageValues::Read();
    CSavingPageValues values = kept;
    // 10 is stored and 20 is typed later, so a 10 read after the refused OK shows that the saving
    // page was not stored.
    values.autoSaveMinutes = 10;
    values.Store();
    const CSeriesBackupPageValues backups = CSeriesBackupPageValues::Read();
    CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_SAVING);
    std::vector<int> afterFirst;
    // Everything in here happens in one call within the modal loop, so the state between the two
    // presses of OK can be read without timers.
    dialog.CallAfter([&] {
        static_cast<wxTextCtrl*>(dialog.FindWindow(36))->ChangeValue("20");
        dialog.SelectPage(OPTIONS_PAGE_SECONDARY_BACKUP);
        static_cast<wxTextCtrl*>(dialog.FindWindow(1319))->SetValue(wxString::FromUTF8(m_scratch.Path()));
        static_cast<wxTextCtrl*>(dialog.FindWindow(1318))->ChangeValue("five");
        PressOk(dialog);
        // In order: whether the dialog is open, its current page, the stored minutes and the
        // number of messages; the next line adds whether the count field has the focus.
        afterFirst = {dialog.IsModal() ? 1 : 0, dialog.GetCurrentPage(), CSavingPageValues::Read().autoSaveMinutes, shown};
        afterFirst.push_back(wxWindow::FindFocus() == dialog.FindWindow(1318) ? 1 : 0);
        static_cast<wxTextCtrl*>(dialog.FindWindow(1318))->ChangeValue("5");
        PressOk(dialog);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(afterFirst, (std::vector<int>{1, OPTIONS_PAGE_SECONDARY_BACKUP, 10, 1, 1}))
        << "open, on the backup page, the saving page's minutes not stored, one message, the focus on the count";
    EXPECT_EQ(CSavingPageValues::Read().autoSaveMinutes, 20);
    EXPECT_EQ(CSeriesBackupPageValues::Read().count, 5);
    // The saving and backup values are global, so the ones read at the start are stored again, and
    // then both pages are taken out of the registry.
    kept.Store();
    backups.Store();
    RegisterOptionsPage(OPTIONS_PAGE_SAVING, {});
    RegisterOptionsPage(OPTIONS_PAGE_SECONDARY_BACKUP, {});
}

std::vector<std::string> ListLines(wxListCtrl* list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list->GetItemCount(); ++i)
        lines.push_back(std::string(list->GetItemText(i).utf8_str()));
    return lines;
}

// Answers -1 when no line is selected.
long SelectedLine(wxListCtrl* list) { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

void PressButton(wxWindow* button)
{
    // Sends the button's own event straight to its handler, which has run by the time this
    // returns. The dialog need not be shown for it.
    wxCommandEvent press(wxEVT_BUTTON, button->GetId());
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);
}

void ClickRadio(wxWindow* window)
{
    auto* radio = static_cast<wxRadioButton*>(window);
    // As with the check box, setting the value sends no event, so the one the page waits for
    // follows by hand.
    radio->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, radio->GetId());
    click.SetEventObject(radio);
    radio->GetEventHandler()->ProcessEvent(click);
}

TEST_F(OptionsDialogTest, VirusWarningPageShowsAndStoresTheListAndKeepsItWhileOff)
{
    // What is done to the list before it is stored. The two removals differ only in the line
    // selected first.
    enum Action { None, SwitchOff, SwitchOn, RemoveSecond, RemoveLast, Default };
    // lines is what the list must show after the actions; left empty it stands for the default
    // list, of which only the first line is compared.
    struct Case {
        const char* name;
        bool on;
        const char* patterns;
        std::vector<Action> actions;
        std::vector<std::string> lines; // after the actions
        bool listEnabled;
        long selected;
        int storedOn;
        std::string storedPatterns;
    };
    // Taken from fresh settings, so the expected text follows the program's own default.
    const std::string defaults = CAppSettings{}.extensionsForVirusWarning;
    const Case cases[] = {
        {"a last pattern without ; is left out", true, "exe;ht?;pdf", {}, {"exe", "ht?"}, true, 0, 1, "exe;ht?;"},
        {"switched off, the stored list stays", true, "exe;com;", {SwitchOff}, {"exe", "com"}, false, 0, 0, "exe;com;"},
        {"off shows the list and on again stores it", false, "exe;com;", {SwitchOn}, {"exe", "com"}, true, 0, 1,
         "exe;com;"},
        {"remove selects the line at the same place", true, "a;b;c;", {RemoveSecond}, {"a", "c"}, true, 1, 1, "a;c;"},
        {"remove at the end selects the one before", true, "a;b;c;", {RemoveLast}, {"a", "b"}, true, 1, 1, "a;b;"},
        {"default refills the list", true, "x;", {Default}, {}, true, 0, 1, defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theAppSettings.showVirusWarning = c.on ? 1 : 0;
        theAppSettings.extensionsForVirusWarning = c.patterns;
        CGlobalOptionsDialog dialog(nullptr, 40);
        auto* list = static_cast<wxListCtrl*>(dialog.FindWindow(1321));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->IsEnabled(), c.on);
        for (Action action : c.actions) {
            switch (action) {
            case SwitchOff: ClickRadio(dialog.FindWindow(1327)); break;
            case SwitchOn: ClickRadio(dialog.FindWindow(1328)); break;
            case RemoveSecond:
            case RemoveLast:
                // The second line has index 1 and the last one the count less one: for three lines
                // that is 2.
                list->SetItemState(action == RemoveSecond ? 1 : list->GetItemCount() - 1, wxLIST_STATE_SELECTED,
                                   wxLIST_STATE_SELECTED);
                PressButton(dialog.FindWindow(1129));
                break;
            case Default: PressButton(dialog.FindWindow(1323)); break;
            case None: break;
            }
        }
        if (!c.lines.empty())
            EXPECT_EQ(ListLines(list), c.lines);
        else
            EXPECT_EQ(ListLines(list).front(), "386");
        EXPECT_EQ(list->IsEnabled(), c.listEnabled);
        // The three buttons follow the list: all of them are usable only while the warning is on.
        for (int id : {1130, 1129, 1323})
            EXPECT_EQ(dialog.FindWindow(id)->IsEnabled(), c.listEnabled) << id;
        EXPECT_EQ(SelectedLine(list), c.selected);
        // The page stores its values itself here, so the dialog is neither run nor closed.
        EXPECT_TRUE(dialog.GetPage(40)->OnOK());
        EXPECT_EQ(theAppSettings.showVirusWarning, c.storedOn);
        EXPECT_EQ(theAppSettings.extensionsForVirusWarning, c.storedPatterns);
    }
}

// Add puts "???" at the end and edits it: Return keeps it, an emptied label takes the line away.
TEST_F(OptionsDialogTest, VirusWarningPageAddsAPatternEditedInPlace)
{
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "emptied" : "kept");
        theAppSettings.showVirusWarning = 1;
        theAppSettings.extensionsForVirusWarning = "exe;com;";
        CGlobalOptionsDialog dialog(nullptr, 40);
        auto* list = static_cast<wxListCtrl*>(dialog.FindWindow(1321));
        std::vector<std::string> whileEditing;
        EXPECT_EQ(RunWithInput(dialog, [&] {
                      const std::string add = Centre(dialog.FindWindow(1130));
                      const std::string ok = Centre(dialog.FindWindow(IDC_DIALOG_OK));
                      // After this click the new line is being edited, so the keys that follow go
                      // into its label without another click. The first Return ends the edit, and
                      // OK is clicked only after that.
                      std::vector<std::string> steps{"mousemove " + add + " click 1"};
                      if (empty)
                          steps.push_back("key ctrl+a BackSpace");
                      steps.push_back("key Return");
                      steps.push_back("mousemove " + ok + " click 1");
                      return steps;
                  }),
                  wxID_OK);
        (void)list;
        // The added line goes behind the old ones with its own semicolon. A label emptied before
        // Return leaves the stored list as it was.
        EXPECT_EQ(theAppSettings.extensionsForVirusWarning, empty ? "exe;com;" : "exe;com;???;");
    }
}

LOGFONT NamedFont(const char* face, BYTE pitchAndFamily)
{
    LOGFONT font{};
    // The structure starts zeroed and one byte is left free, so the name is terminated even when
    // it is cut.
    std::strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
    // Height, weight, italic and character set get values that are easy to recognise, so the test
    // can show that the page leaves them alone.
    font.lfHeight = -13;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfCharSet = 1;
    font.lfPitchAndFamily = pitchAndFamily;
    return font;
}

TEST_F(OptionsDialogTest, CompatibilityPageShowsTheModernFamilyCheckedAndCheckingChangesOnlyFaceAndFamily)
{
    struct Case {
        const char* name;
        LOGFONT font;
        bool shownChecked;
        bool check;
        const char* face;
        BYTE family;
    };
    // The upper half of the family byte decides the box: 3, the modern family, shows it checked.
    // Checking it for Arial with 0x22 gives 0x30 and another face, while a font that is modern
    // already keeps its 0x31 whether the box is left on or taken off.
    const Case cases[] = {
        {"a modern font shows checked, kept so", NamedFont("DejaVu Sans Mono", 0x31), true, true, "DejaVu Sans Mono", 0x31},
        {"unchecking keeps the monospaced font", NamedFont("DejaVu Sans Mono", 0x31), true, false, "DejaVu Sans Mono", 0x31},
        {"checking a proportional font", NamedFont("Arial", 0x22), false, true, "Liberation Mono", 0x30},
        {"a proportional font left unchecked", NamedFont("Arial", 0x22), false, false, "Arial", 0x22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theAppSettings = CAppSettings{};
        theAppSettings.defaultLogFont = c.font;
        CGlobalOptionsDialog dialog(nullptr, 1);
        // These boxes start unchecked with default settings; further down they are all checked, so
        // each of the settings behind them must change.
        for (int id : {501, 412, 428, 515, 522})
            EXPECT_FALSE(static_cast<wxCheckBox*>(dialog.FindWindow(id))->GetValue()) << "a new installation: " << id;
        auto* mono = static_cast<wxCheckBox*>(dialog.FindWindow(419));
        EXPECT_EQ(mono->GetValue(), c.shownChecked);
        mono->SetValue(c.check);
        for (int id : {501, 412, 428, 515, 522})
            static_cast<wxCheckBox*>(dialog.FindWindow(id))->SetValue(true);
        EXPECT_TRUE(dialog.GetPage(1)->OnOK());
        // Read only after the page has stored, as the page changes the font in place in the
        // settings.
        const LOGFONT& font = theAppSettings.defaultLogFont;
        EXPECT_STREQ(font.lfFaceName, c.face);
        EXPECT_EQ(font.lfPitchAndFamily, c.family);
        EXPECT_EQ(font.lfHeight, -13);
        EXPECT_EQ(font.lfWeight, 700);
        EXPECT_EQ(font.lfItalic, 1);
        EXPECT_EQ(font.lfCharSet, 1);
        EXPECT_EQ(theAppSettings.placeOnTop, 1);
        EXPECT_EQ(theAppSettings.doubleEscape, 1);
        EXPECT_TRUE(theAppSettings.skipCaptionEditForNotes);
        EXPECT_TRUE(theAppSettings.expandNotes);
        EXPECT_TRUE(theAppSettings.contractNotes);
    }
}

// The boxes need no answer that matters; the test only collects the texts, in the order the two
// buttons are pressed.
TEST_F(OptionsDialogTest, CompatibilityQuestionButtonsExplainBothWays)
{
    CTestMessageHost messages;
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return 1;
    };
    CGlobalOptionsDialog dialog(nullptr, 1);
    PressButton(dialog.FindWindow(443));
    PressButton(dialog.FindWindow(525));
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Old way (checked): Automatically places new Notes you create at the top of the Selector\n\n"
                         "New way (unchecked): New Notes are placed at the current location. To place an item at the "
                         "top, first press the Home key.  This method gives you more flexibility on where you can place "
                         "items.",
                         "Old way (checked): After editing, the note frame size is contracted to the text size.\n\nNew "
                         "way (unchecked): The note frame always retains the size you set.     "}));
}

TEST_F(OptionsDialogTest, TransporterPageInASecondInstanceKeepsItsSwitchAndHotKey)
{
    struct Case {
        const char* name;
        bool firstInstance;
        std::vector<std::string> messages;
        bool storedShown;
        std::uint16_t storedKey;
        std::vector<std::string> keyCalls;
    };
    // The key set below is 0x0377: key 0x77 is 119, and Ctrl with Shift, 3 in the high byte, is 6
    // in the system's call, hence +1:119/6. A second instance gives a message instead and keeps
    // both the switch and the old key.
    const Case cases[] = {
        {"the first instance", true, {}, false, 0x0377, {"-1", "+1:119/6"}},
        {"a second instance", false, {"The Transporter is not available when multiple instances of Korvane are running."},
         true, 0x0354, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theAppSettings = CAppSettings{};
        theDocSettings.pasteHtmlWithUrl = false;
        IAppUi ui;
        CMemoryAppRegistry registry;
        CApp app(ui, registry);
        app.State().firstInstance = c.firstInstance;
        CRecordedHotKeys keys;
        app.SetGlobalHotKeys(&keys);
        SetApp(&app);
        CTestMessageHost messages;
        std::vector<std::string> shown;
        messages.showMessage = [&](const std::string& text, unsigned) {
            shown.push_back(text);
            return 1;
        };
        CGlobalOptionsDialog dialog(nullptr, 7);
        static_cast<wxCheckBox*>(dialog.FindWindow(1111))->SetValue(false);
        static_cast<CHotKeyCtrl*>(dialog.FindWindow(1251))->SetHotKey(0x0377);
        for (int id : {1603, 1580, 1112}) {
            // Each of these boxes is turned to the opposite of what it shows. Their settings are
            // stored in both instances, unlike the switch and the hot key.
            auto* box = static_cast<wxCheckBox*>(dialog.FindWindow(id));
            box->SetValue(!box->GetValue());
        }
        EXPECT_TRUE(dialog.GetPage(7)->OnOK());
        EXPECT_EQ(shown, c.messages);
        EXPECT_EQ(theAppSettings.showShooter, c.storedShown);
        EXPECT_EQ(theAppSettings.transporterHotKey, c.storedKey);
        EXPECT_EQ(keys.calls, c.keyCalls);
        EXPECT_FALSE(theAppSettings.setToDoToTransportedItems);
        EXPECT_TRUE(theDocSettings.pasteHtmlWithUrl);
        EXPECT_TRUE(theAppSettings.shooterPasteAsPlainText);
        SetApp(nullptr);
    }
    // The fixture does not reset the document settings, so the value changed here is put back for
    // the tests that follow.
    theDocSettings.pasteHtmlWithUrl = false;
}

TEST_F(OptionsDialogTest, TheTransporterHotKeyF8AloneBecomesCtrlShiftF8)
{
    CGlobalOptionsDialog dialog(nullptr, 7);
    std::uint16_t value = 0;
    wxString text;
    // F8 is typed without any modifier. The control adds Ctrl and Shift by itself, which makes
    // 0x0377, with 0x77 for F8 in the low byte.
    EXPECT_EQ(RunWithInput(dialog, [&] {
                  return std::vector<std::string>{"mousemove " + Centre(dialog.FindWindow(1251)) + " click 1 key F8",
                                                  "mousemove " + Centre(dialog.FindWindow(IDC_DIALOG_CANCEL)) + " click 1"};
              }),
              wxID_CANCEL);
    // The dialog object still exists after ShowModal has returned, so the control can be read
    // although Cancel was pressed.
    auto* box = static_cast<CHotKeyCtrl*>(dialog.FindWindow(1251));
    value = box->GetHotKey();
    text = box->GetShownText();
    EXPECT_EQ(value, 0x0377);
    EXPECT_EQ(text, "Ctrl + Shift + F8");
    EXPECT_EQ(theAppSettings.transporterHotKey, 0x0354) << "Cancel stores nothing";
}

// Keeps every table handed over, so a table sent by mistake on Cancel would show up as an extra
// entry.
class CRecordedLetterTable : public ILetterKeys
{
public:
    void SetTable(std::string table) override { tables.push_back(table); }
    std::vector<std::string> tables;
};

// Typed letters become capitals; Reset then Cancel stores nothing; OK stores the text as typed
// and hands it to the letter commands.
TEST_F(OptionsDialogTest, KeyboardPageStoresTheTableAsTypedOnlyOnOk)
{
    CRecordedLetterTable letters;
    AppHost().letters.Install(&letters);
    const std::string defaults = CAppSettings{}.shortcuts;
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // A text that differs from the default, so Reset has something to replace and Cancel
        // something to keep.
        theAppSettings.shortcuts = "X=AB;";
        CGlobalOptionsDialog dialog(nullptr, 8);
        std::string shownAfterReset;
        EXPECT_EQ(RunWithInput(dialog, [&] {
                      // Reset puts the default text back, then the cursor goes to its end and
                      // ;q=x; is typed, which the field turns into ;Q=X;.
                      return std::vector<std::string>{
                          "mousemove " + Centre(dialog.FindWindow(378)) + " click 1",
                          "mousemove " + Centre(dialog.FindWindow(286)) + " click 1 key ctrl+End type ';q=x;'",
                          "mousemove " + Centre(dialog.FindWindow(ok ? IDC_DIALOG_OK : IDC_DIALOG_CANCEL)) + " click 1"};
                  }),
                  ok ? wxID_OK : wxID_CANCEL);
        shownAfterReset = std::string(static_cast<wxTextCtrl*>(dialog.FindWindow(286))->GetValue().utf8_str());
        EXPECT_EQ(shownAfterReset, defaults + ";Q=X;");
        EXPECT_EQ(theAppSettings.shortcuts, ok ? defaults + ";Q=X;" : "X=AB;");
    }
    // Two rounds have run but there is one table: the one from OK.
    EXPECT_EQ(letters.tables, (std::vector<std::string>{defaults + ";Q=X;"}));
    AppHost().letters.Uninstall();
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file gives a text of its own, so it can be told from an empty one.
    if (!in)
        return "(none)";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text)
{
    // The stream is a temporary and is closed at the end of this statement, so the text is in the
    // file before anyone reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// The answers given in turn, the settings file afterwards, and whether the run still writes it.
TEST_F(OptionsDialogTest, DefaultsPageRestoresOrResetsTheSettingsFileAndThenWritesItNoMore)
{
    // answers are given to the questions in turn; messages also counts the closing notice, which
    // needs no scripted answer.
    struct Case {
        const char* name;
        bool backup;
        std::vector<int> answers;
        std::string fileAfter;
        bool writes;
        int messages;
    };
    // Without a backup it takes Yes twice to reset, then comes the notice: two answers, three
    // messages and no file. With a backup one Yes restores it, which makes two messages, while No
    // goes on to the question about a reset. Cancel, or No without a backup, leaves file and
    // writing as they were.
    const Case cases[] = {
        {"no backup, No does nothing", false, {Msg::IdNo}, "[Misc]\nOld=1\n", true, 1},
        {"no backup, Yes then No does nothing", false, {Msg::IdYes, Msg::IdNo}, "[Misc]\nOld=1\n", true, 2},
        {"no backup, Yes and Yes reset", false, {Msg::IdYes, Msg::IdYes}, "(none)", false, 3},
        {"the backup restored", true, {Msg::IdYes}, "[Misc]\nSaved=1\n", false, 2},
        {"Cancel keeps the file", true, {Msg::IdCancel}, "[Misc]\nOld=1\n", true, 1},
        {"No resets", true, {Msg::IdNo, Msg::IdYes}, "(none)", false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A restore or reset stops the program from writing its settings file, and that state is
        // global, so each case begins with a new one.
        GetSettingsFileState() = CSettingsFileState{};
        WriteText(GetIniPath(), "[Misc]\nOld=1\n");
        // Removes the backup an earlier case may have left; it is written again only for the cases
        // that want one.
        std::remove(GetSettingsBackupPath().c_str());
        if (c.backup)
            WriteText(GetSettingsBackupPath(), "[Misc]\nSaved=1\n");
        CTestMessageHost messages;
        std::vector<std::string> shown;
        size_t next = 0;
        messages.showMessage = [&](const std::string& text, unsigned) {
            shown.push_back(text);
            // Once the scripted answers are used up any further box gets OK, so the closing notice
            // does not run past the end of the list.
            return next < c.answers.size() ? c.answers[next++] : Msg::IdOk;
        };
        CGlobalOptionsDialog dialog(nullptr, 2);
        PressButton(dialog.FindWindow(379));
        // Fewer questions than answers would mean that the page left out a step.
        EXPECT_EQ(next, c.answers.size());
        EXPECT_EQ(int(shown.size()), c.messages) << ::testing::PrintToString(shown);
        EXPECT_EQ(ReadText(GetIniPath()), c.fileAfter);
        EXPECT_EQ(GetSettingsFileState().mayWrite, c.writes);
        // If the file could still be written, the old settings in memory would replace what was
        // just restored or removed.
        if (!c.writes) {
            EXPECT_FALSE(SaveIniSettings()) << "nothing is written before the next start";
            EXPECT_EQ(ReadText(GetIniPath()), c.fileAfter);
        }
    }
    GetSettingsFileState() = CSettingsFileState{};
}

// An item of no kind in the table of default templates.
class CNoTemplateNote : public ViewNote
{
public:
    int GetDefaultTemplateIndex() const override { return DEFTPL_NONE; }
};

TEST_F(OptionsDialogTest, DefaultTemplateButtonSetsAfterAskingAndRemovesAtOnce)
{
    CTestMessageHost messages;
    std::vector<int> answers{Msg::IdCancel, Msg::IdOk};
    int asked = 0;
    // The first question is answered with Cancel and each later one with OK, as the index stops at
    // 1.
    messages.showMessage = [&](const std::string&, unsigned) { return answers[std::min<size_t>(asked++, 1)]; };
    ViewNote note;
    // The page works on the global current element, so it is set before the dialog is built, and
    // the note has to outlive the dialog.
    CElementData::CurrentElement = &note;
    {
        CGlobalOptionsDialog dialog(nullptr, 3);
        auto* button = static_cast<wxButton*>(dialog.FindWindow(1033));
        // Three presses: setting is cancelled and the label stays; setting is confirmed and the
        // label turns to Remove; removing puts it back to Set.
        const std::vector<std::pair<std::string, bool>> expected{
            {"&Set Default Template", false}, // Cancel: not the model
            {"&Remove Default Template", true},
            {"&Set Default Template", false}, // removed without asking
        };
        EXPECT_EQ(button->GetLabel(), "&Set Default Template");
        EXPECT_TRUE(button->IsEnabled());
        for (const auto& [label, model] : expected) {
            PressButton(button);
            EXPECT_EQ(button->GetLabel(), label);
            EXPECT_EQ(note.HasDefaultTemplate(), model);
        }
        // Three presses but two questions: the removal did not ask.
        EXPECT_EQ(asked, 2);
    }
    CNoTemplateNote other;
    // An element whose kind has no default template leaves the button disabled, and so does having
    // no current element at all, as the next block checks.
    CElementData::CurrentElement = &other;
    {
        CGlobalOptionsDialog dialog(nullptr, 3);
        EXPECT_FALSE(dialog.FindWindow(1033)->IsEnabled()) << "DEFTPL_NONE";
    }
    CElementData::CurrentElement = nullptr;
    {
        CGlobalOptionsDialog dialog(nullptr, 3);
        EXPECT_FALSE(dialog.FindWindow(1033)->IsEnabled()) << "no active item";
    }
}

// Ctrl+Alt+K typed into the Misc page's box and OK: the desktop's key is grabbed for the program,
// and pressing it anywhere reaches the program as its own hot key (2).
TEST_F(OptionsDialogTest, MiscHotKeyTypedInTheBoxIsGrabbedAndPressingItReachesTheProgram)
{
    theAppSettings = CAppSettings{};
    IAppUi ui;
    CMemoryAppRegistry registry;
    CApp app(ui, registry);
    app.State().firstInstance = true;
    CX11HotKeys keys;
    std::vector<int> pressed;
    // Opens the real key grabs of the display, so this test covers the way from the typed key to
    // the callback and not just the calls in between.
    ASSERT_TRUE(keys.Open([&pressed](int id) { pressed.push_back(id); }));
    app.SetGlobalHotKeys(&keys);
    SetApp(&app);
    // Grabs the default key first, so there is an old key for the page to give back.
    app.RegisterHotKeys();
    {
        CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_MISC);
        EXPECT_EQ(RunWithInput(dialog, [&] {
                      return std::vector<std::string>{"mousemove " + Centre(dialog.FindWindow(1252)) + " click 1 key ctrl+alt+k",
                                                      "mousemove " + Centre(dialog.FindWindow(IDC_DIALOG_OK)) + " click 1"};
                  }),
                  wxID_OK);
    }
    // 0x4B is the code of the letter K, and the 6 in the high byte is Ctrl together with Alt.
    EXPECT_EQ(theAppSettings.activateHotKey, 0x064B) << "K with Ctrl and Alt";
    ASSERT_TRUE(XDoTool("key ctrl+alt+k"));
    EXPECT_TRUE(RunEventsUntil([&] { return pressed == std::vector<int>{2}; }, 3000));
    ASSERT_TRUE(XDoTool("key ctrl+shift+i"));
    // Gives a wrong second call half a second to arrive. The result is not used; the next line
    // checks that there is still just the one.
    RunEventsUntil([&] { return pressed.size() > 1; }, 500);
    EXPECT_EQ(pressed, std::vector<int>{2}) << "the old key is given back";
    // Releases the keys in case one is still held down, as a stuck modifier would change the input
    // of later tests.
    XDoTool("keyup ctrl shift alt i k");
    // The keys are given back while the grabbing object is still installed; only then are the
    // pointers to these local objects cleared.
    app.UnregisterHotKeys();
    app.SetGlobalHotKeys(nullptr);
    SetApp(nullptr);
}

TEST_F(OptionsDialogTest, TheDayCountMustLieBetweenOneAndAHundred)
{
    CTestMessageHost messages;
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return 1;
    };
    CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_UPDATE);
    auto* days = static_cast<wxTextCtrl*>(dialog.FindWindow(1707));
    COptionsPage* page = dialog.GetPage(OPTIONS_PAGE_UPDATE);
    // One value just below the range, one just above it, one that is no number, and an empty
    // field. Each is refused with its own message, which makes four.
    for (const char* wrong : {"0", "101", "x", ""}) {
        days->SetValue(wrong);
        EXPECT_FALSE(page->OnOK()) << wrong;
    }
    EXPECT_EQ(shown, std::vector<std::string>(4, "Please enter an integer between 1 and 100."));
    // The refusals left the default of 7 in place. The next value has blanks around it and is the
    // upper end of the range, and it is accepted.
    EXPECT_EQ(theAppSettings.autoUpdatePeriod, 7);
    days->SetValue(" 100 ");
    EXPECT_TRUE(page->OnOK());
    EXPECT_EQ(theAppSettings.autoUpdatePeriod, 100);
}

// The Editor page over a note shown with its ruler as the active item.
class EditorOptionsPageTest : public OptionsDialogTest
{
protected:
    void SetUp() override
    {
        OptionsDialogTest::SetUp();
        RegisterEditorOptionsPages();
        // Saved before the reset so that TearDown can put back the settings the program had.
        m_editor = theDocEditSettings;
        theDocEditSettings = CDocEditSettings{};
        theDocEditSettings.showRuler = true;
        // The measuring and the view hosts are installed before the view is made and the note
        // attached to it.
        InstallWxMeasuring();
        InstallNoteViewHosts();
        m_frame = new wxFrame(nullptr, wxID_ANY, "kv-editor-page", wxPoint(0, 0), wxSize(400, 240));
        m_view = new CDocView(m_frame);
        m_frame->Show();
        m_note.Set("ab$");
        m_view->AttachNote(&m_note);
        CElementData::CurrentElement = &m_note;
        RunEventsFor(100);
    }
    void TearDown() override
    {
        // The note is no longer current before its view goes. Destroy only schedules the frame's
        // deletion, so events run before the hosts are taken out.
        CElementData::CurrentElement = nullptr;
        m_frame->Destroy();
        RunEventsFor(50);
        DocumentHost().editor.Uninstall();
        DocumentHost().viewLink.Uninstall();
        theDocEditSettings = m_editor;
        for (int page : {OPTIONS_PAGE_QUICK_TEXT, OPTIONS_PAGE_EDITOR, OPTIONS_PAGE_STAMPING})
            RegisterOptionsPage(page, {});
        OptionsDialogTest::TearDown();
    }
    // A control of the Editor page (the dialog's own windows share some of its numbers).
    static wxWindow* Control(CGlobalOptionsDialog& dialog, int id) { return dialog.GetPage(OPTIONS_PAGE_EDITOR)->FindWindow(id); }
    // Clicks into the text field, selects its text and types over it (nothing typed empties it).
    static std::string TypeInto(wxWindow* field, const std::string& text)
    {
        // Empties the field whether or not anything is typed afterwards; with an empty text the
        // step ends there.
        return "mousemove " + Centre(field) + " click 1 key ctrl+a BackSpace" + (text.empty() ? "" : " type '" + text + "'");
    }

    CDocEditSettings m_editor;
    wxFrame* m_frame = nullptr;
    CDocView* m_view = nullptr;
    ViewNote m_note;
};

TEST_F(EditorOptionsPageTest, OkStoresWhatWasTypedAndTheActiveNoteLosesItsRuler)
{
    // The ruler has to be there first, or its absence at the end would prove nothing.
    ASSERT_NE(m_view->GetRuler(), nullptr);
    CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_EDITOR);
    std::string widthAfterSwitch;
    const int result = RunWithInput(dialog, [&] {
        using namespace EditorPageId;
        // Skip lets the page's own handler run for the same click, and the queued call reads the
        // field after that handler has put in the new value.
        Control(dialog, Spaces)->Bind(wxEVT_RADIOBUTTON, [&](wxCommandEvent& event) {
            event.Skip();
            dialog.CallAfter([&] { widthAfterSwitch = static_cast<wxTextCtrl*>(Control(dialog, TabWidth))->GetValue().utf8_string(); });
        });
        // The delimiter is typed as backslash r, backslash t and two equal signs, and is stored as
        // the real characters. The field marker is left empty and falls back to the bracket. The
        // width is typed after the change to Spaces, so the 6 counts blanks and not inches.
        return std::vector<std::string>{
            TypeInto(Control(dialog, Delimiter), "\\r\\t=="),
            TypeInto(Control(dialog, FieldMarker), ""),
            "mousemove " + Centre(Control(dialog, Spaces)) + " click 1",
            TypeInto(Control(dialog, TabWidth), "6"),
            "mousemove " + Centre(Control(dialog, LockEncrypted)) + " click 1",
            "mousemove " + Centre(Control(dialog, PasteAsNote)) + " click 1",
            "mousemove " + Centre(Control(dialog, Ruler)) + " click 1",
            "mousemove " + Centre(dialog.FindWindow(IDC_DIALOG_OK)) + " click 1"};
    });
    ASSERT_EQ(result, wxID_OK);
    EXPECT_EQ(widthAfterSwitch, "4") << "Spaces shows the count of blanks";
    EXPECT_EQ(theAppSettings.fileDelimiter, "\r\t==");
    EXPECT_EQ(theAppSettings.fieldMarker, '[');
    EXPECT_EQ(theAppSettings.alwaysPasteAsNote, 1);
    EXPECT_EQ(theDocEditSettings.tabType, 1);
    EXPECT_EQ(theDocEditSettings.spacesPerTab, 6);
    EXPECT_DOUBLE_EQ(theDocEditSettings.basicTabInches, 0.5) << "the distance keeps its value";
    EXPECT_FALSE(theDocEditSettings.lockEncryptedText);
    EXPECT_FALSE(theDocEditSettings.showRuler);
    EXPECT_EQ(m_view->GetRuler(), nullptr) << "the active note's view closes its ruler at once";

    // The editor's Tab key now types blanks up to the next multiple of six.
    m_note.SetCaretRaw(1);
    // From column 1 the next multiple of six is 6, so five blanks go in between a and b.
    m_note.InsertTab();
    EXPECT_EQ(m_note.Raw().substr(0, 7), "a     b");

    // Switched on again, the ruler comes with the next note the view shows.
    CGlobalOptionsDialog again(nullptr, OPTIONS_PAGE_EDITOR);
    ASSERT_EQ(RunWithInput(again, [&] {
                  return std::vector<std::string>{"mousemove " + Centre(Control(again, EditorPageId::Ruler)) + " click 1",
                                                  "mousemove " + Centre(again.FindWindow(IDC_DIALOG_OK)) + " click 1"};
              }),
              wxID_OK);
    EXPECT_TRUE(theDocEditSettings.showRuler);
    // Switching the ruler on does not touch a view that already shows its note; attaching the note
    // again brings the ruler.
    EXPECT_EQ(m_view->GetRuler(), nullptr);
    m_view->AttachNote(&m_note);
    EXPECT_NE(m_view->GetRuler(), nullptr);
}

TEST_F(EditorOptionsPageTest, AWidthOutOfRangeKeepsItsModeAndCancelStoresNothing)
{
    CTestMessageHost messages;
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return 1;
    };
    CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_EDITOR);
    bool distanceChosen = true;
    const int result = RunWithInput(dialog, [&] {
        using namespace EditorPageId;
        // Reads the button after the page has dealt with the click: the page refuses the 11 and
        // takes the choice of Distance back.
        Control(dialog, Distance)->Bind(wxEVT_RADIOBUTTON, [&](wxCommandEvent& event) {
            event.Skip();
            dialog.CallAfter([&] { distanceChosen = static_cast<wxRadioButton*>(Control(dialog, Distance))->GetValue(); });
        });
        return std::vector<std::string>{"mousemove " + Centre(Control(dialog, Spaces)) + " click 1",
                                        TypeInto(Control(dialog, TabWidth), "11"),
                                        "mousemove " + Centre(Control(dialog, Distance)) + " click 1",
                                        "mousemove " + Centre(Control(dialog, Ruler)) + " click 1",
                                        "mousemove " + Centre(dialog.FindWindow(IDC_DIALOG_CANCEL)) + " click 1"};
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // One message only: the wrong width is still in the field when Cancel is clicked, but Cancel
    // does not check it.
    EXPECT_EQ(shown, (std::vector<std::string>{"Please enter an integer between 1 and 10."}));
    EXPECT_FALSE(distanceChosen) << "the refused field keeps the Spaces mode";
    EXPECT_EQ(theDocEditSettings.tabType, 0);
    EXPECT_EQ(theDocEditSettings.spacesPerTab, 4);
    EXPECT_TRUE(theDocEditSettings.showRuler);
    // The ruler box was clicked before Cancel, so this shows that the view is changed on OK and
    // not by the click.
    EXPECT_NE(m_view->GetRuler(), nullptr);
}

// The Quick Text page shows the stored lines one a line and stores what was typed with the
// line breaks of the settings file; its empty lines stay.
TEST_F(EditorOptionsPageTest, TheQuickTextPageKeepsItsLinesAndTheEmptyOnesBetween)
{
    theAppSettings.quickText = "Old one\r\nOld two";
    CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_QUICK_TEXT);
    std::string shown;
    const int result = RunWithInput(dialog, [&] {
        auto* text = static_cast<wxTextCtrl*>(dialog.GetPage(OPTIONS_PAGE_QUICK_TEXT)->FindWindow(QuickTextPageId::Text));
        shown = text->GetValue().utf8_string();
        // The first Return ends the line and the second makes an empty one, so the stored text has
        // two line breaks in a row, each as carriage return and line feed.
        return std::vector<std::string>{TypeInto(text, "Regards"), "key Return Return", "type 'regarding'",
                                        "mousemove " + Centre(dialog.FindWindow(IDC_DIALOG_OK)) + " click 1"};
    });
    ASSERT_EQ(result, wxID_OK);
    // The field shows a plain line feed where the settings have carriage return and line feed.
    EXPECT_EQ(shown, "Old one\nOld two");
    EXPECT_EQ(theAppSettings.quickText, "Regards\r\n\r\nregarding");
}

// The Stamping page; the stamps and template markers in use are kept and put back.
class StampPageTest : public OptionsDialogTest
{
protected:
    void SetUp() override
    {
        OptionsDialogTest::SetUp();
        RegisterEditorOptionsPages();
        // The stamp settings, the counter and the element options are all global and changed by
        // OK, so all three are saved here and put back in TearDown.
        m_settings = theDocSettings;
        m_count = StampCount;
        m_options = GetElementOptions();
        theDocSettings = CDocSettings{};
        StampCount = 1;
    }
    void TearDown() override
    {
        theDocSettings = m_settings;
        StampCount = m_count;
        SetElementOptions(m_options);
        RegisterOptionsPage(OPTIONS_PAGE_QUICK_TEXT, {});
        RegisterOptionsPage(OPTIONS_PAGE_EDITOR, {});
        RegisterOptionsPage(OPTIONS_PAGE_STAMPING, {});
        OptionsDialogTest::TearDown();
    }
    // A control of the page shown, or the dialog's OK and Cancel.
    static wxWindow* Control(CGlobalOptionsDialog& dialog, int id)
    {
        // Looked up on the current page first of all, because controls of different pages may
        // share a number; only OK and Cancel belong to the dialog itself.
        return id == IDC_DIALOG_OK || id == IDC_DIALOG_CANCEL ? dialog.FindWindow(id)
                                                  : dialog.GetPage(dialog.GetCurrentPage())->FindWindow(id);
    }
    // Steps are made on the window thread just before they are sent: a control shown by the step
    // before has only then its place.
    using Step = std::function<std::string()>;
    static Step Click(CGlobalOptionsDialog& dialog, int id)
    {
        // Answers a function and not the finished text, so the position is worked out when the
        // step is due.
        return [&dialog, id] { return "mousemove " + Centre(Control(dialog, id)) + " click 1"; };
    }
    static Step TypeInto(CGlobalOptionsDialog& dialog, int id, const std::string& text)
    {
        return [&dialog, id, text] { return "mousemove " + Centre(Control(dialog, id)) + " click 1 key ctrl+a BackSpace type '" + text + "'"; };
    }
    int RunSteps(CGlobalOptionsDialog& dialog, const std::function<std::vector<Step>()>& script)
    {
        std::thread input;
        dialog.CallAfter([&] {
            // The list of steps is made on the window thread, which also lets the script bind
            // handlers to the controls. The thread gets its own copy of the list.
            const std::vector<Step> steps = script();
            input = std::thread([&dialog, steps] {
                for (const Step& step : steps) {
                    // Waits before each step, so the control to be clicked is measured after the
                    // step before has changed the page.
                    WaitForUiQuiet();
                    std::string command;
                    std::atomic<bool> made{false};
                    // The command is made on the window thread and the flag is set last, so the
                    // input thread reads the text only when it is complete.
                    dialog.CallAfter([&] {
                        command = step();
                        made = true;
                    });
                    // At most 500 waits of 10 ms, about five seconds.
                    for (int i = 0; i < 500 && !made; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    XDoTool(command);
                }
            });
        });
        const int result = dialog.ShowModal();
        // The thread refers to the dialog and has to end before the caller's dialog goes out of
        // scope.
        if (input.joinable())
            input.join();
        return result;
    }
    // Which of these controls are shown once the radio with that id was clicked.
    static void RecordShownAfter(CGlobalOptionsDialog& dialog, int radio, const std::vector<int>& ids, std::vector<bool>& shown)
    {
        // The page's own handler runs because of Skip, and the queued call looks at the controls
        // after it. The ids are copied into the handler, while the result is written through a
        // reference and has to outlive the dialog.
        Control(dialog, radio)->Bind(wxEVT_RADIOBUTTON, [&dialog, ids, &shown](wxCommandEvent& event) {
            event.Skip();
            dialog.CallAfter([&dialog, ids, &shown] {
                // Starts afresh on each click, so the list describes the last one.
                shown.clear();
                for (int id : ids)
                    shown.push_back(Control(dialog, id)->IsShown());
            });
        });
    }

    CDocSettings m_settings;
    int m_count = 1;
    ElementOptions m_options;
};

TEST_F(StampPageTest, EachKindKeepsItsEditsAndOkStoresThemForTheStampsAndTemplates)
{
    CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_STAMPING);
    std::vector<bool> durationShows, caretShows;
    using namespace StampPageId;
    // The order of these controls is the order of the values in the two expected lists below.
    const std::vector<int> parts = {Marker, Prefix, Suffix, Counter, Switch, ReplaceNote, CaretNote};
    const int result = RunSteps(dialog, [&] {
        RecordShownAfter(dialog, Duration, parts, durationShows);
        RecordShownAfter(dialog, Caret, parts, caretShows);
        // The kinds share one set of fields, so the prefix typed for the date and the one typed
        // for the duration go into the same control. Each has to come back under its own kind when
        // OK stores them.
        return std::vector<Step>{TypeInto(dialog, Prefix, "On "),
                                        TypeInto(dialog, Marker, "\\r"),
                                        Click(dialog, Time),
                                        TypeInto(dialog, Suffix, "h"),
                                        Click(dialog, Switch),
                                        Click(dialog, Count),
                                        TypeInto(dialog, Counter, "100"),
                                        Click(dialog, Duration),
                                        TypeInto(dialog, Prefix, "took "),
                                        Click(dialog, Caret),
                                        Click(dialog, IDC_DIALOG_OK)};
    });
    ASSERT_EQ(result, wxID_OK);
    // A duration has only a prefix and a suffix; a caret stamp has only its marker and a note.
    EXPECT_EQ(durationShows, (std::vector<bool>{false, true, true, false, false, false, false}));
    EXPECT_EQ(caretShows, (std::vector<bool>{true, false, false, false, false, false, true}));
    EXPECT_EQ(theDocSettings.datePrefix, "On ");
    EXPECT_EQ(theDocSettings.dateMarker, "\r") << "the escape is stored as the character";
    EXPECT_EQ(theDocSettings.timeSuffix, "h");
    EXPECT_EQ(theDocSettings.showSeconds, 1);
    EXPECT_EQ(theDocSettings.dateLongFormat, 0);
    EXPECT_EQ(theDocSettings.durationPrefix, "took ");
    EXPECT_EQ(theDocSettings.countMarker, "@k");
    // OK also passes the marker to the options of the elements, which are kept apart from the
    // document settings.
    EXPECT_EQ(GetElementOptions().stampDateMarker, "\r") << "new items from templates fill the new marker";
    std::string first, second, step;
    // Building the text uses the counter up: it starts at the 100 typed above and the second stamp
    // has 101. The blank after the number is part of the stamp.
    BuildStampText(STAMP_COUNT, first, step);
    BuildStampText(STAMP_COUNT, second, step);
    EXPECT_EQ(first, "100 ");
    EXPECT_EQ(second, "101 ");

    // Shown again, the carriage return is the two characters.
    CGlobalOptionsDialog again(nullptr, OPTIONS_PAGE_STAMPING);
    // Together with the stored value above this covers both directions: typed as two characters,
    // stored as one, shown as two again.
    EXPECT_EQ(static_cast<wxTextCtrl*>(Control(again, Marker))->GetValue(), "\\r");
}

TEST_F(StampPageTest, ACounterThatIsNoIntegerKeepsItsKindAndCancelStoresNothing)
{
    CTestMessageHost messages;
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return 1;
    };
    CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_STAMPING);
    std::vector<bool> afterDate;
    using namespace StampPageId;
    const int result = RunSteps(dialog, [&] {
        RecordShownAfter(dialog, Date, {Counter}, afterDate);
        // 12a is refused when the script tries to leave the counter for the date, so the kind does
        // not change. Cancel then drops the prefix typed for the date as well.
        return std::vector<Step>{TypeInto(dialog, Prefix, "x"), Click(dialog, Count), TypeInto(dialog, Counter, "12a"),
                                        Click(dialog, Date), Click(dialog, IDC_DIALOG_CANCEL)};
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(shown, (std::vector<std::string>{"Please enter an integer."}));
    // The one value is for the counter field: it is still visible after the click on Date.
    EXPECT_EQ(afterDate, (std::vector<bool>{true})) << "the counter stays on the page";
    EXPECT_EQ(theDocSettings.datePrefix, "");
    EXPECT_EQ(StampCount, 1);
}

// Uses the step runner and the saved settings of the stamp tests and adds only the registration of
// its own page.
class OutlinePageTest : public StampPageTest
{
protected:
    void SetUp() override
    {
        StampPageTest::SetUp();
        RegisterOutlineOptionsPage();
    }
    void TearDown() override
    {
        // Takes its own page out first and then lets the base class undo the rest, in the reverse
        // order of SetUp.
        RegisterOptionsPage(OPTIONS_PAGE_OUTLINE, {});
        StampPageTest::TearDown();
    }
    // Which of these controls are enabled once the radio with that id was clicked.
    static void RecordEnabledAfter(CGlobalOptionsDialog& dialog, int radio, const std::vector<int>& ids,
                                   std::vector<bool>& enabled)
    {
        // The same way of looking as RecordShownAfter, but for whether a control can be used and
        // not whether it is visible.
        Control(dialog, radio)->Bind(wxEVT_RADIOBUTTON, [&dialog, ids, &enabled](wxCommandEvent& event) {
            event.Skip();
            dialog.CallAfter([&dialog, ids, &enabled] {
                enabled.clear();
                for (int id : ids)
                    enabled.push_back(Control(dialog, id)->IsEnabled());
            });
        });
    }
};

// Each mode enables its own controls; an indentation out of range keeps the page open with the
// range's message; OK stores every value.
TEST_F(OutlinePageTest, EachModeEnablesItsControlsAndOkStoresTheValues)
{
    CTestMessageHost messages;
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return 1;
    };
    CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_OUTLINE);
    ASSERT_EQ(dialog.GetCurrentPage(), OPTIONS_PAGE_OUTLINE);
    using namespace OutlinePageId;
    // The two lists expected below give their values in this order.
    const std::vector<int> parts = {PageBreak, Fonts, TabCharacter, Custom, Indent, Unit};
    std::vector<bool> afterPoints, afterTabs;
    const int result = RunSteps(dialog, [&] {
        RecordEnabledAfter(dialog, PointSize, parts, afterPoints);
        RecordEnabledAfter(dialog, TabCharacter, parts, afterTabs);
        // The first OK meets an indentation of 6, beyond the limit of 5, so the page gives its
        // message and stays open. The 1.5 typed next is in range; then the mode changes to the
        // point size, and the second OK closes the dialog.
        return std::vector<Step>{Click(dialog, TabCharacter), Click(dialog, Custom), TypeInto(dialog, Indent, "6"),
                                 Click(dialog, IDC_DIALOG_OK),      TypeInto(dialog, Indent, "1.5"),
                                 Click(dialog, PointSize),    TypeInto(dialog, PageBreak, "0"),
                                 Click(dialog, CaptionsOnly), Click(dialog, IDC_DIALOG_OK)};
    });
    ASSERT_EQ(result, wxID_OK);
    EXPECT_EQ(afterTabs, (std::vector<bool>{false, false, true, true, false, false})) << "no custom indent with tabs";
    // The page break and fonts belong to the point size mode, and the tab controls are then out of
    // use.
    EXPECT_EQ(afterPoints, (std::vector<bool>{true, true, false, false, false, false}));
    EXPECT_EQ(shown, (std::vector<std::string>{"Please enter a number between 0 and 5."}));
    EXPECT_TRUE(theAppSettings.summaryByPointSize);
    EXPECT_EQ(theAppSettings.summaryDefaultTabs, 0);
    // The width typed before the mode changed is stored too, although its field was disabled by
    // the time OK was clicked.
    EXPECT_FLOAT_EQ(theAppSettings.summaryTabInches, 1.5f);
    EXPECT_EQ(theAppSettings.summaryPageBreakIncr, 0);
    EXPECT_EQ(theAppSettings.summaryCaptionsOnly, 1);
}

// The Text Fonts rows show size and face; a row's button stores the chosen font and colour at
// once, a face that is no TrueType font only after the question, and Cancel only closes.
TEST_F(OutlinePageTest, TextFontsStoreEachRowsChoiceAtOnce)
{
    CTestMessageHost messages;
    std::vector<std::string> asked;
    int answer = Msg::IdCancel;
    messages.showMessage = [&](const std::string& text, unsigned) {
        asked.push_back(text);
        return answer;
    };
    // Stands in for the font chooser: the first call picks Choice Sans, later ones Bitmap Face,
    // each at 14 points and in red.
    struct CScriptedFonts final : IOutlineFonts {
        int chosen = 0;
        bool ChooseOutlineFont(wxWindow*, LOGFONT& font, COLORREF& color) override
        {
            MakeLogFont(font, chosen++ == 0 ? "Choice Sans" : "Bitmap Face", 14, GetScreenPixelsPerInch());
            color = RGB(255, 0, 0);
            return true;
        }
    } outlineFonts;
    CScopedHost outlineScope(AppHost().outlineFonts, &outlineFonts);
    // Reports only Choice Sans as a TrueType font, so just the second choice leads to the
    // question.
    CScopedFontLister fonts([](const std::string& family) {
        return std::vector<CInstalledFont>{{0, family == "Choice Sans"}};
    });
    MakeLogFont(theAppSettings.summaryFonts[2], "Old Face", 10, GetScreenPixelsPerInch());
    COutlineFontDialog dialog(nullptr);
    auto label = [&](int id) { return std::string(static_cast<wxStaticText*>(dialog.FindWindow(id))->GetLabel().utf8_str()); };
    // The control tables are one ahead of the stored fonts: row 3 shows summaryFonts[2], which was
    // set just before the dialog was made.
    EXPECT_EQ(label(COutlineFontDialog::kSizes[3]), "10 pts.");
    EXPECT_EQ(label(COutlineFontDialog::kFaces[3]), "Old Face");
    std::thread input;
    dialog.CallAfter([&] {
        input = std::thread([&dialog] {
            // The buttons' places are read once the window manager has placed the dialog.
            SettledScreenRect([&dialog]() -> std::optional<wxRect> { return dialog.GetScreenRect(); });
            const std::optional<std::vector<std::string>> places = AskUiThread<std::vector<std::string>>([&dialog] {
                return std::vector<std::string>{Centre(dialog.FindWindow(COutlineFontDialog::kButtons[3])),
                                                Centre(dialog.FindWindow(COutlineFontDialog::kButtons[4])),
                                                Centre(dialog.FindWindow(COutlineFontDialog::IDC_CANCEL))};
            });
            // Without the buttons' places nothing could be clicked, so Escape closes the dialog
            // and the test does not hang in ShowModal.
            if (!places) {
                XDoTool("key Escape");
                return;
            }
            // Row 3, then row 4, then Cancel. The places are read once beforehand, as the buttons
            // do not move between the steps.
            for (const std::string& place : *places) {
                XDoTool("mousemove --sync " + place + " click 1");
                WaitForUiQuiet();
            }
        });
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    input.join();
    // The dialog was left with Cancel, yet the choice is stored: the row's button had written it
    // at once.
    EXPECT_STREQ(theAppSettings.summaryFonts[2].lfFaceName, "Choice Sans");
    EXPECT_EQ(theAppSettings.summaryColors[2], RGB(255, 0, 0));
    EXPECT_EQ(label(COutlineFontDialog::kSizes[3]), "14 pts.");
    EXPECT_EQ(label(COutlineFontDialog::kFaces[3]), "Choice Sans");
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "Non True-Type fonts may not be printed as displayed on your screen.\nProceed anyway?"}));
    // The answer to the question was Cancel, so the font of row 4 must not have become the one
    // chosen.
    EXPECT_STRNE(theAppSettings.summaryFonts[3].lfFaceName, "Bitmap Face") << "the question was cancelled";
}

class StampOptionsCommandTest : public CMainFrameTest
{
};

TEST_F(StampOptionsCommandTest, OpensTheOptionsAtTheStampingPage)
{
    RegisterEditorOptionsPages();
    AddStampOptionsCommand(*m_frame);
    int shownPage = -1;
    // The command opens a modal dialog, so it is a timer ticking inside that dialog's loop that
    // finds it, notes its page and closes it.
    wxTimer timer(m_frame);
    m_frame->Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CGlobalOptionsDialog*>(top); dialog && dialog->IsModal()) {
                shownPage = dialog->GetCurrentPage();
                // Stopped before the dialog ends, so no further tick can look for one.
                timer.Stop();
                dialog->EndModal(wxID_CANCEL);
            }
    });
    timer.Start(50);
    m_frame->PostCommand(ID_STAMP_OPTIONS);
    // The command is only posted above. It is this loop that delivers it, and the wait ends once
    // the timer has noted a page.
    EXPECT_TRUE(RunEventsUntil([&] { return shownPage >= 0; }));
    EXPECT_EQ(shownPage, OPTIONS_PAGE_STAMPING);
    timer.Stop();
    RegisterOptionsPage(OPTIONS_PAGE_QUICK_TEXT, {});
    RegisterOptionsPage(OPTIONS_PAGE_EDITOR, {});
    RegisterOptionsPage(OPTIONS_PAGE_STAMPING, {});
}

} // namespace

namespace {

// The tree's captions and every control of every page show whole in the desktop's fonts.
TEST_F(OptionsDialogTest, NoLabelOfTheTreeOrOfAnyPageIsCut)
{
    // With the speller running the Spelling page is built as well, so its labels are measured
    // along with the others.
    ASSERT_TRUE(StartSpeller());
    {
        CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_SPELLING);
        dialog.GetTree()->ExpandAll();
        dialog.Show();
        RunEventsFor(200);
        int pages = 0;
        for (int number = 0; number < kOptionsPageCount; ++number) {
            // Numbers without a built page are passed over, as are pages the dialog will not
            // select.
            if (!dialog.GetPage(number) || !dialog.SelectPage(number))
                continue;
            ++pages;
            // The page gets time to be laid out and painted before its controls are measured.
            RunEventsFor(100);
            const std::vector<std::string> clipped = ClippedControls(&dialog);
            EXPECT_TRUE(clipped.empty()) << "page " << number << ": " << ::testing::PrintToString(clipped);
        }
        // Makes sure that pages really were looked at, as the loop would also pass with none
        // built.
        EXPECT_GE(pages, 4);
    }
    StopSpeller();
}

} // namespace
