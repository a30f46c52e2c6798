#pragma once
// CCellFieldElement: what the check-box and list fields share as items: the one embedded cell
// property that holds their value, font and colour, the undo step of a stay in edit mode, the
// item toolbar, and the form, format and colour work on the property.

#include <string>

#include "cells/CellProperty.h"
#include "elements/ElemData.h"
#include "forms/CellFields.h"

class CCollectionData;

class CCellFieldElement : public CElementData
{
public:
    int GetTypeGroup() const override { return EG_ITEM; }
    bool IsFieldLike() const override { return true; }
    bool HasEditMode() const override { return true; }
    int GetItemToolbarButtonCount() override { return kCellFieldToolbarButtons; }
    const CItemToolbarButton* GetItemToolbarButton(int index) override;
    void OnEnterEditMode() override;
    void OnExitEditMode() override;
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;

    CCellProperty& GetProperty() { return m_property; }
    const CCellProperty& GetProperty() const { return m_property; }
    bool MergeFormat(const CCellProperty& other, int mode);
    int InsertIntoForm(CCollectionData* form, const std::string& caption, int width, int height, int index);
    // Colour command 12288 + index: 0-15 the palette, 16 the field font's default colour.
    bool ApplyColorCommand(int index);

protected:
    CCellFieldElement() = default;
    explicit CCellFieldElement(const CElementData& source) : CElementData(source) {}
    // A copy takes the element part only: each kind sets up and takes the property itself, and
    // an edit-mode undo step is never shared.
    CCellFieldElement(const CCellFieldElement& source) : CElementData(source) {}
    CCellFieldElement& operator=(const CCellFieldElement&) = delete;

    // The value an edit-mode stay may change: the mark or the chosen entry.
    virtual int EditModeValue() const = 0;

    CCellProperty m_property;

private:
    CCellFieldEditUndo m_editUndo;
};
