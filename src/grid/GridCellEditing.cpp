/*
 * Supports editing a grid cell in place: it creates the editor field, loads it, interprets its
 * keys and turns its text back into cell text. A text editor is filled by PrepareTextEditor, and
 * EditorCommitText later undoes what belongs to the editor alone. For formulas,
 * FindFormulaReferences locates references in the plain text; PlanCellReference uses them to place
 * a picked cell, and ColourFormulaReferences takes such ranges to colour them.
 */
#include "grid/GridCellEditing.h"

#include <algorithm>

#include "cells/CellProperty.h"
#include "document/DocCmd.h"
#include "foundation/RtfString.h"
#include "foundation/UtilText.h"
#include "forms/CheckBoxField.h"
#include "forms/FieldData.h"
#include "forms/ListField.h"

std::unique_ptr<CElementData> CreateEditorField(int kind)
{
    switch (kind) {
    case FK_NONE:
    case FK_TEXT: return std::make_unique<CStringField>();
    case FK_NUMERIC: return std::make_unique<CNumericField>();
    case FK_DATE: return std::make_unique<CDateField>();
    case FK_CURRENCY: return std::make_unique<CCurrencyField>();
    case FK_TIME: return std::make_unique<CTimeField>();
    case FK_LIST: return std::make_unique<CComboBoxField>();
    case FK_CHECK: return std::make_unique<CCheckBoxField>();
    // A kind without an editor gives null, which the caller has to check.
    default: return nullptr;
    }
}

bool IsTextEditorKind(int kind)
{
    return kind == FK_NONE || kind == FK_TEXT || kind == FK_NUMERIC || kind == FK_DATE || kind == FK_CURRENCY ||
           kind == FK_TIME;
}

void PrepareTextEditor(CFieldData& field, const CCellProperty& cell, const std::string& cellText, bool typedKey)
{
    field.SetDocFlags(field.GetDocFlags() | DOCF_CELL_EDITOR);
    CCellProperty format(cell);
    // A typed key replaces the content, so the old value is not carried into the editor.
    if (typedKey)
        format.SetHasValue(false);
    format.SetAltFont(false);
    field.GetProperty().MergeFormat(format, MERGE_ASSIGN);
    // Cleared again after the merge, so the editor's own property ends with it off.
    field.GetProperty().SetAltFont(false);
    // The cell's font command in front of an empty text keeps typed characters in that font.
    field.SetText(typedKey ? cell.FormatResult(std::string()) : cellText, false);
    // The caret goes before the last byte of the field's text, or to 0 if it is empty. The anchor
    // joins it, so nothing is selected.
    field.SetCaret(std::max(0, int(field.GetTextRef().size()) - 1));
    field.SetAnchor(field.GetCaret());
}

std::string EditorCommitText(const std::string& editorText, const CCellProperty& cell)
{
    std::string text = editorText;
    // The end marker of the editor's text is not the cell's.
    while (!text.empty() && text.back() == kEndMarker)
        text.pop_back();
    // A formula's coloured references are the editor's: the cell keeps the text's own font.
    std::string formula = text;
    StripCommandRuns(formula);
    if (IsFormulaText(formula))
        return GetFirstFontCommand(text, true) + formula;
    if (cell.GetValueType() == CVT_NUMBER && cell.GetNumberFormat() == NF_PERCENTAGE) {
        // The test runs on a stripped copy while the sign is added to the text with its commands:
        // "12" becomes "12%", "12%" stays, and an emptied cell stays empty.
        std::string plain = text;
        StripCommandRuns(plain);
        TrimBlanks(plain);
        if (!plain.empty() && plain.find('%') == std::string::npos && plain[0] != '=')
            text += '%';
    }
    return text;
}

EEditorKey DecideEditorKey(int key, bool ctrl, bool shift, bool listEditor, bool multiLine)
{
    switch (key) {
    case 9: return shift ? EEditorKey::CommitPrevious : EEditorKey::CommitNext;
    // A list editor commits with or without ctrl; other editors keep the ctrl combination for
    // themselves.
    case 13: return listEditor || !ctrl ? EEditorKey::CommitStay : EEditorKey::NotTaken;
    case 27: return EEditorKey::Cancel;
    case 38: return multiLine ? EEditorKey::NotTaken : EEditorKey::CommitUp;
    case 40: return multiLine ? EEditorKey::NotTaken : EEditorKey::CommitDown;
    default: return EEditorKey::NotTaken;
    }
}

