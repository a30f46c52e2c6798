// The web page view in a real window under X: the toolbar's buttons that do not fit behind the
// chevron, whose menu (opened by a real click) runs the hidden buttons' commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/webview.h>

#include "app/AppSettings.h"
#include "elements/ElementsHost.h"
#include "html/HtmlData.h"
#include "html/ui/CallBrowserCommand.h"
#include "html/ui/HtmlView.h"
#include "WebKitWindowTest.h"
#include "support/DialogSteps.h"
#include "support/HeldInput.h"
#include "support/RecordingDesktop.h"
#include "support/ScopedHost.h"
#include "support/ScreenCapture.h"
#include "support/WxTestLoop.h"
#include "topics/ElementFactory.h"
#include "views/ui/ElemView.h"

namespace {

std::string At(const wxPoint& p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

class WebPageViewWindow : public CWebKitWindowTest
{
protected:
    WebPageViewWindow() : CWebKitWindowTest("kv-webview", wxSize(1000, 480)) {}
    void RegisterKinds() override
    {
        RegisterWebPages();
        RegisterHtmlViews();
    }
    CHtmlView* Open(const std::string& address)
    {
        auto* page = static_cast<CHtmlData*>(CreateElementOfType(ET_WEB_PAGE));
        page->SetCaption("Web");
        page->SetInitialURL(address);
        EXPECT_GE(m_root->AppendChild(page), 0);
        const bool browser = theAppSettings.callBrowserOnWebPage;
        theAppSettings.callBrowserOnWebPage = true;
        auto* view = dynamic_cast<CHtmlView*>(page->CreateView());
        theAppSettings.callBrowserOnWebPage = browser;
        return view;
    }
};

TEST_F(WebPageViewWindow, ButtonsThatDoNotFitAreInTheChevronsMenu)
{
    CRecordingDesktop desktop;
    CScopedHost<IElementDesktop> installed{ElementsHost().desktop, &desktop};
    const std::string address = "http://127.0.0.1:9/page.html"; // refused at once, nothing listens there
    CHtmlView* view = Open(address);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitUntilPlaced(m_frame));
    wxWindow* toolbar = view->GetChevron()->GetParent();
    wxButton* chevron = view->GetChevron();

    // Wide enough for the row: no chevron. Narrower: the leading buttons that fit, then the chevron.
    view->SetSize(wxSize(980, 400));
    RunEventsFor(300);
    EXPECT_EQ(view->GetShownButtons(), 11);
    EXPECT_FALSE(chevron->IsShown());
    view->SetSize(wxSize(420, 400));
    RunEventsFor(300);
    const int shown = view->GetShownButtons();
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 9) << "the window is not narrow enough for the test";
    ASSERT_TRUE(chevron->IsShown());
    int right = 0, count = 0;
    for (wxWindow* child : toolbar->GetChildren())
        if (child != chevron && child->IsShown()) {
            right = std::max(right, child->GetRect().GetRight());
            ++count;
        }
    EXPECT_EQ(count, shown);
    EXPECT_LT(right, chevron->GetRect().GetLeft());
    EXPECT_LE(chevron->GetRect().GetRight(), toolbar->GetClientSize().x);

    // The chevron's menu lists the hidden buttons from the first hidden one on; the entry of
    // "Open This URL In External Browser" (position 9) runs its command.
    ASSERT_TRUE(RunEventsUntil([view] { return !view->GetAddressBox()->GetValue().empty(); }, 5000));
    const wxRect box = chevron->GetScreenRect();
    const wxPoint click(box.x + box.width / 2, box.y + box.height / 2);
    std::vector<DialogStep> steps = ClickAtScreen(click);
    steps.push_back(DialogStep(OwnPopupShown, [] {
        if (const char* shot = std::getenv("KV_SHOT_WEBPAGE_CHEVRON"))
            std::system(("import -window root '" + std::string(shot) + "'").c_str());
        return std::string();
    }));
    for (int entry = shown; entry <= 9; ++entry)
        steps.push_back("key Down");
    steps.push_back("key Return");
    ASSERT_TRUE(RunStepsUntil(steps, [&desktop] { return !desktop.opened.empty(); }))
        << "the chevron's menu did not run the entry's command";
    EXPECT_EQ(desktop.opened, std::vector<std::string>{address});
}

} // namespace

// Call Browser: a web page shown in another window gets its browser window in that window's
// place; one that has it keeps it.
TEST_F(WebPageViewWindow, CallBrowserMakesThePagesWindowItsBrowser)
{
    CRecordingDesktop desktop;
    CScopedHost<IElementDesktop> installed{ElementsHost().desktop, &desktop};
    const bool browser = theAppSettings.callBrowserOnWebPage;
    theAppSettings.callBrowserOnWebPage = false;
    auto* page = static_cast<CHtmlData*>(CreateElementOfType(ET_WEB_PAGE));
    page->SetCaption("Web");
    page->SetInitialURL("http://127.0.0.1:9/page.html");
    ASSERT_GE(m_root->AppendChild(page), 0);
    page->CreateView();
    EXPECT_EQ(dynamic_cast<CHtmlView*>(static_cast<CElementView*>(page->GetView())), nullptr)
        << "without the setting the page opens in another window";
    EXPECT_EQ(page->GetBrowserWindow(), nullptr);

    EXPECT_TRUE(RunCallBrowserCommand(page));
    auto* view = dynamic_cast<CHtmlView*>(static_cast<CElementView*>(page->GetView()));
    ASSERT_NE(view, nullptr);
    EXPECT_NE(page->GetBrowserWindow(), nullptr);
    EXPECT_FALSE(page->IsShowingInBrowser());
    RunEventsFor(200);
    EXPECT_TRUE(RunCallBrowserCommand(page));
    EXPECT_EQ(static_cast<CElementView*>(page->GetView()), view) << "the browser window stays";
    theAppSettings.callBrowserOnWebPage = browser;
}
