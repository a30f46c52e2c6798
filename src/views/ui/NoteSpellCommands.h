#pragma once
// The spelling commands of a note's editor view: Spelling (784) and the dialog's Resume
// (61672) check the note through the misspelled-word dialog; Thesaurus (1094) and the word
// choices (10495 "More...", 10496-10505 one choice each) replace the word at the caret; Add to
// Dictionary (1467) adds it to a user dictionary.

#include <cstdint>

#include "views/ItemCommands.h"

class CDocData;
class CDocView;
class CElementData;
class wxDC;
class wxWindow;

namespace SpellCmd {
constexpr int Spelling = 784;
constexpr int Thesaurus = 1094;
constexpr int MoreChoices = 10495;
constexpr int FirstChoice = 10496;
constexpr int LastChoice = 10505;
} // namespace SpellCmd

bool IsNoteSpellingCommand(int command);
// Whether the view answers the command; when it does, state holds its enabling.
bool UpdateNoteSpellingCommand(CDocData* doc, int command, CItemCommandState& state);
// Runs the command for the note shown in view; false when it is not one of these.
bool RunNoteSpellingCommand(wxWindow* view, CDocData* doc, bool inEditMode, int command);
// Spelling (784) and the dialog's Resume (61672) for the view of an item that is not a note:
// its caption is checked (a topic's only with CheckTopicCaptions on).
bool UpdateCaptionSpellingCommand(CElementData* item, int command, CItemCommandState& state);
bool RunCaptionSpellingCommand(wxWindow* view, CElementData* item, int command);
// A blank was typed at pos: with WarnMisspelledWords on, the word before it is offered for
// correction.
void CheckLastTypedWord(wxWindow* view, CDocData* doc, int32_t pos);
// With AlwaysHighlightMisspelledWords on, zigzags under the misspelled words of the lines the
// view has just painted.
void UnderlineMisspelledWords(CDocView& view, wxDC& dc, CDocData* doc);
// A click into a note while the misspelled-word dialog waits: the check ends and the dialog
// stays in its Resume state (also without a window manager telling it that it lost activation).
void OnNoteViewClicked();
