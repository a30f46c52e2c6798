/*
 * Converts between font records and wx fonts at a given vertical resolution, and runs the font
 * dialog on either form. ChooseFontDialog turns the record into a wx font, shows it, and turns the
 * choice back into a record; ChooseFontForObject wraps that in one more conversion each way. Both
 * leave the caller's font and colour untouched when the dialog is not confirmed.
 */
#include "foundation/ui/FontDialog.h"

#include <wx/app.h>
#include <wx/fontdlg.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/FontUtil.h"
#include "platform/ui/WxColour.h"
#include "platform/ui/WxText.h"

wxFont FontFromLogFont(const LOGFONT& font, int ppiY)
{
    if (ppiY <= 0)
        ppiY = 96;
    // The face array may be filled to its last byte with no terminator, so the length is bounded.
    wxString face = CodePageToWx(std::string_view(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)));
    if (face.IsEmpty() || face.IsSameAs("Symbol", false) || face.IsSameAs("WingDings", false))
        face = "Liberation Sans";
    // A negative height is the character height without internal leading, which is the size
    // in points at that resolution; a positive one is the cell height, which wx fits in pixels.
    wxFontInfo info = font.lfHeight > 0 ? wxFontInfo(wxSize(0, font.lfHeight))
                                        : wxFontInfo(font.lfHeight < 0 ? -font.lfHeight * 72.0 / ppiY : 10.0);
    info.FaceName(face);
    info.Weight(font.lfWeight > 0 ? font.lfWeight : wxFONTWEIGHT_NORMAL);
    info.Italic(font.lfItalic != 0);
    info.Underlined(font.lfUnderline != 0);
    info.Strikethrough(font.lfStrikeOut != 0);
    return wxFont(info);
}

LOGFONT LogFontFromFont(const wxFont& font, int ppiY)
{
    if (ppiY <= 0)
        ppiY = 96;
    LOGFONT record;
    MakeLogFont(record, WxToCodePage(font.GetFaceName()).c_str(), 0, ppiY);
    // The height is written negative on both paths, meaning character height: 9 points at 96 ppi
    // give -12, which FontFromLogFont reads back as 12 * 72 / 96 = 9 points.
    if (font.IsUsingSizeInPixels() && font.GetPixelSize().y > 0)
        record.lfHeight = -font.GetPixelSize().y;
    else
        record.lfHeight = -static_cast<int>(std::lround(font.GetFractionalPointSize() * ppiY / 72));
    if (record.lfHeight == 0)
        record.lfHeight = -MulDiv(10, ppiY, 72);
    record.lfWeight = font.GetNumericWeight();
    record.lfItalic = font.GetStyle() != wxFONTSTYLE_NORMAL;
    record.lfUnderline = font.GetUnderlined();
    record.lfStrikeOut = font.GetStrikethrough();
    return record;
}

bool ChooseFontDialog(LOGFONT& font, COLORREF& color, unsigned flags, wxWindow* parent)
{
    const int ppi = GetScreenPixelsPerInch();
    wxFontData data;
    // The dialog offers sizes in points.
    wxFont initial = FontFromLogFont(font, ppi);
    // Replaces the size for both signs of the height, so a cell height of 16 at 96 ppi is offered
    // as 12 points; height 0 starts at 10.
    initial.SetFractionalPointSize(font.lfHeight ? std::abs(font.lfHeight) * 72.0 / ppi : 10.0);
    data.SetInitialFont(initial);
    data.SetColour(ToWxColour(color));
    data.EnableEffects((flags & CF_EFFECTS) != 0);
    wxFontDialog dialog(parent ? parent : wxTheApp->GetTopWindow(), data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const wxFontData& chosen = dialog.GetFontData();
    const LOGFONT before = font;
    font = LogFontFromFont(chosen.GetChosenFont(), ppi);
    // The record was built anew from a wx font, so character set and pitch are carried over from
    // the old one.
    font.lfCharSet = before.lfCharSet;
    font.lfPitchAndFamily = before.lfPitchAndFamily;
    const wxColour c = chosen.GetColour();
    if (c.IsOk())
        color = FromWxColour(c);
    return true;
}

bool ChooseFontForObject(wxFont& font, COLORREF& color, unsigned flags, wxWindow* parent)
{
    const int ppi = GetScreenPixelsPerInch();
    LOGFONT record = LogFontFromFont(font, ppi);
    if (!ChooseFontDialog(record, color, flags, parent))
        return false;
    font = FontFromLogFont(record, ppi);
    return true;
}
