#pragma once
// The pixels of attachment pictures decoded by the codecs, for the attachments' pictures host:
// JPEG only, which the workers may decode (the PNG reader shows its errors, the picture loader
// has a worker of its own), reduced at libjpeg's scale for a thumbnail box.

#include <memory>
#include <string>

#include "attachments/AttachmentsHost.h"
#include "images/Dib.h"

class CDibDecodedPicture final : public CDecodedPicture
{
public:
    CDIBitmap bitmap;
};

// The decoding half of the pictures host; the window code adds the pictures it draws.
class CCodecAttachmentPictures : public IAttachmentPictureHost
{
public:
    bool DecodesOnWorkers(const std::string& kind) override;
    std::shared_ptr<CDecodedPicture> DecodePictureData(const std::string& bytes, const std::string& kind, int boxWidth,
                                                       int boxHeight) override;
};
