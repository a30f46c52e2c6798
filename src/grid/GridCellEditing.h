#pragma once
// The in-place editor of a grid cell without its window: which field element edits a cell kind,
// how it is set up from the cell, what it commits, and what a key in it does.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/CellLink.h"

class CCellProperty;
class CElementData;
class CFieldData;

// The temporary field element that edits a cell of the kind (FK_; FK_NONE is edited as text):
// a text-like field, a list or a check-box field. Null for image cells and unknown kinds. The
// element belongs to no topic: it is never saved, journalled or listed.
std::unique_ptr<CElementData> CreateEditorField(int kind);
// Whether the kind is edited as text (text, number, date, currency, time).
bool IsTextEditorKind(int kind);

// A text-like editor takes the cell's format; its text is the cell's, or with a typed key an
// empty value in the cell's font, so that the key starts a new value.
void PrepareTextEditor(CFieldData& field, const CCellProperty& cell, const std::string& cellText, bool typedKey);
// The text an editor stores: a number cell in the percentage format gets '%' at the end.
std::string EditorCommitText(const std::string& editorText, const CCellProperty& cell);

// What a key pressed in the editor does.
enum class EEditorKey {
    NotTaken,        // the editor handles it
    CommitStay,      // Enter
    CommitNext,      // Tab
    CommitPrevious,  // Shift+Tab
    Cancel,          // Esc: nothing is stored
    CommitUp,        // Up in a one-line editor
    CommitDown,      // Down in a one-line editor
};
// key: the Windows virtual key. listEditor: the editor is a list; multiLine: Up and Down stay in
// the editor (a tall text editor, a list or a check box).
EEditorKey DecideEditorKey(int key, bool ctrl, bool shift, bool listEditor, bool multiLine);
// The neighbour move (MoveToNeighbourCell kind) after a taken key; -1 for none.
int EditorKeyMove(EEditorKey action);

// One cell reference of a formula: its place in the plain text (no command runs) and its cell.
struct CFormulaRange
{
    size_t start = 0, end = 0;
    CLinkAddr address;
};
// The references of a formula's plain text, first to last.
std::vector<CFormulaRange> FindFormulaReferences(const CCellLink& link, const std::string& plain);
// The reference a click on (row, column) puts into the formula at the caret (a plain position):
// it replaces the reference the caret is in or right after, else it goes in after an operator,
// a blank, '(' or '[' (or their like); false when the caret is at the start or inside a word.
bool PlanCellReference(const CCellLink& link, const std::string& plain, size_t caret, int row, int column,
                       size_t& start, size_t& end, std::string& reference);
// The formula's rich text with each reference in the colour of its entry in the highlight list
// (reference i takes entry i modulo the list's length; an entry's low four bits are a palette
// index) and everything else in the text's first font.
std::string ColourFormulaReferences(const std::string& rich, const std::vector<CFormulaRange>& references,
                                    const std::vector<uint32_t>& colours);
// "A1" for row 1 of column 1; columns past Z take two letters.
std::string A1Reference(int row, int column);
