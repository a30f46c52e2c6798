// The search filter's hits painted in a note view on the screen: the hit shows in inverted
// colours while the filter marks it, and plain again once the filter is off.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/toplevel.h>

#include "views/ViewTestSupport.h"
#include "views/ViewsHost.h"
#include "views/ui/DocView.h"
#include "views/ui/WxMeasureContext.h"
#include "support/WxTestLoop.h"

namespace {

// The client area as the X server shows it (xwd of the frame's own X window).
wxImage CaptureClient(wxWindow* window)
{
    // The cast gives null when the window has no top-level parent. Like the other failures below,
    // that returns an invalid image, which the caller's IsOk check reports.
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    if (!top)
        return wxImage();
    const std::string path = testing::TempDir() + "kv_hit_capture.xwd";
    std::string id;
    // The ^ and $ anchors make xdotool match the whole title. Only the first line of its answer is
    // read, and atol reduces it to a plain number before it goes into the next shell command.
    if (FILE* found = popen(("xdotool search --name '^" + std::string(top->GetTitle().utf8_str()) + "$' 2>/dev/null").c_str(), "r")) {
        char line[64] = {};
        if (std::fgets(line, sizeof line, found)) id = std::to_string(std::atol(line));
        pclose(found);
    }
    if (id.empty())
        return wxImage();
    if (std::system(("xwd -silent -id " + id + " > " + path).c_str()) != 0)
        return wxImage();
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    // The fixed part of an xwd header is 25 words of 4 bytes, so a shorter file could not be
    // indexed by the fields read below.
    if (data.size() < 100)
        return wxImage();
    // Header words are stored most significant byte first, so they are assembled by hand and not
    // copied as native integers.
    const auto field = [&](int n) {
        const auto* b = reinterpret_cast<const unsigned char*>(data.data()) + 4 * n;
        return static_cast<size_t>(b[0]) << 24 | static_cast<size_t>(b[1]) << 16 | static_cast<size_t>(b[2]) << 8 | b[3];
    };
    const size_t width = field(4), bytesPerLine = field(12), colours = field(19);
    // The pixel rows follow the header, whose own length is word 0, and a colour table of 12 bytes
    // an entry.
    const size_t pixels = field(0) + colours * 12;
    // Bytes per pixel: a row of 1680 bytes for 420 pixels gives 4. A zero width gives 0, which the
    // check in the loop rejects.
    const size_t step = width ? bytesPerLine / width : 0;
    // The dump starts at the frame's client corner, so the view's place within it has to be added
    // to each pixel's coordinates.
    const wxPoint origin = window->GetScreenPosition() - top->ClientToScreen(wxPoint(0, 0));
    const wxSize size = window->GetClientSize();
    wxImage image(size.x, size.y);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const size_t at = pixels + static_cast<size_t>(origin.y + y) * bytesPerLine + static_cast<size_t>(origin.x + x) * step;
            // Bytes lie blue, green, red. A pixel outside the data keeps the new image's black,
            // which DarkPixels would count as dark.
            if (step >= 3 && at + 2 < data.size())
                image.SetRGB(x, y, static_cast<unsigned char>(data[at + 2]), static_cast<unsigned char>(data[at + 1]),
                             static_cast<unsigned char>(data[at]));
        }
    return image;
}

// Pixels darker than mid-grey in the rectangle.
int DarkPixels(const wxImage& image, const wxRect& rect)
{
    int count = 0;
    // GetBottom and GetRight name the last row and column inside the rectangle, hence the + 1.
    // Clipping to the image keeps GetRed and its siblings in range.
    for (int y = std::max(0, rect.y); y < std::min(image.GetHeight(), rect.GetBottom() + 1); ++y)
        for (int x = std::max(0, rect.x); x < std::min(image.GetWidth(), rect.GetRight() + 1); ++x)
            count += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128;
    return count;
}

// Stands in for the search filter: it marks the first "key" in whatever text it is given, and the
// test switches it through the field on.
class CFixedHits final : public ISearchHitMarks
{
public:
    bool AreHitsMarked() override { return on; }
    void FindHitRanges(std::vector<int>& out, const char* text, int length, CElementData*) override
    {
        out.clear();
        const std::string all(text, static_cast<size_t>(length));
        const size_t at = all.find("key");
        // A range is a start and an end one past the last character: "key" at 6 gives {6, 9}.
        // Without a match the list stays empty.
        if (at != std::string::npos) out = {static_cast<int>(at), static_cast<int>(at + 3)};
    }
    bool on = true;
};

