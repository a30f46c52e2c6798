/*
 * Drives the image edit commands against a fake window and checks the picture, the selection, the
 * history and the stored bytes after each step. Open stores an image item, shows it in the view
 * state and makes it the current element, which is what puts the commands into edit mode. The
 * commands then work on that state: they change its bitmap, selection and floating piece, push
 * history records and write the result back into the item. A lifted or pasted piece floats above
 * the picture until Escape merges it. Bitmaps count rows from the bottom, so pixels are read
 * through a helper that counts from the top.
 */
#include "ImageItemFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CommandIds.h"
#include "images/ImageCommands.h"
#include "images/ImageViewState.h"

namespace {

// Thickness of both scroll bars. Tests that depend on scrolling subtract it from the client area,
// so changing it shifts their expected origins.
constexpr int kBar = 15;

// Fixed metrics in place of a real window, so that zoom, origin and scrolling come out the same on
// each machine. Scroll bars and scrolling are accepted and ignored; the tests read the origin from
// the state instead.
class CCommandsWindow final : public IImageViewWindow
{
public:
    CSize GetAreaSize() override { return area; }
    int GetVerticalBarWidth() override { return kBar; }
    int GetHorizontalBarHeight() override { return kBar; }
    int GetScreenDpi() override { return 96; }
    bool IsTransparent() override { return false; }
    void ApplyScrollBars(const CImageScrollBars&, CSize, CPoint) override {}
    void ScrollContents(LONG, LONG) override {}
    void Redraw() override { ++redraws; }

    // Client size including the room for scroll bars. Open overwrites it before the state sees the
    // window.
    CSize area{400, 300};
    int redraws = 0;
};

// The colour at (x, y) counted from the top.
DWORD Pixel(const CDIBitmap& bitmap, LONG x, LONG y)
{
    // GetPixelRGB counts rows from the bottom. In a picture 60 high, y = 5 from the top is row 60
    // - 1 - 5 = 54.
    return bitmap.GetPixelRGB(x, bitmap.GetDimensions().cy - 1 - y);
}

// A picture whose every pixel differs from its neighbours, so that a misplaced pixel shows.
void Pattern(CDIBitmap& bitmap, LONG width, LONG height)
{
    // A fatal assertion leaves just this helper, and the calling test goes on with whatever the
    // bitmap then holds.
    ASSERT_TRUE(bitmap.Create(width, height, 24));
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x)
            bitmap.SetPixel(DWORD((x * 7 + y * 13) & 0xFF) | DWORD((x * 3) & 0xFF) << 8 | DWORD((y * 5) & 0xFF) << 16,
                            x, y);
}

