/*
 * Stores small groups of signed integers as one flag byte followed by each value in the fewest
 * bytes that hold it, and reads them back. The public pair, quad, point, size and rectangle forms
 * collect pointers to their values and end in ArchiveGroup, which picks the direction from the
 * archive. The size helpers use the same SizeCode and kCodeBytes as the writer, so a size computed
 * ahead matches what is then written.
 */
#include "platform/CompactInt.h"

#include "platform/Archive.h"

namespace {

// Picks the narrowest code whose signed range holds v: 127 gives 1, 128 and -129 give 2, 32768
// gives 3.
int SizeCode(int v) {
    if (v == 0) return 0;
    if (v >= -128 && v <= 127) return 1;
    if (v >= -32768 && v <= 32767) return 2;
    return 3;
}

constexpr int kCodeBytes[4] = {0, 1, 2, 4};

void StoreGroup(CArchive& ar, int* const* values, int count) {
    // Room for the flag byte and four values of four bytes, so count must not exceed 4.
    BYTE buffer[1 + 4 * 4];
    BYTE flags = 0;
    size_t n = 1;
    for (int i = 0; i < count; ++i) {
        int v = *values[i];
        int code = SizeCode(v);
        // For the pair (5, 300) the codes are 1 and 2, so flags becomes 1 | 2 << 2 = 9 and the
        // bytes written are 09 05 2C 01.
        flags |= static_cast<BYTE>(code << (2 * i));
        DWORD u = static_cast<DWORD>(v);
        for (int b = 0; b < kCodeBytes[code]; ++b) buffer[n++] = static_cast<BYTE>(u >> (8 * b));
    }
    buffer[0] = flags;
    ar.Write(buffer, n);
}

void LoadGroup(CArchive& ar, int* const* values, int count) {
    BYTE flags;
    ar >> flags;
    for (int i = 0; i < count; ++i) {
        switch ((flags >> (2 * i)) & 3) {
        case 0: *values[i] = 0; break;
        // Reading into a signed type restores the sign: the byte 0xFE comes back as -2, not 254.
        case 1: { int8_t v; ar >> v; *values[i] = v; break; }
        case 2: { int16_t v; ar >> v; *values[i] = v; break; }
        default: { int32_t v; ar >> v; *values[i] = v; break; }
        }
    }
}

void ArchiveGroup(CArchive& ar, int* const* values, int count) {
    if (ar.IsStoring()) {
        StoreGroup(ar, values, count);
    } else {
        LoadGroup(ar, values, count);
    }
}

}  // namespace

void ArchiveCompactQuad(CArchive& ar, int& v1, int& v2, int& v3, int& v4) {
    int* const values[4] = {&v1, &v2, &v3, &v4};
    ArchiveGroup(ar, values, 4);
}

void ArchiveCompactPair(CArchive& ar, int& first, int& second) {
    int* const values[2] = {&first, &second};
    ArchiveGroup(ar, values, 2);
}

void ArchiveCompactPair(CArchive& ar, POINT& point) { ArchiveCompactPair(ar, point.x, point.y); }

void ArchiveCompactPair(CArchive& ar, SIZE& size) { ArchiveCompactPair(ar, size.cx, size.cy); }

void ArchiveCompactPair(CArchive& ar, int (&pair)[2]) { ArchiveCompactPair(ar, pair[0], pair[1]); }

void ArchiveCompactRect(CArchive& ar, RECT& rect) {
    ArchiveCompactQuad(ar, rect.left, rect.top, rect.right, rect.bottom);
}

int CompactPairArchiveSize(int first, int second) {
    return 1 + kCodeBytes[SizeCode(first)] + kCodeBytes[SizeCode(second)];
}

int CompactQuadArchiveSize(int v1, int v2, int v3, int v4) {
    return 1 + kCodeBytes[SizeCode(v1)] + kCodeBytes[SizeCode(v2)] + kCodeBytes[SizeCode(v3)] +
           kCodeBytes[SizeCode(v4)];
}

size_t ArchiveStringSizeOfLength(size_t length) {
    if (length < 0xFF) return length + 1;
    if (length < 0xFFFE) return length + 3;
    return length + 7;
}

size_t ArchiveStringSize(std::string_view text) { return ArchiveStringSizeOfLength(text.size()); }

int ArchiveCountSize(DWORD count) { return count < 0xFFFF ? 2 : 6; }