class NoteHitWindow : public DocTest
{
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        // The static initialiser runs once per process, however many tests use the fixture.
        // SaveFile needs the PNG handler it registers.
        static const bool handlers = (wxInitAllImageHandlers(), true);
        (void)handlers;
        InstallWxMeasuring();
        InstallNoteViewHosts();
        ViewsHost().searchHits.Install(&hits);
        LOGFONT& font = DocumentDefaultFonts().note;
        font = LOGFONT{};
        font.lfHeight = -20;
        font.lfWeight = FW_NORMAL;
        std::snprintf(font.lfFaceName, LF_FACESIZE, "Arial");
        // The process id in the title lets CaptureClient find this run's window among those of
        // tests running at the same time.
        m_frame = new wxFrame(nullptr, wxID_ANY, "kv-hit-view-" + std::to_string(::getpid()), wxPoint(0, 0),
                              wxSize(420, 200));
        m_view = new CDocView(m_frame);
        m_frame->Show();
        RunEventsFor(200);
    }
    void TearDown() override
    {
        // Destroy defers the deletion of a frame, so events run before the hosts are uninstalled.
        // The view goes with its parent frame.
        m_frame->Destroy();
        RunEventsFor(50);
        ViewsHost().searchHits.Uninstall();
        DocumentHost().editor.Uninstall();
        DocumentHost().viewLink.Uninstall();
        DocTest::TearDown();
    }
    wxRect RangeRect(int from, int to)
    {
        const int side = CDocLayout::SideMargin();
        const int top = m_view->LineTop(0);
        const int height = m_view->m_lines[0].height;
        const int left = m_view->PositionToX(0, from), right = m_view->PositionToX(0, to);
        return wxRect(side + left + 1, top + 2, right - left - 2, height - 4);
    }
    wxImage Shown()
    {
        // Update paints at once what Refresh invalidated; the events that follow give the X server
        // time to show it before the capture reads the screen.
        m_view->UpdateRedrawAll();
        m_view->Refresh();
        m_view->Update();
        RunEventsFor(300);
        return CaptureClient(m_view);
    }

    CFixedHits hits;
    wxFrame* m_frame = nullptr;
    CDocView* m_view = nullptr;
    ViewNote m_note;
};

TEST_F(NoteHitWindow, TheHitIsInvertedWhileTheFilterMarksIt)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    m_note.Set("plain key plain$");
    m_note.SetFilterMarkRaw(true);
    m_view->AttachNote(&m_note);
    m_view->SetActiveEditor(false);
    m_view->LayOutTo(-1);
    ASSERT_EQ(m_view->m_hitRanges, (std::vector<int>{6, 9}));

    const wxRect hit = RangeRect(6, 9);
    const wxRect plain = RangeRect(0, 5);
    const wxImage marked = Shown();
    ASSERT_TRUE(marked.IsOk());
    marked.SaveFile(testing::TempDir() + "kv_hit_marked.png", wxBITMAP_TYPE_PNG);
    const int area = hit.width * hit.height;
    // Glyphs cover only part of their box, so over 60% dark means the background itself is dark,
    // while plain text must stay under 40%.
    EXPECT_GT(DarkPixels(marked, hit), area * 6 / 10) << "the hit's background is inverted";
    EXPECT_LT(DarkPixels(marked, plain), plain.width * plain.height * 4 / 10) << "plain text keeps its background";

    // The note stays attached and the same rectangle is measured again, so only the filter's
    // answer differs between the two pictures.
    hits.on = false;
    const wxImage cleared = Shown();
    EXPECT_LT(DarkPixels(cleared, hit), area * 4 / 10) << "no marks once the filter is off";
}

TEST_F(NoteHitWindow, ANoteTheFilterShowsOpensAtItsFirstHit)
{
    std::string text;
    // Sixty lines at this font height cannot fit a frame 200 pixels high, so the hit after them is
    // visible only if the view scrolls.
    for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\r";
    text += "the key here\r$";
    m_note.Set(text);
    m_note.SetFilterMarkRaw(true);
    m_view->AttachNote(&m_note);
    m_view->SetActiveEditor(false);
    // No explicit layout here: the view's own first update has to lay out the text and scroll.
    RunEventsFor(400);
    EXPECT_FALSE(m_view->m_flags & DVF_SCROLL_TO_HIT) << "done at the first update";
    EXPECT_EQ(m_note.GetCaret(), 0) << "the caret stays where it was";
    ASSERT_FALSE(m_view->m_hitRanges.empty());
    const int hit = m_view->m_hitRanges.front();
    int hitLine = -1;
    // A line holds positions from start up to but not including End(), so at most one line
    // matches; -1 remains if the hit's line was not laid out.
    for (int n = 0; n < m_view->m_lines.GetSize() && hitLine < 0; ++n)
        if (m_view->m_lines[n].start <= hit && hit < m_view->m_lines[n].End())
            hitLine = n;
    ASSERT_GE(hitLine, 0) << "the hit's line is laid out: hit " << hit << ", lines " << m_view->m_lines.GetSize()
                          << ", last end " << m_view->m_lines.Last().End() << ", top " << m_view->m_topLine;
    EXPECT_GT(m_view->m_topLine, 0);
    EXPECT_LE(m_view->m_topLine, hitLine);
    EXPECT_GE(m_view->LastVisibleLine(true), hitLine) << "the hit's line is on screen";
}

} // namespace
