#include "images/ImageCodecs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "images/Dib.h"
#include "images/ImagesHost.h"

// The functions that call setjmp keep no object with a destructor of their own: what must
// survive a jump back lives in a context that their caller owns.

namespace {

constexpr unsigned kStopIcon = 16;
constexpr std::size_t kJpegBufferSize = 65536;
// A Huffman-coded JPEG spends at least a bit on every 8 x 8 block of its first scan: 512 pixels a
// byte of one component. A file that declares more pixels than twice that holds no picture of
// that size, and decoding it would be work and memory out of proportion to its bytes.
constexpr std::uint64_t kJpegPixelsPerByte = 1024;

// ---- JPEG ----

struct CJpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<CJpegError*>(info->err);
    info->err->format_message(info, error->message); // kept for a debugger, never shown
    std::longjmp(error->jump, 1);
}

// Warnings stay quiet, except a file that ends early: its missing rows would be made up.
void JpegMessage(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        JpegErrorExit(info);
}

void InstallJpegErrors(CJpegError& error, jpeg_common_struct& info)
{
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = &JpegErrorExit;
    error.manager.emit_message = &JpegMessage;
    error.message[0] = 0;
}

// The JPEG destination in memory: flushes of the 65,536-byte work buffer appended to a block
// whose size is always what was produced so far.
struct CJpegDestination
{
    jpeg_destination_mgr manager;
    JOCTET* buffer = nullptr;
    std::vector<BYTE>* out = nullptr;
};

void AppendJpegOutput(j_compress_ptr info, const JOCTET* bytes, std::size_t count)
{
    auto* destination = reinterpret_cast<CJpegDestination*>(info->dest);
    try {
        destination->out->insert(destination->out->end(), bytes, bytes + count);
    } catch (const std::bad_alloc&) {
        // The block could not grow: the library's own write error through the error exit.
        info->err->msg_code = JERR_FILE_WRITE;
        info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    }
}

void InitJpegDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<CJpegDestination*>(info->dest);
    destination->buffer = static_cast<JOCTET*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, kJpegBufferSize));
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kJpegBufferSize;
}

boolean EmptyJpegOutputBuffer(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<CJpegDestination*>(info->dest);
    AppendJpegOutput(info, destination->buffer, kJpegBufferSize);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kJpegBufferSize;
    return TRUE;
}

void TermJpegDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<CJpegDestination*>(info->dest);
    const std::size_t used = kJpegBufferSize - destination->manager.free_in_buffer;
    if (used)
        AppendJpegOutput(info, destination->buffer, used);
}

void SetJpegMemoryDestination(j_compress_ptr info, std::vector<BYTE>& out)
{
    if (!info->dest)
        info->dest = static_cast<jpeg_destination_mgr*>((*info->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(CJpegDestination)));
    auto* destination = reinterpret_cast<CJpegDestination*>(info->dest);
    destination->manager.init_destination = &InitJpegDestination;
    destination->manager.empty_output_buffer = &EmptyJpegOutputBuffer;
    destination->manager.term_destination = &TermJpegDestination;
    destination->buffer = nullptr;
    destination->out = &out;
    out.clear();
}

struct CJpegEncodeJob
{
    const CDIBitmap* bitmap;
    int quality;
    bool greyscale;
    std::vector<BYTE>* out;
    BYTE* row = nullptr; // the greyscale row, owned by the caller
    bool rowFailed = false;
};

BYTE GreyOf(const BYTE* bgr)
{
    return static_cast<BYTE>(0.299 * bgr[2] + 0.587 * bgr[1] + 0.114 * bgr[0]);
}

