/*
 * Runs the cores behind the image dialogs against a real view state, with a stub window standing
 * in for the screen. A test opens a PNG item and starts a core, which reads its stored values and
 * may preview at once; it then changes fields, calls Apply, and ends most runs with Confirm or
 * Cancel. A preview changes the current bitmap only, Confirm adds one history record and writes
 * the item, and Cancel puts back the state from before the dialog. The cores share one state, so a
 * dialog has to be ended before the next one takes the current bitmap as its source. The last test
 * needs no picture and checks the limits and defaults of the options page.
 */
#include "ImageItemFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ColorUtil.h"
#include "images/ImageCommands.h"
#include "app/AppSettings.h"
#include "images/ImageDialogs.h"
#include "images/ImagesOptions.h"
#include "images/ImageViewState.h"

namespace {

// Stands in for the view with fixed measures and counts redraws, which lets a test prove that a
// call painted nothing. The 300 x 200 area is smaller than the 600 x 400 picture used below, so
// that picture can be scrolled at zoom 100.
class CDialogWindow final : public IImageViewWindow
{
public:
    CSize GetAreaSize() override { return {300, 200}; }
    int GetVerticalBarWidth() override { return 15; }
    int GetHorizontalBarHeight() override { return 15; }
    int GetScreenDpi() override { return 96; }
    bool IsTransparent() override { return false; }
    void ApplyScrollBars(const CImageScrollBars&, CSize, CPoint) override {}
    void ScrollContents(LONG, LONG) override {}
    void Redraw() override { ++redraws; }
    int redraws = 0;
};

// Every pixel a different mix, so that a change anywhere shows.
void Pattern(CDIBitmap& bitmap, LONG width, LONG height)
{
    // ASSERT_TRUE can only leave a void function, which is why the bitmap is filled through a
    // reference. A failure here returns to the caller, which carries on.
    ASSERT_TRUE(bitmap.Create(width, height, 24));
    // The remainders keep the three bytes inside 40..189, 60..179 and 50..189, so no channel sits
    // at 0 or 255. Pixel (3, 3), for example, gets 70, 69 and 65 from the low byte up.
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x)
            bitmap.SetPixel(DWORD(40 + (x * 7 + y * 3) % 150) | DWORD(60 + (x * 3) % 120) << 8 |
                                DWORD(50 + (y * 5) % 140) << 16,
                            x, y);
}

// Holds one state, window and command object per test, plus a copy of the opened picture to
// compare against.
class ImageDialogsTest : public ImageItemTest
{
protected:
    // The window is declared after the state and so is destroyed before it. Letting go of the
    // window and the item first leaves the state no pointer to either while the base class and the
    // members are taken down.
    void TearDown() override
    {
        state.SetWindow(nullptr);
        state.AttachItem(nullptr);
        ImageItemTest::TearDown();
    }
    // A PNG item of the pattern, shown in the state and being edited.
    CImageData* Open(LONG width, LONG height)
    {
        CDIBitmap bitmap;
        Pattern(bitmap, width, height);
        std::vector<BYTE> png;
        EXPECT_TRUE(WriteDibAsPng(bitmap, png));
        CImageData* image = AddImage("Picture", png, CCompressedImage::CI_PNG);
        // The window and the item have to be in place before LoadFromItem and RecalcDisplaySize,
        // which work on what the state is attached to.
        state.SetWindow(&window);
        state.AttachItem(image);
        state.LoadFromItem();
        state.RecalcDisplaySize();
        CElementData::CurrentElement = image;
        ElementsHost().application.Get().SetActivePane(2);
        // The reference is taken from what the state decoded, not from the pattern. It must be a
        // copy of its own, because previews change the current bitmap.
        original.Copy(*state.GetCurrentBitmap());
        return image;
    }
    // A floating piece of one colour lying at (x, y), and the view scrolled.
    void Float(LONG x, LONG y, COLORREF color)
    {
        // The record takes ownership of the piece. The tracker rectangle has to match its 8 x 6
        // size: Float(5, 7, ...) gives (5, 7, 13, 13), which the Cancel test checks.
        auto piece = std::make_unique<CDIBitmap>();
        ASSERT_TRUE(Canvas(*piece, 8, 6, color, 0));
        state.Current().floating = std::move(piece);
        state.Current().tracker.rect = CRect(x, y, x + 8, y + 6);
    }
    bool ShowsOriginal() const { return SameBitmapPixels(*state.GetCurrentBitmap(), original); }
    static std::vector<BYTE> ItemBytes(CImageData& image) { return image.GetCompressedImage().GetBytes(); }
    // Decodes the stored bytes again and compares pixels, so it also answers false when the item
    // holds something that cannot be decoded.
    bool ItemShowsCurrent(CImageData& image)
    {
        CDIBitmap decoded;
        return image.GetCompressedImage().Decompress(decoded) && SameBitmapPixels(decoded, *state.GetCurrentBitmap());
    }
    // LoadSettings comes before Initialise because the first preview is made from the loaded
    // values. A test that wants other starting values must therefore write them before calling
    // Start.
    template <typename Core> std::unique_ptr<Core> Start()
    {
        auto core = std::make_unique<Core>(state, commands);
        core->LoadSettings();
        core->Initialise();
        return core;
    }

