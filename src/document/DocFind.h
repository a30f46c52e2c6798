#pragma once
// Finding and replacing in notes: the search object as notes read it, the flags word of a
// replace run, the replace dialog's settings, the marks the editor view paints by, and the
// host that confirms each replacement.

#include <cstdint>
#include <string>

#include "elements/SearchKey.h"
#include "document/DocumentHost.h"
#include "elements/RegularExpression.h"
#include "elements/SearchQuery.h"

class CDocData;

// The flags word of FindReplace.
enum : uint32_t {
    FRF_TEXTS = 0x1,
    FRF_CAPTIONS = 0x2,
    FRF_SMART_CASE = 0x8,
    FRF_REPLACE_ALL = 0x20,
    FRF_STYLE_BOLD = 0x100,
    FRF_STYLE_ITALIC = 0x200,
    FRF_STYLE_STRIKEOUT = 0x400,
    FRF_STYLE_UNDERLINE = 0x800,
    FRF_CLEAR_STYLES = 0x1000,
    FRF_ADD_STYLES = 0x2000,
    FRF_SET_STYLES = 0x4000,
    FRF_READ_ONLY_MET = 0x40000000,
};

// "Replace &Styles", the face and the palette colour under "Replace by" (16 default, -1 keep).
extern bool theReplaceStyles;
extern std::string theReplaceFaceName;
extern int theReplaceColor;

// While set, note windows do not highlight the hits of the last search.
extern bool theHitHighlightSuppressed;
// Raised by Find Next when it passed the end of a note's text; the view reports "Passed the end
// of text. Press F3 to continue." and lowers it.
extern bool theFindPassedEnd;

// While set, the editor view paints the selection of a note that is not in edit mode.
extern bool theSelectionShownOutsideEdit;

// Where a saved caret goes when the text [hitStart, hitEnd) became [newStart, newEnd).
int32_t MoveSavedCaret(int32_t caret, int32_t hitStart, int32_t hitEnd, int32_t newStart, int32_t newEnd,
                       int32_t textLength);
