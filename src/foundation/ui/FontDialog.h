#pragma once
// Font records and wx fonts, and the font dialog on a record.

#include <wx/font.h>

#include "foundation/LogFont.h"

class wxWindow;

// The face of "Symbol" and "WingDings" records draws in an ordinary face (their bytes map to glyphs).
wxFont FontFromLogFont(const LOGFONT& font, int ppiY);
LOGFONT LogFontFromFont(const wxFont& font, int ppiY);

// Font dialog flag that also offers colour, underline and strike-out.
constexpr unsigned CF_EFFECTS = 0x100;

// Shows the font dialog on the record and colour (0x00BBGGRR); on OK both take the user's choice.
bool ChooseFontDialog(LOGFONT& font, COLORREF& color, unsigned flags, wxWindow* parent = nullptr);
// The same for a font: on OK the font is made anew from the chosen record.
bool ChooseFontForObject(wxFont& font, COLORREF& color, unsigned flags, wxWindow* parent = nullptr);
