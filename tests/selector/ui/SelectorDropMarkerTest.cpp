// The drop marker of an item dragged in the selector with real X input: the line under the pointer
// shows it where the item would go, and it leaves with the pointer and with a cancelled drag.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "platform/PlatformHost.h"
#include "platform/ui/WxClipboard.h"
#include "selector/ui/ColorSet.h"
#include "selector/ui/Selector.h"
#include "support/ElementHosts.h"
#include "support/ScratchDataFolder.h"
#include "support/ScreenCapture.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"
#include "topics/TopicsUndoHost.h"
#include "topics/Undo.h"

namespace {

// One object answers both host interfaces, so InstallElementHosts takes a single pointer. The
// fixture holds it by value, and it therefore outlives the RestoreElementHosts call in TearDown.
class CMarkerTestHost : public IElementHost, public CTopicsUndoHost
{
public:
    CTestRootFile root;
};

// The pixels of a capture that differ from another one.
struct CChange {
    // While count is 0 the box is empty and the colour unset, yet oneColour still says true, so
    // read it together with count.
    int count = 0;
    wxRect box;
    bool oneColour = true;
    wxColour colour;
};

// Walks the size of the later picture and reads the same positions in the earlier one, so both
// must be valid captures of the same rectangle. A filled bar of 16 x 2 at (20, 18) gives count 32
// and that box; a count below the box's area would mean gaps in it.
CChange Difference(const wxImage& before, const wxImage& now)
{
    CChange change;
    for (int y = 0; y < now.GetHeight(); ++y)
        for (int x = 0; x < now.GetWidth(); ++x) {
            if (now.GetRed(x, y) == before.GetRed(x, y) && now.GetGreen(x, y) == before.GetGreen(x, y) &&
                now.GetBlue(x, y) == before.GetBlue(x, y))
                continue;
            const wxColour here(now.GetRed(x, y), now.GetGreen(x, y), now.GetBlue(x, y));
            // The first differing pixel seeds the box and the colour; later ones widen the box and
            // are compared with that first colour.
            if (change.count++ == 0) {
                change.box = wxRect(x, y, 1, 1);
                change.colour = here;
            } else {
                change.box.Union(wxRect(x, y, 1, 1));
                change.oneColour = change.oneColour && here == change.colour;
            }
        }
    return change;
}

// Captures the rectangle until the test answers true or five seconds passed (off the user-interface
// thread: during the drag that thread serves the drag's own loop).
bool CaptureUntil(const wxRect& rect, const std::function<bool(const wxImage&)>& test, wxImage* last = nullptr)
{
    // The steady clock keeps the time limit right even if the system time is set meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        const wxImage shot = CaptureScreen(rect);
        if (last)
            *last = shot;
        // A failed capture counts as no match and is tried again. It has still been handed to the
        // caller in last, which is why a reader of that picture must test IsOk first.
        if (shot.IsOk() && test(shot))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// root: Alpha, Beta, Moving (collapsed topics), expanded; the selector alone in its frame.
class SelectorDropMarkerTest : public ::testing::Test
{
protected:
    // A failed ASSERT leaves this method at once, but TearDown still runs, so the pointers it
    // looks at start as null.
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        ASSERT_TRUE(m_scratch.Create("kvdropmarker"));
        SetDataFolder(m_scratch.Path());
        SetThreadContext(&m_context);
        InstallElementHosts(&m_host);
        m_previousClipboard = PlatformHost().clipboard.Install(&m_desktop);
        root = new CCollectionData;
        m_host.root = root;
        // The order of appending gives the child indexes 0, 1 and 2. The list shows higher indexes
        // further up, so Moving stands right below the root and Alpha at the bottom.
        for (const char* caption : {"Alpha", "Beta", "Moving"}) {
            auto* topic = new CCollectionData;
            topic->SetCaption(caption);
            root->AppendChild(topic);
        }
        alpha = root->GetChildAt(0);
        beta = root->GetChildAt(1);
        moving = root->GetChildAt(2);
        root->SetExpanded(true);
        frame = new wxFrame(nullptr, wxID_ANY, "Selector", wxPoint(0, 0), wxSize(300, 300));
        box = new CSelectorBox;
        ASSERT_TRUE(box->Create(frame, wxRect(0, 0, 300, 300)));
        frame->Show();
        // Four lines are the root and its three children.
        ASSERT_TRUE(RunEventsUntil([&] { return frame->IsShownOnScreen() && List().GetLineCount() == 4; }));
        // Screen positions are computed from here on, so the frame must have reached its final
        // place first.
        ASSERT_TRUE(WaitUntilPlaced(frame));
    }
    void TearDown() override
    {
        // The window goes before the tree it shows. Destroy on a frame is deferred, so events run
        // for a moment to let it finish before the undo lists and the elements are deleted.
        if (frame)
            frame->Destroy();
        RunEventsFor(50);
        ClearUndoList();
        ClearRedoList();
        CElementData::CurrentElement = nullptr;
        delete root;
        // The host installed in SetUp is a member of this fixture, so the earlier one goes back
        // before the fixture ends.
        PlatformHost().clipboard.Install(m_previousClipboard);
        RestoreElementHosts();
        SetThreadContext(nullptr);
        SetDataFolder("");
        m_scratch.Remove();
    }
    CSelector& List() { return box->Selector(); }
    // The line's left part, with its indentation and icon: the drag's picture of the line, which
    // follows the pointer over the captions, stays right of it.
    wxRect ScreenLine(CElementData* item)
    {
        const wxRect rect = List().GetLineRect(List().FindElementLine(item, 2));
        return wxRect(List().ClientToScreen(rect.GetTopLeft()), wxSize(std::min(rect.width, 44), rect.height));
    }
    // A point over the caption: at the line's bottom the place below the topic, in its middle the
    // place into it.
    wxPoint CaptionPoint(CElementData* item, bool bottom)
    {
        const int line = List().FindElementLine(item, 2);
        const wxRect rect = List().GetLineRect(line);
        // With a drawn width of 80 and a line at y 40, 20 high, the middle is (74, 50) and the
        // bottom place is (74, 58), before the change to screen coordinates that the pointer
        // commands need.
        return List().ClientToScreen(
            wxPoint(List().GetLineDrawnWidth(line) - 6, bottom ? rect.GetBottom() - 1 : rect.y + rect.height / 2));
    }

    CScratchDataFolder m_scratch;
    CGlobalData m_context;
    CMarkerTestHost m_host;
    CWxClipboardHost m_desktop;
    IClipboardHost* m_previousClipboard = nullptr;
    CCollectionData* root = nullptr;
    CElementData *alpha = nullptr, *beta = nullptr, *moving = nullptr;
    wxFrame* frame = nullptr;
    CSelectorBox* box = nullptr;
};

std::string At(const wxPoint& point) { return std::to_string(point.x) + " " + std::to_string(point.y); }

} // namespace

