// Charts over a grid window under X with real input: cells selected by a drag become a chart
// whose window is moved by its caption, sized by its edge, retyped from its menu and closed by
// its close box; the chart list written with the database and read back reopens at its place.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "database/CellLocator.h"
#include "document/DocAttachmentDouble.h"
#include "database/DatabaseData.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "forms/FieldData.h"
#include "foundation/Threads.h"
#include "grid/Diagram.h"
#include "grid/ui/DiagramView.h"
#include "grid/ui/STGridView.h"
#include "platform/ui/WxCommandId.h"
#include "support/RecordBytes.h"
#include "support/ScreenCapture.h"
#include "support/TestMessageHost.h"
#include "support/DialogSteps.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "support/ElementHosts.h"

namespace {

class RootAnswer : public IElementHost
{
public:
    CTestRootFile root;
};

// Fixture with a filled database under a root collection and a grid window on it in a real frame.
// The tests send input to screen positions and wait for the data to change.
class DiagramWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        static CGlobalData uiContext;
        SetThreadContext(&uiContext);
        RegisterDocumentModel();
        RegisterForms();
        RegisterDatabases();
        ElementsHost().application.Install(&m_host);
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            messages.push_back(text);
            return 1;
        };
        m_root = std::make_unique<CCollectionData>();
        // The host gets a plain pointer; m_root keeps the ownership.
        m_host.root = m_root.get();
        database = MakeDatabase();
        // The process number keeps the title distinct from that of another test process on the
        // same display.
        m_frame = new wxFrame(nullptr, wxID_ANY, "kv-chart-" + std::to_string(::getpid()), wxPoint(0, 0), wxSize(760, 520));
        OpenGrid(database);
        m_frame->Show();
        // Screen positions are worked out from the window's place, so no input may be sent before
        // it has settled.
        ASSERT_TRUE(WaitUntilPlaced(m_frame));
    }
    void TearDown() override
    {
        // The frame is null if SetUp stopped early. Destroy only schedules the deletion, so the
        // events below must run before the root goes, as the windows still refer to its elements.
        if (m_frame)
            m_frame->Destroy();
        RunEventsFor(100);
        m_root.reset();
        ElementsHost().application.Uninstall();
        SetThreadContext(nullptr);
    }
    CDatabaseData* MakeDatabase()
    {
        auto* db = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        db->SetCaption("Sales");
        db->SetGridFlag(true);
        // From here the root holds the database, so callers do not delete it.
        EXPECT_GE(m_root->AppendChild(db), 0);
        for (const char* caption : {"Month", "North", "South"})
            db->AddColumn(FK_TEXT, caption, false);
        db->AddRecords(8, false);
        // Rows and columns count from 1 here, unlike in the grid window, which counts from 0. Row
        // 3 holds M3, 30 and 21.
        for (int row = 1; row <= 8; ++row)
            for (int column = 1; column <= 3; ++column) {
                CCellLocator cell;
                cell.BindToGridCell(db, row, column, 1);
                cell.SetTextValue(column == 1 ? "M" + std::to_string(row) : std::to_string(row * (column == 2 ? 10 : 7)));
            }
        return db;
    }
    void OpenGrid(CDatabaseData* db)
    {
        // Chart windows are closed while their grid still exists. On the first call there is no
        // grid yet and this part is skipped.
        if (grid) {
            CloseDiagramWindows(grid->GetDatabase());
            grid->Destroy();
        }
        grid = new CSTGridView(m_frame, db);
        // Makes the frame fit its new child, and the events let the layout finish before the chart
        // windows are placed over the grid.
        m_frame->SendSizeEvent();
        RunEventsFor(100);
        OpenDiagramWindows(grid);
    }
    wxPoint CellPoint(int row, int column)
    {
        const wxRect rect = grid->CellToRect(row, column);
        int x = 0, y = 0;
        // Turns the cell's place in the whole grid into its place in the visible part, so the
        // point is also right when the grid is scrolled.
        grid->CalcScrolledPosition(rect.x + rect.width / 2, rect.y + rect.height / 2, &x, &y);
        return grid->GetGridWindow()->ClientToScreen(wxPoint(x, y));
    }
    CDiagramView* ChartWindow(int index = 0)
    {
        // Passing false asks for the list without creating it. A missing list, chart or view gives
        // null, which the tests check before going on.
        CDiagramList* list = GetDiagramList(grid->GetDatabase(), false);
        CDiagramData* chart = list && index < list->GetCount() ? list->GetChart(index) : nullptr;
        return chart ? dynamic_cast<CDiagramView*>(chart->GetView()) : nullptr;
    }
    void Screenshot(const char* name)
    {
        WaitForUiQuiet(std::chrono::seconds(2));
        SaveCaptureIfAsked(CaptureScreen(wxRect(m_frame->GetScreenPosition(), m_frame->GetSize())), name);
    }

    // Both pointers are borrowed: the database belongs to the root and the grid to the frame.
    // After OpenGrid with another database, this one still names the first.
    CDatabaseData* database = nullptr;
    CSTGridView* grid = nullptr;
    std::vector<std::string> messages;