bool RunJpegEncode(CJpegEncodeJob& job)
{
    jpeg_compress_struct info;
    CJpegError error;
    InstallJpegErrors(error, *reinterpret_cast<jpeg_common_struct*>(&info));
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    SetJpegMemoryDestination(&info, *job.out);
    const SIZE size = job.bitmap->GetDimensions();
    const BITMAPINFOHEADER& header = *job.bitmap->GetHeader();
    info.image_width = JDIMENSION(size.cx);
    info.image_height = JDIMENSION(size.cy);
    if (job.greyscale) {
        info.input_components = 1;
        info.in_color_space = JCS_GRAYSCALE;
    } else {
        info.input_components = 3;
        info.in_color_space = JCS_EXT_BGR;
    }
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, job.quality, TRUE);
    info.density_unit = 1;
    info.X_density = UINT16(header.biXPelsPerMeter * 0.0254 + 0.5);
    info.Y_density = UINT16(header.biYPelsPerMeter * 0.0254 + 0.5);
    jpeg_start_compress(&info, TRUE);
    if (job.greyscale && !job.row) {
        job.rowFailed = true;
        jpeg_destroy_compress(&info);
        return false;
    }
    const BYTE* pixels = job.bitmap->GetPixels();
    const std::size_t stride = job.bitmap->GetStride();
    while (info.next_scanline < info.image_height) {
        const BYTE* stored = pixels + std::size_t(size.cy - 1 - LONG(info.next_scanline)) * stride;
        JSAMPROW row;
        if (job.greyscale) {
            for (LONG x = 0; x < size.cx; ++x)
                job.row[x] = GreyOf(stored + 3 * x);
            row = job.row;
        } else {
            row = const_cast<BYTE*>(stored);
        }
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// What the decoder writes into: the bitmap is made once the output size is known.
struct CJpegDecodeJob
{
    const BYTE* bytes = nullptr;
    std::size_t size = 0;
    int scaleDenominator = 1; // 0: chosen for the box
    int boxWidth = 0;
    int boxHeight = 0;
    CDIBitmap* bitmap = nullptr;
    bool headerOnly = false;
    SIZE headerSize{0, 0}; // the picture's own size, once its header is read
};

// The largest denominator of 1, 2, 4 and 8 whose picture is at least as large as the picture
// fitted into the box.
int DenominatorForBox(JDIMENSION width, JDIMENSION height, int boxWidth, int boxHeight)
{
    if (boxWidth <= 0 || boxHeight <= 0)
        return 1;
    const double fit = std::min(double(boxWidth) / width, double(boxHeight) / height);
    for (int denominator : {8, 4, 2}) {
        const JDIMENSION w = (width + denominator - 1) / denominator, h = (height + denominator - 1) / denominator;
        if (w >= width * fit && h >= height * fit)
            return denominator;
    }
    return 1;
}

BYTE InvertedCmykChannel(int c, int k, bool adobe)
{
    // Adobe's files store inverted CMYK (what libjpeg hands out as is).
    if (!adobe)
        return static_cast<BYTE>((255 - c) * (255 - k) / 255);
    return static_cast<BYTE>(c * k / 255);
}

// The row pointers of the next scanlines: stored rows count from the bottom.
// The JFIF density as pixels per metre (dots per inch or per centimetre; unit 0 is only an aspect
// ratio), for a picture decoded at 1/denominator of its size.
void SetJpegResolution(CDIBitmap& bitmap, int unit, unsigned x, unsigned y, unsigned denominator)
{
    const double perMetre = unit == 1 ? 1 / 0.0254 : unit == 2 ? 100.0 : 0.0;
    const double scale = perMetre / std::max(1u, denominator);
    BITMAPINFOHEADER& header = *bitmap.GetHeader();
    header.biXPelsPerMeter = LONG(x * scale + 0.5);
    header.biYPelsPerMeter = LONG(y * scale + 0.5);
}

// ---- JPEG at an eighth: one pixel a block ----
// At 1/8 of its size a block of the picture is its mean, the block's DC coefficient alone. A
// baseline scan that holds every component is read here for those: the codes of the other
// coefficients are only stepped over. Whatever this reader does not take plainly (progressive or
// arithmetic coding, other sampling, a damaged code, a restart out of turn, anything but the
// end after the scan) goes back to libjpeg, which decodes the picture from its scan's start.

constexpr int kPeekBits = 12;

// One Huffman table, built as libjpeg builds it; false for a table libjpeg refuses.
struct CHuffmanTable
{
    // By the next kPeekBits bits: the code's length << 8 | its symbol; 0 for a longer code.
    std::uint16_t symbols[1 << kPeekBits];
    // For an AC table, by the next kPeekBits bits: the codes and value bits that fit whole in
    // them, as their bits' count | the coefficients they pass << 4 | 1 << 11 when the last ends
    // the block; 0 when not even the first fits.
    std::uint16_t steps[1 << kPeekBits];
    std::int32_t maxCode[18];
    std::int32_t valueOffset[18];
    const UINT8* values;
};

bool BuildHuffmanTable(const JHUFF_TBL& source, bool dc, CHuffmanTable& table)
{
    std::uint8_t sizes[257];
    std::uint32_t codes[257];
    int count = 0;
    for (int length = 1; length <= 16; ++length) {
        const int n = source.bits[length];
        if (count + n > 256)
            return false;
        for (int i = 0; i < n; ++i)
            sizes[count++] = std::uint8_t(length);
    }
    sizes[count] = 0;
    std::uint32_t code = 0;
    int length = sizes[0];
    for (int p = 0; sizes[p];) {
        while (sizes[p] == length)
            codes[p++] = code++;
        if (code >= (1u << length))
            return false;
        code <<= 1;
        ++length;
    }
    for (int p = 0, l = 1; l <= 16; ++l) {
        if (source.bits[l]) {
            table.valueOffset[l] = p - std::int32_t(codes[p]);
            p += source.bits[l];
            table.maxCode[l] = std::int32_t(codes[p - 1]);
        } else {
            table.maxCode[l] = -1;
        }
    }
    table.maxCode[17] = 0xFFFFF;
    table.values = source.huffval;
    std::memset(table.symbols, 0, sizeof table.symbols);
    std::memset(table.steps, 0, sizeof table.steps);
    // A DC symbol is a count of value bits, at most 15: every one, the long codes' too.
    if (dc && std::any_of(source.huffval, source.huffval + count, [](UINT8 symbol) { return symbol > 15; }))
        return false;
    for (int p = 0; p < count; ++p) {
        const int symbol = source.huffval[p];
        const int l = sizes[p];
        if (l > kPeekBits)
            break;
        const std::uint32_t first = codes[p] << (kPeekBits - l);
        for (std::uint32_t i = 0; i < (1u << (kPeekBits - l)); ++i)
            table.symbols[first + i] = std::uint16_t(l << 8 | symbol);
    }
    if (dc)
        return true;
    for (unsigned prefix = 0; prefix < (1u << kPeekBits); ++prefix) {
        int used = 0, passed = 0;
        bool ends = false;
        while (!ends) {
            const unsigned entry = table.symbols[(prefix << used) & ((1u << kPeekBits) - 1)];
            const int l = int(entry >> 8), extra = int(entry & 15), run = int(entry >> 4 & 15);
            // The shifted prefix is padded with zeros: only a code within its own bits counts.
            if (!entry || used + l + extra > kPeekBits)
                break;
            if (!extra && run != 15) {
                ends = true;
            } else {
                const int more = extra ? run + 1 : 16;
                if (passed + more > 63)
                    break;
                passed += more;
            }
            used += l + extra;
        }
        table.steps[prefix] = std::uint16_t(used | passed << 4 | (ends ? 1 << 11 : 0));
    }
    return true;
}

// The entropy-coded bytes as bits: stuffed zeros dropped, zeros made up past a marker. Made-up
// bits that get read mean a damaged scan.
struct CScanBits
{
    const BYTE* at;
    const BYTE* end;
    std::uint64_t bits = 0; // the next bit the highest; below count, what follows or zeros
    int count = 0; // at most 63
    int madeUp = 0; // of count, the last ones
    bool atMarker = false;

    // At least 56 bits in store.
    void Fill()
    {
        if (!atMarker && end - at >= 8) {
            // Whole bytes up to 56 bits at once when none of the next eight is 0xFF. The bits of
            // bytes not yet taken are the next ones of the scan: the next fill ors in the same.
            std::uint64_t word;
            std::memcpy(&word, at, 8);
            const std::uint64_t inverted = ~word;
            if (((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) == 0) {
                bits |= __builtin_bswap64(word) >> count;
                at += (63 - count) >> 3;
                count |= 56;
                return;
            }
        }
        bits &= count ? ~std::uint64_t(0) << (64 - count) : 0;
        while (count <= 55) {
            unsigned byte = 0;
            if (atMarker || at >= end) {
                atMarker = true;
                madeUp += 8;
            } else if (*at != 0xFF) {
                byte = *at++;
            } else {
                const BYTE* next = at + 1;
                while (next < end && *next == 0xFF)
                    ++next;
                if (next < end && *next == 0) {
                    byte = 0xFF;
                    at = next + 1;
                } else {
                    at = next - 1; // the marker's last 0xFF
                    atMarker = true;
                    madeUp += 8;
                }
            }
            bits |= std::uint64_t(byte) << (56 - count);
            count += 8;
        }
    }
    unsigned Peek(int n) const { return unsigned(bits >> (64 - n)); }
    void Drop(int n)
    {
        bits <<= n;
        count -= n;
    }
    bool Overrun() const { return count < madeUp; }

    // The next symbol; -1 for a code the table lacks.
    int Decode(const CHuffmanTable& table)
    {
        const unsigned entry = table.symbols[Peek(kPeekBits)];
        if (entry) {
            Drop(int(entry >> 8));
            return int(entry & 0xFF);
        }
        int l = kPeekBits + 1;
        std::int32_t code = std::int32_t(Peek(l));
        while (code > table.maxCode[l]) {
            if (++l > 16)
                return -1;
            code = std::int32_t(Peek(l));
        }
        Drop(l);
        return table.values[(code + table.valueOffset[l]) & 0xFF];
    }

    // Past the marker that ends what was read: true when it is the one expected and no whole
    // byte was left unread before it.
    bool TakeMarker(int marker)
    {
        if (count - madeUp >= 8 || at >= end || *at != 0xFF)
            return false;
        while (at < end && *at == 0xFF)
            ++at;
        if (at >= end || *at != marker)
            return false;
        ++at;
        bits = 0;
        count = madeUp = 0;
        atMarker = false;
        return true;
    }
};

// The tables a thread built last, kept while the next pictures (most often from the same
// camera or program) code with the same ones: as many as one picture may use.
class CHuffmanTableCache
{
public:
    // A new picture: the tables handed out for the last one may be replaced.
    void BeginPicture() { ++m_picture; }
    // The table built from source; null for one libjpeg refuses. A table handed out for this
    // picture stays as it is until the next picture.
    const CHuffmanTable* Get(const JHUFF_TBL& source, bool dc)
    {
        for (CEntry& entry : m_entries)
            if (entry.used && entry.dc == dc && std::memcmp(entry.bits, source.bits, sizeof entry.bits) == 0 &&
                std::memcmp(entry.values, source.huffval, sizeof entry.values) == 0) {
                entry.picture = m_picture;
                return &entry.table;
            }
        // A picture asks for at most 2 * NUM_HUFF_TBLS tables: one of the entries is free.
        while (m_entries[m_next].used && m_entries[m_next].picture == m_picture)
            m_next = (m_next + 1) % kEntries;
        CEntry& entry = m_entries[m_next];
        m_next = (m_next + 1) % kEntries;
        entry.picture = m_picture;
        entry.used = false;
        std::memcpy(entry.bits, source.bits, sizeof entry.bits);
        std::memcpy(entry.values, source.huffval, sizeof entry.values);
        if (!BuildHuffmanTable(source, dc, entry.table))
            return nullptr;
        entry.table.values = entry.values;
        entry.dc = dc;
        entry.used = true;
        return &entry.table;
    }

private:
    static constexpr int kEntries = 2 * NUM_HUFF_TBLS;
    struct CEntry
    {
        bool used = false, dc = false;
        std::uint64_t picture = 0; // the last picture it was handed out for
        UINT8 bits[17];
        UINT8 values[256];
        CHuffmanTable table;
    };
    CEntry m_entries[kEntries];
    int m_next = 0;
    std::uint64_t m_picture = 1;
};

struct CEighthComponent
{
    int plane = 0;      // the component's place in the frame
    int across = 1;     // blocks in an MCU
    int down = 1;
    const CHuffmanTable* dcTable = nullptr;
    const CHuffmanTable* acTable = nullptr;
    std::int32_t quant = 1;
    std::uint32_t dc = 0; // the last DC value, wrapping as libjpeg's does
    // The colour of a picture whose luma has 2 x 2 blocks an MCU, 2 x 2 samples a block as
    // libjpeg reduces it: its AC values are read.
    bool quarters = false;
    const JQUANT_TBL* table = nullptr;
};

// The natural place of each coefficient in the order coded, and past the end the last (as libjpeg
// keeps a damaged run within the block).
constexpr std::uint8_t kZigZag[80] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13,
    6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
    39, 46, 53, 60, 61, 54, 47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

// The coefficients at frequencies 0, 1, 3, 5 and 7 both ways: the others weigh nothing below.
constexpr std::uint64_t kQuarterWeighed = [] {
    std::uint64_t mask = 0;
    for (int v : {0, 1, 3, 5, 7})
        for (int u : {0, 1, 3, 5, 7})
            mask |= std::uint64_t(1) << (v * 8 + u);
    return mask;
}();

// By the place in coded order, the first place from there on whose coefficient the quarters
// weigh (64: none).
constexpr std::array<std::uint8_t, 64> kNextWeighed = [] {
    std::array<std::uint8_t, 64> next{};
    std::uint8_t first = 64;
    for (int k = 63; k >= 0; --k) {
        if (kQuarterWeighed >> kZigZag[k] & 1)
            first = std::uint8_t(k);
        next[std::size_t(k)] = first;
    }
    return next;
}();

// The weight of a coefficient in the mean of a block's top left quarter, << 16; the other
// quarters take it negated for an odd frequency across (right) or down (bottom). Even
// frequencies above 0 average out over half a block.
struct CQuarterWeights
{
    std::int32_t weight[64];
    CQuarterWeights()
    {
        const double pi = std::acos(-1.0);
        double half[8];
        for (int u = 0; u < 8; ++u) {
            double mean = 0;
            for (int x = 0; x < 4; ++x)
                mean += std::cos((2 * x + 1) * u * pi / 16) / 4;
            half[u] = (u == 0 ? 1 / std::sqrt(2.0) : 1.0) / 2 * (u == 0 || u % 2 ? mean : 0);
        }
        for (int v = 0; v < 8; ++v)
            for (int u = 0; u < 8; ++u)
                weight[v * 8 + u] = std::int32_t(std::lround(half[u] * half[v] * 65536));
    }
};

inline BYTE WrappedSample(std::int64_t value)
{
    int wrapped = int(value & 1023);
    if (wrapped >= 512)
        wrapped -= 1024;
    return BYTE(std::clamp(wrapped + 128, 0, 255));
}

// A sample of the 1 x 1 inverse transform: the DC value dequantized, descaled by 8 and limited
// through libjpeg's wrapping table.
inline BYTE EighthSample(std::uint32_t dc, std::int32_t quant)
{
    return WrappedSample((std::int64_t(std::int16_t(dc)) * quant + 4) >> 3);
}

// libjpeg's YCbCr to RGB tables.
struct CYccTables
{
    int crRed[256], cbBlue[256];
    std::int32_t crGreen[256], cbGreen[256];
    CYccTables()
    {
        constexpr int bits = 16;
        auto fix = [](double x) { return std::int32_t(x * (1 << bits) + 0.5); };
        for (int i = 0; i < 256; ++i) {
            const std::int32_t x = i - 128;
            crRed[i] = int((fix(1.40200) * x + (1 << (bits - 1))) >> bits);
            cbBlue[i] = int((fix(1.77200) * x + (1 << (bits - 1))) >> bits);
            crGreen[i] = -fix(0.71414) * x;
            cbGreen[i] = -fix(0.34414) * x + (1 << (bits - 1));
        }
    }
};

// Decodes the scan libjpeg's header reading stopped at into the bitmap, one pixel a block;
// false, with the bitmap untouched, for a picture this does not read (libjpeg then does).
bool DecodeEighth(const jpeg_decompress_struct& info, CDIBitmap& bitmap) noexcept
{
    const int components = info.num_components;
    if (info.progressive_mode || info.arith_code || info.data_precision != 8 || info.comps_in_scan != components ||
        info.Ss != 0 || info.Se != 63 || info.Ah != 0 || info.Al != 0 || !info.src)
        return false;
    if (!(components == 1 && info.jpeg_color_space == JCS_GRAYSCALE) &&
        !(components == 3 && info.jpeg_color_space == JCS_YCbCr))
        return false;
    const jpeg_component_info& luma = info.comp_info[0];
    if (components == 3) {
        if (luma.h_samp_factor < 1 || luma.h_samp_factor > 2 || luma.v_samp_factor < 1 || luma.v_samp_factor > 2)
            return false;
        for (int c = 1; c < 3; ++c)
            if (info.comp_info[c].h_samp_factor != 1 || info.comp_info[c].v_samp_factor != 1)
                return false;
    }
    try {
        CEighthComponent scan[3];
        // The DC tables by number, then the AC tables.
        thread_local std::unique_ptr<CHuffmanTableCache> cache;
        if (!cache)
            cache = std::make_unique<CHuffmanTableCache>();
        cache->BeginPicture();
        for (int i = 0; i < components; ++i) {
            const jpeg_component_info& component = *info.cur_comp_info[i];
            CEighthComponent& one = scan[i];
            one.plane = component.component_index;
            if (one.plane < 0 || one.plane >= components)
                return false;
            if (components > 1) {
                one.across = component.h_samp_factor;
                one.down = component.v_samp_factor;
            }
            const JQUANT_TBL* quant = component.quant_tbl_no >= 0 && component.quant_tbl_no < NUM_QUANT_TBLS
                                          ? info.quant_tbl_ptrs[component.quant_tbl_no]
                                          : nullptr;
            const int dcNumber = component.dc_tbl_no, acNumber = component.ac_tbl_no;
            if (!quant || dcNumber < 0 || dcNumber >= NUM_HUFF_TBLS || acNumber < 0 || acNumber >= NUM_HUFF_TBLS ||
                !info.dc_huff_tbl_ptrs[dcNumber] || !info.ac_huff_tbl_ptrs[acNumber])
                return false;
            one.quant = quant->quantval[0];
            one.table = quant;
            one.quarters = components > 1 && i > 0 && luma.h_samp_factor == 2 && luma.v_samp_factor == 2;
            one.dcTable = cache->Get(*info.dc_huff_tbl_ptrs[dcNumber], true);
            one.acTable = cache->Get(*info.ac_huff_tbl_ptrs[acNumber], false);
            if (!one.dcTable || !one.acTable)
                return false;
        }
        const JDIMENSION width = info.image_width, height = info.image_height;
        const int maxAcross = components > 1 ? luma.h_samp_factor : 1, maxDown = components > 1 ? luma.v_samp_factor : 1;
        const std::size_t mcusAcross = (width + 8u * unsigned(maxAcross) - 1) / (8u * unsigned(maxAcross));
        const std::size_t mcusDown = (height + 8u * unsigned(maxDown) - 1) / (8u * unsigned(maxDown));
        // A block takes two bits at the least (its DC code and the end of its block): a scan too
        // short for its picture is libjpeg's, before any plane is made for it.
        std::size_t blocksInMcu = 0;
        for (int i = 0; i < components; ++i)
            blocksInMcu += std::size_t(scan[i].across) * std::size_t(scan[i].down);
        if (mcusAcross * mcusDown * blocksInMcu / 4 > info.src->bytes_in_buffer)
            return false;
        // Each plane holds its blocks' samples, MCU padding included.
        std::vector<BYTE> planes[3];
        std::size_t planeWidth[3] = {0, 0, 0};
        for (int i = 0; i < components; ++i) {
            const std::size_t samples = scan[i].quarters ? 2 : 1;
            planeWidth[scan[i].plane] = mcusAcross * std::size_t(scan[i].across) * samples;
            planes[scan[i].plane].resize(planeWidth[scan[i].plane] * mcusDown * std::size_t(scan[i].down) * samples);
        }
        static const CQuarterWeights quarterWeights;
        CScanBits bits{info.src->next_input_byte, info.src->next_input_byte + info.src->bytes_in_buffer};
        const unsigned interval = info.restart_interval;
        unsigned untilRestart = interval, restart = 0;
        for (std::size_t mcuRow = 0; mcuRow < mcusDown; ++mcuRow)
            for (std::size_t mcu = 0; mcu < mcusAcross; ++mcu) {
                if (interval) {
                    if (untilRestart == 0) {
                        if (!bits.TakeMarker(int(JPEG_RST0 + restart)))
                            return false;
                        restart = (restart + 1) & 7;
                        untilRestart = interval;
                        for (int i = 0; i < components; ++i)
                            scan[i].dc = 0;
                    }
                    --untilRestart;
                }
                for (int i = 0; i < components; ++i) {
                    CEighthComponent& one = scan[i];
                    const CHuffmanTable& dcTable = *one.dcTable;
                    const CHuffmanTable& acTable = *one.acTable;
                    BYTE* const plane = planes[one.plane].data();
                    const std::size_t stride = planeWidth[one.plane];
                    for (int down = 0; down < one.down; ++down)
                        for (int across = 0; across < one.across; ++across) {
                            bits.Fill();
                            const int size = bits.Decode(dcTable);
                            if (size < 0)
                                return false;
                            if (size) {
                                const unsigned raw = bits.Peek(size);
                                bits.Drop(size);
                                const int diff = raw < (1u << (size - 1)) ? int(raw) - (1 << size) + 1 : int(raw);
                                one.dc += std::uint32_t(diff);
                            }
                            const std::size_t y = mcuRow * std::size_t(one.down) + std::size_t(down);
                            const std::size_t x = mcu * std::size_t(one.across) + std::size_t(across);
                            if (one.quarters) {
                                std::int16_t coefficients[64];
                                coefficients[0] = std::int16_t(one.dc);
                                std::uint64_t written = 1; // of those the quarters weigh
                                for (int k = 1; k < 64; ++k) {
                                    bits.Fill();
                                    // Codes that end the block or pass only what weighs nothing,
                                    // up to four on one fill.
                                    int taken = 0;
                                    bool ended = false;
                                    while (taken < 4) {
                                        const unsigned step = acTable.steps[bits.Peek(kPeekBits)];
                                        const int passed = int(step >> 4 & 127);
                                        if (!step || k + passed >= 64 || k + passed > kNextWeighed[std::size_t(k)])
                                            break;
                                        bits.Drop(int(step & 15));
                                        k += passed;
                                        ++taken;
                                        if (step >> 11) {
                                            ended = true;
                                            break;
                                        }
                                    }
                                    if (ended)
                                        break;
                                    if (taken) {
                                        --k; // the loop's step
                                        continue;
                                    }
                                    const int symbol = bits.Decode(acTable);
                                    if (symbol < 0)
                                        return false;
                                    const int extra = symbol & 15, run = symbol >> 4;
                                    if (extra) {
                                        k += run;
                                        const unsigned raw = bits.Peek(extra);
                                        bits.Drop(extra);
                                        const int at = kZigZag[k];
                                        coefficients[at] = std::int16_t(
                                            raw < (1u << (extra - 1)) ? int(raw) - (1 << extra) + 1 : int(raw));
                                        written |= (std::uint64_t(1) << at) & kQuarterWeighed;
                                    } else if (run == 15) {
                                        k += 15;
                                    } else {
                                        break;
                                    }
                                }
                                if (bits.Overrun())
                                    return false;
                                if (written == 1) {
                                    const BYTE sample = EighthSample(one.dc, one.quant);
                                    plane[2 * y * stride + 2 * x] = plane[2 * y * stride + 2 * x + 1] = sample;
                                    plane[(2 * y + 1) * stride + 2 * x] = plane[(2 * y + 1) * stride + 2 * x + 1] = sample;
                                    continue;
                                }
                                std::int64_t sums[4] = {0, 0, 0, 0};
                                for (; written; written &= written - 1) {
                                        const int at = __builtin_ctzll(written), u = at % 8, v = at / 8;
                                        const std::int64_t part = std::int64_t(coefficients[at]) *
                                                                  one.table->quantval[at] * quarterWeights.weight[at];
                                        const std::int64_t right = u % 2 ? -part : part;
                                        sums[0] += part;
                                        sums[1] += right;
                                        sums[2] += v % 2 ? -part : part;
                                        sums[3] += v % 2 ? -right : right;
                                    }
                                for (int q = 0; q < 4; ++q)
                                    plane[(2 * y + std::size_t(q / 2)) * stride + 2 * x + std::size_t(q % 2)] =
                                        WrappedSample((sums[q] + 32768) >> 16);
                                continue;
                            }
                            for (int k = 1; k < 64;) {
                                bits.Fill();
                                // Up to four steps on one fill: 48 of the 56 bits in store.
                                int taken = 0;
                                bool ended = false;
                                while (taken < 4) {
                                    const unsigned step = acTable.steps[bits.Peek(kPeekBits)];
                                    const int passed = int(step >> 4 & 127);
                                    if (!step || k + passed >= 64)
                                        break;
                                    bits.Drop(int(step & 15));
                                    k += passed;
                                    ++taken;
                                    if (step >> 11) {
                                        ended = true;
                                        break;
                                    }
                                }
                                if (ended)
                                    break;
                                if (taken)
                                    continue;
                                const int symbol = bits.Decode(acTable);
                                if (symbol < 0)
                                    return false;
                                const int extra = symbol & 15, run = symbol >> 4;
                                if (extra) {
                                    bits.Drop(extra);
                                    k += run + 1;
                                } else if (run == 15) {
                                    k += 16;
                                } else {
                                    break;
                                }
                            }
                            if (bits.Overrun())
                                return false;
                            plane[y * stride + x] = EighthSample(one.dc, one.quant);
                        }
                }
            }
        if (!bits.TakeMarker(JPEG_EOI))
            return false;

        const LONG outWidth = LONG((width + 7) / 8), outHeight = LONG((height + 7) / 8);
        if (!bitmap.Create(outWidth, outHeight, 24))
            return false;
        const std::size_t stride = bitmap.GetStride();
        BYTE* const pixels = bitmap.GetPixels();
        static const CYccTables ycc;
        for (LONG y = 0; y < outHeight; ++y) {
            BYTE* out = pixels + std::size_t(outHeight - 1 - y) * stride;
            const BYTE* lumaRow = planes[0].data() + std::size_t(y) * planeWidth[0];
            if (components == 1) {
                for (LONG x = 0; x < outWidth; ++x, out += 3)
                    out[0] = out[1] = out[2] = lumaRow[x];
                continue;
            }
            // Colour samples by the block, or in quarters of a block as many as the luma's.
            const int acrossShift = scan[1].quarters ? 0 : maxAcross - 1, downShift = scan[1].quarters ? 0 : maxDown - 1;
            const std::size_t chromaRow = std::size_t(y >> downShift);
            const BYTE* cbRow = planes[1].data() + chromaRow * planeWidth[1];
            const BYTE* crRow = planes[2].data() + chromaRow * planeWidth[2];
            for (LONG x = 0; x < outWidth; ++x, out += 3) {
                const int l = lumaRow[x], cb = cbRow[x >> acrossShift], cr = crRow[x >> acrossShift];
                out[0] = BYTE(std::clamp(l + ycc.cbBlue[cb], 0, 255));
                out[1] = BYTE(std::clamp(l + int((ycc.cbGreen[cb] + ycc.crGreen[cr]) >> 16), 0, 255));
                out[2] = BYTE(std::clamp(l + ycc.crRed[cr], 0, 255));
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool RunJpegDecode(CJpegDecodeJob& job)
{
    jpeg_decompress_struct info;
    CJpegError error;
    InstallJpegErrors(error, *reinterpret_cast<jpeg_common_struct*>(&info));
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, job.bytes, static_cast<unsigned long>(job.size));
    jpeg_read_header(&info, TRUE);
    job.headerSize = SIZE{LONG(info.image_width), LONG(info.image_height)};
    if (job.headerOnly) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    if (!IsAcceptableDibSize(info.image_width, info.image_height) ||
        std::uint64_t(info.image_width) * info.image_height > kJpegPixelsPerByte * job.size) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    bool cmyk = false;
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        info.out_color_space = JCS_EXT_BGR;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        info.out_color_space = JCS_CMYK;
        cmyk = true;
        break;
    default:
        if (info.num_components != 3) {
            jpeg_destroy_decompress(&info);
            return false;
        }
        info.out_color_space = JCS_EXT_BGR;
        break;
    }
    info.scale_num = 1;
    info.scale_denom = job.scaleDenominator ? job.scaleDenominator
                                            : DenominatorForBox(info.image_width, info.image_height, job.boxWidth,
                                                                job.boxHeight);
    if (info.scale_denom == 8 && !cmyk && DecodeEighth(info, *job.bitmap)) {
        SetJpegResolution(*job.bitmap, info.density_unit, info.X_density, info.Y_density, info.scale_denom);
        jpeg_destroy_decompress(&info);
        return true;
    }
    if (info.scale_denom > 1) {
        // A reduced picture for a thumbnail: the quicker transform and plain upsampling.
        info.dct_method = JDCT_IFAST;
        info.do_fancy_upsampling = FALSE;
    }
    jpeg_start_decompress(&info);
    const bool expected = cmyk ? info.output_components == 4 : info.output_components == 3;
    if (!expected || !job.bitmap->Create(int(info.output_width), int(info.output_height), 24)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    SetJpegResolution(*job.bitmap, info.density_unit, info.X_density, info.Y_density, info.scale_denom);
    const std::size_t stride = job.bitmap->GetStride();
    BYTE* const pixels = job.bitmap->GetPixels();
    const JDIMENSION height = info.output_height;
    if (cmyk) {
        // A four-component row, freed with the decompressor.
        JSAMPROW const cmykRow = static_cast<JSAMPROW>((*info.mem->alloc_large)(
            reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, std::size_t(info.output_width) * 4));
        const bool adobe = info.saw_Adobe_marker;
        while (info.output_scanline < height) {
            JSAMPROW row = cmykRow;
            if (jpeg_read_scanlines(&info, &row, 1) != 1) {
                jpeg_abort_decompress(&info);
                jpeg_destroy_decompress(&info);
                return false;
            }
            BYTE* stored = pixels + std::size_t(height - info.output_scanline) * stride;
            for (JDIMENSION x = 0; x < info.output_width; ++x) {
                const BYTE* p = cmykRow + 4 * x;
                stored[3 * x + 0] = InvertedCmykChannel(p[2], p[3], adobe);
                stored[3 * x + 1] = InvertedCmykChannel(p[1], p[3], adobe);
                stored[3 * x + 2] = InvertedCmykChannel(p[0], p[3], adobe);
            }
        }
    } else {
        while (info.output_scanline < height) {
            JSAMPROW rows[8];
            const JDIMENSION first = info.output_scanline;
            const JDIMENSION count = std::min<JDIMENSION>(8, height - first);
            for (JDIMENSION i = 0; i < count; ++i)
                rows[i] = pixels + std::size_t(height - 1 - first - i) * stride;
            if (jpeg_read_scanlines(&info, rows, count) == 0) {
                jpeg_abort_decompress(&info);
                jpeg_destroy_decompress(&info);
                return false;
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool DecodeJpeg(CJpegDecodeJob& job)
{
    if (!job.bytes || job.size < 2 || job.size > 0xFFFFFFFFu)
        return false;
    job.bitmap->Clear();
    if (RunJpegDecode(job))
        return true;
    job.bitmap->Clear();
    return false;
}

// ---- PNG ----

const BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

constexpr png_alloc_size_t kPngChunkLimit = 8000000;

struct CPngContext
{
    std::jmp_buf jump;
    char message[256] = {0};
    bool failed = false;
    // Reading.
    const BYTE* bytes = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    // Writing.
    std::vector<BYTE>* out = nullptr;
    // The largest block libpng may take: a chunk's stated length is allocated before its bytes are
    // read, so until the picture's size is accepted only chunk-sized blocks are given.
    png_alloc_size_t allocLimit = kPngChunkLimit;
};

void PngFail(png_structp png, png_const_charp text)
{
    auto* context = static_cast<CPngContext*>(png_get_error_ptr(png));
    std::snprintf(context->message, sizeof context->message, "%s", text ? text : "");
    context->failed = true;
    std::longjmp(context->jump, 1);
}

void PngReadWarning(png_structp, png_const_charp text) { TraceOut("PNG reading warning: %s\n", text ? text : ""); }
void PngWriteWarning(png_structp, png_const_charp text) { TraceOut("PNG writing warning: %s\n", text ? text : ""); }

void PngReadFromStream(png_structp png, png_bytep data, png_size_t length)
{
    auto* context = static_cast<CPngContext*>(png_get_io_ptr(png));
    if (context->size - context->at < length)
        png_error(png, "Read Error");
    std::memcpy(data, context->bytes + context->at, length);
    context->at += length;
}

void PngWriteToStream(png_structp png, png_bytep data, png_size_t length)
{
    auto* context = static_cast<CPngContext*>(png_get_io_ptr(png));
    try {
        context->out->insert(context->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "Write Error");
    }
}

void PngFlush(png_structp) {}

struct CPngReadJob
{
    CPngContext context;
    CDIBitmap* bitmap = nullptr;
    COLORREF background = 0;
    bool sizeOnly = false;
    SIZE size{0, 0};
    std::vector<png_bytep>* rows = nullptr;
};

png_voidp PngAllocate(png_structp png, png_alloc_size_t size)
{
    const auto* context = static_cast<const CPngContext*>(png_get_mem_ptr(png));
    return size > context->allocLimit ? nullptr : std::malloc(size);
}

void PngRelease(png_structp, png_voidp block) { std::free(block); }

bool RunPngRead(CPngReadJob& job)
{
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &job.context, &PngFail, &PngReadWarning,
                                               &job.context, &PngAllocate, &PngRelease);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(job.context.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &job.context, &PngReadFromStream);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info), colorType = png_get_color_type(png, info);
    if (job.sizeOnly) {
        job.size = SIZE{LONG(width), LONG(height)};
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    if (!IsAcceptableDibSize(width, height)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Row buffers hold up to eight bytes a pixel (16-bit RGBA) and a little more.
    job.context.allocLimit = std::max<png_alloc_size_t>(kPngChunkLimit, png_alloc_size_t(width) * 8 + 1024);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (depth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_color_16p fileBackground = nullptr;
    if (png_get_bKGD(png, info, &fileBackground)) {
        png_set_background(png, fileBackground, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    } else {
        png_color_16 given{};
        given.red = GetRValue(job.background);
        given.green = GetGValue(job.background);
        given.blue = GetBValue(job.background);
        png_set_background(png, &given, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    }
    double fileGamma = 0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.2, fileGamma);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_channels(png, info) != 3 || png_get_bit_depth(png, info) != 8 ||
        png_get_rowbytes(png, info) != std::size_t(width) * 3 || !job.bitmap->Create(int(width), int(height), 24)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_uint_32 xPerMetre = 0, yPerMetre = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    if (png_get_pHYs(png, info, &xPerMetre, &yPerMetre, &unit) && unit == PNG_RESOLUTION_METER &&
        xPerMetre <= 0x7FFFFFFF && yPerMetre <= 0x7FFFFFFF) {
        job.bitmap->GetHeader()->biXPelsPerMeter = LONG(xPerMetre);
        job.bitmap->GetHeader()->biYPelsPerMeter = LONG(yPerMetre);
    }
    BYTE* const pixels = job.bitmap->GetPixels();
    const std::size_t stride = job.bitmap->GetStride();
    std::vector<png_bytep>& rows = *job.rows;
    for (png_uint_32 i = 0; i < height; ++i)
        rows[i] = pixels + std::size_t(height - 1 - i) * stride;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool ReadPngJob(CPngReadJob& job, const BYTE* bytes, std::size_t size)
{
    if (!bytes || size < 8 || std::memcmp(bytes, kPngSignature, 8) != 0)
        return false;
    job.context.bytes = bytes;
    job.context.size = size;
    job.context.at = 8;
    std::vector<png_bytep> rows;
    if (!job.sizeOnly) {
        const SIZE header = ReadPngSize(bytes, size);
        if (!IsAcceptableDibSize(header.cx, header.cy))
            return false;
        rows.resize(std::size_t(header.cy));
    }
    job.rows = &rows;
    if (RunPngRead(job))
        return true;
    if (job.context.failed)
        SafeMessageBox(std::string("Cannot read PNG format:\n") + job.context.message, kStopIcon);
    return false;
}

struct CPngWriteJob
{
    CPngContext context;
    const CDIBitmap* bitmap = nullptr;
};

bool RunPngWrite(CPngWriteJob& job)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job.context, &PngFail, &PngWriteWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(job.context.jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &job.context, &PngWriteToStream, &PngFlush);
    const SIZE size = job.bitmap->GetDimensions();
    const BITMAPINFOHEADER& header = *job.bitmap->GetHeader();
    png_set_IHDR(png, info, png_uint_32(size.cx), png_uint_32(size.cy), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, png_uint_32(header.biXPelsPerMeter), png_uint_32(header.biYPelsPerMeter),
                 PNG_RESOLUTION_METER);
    png_write_info(png, info);
    png_set_bgr(png);
    const BYTE* pixels = job.bitmap->GetPixels();
    const std::size_t stride = job.bitmap->GetStride();
    for (LONG i = 0; i < size.cy; ++i)
        png_write_row(png, const_cast<BYTE*>(pixels + std::size_t(size.cy - 1 - i) * stride));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool DecompressJpeg(const BYTE* bytes, std::size_t size, CDIBitmap& bitmap)
{
    CJpegDecodeJob job;
    job.bytes = bytes;
    job.size = size;
    job.bitmap = &bitmap;
    return DecodeJpeg(job);
}

bool DecompressJpegForBox(const BYTE* bytes, std::size_t size, int boxWidth, int boxHeight, CDIBitmap& bitmap,
                          SIZE* whole)
{
    CJpegDecodeJob job;
    job.bytes = bytes;
    job.size = size;
    job.scaleDenominator = 0;
    job.boxWidth = boxWidth;
    job.boxHeight = boxHeight;
    job.bitmap = &bitmap;
    if (!DecodeJpeg(job))
        return false;
    if (whole)
        *whole = job.headerSize;
    return true;
}

SIZE GetJpegPixelSize(const BYTE* bytes, std::size_t size)
{
    if (!bytes || size < 2 || size > 0xFFFFFFFFu)
        return SIZE{0, 0};
    CJpegDecodeJob job;
    job.bytes = bytes;
    job.size = size;
    job.headerOnly = true;
    return RunJpegDecode(job) ? job.headerSize : SIZE{0, 0};
}

bool CompressJpeg(const CDIBitmap& bitmap, int quality, bool greyscale, std::vector<BYTE>& out)
{
    out.clear();
    if (bitmap.IsEmpty() || bitmap.GetHeader()->biBitCount != 24) {
        ReportAssertFailure(__FILE__, __LINE__);
        return false;
    }
    CJpegEncodeJob job{&bitmap, quality, greyscale, &out};
    std::vector<BYTE> row;
    if (greyscale) {
        // One byte a pixel: exactly what the grey conversion writes.
        try {
            row.resize(std::size_t(bitmap.GetDimensions().cx));
            job.row = row.data();
        } catch (const std::bad_alloc&) {
            job.row = nullptr;
        }
    }
    const bool done = RunJpegEncode(job);
    if (job.rowFailed)
        ShowImageMemoryError();
    if (!done)
        out.clear();
    return done;
}

bool ReadPng(const BYTE* bytes, std::size_t size, CDIBitmap& bitmap, COLORREF background)
{
    bitmap.Clear();
    CPngReadJob job;
    job.bitmap = &bitmap;
    job.background = background;
    if (ReadPngJob(job, bytes, size))
        return true;
    bitmap.Clear();
    return false;
}

SIZE ReadPngSize(const BYTE* bytes, std::size_t size)
{
    CPngReadJob job;
    job.sizeOnly = true;
    return ReadPngJob(job, bytes, size) ? job.size : SIZE{0, 0};
}

bool WriteDibAsPng(const CDIBitmap& bitmap, std::vector<BYTE>& out)
{
    out.clear();
    if (bitmap.IsEmpty())
        return false;
    CDIBitmap converted;
    const CDIBitmap* source = &bitmap;
    if (bitmap.GetHeader()->biBitCount != 24) {
        if (!converted.ConvertTo24Bit(bitmap))
            return false;
        source = &converted;
    }
    CPngWriteJob job;
    job.context.out = &out;
    job.bitmap = source;
    if (RunPngWrite(job))
        return true;
    out.clear();
    if (job.context.failed)
        SafeMessageBox(std::string("Cannot convert into PNG format:\n") + job.context.message, kStopIcon);
    return false;
}
