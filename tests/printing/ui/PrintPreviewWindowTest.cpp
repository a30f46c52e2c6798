/*
 * Opens the print preview on a made-up letter printer and checks paging, zooming and how it ends.
 * The fixture makes a test item the current element; the preview lets it print into a
 * CPageRecorder from the test printer and then shows the recorded pages. The item counts its print
 * calls, which is how the tests tell a replay from a new layout. Steps run while the preview is
 * open and return the next input command.
 */
#include <gtest/gtest.h>

#include <wx/button.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "commands/CommandsHost.h"
#include "elements/ElemData.h"
#include "printing/PrintEnvironments.h"
#include "printing/ui/PageRecorder.h"
#include "printing/ui/PrintPreview.h"
#include "support/DialogSteps.h"
#include "support/ScreenCapture.h"
#include "support/ScopedHost.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"

namespace {

// A letter printer at 100 pixels per inch with a quarter inch it cannot print on each side.
class CTestPrinters : public IPrinterSystem
{
public:
    // Installs itself and remembers the system it replaced, which the destructor puts back. Nested
    // instances therefore have to end in reverse order.
    CTestPrinters() : m_previous(InstallPrinterSystem(this)) {}
    ~CTestPrinters() override { InstallPrinterSystem(m_previous); }
    bool GetDefaultPrinter(std::string& driver, std::string& device, std::string& port, DEVMODE& mode) override
    {
        driver = "test";
        device = "Test printer";
        port = "test:";
        // Zeroed first, so the fields not set below are 0 and not leftovers from the caller.
        mode = DEVMODE{};
        std::strcpy(mode.dmDeviceName, "Test printer");
        mode.dmSize = sizeof mode;
        mode.dmOrientation = 1;
        mode.dmPaperSize = 1;
        return true;
    }
    bool LoadDevMode(const std::string& device, DEVMODE& mode) override
    {
        std::string driver, name, port;
        // For another device name the && stops before GetDefaultPrinter, so mode stays untouched.
        return device == "Test printer" && GetDefaultPrinter(driver, name, port, mode);
    }
    std::unique_ptr<IPrinterDevice> CreateDevice(const CPrintEnvironment&) override
    {
        CPrinterMetrics metrics;
        metrics.dpiX = metrics.dpiY = 100;
        // 8.5 inches * 100 = 850 pixels and 11 * 100 = 1100. The printable size leaves out the 25
        // pixels on both sides: 850 - 50 = 800 and 1100 - 50 = 1050. Change these numbers
        // together.
        metrics.physicalWidth = 850;
        metrics.physicalHeight = 1100;
        metrics.offsetX = metrics.offsetY = 25;
        metrics.horzRes = 800;
        metrics.vertRes = 1050;
        // A new recorder for each call, owned by the caller.
        return std::make_unique<CPageRecorder>(metrics);
    }

private:
    IPrinterSystem* m_previous;
};

// An item that prints the given number of pages, each with a black bar at its top, or fails.
class CPagesItem : public CElementData
{
public:
    int pages = 1;
    bool fail = false;
    int printed = 0;
    int PrintItem(CPrintContext& context) override
    {
        // Counted before the failure check, so a failed attempt counts too.
        ++printed;
        if (fail)
            return 0;
        for (int page = 1; page <= pages; ++page) {
            if (!context.EnsureSpace())
                return 0;
            RECT bar{context.left, context.y, context.left + 300, context.y + 40};
            context.GetDC().FillRect(bar, 0);
            context.y += 50;
            // Asked for only between pages: 3 pages make 2 calls, so no empty page follows the
            // last. A 0 from here ends the item as failed.
            if (page < pages && !context.NewPage())
                return 0;
        }
        return 1;
    }
};

// A selector with the lines a test selects; one line or none is no multi-selection.
class CFakeSelector : public ICommandSelector
{
public:
    std::vector<CElementData*> selected;
    // The tests leave the list empty, and the preview then prints the current element.
    std::vector<CElementData*> GetSelectedItems() override { return selected; }
    bool IsEditingInPlace() override { return false; }
    void EndEdit() override {}
    void BeginEdit() override {}
    void ClearSelection() override { selected.clear(); }
    void RemoveFromSelection(CElementData*) override {}
    void DeleteSelection(int) override {}
    bool CopySelection(int) override { return false; }
    bool CutSelection(int) override { return false; }
    void BeginCaptionEdit(CElementData*) override {}
};

class PrintPreview : public ::testing::Test
{
protected:
    PrintPreview()
    {
        // Members are constructed before this body runs, so the test printer is already installed
        // when the environments are created.
        CreatePrintEnvironments();
        m_previousCurrent = CElementData::CurrentElement;
        m_previousReloaded = CElementData::CurrentElementReloaded;
        CElementData::CurrentElement = &item;
        CElementData::CurrentElementReloaded = true;
    }
    ~PrintPreview() override
    {
        // Put back while item still exists; otherwise the static pointer would be left pointing at
        // a destroyed object.
        CElementData::CurrentElement = m_previousCurrent;
        CElementData::CurrentElementReloaded = m_previousReloaded;
        DeletePrintEnvironments();
    }
    CPrintEnvironment& Environment() { return *GetCurrentEnvironment(); }
    static std::function<std::string()> Press(CPreviewWnd& preview, int id)
    {
        return [&preview, id] { return ClickCentreOf(preview.FindWindow(id)); };
    }
    static bool Enabled(CPreviewWnd& preview, int id) { return preview.FindWindow(id)->IsEnabled(); }
    // Runs the preview with the steps sent while it is open; answers how it ended.
    int RunPreview(CPreviewWnd& preview, std::vector<std::function<std::string()>> steps)
    {
        return RunWithInputSteps(preview, [&] { return preview.Run(Environment()); }, {steps.begin(), steps.end()});
    }

