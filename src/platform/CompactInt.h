// Compact groups of two or four signed 32-bit values on an archive, and archive size helpers.
//
// A flag byte holds a 2-bit size code per value (value 1 in bits 0-1 ...): 0 the value 0, 1 one signed
// byte, 2 two signed bytes, 3 four bytes; the values follow in that order, little-endian.
#pragma once

#include "platform/Types.h"

#include <string_view>

class CArchive;

void ArchiveCompactQuad(CArchive& ar, int& v1, int& v2, int& v3, int& v4);
void ArchiveCompactPair(CArchive& ar, int& first, int& second);
void ArchiveCompactPair(CArchive& ar, POINT& point);
void ArchiveCompactPair(CArchive& ar, SIZE& size);
void ArchiveCompactPair(CArchive& ar, int (&pair)[2]);
void ArchiveCompactRect(CArchive& ar, RECT& rect);  // left, top, right, bottom

int CompactPairArchiveSize(int first, int second);
int CompactQuadArchiveSize(int v1, int v2, int v3, int v4);
// Bytes the archive uses for a string of this length: length + 1, + 3 (255 to 65,533) or + 7.
size_t ArchiveStringSize(std::string_view text);
size_t ArchiveStringSizeOfLength(size_t length);
// Bytes of an archive count: 2 below 0xFFFF, else 6.
int ArchiveCountSize(DWORD count);
