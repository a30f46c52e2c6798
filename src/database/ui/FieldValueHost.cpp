#include "database/ui/FieldValueHost.h"

#include <wx/app.h>

#include "database/ColumnData.h"
#include "database/ui/EditComboValuesDlg.h"
#include "forms/CheckBoxField.h"
#include "forms/FieldData.h"
#include "forms/ListField.h"
#include "forms/ui/CellFieldViews.h"
#include "foundation/ui/FontDialog.h"
#include "views/ui/ElemView.h"

namespace {

wxWindow* TopWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

// The field's own window shows the new values.
void RefreshAfterValues(CElementData* item)
{
    auto* view = dynamic_cast<CComboBoxFieldView*>(item->GetView());
    if (view)
        view->FillList();
    else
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
    if (column && column->GetCellCount() == 0)
        return false;
    CCellProperty copy(target ? *target : column->GetDefaultProperty());
    LOGFONT font = copy.GetFontStruct();
    COLORREF color = copy.GetTextColor();
    if (!ChooseFontDialog(font, color, CF_EFFECTS, TopWindow()))
        return false;
    copy.SetFont(font, color);
    if (CComboBoxField* list = item->AsListField())
        list->MergeFormat(copy, MERGE_ASSIGN);
    else if (CCheckBoxField* box = item->AsCheckBoxField())
        box->MergeFormat(copy, MERGE_ASSIGN);
    else if (target)
        target->MergeFormat(copy, MERGE_ASSIGN);
    if (column) {
        column->GetDefaultProperty().SetFont(font, color);
        for (int i = 0; i < column->GetCellCount(); ++i) {
            CCellProperty cell(column->GetCellConst(i));
            cell.SetFont(font, color);
            column->SetCell(i, cell, MERGE_ASSIGN);
        }
    }
    item->SetChanged(true, true);
    item->RedrawView();
    return true;
}
