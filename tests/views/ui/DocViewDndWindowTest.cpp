// Drag and drop on a note view in a real window under X, driven by real pointer input: the
// selection moved or copied inside its note and into another note, scrolling near an edge,
// files from another window, and drags between the note and another program (this test
// program run again as a child, DragHelper.DISABLED_Program).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "document/DocAttachmentDouble.h"
#include "document/DocUndo.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "platform/ui/WxClipboard.h"
#include "support/WxFileDragSource.h"
#include "support/WxTestLoop.h"
#include "views/ViewTestSupport.h"
#include "views/ui/DocView.h"
#include "views/ui/WxMeasureContext.h"

// Last: X11's macros (None, Above, ...) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

const char kHelperTitle[] = "kv-drag-helper";

std::string AttachmentBytes(const CDocData& note, int number)
{
    const auto* list = dynamic_cast<const CNamedFilesList*>(note.GetAttachments());
    return list ? list->Bytes(number) : std::string("<none>");
}

// The visible characters of a note's text, its commands left out.
std::string Visible(const CDocData& note)
{
    std::string shown;
    bool inCommand = false;
    for (char c : note.GetTextRef()) {
        if (c == '\x01')
            inCommand = true;
        else if (c == '\x02')
            inCommand = false;
        else if (!inCommand)
            shown += c;
    }
    return R(shown);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool Exists(const std::string& path)
{
    return std::ifstream(path).good();
}

// From the input thread: waits until this program's user-interface thread, the other program, the
// X server and the window manager have followed the input sent so far.
bool WaitForQuietWith(pid_t other)
{
    const pid_t self = getpid();
    return WaitUntilQuiet(
        [self, other]() -> std::optional<bool> {
            const std::optional<bool> ui = ProcessBusy(self, self);
            if (!ui)
                return std::nullopt;
            return *ui || ProcessBusy(other).value_or(false);
        },
        std::chrono::seconds(10));
}

// From the input thread: sends the pointer's small moves, each once the programs have followed
// the one before, until state holds (a drag began or reached a window); answers state().
bool WiggleUntil(pid_t other, const std::function<bool()>& state)
{
    for (int step = 0; step < 40 && !state(); ++step) {
        WaitForQuietWith(other);
        if (!state())
            XDoTool(step % 2 ? "mousemove_relative -- -3 0" : "mousemove_relative 3 0");
    }
    WaitForQuietWith(other);
    return state();
}

// This test program run again as the other program of a drag: it offers text or files to drag
// from its window, or takes a drop into it and writes what it got to a file.
class CHelperProcess
{
public:
    CHelperProcess(const std::string& mode, const std::string& data, const std::string& out)
    {
        m_pid = fork();
        if (m_pid == 0) {
            setenv("KV_DRAG_HELPER_MODE", mode.c_str(), 1);
            setenv("KV_DRAG_HELPER_DATA", data.c_str(), 1);
            setenv("KV_DRAG_HELPER_OUT", out.c_str(), 1);
            execl("/proc/self/exe", "helper", "--gtest_also_run_disabled_tests",
                  "--gtest_filter=DragHelper.DISABLED_Program", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~CHelperProcess()
    {
        if (m_pid > 0 && !m_done) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t Pid() const { return m_pid; }
    // The exit code once it ended within the time, else -1.
    int Wait(int milliseconds)
    {
        int status = 0;
        const bool ended = RunEventsUntil(
            [&] { return m_done || (m_done = waitpid(m_pid, &status, WNOHANG) == m_pid); }, milliseconds);
        if (!ended)
            return -1;
        m_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return m_code;
    }

private:
    pid_t m_pid = -1;
    bool m_done = false;
    int m_code = -1;
};

class DragDrop : public DocTest
{
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        InstallWxMeasuring();
        InstallNoteViewHosts();
        InstallWxClipboard();
        LOGFONT& font = DocumentDefaultFonts().note;
        font = LOGFONT{};
        font.lfHeight = -13;
        font.lfWeight = FW_NORMAL;
        std::snprintf(font.lfFaceName, LF_FACESIZE, "Arial");
        m_title = "kv-note-drag-" + std::to_string(::getpid());
        m_frame = new wxFrame(nullptr, wxID_ANY, m_title, wxPoint(0, 0), wxSize(420, 260));
        m_view = new CDocView(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(420, 120));
        m_second = new CDocView(m_frame, wxID_ANY, wxPoint(0, 130), wxSize(420, 120));
        m_frame->Show();
        RunEventsFor(200);
        m_out = "/tmp/kv-drag-out-" + std::to_string(::getpid());
    }
    void TearDown() override
    {
        m_frame->Destroy();
        RunEventsFor(50);
        delete theDocUndoRedo;
        theDocUndoRedo = nullptr;
        DocumentHost().editor.Uninstall();
        DocumentHost().viewLink.Uninstall();
        std::remove(m_out.c_str());
        DocTest::TearDown();
    }
    void Attach(CDocView* view, ViewNote& note, const std::string& readable)
    {
        note.Set(readable, 1);
        view->AttachNote(&note);
        view->SetEditMode(true);
        view->SetActiveEditor(true);
        view->LayOutTo(-1);
    }
    // The screen point over the left edge of position pos of the view's first line.
    wxPoint At(CDocView* view, int pos, int dx = 1)
    {
        view->LayOutTo(-1);
        const int x = CDocLayout::SideMargin() + view->PositionToX(0, pos) + dx;
        return view->ClientToScreen(wxPoint(x, view->m_lines[0].height / 2));
    }
    static std::string Move(const wxPoint& p)
    {
        return "xdotool mousemove --sync " + std::to_string(p.x) + " " + std::to_string(p.y);
    }
    // Selects from..to of the first note and drags it to the screen point.
    bool DragSelection(int from, int to, const wxPoint& target, const std::string& text, const std::string& keys = "")
    {
        m_note.SetAnchor(from);
        m_note.SetCaretRaw(to);
        m_view->SetFocus();
        m_view->UpdateRedrawAll();
        RunEventsFor(200);
        return RunInputUntil("xdotool " + DragGesture(At(m_view, (from + to) / 2), target, "", keys),
                             [&] { return Visible(m_note) == text; });
    }

    // Whether the screen shows a gray caret column at client x of the view's first line (read
    // back from the X server on the calling thread). KV_DROP_SHOT names a PNG of the view.
    static bool IsGrayColumnOnScreen(const wxPoint& viewAt, const wxSize& viewSize, int x, int lineHeight)
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        XImage* image = XGetImage(display, DefaultRootWindow(display), viewAt.x, viewAt.y, unsigned(viewSize.x),
                                  unsigned(viewSize.y), AllPlanes, ZPixmap);
        bool gray = image != nullptr;
        if (image) {
            for (int y = 2; gray && y < lineHeight - 2; ++y) {
                const unsigned long pixel = XGetPixel(image, x, y);
                gray = ((pixel >> 16) & 0xFF) == 128 && ((pixel >> 8) & 0xFF) == 128 && (pixel & 0xFF) == 128;
            }
            if (const char* shot = std::getenv("KV_DROP_SHOT")) {
                std::ofstream ppm(std::string(shot) + ".ppm", std::ios::binary);
                ppm << "P6\n" << viewSize.x << " " << viewSize.y << "\n255\n";
                for (int row = 0; row < viewSize.y; ++row)
                    for (int column = 0; column < viewSize.x; ++column) {
                        const unsigned long pixel = XGetPixel(image, column, row);
                        ppm << char((pixel >> 16) & 0xFF) << char((pixel >> 8) & 0xFF) << char(pixel & 0xFF);
                    }
            }
            XDestroyImage(image);
        }
        XCloseDisplay(display);
        return gray;
    }

    // The helper offers data (mode "text" or "rtf") and its drag is dropped at position pos of
    // the first note; answers whether the gray caret showed there while the drag rested. Each
    // step of the drag waits until both programs have followed the one before.
    bool DragFromHelper(const std::string& mode, const std::string& data, int pos, const std::function<bool()>& arrived)
    {
        const std::string began = m_out + ".began";
        std::remove(began.c_str());
        CHelperProcess helper(mode, data, m_out);
        EXPECT_TRUE(XDoTool(std::string("search --sync --onlyvisible --name '^") + kHelperTitle + "$' >/dev/null 2>&1"));
        const wxPoint viewAt = m_view->GetScreenPosition();
        const wxSize viewSize = m_view->GetSize();
        const int caretX = CDocLayout::SideMargin() + m_view->PositionToX(0, pos);
        const int lineHeight = m_view->m_lines[0].height;
        const wxPoint over = At(m_view, pos), drop = At(m_view, pos, 2);
        bool gray = false, dragBegan = false;
        std::atomic<bool> finished{false};
        std::thread input([&] {
            const pid_t other = helper.Pid();
            WaitForQuietWith(other);
            XDoTool(std::string("search --onlyvisible --name '^") + kHelperTitle + "$' mousemove --window %1 40 40");
            WaitForQuietWith(other);
            XDoTool("mousedown 1");
            dragBegan = WiggleUntil(other, [&] { return Exists(began); });
            std::system((Move(over) + " >/dev/null 2>&1").c_str());
            for (int look = 0; look < 40 && !gray; ++look) {
                WaitForQuietWith(other);
                gray = IsGrayColumnOnScreen(viewAt, viewSize, caretX, lineHeight);
            }
            std::system((Move(drop) + " >/dev/null 2>&1").c_str());
            WaitForQuietWith(other);
            XDoTool("mouseup 1");
            finished = true;
        });
        RunEventsUntil([&] { return finished && arrived(); }, 30000);
        input.join();
        EXPECT_TRUE(dragBegan) << "the other program began its drag while the button was held";
        EXPECT_EQ(helper.Wait(10000), 0);
        std::remove(began.c_str());
        return gray;
    }

    std::string m_title, m_out;
    wxFrame* m_frame = nullptr;
    CDocView* m_view = nullptr;
    CDocView* m_second = nullptr;
    ViewNote m_note, m_other;
};

TEST_F(DragDrop, TheSelectionMovesInsideItsNoteAsOneUndoStepAndCtrlCopiesIt)
{
    Attach(m_view, m_note, "alpha beta gamma$");
    theDocUndoRedo = new doc_undo_redo(&m_note);
    // "beta " behind "gamma".
    ASSERT_TRUE(DragSelection(6, 11, At(m_view, 16, 3), "alpha gammabeta $")) << R(m_note.GetTextRef());
    EXPECT_EQ(R(m_note.GetTextRef()), "alpha gamma{F---:-}beta $");
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(R(m_note.GetTextRef()), "alpha beta gamma$");
    EXPECT_FALSE(theDocUndoRedo->Undo()) << "one step";

    // With Ctrl held the selection stays where it was.
    EXPECT_TRUE(DragSelection(0, 6, At(m_view, 16, 3), "alpha beta gammaalpha $", "ctrl"))
        << R(m_note.GetTextRef());
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(R(m_note.GetTextRef()), "alpha beta gamma$");
}

TEST_F(DragDrop, APressOnTheSelectionThatDoesNotMovePlacesTheCaretAndInsideItNothingDrops)
{
    Attach(m_view, m_note, "alpha beta gamma$");
    m_note.SetAnchor(6);
    m_note.SetCaretRaw(10);
    m_view->SetFocus();
    RunEventsFor(200);
    // Over the left half of the wide "e".
    const wxPoint in = At(m_view, 7);
    ASSERT_TRUE(RunInputUntil(Move(in) + "; xdotool click 1", [&] { return !m_note.HasSelection(); }));
    EXPECT_EQ(m_note.GetCaret(), 7);

    // Dropped inside itself the selection stays.
    m_note.SetAnchor(6);
    m_note.SetCaretRaw(16);
    RunEventsFor(200);
    RunInputUntil("xdotool " + DragGesture(At(m_view, 8), At(m_view, 13)), [] { return true; });
    EXPECT_EQ(R(m_note.GetTextRef()), "alpha beta gamma$");
}

TEST_F(DragDrop, TheSelectionIsCopiedIntoAnotherNoteWithItsFormatting)
{
    Attach(m_view, m_note, "one {F---B:-}bold{F---:-} two$");
    Attach(m_second, m_other, "X$");
    m_second->SetActiveEditor(false);
    const int bold = static_cast<int>(m_note.GetTextRef().find("bold"));
    const wxPoint target = m_second->ClientToScreen(wxPoint(200, m_second->m_lines[0].height / 2));
    m_note.SetAnchor(bold);
    m_note.SetCaretRaw(bold + 4);
    m_view->SetFocus();
    RunEventsFor(200);
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(At(m_view, bold + 2), target),
                              [&] { return R(m_other.GetTextRef()) != "X$"; }));
    EXPECT_EQ(R(m_other.GetTextRef()), "X{F---B:-}bold{F---:-}$");
    EXPECT_EQ(R(m_note.GetTextRef()), "one {F---B:-}bold{F---:-} two$") << "copied, not moved";
}

TEST_F(DragDrop, AnotherProgramsTextIsCleanedOnItsWayInUnderAGrayCaret)
{
    Attach(m_view, m_note, "left MORE$");
    const bool gray =
        DragFromHelper("text", "dropped\x01" "F\x17 text\nline", 5, [&] { return R(m_note.GetTextRef()) != "left MORE$"; });
    EXPECT_EQ(R(m_note.GetTextRef()), "left dropped F  text\rlineMORE$");
    EXPECT_TRUE(gray) << "the gray caret under the pointer";
}

TEST_F(DragDrop, RichTextOfAnotherProgramKeepsItsFormatting)
{
    Attach(m_view, m_note, "ab$");
    DragFromHelper("rtf", "{\\rtf1 {\\b bold} plain}", 1, [&] { return R(m_note.GetTextRef()) != "ab$"; });
    EXPECT_EQ(R(m_note.GetTextRef()), "a{F---B:-}bold{F---:-} plainb$");
}

// With rich text wanted as plain text, the plain text offered along with it comes in.
TEST_F(DragDrop, RichTextOfAnotherProgramComesAsItsPlainTextWhenAskedTo)
{
    struct PlainTextHost : IElementHost
    {
        bool PasteRichTextAsPlainText() override { return true; }
    } host;
    IElementHost* previous = ElementsHost().application.Install(&host);
    Attach(m_view, m_note, "ab$");
    DragFromHelper("both", "{\\rtf1 {\\b bold} plain}|bold plain", 1, [&] { return R(m_note.GetTextRef()) != "ab$"; });
    EXPECT_EQ(R(m_note.GetTextRef()), "abold plainb$");
    ElementsHost().application.Install(previous);
}

TEST_F(DragDrop, FilesDroppedFromAnotherWindowBecomeAttachments)
{
    CGlobalData context;
    SetThreadContext(&context);
    CNamedFilesHost files;
    const std::string path = m_out + ".txt";
    {
        std::ofstream file(path);
        file << "file bytes";
    }
    Attach(m_view, m_note, "ab$");
    auto* other = new wxFrame(nullptr, wxID_ANY, "Files", wxPoint(600, 300), wxSize(120, 120));
    auto* source = new CFileDragSource(other, {path});
    source->SetSize(0, 0, 120, 120);
    other->Show();
    ASSERT_TRUE(RunEventsUntil([&] { return other->IsShownOnScreen(); }));
    WaitForUiQuiet(); // the window manager has placed it
    RunEventsFor(300);
    EXPECT_TRUE(RunInputUntil("xdotool " + DragGesture(source->ClientToScreen(wxPoint(60, 60)), At(m_view, 1)),
                              [&] { return R(m_note.GetTextRef()) != "ab$"; }));
    other->Destroy();
    EXPECT_EQ(R(m_note.GetTextRef()), "a{A01}b$");
    EXPECT_EQ(AttachmentBytes(m_note, 1), "file bytes");
    EXPECT_EQ(ReadFile(path), "file bytes") << "the file stays";
    std::remove(path.c_str());
    delete m_note.GetAttachments();
    m_note.SetAttachmentList(nullptr);
    SetThreadContext(nullptr);
}

// Resting near the bottom edge during a drag scrolls the note by its timer, a line at a time;
// the drop lands on a line below the first page.
TEST_F(DragDrop, RestingNearTheBottomEdgeScrollsTheNoteUntilTheDrop)
{
    std::string lines;
    for (int n = 1; n <= 24; ++n)
        lines += "line " + std::to_string(n) + "\r";
    Attach(m_view, m_note, lines + "$");
    m_view->SetActiveEditor(false);
    Attach(m_second, m_other, "XY$");
    m_other.SetAnchor(0);
    m_other.SetCaretRaw(2);
    m_second->SetFocus();
    RunEventsFor(200);
    const int firstPage = m_view->GetClientSize().y / m_view->m_lines[0].height;
    const wxPoint edge = m_view->ClientToScreen(wxPoint(80, m_view->GetClientSize().y - 4));
    // The drag runs in a loop of its own: a timer of the test looks at the view meanwhile.
    int highest = 0;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { highest = std::max(highest, m_view->m_topLine); });
    watch.Start(20);
    std::atomic<bool> finished{false};
    std::thread input([&] {
        std::system(("xdotool " + DragGesture(At(m_second, 1), edge, "", "", 1500) + " >/dev/null 2>&1").c_str());
        finished = true;
    });
    RunEventsUntil([&] { return finished && m_note.GetTextRef().find("XY") != std::string::npos; }, 10000);
    input.join();
    watch.Stop();
    EXPECT_GE(highest, 3) << "the timer scrolled again and again while the pointer rested";
    const std::string& text = m_note.GetTextRef();
    const size_t at = text.find("XY");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GE(std::count(text.begin(), text.begin() + static_cast<long>(at), '\r'), firstPage + 2)
        << "dropped below the first page: " << R(text);
    EXPECT_EQ(R(m_other.GetTextRef()), "XY$") << "another note's selection is copied";
}

