#pragma once
// CComboBoxField: a form field whose value is one entry of a list of texts, its own values or
// the cells of a database column looked up by the column's unique id. The list, the choice and
// the font live in one embedded cell property of the list value type.

#include <cstdint>
#include <string>

#include "forms/CellFieldElement.h"

class CCheckBoxField;
class CDocData;
class CFieldData;

class CComboBoxField : public CCellFieldElement
{
    KV_DECLARE_SERIAL(CComboBoxField)

public:
    // The run-time flag word (never stored; only the empty first entry is copied).
    enum : uint32_t { LF_EMPTY_FIRST = 1u << 0, LF_IN_GRID_EDITOR = 1u << 1 };

    CComboBoxField();
    CComboBoxField(const CComboBoxField& source);
    // The note's text cut at every carriage return into values.
    explicit CComboBoxField(const CDocData& note);
    explicit CComboBoxField(CFieldData& field);
    explicit CComboBoxField(const CCheckBoxField& box);
    // The element part of source and the given property, made a list (record forms, images).
    CComboBoxField(const CElementData& source, const CCellProperty& property);
    ~CComboBoxField() override;

    void Serialize(CArchive& ar) override;
    int32_t GetArchiveSize() override;
    CElementData* Clone() const override { return new CComboBoxField(*this); }
    CElementData* CreateSameType() const override { return new CComboBoxField; }
    std::string GetTypeName() const override { return "List Field"; }
    int GetTypeCode() const override { return ET_LIST_FIELD; }
    int GetSettingsType() const override { return ET_LIST_FIELD; }
    int GetSearchType() const override;
    // A replace leaves an e-mail's sender choice (search type 0x40000) alone: it is not searched
    // while the replace dialog exists, and its caption, which names its role, is never replaced.
    bool IsInSearchScope(CSearchQuery* search) override;
    int FindReplace(CSearchQuery* search, std::string& replacement, uint32_t& flags) override;
    CComboBoxField* AsListField() override { return this; }
    bool IsEMailHeaderField() const override;

    // The buttons, the font boxes and the palette whose colour the colour command applies.
    int GetItemToolbarFlags() override { return (m_flags & LF_IN_GRID_EDITOR) ? 0 : 0x19 | ITB_PALETTE; }

    // The chosen entry's text.
    std::string GetText() override { return m_property.GetText(0); }
    void CopyAttributes(CElementData* other) override;
    bool IsSameAs(CElementData* other) override;
    bool BuildContextMenu(CKorvaneMenu* menu) override;
    bool MergeFrom(CElementData* other) override;
    int ConvertInto(int typeCode, int arg) override;

    int GetListCount() const { return m_property.GetListCount(); }
    std::string GetListItem(int i) const { return m_property.GetListItem(i); }
    void SetListValues(const CStringList& values) { m_property.SetListValues(values, false); }
    int GetListIndex() const { return m_property.GetListIndex(); }
    // Chooses entry i and tells the parent.
    void SetListIndex(int i);
    void SetSorted(bool sorted) { m_property.SetListSorted(sorted); }
    uint32_t GetFlags() const { return m_flags; }
    void SetEmptyFirstEntry(bool on) { m_flags = on ? (m_flags | LF_EMPTY_FIRST) : (m_flags & ~LF_EMPTY_FIRST); }
    void SetInGridEditor(bool on) { m_flags = on ? (m_flags | LF_IN_GRID_EDITOR) : (m_flags & ~LF_IN_GRID_EDITOR); }
    bool IsInGridEditor() const { return (m_flags & LF_IN_GRID_EDITOR) != 0; }
    int GetFixedViewHeight() const { return m_fixedViewHeight; }
    void SetFixedViewHeight(int height) { m_fixedViewHeight = height; }
    int GetInGridItemHeight() const { return m_inGridItemHeight; }
    void SetInGridItemHeight(int height) { m_inGridItemHeight = height; }
    std::string GetFontDescription() const { return m_property.GetFontDescription(); }

private:
    int EditModeValue() const override { return GetListIndex(); }
    void ResetListSetup();

    int32_t m_inGridItemHeight = -1;
    int32_t m_fixedViewHeight = -1;
    uint32_t m_flags = 0;
};

// The values of a note's text: cut at every carriage return, the last piece only when not empty.
CStringList SplitListText(const std::string& text);
// A text field whose value is the field's chosen entry and format; for the conversions.
std::string ListFieldNoteText(const CComboBoxField& field);
