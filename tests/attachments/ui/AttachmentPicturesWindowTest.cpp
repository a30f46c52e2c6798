// The window code's pictures of file attachments: PNG, JPEG and BMP decoded, icons found by the
// file's MIME type, and a picture attachment painted into its box.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <algorithm>
#include <string>

#include "attachments/Attachment.h"
#include "attachments/ui/AttachmentPainterUi.h"
#include "attachments/ui/AttachmentPictures.h"
#include "document/DocData.h"
#include "foundation/Threads.h"

namespace {

// A w x h picture of one colour in the format, as its file bytes.
std::string PictureBytes(wxBitmapType type, int w, int h, const wxColour& colour)
{
    // wxWidgets brings its BMP handler by itself, while PNG and JPEG have to be added. The list of
    // handlers is shared by the process and owns what is added, hence the look for an existing one
    // and no delete.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), colour.Red(), colour.Green(), colour.Blue());
    wxMemoryOutputStream out;
    // Not an ASSERT, which returns without a value and so does not compile in a function that
    // returns a string.
    EXPECT_TRUE(image.SaveFile(out, type));
    // The buffer gets its full length first, because CopyTo writes into memory that must already
    // be there.
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

TEST(AttachmentPictures, PngJpegAndBmpDecodeToTheirSize)
{
    CWxAttachmentPictureHost host;
    struct Case { wxBitmapType type; const char* kind; };
    for (const Case& c : {Case{wxBITMAP_TYPE_PNG, "png"}, Case{wxBITMAP_TYPE_JPEG, "jpeg"}, Case{wxBITMAP_TYPE_BMP, "bmp"}}) {
        // Width and height differ, so a mix-up of the two would show.
        const std::string bytes = PictureBytes(c.type, 120, 45, *wxBLUE);
        const auto picture = host.DecodePicture(bytes, c.kind);
        ASSERT_NE(picture, nullptr) << c.kind;
        EXPECT_EQ(picture->width, 120) << c.kind;
        EXPECT_EQ(picture->height, 45) << c.kind;
        EXPECT_NE(host.DecodePicture(bytes, ""), nullptr) << c.kind << " found without its kind";
        // Twenty bytes keep the start of the format but not the picture: a damaged file must give
        // null, not a picture with parts missing.
        EXPECT_EQ(host.DecodePicture(bytes.substr(0, 20), c.kind), nullptr) << c.kind << " cut short";
    }
    EXPECT_EQ(host.DecodePicture("not a picture at all", ""), nullptr);
    EXPECT_EQ(host.DecodePicture("", "png"), nullptr);
}

TEST(AttachmentPictures, IconsByTheMimeTypeOfTheName)
{
    const auto names = FileTypeIconNames("Report.txt");
    // Both the exact type and the generic one are offered, so an icon theme that lacks the first
    // can still supply the second. The order is not checked here.
    EXPECT_NE(std::find(names.begin(), names.end(), "text-plain"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "text-x-generic"), names.end());
    CWxAttachmentPictureHost host;
    // The last two names have an unknown extension and none at all; they too must get a usable
    // icon of the same size.
    for (const char* name : {"Report.txt", "photo.png", "notes.xyz", "noextension"}) {
        const auto icon = host.GetFileIcon(name);
        // Points into the object held by icon and is valid only as long as that is.
        const auto* bitmap = dynamic_cast<const CWxAttachmentPicture*>(icon.get());
        ASSERT_NE(bitmap, nullptr) << name;
        EXPECT_TRUE(bitmap->bitmap.IsOk()) << name;
        EXPECT_EQ(icon->width, 32) << name;
        EXPECT_EQ(icon->height, 32) << name;
    }
}

// Pixels of the canvas's rectangle that are not white.
int Inked(const wxImage& image, const wxRect& rect)
{
    // A pixel counts as soon as one channel is below 200, so coloured ink counts like black, while
    // the faint edges of smoothed text do not.
    int count = 0;
    for (int y = rect.y; y < rect.GetBottom(); ++y)
        for (int x = rect.x; x < rect.GetRight(); ++x)
            if (image.GetRed(x, y) < 200 || image.GetGreen(x, y) < 200 || image.GetBlue(x, y) < 200)
                ++count;
    return count;
}

// One note gets a picture shown as image and a text file shown as icon, both are painted onto a
// white canvas, and single pixels and areas are then looked at. The inner block ends before the
// hosts and the thread context are taken away, so the note and painter are destroyed while these
// are still in place.
TEST(AttachmentPictures, TheNotePainterStretchesPicturesAndWritesNamesUnderIcons)
{
    CGlobalData context;
    SetThreadContext(&context);
    RegisterAttachments();
    CWxAttachmentPictureHost host;
    IAttachmentPictureHost* previous = AttachmentsHost().pictures.Install(&host);
    {
        CDocData note;
        auto* list = dynamic_cast<CAttachmentList*>(note.EnsureAttachments());
        ASSERT_NE(list, nullptr);
        auto picture = std::make_unique<CFileAttachment>();
        picture->SetFileName("red.png");
        // 40 x 20 has the proportions of the 80 x 40 box below, so it fills the box at twice its
        // size.
        picture->SetBytes(PictureBytes(wxBITMAP_TYPE_PNG, 40, 20, *wxRED));
        picture->SetShowAsImage(true, true);
        // The list owns the attachment from here on and the local pointer is empty; the returned
        // number is what the painter is given.
        const int shown = list->AddAttachment(std::move(picture));
        auto text = std::make_unique<CFileAttachment>();
        text->SetFileName("Report.txt");
        text->SetBytes("words");
        const int icon = list->AddAttachment(std::move(text));

        wxBitmap canvas(200, 100, 24);
        CAttachmentPainterUi painter;
        {
            // The block ends the context before the canvas is converted, since a bitmap should not
            // be read while it is selected into a device context.
            wxMemoryDC dc(canvas);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetTextForeground(*wxBLACK);
            EXPECT_TRUE(painter.Draw(&note, shown, dc, wxRect(10, 10, 80, 40)));
            EXPECT_TRUE(painter.Draw(&note, icon, dc, wxRect(110, 0, 80, 60)));
            EXPECT_FALSE(painter.Draw(&note, 42, dc, wxRect(0, 0, 10, 10))) << "no such attachment";
        }
        const wxImage drawn = canvas.ConvertToImage();
        // The box covers x 10 to 89 and y 10 to 49. Unstretched at its top left corner, the
        // picture would end at x 49 and y 29, so both this point and the one near the lower right
        // corner would stay white.
        EXPECT_EQ(drawn.GetRed(50, 30), 255);
        EXPECT_EQ(drawn.GetGreen(50, 30), 0) << "the picture fills its box";
        EXPECT_EQ(drawn.GetGreen(88, 48), 0);
        EXPECT_EQ(drawn.GetGreen(5, 5), 255) << "and nothing outside it";
        // The icon is 32 wide and centred in the box of 80: 110 + (80 - 32) / 2 = 134.
        EXPECT_GT(Inked(drawn, wxRect(134, 0, 32, 32)), 50) << "the icon at the top";
        EXPECT_GT(Inked(drawn, wxRect(110, 36, 80, 20)), 10) << "the name below it";
        // Directly under the icon nothing is drawn, so the name does not touch it.
        EXPECT_EQ(Inked(drawn, wxRect(110, 32, 80, 3)), 0);
    }
    AttachmentsHost().pictures.Install(previous);
    DocumentHost().attachments.Uninstall();
    SetThreadContext(nullptr);
}

} // namespace
