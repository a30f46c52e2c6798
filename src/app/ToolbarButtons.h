#pragma once
// The main toolbar's table of available buttons and the user's button list (table indices in
// toolbar order; separators may repeat, a command button should appear once).

#include <cstdint>
#include <string>
#include <vector>

struct TOOLBAR_BUTTON
{
    std::uint32_t command; // 0 for a separator
    int image;             // picture in the toolbar strip, -1 for separators
    const char* name;
    int level;             // lowest complexity level of the default list; 0 always, 5 never
};

constexpr int kToolbarButtonCount = 141;
constexpr int kFirstSeparatorButton = 5;

const TOOLBAR_BUTTON& GetToolbarButton(int index);
bool IsSeparatorButton(int index);
int FindButtonIndex(std::uint32_t command); // first entry with that command, or -1
// Gives the first entry with the command another picture; answers whether it changed.
bool SetToolbarButtonImage(std::uint32_t command, int image);

std::string ButtonListToText(const std::vector<int>& list);
// Indices of 141 and above are skipped; reading stops at damage. Nothing read gives the default.
std::vector<int> ButtonListFromText(const std::string& text, int complexityLevel);
std::vector<int> DefaultButtonList(int complexityLevel);
void NormalizeButtonList(std::vector<int>& list); // drops later repeats of command buttons

// The right-click edits of a toolbar; each answers whether the list changed.
bool RemoveButtonAt(std::vector<int>& list, int position);
bool MoveButtonLeft(std::vector<int>& list, int position);
bool MoveButtonRight(std::vector<int>& list, int position);
// A negative position or one beyond the end appends. Refused when the list is full.
bool InsertButtonAt(std::vector<int>& list, int position, int index);
// The command entries of the table that are not on the list, in table order: what Insert Button offers.
std::vector<int> ButtonsOffToolbar(const std::vector<int>& list);
