#pragma once
// How a file attachment shows in a note: the icon of its file type with its name below, or its
// picture at its own size, at a size the user chose, or reduced to the thumbnail box. The
// arithmetic is here; the pictures and icons themselves come from the window code through
// the attachments host.

#include <memory>
#include <string>

#include "attachments/AttachmentsHost.h"

class IMeasureContext;

// The size of the system's icons on the screen.
inline constexpr int kAttachmentIconSize = 32;

struct CAttachmentSize
{
    int width = 0;
    int height = 0;
    bool operator==(const CAttachmentSize&) const = default;
};

// The longer side of the thumbnail box in inches: the ThumbnailSize setting, 2.0 when unset.
double ThumbnailInches();
// The thumbnail box of a picture of w x h pixels (both positive) on a screen of dx x dy pixels
// per inch, its longer side thumbnailInches long.
CAttachmentSize ThumbnailBox(int w, int h, int dx, int dy, double thumbnailInches);
// Whether a picture of w x h is larger than its thumbnail box (false for an empty picture).
bool IsLargerThanThumbnailBox(int w, int h, int dx, int dy, double thumbnailInches);
// A size in screen pixels on a device: the larger resolution divided by the smaller, so that a
// device coarser than the screen enlarges.
CAttachmentSize ScaleToDevice(CAttachmentSize size, int screenX, int screenY, int deviceX, int deviceY);
// The icon form: the icon, with the display name below it wrapped at words into four icon
// widths; the device's font must be selected.
CAttachmentSize MeasureIconForm(IMeasureContext& dc, const std::string& displayName, int screenX, int screenY);
// The lines of the display name as the icon form draws them, for a width of wrapWidth.
std::string WrapDisplayName(IMeasureContext& dc, const std::string& displayName, int wrapWidth);

// The picture kind DecodePicture takes for a file name: "png", "jpeg", "bmp", or empty.
std::string PictureKindOf(const std::string& fileName);