TEST_F(DragDrop, TheSelectionGoesOutToAnotherProgramAsPlainText)
{
    Attach(m_view, m_note, "one {F---B:-}bold{F---:-} two$");
    const std::string reached = m_out + ".over";
    std::remove(reached.c_str());
    CHelperProcess helper("target", "", m_out);
    ASSERT_TRUE(XDoTool(std::string("search --sync --onlyvisible --name '^") + kHelperTitle + "$' >/dev/null 2>&1"));
    const int bold = static_cast<int>(m_note.GetTextRef().find("bold"));
    m_note.SetAnchor(0);
    m_note.SetCaretRaw(bold + 4);
    m_view->SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return m_view->HasFocus(); }));
    const wxPoint start = At(m_view, 2);
    bool overTarget = false;
    std::atomic<bool> finished{false};
    std::thread input([&] {
        const pid_t other = helper.Pid();
        WaitForQuietWith(other);
        std::system((Move(start) + " >/dev/null 2>&1").c_str());
        WaitForQuietWith(other);
        XDoTool("mousedown 1");
        for (int step = 1; step <= 4; ++step) {
            WaitForQuietWith(other);
            std::system((Move(start + wxPoint(step * 3, 0)) + " >/dev/null 2>&1").c_str());
        }
        WaitForQuietWith(other);
        XDoTool(std::string("search --onlyvisible --name '^") + kHelperTitle + "$' mousemove --window %1 40 40");
        overTarget = WiggleUntil(other, [&] { return Exists(reached); });
        XDoTool("mouseup 1");
        finished = true;
    });
    RunEventsUntil([&] { return finished && !ReadFile(m_out).empty(); }, 30000);
    input.join();
    EXPECT_TRUE(overTarget) << "the drag reached the other program's window";
    EXPECT_EQ(helper.Wait(10000), 0);
    EXPECT_EQ(ReadFile(m_out), "one bold");
    EXPECT_EQ(R(m_note.GetTextRef()), "one {F---B:-}bold{F---:-} two$") << "another program's drop copies";
    std::remove(reached.c_str());
}

} // namespace

