#pragma once
// The replace run as the item kinds see it: the option word that the Replace command builds and
// every item operation reads and extends, the answers of a confirmation, the run-time replace
// state, and the host that confirms a caption hit.

#include <cstdint>
#include <string>

#include "platform/HostSlot.h"

class CElementData;

// The option word of FindReplace.
enum : uint32_t {
    FRF_TEXTS = 0x1,
    FRF_CAPTIONS = 0x2,
    FRF_WHOLE_WORDS = 0x4,
    FRF_SMART_CASE = 0x8,
    FRF_CASE_SENSITIVE = 0x10,
    FRF_REPLACE_ALL = 0x20,
    FRF_STYLE_BOLD = 0x100,
    FRF_STYLE_ITALIC = 0x200,
    FRF_STYLE_STRIKEOUT = 0x400,
    FRF_STYLE_UNDERLINE = 0x800,
    FRF_STYLE_MASK = 0xF00,
    FRF_CLEAR_STYLES = 0x1000,
    FRF_ADD_STYLES = 0x2000,
    FRF_SET_STYLES = 0x4000,
    FRF_TYPED_VALUE_MET = 0x20000000, // a cell's value type refused its new text; the cell was kept
    FRF_READ_ONLY_MET = 0x40000000,
};

// The answers of a confirmation.
enum : int { REPLACE_ANSWER_REPLACE = 1, REPLACE_ANSWER_CLOSE = 2, REPLACE_ANSWER_ALL = 10, REPLACE_ANSWER_SKIP = 1132 };

// "Replace &Styles", the face and the palette colour under "Replace by" (16 default, -1 keep).
extern bool theReplaceStyles;
extern std::string theReplaceFaceName;
extern int theReplaceColor;
// Set while a replace dialog exists: kinds and the engine match only what a replace can change.
extern bool theReplaceMode;
// Set with the replace dialog when the Selector held a multiple selection: only selected items
// count as hits.
extern bool theReplaceSelectionOnly;

// Whether a caption hit whose found text equals its replacement ends the walk: a style change
// is the point of the run, and the caption would be found there again.
bool ReplaceChangesStylesOnly();

// Whether the item is read-only (IsReadOnly with its message), which a replace run notes in
// flags as FRF_READ_ONLY_MET.
bool RefuseReadOnlyReplace(CElementData& item, uint32_t& flags);

// Adds two results of item operations: a negative one (the complement of its count) makes the
// sum the complement of the total.
int CombineReplaceResults(int sumSoFar, int result);

// What a caption replace asks of the user interface.
class ICaptionReplaceHost
{
public:
    virtual ~ICaptionReplaceHost() = default;
    // MAY: the item is about to show its first caption hit (made current, views and Selector
    // refreshed); by default nothing is shown.
    virtual void ShowItem(CElementData* /*item*/) {}
    // MAY: the caption's [hitStart, hitStart + hitLength) is the hit; found is the found text and
    // replacement may be edited. Answers a REPLACE_ANSWER_. By default Close, so that no caption
    // changes without a dialog.
    virtual int ConfirmCaptionReplace(CElementData* /*item*/, const std::string& /*found*/,
                                      std::string& /*replacement*/, int32_t /*hitStart*/, int32_t /*hitLength*/)
    {
        return REPLACE_ANSWER_CLOSE;
    }
};

struct CReplaceHost {
    CHostSlot<ICaptionReplaceHost> caption{"elements: caption replace"};
};

CReplaceHost& ReplaceHost();