// Adds a view state, a fake window and the commands to the image item fixture. The state keeps
// pointers to the window and the item, so TearDown has to take both away first.
class ImageCommandsTest : public ImageItemTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because the message handler set below replaces the one in use by
        // then.
        ImageItemTest::SetUp();
        // Records each text and answers it. The canvas question has its own answer, so a test can
        // agree to the paste and still refuse the new canvas size.
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return text == "Do you want to change canvas size?" ? canvasAnswer : answer;
        };
    }
    void TearDown() override
    {
        // The state lets go of the window and the item before the base fixture takes down what it
        // owns; otherwise it would go on pointing at them during that.
        state.SetWindow(nullptr);
        state.AttachItem(nullptr);
        ImageItemTest::TearDown();
    }

    // An image item of the bytes, shown in the state and being edited.
    CImageData* Open(const std::vector<BYTE>& bytes, CCompressedImage::Kind kind, CSize area = {400, 300})
    {
        // The order matters: the window gets its area before the state is given the window, and
        // the item is attached before it is loaded. A test may call this again in a loop; the
        // state then moves on to the new item.
        CImageData* image = AddImage("Picture", bytes, kind);
        window.area = area;
        state.SetWindow(&window);
        state.AttachItem(image);
        state.LoadFromItem();
        state.RecalcDisplaySize();
        // Edit mode hangs on this: with no current element the cut, copy, paste and undo commands
        // report themselves as not handled.
        CElementData::CurrentElement = image;
        ElementsHost().application.Get().SetActivePane(2);
        return image;
    }
    std::vector<BYTE> PatternPng(LONG width, LONG height)
    {
        CDIBitmap bitmap;
        Pattern(bitmap, width, height);
        std::vector<BYTE> out;
        // A non-fatal check, since fatal assertions cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(WriteDibAsPng(bitmap, out));
        return out;
    }
    std::vector<BYTE> PatternJpeg(LONG width, LONG height)
    {
        CDIBitmap bitmap;
        Pattern(bitmap, width, height);
        std::vector<BYTE> out;
        // Quality 85 differs on purpose from the 100 used for edited pictures, so kept bytes can
        // be told from newly encoded ones.
        EXPECT_TRUE(CompressJpeg(bitmap, 85, false, out));
        return out;
    }
    static std::vector<BYTE> ItemBytes(CImageData& image) { return image.GetCompressedImage().GetBytes(); }
    // The item's picture decoded again equals what the view shows.
    bool ItemShowsCurrentBitmap(CImageData& image)
    {
        CDIBitmap decoded;
        // The null check has to stand before the dereference. The tests call this while the item
        // is stored as PNG; a JPEG is lossy and need not decode to the same pixels.
        return image.GetCompressedImage().Decompress(decoded) && state.GetCurrentBitmap() &&
               SameBitmapPixels(decoded, *state.GetCurrentBitmap());
    }
    void PutOnClipboard(const CDIBitmap& bitmap)
    {
        const CSize size = bitmap.GetDimensions();
        // The rectangle spans the whole bitmap, with right and bottom exclusive.
        ASSERT_TRUE(CopyBitmapToClipboard(bitmap, RECT{0, 0, size.cx, size.cy}));
    }
    // The item's background colour as GetPixelRGB answers colours.
    DWORD Background() const
    {
        // COLORREF keeps red in the low byte while GetPixelRGB answers it in the high one, so the
        // two outer bytes change places: 0x000000FF becomes 0xFF0000.
        const COLORREF c = commands.GetBackgroundColor();
        return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    // A copy of the selection in picture pixels, not window pixels: at zoom 200 a band 10 wide in
    // the window gives 5 here.
    RECT Selection() const { return state.Current().tracker.rect; }

    // Declared before the commands, which are built on a reference to it and so must be destroyed
    // first.
    CImageViewState state;
    CCommandsWindow window;
    CImageEditCommands commands{state};
    // Cancel keeps the canvas as it is; a test that wants the picture resized to the pasted piece
    // sets IdOk.
    int canvasAnswer = Msg::IdCancel;
};

} // namespace