// The other program of the drags above; run only as their child.
TEST(DragHelper, DISABLED_Program)
{
    const char* mode = std::getenv("KV_DRAG_HELPER_MODE");
    const char* data = std::getenv("KV_DRAG_HELPER_DATA");
    const char* out = std::getenv("KV_DRAG_HELPER_OUT");
    ASSERT_TRUE(mode && data && out);
    // A window manager may place the window over the test's own (its asked-for place is a hint at
    // the start): it moves there once shown, and takes its title, which the test waits for, then.
    auto* frame = new wxFrame(nullptr, wxID_ANY, std::string(kHelperTitle) + "-placing", wxPoint(600, 300), wxSize(200, 150));
    auto* panel = new wxWindow(frame, wxID_ANY);
    std::atomic<int> exitCode{-1};
    bool started = false;
    const std::string outPath = out;
    if (std::string(mode) == "target") {
        class Target : public wxTextDropTarget
        {
        public:
            Target(std::string path, std::atomic<int>& code) : m_path(std::move(path)), m_code(code) {}
            // It copies what it takes: the note keeps its text.
            wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult) override
            {
                if (!m_over) // the test waits for this file before it drops
                    m_over = std::ofstream(m_path + ".over").good();
                return wxDragCopy;
            }
            bool OnDropText(wxCoord, wxCoord, const wxString& text) override
            {
                std::ofstream(m_path, std::ios::binary) << text.utf8_string();
                m_code = 0;
                return true;
            }

        private:
            std::string m_path;
            std::atomic<int>& m_code;
            bool m_over = false;
        };
        panel->SetDropTarget(new Target(outPath, exitCode));
    } else {
        // "both": the rich text, then after a '|' the plain text offered with it.
        const std::string kind = mode, payload = data;
        panel->Bind(wxEVT_MOTION, [&, kind, payload, panel](wxMouseEvent& event) {
            if (started || !event.LeftIsDown())
                return;
            started = true;
            const size_t bar = kind == "both" ? payload.find('|') : std::string::npos;
            const std::string rich = payload.substr(0, bar);
            wxTextDataObject text(wxString::FromUTF8(bar == std::string::npos ? payload : payload.substr(bar + 1)));
            auto rtf = std::make_unique<wxCustomDataObject>(wxDataFormat(kRtfFormat));
            rtf->SetData(rich.size(), rich.data());
            wxDataObjectComposite both;
            wxDropSource source(panel);
            std::ofstream(outPath + ".began"); // the test moves on once this program is quiet again
            if (kind == "both") {
                both.Add(rtf.release(), true);
                both.Add(new wxTextDataObject(text.GetText()));
                source.SetData(both);
            } else if (kind == "rtf") {
                source.SetData(*rtf);
            } else {
                source.SetData(text);
            }
            const wxDragResult result = source.DoDragDrop(wxDrag_CopyOnly);
            exitCode = result == wxDragCopy ? 0 : 3;
        });
    }
    frame->Show();
    EXPECT_TRUE(WaitUntilPlaced(frame));
    frame->Move(600, 300);
    EXPECT_TRUE(RunEventsUntil([&] { return frame->GetScreenPosition().x >= 550 && frame->GetScreenPosition().y >= 250; }));
    EXPECT_TRUE(WaitUntilPlaced(frame));
    frame->SetTitle(kHelperTitle);
    RunEventsUntil([&] { return exitCode >= 0; }, 20000);
    RunEventsFor(200);
    frame->Destroy();
    RunEventsFor(50);
    std::_Exit(exitCode < 0 ? 4 : exitCode.load());
}
