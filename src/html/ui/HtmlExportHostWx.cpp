/*
 * Answers the HTML export's questions about colours, selector icons and the Escape key through
 * wxWidgets. InstallHtmlExportHost hands the one host object to the HTML module, and calls then
 * arrive through the IHtmlExportHost interface.
 */
#include "html/ui/HtmlExportHostWx.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "foundation/ui/WindowUtilWx.h"
#include "html/HtmlExportHost.h"
#include "selector/ui/ColorSet.h"
#include "selector/ui/SelectorIcons.h"

namespace {

class CWxHtmlExportHost final : public IHtmlExportHost
{
public:
    COLORREF GetSystemColor(HtmlSysColor which) override
    {
        // Indexed by the value of HtmlSysColor, so the order here must follow that enum.
        static const wxSystemColour kColours[] = {wxSYS_COLOUR_WINDOW,    wxSYS_COLOUR_WINDOWTEXT,    wxSYS_COLOUR_BTNFACE,
                                                  wxSYS_COLOUR_BTNTEXT,   wxSYS_COLOUR_HIGHLIGHT,     wxSYS_COLOUR_HIGHLIGHTTEXT,
                                                  wxSYS_COLOUR_GRAYTEXT,  wxSYS_COLOUR_BTNSHADOW};
        const wxColour colour = wxSystemSettings::GetColour(kColours[int(which)]);
        return RGB(colour.Red(), colour.Green(), colour.Blue());
    }
    COLORREF GetColorSetColor(int row) override { return ColorSetColorRef(row); }
    void DrawSelectorIcon(int icon, int size, COLORREF background, CRgbBitmap& out) override
    {
        // Icon numbers start at 1; others are left to the base class.
        if (icon < 1 || icon > kSelectorIconCount) {
            IHtmlExportHost::DrawSelectorIcon(icon, size, background, out);
            return;
        }
        wxBitmap bitmap(size, size, 24);
        {
            // The inner block destroys the DC, releasing the bitmap before its pixels are read.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(wxColour(GetRValue(background), GetGValue(background), GetBValue(background))));
            dc.Clear();
            wxBitmap picture = SelectorIconBitmap(icon);
            if (picture.GetWidth() != size)
                picture = wxBitmap(picture.ConvertToImage().Scale(size, size, wxIMAGE_QUALITY_HIGH));
            dc.DrawBitmap(picture, 0, 0, true);
        }
        const wxImage image = bitmap.ConvertToImage();
        // Clipped to both sizes: size 16 into a 12 by 20 bitmap fills 12 columns and 16 rows and
        // leaves the rest untouched.
        for (int y = 0; y < size && y < out.height; ++y)
            for (int x = 0; x < size && x < out.width; ++x)
                out.At(x, y) = RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    // Without the :: the name would find this member, which takes no argument.
    bool IsEscapePending() override { return ::IsEscapePending(true); }
};

} // namespace

void InstallHtmlExportHost()
{
    // Static, so the installed pointer stays valid after the return.
    static CWxHtmlExportHost host;
    HtmlHost().exportHost.Install(&host);
}
