#pragma once
// Quick texts: the user's phrases (the setting QuickText, one a line) that complete the word
// typed before a note's caret. The matching, the one list of matches, the prefix taken from the
// note, the edits the popup makes while it narrows the list, and the popup's place on the screen.

#include <cstdint>
#include <string>
#include <vector>

class CDocData;

// The prefix is shorter than the quick text, which begins with it regardless of case.
bool QuickTextMatches(const std::string& quickText, const std::string& prefix);
// The matches: every line of source (carriage returns dropped, split at line feeds, in order)
// that matches the prefix; empty lines never match.
void BuildQuickTextList(const std::string& source, const std::string& prefix);
// Drops the matches that no longer match the longer prefix.
void RefineQuickTextList(const std::string& prefix);
const std::vector<std::string>& GetQuickTextMatches();
// The matches in the popup's order: case-insensitive, ties in the setting's order.
std::vector<std::string> SortedQuickTextMatches();

// The selected text and its start (the selection is dropped, the caret at its end), or else the
// word before the caret: from after the last word separator, command or line end up to the caret.
void GetQuickTextPrefix(CDocData& note, std::string& text, int32_t& start);

// What a request for completion came to.
enum class QuickTextOutcome {
    Refused,   // the note may not be edited here: the caller beeps
    Nothing,   // no prefix
    NoMatch,   // the caller beeps
    Completed, // one match: its rest went in at the caret
    Offer,     // the popup opens with the matches, the prefix and its start
};

// Command 1305 (Alt+Shift+End). activePane: the note's view is the active pane.
QuickTextOutcome CompleteQuickText(CDocData& note, bool activePane, const std::string& source, std::string& prefix,
                                   int32_t& start);
// Alt+Shift with a character: the character goes in first and is the prefix; one match is
// offered too.
QuickTextOutcome StartQuickText(CDocData& note, bool activePane, const std::string& source, char character,
                                std::string& prefix, int32_t& start);

// The popup's edits of the note; each answers whether the popup stays open.
// A character typed while the list has the keyboard goes in and narrows the list.
bool TypeQuickTextChar(CDocData& note, std::string& prefix, char character);
// Backspace takes the prefix's last character out of the note; the list is built anew.
bool EraseQuickTextChar(CDocData& note, std::string& prefix, const std::string& source);
// OK: the typed prefix (start up to the caret) gives way to the chosen quick text (none: just
// the prefix goes).
void AcceptQuickText(CDocData& note, int32_t start, const std::string* chosen);

// The popup's top-left for a caret at x on a line (screen coordinates): below the line unless
// that passes the screen's bottom (then above it), moved left when it would pass the right edge.
void FitPopupToScreen(int caretX, int lineTop, int lineHeight, int width, int height, int screenWidth,
                      int screenHeight, int& x, int& y);
