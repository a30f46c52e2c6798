// The forms of a file attachment in a note: icon or picture, thumbnail or own size, and the
// right-click entries that switch between them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attachments/Attachment.h"
#include "elements/ContextMenu.h"
#include "foundation/CommandIds.h"
#include "foundation/FontMetrics.h"
#include "foundation/FontUtil.h"

namespace {

// Pictures of a size the test chooses; bytes "bad" do not decode.
class CSizedPictures : public IAttachmentPictureHost
{
public:
    // The object is the installed host for exactly as long as it lives, and its destructor puts
    // the previous one back. Copying is deleted, since a copy would restore that host a second
    // time.
    CSizedPictures() : m_previous(AttachmentsHost().pictures.Install(this)) {}
    ~CSizedPictures() override { AttachmentsHost().pictures.Install(m_previous); }
    CSizedPictures(const CSizedPictures&) = delete;
    CSizedPictures& operator=(const CSizedPictures&) = delete;

    // Every call is counted before the bytes are looked at, so failed attempts count too. The size
    // comes from width and height, which a test may set before the first decode.
    std::shared_ptr<CAttachmentPicture> DecodePicture(const std::string& bytes, const std::string&) override
    {
        ++decoded;
        if (bytes == "bad")
            return nullptr;
        auto picture = std::make_shared<CAttachmentPicture>();
        picture->width = width;
        picture->height = height;
        return picture;
    }
    int width = 1600, height = 800, decoded = 0;

private:
    IAttachmentPictureHost* m_previous;
};

// The menu starts with a Paste entry of its own, so the returned list also shows that the
// attachment puts its entries in front of those already there.
std::vector<int> MenuOf(const CFileAttachment& attachment)
{
    CKorvaneMenu menu;
    menu.AppendItem("Paste", 57637);
    EXPECT_TRUE(attachment.BuildContextMenu(menu, 0));
    return menu.Commands();
}

// Name and bytes are set before the switch to picture form, because whether a file can be shown as
// a picture depends on both.
std::unique_ptr<CFileAttachment> Picture(const std::string& name, const std::string& bytes)
{
    auto attachment = std::make_unique<CFileAttachment>();
    attachment->SetFileName(name);
    attachment->SetBytes(bytes);
    attachment->SetShowAsImage(true, true);
    return attachment;
}

// Resolution and font are fixed, so the measured sizes don't depend on the machine that runs the
// tests.
class AttachmentFormTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenPixelsPerInch(96);
        LOGFONT font{};
        font.lfHeight = -16;
        dc.SelectFont(font);
    }
    CSizedPictures pictures;
    CFixedMetricsContext dc{96};
};

TEST_F(AttachmentFormTest, APictureShowsAsThumbnailAndOffersItsEntries)
{
    auto photo = Picture("photo.PNG", "png bytes");
    photo->ApplyInsertAsThumbnail(0);
    // The longer side comes down to 192 and the other keeps the ratio: 800 * 192 / 1600 = 96.
    EXPECT_EQ(photo->Measure(dc), (CAttachmentSize{192, 96}));
    EXPECT_TRUE(photo->IsLargerThanThumbnail());
    // The reset entry is offered because the picture is not at its own size; after ResetSize it is
    // gone from the list.
    EXPECT_EQ(MenuOf(*photo), (std::vector<int>{ID_OPEN_ATTACHMENT, ID_FILE_SAVE_AS, ID_VIEW_AS_IMAGE,
                                                ID_VIEW_AS_THUMBNAIL, ID_RESET_ATTACHMENT_SIZE, 57637}));
    // Back at its own size there is nothing to reset.
    photo->ResetSize();
    EXPECT_EQ(photo->Measure(dc), (CAttachmentSize{1600, 800}));
    EXPECT_EQ(MenuOf(*photo), (std::vector<int>{ID_OPEN_ATTACHMENT, ID_FILE_SAVE_AS, ID_VIEW_AS_IMAGE,
                                                ID_VIEW_AS_THUMBNAIL, 57637}));
    EXPECT_EQ(pictures.decoded, 1) << "decoded once, then kept";

    // A custom size with a zero side is not used.
    photo->SetCustomSize(300, 0);
    EXPECT_EQ(photo->Measure(dc), (CAttachmentSize{1600, 800}));
}

// At 100 x 80 the picture is no larger than a thumbnail would be, so asking for one leaves size
// and flags as they were, and the menu has no thumbnail entry.
TEST_F(AttachmentFormTest, ASmallPictureHasNoThumbnail)
{
    pictures.width = 100, pictures.height = 80;
    auto small = Picture("small.jpg", "jpeg bytes");
    small->ApplyInsertAsThumbnail(0);
    EXPECT_EQ(small->Measure(dc), (CAttachmentSize{100, 80}));
    const uint32_t flags = small->GetFlags();
    small->SetShowAsThumbnail(true);
    EXPECT_EQ(small->GetFlags(), flags);
    EXPECT_EQ(MenuOf(*small), (std::vector<int>{ID_OPEN_ATTACHMENT, ID_FILE_SAVE_AS, ID_VIEW_AS_IMAGE, 57637}));
}

TEST_F(AttachmentFormTest, AnUndecodablePictureFallsBackToItsIcon)
{
    auto broken = Picture("broken.png", "bad");
    // Name and resolution are the only inputs to the icon's size here, so the same call on them
    // gives the expected value.
    EXPECT_EQ(broken->Measure(dc), MeasureIconForm(dc, "broken.png", 96, 96));
    EXPECT_FALSE(broken->IsShownAsImage());
    EXPECT_FALSE(broken->SetShowAsImage(true, false)) << "it cannot be shown as a picture";

    CFileAttachment text;
    text.SetFileName("Report.txt");
    text.SetBytes("words");
    EXPECT_EQ(text.Measure(dc), MeasureIconForm(dc, "Report.txt", 96, 96));
    EXPECT_EQ(MenuOf(text), (std::vector<int>{ID_OPEN_ATTACHMENT, ID_FILE_SAVE_AS, 57637}));
    // An attempt that returned null is part of this total, as the host counts before it decides.
    EXPECT_EQ(pictures.decoded, 2);
}

} // namespace
