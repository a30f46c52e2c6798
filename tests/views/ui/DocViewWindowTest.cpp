// The note view in a real window under X: painting into a bitmap, typing and caret keys sent as
// X input events, and printing to a PostScript file.
#include <gtest/gtest.h>

#include <wx/notebook.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/dcps.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/caret.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/PlatformHost.h"
#include "support/ScopedHost.h"
#include "support/TestPrintContext.h"
#include "support/WxTestLoop.h"
#include "document/DocBullets.h"
#include "document/DocUndo.h"
#include "elements/ElemTypes.h"
#include "foundation/ClipFormats.h"
#include "foundation/CommandIds.h"
#include "foundation/UtilFiles.h"
#include "foundation/ui/FontDialog.h"
#include "foundation/ui/dString.h"
#include "platform/ui/WxClipboard.h"
#include "platform/ui/WxCommandId.h"
#include "support/ClippedControls.h"
#include "support/DialogSteps.h"
#include "support/RecordingStatusBar.h"
#include "support/TestMessageHost.h"
#include "support/XDoInput.h"
#include "views/PictureListDouble.h"
#include "views/ViewTestSupport.h"
#include "views/ui/DocDialogs.h"
#include "topics/CollData.h"
#include "topics/TopicsHost.h"
#include "views/ui/DocView.h"
#include "views/ui/NumberingSheet.h"
#include "views/ui/RulerBar.h"
#include "views/ui/TopicNumberingSheet.h"
#include "views/ui/WxMeasureContext.h"