    // The state is declared ahead of the commands, which are built from it.
    CImageViewState state;
    CDialogWindow window;
    CImageEditCommands commands{state};
    CDIBitmap original;
};

} // namespace

TEST_F(ImageDialogsTest, AnUnchangedPreviewLeavesTheViewAlone)
{
    CImageData* image = Open(60, 40);
    // The bytes, the history size and the redraw count are taken after Open, so that only what the
    // dialog does can make a difference.
    const std::vector<BYTE> bytes = ItemBytes(*image);
    const int size = state.History().GetSize();
    const int opened = window.redraws;
    auto core = Start<CBrightnessContrastCore>();
    EXPECT_TRUE(ShowsOriginal());
    EXPECT_EQ(window.redraws, opened);
    // Moving back to the values already shown does nothing either.
    core->m_brightness = 30;
    core->Apply(false);
    // Read after the first preview at 30; the second Apply with the same 30 must leave the counter
    // where it is.
    const int redraws = window.redraws;
    core->Apply(false);
    EXPECT_EQ(window.redraws, redraws);
    // Returning to 0 has to give the exact source pixels, which would fail if the change were
    // applied on top of the preview at 30.
    core->m_brightness = 0;
    core->Apply(false);
    EXPECT_TRUE(ShowsOriginal());
    // Previews alone neither add a record nor write the item.
    EXPECT_EQ(state.History().GetSize(), size);
    EXPECT_EQ(ItemBytes(*image), bytes);

    // While busy (the dialog writing its own controls) nothing is previewed.
    core->BeginBusy();
    core->m_contrast = 50;
    core->Apply(false);
    EXPECT_TRUE(ShowsOriginal());
    core->EndBusy();
}

TEST_F(ImageDialogsTest, StoredValuesShowAtOnceAndEveryPreviewStartsFromTheSource)
{
    Open(60, 40);
    // Written before Start, so that Initialise already previews with them.
    WriteImageDialogValue("Brightness", 40);
    WriteImageDialogValue("Contrast", 10);
    auto core = Start<CBrightnessContrastCore>();
    CDIBitmap expected;
    expected.Copy(original);
    // Contrast is the first argument and brightness the second.
    expected.AdjustBrightnessContrast(10, 40);
    EXPECT_TRUE(SameBitmapPixels(*state.GetCurrentBitmap(), expected));

    // A second preview is the source changed once, not the first preview changed again.
    core->m_brightness = 20;
    core->Apply(false);
    expected.Copy(original);
    expected.AdjustBrightnessContrast(10, 20);
    EXPECT_TRUE(SameBitmapPixels(*state.GetCurrentBitmap(), expected));

    // Stored values beyond the ranges are limited when read.
    WriteImageDialogValue("Brightness", 9000);
    WriteImageDialogValue("Contrast", -9000);
    // The assignment below starts the new core while the old one still exists, so the old one is
    // cancelled first to hand back the source picture. Cancel does not store its own fields
    // either: a stored 20 would show up here in place of 255.
    core->Cancel();
    core = Start<CBrightnessContrastCore>();
    // 9000 is cut to the upper brightness limit of 255 and -9000 to the lower contrast limit of
    // -100.
    EXPECT_EQ(core->m_brightness, 255);
    EXPECT_EQ(core->m_contrast, -100);
}