private:
    RootAnswer m_host;
    CTestMessageHost m_messages;
    std::unique_ptr<CCollectionData> m_root;
    wxFrame* m_frame = nullptr;
};

// The notes' attachment lists keep virtual files (the chart pictures) by name and bytes.
class CPictureFiles : public CNamedFilesList
{
public:
    int AddVirtualFile(const std::string& name, const std::string& bytes, bool) override { return AddNamed(name, bytes); }
};
class CPictureFilesHost : public IDocAttachmentHost
{
public:
    // Installs itself and keeps the previous host, which the destructor puts back, also when a
    // test returns early on a failed assertion.
    CPictureFilesHost() : m_previous(DocumentHost().attachments.Install(this)) {}
    ~CPictureFilesHost() override { DocumentHost().attachments.Install(m_previous); }
    IDocAttachmentList* NewAttachmentList(CDocData*) override { return new CPictureFiles; }

private:
    IDocAttachmentHost* m_previous;
};

TEST_F(DiagramWindow, TheTextFormHoldsAPictureOfEachChart)
{
    CPictureFilesHost files;
    InstallChartPictures();
    CDiagramList* list = GetDiagramList(database, true);
    // Rows 1 to 8 of columns 2 and 3, that is North and South.
    CDiagramData* chart = MakeDiagramFromRange(1, 2, 8, 3);
    chart->SetWindowRect(RECT{0, 0, 240, 180});
    list->AddChart(chart);
    CDiagramData* tiny = MakeDiagramFromRange(1, 2, 8, 2);
    // 9 pixels wide, one below the limit, while its height of 40 is ample, so the width alone
    // decides.
    tiny->SetWindowRect(RECT{0, 0, 9, 40});
    list->AddChart(tiny);

    std::unique_ptr<CElementData> text(database->BuildTextForm());
    ASSERT_NE(text, nullptr);
    CCollectionData* topic = text->AsCollection();
    ASSERT_NE(topic, nullptr) << "with a chart the text form is a topic";
    EXPECT_EQ(topic->GetCaption(), "Sales");
    // One child is the table as text, the other the picture of the larger chart.
    ASSERT_EQ(topic->GetChildCount(), 2) << "the chart under 10 pixels wide is left out";
    CDocData* picture = topic->GetChildAt(1)->AsDocument();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetCaption(), chart->GetTitle());
    EXPECT_NE(topic->GetChildAt(0)->AsDocument()->GetTextRef().find("\"Month\""), std::string::npos);
    auto* attachments = dynamic_cast<CPictureFiles*>(picture->GetAttachments());
    ASSERT_NE(attachments, nullptr);
    const std::string png = attachments->Bytes(1);
    // A PNG file starts with a signature of 8 bytes, whose second to fourth bytes are the letters
    // PNG.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    wxMemoryInputStream in(png.data(), png.size());
    wxImage image(in, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 240);
    EXPECT_EQ(image.GetHeight(), 180);
    int white = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            white += image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
    // The picture has 43200 pixels. More than 14400 must be white, and fewer than 42200, so over
    // 1000 pixels carry the drawing.
    EXPECT_GT(white, 240 * 180 / 3) << "drawn on white";
    EXPECT_LT(white, 240 * 180 - 1000) << "the chart is drawn";
    if (const char* keep = std::getenv("KV_CHART_PICTURE_PNG"))
        image.SaveFile(keep, wxBITMAP_TYPE_PNG);
    DatabaseHost().chartPictures.Uninstall();
}