// Without resizing, the piece goes to the top left corner of what is visible: origin -60 means
// that picture column 60 is at the window's left edge, hence 60 to 110 for a piece 50 wide. With
// resizing, the picture takes the piece's 50 x 40 and the piece starts at 0.
TEST_F(ImageCommandsTest, PasteLiesAtTheWindowsTopLeftCornerOrResizesTheCanvasFirst)
{
    // 200 x 100 in a client 140 wide scrolls horizontally (the bar leaves 100 rows: no vertical
    // scrolling); the origin -60 is its far end.
    for (const int canvas : {Msg::IdCancel, Msg::IdOk}) {
        canvasAnswer = canvas;
        CImageData* image = Open(PngBytes(200, 100, 0x00FFFFFF), CCompressedImage::CI_PNG, {140, 115});
        state.SetZoom(100, true);
        state.SetOrigin(-60, 0);
        // Makes sure the origin was taken unchanged. It is the limit, 140 - 200 = -60, and the
        // expected rectangle below is built on it.
        ASSERT_EQ(state.GetOrigin(), CPoint(-60, 0));
        CDIBitmap piece;
        // The colour is given with red in the low byte, so the merged pixels read 0xFF0000 further
        // down.
        ASSERT_TRUE(Canvas(piece, 50, 40, 0x000000FF, 0));
        PutOnClipboard(piece);

        ASSERT_TRUE(commands.Execute(ID_EDIT_PASTE));
        ASSERT_TRUE(state.Current().floating);
        EXPECT_EQ(state.History().GetUndoKind(), IHK_PASTE);
        if (canvas == Msg::IdCancel) {
            EXPECT_EQ(Selection(), CRect(60, 0, 110, 40));
            EXPECT_EQ(state.GetImageSize(), CSize(200, 100));
        } else {
            EXPECT_EQ(Selection(), CRect(0, 0, 50, 40));
            EXPECT_EQ(state.GetImageSize(), CSize(50, 40));
        }
        // The floating piece is not part of the picture until Escape merges it.
        const CRect at = Selection();
        // White still shows under the piece, in the old canvas as well as in the resized one.
        EXPECT_EQ(Pixel(*state.GetCurrentBitmap(), at.left, at.top), 0xFFFFFFu);
        EXPECT_TRUE(commands.Escape());
        EXPECT_FALSE(state.Current().floating);
        EXPECT_EQ(Pixel(*state.GetCurrentBitmap(), at.left, at.top), 0xFF0000u);
        // Right and bottom are exclusive, so the last pixel of the piece is one less in both
        // directions.
        EXPECT_EQ(Pixel(*state.GetCurrentBitmap(), at.right - 1, at.bottom - 1), 0xFF0000u);
        EXPECT_TRUE(ItemShowsCurrentBitmap(*image));
        // Undo of "Merge" gives back the floating piece and its place.
        EXPECT_EQ(state.Undo(), "Merge");
        EXPECT_TRUE(state.Current().floating);
        EXPECT_EQ(Selection(), at);
    }
}

// A piece of 90 x 70 on a picture of 60 x 50 with the canvas question cancelled: the selection is
// cut to the picture and the overhang is lost in the merge.
TEST_F(ImageCommandsTest, PastingALargerPictureKeepsTheSelectionAndTheMergeInsideTheImage)
{
    CImageData* image = Open(PngBytes(60, 50, 0x00FFFFFF), CCompressedImage::CI_PNG);
    CDIBitmap piece;
    Pattern(piece, 90, 70);
    PutOnClipboard(piece);
    ASSERT_TRUE(commands.Paste());
    EXPECT_EQ(Selection(), CRect(0, 0, 60, 50));
    EXPECT_TRUE(commands.Escape());
    EXPECT_EQ(state.GetImageSize(), CSize(60, 50));
    // The picture's last pixel equals the same position in the piece, so the piece was cut off and
    // not scaled down.
    EXPECT_EQ(Pixel(*state.GetCurrentBitmap(), 59, 49), Pixel(piece, 59, 49));
    EXPECT_TRUE(ItemShowsCurrentBitmap(*image));
}

// Two ways for a paste to fail: data that is no bitmap, and a user who says no. Neither may push a
// record or leave a floating piece.
TEST_F(ImageCommandsTest, ClipboardPicturesThatAreRefusedOrCancelledLeaveTheHistoryAlone)
{
    Open(PngBytes(60, 50, 0x00FFFFFF), CCompressedImage::CI_PNG);
    auto source = std::make_unique<COleDataSource>();
    // Ten bytes cannot hold even the 40 byte bitmap header, so the clipboard offers a CF_DIB that
    // cannot be read.
    source->CacheGlobalData(CF_DIB, std::vector<BYTE>(10, 0x42));
    ASSERT_TRUE(COleDataSource::SetClipboard(std::move(source)));
    EXPECT_FALSE(commands.Paste());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Incompatible image format.");

    CDIBitmap piece;
    ASSERT_TRUE(Canvas(piece, 5, 5, 0, 0));
    PutOnClipboard(piece);
    // Applies to the question whether to paste at all; the canvas question does not use this
    // answer.
    answer = Msg::IdCancel;
    EXPECT_FALSE(commands.Paste());
    EXPECT_EQ(shown.back(), "Are you sure you want to paste the Image?");
    // One record is the state as loaded, so nothing has been pushed.
    EXPECT_EQ(state.History().GetSize(), 1);
    EXPECT_FALSE(state.Current().floating);
}

