/*
 * Forwards the shared field operations to free functions, handing them the element and its one
 * cell property.
 */
#include "forms/CellFieldElement.h"

const CItemToolbarButton* CCellFieldElement::GetItemToolbarButton(int index) { return GetCellFieldToolbarButton(index); }

void CCellFieldElement::OnEnterEditMode()
{
    // The value is noted before the base class starts the edit, so that Exit can compare with the
    // untouched state.
    m_editUndo.Enter(*this, EditModeValue());
    CElementData::OnEnterEditMode();
}

void CCellFieldElement::OnExitEditMode()
{
    // The base class ends the edit first; the value compared afterwards is then the final one.
    CElementData::OnExitEditMode();
    m_editUndo.Exit(EditModeValue());
}

bool CCellFieldElement::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    return IsCellFieldOperationAllowed(*this, GetTypeCode(), query, answered);
}

bool CCellFieldElement::MergeFormat(const CCellProperty& other, int mode) { return MergeCellFormat(m_property, other, mode); }

int CCellFieldElement::InsertIntoForm(CCollectionData* form, const std::string& caption, int width, int height,
                                      int index)
{
    return InsertCellFieldIntoForm(*this, m_property, form, caption, width, height, index);
}

bool CCellFieldElement::ApplyColorCommand(int index) { return ApplyCellColorCommand(*this, m_property, index); }