namespace {

bool RunTool(const std::string& command) { return std::system(KeysThroughTheServer(command).c_str()) == 0; }

class NoteWindow : public DocTest
{
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        static const bool handlers = (wxInitAllImageHandlers(), true);
        (void)handlers;
        InstallWxMeasuring();
        InstallNoteViewHosts();
        LOGFONT& font = DocumentDefaultFonts().note;
        font = LOGFONT{};
        font.lfHeight = -13;
        font.lfWeight = FW_NORMAL;
        std::snprintf(font.lfFaceName, LF_FACESIZE, "Arial");
        m_title = "kv-note-view-" + std::to_string(::getpid());
        m_frame = new wxFrame(nullptr, wxID_ANY, m_title, wxPoint(0, 0), wxSize(420, 260));
        m_view = new CDocView(m_frame);
        m_frame->Show();
        RunEventsFor(200);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        RunEventsFor(50);
        theDocEditSettings.showRuler = false;
        DocumentHost().editor.Uninstall();
        DocumentHost().viewLink.Uninstall();
        delete m_note.GetAttachments();
        m_note.SetAttachmentList(nullptr);
        m_note.SetParentElement(nullptr);
        DocTest::TearDown();
    }
    void Attach(const std::string& readable, int wrapMode = 1)
    {
        m_note.Set(readable, wrapMode);
        m_view->AttachNote(&m_note);
        m_view->SetEditMode(true);
        m_view->SetActiveEditor(true);
        m_view->LayOutTo(-1);
    }
    // Focuses the frame's X window and sends the keys as X input.
    bool SendKeys(const std::string& xdotoolArgs)
    {
        // One xdotool run, so that no other window takes the focus in between.
        return RunTool("xdotool search --sync --onlyvisible --name '^" + m_title + "$' windowfocus --sync %@ " + xdotoolArgs +
                       " >/dev/null 2>&1");
    }
    // Runs xdotool commands one after the other on a thread while the window handles its events,
    // each once the window and the X server have followed the one before (clicks spaced past the
    // double-click time): a dialog opened by the first runs its own event loop until the last one
    // closes it.
    using Step = std::function<std::string()>;
    static Step Fixed(const std::string& command)
    {
        return [command] { return command; };
    }
    bool DriveWhilePumping(const std::vector<std::string>& commands)
    {
        std::vector<Step> steps;
        for (const std::string& command : commands)
            steps.push_back(Fixed(command));
        return DriveSteps(steps);
    }
    bool DriveSteps(const std::vector<Step>& commands)
    {
        // A running loop, as in the program: a dialog's own loop nests inside it.
        wxGUIEventLoop loop;
        bool ok = true;
        std::string failed;
        std::thread driver([&] {
            for (const Step& command : commands)
                if (ok) {
                    WaitForUiQuiet();
                    const std::string line = command();
                    ok = SendStepInput(line + " >/dev/null 2>&1");
                    if (!ok)
                        failed = line;
                }
            // A dialog left open (keys lost or refused) would hold the test in its loop; one that
            // closes is given the time it takes.
            const std::string dialogs =
                "xdotool search --name '^(Paragraph|Tabulation|Font|Korvane|Bullets and Numbering|Confirm changing numbering type)$'";
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            bool open = true;
            while (open && std::chrono::steady_clock::now() < end) {
                WaitForUiQuiet();
                open = RunTool(dialogs + " >/dev/null 2>&1");
            }
            if (open) {
                ok = false;
                RunTool(dialogs + " windowfocus %@ key Escape >/dev/null 2>&1");
            }
            WaitForUiQuiet();
            wxTheApp->CallAfter([&loop] { loop.ScheduleExit(); });
        });
        loop.Run();
        driver.join();
        RunEventsFor(200);
        if (!failed.empty())
            ADD_FAILURE() << "xdotool " << failed;
        return ok;
    }
    // The shown window with that id under parent (pages of a sheet share their ids).
    static wxWindow* ShownChild(wxWindow* parent, int id)
    {
        for (wxWindow* child : parent->GetChildren()) {
            if (child->GetId() == id && child->IsShownOnScreen())
                return child;
            if (wxWindow* found = ShownChild(child, id))
                return found;
        }
        return nullptr;
    }
    // "mousemove X Y click 1" at the middle of the control with that id in the open dialog of
    // that title, asked of the window thread while its dialog runs (call from the driver thread).
    static std::string ClickOn(const std::string& title, int id)
    {
        // Asked until the control has the same place twice: a dialog just mapped is still laid out.
        wxPoint centre(-1, -1), previous(-2, -2);
        for (int round = 0; round < 20 && (centre != previous || centre.x < 0); ++round) {
            previous = centre;
            WaitForUiQuiet();
            std::atomic<bool> asked{false};
            wxTheApp->CallAfter([&] {
                for (wxWindow* top : wxTopLevelWindows)
                    if (top->GetLabel() == title && top->IsShownOnScreen())
                        if (wxWindow* control = ShownChild(top, id)) {
                            const wxRect rect = control->GetScreenRect();
                            centre = wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
                        }
                asked = true;
            });
            for (int i = 0; i < 200 && !asked; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "mousemove --sync " + std::to_string(centre.x) + " " + std::to_string(centre.y) + " click 1";
    }
    // "mousemove X Y click 1" on the tab of that page in the open sheet of that title; a tab hidden
    // behind the notebook's scroll arrows has no point there, and the click misses.
    static std::string ClickOnTab(const std::string& title, int page)
    {
        wxPoint point(-1, -1);
        for (int round = 0; round < 20 && point.x < 0; ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            std::atomic<bool> asked{false};
            wxTheApp->CallAfter([&] {
                for (wxWindow* top : wxTopLevelWindows)
                    if (top->GetLabel() == title && top->IsShownOnScreen())
                        for (wxWindow* child : top->GetChildren())
                            if (auto* book = dynamic_cast<wxNotebook*>(child))
                                for (int y = 1; y < 60 && point.x < 0; y += 2)
                                    for (int x = 1; x < book->GetSize().x && point.x < 0; x += 2)
                                        if (book->HitTest(wxPoint(x, y)) == page)
                                            point = book->ClientToScreen(wxPoint(x + 4, y + 2));
                asked = true;
            });
            for (int i = 0; i < 200 && !asked; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "mousemove --sync " + std::to_string(point.x) + " " + std::to_string(point.y) + " click 1";
    }
    std::string OnFrame(const std::string& args)
    {
        return "search --sync --onlyvisible --name '^" + m_title + "$' windowfocus --sync %@ " + args;
    }
    static std::string OnDialog(const std::string& title, const std::string& args)
    {
        return "search --sync --onlyvisible --name '^" + title + "$' windowfocus --sync %@ " + args;
    }
    wxImage Paint()
    {
        const wxSize size = m_view->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            m_view->DrawToDC(dc);
        }
        return bitmap.ConvertToImage();
    }
    int LineTopOf(int position)
    {
        const int line = m_view->CaretLineIndex(position);
        return m_view->LineTop(line);
    }

    std::string m_title;
    wxFrame* m_frame = nullptr;
    CDocView* m_view = nullptr;
    // A note in a topic, as the list and tab commands need.
    void GiveParent()
    {
        m_note.SetParentElement(&m_topic);
        m_note.SetStateBits(State::OperationsAllowed, true);
    }
    CCollectionData m_topic;
    ViewNote m_note;
};

bool IsInk(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 140;
}

int InkInRect(const wxImage& image, const wxRect& rect)
{
    int count = 0;
    for (int y = std::max(0, rect.y); y < std::min(image.GetHeight(), rect.GetBottom() + 1); ++y)
        for (int x = std::max(0, rect.x); x < std::min(image.GetWidth(), rect.GetRight() + 1); ++x)
            count += IsInk(image, x, y);
    return count;
}

TEST_F(NoteWindow, PaintsFontsColoursSelectionAttachmentAndNumbering)
{
    CNumberCmd number;
    number.SetStyle(1);
    number.SetCounter(1, 0);
    number.UpdateLabel();
    ASSERT_EQ(number.GetField(0), "1.");
    m_note.SetAttachmentList(new CountedAttachments(1));
    Attach(R(number.GetText()) + "First {F18J:-}red{F---:-} line\rSelected words here\r{A01} after it\r$");
    const int selStart = static_cast<int>(m_note.GetTextRef().find("Selected words"));
    const int selEnd = selStart + 14;
    m_note.SetAnchor(selStart);
    m_note.SetCaretRaw(selEnd);
    const wxImage image = Paint();
    const std::string png = testing::TempDir() + "kv_note_view.png";
    image.SaveFile(png, wxBITMAP_TYPE_PNG);
    std::cout << "painted note: " << png << "\n";

    const int side = CDocLayout::SideMargin();
    // Numbering label "1." at the start of line 0.
    EXPECT_GT(InkInRect(image, wxRect(side, 0, 12, m_view->m_lines[0].height)), 4);
    // The red run: red pixels right of "First ".
    const int redX = side + m_view->PositionToX(0, m_note.GetTextRef().find("red"));
    int red = 0;
    for (int y = 0; y < m_view->m_lines[0].height; ++y)
        for (int x = redX; x < redX + 30; ++x)
            red += image.GetRed(x, y) > 150 && image.GetGreen(x, y) < 90 && image.GetBlue(x, y) < 90;
    EXPECT_GT(red, 10);
    // The selection is inverted: dark at its top edge, light past its end.
    const int selTop = LineTopOf(selStart);
    const int x1 = side + m_view->PositionToX(-1, selStart), x2 = side + m_view->PositionToX(-1, selEnd);
    EXPECT_TRUE(IsInk(image, x1 + 1, selTop + 1));
    EXPECT_TRUE(IsInk(image, x2 - 2, selTop + 1));
    EXPECT_FALSE(IsInk(image, x2 + 12, selTop + 1));
    // The attachment marker is drawn at the start of its line.
    const int attachTop = LineTopOf(m_note.GetTextRef().find("\x01" "A01"));
    EXPECT_GT(InkInRect(image, wxRect(side, attachTop, 22, 22)), 20);
}

// Rows of the image that hold ink, first to last; 0 when none do.
int InkRowSpan(const wxImage& image, const wxRect& rect)
{
    int first = -1, last = -1;
    for (int y = rect.y; y <= rect.GetBottom(); ++y)
        if (InkInRect(image, wxRect(rect.x, y, rect.width, 1)) > 0) {
            first = first < 0 ? y : first;
            last = y;
        }
    return first < 0 ? 0 : last - first + 1;
}

// Text of a point size is as tall on the note as the same face at that size elsewhere in the
// program: capitals of 10, 14 and 24 points are measured against a wx font of those sizes.
TEST_F(NoteWindow, CapitalsAreAsTallAsTheFontsPointSizeMakesThem)
{
    for (int points : {10, 14, 24}) {
        SCOPED_TRACE(points);
        Attach("{F" + std::to_string(points) + "-:Arial}HHHH$");
        const wxImage note = Paint();
        const int drawn = InkRowSpan(note, wxRect(CDocLayout::SideMargin(), 0, 40, m_view->m_lines[0].height));

        wxBitmap bitmap(60, 60, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetFont(wxFont(wxFontInfo(points).FaceName("Arial")));
            dc.SetTextForeground(*wxBLACK);
            dc.DrawText("HHHH", 2, 2);
        }
        const int expected = InkRowSpan(bitmap.ConvertToImage(), wxRect(0, 0, 40, 60));
        ASSERT_GT(expected, 5);
        EXPECT_NEAR(drawn, expected, 1);
    }
}

// The first column with ink in the rows of the rectangle; -1 when none has ink.
int FirstInkColumn(const wxImage& image, const wxRect& rect)
{
    for (int x = rect.x; x <= rect.GetRight(); ++x)
        if (InkInRect(image, wxRect(x, rect.y, 1, rect.height)) > 0)
            return x;
    return -1;
}

// Text and bullets start the side margin inside the view, whole, and stay where they are when
// the note leaves edit mode.
TEST_F(NoteWindow, TextAndBulletsKeepTheSideMarginInAndOutOfEditMode)
{
    CNumberCmd bullet;
    bullet.SetStyle(17);
    bullet.UpdateLabel();
    for (const std::string& text : {std::string("{F10-:Arial}Hello there$"), R(bullet.GetText()) + "Bulleted line$"}) {
        SCOPED_TRACE(text);
        Attach(text);
        const wxRect firstLine(0, 0, 60, m_view->m_lines[0].height);
        const int editing = FirstInkColumn(Paint(), firstLine);
        m_view->SetEditMode(false);
        const int shown = FirstInkColumn(Paint(), firstLine);
        EXPECT_GE(editing, CDocLayout::SideMargin());
        EXPECT_EQ(shown, editing);
    }
}

// On screen too a wrapped line draws only its own words: nothing lands in the paragraph's right
// indent, where the run of the line's last words used to go on.
TEST_F(NoteWindow, AWrappedParagraphDrawsNothingInItsRightIndent)
{
    CLayoutCmd layout;
    layout.SetRightIndent(1.5);
    std::string words;
    for (int i = 0; i < 60; ++i)
        words += "word" + std::to_string(i) + " ";
    Attach(R(layout.GetText()) + words + "$");
    m_view->SetEditMode(false);
    ASSERT_GT(m_view->m_lines.GetSize(), 3) << "the paragraph wraps";
    const wxImage image = Paint();
    const int indent = int(1.5 * m_view->FromDIP(96));
    int height = 0;
    for (int n = 0; n < m_view->m_lines.GetSize(); ++n)
        height += m_view->m_lines[n].height;
    const wxRect rightIndent(image.GetWidth() - indent + 8, 0, indent - 8, std::min(height, image.GetHeight()));
    EXPECT_EQ(InkInRect(image, rightIndent), 0);
    EXPECT_GT(InkInRect(image, wxRect(0, 0, image.GetWidth() - indent, std::min(height, image.GetHeight()))), 0);
}

// The note's Paragraph, Tabulation and Font dialogs show every label whole, in inches and in
// centimetres.
TEST_F(NoteWindow, TheNoteDialogsCutNoLabel)
{
    CLayoutCmd layout;
    CFontCmd font;
    const std::vector<std::pair<const char*, std::function<void()>>> dialogs = {
        {"Paragraph", [&] { RunParagraphDialog(m_frame, layout, false); }},
        {"Paragraph in cm", [&] { RunParagraphDialog(m_frame, layout, true); }},
        {"Tabulation", [&] { RunTabsDialog(m_frame, layout, -1, false); }},
        {"Font", [&] { RunFontDialog(m_frame, font); }},
    };
    for (const auto& [name, open] : dialogs) {
        const std::vector<std::string> clipped = ClippedInModalDialog(open);
        EXPECT_TRUE(clipped.empty()) << name << ": " << ::testing::PrintToString(clipped);
    }
}

TEST_F(NoteWindow, TypingAndCaretKeysArriveAsXInput)
{
    Attach("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp qqqq$");
    m_frame->SetClientSize(120, 200);
    RunEventsFor(100);
    m_view->SetFocus();
    RunEventsFor(100);
    ASSERT_GT(m_view->m_lines.GetSize(), 3);
    ASSERT_TRUE(SendKeys("type --delay 40 'Hi '"));
    RunEventsFor(400);
    EXPECT_EQ(R(m_note.GetTextRef()).substr(0, 7), "Hi aaaa");
    EXPECT_EQ(m_note.GetCaret(), 3);

    ASSERT_TRUE(SendKeys("key --delay 40 Down Down"));
    RunEventsFor(400);
    EXPECT_EQ(m_view->CaretLine(), 2);
    ASSERT_TRUE(SendKeys("key --delay 40 End"));
    RunEventsFor(300);
    EXPECT_EQ(m_note.GetCaret(), m_view->m_lines[2].End() - 1);
    ASSERT_TRUE(SendKeys("key --delay 40 Up"));
    RunEventsFor(300);
    EXPECT_EQ(m_view->CaretLine(), 1);

    // With Ctrl the caret keys go to the ends of the text.
    ASSERT_TRUE(SendKeys("key --delay 40 ctrl+End"));
    RunEventsFor(300);
    EXPECT_EQ(m_note.GetCaret(), m_note.GetTextLength() - 1);
    ASSERT_TRUE(SendKeys("key --delay 40 ctrl+Home"));
    RunEventsFor(300);
    EXPECT_EQ(m_note.GetCaret(), 0);
}

TEST_F(NoteWindow, ClickBelowAReadOnlyNoteChangesNothing)
{
    class ReadOnlyHost : public CNoteEditHost
    {
    public:
        bool IsActiveElementReadOnly() override { return true; }
    } host;
    DocumentHost().editor.Install(&host);
    Attach("one line$");
    const std::string before = m_note.GetTextRef();
    const std::string find = "xdotool search --sync --onlyvisible --name '^" + m_title + "$'";
    ASSERT_TRUE(RunTool(find + " windowfocus --sync %@ mousemove --window %@ 40 150 click 1 >/dev/null 2>&1"));
    RunEventsFor(300);
    EXPECT_EQ(m_note.GetTextRef(), before);
    EXPECT_EQ(m_view->m_lines.GetSize(), 1);
}

int CountPages(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    int pages = 0;
    while (std::getline(in, line))
        pages += line.rfind("%%Page:", 0) == 0;
    return pages;
}

// A job over a PostScript context whose body is a third of the paper: each page break ends the
// context's page.
class CPostScriptJob : public CTestPrintContext
{
public:
    CPostScriptJob(CPrintEnvironment& environment, wxPostScriptDC& ps)
        : CTestPrintContext(environment, ps.GetPPI().y, ps.GetSize().x, ps.GetSize().y / 3 + ps.GetPPI().y,
                            ps.GetPPI().y / 2),
          m_ps(ps)
    {
        wxContext = &ps;
    }
    bool NewPage() override
    {
        const int before = GetPageCount();
        if (!CTestPrintContext::NewPage())
            return false;
        if (!measuring && GetPageCount() > before) {
            m_ps.EndPage();
            m_ps.StartPage();
        }
        return true;
    }

private:
    wxPostScriptDC& m_ps;
};

class CPostScriptPrinting : public CTestPrintingHost
{
public:
    std::unique_ptr<CPrintContext> NewPrintContext(CPrintEnvironment* environment) override
    {
        SetCurrentEnvironment(environment);
        return std::make_unique<CPostScriptJob>(*GetCurrentEnvironment(), *ps);
    }
    wxPostScriptDC* ps = nullptr;
};

TEST_F(NoteWindow, PrintsToPostScriptWithThePageBreaksComputed)
{
    std::string text = "first page\r{PE}second page\r{P0}not printed\r{P1}";
    // Enough lines at their point size for the tail to run over more than one third of a page.
    for (int i = 0; i < 400; ++i)
        text += "line " + std::to_string(i) + "\r";
    AllocatePrintEnvironments();
    CPostScriptPrinting printing;
    CScopedHost installed(ElementsHost().printing, static_cast<IPrintingHost*>(&printing));
    Attach(text + "$", 2);
    const std::string path = testing::TempDir() + "kv_note_print.ps";
    wxPrintData data;
    data.SetFilename(path);
    data.SetPrintMode(wxPRINT_MODE_FILE);
    int pages = 0;
    std::vector<int> starts;
    {
        wxLogNull quiet; // the PostScript context has no font metrics files of its own
        wxPostScriptDC dc(data);
        ASSERT_TRUE(dc.IsOk());
        printing.ps = &dc;
        // Page layout display: the page starts a measuring pass finds.
        m_view->ComputePageBreaks();
        for (int n = 0; n < m_view->m_lines.GetSize(); ++n)
            if (m_view->m_lines[n].pageStart)
                starts.push_back(n);
        CPostScriptJob job(*GetPrintEnvironment(0), dc);
        ASSERT_TRUE(job.StartJob("note", false));
        dc.StartDoc("note");
        dc.StartPage();
        EXPECT_TRUE(m_note.Print(job));
        dc.EndPage();
        dc.EndDoc();
        pages = job.GetPageCount();
    }
    FreePrintEnvironments();
    EXPECT_GE(pages, 3); // the eject, then the long tail over a third of a page each
    EXPECT_EQ(static_cast<int>(starts.size()), pages);
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(starts[1], 2); // the line after the eject command
    EXPECT_EQ(CountPages(path), pages);
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str().find("not printed"), std::string::npos);
    // Printing left the note and its screen lines as they were.
    EXPECT_EQ(R(m_note.GetTextRef()), R(D(text + "$")));
    EXPECT_EQ(m_view->m_lines[2].pageStart, 1);
}

TEST_F(NoteWindow, DrawingIntoARectangleLeavesTheNoteUnchanged)
{
    Attach("aaaa bbbb cccc dddd eeee ffff gggg hhhh\rsecond$");
    const bool modified = m_note.IsModified(true);
    const std::string before = m_note.GetTextRef();
    const int linesBefore = m_view->m_lines.GetSize();
    wxBitmap bitmap(200, 12, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        m_view->DrawIntoRect(dc, wxRect(0, 0, 200, 12));
    }
    EXPECT_EQ(m_note.GetTextRef(), before);
    EXPECT_EQ(m_note.IsModified(true), modified);
    EXPECT_EQ(m_view->m_lines.GetSize(), linesBefore);
    // The first line is drawn even though it is taller than the rectangle.
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_GT(InkInRect(image, wxRect(0, 0, 200, 12)), 5);
}

// Text drawn from the shaped-text cache looks exactly as wx draws it, in every font style.
TEST(ShapedText, DrawsWhatWxDraws)
{
    InstallWxMeasuring();
    struct Case
    {
        const char* face;
        int weight;
        bool italic, underline, strikeout;
        const char* text;
        COLORREF colour;
    };
    const Case cases[] = {
        {"Arial", FW_NORMAL, false, false, false, "Plain words, 12.5%", RGB(0, 0, 0)},
        {"Arial", FW_BOLD, false, false, false, "Bold words", RGB(200, 0, 0)},
        {"Times New Roman", FW_NORMAL, true, false, false, "Italic words", RGB(0, 0, 255)},
        {"Courier New", FW_NORMAL, false, true, false, "Underlined", RGB(0, 128, 0)},
        {"Arial", FW_NORMAL, false, false, true, "Struck out", RGB(0, 0, 0)},
        {"Arial", FW_NORMAL, false, false, false, "caf\xE9 \xAB\xBB \x80", RGB(0, 0, 0)},
        {"Symbol", FW_NORMAL, false, false, false, "abgd\xB7", RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LOGFONT font{};
        font.lfHeight = -16;
        font.lfWeight = c.weight;
        font.lfItalic = c.italic;
        font.lfUnderline = c.underline;
        font.lfStrikeOut = c.strikeout;
        std::snprintf(font.lfFaceName, LF_FACESIZE, "%s", c.face);
        const int length = static_cast<int>(std::strlen(c.text));
        const wxColour colour(GetRValue(c.colour), GetGValue(c.colour), GetBValue(c.colour));
        const auto paint = [&](bool cached) {
            wxBitmap bitmap(220, 40, 24);
            {
                wxMemoryDC dc(bitmap);
                dc.SetBackground(*wxWHITE_BRUSH);
                dc.Clear();
                CWxMeasureContext ctx(&dc);
                ctx.SelectFont(font);
                if (cached) {
                    ctx.DrawText(c.text, length, 7, 9, colour);
                    ctx.DrawText(c.text, length, 7, 9, colour); // drawn again from the cache
                } else {
                    dc.SetFont(FontFromLogFont(font, dc.GetPPI().y));
                    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
                    dc.SetTextForeground(colour);
                    dc.DrawText(TextForFace(c.text, length, c.face), 7, 9);
                    dc.DrawText(TextForFace(c.text, length, c.face), 7, 9);
                }
            }
            return bitmap.ConvertToImage();
        };
        const wxImage cached = paint(true), drawn = paint(false);
        ASSERT_GT(InkInRect(drawn, wxRect(0, 0, 220, 40)), 20);
        int differing = 0;
        for (int y = 0; y < drawn.GetHeight(); ++y)
            for (int x = 0; x < drawn.GetWidth(); ++x)
                differing += cached.GetRed(x, y) != drawn.GetRed(x, y) || cached.GetGreen(x, y) != drawn.GetGreen(x, y) ||
                             cached.GetBlue(x, y) != drawn.GetBlue(x, y);
        EXPECT_EQ(differing, 0);
    }
}

// A repaint draws every run from the cache; an edited line is shaped anew and shows its new text;
// paging through a long note keeps the cache bounded.
TEST_F(NoteWindow, RepaintReusesShapedTextAndAnEditedLineIsShapedAnew)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "Line " + std::to_string(i) + " of {F---B:-}bold{F---:-} words\r";
    Attach(text + "$");
    m_frame->SetClientSize(400, 240);
    RunEventsFor(100);
    const wxImage first = Paint();
    const size_t shaped = GetShapedTextCounts().shaped;
    const wxImage again = Paint();
    EXPECT_EQ(GetShapedTextCounts().shaped, shaped);
    EXPECT_TRUE(std::equal(first.GetData(), first.GetData() + first.GetWidth() * first.GetHeight() * 3, again.GetData()));

    // "Line 1 " becomes "Line 1X ": only that line's runs are new, and the pixels follow.
    const size_t at = m_note.GetTextRef().find("Line 1 ") + 6;
    m_note.Raw().insert(at, 1, 'X');
    m_view->NoteTextChange(static_cast<int>(at), static_cast<int>(at), false);
    m_view->LayOutTo(-1);
    const wxImage edited = Paint();
    const size_t added = GetShapedTextCounts().shaped - shaped;
    EXPECT_GE(added, 1u);
    EXPECT_LE(added, 3u);
    const int line = m_view->CaretLineIndex(static_cast<int>(at));
    const int top = m_view->LineTop(line), height = m_view->m_lines[line].height;
    int changedInLine = 0, changedElsewhere = 0;
    for (int y = 0; y < first.GetHeight(); ++y)
        for (int x = 0; x < first.GetWidth(); ++x) {
            const bool same = first.GetRed(x, y) == edited.GetRed(x, y) && first.GetBlue(x, y) == edited.GetBlue(x, y);
            (y >= top && y < top + height ? changedInLine : changedElsewhere) += !same;
        }
    EXPECT_GT(changedInLine, 10);
    EXPECT_EQ(changedElsewhere, 0);

    // Every line has a run of its own: 3000 of them pass through the cache.
    for (int top = 0; top < m_view->m_lines.GetSize(); top += 10) {
        m_view->m_topLine = top;
        Paint();
    }
    EXPECT_GT(GetShapedTextCounts().shaped, shaped + 2048);
    EXPECT_LE(GetShapedTextCounts().kept, 2048u);
}

// What the screen shows of a window's client area, read from the X server with xwd (a capture
// through the wx screen context does not see later paints). top is the X window of its frame.
wxImage CaptureClient(wxWindow* window, const std::string& top)
{
    const std::string path = testing::TempDir() + "kv_note_capture.xwd";
    if (!RunTool("xwd -silent -id " + top + " > " + path))
        return wxImage();
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto field = [&](int n) {
        const auto* b = reinterpret_cast<const unsigned char*>(data.data()) + 4 * n;
        return static_cast<size_t>(b[0]) << 24 | static_cast<size_t>(b[1]) << 16 | static_cast<size_t>(b[2]) << 8 | b[3];
    };
    if (data.size() < 100)
        return wxImage();
    const size_t width = field(4), bytesPerLine = field(12), colours = field(19);
    const size_t pixels = field(0) + colours * 12;
    const size_t step = width ? bytesPerLine / width : 0; // bytes a pixel, blue first
    // xwd reads the top-level's own X window, inside the frame a window manager puts around it.
    const wxPoint origin = window->GetScreenPosition() - wxGetTopLevelParent(window)->ClientToScreen(wxPoint(0, 0));
    const wxSize size = window->GetClientSize();
    wxImage image(size.x, size.y);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const size_t at = pixels + static_cast<size_t>(origin.y + y) * bytesPerLine + static_cast<size_t>(origin.x + x) * step;
            if (step >= 3 && at + 2 < data.size())
                image.SetRGB(x, y, static_cast<unsigned char>(data[at + 2]), static_cast<unsigned char>(data[at + 1]),
                             static_cast<unsigned char>(data[at]));
        }
    return image;
}

// Pixels that differ between two captures inside and outside an area; the caret's own column
// (it blinks) is left out.
struct Differences
{
    int inside = 0, outside = 0;
};
Differences Compare(const wxImage& a, const wxImage& b, const wxRect& area, const wxRect& caret)
{
    Differences d;
    wxRect skip = caret;
    skip.Inflate(2);
    for (int y = 0; y < std::min(a.GetHeight(), b.GetHeight()); ++y)
        for (int x = 0; x < std::min(a.GetWidth(), b.GetWidth()); ++x) {
            if (skip.Contains(x, y))
                continue;
            const bool differs = a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                                 a.GetBlue(x, y) != b.GetBlue(x, y);
            (area.Contains(x, y) ? d.inside : d.outside) += differs;
        }
    return d;
}

// The locate-caret command (the main window's activation sends it) shows shrinking inverted
// frames around the caret, which leave nothing behind; a key press ends them at once and still
// reaches the note.
TEST_F(NoteWindow, LocateCaretShowsTheCaretLocatorWhichLeavesNoTrace)
{
    Attach("one two three four\rfive six seven\rlast line$");
    m_note.SetCaretRaw(4);
    m_view->SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return m_view->HasFocus(); }));
    // The pictures compared are taken once the window manager has placed and framed the window.
    ASSERT_TRUE(WaitUntilPlaced(m_view));
    const wxPoint caretAt = m_view->GetCaret()->GetPosition();
    const wxRect caret(caretAt, m_view->GetCaret()->GetSize());
    std::string top;
    {
        FILE* found = popen(("xdotool search --name '^" + m_title + "$' 2>/dev/null").c_str(), "r");
        char id[64] = {};
        if (found && std::fgets(id, sizeof id, found))
            top = std::to_string(std::atol(id));
        if (found)
            pclose(found);
    }
    ASSERT_FALSE(top.empty());
    // What the screen shows now: the view paints what is pending first, and while the capture is
    // read no event is served, so the animation (its timer's ticks) stands still.
    const auto capture = [&] {
        m_view->Update();
        return CaptureClient(m_view, top);
    };
    const wxImage before = capture();
    ASSERT_TRUE(before.IsOk()) << "no capture of the window (is xwd installed?)";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        wxCommandEvent locate(wxEVT_MENU, CommandToWxId(ID_LOCATE_CARET));
        wxPostEvent(m_view, locate);
        // One event at a time, until a capture between two of them shows the frames.
        Differences d;
        const bool seen = RunEventsUntil(
            [&] {
                if (!m_view->IsCaretLocatorShown())
                    return false;
                d = Compare(before, capture(), m_view->CaretLocatorArea(), caret);
                return d.inside > 20 || d.outside > 0;
            },
            20000);
        ASSERT_TRUE(seen) << "no inverted frames around the caret";
        EXPECT_TRUE(m_view->IsCaretLocatorShown());
        EXPECT_GT(d.inside, 20);
        EXPECT_EQ(d.outside, 0);
        EXPECT_TRUE(m_view->CaretLocatorArea().Contains(caret));
        if (round == 1) {
            // A key during the animation: the frames go at once and the caret moves.
            wxKeyEvent key(wxEVT_KEY_DOWN);
            key.m_keyCode = WXK_RIGHT;
            m_view->ProcessWindowEvent(key);
            EXPECT_FALSE(m_view->IsCaretLocatorShown());
            EXPECT_EQ(m_note.GetCaret(), 5);
            const wxImage after = capture();
            // Only the caret moved by one character.
            wxRect moved = caret;
            moved.width += 12;
            EXPECT_EQ(Compare(before, after, wxRect(), moved).outside, 0);
            break;
        }
        EXPECT_TRUE(RunEventsUntil([&] { return !m_view->IsCaretLocatorShown(); }));
        const Differences left = Compare(before, capture(), m_view->CaretLocatorArea(), caret);
        EXPECT_EQ(left.inside + left.outside, 0);
    }
}

