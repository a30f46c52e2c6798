/*
 * Carries out the commands that change the values, font, style and colour of list fields,
 * check-box fields and columns. EditListValues and ChooseCellFont open a dialog for the item they
 * are given, whereas RunFieldCommand and UpdateFieldCommand act only on the cell being edited,
 * which EditedCell finds. Those two return true for a command that is theirs, even if nothing
 * could be changed, and false to leave it to others. After a change the item is marked as changed
 * and Repaint brings its window up to date.
 */
#include "database/ui/FieldValueHost.h"

#include <wx/app.h>

#include "database/ColumnData.h"
#include "database/ui/EditComboValuesDlg.h"
#include "elements/ElementsHost.h"
#include "forms/CellFields.h"
#include "forms/CheckBoxField.h"
#include "forms/FieldData.h"
#include "forms/ListField.h"
#include "forms/ui/CellFieldViews.h"
#include "foundation/ui/FontDialog.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "views/ItemCommands.h"
#include "views/ui/ElemView.h"

namespace {

// Null without an application object, in which case the dialogs open without a parent.
wxWindow* TopWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

// The field's own window shows the new values.
void RefreshAfterValues(CElementData* item)
{
    // The cast also fails for an item without a view; the item itself is then asked to redraw.
    auto* view = dynamic_cast<CComboBoxFieldView*>(item->GetView());
    if (view)
        view->FillList();
    else
        item->RedrawView();
}

constexpr int kItemPane = 2;
constexpr int kFontDialog = 697;

// The cell of a list or check-box field that is being edited; null otherwise.
CCellProperty* EditedCell(CElementData* item)
{
    // All three must hold: an item, the same item as the current element, and the item pane
    // active. Otherwise the commands below count as not handled.
    if (!item || CElementData::CurrentElement != item || ElementsHost().application.Get().GetActivePane() != kItemPane)
        return nullptr;
    if (CComboBoxField* list = item->AsListField())
        return &list->GetProperty();
    if (CCheckBoxField* box = item->AsCheckBoxField())
        return &box->GetProperty();
    return nullptr;
}

// As UpdateFieldCommand reads them, 698 is italic, 699 strikeout, 701 underline and 702 bold; 700
// is not among them.
bool IsStyleCommand(int command) { return command == 698 || command == 699 || command == 701 || command == 702; }

// A new font also changes the height of the dropped list's lines.
void Repaint(CElementData* item)
{
    if (auto* view = dynamic_cast<CComboBoxFieldView*>(item->GetView())) {
        view->FillList();
        view->FitToCombo();
    }
    item->RedrawView();
}

} // namespace

bool CWxFieldValueCommands::HasListValues(CElementData* item)
{
    if (!item)
        return false;
    if (item->AsListField())
        return true;
    CColumnData* column = item->AsColumn();
    return column && column->GetKind() == FK_LIST;
}

bool CWxFieldValueCommands::EditListValues(CElementData* item)
{
    if (!HasListValues(item))
        return false;
    // The item could go away while the modal dialog runs, so the reference is asked again before
    // the item is refreshed.
    CElementRef kept(item);
    CEditComboValuesDlg dialog(item, TopWindow());
    const bool ok = dialog.ShowModal() == wxID_OK;
    if (ok && kept.Get())
        RefreshAfterValues(item);
    return ok;
}

