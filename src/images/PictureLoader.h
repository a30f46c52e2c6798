#pragma once
// The picture loader: GIF (its first frame), TIFF, ICO, WMF, BMP, JPEG and PNG files decoded by
// gdk-pixbuf in a helper program of ours ("korvane-picture-loader", its path from the images
// host), which is killed when it has not answered within 3,000 ms. EMF is refused.

#include <cstddef>
#include <string>

#include "platform/Types.h"

class CDIBitmap;

inline constexpr int kPictureLoaderTimeoutMs = 3000;
inline constexpr const char* kPictureLoaderProgram = "korvane-picture-loader";

// Decodes the picture into a 32-bit bitmap (the screen's format), transparent parts blended
// onto the window colour. False when the loader refuses the bytes, fails or takes too long; the
// bitmap is then empty.
bool LoadPicture(CDIBitmap& bitmap, const BYTE* bytes, std::size_t size);
// A picture file by its kind: "png" and "jpeg" through the codecs (24 bits), "bmp" as a BMP
// file, any other kind through the picture loader.
bool DecodePictureFile(CDIBitmap& bitmap, const BYTE* bytes, std::size_t size, const std::string& kind);
// Whether the bytes are an enhanced metafile (no loader here reads one).
bool IsEnhancedMetafile(const BYTE* bytes, std::size_t size);