// A click that gives the view the focus shows no locator, although one was asked for.
TEST_F(NoteWindow, ActivatingClickShowsNoCaretLocator)
{
    auto* other = new wxTextCtrl(m_frame, wxID_ANY, "", wxPoint(0, 200), wxSize(100, 30));
    m_view->SetSize(0, 0, 420, 190);
    Attach("one two three four\rfive six seven$");
    other->SetFocus();
    RunEventsFor(200);
    ASSERT_FALSE(m_view->HasFocus());
    wxCommandEvent locate(wxEVT_MENU, CommandToWxId(ID_LOCATE_CARET));
    wxPostEvent(m_view, locate);
    RunEventsFor(100);
    EXPECT_TRUE(CDocLayout::IsCaretLocatorRequested());
    const std::string find = "xdotool search --sync --onlyvisible --name '^" + m_title + "$'";
    ASSERT_TRUE(RunTool(find + " windowfocus --sync %@ mousemove --window %@ 60 20 click 1 >/dev/null 2>&1"));
    bool shown = false;
    for (int i = 0; i < 40; ++i) {
        RunEventsFor(10);
        shown = shown || m_view->IsCaretLocatorShown();
    }
    EXPECT_TRUE(m_view->HasFocus());
    EXPECT_FALSE(shown);
    EXPECT_FALSE(CDocLayout::IsCaretLocatorRequested());
}