    CPagesItem item;
    CFakeSelector selector;
    // Takes the address of selector, so it must stay declared after it.
    CScopedHost<ICommandSelector> selectorScope{CommandsHost().selector, &selector};
    CTestMessageHost messages;
    CTestPrinters printers;

private:
    CElementData* m_previousCurrent = nullptr;
    bool m_previousReloaded = false;
};

// Walks pages 1, 2, 3, 2, 1 and checks the buttons at both ends.
TEST_F(PrintPreview, PagingReplaysTheOnePassAndTheButtonsFollowThePage)
{
    item.pages = 3;
    CPreviewWnd preview(nullptr);
    const int result = RunPreview(preview, {
        [&] {
            EXPECT_EQ(preview.GetPageCount(), 3);
            EXPECT_TRUE(Enabled(preview, CPreviewWnd::IDC_NEXT_PAGE));
            EXPECT_FALSE(Enabled(preview, CPreviewWnd::IDC_PREV_PAGE));
            return Press(preview, CPreviewWnd::IDC_NEXT_PAGE)();
        },
        Press(preview, CPreviewWnd::IDC_NEXT_PAGE),
        [&] {
            EXPECT_EQ(preview.GetShownPage(), 3);
            EXPECT_FALSE(Enabled(preview, CPreviewWnd::IDC_NEXT_PAGE));
            EXPECT_TRUE(Enabled(preview, CPreviewWnd::IDC_PREV_PAGE));
            return Press(preview, CPreviewWnd::IDC_PREV_PAGE)();
        },
        Press(preview, CPreviewWnd::IDC_PREV_PAGE),
        [&] {
            EXPECT_EQ(preview.GetShownPage(), 1);
            EXPECT_FALSE(Enabled(preview, CPreviewWnd::IDC_PREV_PAGE));
            // Escape is expected to end the preview with the same answer as its Close button.
            return std::string("key Escape");
        }});
    EXPECT_EQ(result, CPreviewWnd::IDC_CLOSE);
    EXPECT_EQ(preview.PassCount(), 1);
    EXPECT_EQ(item.printed, 1) << "paging shows the recorded pages: no new layout";
}

TEST_F(PrintPreview, FourZoomOutsReachTheSmallestPageAndPrintEndsThePreview)
{
    CPreviewWnd preview(nullptr);
    // Filled in by the first step and read by the last one and by the second preview, so the steps
    // hold it by reference.
    int fullWidth = 0;
    std::vector<std::function<std::string()>> steps = {[&] {
        EXPECT_FALSE(Enabled(preview, CPreviewWnd::IDC_NEXT_PAGE)); // one page
        EXPECT_FALSE(Enabled(preview, CPreviewWnd::IDC_ZOOM_IN));
        fullWidth = preview.Zoom().width;
        // The page's bar is drawn where the item put it: black at the top left of the body.
        const wxImage page = preview.PageBitmap().ConvertToImage();
        // The bitmap is scaled, so points are given as fractions: on an 850 by 1100 page this one
        // is x 106, y 66, inside the bar, and the next is the middle, below it.
        EXPECT_EQ(page.GetRed(page.GetWidth() / 8, page.GetHeight() * 6 / 100), 0);
        EXPECT_EQ(page.GetRed(page.GetWidth() / 2, page.GetHeight() / 2), 255);
        // And it is on the screen, white.
        const wxRect area = preview.PageScreenRect();
        EXPECT_GT(area.width, 100);
        const wxImage shown = CaptureScreen(wxRect(area.x + area.width / 2 - 5, area.y + area.height / 2 - 5, 10, 10));
        // A sum of 765 is possible only if red, green and blue are each 255. IsOk comes first
        // because a failed capture has no pixels to read.
        EXPECT_TRUE(shown.IsOk() && shown.GetRed(5, 5) + shown.GetGreen(5, 5) + shown.GetBlue(5, 5) == 3 * 255);
        return Press(preview, CPreviewWnd::IDC_ZOOM_OUT)();
    }};
    // Starts at 2 because the first step already zoomed out once: four in all.
    for (int step = 2; step <= 4; ++step)
        steps.push_back(Press(preview, CPreviewWnd::IDC_ZOOM_OUT));
    steps.push_back([&] {
        EXPECT_FALSE(Enabled(preview, CPreviewWnd::IDC_ZOOM_OUT));
        EXPECT_TRUE(Enabled(preview, CPreviewWnd::IDC_ZOOM_IN));
        // Shrinking to three quarters four times gives 0.75^4 = 0.316, which is within the
        // tolerance.
        EXPECT_NEAR(double(preview.Zoom().width) / fullWidth, 0.32, 0.01);
        EXPECT_EQ(preview.PageBitmap().GetWidth(), preview.Zoom().width);
        return Press(preview, CPreviewWnd::IDC_PRINT)();
    });
    EXPECT_EQ(RunPreview(preview, steps), CPreviewWnd::IDC_PRINT);
    // Ending with Print does not lay the item out again inside the preview.
    EXPECT_EQ(item.printed, 1);

    // The next preview starts at 100 %.
    CPreviewWnd again(nullptr);
    RunPreview(again, {[&] {
        EXPECT_EQ(again.Zoom().width, fullWidth);
        return std::string("key Escape");
    }});
}

TEST_F(PrintPreview, AnItemThatFailsClosesThePreview)
{
    item.fail = true;
    CPreviewWnd preview(nullptr);
    bool closedByItself = true;
    const int result = RunPreview(preview, {[&] {
        // Escape alone would also give IDC_CLOSE, so the result can't tell the two apart; this
        // flag can. The key also ends the preview if it did stay open, so the test fails rather
        // than waits.
        closedByItself = false; // still open: the step ran
        return std::string("key Escape");
    }});
    EXPECT_EQ(result, CPreviewWnd::IDC_CLOSE);
    EXPECT_TRUE(closedByItself);
}

} // namespace
