#pragma once
// JPEG and PNG files in memory to and from bitmaps, through libjpeg and libpng. Decoders give
// 24-bit bitmaps with rows bottom-up; encoders take 24-bit bitmaps. Pictures of more than
// DIB_MAX_PIXELS pixels are refused. Library errors jump back out of the library (longjmp) and
// become false; nothing is thrown through the libraries.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

class CDIBitmap;

// JPEG: the whole picture as a 24-bit bitmap. Grey pictures give three equal channels, CMYK and
// YCCK pictures are turned into RGB; other component counts fail, and so do pictures declaring
// more than 1,024 pixels for each byte of the file. The bitmap is left empty on failure.
bool DecompressJpeg(const BYTE* bytes, std::size_t size, CDIBitmap& bitmap);
// The same at the smallest of libjpeg's scales 1/1, 1/2, 1/4 and 1/8 whose picture still fills
// a box of boxWidth x boxHeight once fitted into it (for thumbnails); whole, when given, receives
// the picture's own size.
bool DecompressJpegForBox(const BYTE* bytes, std::size_t size, int boxWidth, int boxHeight, CDIBitmap& bitmap,
                          SIZE* whole = nullptr);
// The size in the header (not scaled); 0 x 0 when it cannot be read.
SIZE GetJpegPixelSize(const BYTE* bytes, std::size_t size);
// Encodes a 24-bit bitmap at quality 1-100 with the bitmap's resolution as JFIF density (dots
// per inch, x 0.0254 + 0.5). Greyscale writes one component of 0.299 R + 0.587 G + 0.114 B.
// Shows "Memory error" when the row buffer cannot be had (unless image messages are quiet).
bool CompressJpeg(const CDIBitmap& bitmap, int quality, bool greyscale, std::vector<BYTE>& out);

// PNG: the whole picture as a 24-bit bitmap, transparent pixels blended onto the file's own
// background chunk or else onto background (a COLORREF). Data without the PNG signature fails
// without a message; a damaged file shows "Cannot read PNG format:\n%s".
bool ReadPng(const BYTE* bytes, std::size_t size, CDIBitmap& bitmap, COLORREF background);
// The size in the header chunk; 0 x 0 when it cannot be read.
SIZE ReadPngSize(const BYTE* bytes, std::size_t size);
// Writes a bitmap (any depth; converted to 24 bits first) as an 8-bit RGB PNG with its
// resolution in pixels per metre. Library errors show "Cannot convert into PNG format:\n%s".
bool WriteDibAsPng(const CDIBitmap& bitmap, std::vector<BYTE>& out);