// Copy falls back to the whole picture when nothing is selected, whereas Cut needs a selection and
// is disabled without one.
TEST_F(ImageCommandsTest, CutAndCopyPutTheSelectionOnTheClipboard)
{
    CImageData* image = Open(PatternPng(80, 60), CCompressedImage::CI_PNG);
    CDIBitmap original;
    // A separate copy, because the cut below changes the current bitmap.
    original.CopyRect(*state.GetCurrentBitmap(), RECT{0, 0, 80, 60});

    // Copy with no selection takes the whole picture and leaves no selection.
    commands.Copy();
    CDIBitmap copied;
    ASSERT_TRUE(PasteBitmapFromClipboard(copied));
    EXPECT_TRUE(SameBitmapPixels(copied, original));
    EXPECT_TRUE(CRect(Selection()).IsRectEmpty());
    EXPECT_EQ(state.History().GetSize(), 1);

    // Setting the rectangle directly selects without pushing a history record.
    state.Current().tracker.rect = CRect(10, 5, 30, 25);
    EXPECT_TRUE(commands.GetCommandState(ID_EDIT_CUT).enabled);
    ASSERT_TRUE(commands.Execute(ID_EDIT_CUT));
    CDIBitmap cut;
    ASSERT_TRUE(PasteBitmapFromClipboard(cut));
    ASSERT_EQ(cut.GetDimensions(), CSize(20, 20));
    EXPECT_EQ(Pixel(cut, 0, 0), Pixel(original, 10, 5));
    // The last pixel of the 20 x 20 piece comes from 10 + 19 = 29 and 5 + 19 = 24.
    EXPECT_EQ(Pixel(cut, 19, 19), Pixel(original, 29, 24));
    EXPECT_EQ(Pixel(*state.GetCurrentBitmap(), 10, 5), Background());
    // The column just left of the selection stays untouched, which catches a fill that is one
    // pixel too wide.
    EXPECT_EQ(Pixel(*state.GetCurrentBitmap(), 9, 5), Pixel(original, 9, 5));
    EXPECT_TRUE(CRect(Selection()).IsRectEmpty());
    EXPECT_TRUE(ItemShowsCurrentBitmap(*image));
    EXPECT_FALSE(commands.GetCommandState(ID_EDIT_CUT).enabled);
}

// A command that is not handled here goes on along the route to whoever else takes it. The
// clipboard and undo group is claimed just while an element is being edited; rotating and the
// storage format do not depend on that.
TEST_F(ImageCommandsTest, TheEditModeGroupIsLeftToTheRouteOutsideEditMode)
{
    CImageData* image = Open(PngBytes(20, 20, 0x00FFFFFF), CCompressedImage::CI_PNG);
    for (const int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_DELETE_SELECTION, ID_EDIT_SELECT_ALL,
                         ID_EDIT_UNDO, ID_EDIT_REDO, ID_PASTE_PLAIN_TEXT})
        EXPECT_TRUE(commands.GetCommandState(id).handled) << id;
    // Claimed but disabled: in edit mode plain text has no use on a picture, yet the command does
    // not travel further.
    EXPECT_FALSE(commands.GetCommandState(ID_PASTE_PLAIN_TEXT).enabled);
    CElementData::CurrentElement = nullptr;
    for (const int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_UNDO}) {
        EXPECT_FALSE(commands.GetCommandState(id).handled) << id;
        EXPECT_FALSE(commands.Execute(id)) << id;
    }
    // The image commands stay the view's, enabled on a writable item.
    EXPECT_TRUE(commands.GetCommandState(ID_IMAGE_ROTATE).handled);
    EXPECT_TRUE(commands.GetCommandState(ID_IMAGE_ROTATE).enabled);
    // "Store in PNG Format" on a PNG item: checked, disabled, not handled.
    const CImageCommandState png = commands.GetCommandState(ID_IMAGE_PNG_FORMAT);
    EXPECT_TRUE(png.checked);
    EXPECT_FALSE(png.enabled);
    EXPECT_FALSE(commands.Execute(ID_IMAGE_PNG_FORMAT));
    // The format the item does not have yet stays available, even though no element is current.
    EXPECT_TRUE(commands.GetCommandState(ID_IMAGE_JPG_FORMAT).enabled);
    (void)image;
}

