/*
 * Answers the host slots of the foundation, platform and attachments folders with the image code
 * of this one. Each class is a thin adapter without state: it turns its input into a bitmap or a
 * compressed image, calls a codec and reports failure as false. InstallImages puts one instance of
 * each into its slot and then registers the image items.
 */
#include "images/ImagesInstall.h"

#include "attachments/Attachment.h"
#include "attachments/AttachmentShow.h"
#include "attachments/AttachmentsHost.h"
#include "foundation/CompressedImage.h"
#include "foundation/FoundationHost.h"
#include "images/BmpFile.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"
#include "images/ImageData.h"
#include "images/ImagePrint.h"
#include "platform/PlatformHost.h"

namespace {

// Records written for versions before 'J' hold JPEG only.
class CJpegRecordCoder final : public ICompressedImageCoder
{
public:
    bool EncodeAsJpeg(const CCompressedImage& image, std::vector<BYTE>& jpeg) override
    {
        // The conversion changes its object, so it runs on a copy. The kind is tested as well, so
        // only JPEG bytes leave here.
        CCompressedImage copy(image);
        if (!copy.ConvertToJpeg() || copy.GetKind() != CCompressedImage::CI_JPEG)
            return false;
        jpeg = copy.GetBytes();
        return !jpeg.empty();
    }
};

// CF_DIB as the desktop's image/png and image/bmp.
class CClipboardPictureCodec final : public IClipboardPictureCodec
{
public:
    bool PackedDibToPng(const std::vector<BYTE>& dib, std::vector<BYTE>& png) override
    {
        CPackedDibView view;
        return view.Attach(dib.data(), dib.size()) && WriteDibAsPng(view.Bitmap(), png);
    }
    bool PngToPackedDib(const std::vector<BYTE>& png, std::vector<BYTE>& dib) override
    {
        CDIBitmap bitmap;
        // The background passed is plain white, where DecodePictureFile passes the host's window
        // colour.
        if (!ReadPng(png.data(), png.size(), bitmap, 0xFFFFFF))
            return false;
        // The flag is false where a packed DIB is wanted and true where a BMP file is.
        dib = BitmapFileBytes(bitmap, false);
        return !dib.empty();
    }
    bool PackedDibToBmp(const std::vector<BYTE>& dib, std::vector<BYTE>& bmp) override
    {
        CPackedDibView view;
        if (!view.Attach(dib.data(), dib.size()))
            return false;
        bmp = BitmapFileBytes(view.Bitmap(), true);
        return !bmp.empty();
    }
    bool BmpToPackedDib(const std::vector<BYTE>& bmp, std::vector<BYTE>& dib) override
    {
        CDIBitmap bitmap;
        if (!LoadBitmapStream(bitmap, bmp.data(), bmp.size()))
            return false;
        dib = BitmapFileBytes(bitmap, false);
        return !dib.empty();
    }
};

// An Attachment item's picture prints as an image item's does, over the pages it needs.
class CAttachmentPicturePrinter final : public IAttachmentPicturePrinter
{
public:
    bool PrintPicture(CPrintContext& context, CFileAttachment& file) override
    {
        const std::string* bytes = file.GetBytes();
        // An attachment without bytes prints nothing and still counts as success.
        return !bytes || PrintPictureAsImageItem(context, *bytes, PictureKindOf(file.GetFileName()));
    }
};

} // namespace

void InstallImages()
{
    // Static, so the addresses given to the slots stay valid after the function returns.
    static CJpegRecordCoder recordCoder;
    static CClipboardPictureCodec clipboardPictures;
    FoundationHost().imageCoder.Install(&recordCoder);
    PlatformHost().clipboardPictures.Install(&clipboardPictures);
    static CAttachmentPicturePrinter attachmentPictures;
    AttachmentsHost().picturePrinter.Install(&attachmentPictures);
    RegisterImageItems();
}