int EditorKeyMove(EEditorKey action)
{
    switch (action) {
    case EEditorKey::CommitNext: return 4;
    case EEditorKey::CommitPrevious: return 5;
    case EEditorKey::CommitUp: return 0;
    case EEditorKey::CommitDown: return 1;
    // Staying, cancelling and keys not taken give no move.
    default: return -1;
    }
}

std::vector<CFormulaRange> FindFormulaReferences(const CCellLink& link, const std::string& plain)
{
    std::vector<CFormulaRange> found;
    for (size_t pos = 0; pos < plain.size();) {
        // Quoted text holds no references.
        if (plain[pos] == '"') {
            // In =A1+"B2" the quoted part is jumped over as a whole; a quote left open ends the
            // search.
            const size_t close = plain.find('"', pos + 1);
            pos = close == std::string::npos ? plain.size() : close + 1;
            continue;
        }
        size_t end = 0;
        CLinkAddr address;
        // Requiring end > pos makes the loop advance. The ranges come out in ascending order
        // without overlap, as byte offsets into plain.
        if (link.ParseReference(plain, pos, end, address) && end > pos) {
            found.push_back(CFormulaRange{pos, end, address});
            pos = end;
        } else {
            ++pos;
        }
    }
    return found;
}

std::string A1Reference(int row, int column)
{
    std::string letters;
    // Letters have no zero digit, hence the c - 1: column 26 is "Z" and column 28 gives 'B', then
    // 'A', so "AB". A column below 1 yields no letters.
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}

bool PlanCellReference(const CCellLink& link, const std::string& plain, size_t caret, int row, int column,
                       size_t& start, size_t& end, std::string& reference)
{
    // There must be a character before the caret, as it is read below.
    if (caret == 0 || caret > plain.size())
        return false;
    reference = A1Reference(row, column);
    for (const CFormulaRange& found : FindFormulaReferences(link, plain))
        if (found.start <= caret && caret <= found.end) {
            start = found.start;
            end = found.end;
            return true;
        }
    // The word before the caret must be empty: the caret follows an operator or a separator.
    static const std::string separators = " +-/*[(:=,<>&^;";
    const char before = plain[caret - 1];
    if (separators.find(before) == std::string::npos)
        return false;
    // An empty range means insertion: after =A1+ the reference goes in at 4.
    start = end = caret;
    return true;
}

std::string ColourFormulaReferences(const std::string& rich, const std::vector<CFormulaRange>& references,
                                    const std::vector<uint32_t>& colours)
{
    std::string plain = rich;
    // The end marker and what follows are dropped before stripping; the reference offsets must
    // refer to this stripped text.
    if (const size_t end = plain.find(kEndMarker); end != std::string::npos)
        plain.erase(end);
    StripCommandRuns(plain);
    // The font in force at the start; one put in by an earlier colouring is no base.
    const std::string font = GetFirstFontCommand(rich, true);
    const std::string base = font.empty() ? std::string(kDefaultFontCommand) : font;
    std::string out = font;
    size_t done = 0;
    // Without colours the text is returned in its own font, and the modulo below never divides by
    // zero.
    for (size_t i = 0; i < references.size() && !colours.empty(); ++i) {
        const CFormulaRange& reference = references[i];
        // Ranges that overlap an earlier one, are empty or run past the text stay uncoloured.
        if (reference.start < done || reference.end <= reference.start || reference.end > plain.size())
            continue;
        std::string coloured = base;
        // Colours repeat in turn: with three of them, the fourth reference takes the first again.
        FontCmdSetColorLetter(coloured, char('A' + (colours[i % colours.size()] & 0xF)), false);
        out.append(plain, done, reference.start - done);
        out += coloured;
        out.append(plain, reference.start, reference.end - reference.start);
        // The text after the reference is in the text's own font again.
        if (reference.end < plain.size())
            out += base;
        done = reference.end;
    }
    out.append(plain, done, std::string::npos);
    return out;
}
