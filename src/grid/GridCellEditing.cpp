#include "grid/GridCellEditing.h"

#include <algorithm>

#include "cells/CellProperty.h"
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
    if (typedKey)
        format.SetHasValue(false);
    format.SetAltFont(false);
    field.GetProperty().MergeFormat(format, MERGE_ASSIGN);
    field.GetProperty().SetAltFont(false);
    // The cell's font command in front of an empty text keeps typed characters in that font.
    field.SetText(typedKey ? cell.FormatResult(std::string()) : cellText, false);
    field.SetCaret(std::max(0, int(field.GetTextRef().size()) - 1));
    field.SetAnchor(field.GetCaret());
}

std::string EditorCommitText(const std::string& editorText, const CCellProperty& cell)
{
    std::string text = editorText;
    // The end marker of the editor's text is not the cell's.
    while (!text.empty() && text.back() == kEndMarker)
        text.pop_back();
    if (cell.GetValueType() == CVT_NUMBER && cell.GetNumberFormat() == NF_PERCENTAGE) {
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
    default: return -1;
    }
}