// A setting of -1 means fit to the window. Cropping at 50 goes back to fit, while 100 and 150 stay
// as they are.
TEST_F(ImageCommandsTest, CropFollowsTheZoomSetting)
{
    struct Case {
        int setting;
        int zoomAfter; // 0: the fit zoom
        int settingAfter;
    } cases[] = {{50, 0, -1}, {150, 150, 150}, {100, 100, 100}, {-1, 0, -1}};
    for (const Case& c : cases) {
        CImageData* image = Open(PngBytes(1000, 800, 0x00808080), CCompressedImage::CI_PNG);
        image->GetImageProperty().SetImageZoom(c.setting);
        // The state needs a real percentage, so the setting -1 is turned into the current fit zoom
        // first; the item keeps the -1.
        state.SetZoom(c.setting == -1 ? state.GetFitZoom() : c.setting, true);
        state.Current().tracker.rect = CRect(100, 100, 900, 700);
        ASSERT_TRUE(commands.Crop());
        EXPECT_EQ(state.GetImageSize(), CSize(800, 600));
        EXPECT_EQ(state.GetZoomSetting(), c.settingAfter) << c.setting;
        // The fit zoom is asked for after the crop, as it depends on the new 800 x 600 size.
        EXPECT_EQ(state.GetZoom(), c.zoomAfter ? c.zoomAfter : state.GetFitZoom()) << c.setting;
        EXPECT_TRUE(CRect(Selection()).IsRectEmpty());
        EXPECT_EQ(state.History().GetUndoKind(), IHK_CROP);
    }
    // With nothing selected Crop refuses and tells the user what to do.
    state.Current().tracker.rect.SetRectEmpty();
    EXPECT_FALSE(commands.Crop());
    EXPECT_EQ(shown.back(), "Use Select tool to specify the area to crop and try again");
}

// JPEG loses a little with each encoding, so an edit that ends at the original pixels has to give
// back the original bytes. Turning, undo, a crop of everything and a lift with a drop in place are
// checked, then a real change.
TEST_F(ImageCommandsTest, AJpegThatComesBackToItsPixelsKeepsItsBytes)
{
    const std::vector<BYTE> original = PatternJpeg(64, 48);
    CImageData* image = Open(original, CCompressedImage::CI_JPEG);

    for (int turn = 1; turn <= 4; ++turn) {
        ASSERT_TRUE(commands.Execute(ID_IMAGE_ROTATE));
        EXPECT_EQ(state.GetImageSize(), turn % 2 ? CSize(48, 64) : CSize(64, 48));
        // Compares in both directions: turns 1 to 3 must differ from the stored bytes and turn 4,
        // a full circle, must equal them.
        EXPECT_EQ(ItemBytes(*image) == original, turn == 4) << turn;
    }
    // Undone back to the start: the stored bytes.
    while (!state.Undo().empty()) {
    }
    EXPECT_EQ(ItemBytes(*image), original);

    // Cropping the whole picture, and a selection lifted and dropped in place.
    state.Current().tracker.rect = CRect(0, 0, 64, 48);
    ASSERT_TRUE(commands.Crop());
    EXPECT_EQ(ItemBytes(*image), original);
    state.Current().tracker.rect = CRect(8, 8, 24, 20);
    // EndDrag takes window coordinates of the piece's top left corner. Taking them before the lift
    // makes the drop land exactly where the piece came from.
    const CPoint corner = state.ImageToWindow(POINT{8, 8});
    ASSERT_TRUE(commands.BeginDrag());
    EXPECT_NE(ItemBytes(*image), original); // the hole is stored at once
    commands.EndDrag(corner);
    EXPECT_TRUE(commands.Escape());
    EXPECT_EQ(ItemBytes(*image), original);

    // A real edit is encoded anew, at quality 100.
    ASSERT_TRUE(commands.Mirror());
    EXPECT_NE(ItemBytes(*image), original);
    CCompressedImage best;
    ASSERT_TRUE(best.Compress(*state.GetCurrentBitmap(), CCompressedImage::CI_JPEG, 100, false));
    // Holds as long as the encoder gives equal bytes for equal pixels and settings.
    EXPECT_EQ(ItemBytes(*image), best.GetBytes());
}

