#include "images/ImageCodecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    BYTE* row = nullptr; // a four-component row, owned by the caller
    std::size_t rowSize = 0;
    bool headerOnly = false;
    SIZE headerSize{0, 0};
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
    if (job.headerOnly) {
        job.headerSize = SIZE{LONG(info.image_width), LONG(info.image_height)};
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
        const std::size_t needed = std::size_t(info.output_width) * 4;
        if (job.rowSize < needed) {
            jpeg_destroy_decompress(&info);
            return false;
        }
        const bool adobe = info.saw_Adobe_marker;
        while (info.output_scanline < height) {
            JSAMPROW row = job.row;
            if (jpeg_read_scanlines(&info, &row, 1) != 1) {
                jpeg_abort_decompress(&info);
                jpeg_destroy_decompress(&info);
                return false;
            }
            BYTE* stored = pixels + std::size_t(height - info.output_scanline) * stride;
            for (JDIMENSION x = 0; x < info.output_width; ++x) {
                const BYTE* p = job.row + 4 * x;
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
    // A row for CMYK output, at most as wide as the widest picture a JPEG can hold.
    SIZE size = GetJpegPixelSize(job.bytes, job.size);
    if (size.cx <= 0 || size.cy <= 0)
        return false;
    std::vector<BYTE> row(std::size_t(size.cx) * 4);
    job.row = row.data();
    job.rowSize = row.size();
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

bool DecompressJpegForBox(const BYTE* bytes, std::size_t size, int boxWidth, int boxHeight, CDIBitmap& bitmap)
{
    CJpegDecodeJob job;
    job.bytes = bytes;
    job.size = size;
    job.scaleDenominator = 0;
    job.boxWidth = boxWidth;
    job.boxHeight = boxHeight;
    job.bitmap = &bitmap;
    return DecodeJpeg(job);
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
