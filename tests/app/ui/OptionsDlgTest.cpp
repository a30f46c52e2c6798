#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <atomic>
#include <thread>

#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/OptionsPages.h"
#include "app/ui/OptionsDlg.h"
#include "foundation/HelpTopic.h"
#include "support/ScratchDataFolder.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"
#include "views/Speller.h"

namespace {

class CFakePage : public COptionsPage
{
public:
    CFakePage(wxWindow* parent, const wxString& title, wxSize size) : COptionsPage(parent, wxID_ANY, title)
    {
        SetMinSize(size);
    }
    bool OnOK() override
    {
        ++oks;
        return valid;
    }
    void OnCancel() override { ++cancels; }
    std::atomic<bool> valid{true};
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
        theAppSettings = CAppSettings{};
        theBarSettings = CBarSettings{};
        RegisterApplicationOptionsPages();
        RegisterOptionsPage(0, [this](wxWindow* parent) {
            return level = new CFakePage(parent, "Korvane Skill Level", wxSize(200, 150));
        });
        RegisterOptionsPage(31, [this](wxWindow* parent) {
            return receiving = new CFakePage(parent, "Receiving options", wxSize(420, 380));
        });
    }
    void TearDown() override
    {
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
        const wxPoint point = window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
        return std::to_string(point.x) + " " + std::to_string(point.y);
    }
    // Runs the dialog modally; script gets it once shown and answers the xdotool commands to send,
    // one a step, from a thread while the dialog runs.
    int RunWithInput(CGlobalOptionsDialog& dialog, const std::function<std::vector<std::string>()>& script)
    {
        std::thread input;
        dialog.CallAfter([&] {
            const std::vector<std::string> steps = script();
            input = std::thread([steps] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                for (const std::string& step : steps) {
                    XDoTool(step);
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                }
            });
        });
        const int result = dialog.ShowModal();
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
    CGlobalOptionsDialog dialog(nullptr, 64);
    wxTreeCtrl* tree = dialog.GetTree();
    EXPECT_EQ(Children(tree, tree->GetRootItem()),
              (std::vector<std::string>{"Korvane Skill Level", "Internet", "E-mail", "Update"}));
    EXPECT_EQ(Children(tree, Child(tree, tree->GetRootItem(), "E-mail")), (std::vector<std::string>{"Receiving"}));
    EXPECT_EQ(dialog.GetCurrentPage(), 0) << "64 and more open page 0";
    EXPECT_TRUE(level->IsShown());

    CGlobalOptionsDialog spelling(nullptr, OPTIONS_PAGE_SPELLING);
    EXPECT_EQ(spelling.GetCurrentPage(), -1) << "no page of that number is built";
    for (int page : {0, 28, 31, 63})
        EXPECT_FALSE(spelling.GetPage(page)->IsShown()) << page;

    CGlobalOptionsDialog internet(nullptr, OPTIONS_PAGE_INTERNET);
    EXPECT_EQ(internet.GetCurrentPage(), OPTIONS_PAGE_INTERNET);
    EXPECT_EQ(internet.GetHeaderText(), " Internet");
    EXPECT_EQ(GetHelpTopic(), 260);
    ASSERT_TRUE(internet.SelectPage(31));
    EXPECT_EQ(internet.GetHeaderText(), " Receiving");
    EXPECT_EQ(GetHelpTopic(), 214);
    EXPECT_FALSE(internet.GetPage(OPTIONS_PAGE_INTERNET)->IsShown());
    // Each page keeps its own size inside an area that fits the largest.
    EXPECT_EQ(internet.GetPage(31)->GetSize(), wxSize(420, 380));
    EXPECT_EQ(internet.GetPage(0)->GetSize(), wxSize(200, 150));
}

TEST_F(OptionsDialogTest, TheSpellingPageIsOfferedWhileTheSpellerRuns)
{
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
    tree->Expand(group);
    RunEventsFor(100);
    EXPECT_FALSE(dialog.GetHint()->IsShown());
    tree->Collapse(group);
    RunEventsFor(100);
    EXPECT_TRUE(dialog.GetHint()->IsShown());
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
        dialog.SelectPage(31);
        receiving->valid = false;
        dialog.SelectPage(OPTIONS_PAGE_INTERNET);
        const std::string ok = Centre(dialog.FindWindow(wxID_OK));
        // The first OK is refused by the receiving page; the timer makes it valid, the second closes.
        timer.SetOwner(&dialog);
        dialog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (receiving->oks == 1 && pagesAfterFirstOk.empty()) {
                pagesAfterFirstOk.push_back(dialog.GetCurrentPage());
                receiving->valid = true;
                timer.Stop();
            }
        });
        timer.Start(20);
        return std::vector<std::string>{"mousemove " + ok + " click 1", "sleep 0.5", "mousemove " + ok + " click 1"};
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(pagesAfterFirstOk, (std::vector<int>{31}));
    EXPECT_EQ(receiving->oks, 2);
    EXPECT_EQ(level->oks, 0) << "a page never shown gets no OK";
    EXPECT_EQ(level->cancels, 0);
    EXPECT_EQ(dialog.GetCurrentPage(), 31);
}

