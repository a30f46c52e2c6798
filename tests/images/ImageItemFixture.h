/*
 * Builds the ground an image item test stands on: SetUp registers the element kinds on top of
 * TopicTest, and TearDown empties the undo lists, deletes the tree and uninstalls the hosts before
 * the base cleans up. The byte helpers paint a one-colour 24-bit bitmap through Canvas and encode
 * it in memory, so a test needs no picture files of its own. The record helpers serialize under a
 * chosen thread version, which lets tests compare records byte for byte.
 */
#pragma once
// Shared set-up of the image item tests: the topic fixture with the note, attachment and image
// kinds, answered messages, and pictures made by the program's own coders.

#include "topics/TopicFixture.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/AttachmentsHost.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "images/BmpFile.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"
#include "images/ImageData.h"
#include "images/ImagesInstall.h"
#include "forms/FieldData.h"
#include "forms/FormData.h"
#include "platform/PlatformHost.h"
#include "support/TestMessageHost.h"

class ImageItemTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
        RegisterAttachments();
        RegisterAttachmentItems();
        RegisterForms();
        InstallImages();
        // The reply is read when a message is shown, not when the handler is set, so a test can
        // change answer between two calls.
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return answer;
        };
    }
    void TearDown() override
    {
        ClearUndoList();
        ClearRedoList();
        delete root;
        // Both pointers to the deleted tree are cleared, so TopicTest::TearDown cannot reach it
        // through either of them.
        root = nullptr;
        host.root = nullptr;
        // These hosts are reached through free functions, not fixture members, so what is
        // installed in them would otherwise last into the next test.
        ElementsHost().selectorFiles.Uninstall();
        AttachmentsHost().picturePrinter.Uninstall();
        DocumentHost().attachments.Uninstall();
        DocumentHost().pictures.Uninstall();
        TopicsHost().pictures.Uninstall();
        FoundationHost().imageCoder.Uninstall();
        PlatformHost().clipboardPictures.Uninstall();
        TopicTest::TearDown();
    }

    // A picture of one colour (COLORREF) at a resolution in pixels per metre.
    static bool Canvas(CDIBitmap& bitmap, LONG width, LONG height, COLORREF color, LONG perMetre)
    {
        if (!bitmap.Create(width, height, 24))
            return false;
        bitmap.FillRect(RECT{0, 0, width, height}, color);
        bitmap.GetHeader()->biXPelsPerMeter = perMetre;
        bitmap.GetHeader()->biYPelsPerMeter = perMetre;
        return true;
    }
    // The default of 3780 pixels per metre is 3780 * 0.0254, about 96 DPI.
    static std::vector<BYTE> JpegBytes(LONG width, LONG height, COLORREF color, LONG perMetre = 3780)
    {
        CDIBitmap bitmap;
        std::vector<BYTE> out;
        // ASSERT_TRUE cannot be used in a function that returns a value. A failure marks the test
        // as failed but still returns out, and the encoder is not run when Canvas fails.
        EXPECT_TRUE(Canvas(bitmap, width, height, color, perMetre) && CompressJpeg(bitmap, 90, false, out));
        return out;
    }
    static std::vector<BYTE> PngBytes(LONG width, LONG height, COLORREF color)
    {
        CDIBitmap bitmap;
        std::vector<BYTE> out;
        EXPECT_TRUE(Canvas(bitmap, width, height, color, 3780) && WriteDibAsPng(bitmap, out));
        return out;
    }
    static std::vector<BYTE> BmpBytes(LONG width, LONG height, COLORREF color)
    {
        CDIBitmap bitmap;
        EXPECT_TRUE(Canvas(bitmap, width, height, color, 3780));
        return BitmapFileBytes(bitmap, true);
    }
    static void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static std::vector<BYTE> ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The element part of the item's record alone.
    static std::vector<BYTE> ElementRecordBytes(CElementData& item, int version)
    {
        CThreadContextScope scope(GetWriteVersion, SetWriteVersion, version);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            // The qualified name turns off virtual dispatch, so the image's own part is left out.
            item.CElementData::Serialize(ar);
            // The archive buffers its output, so it must be closed before the file gives up its
            // bytes.
            ar.Close();
        }
        return file.Detach();
    }
    // A record as the clipboard's image format holds it, in this thread's write version.
    static void ReadRecordBytesOf(CImageData& image, const std::vector<BYTE>& bytes)
    {
        // Reading takes the version the thread writes in at this moment, so the bytes must have
        // been written in that same version.
        CThreadContextScope scope(GetReadVersion, SetReadVersion, GetWriteVersion());
        CMemFile file(bytes.data(), bytes.size());
        CKorvaneArchive ar(&file, CArchive::load);
        image.Serialize(ar);
    }
    // An image of the picture under the caption, appended to the topic (the root without one).
    CImageData* AddImage(const std::string& caption, const std::vector<BYTE>& bytes, CCompressedImage::Kind kind,
                         CCollectionData* topic = nullptr)
    {
        // The tree takes the image over, and TearDown deletes only root, so a caller must not
        // delete the returned pointer.
        auto* image = new CImageData;
        image->SetCaption(caption);
        CCompressedImage picture;
        picture.SetBytes(bytes, kind);
        image->SetCompressedImage(picture, false);
        (topic ? topic : root)->AppendChild(image);
        return image;
    }

    CTestMessageHost messages;
    std::vector<std::string> shown;
    int answer = Msg::IdOk;
};