// A left indent wider than the window: one popup warning however often the view is painted,
// hidden when the view loses the focus, shown again by the next full paint.
TEST_F(NoteWindow, LeftIndentWiderThanTheWindowWarnsOnceUntilTheFocusGoes)
{
    const std::string warning = "Warning: a part of text may not visible because the left margin is too large";
    CTestMessageHost messages;
    auto* other = new wxTextCtrl(m_frame, wxID_ANY, "", wxPoint(0, 200), wxSize(100, 30));
    m_view->SetSize(0, 0, 420, 190);
    const auto paint = [&] {
        m_view->Refresh();
        m_view->Update();
        RunEventsFor(50);
    };
    Attach("{LL050000}fits\rnext$");
    m_view->SetFocus();
    paint();
    EXPECT_TRUE(messages.notices.empty());

    Attach("{LL999000}wide\rnext$");
    paint();
    paint();
    paint();
    ASSERT_EQ(messages.notices.size(), 1u);
    EXPECT_EQ(messages.notices[0].first, NoticeKind::Warning);
    EXPECT_EQ(messages.notices[0].second, warning);
    other->SetFocus();
    RunEventsFor(100);
    EXPECT_EQ(messages.hidden, 1);
    m_view->SetFocus();
    paint();
    EXPECT_EQ(messages.notices.size(), 2u);
}

} // namespace

