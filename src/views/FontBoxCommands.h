#pragma once
// The item toolbar's font-name box (1510) and font-size box (1511) applied to a note.

#include <string>

#include "foundation/CommandIds.h"

class CDocData;

// Applies the box's text to the note's selection (or the typing font) as one undo step: a
// size from the text's leading number (nothing for 0 or no number), or a face name (nothing
// for an empty text). True when something was applied.
bool ApplyFontBoxText(CDocData* doc, int command, const std::string& text);
