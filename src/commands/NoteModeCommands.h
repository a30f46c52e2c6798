#pragma once
// How notes are shown and edited, from the main window: word wrap for the selected notes, the
// markup (track changes) mode of one note or of the selected ones, and the automatic spell
// checker's marks.

#include <span>
#include <string>

#include "foundation/CommandIds.h"

struct CItemCommandState;
struct CMainCommand;

// The undo code of a wrap-mode change of several notes: "Group Wrap Mode", whose record keeps a
// copy of the note (the document flags are no item attributes).
constexpr int kUndoGroupWrapMode = 40;

// "Set Wrap to Screen mode to %s for %d selected item%s?"
std::string WrapQuestion(int oldMode, int notes);

void OnWrapSelectedNotes();
void OnUpdateWrapToScreen(int command, CItemCommandState& state);
void OnMarkupMode();
void OnUpdateMarkupMode(int command, CItemCommandState& state);
// Switches AlwaysHighlightMisspelledWords and redraws the current note.
void OnAutoSpellCheck();

std::span<const CMainCommand> NoteModeCommands();