TEST_F(NoteWindow, CtrlBOnAMouseDraggedSelectionMakesItBoldAndUndoRestoresTheBytes)
{
    Attach("plain words here$");
    theDocUndoRedo = new doc_undo_redo(&m_note);
    m_view->SetFocus();
    RunEventsFor(100);
    const std::string before = m_note.GetTextRef();
    const int side = CDocLayout::SideMargin();
    const int x1 = side + m_view->PositionToX(0, 6) + 1;  // start of "words"
    const int x2 = side + m_view->PositionToX(0, 11) - 1; // end of "words"
    const int y = LineTopOf(6) + m_view->m_lines[0].height / 2;
    // The drag runs while the window handles its events, as a person's would.
    std::atomic<bool> dragged{false}, sent{false};
    std::thread drag([&] {
        // Each step once the window has followed the one before.
        bool ran = SendKeys("mousemove --window %1 " + std::to_string(x1) + " " + std::to_string(y) + " mousedown 1");
        for (const int dx : {(x2 - x1) / 2, x2 - x1 - (x2 - x1) / 2}) {
            WaitForUiQuiet();
            ran = RunTool("xdotool mousemove_relative --sync -- " + std::to_string(dx) + " 0") && ran;
        }
        WaitForUiQuiet();
        dragged = RunTool("xdotool mouseup 1") && ran;
        sent = true;
    });
    RunEventsUntil([&] { return sent.load(); }, 30000);
    drag.join();
    ASSERT_TRUE(dragged);
    RunEventsUntil([&] { return m_note.GetSelectionStart() == 6 && m_note.GetSelectionEnd() == 11; });
    ASSERT_EQ(m_note.GetSelectionStart(), 6);
    ASSERT_EQ(m_note.GetSelectionEnd(), 11);
    ASSERT_TRUE(SendKeys("key --delay 40 ctrl+b"));
    RunEventsUntil([&] { return R(m_note.GetTextRef()) == "plain {F---B:-}words{F---:-} here$"; });
    EXPECT_EQ(R(m_note.GetTextRef()), "plain {F---B:-}words{F---:-} here$");
    ASSERT_TRUE(SendKeys("key --delay 40 ctrl+z"));
    RunEventsUntil([&] { return m_note.GetTextRef() == before; });
    EXPECT_EQ(m_note.GetTextRef(), before);
    delete theDocUndoRedo;
    theDocUndoRedo = nullptr;
}

TEST_F(NoteWindow, CopyAndPasteBetweenTwoNotesAndThroughTheDesktopClipboard)
{
    InstallWxClipboard();
    m_view->SetSize(0, 0, 420, 120);
    Attach("one {F---B:-}bold{F---:-} two$");
    auto* second = new CDocView(m_frame, wxID_ANY, wxPoint(0, 130), wxSize(420, 120));
    ViewNote other;
    other.Set("X$", 1);
    second->AttachNote(&other);
    second->SetEditMode(true);
    second->SetActiveEditor(true);
    second->LayOutTo(-1);
    theDocUndoRedo = new doc_undo_redo(&other);
    RunEventsFor(100);

    // Ctrl+C over "bold" in the first note.
    const int bold = static_cast<int>(m_note.GetTextRef().find("bold"));
    m_note.SetAnchor(bold);
    m_note.SetCaretRaw(bold + 4);
    m_view->SetFocus();
    RunEventsFor(100);
    ASSERT_TRUE(SendKeys("key --delay 40 ctrl+c"));
    RunEventsFor(300);
    {
        wxClipboardLocker locker;
        wxTextDataObject text;
        ASSERT_TRUE(wxTheClipboard->GetData(text));
        EXPECT_EQ(text.GetText().utf8_string(), "bold");
        EXPECT_TRUE(wxTheClipboard->IsSupported(wxDataFormat("Korvane Formatted Text")));
    }

    // A click at the end of the second note's line, then Ctrl+V: the bold text arrives.
    const int y = 130 + second->m_lines[0].height / 2;
    ASSERT_TRUE(SendKeys("mousemove --window %1 300 " + std::to_string(y) + " click 1"));
    RunEventsFor(300);
    ASSERT_EQ(wxWindow::FindFocus(), second);
    ASSERT_TRUE(SendKeys("key --delay 40 ctrl+v"));
    RunEventsFor(300);
    EXPECT_EQ(R(other.GetTextRef()), "X{F---B:-}bold{F---:-}$");

    // Text of another program, with a character outside ASCII, pasted as plain text over the
    // whole note; Ctrl+Z gives the bold text back.
    {
        wxClipboardLocker locker;
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8("caf\xC3\xA9\nnext")));
    }
    ASSERT_TRUE(SendKeys("key --delay 40 ctrl+a ctrl+shift+v"));
    RunEventsFor(300);
    EXPECT_EQ(R(other.GetTextRef()), "caf\xE9\rnext$");
    ASSERT_TRUE(SendKeys("key --delay 40 ctrl+z"));
    RunEventsFor(300);
    EXPECT_EQ(R(other.GetTextRef()), "X{F---B:-}bold{F---:-}$");

    second->Destroy();
    RunEventsFor(50);
    delete theDocUndoRedo;
    theDocUndoRedo = nullptr;
    PlatformHost().clipboard.Uninstall();
}

TEST_F(NoteWindow, ParagraphTabsAndFontDialogsChangeTheNoteByRealKeys)
{
    Attach("first line\rsecond$");
    GiveParent();
    theDocUndoRedo = new doc_undo_redo(&m_note);
    m_view->SetFocus();
    RunEventsFor(100);
    // Ctrl+Shift+P: left indent typed with a refused letter in it, centred, OK.
    ASSERT_TRUE(DriveSteps({Fixed(OnFrame("key ctrl+shift+p")), Fixed(OnDialog("Paragraph", "")),
                            Fixed("key ctrl+a"), Fixed("type --delay 40 '1x.5'"), [] { return ClickOn("Paragraph", IDC_ALIGN_CENTER); },
                            [] { return ClickOn("Paragraph", IDC_DIALOG_OK); }}));
    EXPECT_EQ(R(m_note.GetTextRef()), "{LC150000}first line\r{LL000000}second$");

    // The Tabulation dialog from the menu command: a stop at 2.25 with dots, then OK.
    wxCommandEvent tabs(wxEVT_MENU, CommandToWxId(1481));
    wxPostEvent(m_view, tabs);
    ASSERT_TRUE(DriveSteps({Fixed(OnDialog("Tabulation", "")), [] { return ClickOn("Tabulation", IDC_TAB_POSITION); },
                            Fixed("key ctrl+a"), Fixed("type --delay 40 '2.25'"),
                            [] { return ClickOn("Tabulation", IDC_TAB_FILL); }, Fixed("type '.'"),
                            [] { return ClickOn("Tabulation", IDC_TAB_SET); },
                            [] { return ClickOn("Tabulation", IDC_DIALOG_OK); }}));
    EXPECT_EQ(R(m_note.GetTextRef()), "{LC150000225.}first line\r{LL000000}second$");

    // Opened again the stop is preselected: Alt+C is the dialog's "&Clear" and takes it away.
    wxPostEvent(m_view, tabs);
    ASSERT_TRUE(DriveSteps({Fixed(OnDialog("Tabulation", "")), Fixed("key alt+c"),
                            [] { return ClickOn("Tabulation", IDC_DIALOG_OK); }}));
    EXPECT_EQ(R(m_note.GetTextRef()), "{LC150000}first line\r{LL000000}second$");

    // The Font dialog over "second": underline ticked, OK.
    const int second = static_cast<int>(m_note.GetTextRef().find("second"));
    m_note.SetAnchor(second);
    m_note.SetCaretRaw(second + 6);
    wxCommandEvent font(wxEVT_MENU, CommandToWxId(697));
    wxPostEvent(m_view, font);
    ASSERT_TRUE(DriveSteps({Fixed(OnDialog("Font", "")), [] { return ClickOn("Font", IDC_FONT_UNDERLINE); },
                            [] { return ClickOn("Font", IDC_DIALOG_OK); }}));
    const std::string underlined = "{LC150000}first line\r{LL000000}{F---U:-}second$";
    EXPECT_EQ(R(m_note.GetTextRef()), underlined);

    // Cancel changes nothing.
    wxPostEvent(m_view, font);
    ASSERT_TRUE(DriveSteps({Fixed(OnDialog("Font", "")), [] { return ClickOn("Font", IDC_FONT_STRIKEOUT); },
                            [] { return ClickOn("Font", IDC_DIALOG_CANCEL); }}));
    EXPECT_EQ(R(m_note.GetTextRef()), underlined);

    delete theDocUndoRedo;
    theDocUndoRedo = nullptr;
}

