// Pictures on the desktop's clipboard: CF_DIB offered as image/png and image/bmp that another
// program (xclip) reads, a PNG that another program put there pasted as a bitmap, and attachment
// pictures decoded by the images' decoders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <wx/clipbrd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "../ImageTestPictures.h"
#include "attachments/AttachmentsHost.h"
#include "foundation/Threads.h"
#include "images/BmpFile.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"
#include "images/ImagesInstall.h"
#include "platform/PlatformHost.h"
#include "platform/ui/WxClipboard.h"
#include "support/WxTestLoop.h"

namespace {

class ImageClipboard : public testing::Test
{
protected:
    void SetUp() override
    {
        SetThreadContext(&m_context);
        InstallImages();
        InstallImagesWindows();
        // Install hands back the host it replaces, which TearDown needs to put back before
        // m_desktop is destroyed with the fixture.
        m_previous = PlatformHost().clipboard.Install(&m_desktop);
        // Red grows with x and green with y, so no two pixels are alike and a mirrored or shifted
        // copy shows up. The largest values, 6 * 30 = 180 and 4 * 50 = 200, still fit in a byte;
        // pixel (6, 4) is 0xB4C880.
        Fill24(picture, 7, 5, [](LONG x, LONG y) { return DWORD(x * 30 << 16 | y * 50 << 8 | 0x80); });
    }
    void TearDown() override
    {
        // The clipboard can be cleared only while it is open, and it outlives the test, so the
        // picture would otherwise be left on it for the next one.
        if (wxTheClipboard->Open()) {
            wxTheClipboard->Clear();
            wxTheClipboard->Close();
        }
        PlatformHost().clipboard.Install(m_previous);
    }
    // What xclip reads of the clipboard in the type.
    std::vector<BYTE> ReadWithXclip(const std::string& type)
    {
        const std::string path = testing::TempDir() + "kv-imgclip-" + std::to_string(getpid());
        // An earlier read in this process used the same path, so its file goes first and cannot
        // pass for the new answer.
        std::remove(path.c_str());
        // Under X the owner of the selection, here this very process, has to deliver the data
        // while xclip is waiting for it. The timeout ends xclip if no answer comes.
        EXPECT_TRUE(RunInputUntil("timeout 10 xclip -o -selection clipboard -t " + type + " > " + path,
                                  [] { return true; }));
        std::vector<BYTE> bytes = ReadFileBytes(path);
        std::remove(path.c_str());
        return bytes;
    }

    CGlobalData m_context;
    CWxClipboardHost m_desktop;
    IClipboardHost* m_previous = nullptr;
    CDIBitmap picture;
};

TEST_F(ImageClipboard, ACopiedBitmapIsAPngAndABmpForOtherPrograms)
{
    ASSERT_TRUE(CopyBitmapToClipboard(picture, RECT{0, 0, 7, 5}));
    const std::vector<BYTE> png = ReadWithXclip("image/png");
    CDIBitmap fromPng;
    ASSERT_TRUE(ReadPng(png.data(), png.size(), fromPng, 0)) << png.size() << " bytes";
    const std::vector<BYTE> bmp = ReadWithXclip("image/bmp");
    CDIBitmap fromBmp;
    ASSERT_TRUE(LoadBitmapStream(fromBmp, bmp.data(), bmp.size())) << bmp.size() << " bytes";
    // A BMP file starts with "BM", whereas a bare CF_DIB starts with its info header, so this
    // shows that the file header was put in front.
    EXPECT_EQ(bmp[0], 'B');
    // PNG and 24-bit BMP lose nothing, so the pixels are compared for equality.
    for (const CDIBitmap* read : {&fromPng, &fromBmp}) {
        ASSERT_EQ(read->GetDimensions().cx, 7);
        for (LONG y = 0; y < 5; ++y)
            for (LONG x = 0; x < 7; ++x)
                EXPECT_EQ(Rgb24At(*read, x, y), Rgb24At(picture, x, y)) << x << "," << y;
    }
    // The program reads its own copy back as well.
    CDIBitmap pasted;
    ASSERT_TRUE(PasteBitmapFromClipboard(pasted));
    EXPECT_EQ(Rgb24At(pasted, 6, 4), Rgb24At(picture, 6, 4));
}

TEST_F(ImageClipboard, APngFromAnotherProgramIsPastedAsABitmap)
{
    std::vector<BYTE> png;
    ASSERT_TRUE(WriteDibAsPng(picture, png));
    const std::string path = testing::TempDir() + "kv-imgclip-in-" + std::to_string(getpid()) + ".png";
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // complete before xclip opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // xclip serves the selection in the background until another owner takes it.
    std::system(("timeout 20 xclip -i -selection clipboard -t image/png " + path + " &").c_str());
    // xclip takes the selection at a moment of its own choosing, so the paste has to wait until
    // the format is on offer.
    ASSERT_TRUE(RunEventsUntil([] { return PlatformHost().clipboard.Get().IsClipboardFormatAvailable(CF_DIB); }, 10000));
    CDIBitmap pasted;
    ASSERT_TRUE(PasteBitmapFromClipboard(pasted));
    ASSERT_EQ(pasted.GetDimensions().cx, 7);
    EXPECT_EQ(Rgb24At(pasted, 3, 2), Rgb24At(picture, 3, 2));
    std::remove(path.c_str());
}

TEST_F(ImageClipboard, AttachmentPicturesDecodeHere)
{
    IAttachmentPictureHost& pictures = AttachmentsHost().pictures.Get();
    std::vector<BYTE> png, jpeg;
    ASSERT_TRUE(WriteDibAsPng(picture, png));
    ASSERT_TRUE(CompressJpeg(picture, 90, false, jpeg));
    const std::vector<BYTE> bmp = BitmapFileBytes(picture, true);
    const std::vector<BYTE> gif = Convert("-size 7x5 xc:red", "attachment.gif");
    // The cases point at the vectors above, which outlive the loop. Only the size is compared
    // below, since JPEG does not keep exact colours.
    struct Case { const char* kind; const std::vector<BYTE>* bytes; };
    for (const Case& c : {Case{"png", &png}, Case{"jpeg", &jpeg}, Case{"bmp", &bmp}, Case{"", &gif}}) {
        const std::string bytes(c.bytes->begin(), c.bytes->end());
        const auto decoded = pictures.DecodePicture(bytes, c.kind);
        ASSERT_NE(decoded, nullptr) << c.kind;
        EXPECT_EQ(decoded->width, 7) << c.kind;
        EXPECT_EQ(decoded->height, 5) << c.kind;
        // Thirty bytes end inside the headers of a PNG, whose first chunk runs to byte 33, and of
        // a BMP, whose info header runs at least to byte 54, so the decoder must answer null and
        // not a partial picture.
        EXPECT_EQ(pictures.DecodePicture(bytes.substr(0, 30), c.kind), nullptr) << c.kind << " cut short";
    }
    EXPECT_NE(pictures.GetFileIcon("Report.txt"), nullptr);
}

} // namespace
