// A received e-mail opened in the running program: its header fields stand one row each, one
// below the other, their boxes starting at one column, the body below them down to the bottom;
// the "To" caption opens the recipient chooser only while the e-mail may be changed; a right click
// beside the fields opens the window's item menu, whose "HTML" entry makes the body HTML.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "EMailProgramFiles.h"
#include "ProgramDriver.h"

using namespace program_test;

namespace {

// The received e-mail is the selector's first line under the root.
constexpr int kMailLineY = 99;
constexpr int kIconX = 19;
// The etched edge of an item window (the toolkit's button shadow) and a caption link's blue.
constexpr unsigned long kEdgeColour = 0xCDC7C2;
constexpr unsigned long kLinkColour = 0x0000FF;

// A vertical stretch of edge colour: the left edge of one field's box.
struct CEdge {
    int x, top, length;
};

class CWindowPixels
{
public:
    CWindowPixels(Display* display, Window window)
    {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes))
            return;
        m_image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                            ZPixmap);
        if (m_image) {
            m_width = attributes.width;
            m_height = attributes.height;
        }
    }
    ~CWindowPixels()
    {
        if (m_image)
            XDestroyImage(m_image);
    }
    CWindowPixels(const CWindowPixels&) = delete;
    CWindowPixels& operator=(const CWindowPixels&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Is(int x, int y, unsigned long rgb, int tolerance) const
    {
        const unsigned long p = XGetPixel(m_image, x, y);
        for (int shift : {16, 8, 0})
            if (std::abs(int((p >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > tolerance)
                return false;
        return true;
    }
    // The vertical runs of the colour at least least pixels long in the rectangle.
    std::vector<CEdge> VerticalRuns(int x0, int y0, int x1, int y1, unsigned long rgb, int least) const
    {
        std::vector<CEdge> runs;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1;) {
                int end = y;
                while (end < y1 && Is(x, end, rgb, 4))
                    ++end;
                if (end - y >= least)
                    runs.push_back({x, y, end - y});
                y = end + 1;
            }
        return runs;
    }
    int Count(int x0, int y0, int x1, int y1, unsigned long rgb, int tolerance) const
    {
        int count = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, m_height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, m_width); ++x)
                count += Is(x, y, rgb, tolerance);
        return count;
    }

private:
    XImage* m_image = nullptr;
    int m_width = 0, m_height = 0;
};

// What the open e-mail's window shows: its header boxes' left edges (top to bottom) and the
// body's.
struct CShownMail {
    std::vector<CEdge> headers;
    CEdge body{0, 0, 0};
};

CShownMail ReadShownMail(const CWindowPixels& pixels)
{
    CShownMail shown;
    // Below the workspace's bars, right of the selector's lines.
    const std::vector<CEdge> runs =
        pixels.VerticalRuns(240, 140, pixels.Width() * 3 / 4, pixels.Height() - 30, kEdgeColour, 12);
    std::vector<CEdge> tall;
    for (const CEdge& run : runs) {
        if (run.length >= 100) {
            tall.push_back(run);
        } else if (run.length <= 60) {
            // The leftmost edge of a row is its box's.
            const auto same = std::find_if(shown.headers.begin(), shown.headers.end(),
                                           [&](const CEdge& e) { return e.top == run.top; });
            if (same == shown.headers.end())
                shown.headers.push_back(run);
            else if (run.x < same->x)
                *same = run;
        }
    }
    std::sort(shown.headers.begin(), shown.headers.end(), [](const CEdge& a, const CEdge& b) { return a.top < b.top; });
    // The body's box is the leftmost tall edge below the rows.
    const int below = shown.headers.empty() ? 0 : shown.headers.back().top;
    for (const CEdge& run : tall)
        if (run.top > below && (!shown.body.length || run.x < shown.body.x))
            shown.body = run;
    return shown;
}

void WriteSettings(CProgramSession& run, bool editReceived)
{
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc)
        << "[EMail]\r\nEditSentNReceived=" << (editReceived ? 1 : 0)
        << "\r\nIncomingEMail_Bcc=0\r\nShowUnsentWarningOnStartup=0\r\nUnsentWarningOnStartup_Result=0\r\n"
           "ShowUnsentWarningOnExit=0\r\nUnsentWarningOnExit_Result=1\r\n";
}

// Starts the program and opens the received e-mail in the workspace.
bool OpenMail(CProgramSession& run)
{
    if (!run.Start())
        return false;
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    if (!RunXDo("mousemove --window " + w + " " + std::to_string(kIconX) + " " + std::to_string(kMailLineY) +
                " click 1"))
        return false;
    WaitForQuiet(run.pid);
    if (!RunXDo("key ctrl+F3"))
        return false;
    WaitForQuiet(run.pid);
    return true;
}

} // namespace

