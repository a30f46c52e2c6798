#include "images/AttachmentPictureDecode.h"

#include "images/ImageCodecs.h"

bool CCodecAttachmentPictures::DecodesOnWorkers(const std::string& kind) { return kind == "jpeg"; }

std::shared_ptr<CDecodedPicture> CCodecAttachmentPictures::DecodePictureData(const std::string& bytes,
                                                                            const std::string& kind, int boxWidth,
                                                                            int boxHeight)
{
    if (kind != "jpeg" || bytes.empty())
        return nullptr;
    const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
    auto decoded = std::make_shared<CDibDecodedPicture>();
    const bool done = boxWidth > 0 && boxHeight > 0
                          ? DecompressJpegForBox(data, bytes.size(), boxWidth, boxHeight, decoded->bitmap)
                          : DecompressJpeg(data, bytes.size(), decoded->bitmap);
    if (!done)
        return nullptr;
    const SIZE own = GetJpegPixelSize(data, bytes.size());
    const CSize pixels = decoded->bitmap.GetDimensions();
    decoded->width = int(own.cx);
    decoded->height = int(own.cy);
    decoded->pixelWidth = int(pixels.cx);
    decoded->pixelHeight = int(pixels.cy);
    return decoded;
}