// Two threads share the work: the input thread presses, moves, captures and cancels, while the
// test's own thread keeps handling events so that the drag can run. The results are checked after
// the two have joined.
TEST_F(SelectorDropMarkerTest, TheLineUnderThePointerShowsABarWhereTheItemWouldGo)
{
    const int line = List().FindElementLine(moving, 2);
    const wxPoint start = List().ClientToScreen(
        wxPoint(List().GetLineDrawnWidth(line) - 6, List().GetLineRect(line).y + List().GetLineRect(line).height / 2));
    // The click makes Moving current before the reference pictures are taken, so that change of
    // state is no part of the later differences.
    ASSERT_TRUE(XDoTool("mousemove " + At(start) + " click 1"));
    ASSERT_TRUE(RunEventsUntil([&] { return List().GetCurrentElement() == moving; }));
    RunEventsFor(600); // past the double-click time
    ASSERT_TRUE(WaitForUiQuiet());
    const wxRect alphaLine = ScreenLine(alpha), betaLine = ScreenLine(beta);
    const wxImage alphaBefore = CaptureScreen(alphaLine), betaBefore = CaptureScreen(betaLine);
    ASSERT_TRUE(alphaBefore.IsOk() && betaBefore.IsOk());
    // Both targets are worked out here, before the thread starts, so the thread handles plain
    // points and need not ask the list for them.
    const wxPoint overAlpha = CaptionPoint(alpha, false), overBeta = CaptionPoint(beta, true);
    const wxColour marker = ColorSetColour(kColorSelectorText); // the second colour: code bit 28 clear

    // The bar: 16 x 2 pixels on the line's bottom rows, in the marker colour.
    const auto showsBar = [&](const wxImage& before) {
        // The returned test keeps a reference to the earlier picture, so it must be given a named
        // image that outlives the thread, not a temporary.
        return [&before, &marker](const wxImage& now) {
            const CChange change = Difference(before, now);
            // 32 changed pixels in a box of 16 x 2 leave no gap in the bar. In a capture 20 high
            // the box covers rows 18 and 19.
            return change.count == 32 && change.box.width == 16 && change.box.height == 2 &&
                   change.box.GetBottom() == now.GetHeight() - 1 && change.oneColour && change.colour == marker;
        };
    };
    const auto unchanged = [](const wxImage& before) {
        return [&before](const wxImage& now) { return Difference(before, now).count == 0; };
    };

    // The plain results and pictures are written by the input thread and read after join; the
    // atomic flag just ends the event loop below.
    std::atomic<bool> finished{false};
    bool alphaMarked = false, alphaCleared = false, betaMarked = false, betaCleared = false;
    wxImage alphaShot, betaShot;
    std::thread input([&] {
        XDoTool("mousedown 1");
        for (int step = 1; step <= 8; ++step) {
            // Multiplying before dividing makes the eighth step land exactly on the target: from
            // 100 to 180 the steps are 110, 120 and so on to 180.
            const wxPoint now(start.x + (overAlpha.x - start.x) * step / 8, start.y + (overAlpha.y - start.y) * step / 8);
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
            XDoTool("mousemove " + At(now));
        }
        alphaMarked = CaptureUntil(alphaLine, showsBar(alphaBefore), &alphaShot);
        XDoTool("mousemove " + At(overBeta + wxPoint(-1, 0)) + " sleep 0.1 mousemove " + At(overBeta));
        betaMarked = CaptureUntil(betaLine, showsBar(betaBefore), &betaShot);
        // Alpha is looked at while the drag still hangs over Beta, so a clear line there shows
        // that the bar moved on, not that the drag ended.
        alphaCleared = CaptureUntil(alphaLine, unchanged(alphaBefore));
        // Escape comes while the button is still down, and Beta is captured before the release, so
        // the cancel has to remove the bar and the release has nothing to drop.
        XDoTool("key Escape");
        betaCleared = CaptureUntil(betaLine, unchanged(betaBefore));
        XDoTool("mouseup 1");
        finished = true;
    });
    // The four captures may take five seconds each, 20 in all, so the limit leaves room for a run
    // in which they all time out.
    RunEventsUntil([&] { return finished.load(); }, 30000);
    // No ASSERT may stand between the thread's start and this line: an early return would destroy
    // a joinable thread, which ends the program, and the thread uses locals of this test.
    input.join();
    SaveCaptureIfAsked(CaptureScreen(frame->GetScreenRect()), "KV_DROP_MARKER_SHOT");
    SaveCaptureIfAsked(alphaShot, "KV_DROP_MARKER_ALPHA");
    SaveCaptureIfAsked(betaShot, "KV_DROP_MARKER_BETA");

    const auto describe = [](const wxImage& before, const wxImage& shot) {
        if (!shot.IsOk())
            return std::string("no capture");
        const CChange change = Difference(before, shot);
        return std::to_string(change.count) + " pixels changed in " + std::to_string(change.box.x) + "," +
               std::to_string(change.box.y) + " " + std::to_string(change.box.width) + "x" +
               std::to_string(change.box.height) + (change.oneColour ? " in one colour " : " in several colours ") +
               change.colour.GetAsString(wxC2S_HTML_SYNTAX).ToStdString();
    };
    EXPECT_TRUE(alphaMarked) << "into Alpha: the bar below it; " << describe(alphaBefore, alphaShot) << " marker "
                             << marker.GetAsString(wxC2S_HTML_SYNTAX).ToStdString();
    EXPECT_TRUE(betaMarked) << "below Beta: the bar moves there; " << describe(betaBefore, betaShot);
    EXPECT_TRUE(alphaCleared) << "and leaves Alpha as it was";
    EXPECT_TRUE(betaCleared) << "a cancelled drag takes it away";
    // Both captures begin at the left edge of their lines, so the boxes' x values compare
    // directly; without both bars the comparison would mean nothing.
    if (alphaMarked && betaMarked)
        EXPECT_GT(Difference(alphaBefore, alphaShot).box.x, Difference(betaBefore, betaShot).box.x)
            << "into a topic: where its children begin, one level in";
    // A drop below Beta would have put Moving at index 1, between Alpha and Beta, and a drop into
    // Alpha would have taken it out of root.
    EXPECT_EQ(root->GetChildAt(2), moving) << "nothing was dropped";
}