// The edits run in this order on one picture and build on each other. Cut puts its 20 x 10 piece
// on the clipboard, which paste then takes, and undo and redo act on the black and white step
// before them.
TEST_F(ImageCommandsTest, APngStaysPixelExactThroughEveryEdit)
{
    CImageData* image = Open(PatternPng(90, 70), CCompressedImage::CI_PNG);
    CDIBitmap piece;
    Pattern(piece, 20, 10);
    PutOnClipboard(piece);
    canvasAnswer = Msg::IdCancel;

    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"cut", [&] { state.Current().tracker.rect = CRect(5, 5, 25, 15); commands.Cut(); }},
        {"paste", [&] { commands.Paste(); commands.Escape(); }},
        {"delete", [&] { state.Current().tracker.rect = CRect(40, 40, 50, 50); commands.Delete(); }},
        {"drag", [&] {
             // Dropped at (35, 27), the piece moves by 5 to the right and 7 down and partly covers
             // its own hole.
             state.Current().tracker.rect = CRect(30, 20, 60, 40);
             commands.BeginDrag();
             commands.EndDrag(state.ImageToWindow(POINT{35, 27}));
             commands.Escape();
         }},
        {"rotate", [&] { commands.Rotate(); }},
        {"mirror", [&] { commands.Mirror(); }},
        {"crop", [&] { state.Current().tracker.rect = CRect(3, 4, 50, 60); commands.Crop(); }},
        {"black and white", [&] { commands.BlackAndWhite(); }},
        {"undo", [&] { state.Undo(); }},
        {"redo", [&] { state.Redo(); }},
    };
    // The format and the pixels are checked after each edit, so a failure names the step that
    // broke them.
    for (const auto& [name, edit] : edits) {
        edit();
        EXPECT_EQ(image->GetCompressedImage().GetKind(), CCompressedImage::CI_PNG) << name;
        EXPECT_TRUE(ItemShowsCurrentBitmap(*image)) << name;
    }
}

// Lifting leaves a hole in the background colour. A piece dropped wholly outside is gone with the
// hole left behind, and a single undo brings the piece back as floating.
TEST_F(ImageCommandsTest, DraggingTheSelectionOffThePictureDropsItAndUndoBringsItBack)
{
    Open(PatternPng(80, 60), CCompressedImage::CI_PNG);
    CDIBitmap original;
    original.CopyRect(*state.GetCurrentBitmap(), RECT{0, 0, 80, 60});
    state.Current().tracker.rect = CRect(10, 10, 30, 30);
    const CPoint origin = state.GetOrigin();
    // Hits are tested in window coordinates. At this zoom one picture pixel is one window pixel,
    // so origin + 15 lies in the selection 10 to 30 and origin + 5 does not.
    EXPECT_TRUE(commands.HitsSelection(POINT{origin.x + 15, origin.y + 15}));
    EXPECT_FALSE(commands.HitsSelection(POINT{origin.x + 5, origin.y + 15}));

    // A cancelled drag puts the selection back; the lifted piece floats where it was.
    ASSERT_TRUE(commands.BeginDrag());
    commands.DragTo(POINT{origin.x + 40, origin.y + 12});
    // The point given is the new top left corner; the size of 20 x 20 is kept.
    EXPECT_EQ(Selection(), CRect(40, 12, 60, 32));
    commands.CancelDrag();
    EXPECT_EQ(Selection(), CRect(10, 10, 30, 30));

    // The piece already floats from the cancelled drag, so this drag picks up the same piece.
    ASSERT_TRUE(commands.BeginDrag());
    commands.EndDrag(POINT{origin.x + 500, origin.y + 15});
    EXPECT_FALSE(state.Current().floating);
    EXPECT_TRUE(CRect(Selection()).IsRectEmpty());
    EXPECT_EQ(Pixel(*state.GetCurrentBitmap(), 15, 15), Background());

    EXPECT_EQ(state.Undo(), "Drag");
    ASSERT_TRUE(state.Current().floating);
    // Pixel (5, 5) of the piece was (10 + 5, 10 + 5) of the picture.
    EXPECT_EQ(Pixel(*state.Current().floating, 5, 5), Pixel(original, 15, 15));
    EXPECT_TRUE(commands.Escape());
    // Merging the piece where it was lifted fills the hole exactly.
    EXPECT_TRUE(SameBitmapPixels(*state.GetCurrentBitmap(), original));
}