TEST_F(OptionsDialogTest, UpdatePageBoxesActAtOnceAndCancelPutsThemBack)
{
    ASSERT_TRUE(theBarSettings.markNewFeatures);
    theAppSettings.checkUpdatesOnStart = 0;
    CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_UPDATE);
    std::vector<bool> seen;
    bool daysEnabled = false;
    wxTimer timer;
    const int result = RunWithInput(dialog, [&] {
        timer.SetOwner(&dialog);
        dialog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // Ticks after Cancel closed the dialog would see the settings already put back.
            if (!dialog.IsShown())
                return;
            if (seen.empty() || seen.back() != theBarSettings.markNewFeatures)
                seen.push_back(theBarSettings.markNewFeatures);
            daysEnabled |= dialog.FindWindow(1707)->IsEnabled();
        });
        timer.Start(20);
        return std::vector<std::string>{"mousemove " + Centre(dialog.FindWindow(1242)) + " click 1",
                                        "mousemove " + Centre(dialog.FindWindow(1599)) + " click 1",
                                        "mousemove " + Centre(dialog.FindWindow(wxID_CANCEL)) + " click 1"};
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(seen, (std::vector<bool>{true, false})) << "the box writes its setting when clicked";
    EXPECT_TRUE(daysEnabled) << "the day field follows the start-up check box";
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
    CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_UPDATE);
    ASSERT_TRUE(dialog.SelectPage(OPTIONS_PAGE_INTERNET));
    theBarSettings.markNewFeatures = false;
    ASSERT_TRUE(dialog.SelectPage(OPTIONS_PAGE_UPDATE));
    EXPECT_FALSE(dialog.FindWindow(1710)->IsShown());
}

TEST_F(OptionsDialogTest, InternetPageStoresTheTypedProxyOnOkAndNothingOnCancel)
{
    for (const bool ok : {false, true}) {
        theAppSettings = CAppSettings{};
        CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_INTERNET);
        bool fieldsEnabledAtOpen = true;
        const int result = RunWithInput(dialog, [&] {
            fieldsEnabledAtOpen = dialog.FindWindow(1639)->IsEnabled() || dialog.FindWindow(1640)->IsEnabled();
            return std::vector<std::string>{
                "mousemove " + Centre(dialog.FindWindow(1638)) + " click 1",
                "mousemove " + Centre(dialog.FindWindow(1639)) + " click 1 type proxy.example.org",
                "mousemove " + Centre(dialog.FindWindow(1640)) + " click 1 type 8080",
                "mousemove " + Centre(dialog.FindWindow(1150)) + " click 1",
                "mousemove " + Centre(dialog.FindWindow(ok ? wxID_OK : wxID_CANCEL)) + " click 1"};
        });
        EXPECT_EQ(result, ok ? wxID_OK : wxID_CANCEL);
        EXPECT_FALSE(fieldsEnabledAtOpen);
        EXPECT_EQ(theAppSettings.useHttpProxy, ok ? 1 : 0);
        EXPECT_EQ(theAppSettings.httpProxy, ok ? "proxy.example.org" : "");
        EXPECT_EQ(theAppSettings.httpProxyPort, ok ? "8080" : "");
        EXPECT_EQ(theAppSettings.autoHyperlinking, !ok);
        EXPECT_EQ(theAppSettings.useFtpProxy, 0);
    }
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
    for (const char* wrong : {"0", "101", "x", ""}) {
        days->SetValue(wrong);
        EXPECT_FALSE(page->OnOK()) << wrong;
    }
    EXPECT_EQ(shown, std::vector<std::string>(4, "Please enter an integer between 1 and 100."));
    EXPECT_EQ(theAppSettings.autoUpdatePeriod, 7);
    days->SetValue(" 100 ");
    EXPECT_TRUE(page->OnOK());
    EXPECT_EQ(theAppSettings.autoUpdatePeriod, 100);
}

} // namespace
