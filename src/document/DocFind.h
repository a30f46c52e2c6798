#pragma once
// Finding and replacing in notes: the search object as notes read it, the flags word of a
// replace run, the replace dialog's settings, the marks the editor view paints by, and the
// host that confirms each replacement.

#include <cstdint>
#include <string>

#include "elements/SearchKey.h"
#include "document/DocumentHost.h"
#include "elements/ElemReplace.h"
#include "elements/RegularExpression.h"
#include "elements/SearchQuery.h"

class CDocData;


// While set, note windows do not highlight the hits of the last search.
extern bool theHitHighlightSuppressed;
// Raised by Find Next when it passed the end of a note's text; the view reports "Passed the end
// of text. Press F3 to continue." and lowers it.
extern bool theFindPassedEnd;

// While set, the editor view paints the selection of a note that is not in edit mode.
extern bool theSelectionShownOutsideEdit;

// A replace walk over the whole text of a document that stands in for another text (a database
// cell in its column): no undo step of its own, and the owner prepares the first confirmation.
class ITextReplaceOwner
{
public:
    virtual ~ITextReplaceOwner() = default;
    // Before the first confirmation: the owner shows the text; false ends the walk as a Close.
    virtual bool PrepareConfirmation() = 0;
    // After each confirmation: whether what the text stands for is still there.
    virtual bool IsStillThere() = 0;
};

struct CTextReplaceResult {
    int count = 0;         // the replacements, or -1 minus them after a Close
    bool replaced = false; // the text changed
    bool shown = false;    // a confirmation was shown
    bool vanished = false; // the document went away during a confirmation
};

CTextReplaceResult ReplaceInWholeText(CDocData& doc, CSearchQuery& search, std::string& replacement,
                                      uint32_t& flags, ITextReplaceOwner& owner);

// Where a saved caret goes when the text [hitStart, hitEnd) became [newStart, newEnd).
int32_t MoveSavedCaret(int32_t caret, int32_t hitStart, int32_t hitEnd, int32_t newStart, int32_t newEnd,
                       int32_t textLength);
