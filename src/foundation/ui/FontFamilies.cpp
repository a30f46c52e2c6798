/*
 * Lists the installed fonts of one family through fontconfig, noting for each whether it is
 * TrueType and whether its pitch is fixed. An empty face or a fontconfig failure gives an empty
 * list.
 */
#include "foundation/ui/FontFamilies.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <memory>

#include "foundation/LogFont.h"

namespace {

struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetFree {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetFree {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

} // namespace

std::vector<CInstalledFont> ListInstalledFonts(const std::string& face)
{
    std::vector<CInstalledFont> fonts;
    if (face.empty() || !FcInit())
        return fonts;
    std::unique_ptr<FcPattern, PatternFree> pattern(FcPatternCreate());
    if (!pattern)
        return fonts;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    std::unique_ptr<FcObjectSet, ObjectSetFree> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, FC_SPACING, static_cast<char*>(nullptr)));
    // The pattern holds only the family, so each style of it can yield its own entry; the object
    // set limits what is returned to the three properties named above.
    std::unique_ptr<FcFontSet, FontSetFree> set(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!set)
        return fonts;
    for (int i = 0; i < set->nfont; ++i) {
        CInstalledFont font;
        // The string stays owned by the pattern and is not freed here.
        FcChar8* format = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch && format)
            font.trueType = std::strcmp(reinterpret_cast<const char*>(format), "TrueType") == 0;
        // The value stays proportional when the font states no spacing. Dual-width fonts rank
        // below FC_MONO and so count as variable pitch.
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing);
        font.pitchAndFamily = spacing >= FC_MONO ? FIXED_PITCH : VARIABLE_PITCH;
        fonts.push_back(font);
    }
    return fonts;
}