TEST_F(ImageDialogsTest, CancelRestoresRecordOriginAndStorageSize)
{
    CImageData* image = Open(600, 400);
    state.SetZoom(100, true);
    state.SetOrigin(-120, -90);
    Float(5, 7, RGB(255, 0, 0));
    // The origin is read back instead of assuming that -120, -90 was taken as given. The check
    // that it is not (0, 0) keeps the later comparisons from passing on a view that never
    // scrolled.
    const CPoint origin = state.GetOrigin();
    const uint32_t storage = state.GetStorageSize();
    ASSERT_NE(origin, CPoint(0, 0));

    auto core = Start<CImageQualityCore>();
    // Opening merged the floating piece and wrote it.
    EXPECT_FALSE(state.Current().floating);
    EXPECT_TRUE(ItemShowsCurrent(*image));
    // Taken after opening, since the merge has already changed the item's bytes by then.
    const std::vector<BYTE> written = ItemBytes(*image);
    core->m_quality = 20;
    core->Apply(false);
    // At quality 20 the live record describes the JPEG, so both its storage size and its format
    // differ from the PNG's.
    EXPECT_NE(state.GetStorageSize(), storage);
    EXPECT_EQ(state.Current().format, CCompressedImage::CI_JPEG);

    core->Cancel();
    EXPECT_TRUE(state.Current().floating);
    // The piece is 8 x 6, so its rectangle runs from (5, 7) to (5 + 8, 7 + 6).
    EXPECT_EQ(CRect(state.Current().tracker.rect), CRect(5, 7, 13, 13));
    EXPECT_TRUE(ShowsOriginal());
    EXPECT_EQ(state.GetOrigin(), origin);
    EXPECT_EQ(state.GetStorageSize(), storage);
    EXPECT_EQ(state.Current().format, CCompressedImage::CI_PNG);
    // The item keeps what opening wrote.
    EXPECT_EQ(ItemBytes(*image), written);

    // The size dialogs move the origin while previewing; Cancel puts it back as well.
    auto resize = std::make_unique<CResizeCore>(state, commands);
    resize->LoadSettings();
    resize->Initialise();
    // Typing a width of 100 for a 600 x 400 source gives a height of 400 * 100 / 600 = 66.67, cut
    // to 66.
    resize->m_fields = ResizeSideTyped(resize->GetSourceSize(), resize->m_fields, true, 100);
    resize->Apply(false);
    EXPECT_EQ(state.GetCurrentBitmap()->GetDimensions(), CSize(100, 66));
    // A 100 x 66 picture fits into the 300 x 200 area, so the old scroll position cannot be kept
    // during the preview.
    EXPECT_NE(state.GetOrigin(), origin);
    resize->Cancel();
    EXPECT_EQ(state.GetOrigin(), origin);
    EXPECT_EQ(state.GetCurrentBitmap()->GetDimensions(), CSize(600, 400));
}

