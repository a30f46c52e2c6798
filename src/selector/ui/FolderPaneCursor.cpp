/*
 * Fetches a named cursor of the desktop's theme as a picture and turns it into a wxCursor or into
 * bare numbers with the alpha of its pixels. Both public functions go through ThemePicture, read
 * the pixel buffer directly and release the picture before they return.
 */
#include "selector/ui/FolderPaneCursor.h"

#include <gdk/gdk.h>
#include <wx/image.h>

#include <cstdlib>

namespace {

// The picture of the theme's cursor, with its hot spot as the options "x_hot" and "y_hot"; null
// when the theme has none. The caller unrefs it.
GdkPixbuf* ThemePicture(const char* name)
{
    GdkDisplay* display = gdk_display_get_default();
    GdkCursor* themed = display ? gdk_cursor_new_from_name(display, name) : nullptr;
    if (!themed)
        return nullptr;
    GdkPixbuf* picture = gdk_cursor_get_image(themed);
    // The picture has a reference of its own, so the cursor can go first. The picture may still be
    // null, which both callers test.
    g_object_unref(themed);
    return picture;
}

// A picture that carries no such option puts the hot spot at 0, its left or top edge.
int HotSpot(GdkPixbuf* picture, const char* option)
{
    const char* value = gdk_pixbuf_get_option(picture, option);
    return value ? std::atoi(value) : 0;
}

} // namespace

wxCursor ThemeCursor(const char* name)
{
    GdkPixbuf* picture = ThemePicture(name);
    if (!picture)
        return wxCursor();
    const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
    const int stride = gdk_pixbuf_get_rowstride(picture), channels = gdk_pixbuf_get_n_channels(picture);
    const bool alpha = gdk_pixbuf_get_has_alpha(picture) && channels == 4;
    const guchar* pixels = gdk_pixbuf_get_pixels(picture);
    wxImage image(width, height, false);
    if (alpha)
        image.InitAlpha();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are stepped by the stride, since they may be padded: with 3 channels, width 3
            // and stride 12, pixel (1, 2) starts at 2 * 12 + 1 * 3 = 27.
            const guchar* p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
            if (alpha)
                image.SetAlpha(x, y, p[3]);
        }
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, HotSpot(picture, "x_hot"));
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, HotSpot(picture, "y_hot"));
    g_object_unref(picture);
    return wxCursor(image);
}

CThemeCursorShape ThemeCursorShape(const char* name)
{
    CThemeCursorShape shape;
    GdkPixbuf* picture = ThemePicture(name);
    if (!picture)
        return shape;
    // A picture without an alpha channel leaves the shape empty, just as a missing cursor does.
    if (gdk_pixbuf_get_n_channels(picture) == 4) {
        shape.width = gdk_pixbuf_get_width(picture);
        shape.height = gdk_pixbuf_get_height(picture);
        shape.hotX = HotSpot(picture, "x_hot");
        shape.hotY = HotSpot(picture, "y_hot");
        const guchar* pixels = gdk_pixbuf_get_pixels(picture);
        for (int y = 0; y < shape.height; ++y)
            for (int x = 0; x < shape.width; ++x)
                shape.alpha.push_back(pixels[y * gdk_pixbuf_get_rowstride(picture) + x * 4 + 3]);
    }
    g_object_unref(picture);
    return shape;
}
