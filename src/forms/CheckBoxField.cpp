#include "forms/CheckBoxField.h"

#include <new>

#include "document/DocData.h"

#include "forms/CellFields.h"
#include "forms/FieldData.h"
#include "forms/ListField.h"
#include "platform/Archive.h"
#include "topics/CollData.h"

KV_IMPLEMENT_SERIAL(CCheckBoxField, CElementData, 0)

namespace {

constexpr int kCaptionAtLeft = 2;

} // namespace

CCheckBoxField::CCheckBoxField()
{
    ResetSetup();
    SetCaptionPosition(kCaptionAtLeft);
}

CCheckBoxField::CCheckBoxField(const CCheckBoxField& source) : CCellFieldElement(source)
{
    ResetSetup();
    m_property = source.m_property;
}

CCheckBoxField::CCheckBoxField(const CComboBoxField& list) : CCheckBoxField(list, list.GetProperty()) {}

CCheckBoxField::CCheckBoxField(const CDocData& note) : CCellFieldElement(note)
{
    ResetSetup();
    SetCaption(note.GetCaption());
    m_property.SetText(const_cast<CDocData&>(note).GetTextRef(), true);
}

CCheckBoxField::CCheckBoxField(CFieldData& field) : CCheckBoxField(field, field.GetProperty()) {}

CCheckBoxField::CCheckBoxField(const CElementData& source, const CCellProperty& property) : CCellFieldElement(source)
{
    ResetSetup();
    SetCaption(source.GetCaption());
    TakeCellProperty(m_property, property, CVT_CHECK);
}

CCheckBoxField::~CCheckBoxField() = default;

void CCheckBoxField::ResetSetup()
{
    SetAttributesRaw(GetAttributes() & ~(Attr::HotSpot | Attr::Todo));
    SetStateBits(State::MayBeHotSpot | State::MayBeTodo, false);
    m_property.SetValueType(CVT_CHECK, false);
    m_property.SetHasValue(false);
    m_property.SetAltFont(true);
    m_inGridEditor = 0;
}

std::string CCheckBoxField::GetIconTip(int icon)
{
    (void)icon;
    return "Check box field";
}

std::string CCheckBoxField::GetTextForm(int form) { return m_property.GetText((form & 4) ? 1 : 0); }

void CCheckBoxField::Serialize(CArchive& ar)
{
    CElementData::Serialize(ar);
    SerializeCellProperty(ar, m_property);
}

int32_t CCheckBoxField::GetArchiveSize()
{
    return KeepArchiveSize([](CElementData& element) {
        return int32_t(static_cast<CCheckBoxField&>(element).m_property.GetArchiveSize());
    });
}

void CCheckBoxField::CopyAttributes(CElementData* other)
{
    CElementData::CopyAttributes(other);
    CCheckBoxField* box = other ? other->AsCheckBoxField() : nullptr;
    if (!CopyCellFieldProperty(m_property, box ? &box->m_property : nullptr))
        return;
    m_inGridEditor = box->m_inGridEditor;
    m_property.SetAltFont(true);
}

bool CCheckBoxField::IsSameAs(CElementData* other)
{
    const bool same = CElementData::IsSameAs(other);
    CCheckBoxField* box = same ? other->AsCheckBoxField() : nullptr;
    return IsSameCellField(same, m_property, box ? &box->m_property : nullptr);
}

bool CCheckBoxField::SetCheckByUser(bool checked)
{
    if (GetReadOnlySource())
        return false;
    m_property.SetCheck(checked, false);
    CommitPendingEdit();
    SetChanged(true, true);
    return true;
}

int CCheckBoxField::ConvertInto(int typeCode, int arg)
{
    if (typeCode == ET_LIST_FIELD)
        return ReplaceFieldBy(*this, new (std::nothrow) CComboBoxField(*this), kToListFieldUndo);
    const std::string text = GetTextForm(5);
    if (const std::optional<int> done = ConvertCellField(*this, m_property, typeCode, m_property.GetText(1), text))
        return *done;
    return CElementData::ConvertInto(typeCode, arg);
}

bool CCheckBoxField::BuildContextMenu(CKorvaneMenu* menu)
{
    const bool built = CElementData::BuildContextMenu(menu);
    if (menu)
        AddCellFieldMenuEntries(*this, *menu, false);
    return built;
}
