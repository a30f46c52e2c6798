// The buttons the item toolbar shows for a note.
#include "document/DocData.h"
#include "foundation/CommandIds.h"

namespace {

constexpr int kKindToggle = 1, kKindParagraph = 2, kKindCommand = 5;

const CItemToolbarButton kNoteButtons[] = {
    {697, 31, "Format Font", 0, kKindToggle},
    {1145, 95, "Increase Font Size", 0, kKindCommand},
    {1147, 94, "Decrease Font Size", 0, kKindCommand},
    {700, 81, "Remove Formatting", 0, kKindCommand},
    {703, 32, "Paragraph", 0, kKindParagraph},
    {0, -1, "---- Separator", 0, 0},
    {702, 14, "Bold", 0, kKindToggle},
    {698, 15, "Italic", 0, kKindToggle},
    {701, 13, "Underline", 0, kKindToggle},
    {699, 93, "Strikeout", 0, kKindCommand},
    {1443, 111, "Superscript", 0, kKindCommand},
    {1444, 112, "Subscript", 0, kKindCommand},
    {0, -1, "---- Separator", 0, 0},
    {704, 52, "Center", 0, kKindCommand},
    {712, 51, "Left Justify", 0, kKindCommand},
    {ID_INDENT_PARAGRAPH, 118, "Indent Paragraph", 0, kKindCommand},
    {ID_UNINDENT_PARAGRAPH, 119, "Unindent Paragraph", 0, kKindCommand},
    {0, -1, "---- Separator", 0, 0},
    {784, 37, "Check Spelling", 0, kKindCommand},
    {1094, 76, "Thesaurus", 0, kKindCommand},
    {0, -1, "---- Separator", 0, 0},
    {713, 86, "Stamp Date", 0, kKindCommand},
    {714, 87, "Stamp Time", 0, kKindCommand},
    {715, 88, "Sequential Numbering", 0, kKindCommand},
    {0, -1, "---- Separator", 0, 0},
    {1042, 96, "Insert Attachment", 0, kKindCommand},
    {1537, 124, "Text background color", 0, kKindCommand},
};
constexpr int kNoteButtonCount = static_cast<int>(sizeof kNoteButtons / sizeof kNoteButtons[0]);
static_assert(kNoteButtonCount == 27);

} // namespace

// A grid cell's edit buffer holds a formula: it asks for no item toolbar.
int CDocData::GetItemToolbarFlags()
{
    return (m_dwFlags & DOCF_CELL_EDITOR) ? 0 : ITB_FONT_NAME | ITB_FONT_SIZE | 0x02;
}

int CDocData::GetItemToolbarButtonCount() { return kNoteButtonCount; }

const CItemToolbarButton* CDocData::GetItemToolbarButton(int index)
{
    return index >= 0 && index < kNoteButtonCount ? &kNoteButtons[index] : nullptr;
}