// The band comes in window coordinates and is halved at zoom 200. From 1 to 21 gives 0.5 to 10.5,
// rounded outwards to 0 to 11; from -50 to 10 gives -25 to 5, cut to 0 to 5. A cancelled, empty or
// outside band leaves no selection.
TEST_F(ImageCommandsTest, ARubberBandBecomesASelectionInsideThePicture)
{
    Open(PngBytes(100, 100, 0x00FFFFFF), CCompressedImage::CI_PNG);
    state.SetZoom(200, true); // 200 x 200 in the 400 x 300 client: origin (100, 50)
    const CPoint o = state.GetOrigin();
    struct Case {
        CRect band;
        bool cancelled;
        CRect selection;
    } cases[] = {
        {{o.x + 21, o.y + 41, o.x + 1, o.y + 1}, false, {0, 0, 11, 21}}, // any corner order, outwards
        {{o.x - 50, o.y - 50, o.x + 10, o.y + 10}, false, {0, 0, 5, 5}}, // cut to the picture
        {{o.x + 10, o.y + 10, o.x + 10, o.y + 40}, false, {}},           // no width
        {{o.x + 10, o.y + 10, o.x + 40, o.y + 40}, true, {}},
        {{0, 0, o.x - 1, o.y - 1}, false, {}}, // beside the picture
    };
    for (const Case& c : cases) {
        commands.BeginNewSelection();
        // The record is pushed when the band starts, so it is there even if the band is cancelled
        // later.
        EXPECT_EQ(state.History().GetUndoKind(), IHK_SELECTION);
        commands.EndNewSelection(c.band, c.cancelled);
        EXPECT_EQ(CRect(Selection()), c.selection) << c.band.left << "," << c.band.top;
    }
}

// SelectAll pushes a record if it replaces a selection, so the second call adds one where the
// first did not.
TEST_F(ImageCommandsTest, SelectAllAndDeleteFillTheWholePictureWithTheBackground)
{
    CImageData* image = Open(PatternPng(30, 20), CCompressedImage::CI_PNG);
    commands.SelectAll();
    EXPECT_EQ(state.GetTool(), IMAGE_TOOL_SELECT);
    EXPECT_EQ(Selection(), CRect(0, 0, 30, 20));
    EXPECT_EQ(state.History().GetSize(), 1); // no earlier selection: nothing pushed
    commands.SelectAll();
    EXPECT_EQ(state.History().GetUndoKind(), IHK_SELECTION);
    ASSERT_TRUE(commands.Execute(ID_DELETE_SELECTION));
    EXPECT_EQ(state.History().GetUndoKind(), IHK_DELETE);
    EXPECT_EQ(Pixel(*state.GetCurrentBitmap(), 0, 0), Background());
    EXPECT_EQ(Pixel(*state.GetCurrentBitmap(), 29, 19), Background());
    EXPECT_TRUE(ItemShowsCurrentBitmap(*image));
}

