#include "ImageItemFixture.h"

#include <gtest/gtest.h>

#include "attachments/AttachmentsHost.h"
#include "images/ImagePrint.h"
#include "images/PictureLoader.h"
#include "images/ImageViewState.h"
#include "images/ImagesHost.h"
#include "support/ScopedHost.h"
#include "support/TestPrintContext.h"

namespace {

struct CTile {
    RECT destination;
    RECT source;
    int page;
};

bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Keeps the tiles the printed pictures are drawn in, with the page each landed on.
class CTileRecorder final : public IImagesEnvironment
{
public:
    void DrawPrintedTile(CPrintContext& context, const CDIBitmap&, const RECT& destination, const RECT& source) override
    {
        tiles.push_back({destination, source, context.GetPageCount()});
    }
    std::vector<CTile> tiles;
};

class ImagePrintTest : public ImageItemTest
{
protected:
    void SetUp() override
    {
        ImageItemTest::SetUp();
        previous = ImagesHost().environment.Install(&recorder);
    }
    void TearDown() override
    {
        ImagesHost().environment.Install(previous);
        ImageItemTest::TearDown();
    }
    // A job on a page whose body is width x height at 600 dots per inch, started.
    std::unique_ptr<CTestPrintContext> Job(int width, int height)
    {
        auto job = std::make_unique<CTestPrintContext>(environment, 600, width + 600, height + 600, 300);
        EXPECT_TRUE(job->StartJob("image", false));
        return job;
    }
    static std::vector<BYTE> Png(LONG width, LONG height)
    {
        CDIBitmap bitmap;
        EXPECT_TRUE(Canvas(bitmap, width, height, RGB(10, 200, 30), 0));
        std::vector<BYTE> bytes;
        EXPECT_TRUE(WriteDibAsPng(bitmap, bytes));
        return bytes;
    }

    CPrintEnvironment environment;
    CTileRecorder recorder;
    IImagesEnvironment* previous = nullptr;
};

} // namespace

