// korvane-picture-loader: reads one picture file on standard input and writes its first frame on
// standard output as "KVPX", width and height (32 bits each, little-endian), then the rows
// top-down, four bytes a pixel: red, green, blue, alpha. Exit status 0 on success. It runs as a
// process of its own so that a picture that hangs or crashes its decoder cannot take the program
// with it.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The formats the picture loader stands for; others (SVG with its outside references among
// them) are refused.
const char* const kAcceptedFormats[] = {"gif", "tiff", "ico", "wmf", "bmp", "jpeg", "png"};
constexpr std::size_t kMaxInput = std::size_t(512) << 20;
constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 28;

bool IsAcceptedFormat(GdkPixbufFormat* format)
{
    if (!format)
        return false;
    gchar* name = gdk_pixbuf_format_get_name(format);
    bool accepted = false;
    for (const char* known : kAcceptedFormats)
        accepted = accepted || (name && std::strcmp(name, known) == 0);
    g_free(name);
    return accepted;
}

bool WriteAll(const void* data, std::size_t size)
{
    const auto* at = static_cast<const unsigned char*>(data);
    while (size) {
        const ssize_t written = write(1, at, size);
        if (written <= 0)
            return false;
        at += written;
        size -= std::size_t(written);
    }
    return true;
}

void PutDword(unsigned char* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

bool WritePicture(GdkPixbuf* pixbuf)
{
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    if (width < 1 || height < 1 || std::uint64_t(width) * std::uint64_t(height) > kMaxPixels ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || (channels != 3 && channels != 4))
        return false;
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) && channels == 4;
    unsigned char header[12] = {'K', 'V', 'P', 'X'};
    PutDword(header + 4, std::uint32_t(width));
    PutDword(header + 8, std::uint32_t(height));
    if (!WriteAll(header, sizeof header))
        return false;
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    std::vector<unsigned char> row(std::size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        const guchar* source = pixels + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < width; ++x) {
            const guchar* p = source + std::size_t(x) * std::size_t(channels);
            unsigned char* q = row.data() + 4 * std::size_t(x);
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
            q[3] = alpha ? p[3] : 255;
        }
        if (!WriteAll(row.data(), row.size()))
            return false;
    }
    return true;
}

int Run()
{
    std::vector<unsigned char> input;
    unsigned char buffer[65536];
    for (;;) {
        const ssize_t got = read(0, buffer, sizeof buffer);
        if (got < 0)
            return 1;
        if (got == 0)
            break;
        if (input.size() + std::size_t(got) > kMaxInput)
            return 1;
        input.insert(input.end(), buffer, buffer + got);
    }
    if (input.empty())
        return 1;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    GError* error = nullptr;
    bool done = gdk_pixbuf_loader_write(loader, input.data(), input.size(), &error);
    done = gdk_pixbuf_loader_close(loader, done ? &error : nullptr) && done;
    if (error)
        g_error_free(error);
    GdkPixbuf* pixbuf = done && IsAcceptedFormat(gdk_pixbuf_loader_get_format(loader))
                            ? gdk_pixbuf_loader_get_pixbuf(loader) // an animation's first frame
                            : nullptr;
    const bool written = pixbuf && WritePicture(pixbuf);
    g_object_unref(loader);
    return written ? 0 : 1;
}

} // namespace

int main()
{
    // The libraries keep caches until exit: leave without the leak check's exit handlers.
    _exit(Run());
}
