#pragma once
// Small services of the main window that commands and windows share.

class CElementView;
class wxStaticBitmap;
class wxWindow;

// The main window as the parent of a dialog; null while there is none or it is going away.
wxWindow* DialogParentWindow();

// The number of entries of the main window's Edit menu, not counting a last "Show all available
// menu items" entry; -1 without a main window or menu.
int GetEditMenuItemCount();
// Alt and the first character, then Alt and the second (when not 0), to the focused window: opens a
// menu and chooses an entry by their mnemonics.
void PostMenuKeys(char first, char second);
// The view that item commands go to: the first selected item's with a multi-selection, else the
// context menu's item's, else the current item's; null when that item has none.
CElementView* GetCommandTargetView();
// Whether an item that was decrypted for reading is encrypted again as the user leaves it: the
// remembered answer, or the question. While a topic removes the item no question can be shown, and
// a moved or deleted item must not stay in the clear: it is encrypted again.
bool AskForReencryption();
// The question before a second instance starts, with the box that stops it: true for Yes.
// stopAsking comes back set when the box was ticked and Yes or No chosen; Cancel (Escape, the
// close box) answers No for this start only.
bool AskForAnotherInstance(bool& stopAsking);

// The "NEW" badge (icon 1611, 16 x 16) as a static picture beside the control of a new feature.
wxStaticBitmap* NewFeatureMark(wxWindow* parent, int id);
// Shows the new-feature marks among the window's descendants while MarkNewFeatures is on and hides
// them otherwise; without a window, those of every top-level window.
void ShowNewFeatureMarks(wxWindow* window);
