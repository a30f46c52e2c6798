/*
 * Decodes an image cell's compressed bytes and draws the picture fitted into the cell; the painter
 * returns false whenever it has drawn nothing.
 */
#include "grid/ui/GridPrintPictures.h"

#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "foundation/CompressedImage.h"
#include "grid/GridPrint.h"
#include "views/ui/WxDrawContext.h"

namespace {

bool DrawCellPicture(IDrawContext& context, const RECT& cell, const CCompressedImage& picture)
{
    auto* wx = dynamic_cast<CWxDrawContext*>(&context);
    if (!wx)
        return false;
    // Decoding needs a registered handler for the format. Each is added only if absent, and
    // wxImage then owns it.
    for (wxBitmapType type : {wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_JPEG})
        if (!wxImage::FindHandler(type))
            wxImage::AddHandler(type == wxBITMAP_TYPE_PNG ? static_cast<wxImageHandler*>(new wxPNGHandler)
                                                         : new wxJPEGHandler);
    const std::vector<BYTE>& bytes = picture.GetBytes();
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxImage image(in, wxBITMAP_TYPE_ANY);
    if (!image.IsOk())
        return false;
    const RECT r = FitPictureRect(cell, image.GetWidth(), image.GetHeight());
    const int width = r.right - r.left, height = r.bottom - r.top;
    // A very small cell can leave no pixels for the picture, and Scale needs a positive width and
    // height.
    if (width <= 0 || height <= 0)
        return false;
    wxDC& dc = wx->DC();
    // A graphics context scales the picture itself; a plain one gets it at its final size.
    if (auto* gcdc = dynamic_cast<wxGCDC*>(&dc); gcdc && gcdc->GetGraphicsContext()) {
        // Handing over the unscaled bitmap lets the graphics context use the picture's full
        // resolution.
        gcdc->GetGraphicsContext()->DrawBitmap(wxBitmap(image), r.left, r.top, width, height);
        return true;
    }
    dc.DrawBitmap(wxBitmap(image.Scale(width, height, wxIMAGE_QUALITY_HIGH)), r.left, r.top, false);
    return true;
}

} // namespace

void InstallCellPicturePrinting() { SetCellPicturePainter(&DrawCellPicture); }
