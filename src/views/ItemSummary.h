#pragma once
// Item summaries written into notes (captions in bold, chosen body lines, one note after the
// other as they fill), the plain outline of captions, and the stamp values that fill a new
// item's caption made from a template.

#include <ctime>
#include <string>

#include "elements/ElemData.h"

class CDocData;

// The Create Summary settings as the summary reads them.
struct CSummarySettings {
    bool doCaptions = true;        // SummaryDoCaptions
    bool doBodyText = false;       // SummaryDoBodyText
    bool byMarker = false;         // SummarySummaryByMarker
    std::string marker;            // SummaryMarker
    bool includeMarker = true;     // SummaryIncludeMarker
    int lineFrom = 1;              // SummaryLineFrom
    int lineThru = 1;              // SummaryLineThru
    int maxIndentLevel = 10;       // SummaryMaxIndentLevel: depth of the topic walk
};

// A note holds at most this many characters before the summary goes on in a new one.
constexpr size_t kSummaryNoteRoom = 102400;
// Blanks per level of the outline form.
constexpr int kOutlineIndent = 5;

// Appends the item's summary to target (a new note after it when it is full; the counter
// numbers their captions "Summary1", "Summary2", ...); a topic also writes its children one
// level deeper. Answers 1.
int WriteSummary(CElementData* item, CDocData*& target, const CSummarySettings& settings, int level, int& counter);
// Appends the item's outline line (a topic: "* " before its caption, then its children).
void WriteSummaryOutline(CElementData* item, std::string& out, const CSummarySettings& settings, int level);

// The stamp texts of now: the date in the long or short form, the time with the seconds
// inserted when asked.
CStampValues MakeStampValues(CElementData* item, bool longDate, bool showSeconds, std::time_t now);
// Puts ":SS" one before the first 'm' (else one before the first 'M'; else at the end).
std::string InsertSeconds(const std::string& time, int seconds);
