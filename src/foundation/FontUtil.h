// Font helpers: points and logical heights at the screen's resolution, making and comparing font
// records, and the compact text form of a font: size, colour letter, style letters, character-set
// code and face ("10JB:Arial"). The character-set codes are the document model's (document text host).
#pragma once

#include <string>
#include <vector>

#include "foundation/ColorUtil.h"

struct LOGFONT;

// Screen resolution used for points <-> height; 96 unless the user interface sets another.
void SetScreenPixelsPerInch(int ppi);
int GetScreenPixelsPerInch();

// number * numerator / denominator, rounded half away from zero.
int MulDiv(int number, int numerator, int denominator);

// The negative logical height of a character height in points, and back.
int PointsToHeight(int points);
int HeightToPoints(int height);

// A zeroed record of normal weight, the default character set and the face (at most 31 bytes).
void MakeLogFont(LOGFONT& font, const char* face, int points, int pixelsPerInch);
void SetLogFontDefaults(LOGFONT& font);
// Default character set and pitch; complete takes the pitch and family of the first installed
// font of the face.
void PrepareLogFont(LOGFONT& font, bool complete);
// Every numeric field and the face name, case and all.
bool SameLogFont(const LOGFONT& a, const LOGFONT& b);
// Whether a font setting still holds its built-in default of the face and size (made at the
// screen's resolution or at 96 pixels an inch), or no face at all.
bool IsBuiltInFont(const LOGFONT& font, const char* face, int points);
// Whether the installed fonts of the family are TrueType, stopping at the first that is not.
bool IsTrueTypeFamily(const char* face);

// The symbol faces ("Symbol", "WingDings", any case) and the character a byte of theirs shows
// (bullets, Greek letters, check boxes); for another face the byte itself.
bool IsSymbolFace(const char* face);
char32_t SymbolFaceGlyph(const char* face, unsigned char c);

// An installed font of a family (FoundationHost().fonts lists them).
struct CInstalledFont {
    unsigned char pitchAndFamily = 0;
    bool trueType = false;
};

void FontToCompactForm(const LOGFONT& font, KvColor color, std::string& out);
void CompactFormToFont(const std::string& text, LOGFONT& font, KvColor& color);
