#pragma once
// Item summaries written into notes (captions in bold, chosen body lines, one note after the
// other as they fill), the outline summary of a topic (headings by point size or an indented
// outline) that a topic becomes as a note, the plain outline of captions, and the stamp values
// that fill a new item's caption made from a template.

#include <ctime>
#include <map>
#include <string>

#include "elements/ElemData.h"

class CCollectionData;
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

// What the outline summary reads of the settings (the Outline options page edits them).
struct COutlineSummaryOptions {
    bool byPointSize = false;     // SummaryByPointSize: headings in the caption fonts, else indentation
    bool captionsOnly = false;    // SummaryCaptionsOnly: the items' lines without body texts
    int pageBreakLevel = 10;      // SummaryPageBreakIncr: a page break before topics of this level; 0 none
    bool tabCharacters = false;   // SummaryDefaultTabs: indent with tab characters, else indented paragraphs
    double indentInches = 0.2;    // SummaryTabInches: indentation per level of indented paragraphs
    double basicTabInches = 0.5;  // BasicTabInches: the editor's tab width
    int tabType = 0;              // TabType: the editor's tab kind
    // The font commands of the caption levels 0 to 7 (font and colour letter); empty: the default.
    std::string captionFonts[8];
};

// A note holds at most this many characters before the summary goes on in a new one.
constexpr size_t kSummaryNoteRoom = 102400;

// The note when count more characters fit into it, else a new note standing directly below it in
// its topic with its caption and user attributes (the one to go on writing into).
CDocData* SummaryNoteWithRoom(CDocData* note, size_t count);
// The item's selector caption part as rich text that starts in the font in effect at the end of
// note: its check-mark column, its columns a tab apart, its colour and text style as font commands.
std::string BuildSummaryLine(CElementData* item, CDocData* note, int maxLength);
// The outline level of every item of the subtree, counted from the bottom: a topic without
// children 0, else one above the largest of its children, which then all share that largest.
void ComputeOutlineLevels(CElementData* item, std::map<const CElementData*, int>& levels);
// Every layout command of the text gets the left indent, and a default layout with it goes first.
void IndentLayouts(std::string& text, double inches);
// A new topic whose first child is the summary note of the topic (more notes below it when the
// text grows long); withOwnLine false leaves the topic's own line out.
CCollectionData* BuildSummary(CCollectionData* topic, bool withOwnLine, const COutlineSummaryOptions& options);
// The topic replaced by its summary (one note, or a topic holding the notes) as one undo step:
// 1 when done or refused quietly, 0 when nothing could be made.
int ConvertTopicToNote(CCollectionData* topic, const COutlineSummaryOptions& options);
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
