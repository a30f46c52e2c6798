// The compact text form of a font: size, colour letter, style letters, character-set code and
// face ("10JB:Arial").
#pragma once

#include <string>

#include "foundation/ColorUtil.h"

struct LOGFONT;

// The document model's character-set codes (0xC0 to 0xD2): the set of a code (-1 none) and the
// code of a set (0 none). Without them no code character is written or read.
using CharsetFromCodeFunc = int (*)(unsigned char code);
using CharsetToCodeFunc = int (*)(int charset);
void SetCharsetCodeFuncs(CharsetFromCodeFunc fromCode, CharsetToCodeFunc toCode);

// Screen resolution used for points <-> height; 96 unless the user interface sets another.
void SetScreenPixelsPerInch(int ppi);
int GetScreenPixelsPerInch();

void FontToCompactForm(const LOGFONT& font, KvColor color, std::string& out);
void CompactFormToFont(const std::string& text, LOGFONT& font, KvColor& color);