TEST(ProgramEMailView, HeaderFieldsStackInOneColumnAndToOpensTheChooserOnlyWhileEditable)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-emailview-");
    ASSERT_TRUE(run.Start() && run.Close());
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(AppendEMailToFile(file, EMailKind::Received, "Stacked fields", false));

    struct Pass {
        bool editable;
        const char* shot;
    };
    for (const Pass pass : {Pass{false, "KV_SHOT_EMAILVIEW_READONLY"}, Pass{true, "KV_SHOT_EMAILVIEW_EDITABLE"}}) {
        SCOPED_TRACE(pass.editable ? "editable" : "read-only");
        WriteSettings(run, pass.editable);
        ASSERT_TRUE(OpenMail(run)) << "the e-mail did not open";
        SaveWindowPicture(pass.shot, run.display, run.window);

        CWindowPixels pixels(run.display, run.window);
        ASSERT_GT(pixels.Width(), 0);
        const CShownMail shown = ReadShownMail(pixels);
        // A received message without Bcc: From, To, Cc, Reply To, Subject, Time.
        ASSERT_EQ(shown.headers.size(), 6u) << "header rows";
        const int step = shown.headers[1].top - shown.headers[0].top;
        for (size_t i = 0; i < shown.headers.size(); ++i) {
            EXPECT_EQ(shown.headers[i].x, shown.headers[0].x) << "row " << i << " starts at the common column";
            if (i > 0)
                EXPECT_EQ(shown.headers[i].top - shown.headers[i - 1].top, step) << "row " << i;
        }
        // One line of caption text and 6 pixels, then the 4-pixel gap: no two-line rows.
        EXPECT_GE(step, 10 + 6 + 4);
        EXPECT_LE(step, 24 + 6 + 4);
        ASSERT_GT(shown.body.length, 0) << "the body's box";
        EXPECT_EQ(shown.body.top, shown.headers.back().top + step) << "the body follows the last row";
        EXPECT_GT(shown.headers[0].x - shown.body.x, 40 - 9) << "the body starts left of the caption column";
        EXPECT_GE(shown.body.top + shown.body.length, pixels.Height() - 60) << "the body reaches down to the bottom";

        // "To" is the second row; its caption lies left of the column.
        const CEdge& to = shown.headers[1];
        const int links = pixels.Count(to.x - 60, to.top, to.x, to.top + to.length, kLinkColour, 40);
        if (pass.editable)
            EXPECT_GT(links, 0) << "an editable e-mail's To caption is a link";
        else
            EXPECT_EQ(links, 0) << "a read-only e-mail's To caption is plain";
        const int subjectLinks = pixels.Count(shown.headers[4].x - 60, shown.headers[4].top, shown.headers[4].x,
                                              shown.headers[4].top + shown.headers[4].length, kLinkColour, 40);
        EXPECT_EQ(subjectLinks, 0) << "Subject is never a link";

        ASSERT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " " + std::to_string(to.x - 8) + " " +
                           std::to_string(to.top + to.length / 2) + " click 1"));
        WaitForQuiet(run.pid);
        if (pass.editable) {
            const Window chooser = WaitForWindow(run.display, "Choose Recipients ...", run.pid, std::chrono::seconds(30));
            ASSERT_NE(chooser, 0u) << "the To caption opens the recipient chooser";
            WaitForQuiet(run.pid);
            SaveWindowShot("KV_SHOT_EMAILVIEW_CHOOSER", chooser);
            ASSERT_TRUE(RunXDo("windowactivate --sync " + std::to_string(chooser) + " key Escape"));
            EXPECT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(10)));
            WaitForQuiet(run.pid);
        } else {
            XSync(run.display, False);
            EXPECT_EQ(FindWindow(run.display, DefaultRootWindow(run.display), "Choose Recipients ...", run.pid), 0u)
                << "a plain caption opens nothing";
        }
        ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    }
}

TEST(ProgramEMailView, ARightClickBesideTheFieldsOpensTheWindowsItemMenuWhoseHtmlEntryConverts)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-emailownmenu-");
    ASSERT_TRUE(run.Start() && run.Close());
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(AppendEMailToFile(file, EMailKind::Received, "Own window menu", false));
    WriteSettings(run, true);
    // The whole menus, the E-mail menu's commands among them.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::app)
        << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(OpenMail(run)) << "the e-mail did not open";
    SaveWindowPicture("KV_SHOT_EMAILOWNMENU_OPEN", run.display, run.window);

    CShownMail shown;
    {
        CWindowPixels pixels(run.display, run.window);
        ASSERT_GT(pixels.Width(), 0);
        shown = ReadShownMail(pixels);
    }
    ASSERT_FALSE(shown.headers.empty()) << "header rows";
    ASSERT_GT(shown.body.length, 0) << "the body's box";
    // Left of the first header row, above the body: the e-mail's own window, no field.
    const int x = shown.body.x + 6, y = shown.headers[0].top + shown.headers[0].length / 2;
    ASSERT_LT(x, shown.headers[0].x - 40);
    const std::string w = std::to_string(run.window);
    ASSERT_TRUE(XDoUntilPopup(run, "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y) +
                                       " click 3"))
        << "no menu";
    WaitForQuiet(run.pid);
    for (Window popup : OpenPopups(run.display, run.pid))
        SaveWindowShot("KV_SHOT_EMAILOWNMENU_MENU", popup);
    // Reading down: Send, Send & Stay, Reply, Reply All, Forward, Encoding, then HTML.
    EXPECT_TRUE(RunXDo("key Down Down Down Down Down Down Down"));
    for (Window popup : OpenPopups(run.display, run.pid))
        SaveWindowShot("KV_SHOT_EMAILOWNMENU_ENTRY", popup);
    EXPECT_TRUE(XDo("key Return"));
    EXPECT_TRUE(WaitForNoPopup(run));
    WaitForQuiet(run.pid, std::chrono::seconds(30));
    SaveWindowShot("KV_SHOT_EMAILOWNMENU_DONE", run.window);
    EXPECT_TRUE(RunXDo("key ctrl+s"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    bool html = false;
    ASSERT_TRUE(ReadEMailHtmlBody(file, "Own window menu", html));
    EXPECT_TRUE(html) << "the body was not made HTML";
}
