#pragma once
// The menu of form reply notes: one entry a listed note in outline order, ids 6145 up to 8192.

#include <string>
#include <vector>

class CDocData;

inline constexpr int kFirstFormReplyId = 6145;
inline constexpr int kLastFormReplyId = 8192;

struct CFormReplyEntry {
    std::string text; // the caption or "Untitled", " (n)" when taken, a mnemonic
    int command = 0;
    CDocData* note = nullptr;
    bool enabled = false;
};

// Outline order: the note higher in the outline first (negative when a comes first).
int CompareFormReplyOrder(CDocData* a, CDocData* b);
// The entries of the menu; every entry greyed unless enabled. The notes are remembered for
// FormReplyNoteOf.
std::vector<CFormReplyEntry> BuildFormReplyEntries(bool enabled);
// The note of a command of the last built menu; null when none or no longer listed.
CDocData* FormReplyNoteOf(int command);
