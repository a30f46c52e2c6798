#pragma once
// Cut, Copy, Paste and Paste as Plain Text of whole items: the selected lines or the target
// item go to the clipboard; a paste makes items from the clipboard in the insertion topic.

#include <span>
#include <string>
#include <vector>

#include "commands/CommandFrame.h"
#include "platform/DataSource.h"
#include "foundation/CommandIds.h"

namespace ClipboardCmd {
constexpr int Cut = ID_EDIT_CUT;
constexpr int Copy = ID_EDIT_COPY;
constexpr int Paste = ID_EDIT_PASTE;
constexpr int PastePlainText = ID_PASTE_PLAIN_TEXT;
constexpr int InsertFromClipboard = 856;
} // namespace ClipboardCmd

// The undo code a paste records for the items it inserts.
constexpr int kUndoPaste = 82;

std::span<const CMainCommand> ClipboardCommands();

// One choice of Insert From Clipboard: a format of the clipboard, its name and what it makes.
struct CPasteSpecialEntry {
    UINT format = 0;
    std::string name;
    std::string result;
};
// The choices the data offers, in the dialog's order: only the formats items can be made of.
std::vector<CPasteSpecialEntry> GetPasteSpecialEntries(const COleDataSource& data);
// The dialog that chooses is CommandsHost().dialogs.ChoosePasteSpecial.
void OnInsertFromClipboard();

// A note of pasted text of several lines (the note kind lives above the topics); null when none
// could be made.
CElementData* MakePastedNote(const std::string& text, UINT format);
