#pragma once
// The entries both panes of a calendar's window put in the calendar's context menu.

class CKorvaneMenu;

// Cut, Copy, Paste and Delete Selection, each the main Edit menu holds, with its text and image,
// and a separator after them.
void AppendMainEditEntries(CKorvaneMenu& menu);
// The current task's entries: its colour menu, properties, execution and its place in the
// Selector (the grid puts a separator before the colour menu, the list after it).
void AppendTaskEntries(CKorvaneMenu& menu, bool separatorAfterColor);
