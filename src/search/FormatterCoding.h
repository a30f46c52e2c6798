#pragma once
// The escape coding of the formatter edit controls: raw text for the program, an escaped display
// text for the window (tab as \t, the wildcard 0x1F as ?, '?' as \?, other control bytes as \xHH).
// Also the clipboard exchange of those controls and the history lists of the search combos.

#include <cstddef>
#include <string>
#include <vector>

constexpr std::size_t kFormatterDisplayLimit = 1000;

// Raw to display. Encoding stops once limit - 1 characters are written, and before a byte whose
// display form would pass the limit (0: no limit).
std::string EncodeFormatted(const std::string& raw, bool codeCommands,
                            std::size_t limit = kFormatterDisplayLimit);
// Display to raw; unknown escapes stay as typed.
std::string DecodeFormatted(const std::string& display, bool codeCommands);

// Removes command runs (0x01 up to 0x02) and a final 0x17.
std::string RemoveCommandRuns(const std::string& text);

// Copies text to the clipboard in the program's rich-text format and, without command runs, as
// plain text; false when the clipboard refused it.
bool FormatterCopyToClipboard(const std::string& raw);
// The clipboard's text, from the program's format when offered, else plain text; command runs
// are removed from the program's format unless codeCommands. False when neither is offered.
bool FormatterPasteFromClipboard(bool codeCommands, std::string& raw);

// A history list, newest first (the search combos' lists).
// Adds text at the top: the list is cut to maxCount - 1 items, an equal item (case-insensitive,
// or byte for byte when caseSensitive) is removed unless it is at the top already.
void AddToHistoryList(std::vector<std::string>& items, const std::string& text, bool caseSensitive,
                      int maxCount);
// The list joined by 0x01 as the settings keep it, and back.
std::string JoinHistory(const std::vector<std::string>& items);
std::vector<std::string> SplitHistory(const std::string& joined);
