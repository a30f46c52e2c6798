// The image item's colour commands and collapsing while its view is open and worked on.
#include "ImageItemFixture.h"

#include <gtest/gtest.h>

#include "images/ImageViewState.h"

namespace {

// A view window with fixed measurements. It ignores scrolling and counts redraws, so a test can
// tell that a command refreshed the view.
class CSizedWindow final : public IImageViewWindow
{
public:
    CSize GetAreaSize() override { return area; }
    int GetVerticalBarWidth() override { return 16; }
    int GetHorizontalBarHeight() override { return 16; }
    int GetScreenDpi() override { return 96; }
    bool IsTransparent() override { return false; }
    void ApplyScrollBars(const CImageScrollBars&, CSize, CPoint) override {}
    void ScrollContents(LONG, LONG) override {}
    void Redraw() override { ++redraws; }

    CSize area{400, 300};
    int redraws = 0;
};

// Opens one 40 x 30 PNG image in a view state. The colour commands look at the application's
// active pane and the current element, both shared beyond this fixture, so TearDown has to put
// them back.
class ImageItemViewHooksTest : public ImageItemTest
{
protected:
    void SetUp() override
    {
        // The base must run first, because AddImage appends to the root it prepares.
        ImageItemTest::SetUp();
        image = AddImage("Picture", PngBytes(40, 30, RGB(200, 100, 50)), CCompressedImage::CI_PNG);
        state.AttachItem(image);
        state.LoadFromItem();
        state.SetWindow(&window);
        previousPane = ElementsHost().application.Get().GetActivePane();
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, so window goes before state; detaching it here
        // keeps state from holding a pointer to a destroyed window.
        state.SetWindow(nullptr);
        ElementsHost().application.Get().SetActivePane(previousPane);
        // Cleared before the base TearDown deletes the tree that holds the image.
        CElementData::CurrentElement = nullptr;
        ImageItemTest::TearDown();
    }
    // The image current with the item window (2) or the Selector (1) the active pane.
    void WorkOn(int pane)
    {
        CElementData::CurrentElement = image;
        ElementsHost().application.Get().SetActivePane(pane);
    }

    CImageData* image = nullptr;
    CImageViewState state;
    CSizedWindow window;
    int previousPane = 1;
};

} // namespace

TEST_F(ImageItemViewHooksTest, TheBackgroundColourOfTheOpenImageIsAStepOfItsHistory)
{
    WorkOn(2);
    const int before = image->GetBackgroundColorIndex();
    image->SetBackgroundColor(5);
    EXPECT_EQ(image->GetBackgroundColorIndex(), 5);
    // One record is the picture as loaded, the other the colour step.
    EXPECT_EQ(state.History().GetSize(), 2);
    EXPECT_EQ(state.History().GetUndoKind(), IHK_BACKGROUND_COLOR);
    EXPECT_EQ(state.Current().backgroundIndex, 5);
    EXPECT_GT(window.redraws, 0);
    // Undone in the view, the item takes its old colour back.
    EXPECT_EQ(state.Undo(), "Background Color");
    EXPECT_EQ(image->GetBackgroundColorIndex(), before);
    EXPECT_EQ(state.Redo(), "Background Color");
    EXPECT_EQ(image->GetBackgroundColorIndex(), 5);
}

// A colour command goes to the view only if pane 2 is active, the image is the current element and
// the view has a window. Each row breaks just one of these conditions, and the item then changes
// with no history step and no change to the pen.
TEST_F(ImageItemViewHooksTest, OutsideTheItemWindowTheColourCommandsAreTheItemsOwn)
{
    struct {
        const char* where;
        int pane;
        bool current;
        bool shown;
    } const rows[] = {
        {"the Selector active", 1, true, true},
        {"another item current", 2, false, true},
        {"no view window", 2, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        WorkOn(row.pane);
        if (!row.current)
            CElementData::CurrentElement = nullptr;
        state.SetWindow(row.shown ? &window : nullptr);
        // Counted anew for each row, since all rows share one state and its history.
        const int records = state.History().GetSize();
        image->SetBackgroundColor(7);
        EXPECT_EQ(image->GetBackgroundColorIndex(), 7);
        EXPECT_EQ(state.History().GetSize(), records) << "no history step";
        image->SetCaptionColor(4);
        EXPECT_EQ(image->GetCaptionColorIndex(), 4);
        EXPECT_EQ(state.GetPenColorIndex(), 16) << "the pen keeps its colour";
        // Back to 0, so that 7 and 4 are real changes in the next row too.
        image->SetBackgroundColor(0);
        image->SetCaptionColor(0);
    }
}

// With all three conditions met, SetCaptionColor is redirected to the pen and the item's caption
// colour is left alone.
TEST_F(ImageItemViewHooksTest, WhileTheImageIsWorkedOnTheCaptionColourIsThePensColour)
{
    WorkOn(2);
    const int caption = image->GetCaptionColorIndex();
    image->SetCaptionColor(3);
    EXPECT_EQ(state.GetPenColorIndex(), 3);
    EXPECT_EQ(image->GetCaptionColorIndex(), caption) << "the caption colour stays";
    image->SetCaptionColor(16);
    EXPECT_EQ(state.GetPenColorIndex(), 16) << "16: the palette's default colour";
}

TEST_F(ImageItemViewHooksTest, CollapsingSizesThePictureAgain)
{
    // 200 percent of 40 x 30 is 80 x 60; the 300 percent set below gives 120 x 90, so a stale size
    // would show.
    state.SetZoom(200, true);
    ASSERT_EQ(state.GetDisplaySize(), CSize(80, 60));
    // The zoom changes behind the display size's back; collapsing measures it again.
    state.Current().zoom = 300;
    image->SetCollapsed(true);
    EXPECT_EQ(state.GetDisplaySize(), CSize(120, 90));
    image->SetCollapsed(false);
}
