#include "images/ImagesInstall.h"

#include "foundation/CompressedImage.h"
#include "foundation/FoundationHost.h"
#include "images/BmpFile.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"
#include "images/ImageData.h"
#include "platform/PlatformHost.h"

namespace {

// Records written for versions before 'J' hold JPEG only.
class CJpegRecordCoder final : public ICompressedImageCoder
{
public:
    bool EncodeAsJpeg(const CCompressedImage& image, std::vector<BYTE>& jpeg) override
    {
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
        if (!ReadPng(png.data(), png.size(), bitmap, 0xFFFFFF))
            return false;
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

} // namespace

void InstallImages()
{
    static CJpegRecordCoder recordCoder;
    static CClipboardPictureCodec clipboardPictures;
    FoundationHost().imageCoder.Install(&recordCoder);
    PlatformHost().clipboardPictures.Install(&clipboardPictures);
    RegisterImageItems();
}