TEST_F(ImageDialogsTest, OkPushesOneRecordOfItsKind)
{
    // Each maker returns its core through the common base, with its last preview already shown, so
    // the loop can confirm all kinds in the same way.
    struct Case {
        const char* name;
        int kind;
        std::function<std::unique_ptr<CImageDlgCore>(CImageViewState&, CImageEditCommands&)> make;
    };
    const std::vector<Case> cases = {
        {"Adjust", IHK_ADJUST,
         [](CImageViewState& s, CImageEditCommands& c) {
             auto core = std::make_unique<CBrightnessContrastCore>(s, c);
             core->LoadSettings();
             core->Initialise();
             core->m_brightness = 60;
             // Two previews in one dialog must still end in a single record.
             core->Apply(false);
             core->m_contrast = -30;
             core->Apply(false);
             return core;
         }},
        {"Adjust Color Intensity", IHK_ADJUST_COLOR_INTENSITY,
         [](CImageViewState& s, CImageEditCommands& c) {
             auto core = std::make_unique<CAdjustRgbCore>(s, c);
             core->LoadSettings();
             core->Initialise();
             core->m_red = -60;
             core->Apply(false);
             return core;
         }},
        {"Resize", IHK_RESIZE,
         [](CImageViewState& s, CImageEditCommands& c) {
             auto core = std::make_unique<CResizeCore>(s, c);
             core->LoadSettings();
             core->Initialise();
             // Half of 60 x 40 gives a preview of 30 x 20.
             core->m_fields = ResizePercentTyped(core->GetSourceSize(), core->m_fields, true, 50);
             core->Apply(false);
             return core;
         }},
        {"Add Borders", IHK_ADD_BORDERS,
         [](CImageViewState& s, CImageEditCommands& c) {
             auto core = std::make_unique<CAddBordersCore>(s, c);
             core->LoadSettings();
             core->Initialise();
             // No field is changed here, so this case confirms the dialog just as it opens.
             return core;
         }},
        {"Canvas Size", IHK_CANVAS_SIZE,
         [](CImageViewState& s, CImageEditCommands& c) {
             auto core = std::make_unique<CCanvasSizeCore>(s, c);
             core->LoadSettings();
             core->Initialise();
             core->m_fields.width = 80;
             // The width was set by hand, so the fields are worked through against the source size
             // before the preview uses them.
             CanvasSizeTyped(core->m_fields, core->GetSourceSize());
             core->Apply(false);
             return core;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageData* image = Open(60, 40);
        Float(3, 4, RGB(0, 0, 255));
        // Counted before the core is made. Opening merges the floating piece, and size + 1 after
        // Confirm shows that the merge adds no record of its own.
        const int size = state.History().GetSize();
        auto core = c.make(state, commands);
        const CSize previewSize = state.GetCurrentBitmap()->GetDimensions();
        CDIBitmap preview;
        // A copy, because the comparison below must not depend on what Confirm does with the
        // current bitmap.
        preview.Copy(*state.GetCurrentBitmap());
        core->Confirm();
        EXPECT_EQ(state.History().GetSize(), size + 1);
        EXPECT_EQ(state.Current().kind, c.kind);
        // Wrapped in a std::string so that the text is compared and not two pointers.
        EXPECT_EQ(std::string(GetImageHistoryKindName(state.History().GetUndoKind())), c.name);
        EXPECT_EQ(state.GetCurrentBitmap()->GetDimensions(), previewSize);
        EXPECT_TRUE(SameBitmapPixels(*state.GetCurrentBitmap(), preview));
        EXPECT_FALSE(state.Current().floating);
        EXPECT_TRUE(ItemShowsCurrent(*image));
        // Undo brings back the picture with its floating piece.
        EXPECT_EQ(state.Undo(), c.name);
        EXPECT_TRUE(ShowsOriginal());
        EXPECT_TRUE(state.Current().floating);
        // Lets go of this item so that the next case starts from a freshly attached one.
        state.AttachItem(nullptr);
    }
}

TEST_F(ImageDialogsTest, TheQualityDialogEncodesOnceFromTheSource)
{
    CImageData* image = Open(64, 48);
    auto core = Start<CImageQualityCore>();
    // Quality 100 stored (the default): nothing previewed, nothing encoded.
    EXPECT_EQ(core->GetEncodeCount(), 0);
    EXPECT_TRUE(ShowsOriginal());
    for (int quality : {50, 30, 30, 15}) {
        core->m_quality = quality;
        core->Apply(false);
    }
    // Four calls but three encodes: the repeated 30 finds its preview already shown.
    EXPECT_EQ(core->GetEncodeCount(), 3);
    core->Confirm();
    // Confirm encodes once more for the item, 3 + 1 = 4.
    EXPECT_EQ(core->GetEncodeCount(), 4);
    EXPECT_EQ(ReadImageDialogValue("Quality", 0, 0, 1000), 15);

    // The item holds exactly the source encoded at 15, kept without recompression.
    CCompressedImage direct;
    // The source came from a PNG, which loses nothing, so encoding it directly at 15 must give the
    // same bytes. A JPEG made from an earlier preview would differ.
    ASSERT_TRUE(direct.Compress(original, CCompressedImage::CI_JPEG, 15, false));
    EXPECT_EQ(image->GetCompressedImage().GetKind(), CCompressedImage::CI_JPEG);
    EXPECT_EQ(ItemBytes(*image), direct.GetBytes());
    EXPECT_TRUE(ItemShowsCurrent(*image));
    EXPECT_EQ(state.Current().kind, IHK_QUALITY);

    // A stored 75 previews at once, and the estimate is of that JPEG.
    state.Undo();
    // Replaces the 15 that Confirm has just stored.
    WriteImageDialogValue("Quality", 75);
    core = Start<CImageQualityCore>();
    CCompressedImage at75;
    ASSERT_TRUE(at75.Compress(original, CCompressedImage::CI_JPEG, 75, false));
    EXPECT_EQ(core->GetEncodeCount(), 1);
    EXPECT_EQ(state.GetStorageSize(), at75.GetSize());
    // The estimate is the size of the encoded picture plus a fixed 10 bytes.
    EXPECT_EQ(core->GetEstimatedSize(), at75.GetSize() + 10);
    core->Cancel();
    EXPECT_TRUE(ShowsOriginal());
}

TEST_F(ImageDialogsTest, ColourSlidersAreNegatedAmounts)
{
    Open(30, 20);
    auto core = Start<CAdjustRgbCore>();
    core->m_red = -60; // the slider moved up
    core->Apply(false);
    CDIBitmap expected;
    expected.Copy(original);
    // The field holds -60, and the source must be changed by +60 in red.
    expected.AdjustColors(60, 0, 0);
    EXPECT_TRUE(SameBitmapPixels(*state.GetCurrentBitmap(), expected));
    // GetPixelRGB keeps red in bits 16 to 23, so the shift leaves the red value alone. The test
    // guards the sign on its own, apart from the comparison with AdjustColors.
    EXPECT_GT(state.GetCurrentBitmap()->GetPixelRGB(3, 3) >> 16, original.GetPixelRGB(3, 3) >> 16);
    core->Confirm();
    // What is stored is the slider's own value, -60, not the amount of 60.
    EXPECT_EQ(ReadImageDialogValue("Red", 0, -255, 255), -60);
    state.Undo();
    // Initialise is left out on purpose of the reading alone: the field must hold the stored value
    // before any preview is made.
    core = std::make_unique<CAdjustRgbCore>(state, commands);
    core->LoadSettings();
    EXPECT_EQ(core->m_red, -60);
    core->Cancel();
}

TEST_F(ImageDialogsTest, SizeDialogsPreviewFromTheirStoredValues)
{
    Open(400, 300);
    // Only the width is stored; the height follows it, so 400 x 300 becomes 200 x 150.
    WriteImageDialogValue("WidthInPercents", 50);
    auto resize = Start<CResizeCore>();
    EXPECT_EQ(state.GetCurrentBitmap()->GetDimensions(), CSize(200, 150));
    resize->m_fields = ResizePercentTyped(resize->GetSourceSize(), resize->m_fields, true, 80);
    resize->Apply(false);
    // 80 percent of the 400 x 300 source is 320 x 240; 80 percent of the earlier preview would be
    // 160 x 120.
    EXPECT_EQ(state.GetCurrentBitmap()->GetDimensions(), CSize(320, 240));
    resize->Cancel();

    WriteImageDialogValue("BorderSizeMode", BORDER_CROP);
    WriteImageDialogValue("TopBorder", 5);
    WriteImageDialogValue("BorderColor", 12);
    auto borders = Start<CAddBordersCore>();
    // Symmetric by default: all four take the smallest.
    EXPECT_EQ(borders->m_fields.left, 5);
    // In crop mode the frame lies over the picture's edge, so the size stays as it was.
    EXPECT_EQ(state.GetCurrentBitmap()->GetDimensions(), CSize(400, 300));
    const COLORREF red = GetStandardColor(12);
    // A COLORREF has red in its lowest byte while GetPixelRGB has it in the third, so the outer
    // bytes change places: 0x0000FF becomes 0xFF0000.
    const DWORD rgb = (red & 0xFF) << 16 | (red & 0xFF00) | (red >> 16 & 0xFF);
    EXPECT_EQ(state.GetCurrentBitmap()->GetPixelRGB(0, 0), rgb);
    // The crop keeps the source's pixels inside the frame where they were.
    EXPECT_EQ(state.GetCurrentBitmap()->GetPixelRGB(10, 10), original.GetPixelRGB(10, 10));
    // A new size mode previews although no width changed.
    borders->m_fields.sizeMode = BORDER_GROW;
    borders->ForceNextPreview();
    borders->Apply(false);
    // Growing adds 5 on each side: 400 + 10 by 300 + 10.
    EXPECT_EQ(state.GetCurrentBitmap()->GetDimensions(), CSize(410, 310));
    borders->Cancel();

    WriteImageDialogValue("CanvasWidth", 500);
    WriteImageDialogValue("CanvasHeight", 0);
    auto canvas = Start<CCanvasSizeCore>();
    // The source is centred on the wider canvas: (500 - 400) / 2 = 50. The stored height of 0 is
    // raised to 1.
    EXPECT_EQ(canvas->m_fields.left, 50);
    EXPECT_EQ(canvas->m_fields.height, 1);
    EXPECT_EQ(state.GetCurrentBitmap()->GetDimensions(), CSize(500, 1));
    canvas->Cancel();
    EXPECT_TRUE(ShowsOriginal());
}

TEST(ImagesPageValuesTest, StoredValuesAreLimitedAndDefaultsKeepTheScanningSwitch)
{
    CAppSettings settings;
    // These values differ from the defaults checked below, so RestoreDefaults has to change the
    // compression, the scan switch and the thumbnail values to pass.
    settings.scannerEnable = false;
    settings.imageCompression = 40;
    settings.showUiAfterScan = true;
    settings.insertImageAsThumbnail = false;
    settings.thumbnailSize = 3.5;
    CImagesPageValues values = CImagesPageValues::Read(settings);
    EXPECT_FALSE(values.scanningEnabled);
    EXPECT_EQ(values.compression, 40);
    values.RestoreDefaults();
    EXPECT_FALSE(values.scanningEnabled);
    EXPECT_EQ(values.compression, 75);
    EXPECT_FALSE(values.showUiAfterScan);
    EXPECT_TRUE(values.useThumbnail);
    EXPECT_EQ(values.thumbnailSize, 2.0);

    // Store keeps the compression within 10..100 and the thumbnail size at 0.01 or more. 5 becomes
    // 10, 101 becomes 100, and both 0.0 and -4.0 become 0.01; the last two rows lie within the
    // limits and pass unchanged.
    const struct {
        int compression;
        double thumbnail;
        int storedCompression;
        double storedThumbnail;
    } cases[] = {{5, 0.0, 10, 0.01}, {101, -4.0, 100, 0.01}, {60, 0.5, 60, 0.5}, {10, 0.01, 10, 0.01}};
    for (const auto& c : cases) {
        values.compression = c.compression;
        values.thumbnailSize = c.thumbnail;
        values.Store(settings);
        EXPECT_EQ(settings.imageCompression, c.storedCompression);
        EXPECT_DOUBLE_EQ(settings.thumbnailSize, c.storedThumbnail);
    }
    // The switch was read as false and has to come through RestoreDefaults and each Store
    // unchanged.
    EXPECT_FALSE(settings.scannerEnable);
}
