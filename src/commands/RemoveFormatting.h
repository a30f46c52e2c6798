#pragma once
// Remove Formatting: the chosen text styles of items reset to their defaults, in their text, in
// their captions or in both, for one item, a topic's children or the selected items, as one undo
// step. The choice is the remove-formatting word (setting "DefaultAttributes"); the dialog that
// edits it is the dialogs folder's, installed in CommandsHost().dialogs.

#include <cstdint>
#include <span>
#include <vector>

class CElementData;
struct CMainCommand;

constexpr int kUndoRemoveFormatting = 49;

// The scope word: the items' text, their captions.
constexpr uint32_t kFormatText = 0x200;
constexpr uint32_t kFormatCaption = 0x100;

// One style box of the dialog and its bit in the remove-formatting word.
struct CFormattingStyleBox {
    int control;
    const char* label;
    int bit;
};
const std::vector<CFormattingStyleBox>& RemoveFormattingStyleBoxes();
// The bits the style boxes own; the word's other bits stay as they are.
uint32_t RemoveFormattingStyleBits();

uint32_t GetRemoveFormattingWord();
// Stores the style boxes' bits (styles, other bits ignored) into the word, for this run and the
// settings file.
void SetRemoveFormattingStyles(uint32_t styles);

// How the dialog's scope boxes start for the item (null: the selected items). A scope that
// starts off is hidden and the other one is fixed.
struct CFormattingScope {
    bool text = true;
    bool caption = true;
};
CFormattingScope InitialFormattingScope(CElementData* item);

// The dialog's OK with the scope word: resets the selected items (after the question) or the
// item. False when the dialog stays open (no scope given).
bool ApplyRemoveFormatting(CElementData* item, uint32_t scope);

void OnRemoveFormatting();
bool CanRemoveFormatting();

std::span<const CMainCommand> RemoveFormattingCommands();
