#pragma once
// CCheckBoxField: a form field whose value is one check mark, kept in an embedded cell property
// of the check-box value type together with its font and colour.

#include <cstdint>
#include <string>

#include "forms/CellFieldElement.h"

class CComboBoxField;
class CDocData;
class CFieldData;

class CCheckBoxField : public CCellFieldElement
{
    KV_DECLARE_SERIAL(CCheckBoxField)

public:
    CCheckBoxField();
    CCheckBoxField(const CCheckBoxField& source);
    explicit CCheckBoxField(const CComboBoxField& list);
    explicit CCheckBoxField(const CDocData& note);
    explicit CCheckBoxField(CFieldData& field);
    // The element part of source and the given property, made a check box.
    CCheckBoxField(const CElementData& source, const CCellProperty& property);
    ~CCheckBoxField() override;

    void Serialize(CArchive& ar) override;
    int32_t GetArchiveSize() override;
    CElementData* Clone() const override { return new CCheckBoxField(*this); }
    CElementData* CreateSameType() const override { return new CCheckBoxField; }
    std::string GetTypeName() const override { return "CheckBox Field"; }
    int GetTypeCode() const override { return ET_CHECKBOX_FIELD; }
    int GetSettingsType() const override { return ET_CHECKBOX_FIELD; }
    int GetKindIcon() override { return 28; }
    std::string GetIconTip(int icon) override;
    int GetSearchType() const override { return int(0x80040000u); }
    bool SupportsCollapse() const override { return true; }
    CCheckBoxField* AsCheckBoxField() override { return this; }

    // The buttons, the font boxes and the palette whose colour the colour command applies.
    int GetItemToolbarFlags() override { return m_inGridEditor ? 0 : 25 | ITB_PALETTE; }

    // Text of the mark: mode 1 when form has bit 2, else mode 0.
    std::string GetTextForm(int form);
    std::string GetText() override { return GetTextForm(5); }
    void CopyAttributes(CElementData* other) override;
    bool IsSameAs(CElementData* other) override;
    bool BuildContextMenu(CKorvaneMenu* menu) override;
    int ConvertInto(int typeCode, int arg) override;

    bool GetCheck() const { return m_property.GetCheck(); }
    // The click of the box: refused (false) while read-only; marks the field changed.
    bool SetCheckByUser(bool checked);
    void SetInGridEditor(bool on) { m_inGridEditor = on ? 1 : 0; }
    bool IsInGridEditor() const { return m_inGridEditor != 0; }

private:
    int EditModeValue() const override { return GetCheck(); }
    void ResetSetup();

    uint8_t m_inGridEditor = 0;
};
