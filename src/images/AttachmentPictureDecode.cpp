/*
 * Decodes JPEG bytes into a bitmap for the attachments' pictures, reduced when a box is given. Any
 * other kind, empty data or a failed decode gives a null pointer.
 */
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
    SIZE own{0, 0};
    // Both sides of the box must be positive; a box such as 0 by 100 means a decode at full size.
    if (boxWidth > 0 && boxHeight > 0) {
        if (!DecompressJpegForBox(data, bytes.size(), boxWidth, boxHeight, decoded->bitmap, &own))
            return nullptr;
    } else {
        if (!DecompressJpeg(data, bytes.size(), decoded->bitmap))
            return nullptr;
        own = decoded->bitmap.GetDimensions();
    }
    // The bitmap's size is kept apart from the picture's own, since a decode for a box may yield
    // fewer pixels than the picture has.
    const CSize pixels = decoded->bitmap.GetDimensions();
    decoded->width = int(own.cx);
    decoded->height = int(own.cy);
    decoded->pixelWidth = int(pixels.cx);
    decoded->pixelHeight = int(pixels.cy);
    return decoded;
}