TEST_F(DiagramWindow, ChartASelectionMoveSizeRetypeCloseAndReopen)
{
    // One cell is refused.
    grid->SetFocus();
    // Just a cursor and no selected block, which counts as one cell and is too little for a chart.
    grid->SetGridCursor(1, 1);
    grid->ClearSelection();
    RunEventsFor(50);
    EXPECT_FALSE(InsertChartFromSelection(grid));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Please first select several cells with numeric values.");

    // North and South of rows 2 to 6, selected by a drag.
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(CellPoint(1, 1), CellPoint(5, 2)), [&] {
        // The selection grows while the mouse moves, so the wait is for the last row of the drag.
        // The first test keeps an empty selection from being dereferenced.
        const wxGridBlocks blocks = grid->GetSelectedBlocks();
        return blocks.begin() != blocks.end() && blocks.begin()->GetBottomRow() == 5;
    }));
    ASSERT_TRUE(InsertChartFromSelection(grid));
    CDiagramList* list = GetDiagramList(database, false);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 1);
    CDiagramData* chart = list->GetChart(0);
    EXPECT_EQ(chart->GetSeriesCount(), 2);
    EXPECT_EQ(chart->GetSeries(0), (CDiagramData::CGraph{2, 2, 0, 5}));
    EXPECT_TRUE(chart->IsBlock());
    // The title names the first and last cell by column caption and a row counted from 1: grid
    // rows 1 and 5 become 2 and 6.
    EXPECT_EQ(chart->GetTitle(), "Diagram (North[2]:South[6])");
    EXPECT_TRUE(database->IsModified(false));
    CDiagramView* view = ChartWindow();
    ASSERT_NE(view, nullptr);
    // The window must be on screen before the clicks below can reach it.
    ASSERT_TRUE(RunEventsUntil([&] { return view->IsShownOnScreen(); }));
    Screenshot("KV_CHART_SHOT_NEW");

    // Clicking the chart makes it current: its cells take the series colours.
    const wxPoint client = view->ClientToScreen(wxPoint(150, 150));
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(client),
                              [&] { return list->GetCurrent() == chart; }));
    COLORREF colour = 0;
    unsigned borders = 0;
    // Row 3 of column 3 lies in South, the second series, so it takes that series' colour.
    ASSERT_TRUE(DiagramCellColor(database, 3, 3, colour, borders));
    EXPECT_EQ(colour, RGB(0, 255, 0));

    // Moved by its caption.
    database->ClearModified(true);
    const RECT before = chart->GetWindowRect();
    const wxPoint caption = view->ClientToScreen(wxPoint(60, kDiagramEdge + kDiagramCaption / 2));
    // The drag covers 60 pixels but 50 are enough, which leaves room for movement lost at its
    // start.
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(caption, caption + wxPoint(60, 40)),
                              [&] { return chart->GetWindowRect().left >= before.left + 50; }))
        << chart->GetWindowRect().left;
    // The width stays the same, so the drag moved the window and did not size it.
    EXPECT_EQ(chart->GetWindowRect().right - chart->GetWindowRect().left, before.right - before.left);
    EXPECT_TRUE(database->IsModified(false));

    // Sized by its bottom right corner.
    const RECT moved = chart->GetWindowRect();
    // Two pixels inside the corner, where the right and bottom edges are both hit.
    const wxPoint corner = view->ClientToScreen(wxPoint(view->GetSize().x - 2, view->GetSize().y - 2));
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(corner, corner + wxPoint(80, 30)),
                              [&] { return chart->GetWindowRect().right >= moved.right + 70; }))
        << chart->GetWindowRect().right;
    EXPECT_EQ(chart->GetWindowRect().left, moved.left);

    // Retyped from its menu: the first entry is the line chart.
    std::vector<DialogStep> steps = ClickAtScreen(client + wxPoint(60, 40), "click 3");
    // The keys wait until the menu is open; sent earlier they would go to another window. Down
    // reaches the first entry and Return picks it.
    steps.emplace_back(OwnPopupShown, "key Down key Return");
    ASSERT_TRUE(RunStepsUntil(std::move(steps),
                              [&] { return chart->GetType() == DIAGRAM_LINE; }))
        << chart->GetType();
    Screenshot("KV_CHART_SHOT_LINE");

    // Written with the database and read back: the chart reopens where it was left.
    const RECT placed = chart->GetWindowRect();
    // Writes the chart list by itself, not the whole database. The copy made next has the same
    // columns and values, so the ranges in the list fit it.
    const std::vector<BYTE> bytes = WriteRecordBytes(*list, 93);
    auto* copy = MakeDatabase();
    ReadRecordBytes(*static_cast<CDiagramList*>(copy->EnsureChartList()), bytes, 93);
    // Closes the chart windows of the first database and opens those of the copy, so ChartWindow
    // now answers for the copy.
    OpenGrid(copy);
    CDiagramView* reopened = ChartWindow();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetChart()->GetType(), DIAGRAM_LINE);
    // A RECT holds its right and bottom edges while wxRect takes width and height, hence the
    // differences.
    EXPECT_EQ(reopened->GetRect(), wxRect(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top));
    EXPECT_EQ(GetDiagramList(copy, false)->GetCurrent(), reopened->GetChart());

    // The close box removes the chart and marks the database changed.
    copy->ClearModified(true);
    ASSERT_TRUE(RunEventsUntil([&] { return reopened->IsShownOnScreen(); }));
    // The middle of the close box, half a caption height in from the frame at the right end of the
    // caption.
    const wxPoint close = reopened->ClientToScreen(
        wxPoint(reopened->GetSize().x - kDiagramEdge - kDiagramCaption / 2, kDiagramEdge + kDiagramCaption / 2));
    // Waits on the list and not on the view, because the view goes away together with its chart.
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(close),
                              [&] { return GetDiagramList(copy, false)->GetCount() == 0; }));
    EXPECT_TRUE(copy->IsModified(false));
}

