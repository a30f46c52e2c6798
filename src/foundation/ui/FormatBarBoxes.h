#pragma once
// The font-name box (1510) and the font-size box (1511) of the item toolbar, for the views that
// fill them and read them. The application tells where they are (FoundationHost().formatBar).

#include <string>
#include <vector>

class wxWindow;

constexpr int kFontNameBoxId = 1510;
constexpr int kFontSizeBoxId = 1511;

// The boxes of the current view's format bar, else the main window's; null when none is shown.
wxWindow* GetFontNameCombo();
wxWindow* GetFontSizeCombo();

// The selected entry of a box, else the text of its edit field.
std::string GetAttributeBoxText(wxWindow* box);
// Shows the text in the box's edit field unless the box has the focus.
void ShowAttributeBoxText(wxWindow* box, const std::string& text);
// Puts the entries into the box's list, unless it holds them already.
void FillAttributeBox(wxWindow* box, const std::vector<std::string>& entries);