// In edit mode the change is a step in the view's own history. Outside it, the change goes to the
// program's undo list and the view's history starts again from the stored item.
TEST_F(ImageCommandsTest, TheStorageFormatChangesInAndOutsideEditMode)
{
    CImageData* image = Open(PatternPng(40, 30), CCompressedImage::CI_PNG);
    // In edit mode: a history record, the picture stored anew as JPEG.
    ASSERT_TRUE(commands.Execute(ID_IMAGE_JPG_FORMAT));
    EXPECT_EQ(state.History().GetUndoKind(), IHK_IMAGE_FORMAT);
    EXPECT_EQ(image->GetCompressedImage().GetKind(), CCompressedImage::CI_JPEG);
    EXPECT_TRUE(commands.GetCommandState(ID_IMAGE_JPG_FORMAT).checked);

    // Outside edit mode: one program undo step (action 51), the history reloaded.
    CElementData::CurrentElement = nullptr;
    const int records = GetUndoRecordCount();
    ASSERT_TRUE(commands.Execute(ID_IMAGE_PNG_FORMAT));
    EXPECT_EQ(image->GetCompressedImage().GetKind(), CCompressedImage::CI_PNG);
    EXPECT_EQ(GetUndoRecordCount(), records + 1);
    ASSERT_TRUE(GetUndoListHead());
    EXPECT_EQ(GetUndoListHead()->code, 51);
    // Back to the one loaded record: the earlier JPEG step can no longer be undone here.
    EXPECT_EQ(state.History().GetSize(), 1);
    EXPECT_EQ(state.Current().format, CCompressedImage::CI_PNG);
    EXPECT_TRUE(ItemShowsCurrentBitmap(*image));

    // A read-only item leaves the command to the route.
    image->SetReadOnly(true);
    // The item is PNG at this point, so it is the read-only flag, not the format, that stops the
    // command.
    EXPECT_FALSE(commands.Execute(ID_IMAGE_JPG_FORMAT));
    EXPECT_FALSE(commands.GetCommandState(ID_IMAGE_ROTATE).enabled);
}

// PlaceImportedImages takes over the pictures in the list and hands the list back empty, whether
// or not something was placed. The caller must not use or delete them afterwards.
TEST_F(ImageCommandsTest, ImportedPicturesPlaceTheFirstAsAPasteAndAreAllDeleted)
{
    CImageData* image = Open(PngBytes(200, 100, 0x00FFFFFF), CCompressedImage::CI_PNG);
    state.SetZoom(100, true);
    std::vector<CCompressedImage*> none;
    // An empty list is no error but places nothing and pushes no step.
    EXPECT_FALSE(commands.PlaceImportedImages(none));
    EXPECT_FALSE(state.History().CanUndo());

    // The first is placed, the second (another size) is not used; a picture that does not decode
    // pushes its step and places nothing.
    std::vector<CCompressedImage*> chosen{new CCompressedImage, new CCompressedImage};
    chosen[0]->SetBytes(PngBytes(50, 40, 0x000000FF), CCompressedImage::CI_PNG);
    chosen[1]->SetBytes(PngBytes(30, 20, 0x0000FF00), CCompressedImage::CI_PNG);
    ASSERT_TRUE(commands.PlaceImportedImages(chosen));
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(state.History().GetUndoKind(), IHK_PASTE);
    ASSERT_TRUE(state.Current().floating);
    EXPECT_EQ(state.Current().floating->GetDimensions(), CSize(50, 40));
    // Read before Escape, while the piece is still floating at its place.
    const CRect at = Selection();
    EXPECT_EQ(at.Size(), CSize(50, 40));
    EXPECT_TRUE(commands.Escape());
    EXPECT_EQ(Pixel(*state.GetCurrentBitmap(), at.left, at.top), 0xFF0000u);
    EXPECT_TRUE(ItemShowsCurrentBitmap(*image));

    std::vector<CCompressedImage*> broken{new CCompressedImage};
    // Three bytes are shorter than a PNG signature, so decoding fails at once.
    broken[0]->SetBytes({1, 2, 3}, CCompressedImage::CI_PNG);
    EXPECT_FALSE(commands.PlaceImportedImages(broken));
    EXPECT_TRUE(broken.empty());
    EXPECT_FALSE(state.Current().floating);
}