TEST(DiagramFrameTest, HitTestAndDragFollowTheFrame)
{
    struct Case {
        int x, y;
        unsigned hit;
    };
    // The frame is 200 by 150. In a corner the flags of both edges are combined, and a point left
    // of the frame counts as client area, not as the left edge.
    const Case cases[] = {
        {1, 1, DHIT_LEFT | DHIT_TOP},   {199, 149, DHIT_RIGHT | DHIT_BOTTOM}, {100, 1, DHIT_TOP},
        {100, 10, DHIT_CAPTION},        {190, 10, DHIT_CLOSE},                {100, 80, DHIT_CLIENT},
        {2, 80, DHIT_LEFT},             {-5, 80, DHIT_CLIENT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiagramHitTest(200, 150, c.x, c.y), c.hit) << c.x << "," << c.y;
    const RECT start{100, 100, 400, 400};
    // A caption drag shifts all four sides: left 100 + 10 = 110, bottom 400 - 20 = 380.
    const RECT moved = DragDiagramRect(start, DHIT_CAPTION, 10, -20);
    EXPECT_EQ(moved.left, 110);
    EXPECT_EQ(moved.bottom, 380);
    // Moving the left edge by 500 would carry it past the right one at 400. It stops at 400 - 40 =
    // 360, and the opposite side stays where it was.
    const RECT shrunk = DragDiagramRect(start, DHIT_LEFT | DHIT_TOP, 500, 500);
    EXPECT_EQ(shrunk.left, 360) << "at least 40 wide";
    EXPECT_EQ(shrunk.top, 360);
    EXPECT_EQ(shrunk.right, 400);
}

} // namespace