// An image pixel prints as large as a screen pixel (600 / 96 = 6.25), or fills the area with
// "Fit image to page"; tiles go row by row, each at the area's corner and on a page of its own.
TEST_F(ImagePrintTest, TilesOfTheUnfittedAndFittedImageOverPages)
{
    CDIBitmap bitmap;
    ASSERT_TRUE(Canvas(bitmap, 600, 400, RGB(0, 0, 0), 0));
    struct Case {
        LONG areaWidth, areaHeight;
        bool fit;
        float scale;
        std::vector<std::pair<RECT, RECT>> tiles; // destination, source
    };
    const Case cases[] = {
        {4800, 3000, false, 6.25f, {{{300, 300, 4050, 2800}, {0, 0, 600, 400}}}},
        {3000, 3000, false, 6.25f,
         {{{300, 300, 3300, 2800}, {0, 0, 480, 400}}, {{300, 300, 1050, 2800}, {480, 0, 600, 400}}}},
        {4800, 6000, true, 8.0f, {{{300, 300, 5100, 3500}, {0, 0, 600, 400}}}},
        // Two rows of two: 2000 device pixels take 320 columns or rows.
        {2000, 2000, false, 6.25f,
         {{{300, 300, 2300, 2300}, {0, 0, 320, 320}},
          {{300, 300, 2050, 2300}, {320, 0, 600, 320}},
          {{300, 300, 2300, 800}, {0, 320, 320, 400}},
          {{300, 300, 2050, 800}, {320, 320, 600, 400}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.areaWidth << " x " << c.areaHeight << (c.fit ? " fit" : ""));
        auto job = Job(c.areaWidth, c.areaHeight);
        const RECT area{job->left, job->y, job->right, job->bottom};
        const CImagePrintGeometry geometry = MakeImagePrintGeometry(bitmap, SIZE{96, 96}, SIZE{600, 600}, area,
                                                                    c.fit, false);
        EXPECT_FLOAT_EQ(geometry.scaleX, c.scale);
        EXPECT_FLOAT_EQ(geometry.scaleY, c.scale);
        std::vector<std::pair<RECT, RECT>> tiles;
        std::vector<int> pages;
        EXPECT_TRUE(PrintImageTiles(*job, geometry, area, [&](const RECT& destination, const RECT& source) {
            tiles.emplace_back(destination, source);
            pages.push_back(job->GetPageCount());
        }));
        ASSERT_EQ(tiles.size(), c.tiles.size());
        for (size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_TRUE(tiles[i].first == c.tiles[i].first) << "tile " << i << " destination";
            EXPECT_TRUE(tiles[i].second == c.tiles[i].second) << "tile " << i << " source";
            EXPECT_EQ(pages[i], int(i) + 1);
        }
        EXPECT_EQ(job->GetPageCount(), int(c.tiles.size()));
        EXPECT_EQ(job->x, c.tiles.back().first.right);
        EXPECT_EQ(job->y, c.tiles.back().first.bottom);
    }
}

TEST_F(ImagePrintTest, ACancelledNewPageStopsTheTiling)
{
    CDIBitmap bitmap;
    ASSERT_TRUE(Canvas(bitmap, 600, 400, RGB(0, 0, 0), 0));
    auto job = Job(1000, 1000); // 4 x 3 tiles unfitted
    job->failNewPageAt = 2;
    const RECT area{job->left, job->y, job->right, job->bottom};
    const CImagePrintGeometry geometry = MakeImagePrintGeometry(bitmap, SIZE{96, 96}, SIZE{600, 600}, area, false, false);
    int drawn = 0;
    EXPECT_FALSE(PrintImageTiles(*job, geometry, area, [&](const RECT&, const RECT&) { ++drawn; }));
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(job->GetPageCount(), 2);
}

// Fitted into a 200 x 100 item at 25 % (100 x 100 on screen), a 400 x 400 image takes the middle
// half of the target's width and its whole height.
TEST_F(ImagePrintTest, WithATargetTheImagePrintsIntoThePartItTakesOfItsItem)
{
    CImageData* image = AddImage("Square", Png(400, 400), CCompressedImage::CI_PNG);
    image->SetFrameMaximized(false);
    image->SetRectRaw(RECT{0, 0, 196, 80}); // with the frame: 200 x 100
    const CRect display(image->GetDisplayRect());
    ASSERT_EQ(display.Size(), CSize(200, 100));
    CImageViewState view;
    view.AttachItem(image);
    view.LoadFromItem();
    auto job = Job(4000, 4000);
    const RECT target{1000, 1000, 3000, 2000};
    EXPECT_TRUE(PrintImage(view, *job, &target));
    EXPECT_EQ(view.GetZoom(), 25);
    ASSERT_EQ(recorder.tiles.size(), 1u);
    EXPECT_TRUE(recorder.tiles[0].destination == (RECT{1500, 1000, 2500, 2000}));
    EXPECT_TRUE(recorder.tiles[0].source == (RECT{0, 0, 400, 400}));

    // An item with no room inside its frame prints nothing and answers true.
    image->SetRectRaw(RECT{0, 0, -4, 80});
    ASSERT_EQ(CRect(image->GetDisplayRect()).Width(), 0);
    recorder.tiles.clear();
    EXPECT_TRUE(PrintImage(view, *job, &target));
    EXPECT_TRUE(recorder.tiles.empty());
}

// The item prints through a view of its own: the caption, then the picture from the cursor over
// the pages it needs; the item is not changed.
TEST_F(ImagePrintTest, TheItemPrintsItsPictureAcrossPagesAndStaysUnchanged)
{
    environment.fitImageToPage = false;
    CImageData* image = AddImage("Wide", Png(600, 100), CCompressedImage::CI_PNG);
    const std::vector<BYTE> before = image->GetCompressedImage().GetBytes();
    auto job = Job(1500, 3000);
    EXPECT_TRUE(image->Print(*job));
    ASSERT_EQ(recorder.tiles.size(), 3u); // 3750 device pixels wide in 1500
    EXPECT_EQ(recorder.tiles[0].page, 1);
    EXPECT_EQ(recorder.tiles[2].page, 3);
    EXPECT_EQ(recorder.tiles[2].source.right, 600);
    EXPECT_EQ(image->GetCompressedImage().GetBytes(), before);

    // An empty image prints nothing and goes on.
    recorder.tiles.clear();
    auto* empty = new CImageData;
    root->AppendChild(empty);
    EXPECT_TRUE(empty->Print(*job));
    EXPECT_TRUE(recorder.tiles.empty());
}

// An Attachment item's picture taller than the page prints as an image item's does: below the
// heading, then on as many pages as it needs, each tile at the same place of the body and the
// rows of the picture in turn.
TEST_F(ImagePrintTest, AnAttachmentsPictureTallerThanThePagePrintsOverPagesBelowItsHeading)
{
    // The attachment tells a picture by its size, as the window code decodes it.
    class CDecodingPictures final : public IAttachmentPictureHost
    {
    public:
        std::shared_ptr<CAttachmentPicture> DecodePicture(const std::string& bytes, const std::string& kind) override
        {
            CDIBitmap bitmap;
            if (!DecodePictureFile(bitmap, reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), kind))
                return nullptr;
            auto picture = std::make_shared<CAttachmentPicture>();
            picture->width = bitmap.GetDimensions().cx;
            picture->height = bitmap.GetDimensions().cy;
            return picture;
        }
    } pictures;
    CScopedHost<IAttachmentPictureHost> decoding{AttachmentsHost().pictures, &pictures};
    CTestPrintingHost printing;
    printing.captions = true;
    CScopedHost<IPrintingHost> captions{ElementsHost().printing, &printing};
    environment.fitImageToPage = false;

    const std::vector<BYTE> png = Png(100, 600); // 625 x 3750 device pixels at 600 / 96
    auto* item = new CAttachmentData;
    item->SetCaption("Tall");
    root->AppendChild(item);
    ASSERT_TRUE(item->AttachFileFromPath("/somewhere/tall.png", reinterpret_cast<const char*>(png.data()), png.size()));
    item->GetAttachment()->SetShowAsImage(true, false);

    auto job = Job(1500, 3000);
    const int top = job->y;
    EXPECT_TRUE(item->Print(*job));
    EXPECT_GT(job->dc.Texts().size(), 0u) << "the heading";
    ASSERT_EQ(recorder.tiles.size(), 2u);
    EXPECT_EQ(job->GetPageCount(), 2);
    const CTile& first = recorder.tiles[0];
    const CTile& second = recorder.tiles[1];
    EXPECT_EQ(first.page, 1);
    EXPECT_EQ(second.page, 2);
    EXPECT_GT(first.destination.top, top) << "below the heading";
    EXPECT_EQ(first.destination.bottom, job->bottom) << "the first page's part reaches the body's bottom";
    const LONG firstRows = LONG(float(first.destination.bottom - first.destination.top) / 6.25f);
    EXPECT_TRUE(first.source == (RECT{0, 0, 100, firstRows}));
    EXPECT_TRUE(second.source == (RECT{0, firstRows, 100, 600})) << "the rest of the rows on the next page";
    EXPECT_EQ(second.destination.top, first.destination.top) << "at the same place of the body";
    EXPECT_EQ(second.destination.bottom - second.destination.top, 3750 - (first.destination.bottom - first.destination.top));
    EXPECT_EQ(second.destination.right - second.destination.left, 625);
}