bool CWxFieldValueCommands::ChooseCellFont(CElementData* item)
{
    if (!item)
        return false;
    // The first matching kind decides: list field, check box, then plain field. Only when none of
    // them fits is the item tried as a column, so target and column are never both set.
    CCellProperty* target = nullptr;
    if (CComboBoxField* list = item->AsListField())
        target = &list->GetProperty();
    else if (CCheckBoxField* box = item->AsCheckBoxField())
        target = &box->GetProperty();
    else if (CFieldData* field = item->AsField())
        target = &field->GetProperty();
    CColumnData* column = target ? nullptr : item->AsColumn();
    if (!target && !column)
        return false;
    // A column without cells is turned down before the dialog opens.
    if (column && column->GetCellCount() == 0)
        return false;
    // The dialog works on a copy, so cancelling it leaves the item as it was.
    CCellProperty copy(target ? *target : column->GetDefaultProperty());
    LOGFONT font = copy.GetFontStruct();
    COLORREF color = copy.GetTextColor();
    if (!ChooseFontDialog(font, color, CF_EFFECTS, TopWindow()))
        return false;
    copy.SetFont(font, color);
    // List and check-box fields take the format through their own MergeFormat; a plain field has
    // it merged into its property directly.
    if (CComboBoxField* list = item->AsListField())
        list->MergeFormat(copy, MERGE_ASSIGN);
    else if (CCheckBoxField* box = item->AsCheckBoxField())
        box->MergeFormat(copy, MERGE_ASSIGN);
    else if (target)
        target->MergeFormat(copy, MERGE_ASSIGN);
    if (column) {
        column->GetDefaultProperty().SetFont(font, color);
        // Each cell starts from a copy of its own property, so only font and colour become the
        // same across the column and the rest of a cell's format is carried over.
        for (int i = 0; i < column->GetCellCount(); ++i) {
            CCellProperty cell(column->GetCellConst(i));
            cell.SetFont(font, color);
            column->SetCell(i, cell, MERGE_ASSIGN);
        }
    }
    item->SetChanged(true, true);
    Repaint(item);
    return true;
}

bool CWxFieldValueCommands::RunFieldCommand(CElementData* item, int command)
{
    CCellProperty* cell = EditedCell(item);
    if (!cell)
        return false;
    // EditedCell returns a cell only for these two kinds, so an item that is not a list is a check
    // box and the calls below need no null test.
    const bool list = item->AsListField() != nullptr;
    if (command >= ID_CAPTION_COLOR_FIRST && command <= ID_CAPTION_COLOR_LAST) {
        LogUserAction(list ? "Edit combobox color" : "Edit checkbox color");
        // Colours are counted from the first id: ID_CAPTION_COLOR_FIRST + 3 gives index 3.
        const int index = command - ID_CAPTION_COLOR_FIRST;
        const bool done = list ? item->AsListField()->ApplyColorCommand(index) : item->AsCheckBoxField()->ApplyColorCommand(index);
        if (done)
            Repaint(item);
        return true;
    }
    if (IsStyleCommand(command)) {
        // A read-only item or one without a parent stays as it is, yet the command counts as
        // handled. UpdateFieldCommand disables the style commands under the same condition.
        if (item->GetReadOnlySource() || !item->GetParent())
            return true;
        ToggleCellFontStyle(*cell, command);
        item->SetChanged(true, true);
        Repaint(item);
        return true;
    }
    if (command == kFontDialog) {
        LogUserAction(list ? "Combobox font dialog" : "Checkbox font dialog");
        if (!item->GetParent() || item->GetReadOnlySource())
            return true;
        LOGFONT font = cell->GetFontStruct();
        COLORREF color = cell->GetTextColor();
        if (ChooseFontDialog(font, color, CF_EFFECTS, TopWindow())) {
            cell->SetFont(font, color);
            item->SetChanged(true, true);
            Repaint(item);
        }
        return true;
    }
    return false;
}

// Fills the state only for the commands that RunFieldCommand handles; on false the caller's state
// is left untouched.
bool CWxFieldValueCommands::UpdateFieldCommand(CElementData* item, int command, CItemCommandState& state)
{
    CCellProperty* cell = EditedCell(item);
    if (!cell)
        return false;
    const bool editable = item->GetParent() && !item->GetReadOnlySource();
    if (command >= ID_CAPTION_COLOR_FIRST && command <= ID_CAPTION_COLOR_LAST) {
        state = CItemCommandState{};
        state.enabled = editable;
        return true;
    }
    if (IsStyleCommand(command)) {
        const LOGFONT font = cell->GetFontStruct();
        // Reset first, so that nothing from an earlier command remains in the state.
        state = CItemCommandState{};
        state.enabled = editable;
        // Bold is checked for exactly FW_BOLD (700); a font of weight 800 shows no check mark.
        state.checked = command == 702   ? font.lfWeight == FW_BOLD
                        : command == 698 ? font.lfItalic != 0
                        : command == 701 ? font.lfUnderline != 0
                                         : font.lfStrikeOut != 0;
        return true;
    }
    if (command == kFontDialog) {
        state = CItemCommandState{};
        state.enabled = item->GetParent() != nullptr;
        return true;
    }
    return false;
}
