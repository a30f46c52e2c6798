#pragma once
// Cut, Copy, Paste and Paste as Plain Text of whole items: the selected lines or the target
// item go to the clipboard; a paste makes items from the clipboard in the insertion topic.

#include <span>

#include "commands/CommandFrame.h"

namespace ClipboardCmd {
constexpr int Cut = 57635;
constexpr int Copy = 57634;
constexpr int Paste = 57637;
constexpr int PastePlainText = 1426;
} // namespace ClipboardCmd

// The undo code a paste records for the items it inserts.
constexpr int kUndoPaste = 82;

std::span<const CMainCommand> ClipboardCommands();

// Lets pasted text of several lines become a note (the note kind lives above the topics).
void RegisterPastedNotes();
