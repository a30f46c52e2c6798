// The compact text form of a font: size, colour letter, style letters, character-set code and
// face ("10JB:Arial"). The character-set codes are the document model's (document text host).
#pragma once

#include <string>

#include "foundation/ColorUtil.h"

struct LOGFONT;

// Screen resolution used for points <-> height; 96 unless the user interface sets another.
void SetScreenPixelsPerInch(int ppi);
int GetScreenPixelsPerInch();

void FontToCompactForm(const LOGFONT& font, KvColor color, std::string& out);
void CompactFormToFont(const std::string& text, LOGFONT& font, KvColor& color);
