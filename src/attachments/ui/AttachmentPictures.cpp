/*
 * Turns picture bytes and file names into CWxAttachmentPicture objects. DecodePicture answers null
 * for bytes it cannot read. GetFileIcon tries the icon names of the file's type one after the
 * other in the theme folders and falls back to a drawn sheet, so its answer is never null. Both
 * register the image formats first and need no earlier setup.
 */
#include "attachments/ui/AttachmentPictures.h"

#include <gio/gio.h>

#include <cstdlib>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/tokenzr.h>

#include "platform/ui/WxText.h"

namespace {

// The handler list is global to wxWidgets and owns what is added; looking first keeps repeated
// calls from filling it with duplicates. BMP is missing here because wxWidgets registers it
// itself.
void AddImageHandlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF))
        wxImage::AddHandler(new wxGIFHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_TIFF))
        wxImage::AddHandler(new wxTIFFHandler);
}

wxBitmapType TypeOfKind(const std::string& kind)
{
    if (kind == "png")
        return wxBITMAP_TYPE_PNG;
    if (kind == "jpeg")
        return wxBITMAP_TYPE_JPEG;
    if (kind == "bmp")
        return wxBITMAP_TYPE_BMP;
    // For the remaining kinds, GIF and TIFF among them, wxWidgets finds the format from the data.
    return wxBITMAP_TYPE_ANY;
}

// A 32 x 32 icon of the Tango theme from the system's data folders; not ok when it is missing.
wxBitmap ThemeFileIcon(const std::string& name)
{
    // An unset and an empty variable both lead to the standard folders. The folders are searched
    // in their order, and a file that cannot be read passes the search on to the next one.
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    wxStringTokenizer folders(dirs && *dirs ? dirs : "/usr/local/share:/usr/share", ":");
    while (folders.HasMoreTokens()) {
        const wxString path = folders.GetNextToken() + "/icons/Tango/32x32/mimetypes/" + wxString::FromUTF8(name) + ".png";
        if (!wxFileExists(path))
            continue;
        wxLogNull quiet;
        wxImage image(path, wxBITMAP_TYPE_PNG);
        if (image.IsOk())
            return wxBitmap(image);
    }
    return wxBitmap();
}

} // namespace

CWxAttachmentPicture::CWxAttachmentPicture(const wxBitmap& picture) : bitmap(picture)
{
    // An invalid bitmap has no size to ask for, so it counts as 0 x 0.
    width = picture.IsOk() ? picture.GetWidth() : 0;
    height = picture.IsOk() ? picture.GetHeight() : 0;
    pixelWidth = width;
    pixelHeight = height;
}

std::shared_ptr<CAttachmentPicture> CWxAttachmentPictureHost::DecodePicture(const std::string& bytes,
                                                                            const std::string& kind)
{
    if (bytes.empty())
        return nullptr;
    AddImageHandlers();
    wxLogNull quiet; // a damaged picture is a false answer, not a message
    // The stream reads the caller's bytes in place without copying them; the image is complete
    // before they can go away.
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(stream, TypeOfKind(kind)) || !image.IsOk())
        return nullptr;
    return std::make_shared<CWxAttachmentPicture>(wxBitmap(image));
}

std::vector<std::string> FileTypeIconNames(const std::string& fileName)
{
    std::vector<std::string> names;
    gboolean uncertain = FALSE;
    // No data is passed, so the guess rests on the name alone and the file need not exist.
    gchar* type = g_content_type_guess(fileName.c_str(), nullptr, 0, &uncertain);
    if (!type)
        return names;
    if (gchar* mime = g_content_type_get_mime_type(type)) {
        std::string dashed = mime;
        for (char& c : dashed)
            if (c == '/')
                c = '-';
        // The exact type comes first, since the first name with an icon wins: application/pdf
        // gives "application-pdf", then "gnome-mime-application-pdf", and the generic name is
        // added last. A name listed twice costs only another search.
        names.push_back(dashed);
        names.push_back("gnome-mime-" + dashed);
        g_free(mime);
    }
    if (GIcon* icon = g_content_type_get_icon(type)) {
        // The names belong to the icon and must be copied before it is released.
        if (G_IS_THEMED_ICON(icon))
            for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon)); name && *name; ++name)
                names.emplace_back(*name);
        g_object_unref(icon);
    }
    if (gchar* generic = g_content_type_get_generic_icon_name(type)) {
        names.emplace_back(generic);
        g_free(generic);
    }
    g_free(type);
    return names;
}

wxBitmap ProgramAttachmentIcon()
{
    wxImage canvas(32, 32);
    canvas.InitAlpha();
    // Clears the opacity of each pixel, so that everything outside the sheet stays transparent.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            canvas.SetAlpha(x, y, 0);
    wxBitmap bitmap(canvas, 32);
    {
        // The inner block ends the drawing context, which lets go of the bitmap before it is
        // returned.
        wxMemoryDC dc(bitmap);
        dc.SetPen(wxPen(wxColour(80, 80, 80), 1));
        dc.SetBrush(*wxWHITE_BRUSH);
        const wxPoint sheet[] = {{6, 2}, {20, 2}, {26, 8}, {26, 29}, {6, 29}};
        dc.DrawPolygon(5, sheet);
        dc.DrawLine(20, 2, 20, 8);
        dc.DrawLine(20, 8, 26, 8);
        // Gives five text lines, at 12, 15, 18, 21 and 24.
        for (int y = 12; y < 27; y += 3)
            dc.DrawLine(9, y, 23, y);
    }
    return bitmap;
}

std::shared_ptr<CAttachmentPicture> CWxAttachmentPictureHost::GetFileIcon(const std::string& fileName)
{
    AddImageHandlers();
    for (const std::string& name : FileTypeIconNames(fileName)) {
        const wxBitmap icon = ThemeFileIcon(name);
        if (icon.IsOk())
            return std::make_shared<CWxAttachmentPicture>(icon);
    }
    return std::make_shared<CWxAttachmentPicture>(ProgramAttachmentIcon());
}