TEST_F(NoteWindow, ThePointerShowsWhatLiesUnderItByRealMoves)
{
    CRecordingBarScope status;
    CCommentCmd link(CK_HYPERLINK);
    link.SetField("Home", 0);
    link.SetField("https://example.org/b", 1);
    CCommentCmd mail(CK_RECIPIENT);
    mail.SetField("Ann", 0);
    mail.SetField("ann@example.org", 1);
    const std::string text = "see " + link.GetText() + " or " + mail.GetText() + " plain words here$";
    Attach(R(text));
    const int linkAt = 4;
    const int mailAt = static_cast<int>(text.find('\x01', linkAt + 1));
    const int plainAt = static_cast<int>(text.find("plain"));
    m_note.SetAnchor(plainAt);
    m_note.SetCaretRaw(plainAt + 5);
    m_view->LayOutTo(-1);
    // The middle of the left half of the character or command at a position.
    const auto pointAt = [&](int pos) {
        const int line = m_view->LineFromPosition(pos);
        return wxPoint(CDocLayout::SideMargin() + m_view->PositionToX(line, pos) + 3,
                       m_view->m_rulerHeight + m_view->LineTop(line) + m_view->m_lines[line].height / 2);
    };
    const auto pointerIs = [&](wxStockCursor shape) {
        return RunEventsUntil([&] { return m_view->GetCursor().IsSameAs(CDocView::PointerCursor(shape)); }, 10000);
    };
    struct Case {
        const char* what;
        int pos;
        wxStockCursor shape;
        std::string tip;
        std::string statusLine;
    };
    const Case cases[] = {
        {"plain text", 1, wxCURSOR_IBEAM, "", ""},
        {"a hyperlink", linkAt, wxCURSOR_HAND, "https://example.org/b", "https://example.org/b"},
        {"text after a link", mailAt - 2, wxCURSOR_IBEAM, "", "Ready"},
        {"a recipient", mailAt, wxCURSOR_HAND, "ann@example.org", "ann@example.org"},
        {"the selection", plainAt + 2, wxCURSOR_SIZING, "", "Ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MovePointerTo(m_view, pointAt(c.pos)));
        EXPECT_TRUE(pointerIs(c.shape));
        EXPECT_EQ(std::string(m_view->GetToolTipText().utf8_str()), c.tip);
        EXPECT_EQ(status.bar.statusLine, c.statusLine);
    }
    // Leaving the window takes the tool tip and the link's status line away.
    ASSERT_TRUE(MovePointerTo(m_view, pointAt(linkAt)));
    ASSERT_TRUE(pointerIs(wxCURSOR_HAND));
    const wxPoint outside = m_frame->GetScreenRect().GetBottomRight() + wxPoint(40, 40);
    ASSERT_TRUE(XDoTool("mousemove " + std::to_string(outside.x) + " " + std::to_string(outside.y)));
    EXPECT_TRUE(RunEventsUntil([&] { return m_view->GetToolTipText().empty(); }, 3000));
    EXPECT_EQ(status.bar.statusLine, "Ready");
    EXPECT_EQ(m_view->GetPointerHit(), 0u);
}

// An attached item tells what it is in the tip; a file attachment beside it has none, and the
// status line keeps its text.
TEST_F(NoteWindow, AnAttachedItemShowsItsTipByRealMoves)
{
    CRecordingBarScope status;
    auto* attachments = new CPictureList;
    attachments->pictures[1] = {40, 30, false, true};
    attachments->pictures[2] = {40, 30, false, false};
    m_note.SetAttachmentList(attachments);
    Attach("ab{A01}cd{A02}ef$");
    m_view->LayOutTo(-1);
    const auto pointAt = [&](int pos) {
        const int line = m_view->LineFromPosition(pos);
        return wxPoint(CDocLayout::SideMargin() + m_view->PositionToX(line, pos) + 3,
                       m_view->m_rulerHeight + m_view->LineTop(line) + m_view->m_lines[line].height / 2);
    };
    const auto tipIs = [&](const std::string& tip) {
        return RunEventsUntil([&] { return std::string(m_view->GetToolTipText().utf8_str()) == tip; }, 10000);
    };
    const std::string text = m_note.GetTextRef();
    const int item = int(text.find('\x01')), file = int(text.find('\x01', size_t(item) + 1));
    // The pointer comes in over the text, as a person's does.
    ASSERT_TRUE(MovePointerTo(m_view, pointAt(0)));
    ASSERT_TRUE(MovePointerTo(m_view, pointAt(item)));
    EXPECT_TRUE(tipIs("This is an attached e-mail message. Double-click to open."));
    EXPECT_TRUE(m_view->GetPointerHit() & kHitAttachedItem);
    ASSERT_TRUE(MovePointerTo(m_view, pointAt(file)));
    EXPECT_TRUE(tipIs(""));
    EXPECT_TRUE(m_view->GetCursor().IsSameAs(CDocView::PointerCursor(wxCURSOR_ARROW)));
    EXPECT_EQ(m_view->GetPointerHit() & kHitAttachedItem, 0u);
    EXPECT_EQ(status.bar.statusLine, "");
}

// The selected picture's handles by real moves and drags: each handle has the arrows of its
// way, Shift frees a side handle from the proportions, Escape drops a drag, and one undo takes
// the resize back.
TEST_F(NoteWindow, ThePicturesHandlesShowTheirArrowsAndResizeItByRealDrags)
{
    static const auto sizeThroughList = [](IDocAttachmentList* list, int number, int32_t& w, int32_t& h, bool set) {
        return list && (set ? list->SetSize(number, w, h) : list->GetSize(number, w, h));
    };
    const auto savedSize = UndoAttachmentOps().size;
    UndoAttachmentOps().size = sizeThroughList;
    auto* pictures = new CPictureList;
    pictures->pictures[1] = {90, 60, true};
    m_note.SetAttachmentList(pictures);
    Attach("ab{A01}cd$");
    theDocUndoRedo = new doc_undo_redo(&m_note);
    m_note.SetSelection(2, 6, false);
    m_view->SetFocus();
    m_view->Refresh();
    RunEventsFor(300);
    RECT box{};
    ASSERT_TRUE(m_view->SelectedAttachmentBox(&box));
    const auto pointerIs = [&](wxStockCursor shape) {
        return RunEventsUntil([&] { return m_view->GetCursor().IsSameAs(CDocView::PointerCursor(shape)); }, 10000);
    };
    const int midX = (box.left + box.right) / 2, midY = (box.top + box.bottom) / 2;
    // The pointer comes in over the text, as a person's does.
    struct Case { const char* handle; wxPoint at; wxStockCursor shape; } cases[] = {
        {"text", {box.right + 10, midY}, wxCURSOR_IBEAM},
        {"top left", {box.left + 2, box.top + 2}, wxCURSOR_SIZENWSE},
        {"top right", {box.right - 3, box.top + 2}, wxCURSOR_SIZENESW},
        {"bottom right", {box.right - 3, box.bottom - 3}, wxCURSOR_SIZENWSE},
        {"bottom left", {box.left + 2, box.bottom - 3}, wxCURSOR_SIZENESW},
        {"top", {midX, box.top + 2}, wxCURSOR_SIZENS},
        {"right", {box.right - 3, midY}, wxCURSOR_SIZEWE},
        {"bottom", {midX, box.bottom - 3}, wxCURSOR_SIZENS},
        {"left", {box.left + 2, midY}, wxCURSOR_SIZEWE},
        {"middle", {midX, midY}, wxCURSOR_ARROW},
        {"text again", {box.right + 10, midY}, wxCURSOR_IBEAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        ASSERT_TRUE(MovePointerTo(m_view, c.at));
        EXPECT_TRUE(pointerIs(c.shape));
    }

    const auto screen = [&](int x, int y) {
        const wxPoint p = m_view->ClientToScreen(wxPoint(x, y));
        return std::to_string(p.x) + " " + std::to_string(p.y);
    };
    const auto drag = [&](wxPoint from, wxPoint by, const std::string& before, const std::string& after) {
        return std::vector<std::string>{"mousemove --sync " + screen(from.x, from.y), before + "mousedown 1",
                                        "mousemove --sync " + screen(from.x + by.x / 2, from.y + by.y / 2),
                                        "mousemove --sync " + screen(from.x + by.x, from.y + by.y), after};
    };
    // The bottom side with Shift: the height alone.
    ASSERT_TRUE(DriveWhilePumping(drag({midX, box.bottom - 3}, {15, 30}, "keydown shift ", "mouseup 1 keyup shift")));
    EXPECT_EQ(pictures->pictures[1].width, 90);
    EXPECT_EQ(pictures->pictures[1].height, 90);
    // The bottom side without: 120 high keeps the square it is now.
    ASSERT_TRUE(m_view->SelectedAttachmentBox(&box));
    ASSERT_TRUE(DriveWhilePumping(drag({(box.left + box.right) / 2, box.bottom - 3}, {0, 30}, "", "mouseup 1")));
    EXPECT_EQ(pictures->pictures[1].width, 120);
    EXPECT_EQ(pictures->pictures[1].height, 120);
    // Escape during a drag leaves the size.
    ASSERT_TRUE(m_view->SelectedAttachmentBox(&box));
    ASSERT_TRUE(DriveWhilePumping(drag({box.left + 2, box.top + 2}, {30, 20}, "", "key Escape")));
    ASSERT_TRUE(DriveWhilePumping({"mouseup 1"}));
    EXPECT_EQ(pictures->pictures[1].width, 120);
    EXPECT_EQ(pictures->pictures[1].height, 120);
    EXPECT_FALSE(m_view->HasCapture());

    ASSERT_EQ(theDocUndoRedo->GetUndoList().operations.size(), 2u) << "each resize is one step";
    ASSERT_TRUE(m_note.OnEditUndo());
    EXPECT_EQ(pictures->pictures[1].width, 90);
    EXPECT_EQ(pictures->pictures[1].height, 90) << "the Shift resize is left";
    delete theDocUndoRedo;
    theDocUndoRedo = nullptr;
    UndoAttachmentOps().size = savedSize;
}

TEST_F(NoteWindow, ASelectionBecomesAHyperlinkThroughTheLinkDialogByRealKeys)
{
    Attach("go to example.org now$");
    theDocUndoRedo = new doc_undo_redo(&m_note);
    m_note.SetAnchor(6);
    m_note.SetCaretRaw(17);
    m_view->SetFocus();
    RunEventsFor(100);
    wxCommandEvent convert(wxEVT_MENU, CommandToWxId(ID_CONVERT_TO_HYPERLINK));
    wxPostEvent(m_view, convert);
    // The label stays as selected; the address is typed anew.
    ASSERT_TRUE(DriveSteps({Fixed(OnDialog("Korvane", "")), [] { return ClickOn("Korvane", CdString::IDC_EDIT2); },
                            Fixed("key ctrl+a"), Fixed("type --delay 40 'https://example.org/'"),
                            [] { return ClickOn("Korvane", CdString::IDC_OK); }}));
    CCommentCmd link(CK_HYPERLINK);
    link.SetField("example.org", 0);
    link.SetField("https://example.org/", 1);
    const std::string linked = "go to " + R(link.GetText()) + " now$";
    EXPECT_EQ(R(m_note.GetTextRef()), linked);

    // Edit Hypertext on the new link, cancelled: nothing changes.
    m_note.SetAnchor(6);
    m_note.SetCaretRaw(6 + static_cast<int>(link.GetText().size()));
    wxCommandEvent edit(wxEVT_MENU, CommandToWxId(ID_EDIT_HYPERTEXT));
    wxPostEvent(m_view, edit);
    ASSERT_TRUE(DriveSteps({Fixed(OnDialog("Korvane", "")), [] { return ClickOn("Korvane", CdString::IDC_CANCEL); }}));
    EXPECT_EQ(R(m_note.GetTextRef()), linked);

    delete theDocUndoRedo;
    theDocUndoRedo = nullptr;
}

TEST_F(NoteWindow, FixLineEndsMakesTheScreenLinesHardAndWrapToScreenSwitchesToPageLayout)
{
    CTestMessageHost messages;
    std::vector<std::string> asked;
    messages.showMessage = [&](const std::string& text, unsigned) {
        asked.push_back(text);
        return Msg::IdYes;
    };
    Attach("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo$");
    m_frame->SetClientSize(120, 200);
    RunEventsFor(200);
    const int lines = m_view->m_lines.GetSize();
    ASSERT_GT(lines, 2);
    wxCommandEvent fix(wxEVT_MENU, CommandToWxId(734));
    wxPostEvent(m_view, fix);
    RunEventsFor(300);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Are you sure you want to add hard returns?");
    const std::string& t = m_note.GetTextRef();
    EXPECT_EQ(static_cast<int>(std::count(t.begin(), t.end(), '\r')), lines - 1);
    EXPECT_EQ(t.find(" \r"), std::string::npos) << R(t);
    EXPECT_EQ(m_view->m_lines.GetSize(), lines);

    wxCommandEvent wrap(wxEVT_MENU, CommandToWxId(819));
    wxPostEvent(m_view, wrap);
    RunEventsFor(200);
    EXPECT_EQ(m_note.GetWrapMode(), DOC_WRAP_PRINTER);
    wxPostEvent(m_view, wrap);
    RunEventsFor(200);
    EXPECT_EQ(m_note.GetWrapMode(), DOC_WRAP_SCREEN);
}

TEST_F(NoteWindow, TheBulletsAndNumberingSheetNumbersAndBulletsTheSelectionByRealClicks)
{
    RememberedNumberingWidth() = 0.5;
    Attach("one\rtwo$");
    GiveParent();
    theDocUndoRedo = new doc_undo_redo(&m_note);
    m_note.SetAnchor(0);
    m_note.SetCaretRaw(7);
    m_view->SetFocus();
    RunEventsFor(100);
    const std::string sheet = "Bullets and Numbering";
    // The Numbering page: "I. II. III.", OK.
    wxCommandEvent open(wxEVT_MENU, CommandToWxId(1337));
    wxPostEvent(m_view, open);
    ASSERT_TRUE(DriveSteps({Fixed(OnDialog(sheet, "")), [&] { return ClickOn(sheet, IDC_NUMBERING_NONE + 3); },
                            [&] { return ClickOn(sheet, IDC_SHEET_OK); }}));
    const int32_t first = m_note.FindParagraphNumbering(0);
    ASSERT_GE(first, 0) << R(m_note.GetTextRef());
    const std::string list = std::to_string(CNumberCmd(m_note.GetCommandAt(first)).GetListId());
    EXPECT_EQ(R(m_note.GetTextRef()),
              "{LL050000-050}{CN:I.|" + list + "|C|050|||||1}one\r{CN:II.|" + list + "|C|050|||||2}two$");

    // Again, over the same paragraphs: a click on the Bulleting tab, the second bullet, OK.
    wxPostEvent(m_view, open);
    ASSERT_TRUE(DriveSteps({Fixed(OnDialog(sheet, "")), [&] { return ClickOn(sheet, IDC_NUMBERING_NONE + 3); },
                            [&] { return ClickOnTab(sheet, 2); },
                            [&] { return ClickOn(sheet, IDC_BULLET_NONE + 2); },
                            [&] { return ClickOn(sheet, IDC_SHEET_OK); }}));
    EXPECT_EQ(R(m_note.GetTextRef()), "{LL050000-050}{CN:W|" + list + "|b|050|WingDings||||}one\r{CN:W|" + list +
                                          "|b|050|WingDings||||}two$");

    // Cancel changes nothing; undo goes back step by step.
    const std::string bulleted = m_note.GetTextRef();
    wxPostEvent(m_view, open);
    ASSERT_TRUE(DriveSteps({Fixed(OnDialog(sheet, "")), [&] { return ClickOn(sheet, IDC_SHEET_CANCEL); }}));
    EXPECT_EQ(m_note.GetTextRef(), bulleted);
    ASSERT_TRUE(theDocUndoRedo->Undo());
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(R(m_note.GetTextRef()), "one\rtwo$");
    delete theDocUndoRedo;
    theDocUndoRedo = nullptr;
}

TEST_F(NoteWindow, TheRulersMarkersAreDraggedByTheMouseAndItsCloseBoxTakesItAway)
{
    theDocEditSettings.showRuler = true;
    theDocEditSettings.rulerSnap = true;
    Attach("first\rsecond$");
    theDocUndoRedo = new doc_undo_redo(&m_note);
    m_view->SetFocus();
    RunEventsFor(400);
    CRulerBar* ruler = m_view->GetRuler();
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(m_view->m_rulerHeight, kRulerBandHeight);
    EXPECT_EQ(ruler->GetMarkers(), CRulerMarkers{});
    const CRulerGeometry g = ruler->Geometry();
    const wxPoint at = ruler->GetScreenPosition();
    const int bottom = at.y + kRulerBandHeight - 3, middle = at.y + kRulerBandHeight / 2;
    auto x = [&](double inches) { return std::to_string(at.x + RulerX(inches, g)); };
    auto drag = [&](double from, int y, double to, int toY) {
        return std::vector<std::string>{"mousemove --sync " + x(from) + " " + std::to_string(y), "mousedown 1",
                                        "mousemove --sync " + x((from + to) / 2) + " " + std::to_string((y + toY) / 2),
                                        "mousemove --sync " + x(to) + " " + std::to_string(toY), "mouseup 1"};
    };
    // The left marker half an inch right: the first line stays where it was, the paragraph
    // after keeps its layout.
    ASSERT_TRUE(DriveWhilePumping(drag(0, bottom, 0.5, bottom)));
    EXPECT_EQ(R(m_note.GetTextRef()), "{LL050000-050}first\r{LL000000}second$");
    // A click on the scale sets a stop; dragged off the band it goes again.
    ASSERT_TRUE(DriveWhilePumping({"mousemove --sync " + x(1.5) + " " + std::to_string(middle) + " click 1"}));
    EXPECT_EQ(R(m_note.GetTextRef()), "{LL050000-050150 }first\r{LL000000}second$");
    EXPECT_EQ(ruler->GetMarkers().tabs, (std::vector<double>{1.5}));
    ASSERT_TRUE(DriveWhilePumping(drag(1.5, middle, 1.5, middle + 80)));
    EXPECT_EQ(R(m_note.GetTextRef()), "{LL050000-050}first\r{LL000000}second$");
    // The first-line marker back to the left indent.
    ASSERT_TRUE(DriveWhilePumping(drag(0, at.y + 3, 0.5, at.y + 3)));
    EXPECT_EQ(R(m_note.GetTextRef()), "{LL050000}first\r{LL000000}second$");

    // Each change was one step.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(theDocUndoRedo->Undo()) << i;
    EXPECT_EQ(R(m_note.GetTextRef()), "first\rsecond$");

    // The close box: the setting goes off, the text moves up to the top.
    const wxSize size = ruler->GetClientSize();
    ASSERT_TRUE(DriveWhilePumping({"mousemove --sync " + std::to_string(at.x + size.x - kRulerCloseWidth / 2) + " " +
                                   std::to_string(middle) + " click 1"}));
    EXPECT_EQ(m_view->GetRuler(), nullptr);
    EXPECT_EQ(m_view->m_rulerHeight, 0);
    EXPECT_FALSE(theDocEditSettings.showRuler);
    delete theDocUndoRedo;
    theDocUndoRedo = nullptr;
}

// Alt and a choice's letter choose it: OK's and Cancel's stock mnemonics would share "O" and "C".
TEST_F(NoteWindow, TheSheetsChoicesTakeTheirAltKeys)
{
    const std::string sheet = "Bullets and Numbering";
    CNumberingRequest topic;
    topic.type = 1;
    wxTheApp->CallAfter([&] { EXPECT_TRUE(RunTopicNumberingSheet(m_frame, topic)); });
    ASSERT_TRUE(DriveSteps({Fixed(OnDialog(sheet, "")), Fixed("key alt+o"), Fixed("key Return")}));
    EXPECT_TRUE(topic.outline) << "Alt+O did not tick \"Outline numbering\"";

    CDocNumberingRequest note;
    note.style = 1;
    note.start = 3;
    wxTheApp->CallAfter([&] { EXPECT_TRUE(RunDocNumberingSheet(m_frame, note, false)); });
    ASSERT_TRUE(DriveSteps(
        {Fixed(OnDialog(sheet, "")), Fixed("key alt+b"), Fixed("key alt+c"), Fixed("key Return")}));
    EXPECT_TRUE(note.continued) << "Alt+C did not choose \"Continue Numbering\"";
}

TEST_F(NoteWindow, TheTopicsSheetAndItsQuestionAnswerByRealClicks)
{
    const std::string sheet = "Bullets and Numbering";
    CNumberingRequest request;
    request.type = 3;
    wxTheApp->CallAfter([&] { EXPECT_TRUE(RunTopicNumberingSheet(m_frame, request)); });
    ASSERT_TRUE(DriveSteps({Fixed(OnDialog(sheet, "")), [&] { return ClickOn(sheet, IDC_NUMBERING_NONE + 1); },
                            [&] { return ClickOn(sheet, IDC_OUTLINE_NUMBERING); },
                            [&] { return ClickOn(sheet, IDC_APPLY_TO_SUBTOPICS); },
                            [&] { return ClickOn(sheet, IDC_SHEET_OK); }}));
    EXPECT_EQ(request.type, 1);
    EXPECT_TRUE(request.outline);
    EXPECT_TRUE(request.applyToSubtopics);

    // A bullet opens on the Bulleting page; its choice is the bullet plus 16, never an outline.
    request = CNumberingRequest{18, true, false};
    wxTheApp->CallAfter([&] { EXPECT_TRUE(RunTopicNumberingSheet(m_frame, request)); });
    ASSERT_TRUE(DriveSteps({Fixed(OnDialog(sheet, "")), [&] { return ClickOn(sheet, IDC_BULLET_NONE + 5); },
                            [&] { return ClickOn(sheet, IDC_SHEET_OK); }}));
    EXPECT_EQ(request.type, 21);
    EXPECT_FALSE(request.outline);

    int answer = 0;
    wxTheApp->CallAfter([&] { answer = AskNumberingTypeChange(m_frame, "Topic \"A\" has a different numbering type."); });
    ASSERT_TRUE(DriveSteps({Fixed(OnDialog("Confirm changing numbering type", "")),
                            [&] { return ClickOn("Confirm changing numbering type", NumberingAnswer::YesToAll); }}));
    EXPECT_EQ(answer, NumberingAnswer::YesToAll);
}

// A double click on a hyperlink with real X input opens its address once, in the desktop's opener
// (one on the PATH that records each start).
TEST_F(NoteWindow, ADoubleClickOnAHyperlinkOpensItsAddress)
{
    char pattern[] = "/tmp/kv-dclick-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    std::ofstream(folder + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " << folder << "/opened\n";
    chmod((folder + "/xdg-open").c_str(), 0700);
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (folder + ":" + oldPath).c_str(), 1);
    const auto opened = [&] {
        std::ifstream in(folder + "/opened");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    };

    CCommentCmd link(CK_HYPERLINK);
    link.SetField("Home", 0);
    link.SetField("https://example.org/b", 1);
    const std::string text = "see " + link.GetText() + " plain words here$";
    Attach(R(text));
    m_view->LayOutTo(-1);
    const int line = m_view->LineFromPosition(4);
    const wxPoint at(CDocLayout::SideMargin() + m_view->PositionToX(line, 4) + 3,
                     m_view->m_rulerHeight + m_view->LineTop(line) + m_view->m_lines[line].height / 2);
    ASSERT_TRUE(MovePointerTo(m_view, at));
    ASSERT_TRUE(RunInputUntil("xdotool click --repeat 2 --delay 60 1", [&] { return !opened().empty(); }));
    WaitForUiQuiet();
    RunEventsFor(300); // an opener started late would have written by now
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.org/b"});
    EXPECT_EQ(R(m_note.GetTextRef()), R(text)) << "the text is untouched";

    setenv("PATH", oldPath.c_str(), 1);
    DeleteFolderTree(folder);
}

namespace {

// "Привет" in code page 1251 and "日東京" in Shift_JIS, with their font character sets.
constexpr const char* kCyrillicBytes = "\xCF\xF0\xE8\xE2\xE5\xF2";
constexpr const wchar_t* kCyrillic = L"\u041F\u0440\u0438\u0432\u0435\u0442";
constexpr const char* kJapaneseBytes = "\x93\xFA\x93\x8C\x8B\x9E";
constexpr const wchar_t* kJapanese = L"\u65E5\u6771\u4EAC";

LOGFONT NoteFontOfCharset(int charset)
{
    LOGFONT font = DocumentDefaultFonts().note;
    font.lfCharSet = static_cast<BYTE>(charset);
    return font;
}

int WxTextWidth(const LOGFONT& font, const wxString& text)
{
    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    dc.SetFont(FontFromLogFont(font, dc.GetPPI().y));
    return dc.GetTextExtent(text).x;
}

} // namespace

// Runs of other scripts are drawn as the characters of their fonts' code pages, and look exactly
// as wx draws those characters.
TEST_F(NoteWindow, RunsOfOtherCodePagesAreDrawnAsTheirCharacters)
{
    struct Case
    {
        int charset;
        const char* bytes;
        const wchar_t* shown;
    };
    for (const Case& c : {Case{204, kCyrillicBytes, kCyrillic}, Case{128, kJapaneseBytes, kJapanese}}) {
        SCOPED_TRACE(c.charset);
        const LOGFONT font = NoteFontOfCharset(c.charset);
        const auto paint = [&](bool bytes) {
            wxBitmap bitmap(160, 30, 24);
            {
                wxMemoryDC dc(bitmap);
                dc.SetBackground(*wxWHITE_BRUSH);
                dc.Clear();
                CWxMeasureContext ctx(&dc);
                ctx.SelectFont(font);
                if (bytes) {
                    ctx.DrawText(c.bytes, static_cast<int>(std::strlen(c.bytes)), 4, 4, *wxBLACK);
                } else {
                    dc.SetFont(FontFromLogFont(font, dc.GetPPI().y));
                    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
                    dc.SetTextForeground(*wxBLACK);
                    dc.DrawText(wxString(c.shown), 4, 4);
                }
            }
            return bitmap.ConvertToImage();
        };
        const wxImage drawn = paint(true), expected = paint(false);
        ASSERT_GT(InkInRect(expected, wxRect(0, 0, 160, 30)), 20);
        EXPECT_TRUE(std::equal(drawn.GetData(), drawn.GetData() + drawn.GetWidth() * drawn.GetHeight() * 3,
                               expected.GetData()));
    }
}

// A note holding a 1251 run and a Shift_JIS run measures each as its characters: the runs' widths
// are those of the characters, and a two-byte character is measured whole.
TEST_F(NoteWindow, RunsOfOtherCodePagesAreMeasuredAsTheirCharacters)
{
    Attach(std::string("ab {F---\xCA:-}") + kCyrillicBytes + "{F---:-} {F---\xCB:-}" + kJapaneseBytes + "{F---:-}$");
    const std::string& text = m_note.GetTextRef();
    const int cyrillic = static_cast<int>(text.find(kCyrillicBytes));
    const int japanese = static_cast<int>(text.find(kJapaneseBytes));
    ASSERT_GT(cyrillic, 0);
    ASSERT_GT(japanese, 0);
    const auto width = [&](int from, int to) { return m_view->PositionToX(0, to) - m_view->PositionToX(0, from); };
    EXPECT_NEAR(width(cyrillic, cyrillic + 6), WxTextWidth(NoteFontOfCharset(204), kCyrillic), 2);
    EXPECT_NEAR(width(japanese, japanese + 6), WxTextWidth(NoteFontOfCharset(128), kJapanese), 2);
    const int one = WxTextWidth(NoteFontOfCharset(128), wxString(wchar_t(0x65E5)));
    EXPECT_NEAR(width(japanese, japanese + 2), one, 1);

    // A click on a character's right half puts the caret after the whole character.
    const int side = CDocLayout::SideMargin();
    const int y = m_view->LineTop(0) + m_view->m_lines[0].height / 2;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const int left = side + m_view->PositionToX(0, japanese + 2 * k);
        const int right = side + m_view->PositionToX(0, japanese + 2 * k + 2);
        EXPECT_EQ(m_view->PointToPosition(left + (right - left) / 4, y, 0, nullptr), japanese + 2 * k);
        EXPECT_EQ(m_view->PointToPosition(right - (right - left) / 4, y, 0, nullptr), japanese + 2 * k + 2);
    }
}
