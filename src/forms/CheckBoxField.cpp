#include "forms/CheckBoxField.h"

#include <new>

#include "document/DocData.h"
#include "forms/CellFields.h"
#include "forms/FieldData.h"
#include "forms/ListField.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorPalette.h"
#include "foundation/RtfString.h"
#include "platform/Archive.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

KV_IMPLEMENT_SERIAL(CCheckBoxField, CElementData, 0)

namespace {

constexpr int kCaptionAtLeft = 2;
constexpr int kToNoteUndo = 6;
constexpr int kToImageUndo = 14;
constexpr int kToTextFieldUndo = 16;
constexpr int kToNumericFieldUndo = 17;
constexpr int kToDateFieldUndo = 18;
constexpr int kToCurrencyFieldUndo = 19;
constexpr int kToListFieldUndo = 20;
constexpr int kPaletteColors = 16;
constexpr int kGridKind = 48;

const CItemToolbarButton kToolbar[] = {
    {697, 31, "Format Font", 0, 1}, {700, 81, "Remove Formatting", 0, 5}, {0, -1, "---- Separator", 0, 0},
    {702, 14, "Bold", 0, 1},        {698, 15, "Italic", 0, 1},            {701, 13, "Underline", 0, 1},
    {699, 93, "Strikeout", 0, 5},
};

} // namespace

CCheckBoxField::CCheckBoxField()
{
    ResetSetup();
    SetCaptionPosition(kCaptionAtLeft);
}

CCheckBoxField::CCheckBoxField(const CCheckBoxField& source) : CElementData(source)
{
    ResetSetup();
    m_property = source.m_property;
}

CCheckBoxField::CCheckBoxField(const CComboBoxField& list) : CCheckBoxField(list, list.GetProperty()) {}

CCheckBoxField::CCheckBoxField(const CDocData& note) : CElementData(note)
{
    ResetSetup();
    SetCaption(note.GetCaption());
    m_property.SetText(const_cast<CDocData&>(note).GetTextRef(), true);
}

CCheckBoxField::CCheckBoxField(CFieldData& field) : CCheckBoxField(field, field.GetProperty()) {}

CCheckBoxField::CCheckBoxField(const CElementData& source, const CCellProperty& property) : CElementData(source)
{
    ResetSetup();
    SetCaption(source.GetCaption());
    m_property = property;
    MakeCheckBox();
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

void CCheckBoxField::MakeCheckBox()
{
    if (m_property.GetValueType() != CVT_CHECK) {
        const bool checked = m_property.GetCheck();
        m_property.SetValueType(CVT_CHECK, false);
        (void)checked;
    }
    m_property.SetAltFont(true);
}

std::string CCheckBoxField::GetIconTip(int icon)
{
    (void)icon;
    return "Check box field";
}

const CItemToolbarButton* CCheckBoxField::GetItemToolbarButton(int index)
{
    return index >= 0 && index < int(std::size(kToolbar)) ? &kToolbar[index] : nullptr;
}

std::string CCheckBoxField::GetTextForm(int form) { return m_property.GetText((form & 4) ? 1 : 0); }

void CCheckBoxField::Serialize(CArchive& ar)
{
    CElementData::Serialize(ar);
    m_property.Serialize(ar);
    if (!ar.IsStoring())
        m_property.SetAltFont(true);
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
    if (!box) {
        ASSERT_FAILED();
        return;
    }
    m_inGridEditor = box->m_inGridEditor;
    m_property = box->m_property;
    m_property.SetAltFont(true);
}

bool CCheckBoxField::IsSameAs(CElementData* other)
{
    if (!CElementData::IsSameAs(other))
        return false;
    CCheckBoxField* box = other->AsCheckBoxField();
    return box && box->m_property == m_property;
}

void CCheckBoxField::OnEnterEditMode()
{
    m_enteredCheck = GetCheck();
    m_pendingUndo = TakeEditSnapshot(*this);
    CElementData::OnEnterEditMode();
}

void CCheckBoxField::OnExitEditMode()
{
    CElementData::OnExitEditMode();
    DropEditSnapshot(m_pendingUndo, GetCheck() != m_enteredCheck);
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

bool CCheckBoxField::MergeFormat(const CCellProperty& other, int mode)
{
    const bool changed = m_property.MergeFormat(other, mode);
    m_property.SetAltFont(true);
    return changed;
}

int CCheckBoxField::InsertIntoForm(CCollectionData* form, const std::string& caption, int width, int height, int index)
{
    SetCaption(caption);
    m_property.SetHasValue(false);
    SetRectRaw(RECT{0, 0, width, height});
    SetLayoutFlagsRaw(GetLayoutFlags() & ~LayoutFlag::Maximized);
    if (!form)
        return INSERT_OK;
    if (index == -1)
        index = form->GetCurrentChildIndex(1);
    if (index < 0)
        return form->AppendChildWithClones(this);
    return form->InsertChildWithClones(index, this);
}

bool CCheckBoxField::ApplyColorCommand(int index)
{
    if (index < 0 || index > kPaletteColors)
        return false;
    if (index == kPaletteColors) {
        // The entry after the palette: the field font's own colour.
        const CDocDefaultFonts& fonts = DocumentDefaultFonts();
        m_property.SetTextColor(m_property.GetAltFont() ? fonts.formColor : fonts.noteColor);
    } else {
        m_property.SetTextColor(COLORREF(GetPaletteColor(index)));
    }
    SetChanged(true, true);
    return true;
}

int CCheckBoxField::ConvertInto(int typeCode, int arg)
{
    switch (typeCode) {
    case ET_NOTE: {
        if (IsReadOnly(true))
            return 0;
        auto* note = new (std::nothrow) CDocData;
        if (!note)
            return 0;
        note->CopyFrom(*this, false, false);
        note->SetDocFlags(note->GetDocFlags() & ~uint32_t(DOCF_NUMERIC_ONLY));
        note->SetText(m_property.GetText(1), false);
        return ReplaceFieldBy(*this, note, kToNoteUndo);
    }
    case ET_DATE_FIELD: {
        std::string text = m_property.GetText(0);
        StripFormatting(text);
        if (!IsDateText(text) && !ConfirmInvalidDate())
            return 0;
        return ReplaceFieldBy(*this, MakeTextLikeField(typeCode, *this, m_property, GetTextForm(5)), kToDateFieldUndo);
    }
    case ET_TEXT_FIELD:
    case ET_NUMERIC_FIELD:
    case ET_CURRENCY_FIELD: {
        const int code = typeCode == ET_TEXT_FIELD      ? kToTextFieldUndo
                         : typeCode == ET_NUMERIC_FIELD ? kToNumericFieldUndo
                                                        : kToCurrencyFieldUndo;
        return ReplaceFieldBy(*this, MakeTextLikeField(typeCode, *this, m_property, GetTextForm(5)), code);
    }
    case ET_LIST_FIELD: return ReplaceFieldBy(*this, new (std::nothrow) CComboBoxField(*this), kToListFieldUndo);
    default: (void)kToImageUndo; return CElementData::ConvertInto(typeCode, arg);
    }
}

bool CCheckBoxField::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    const bool elementAnswer = CElementData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(elementAnswer))
        return false;
    if (query.action != Op::ChangeInto)
        return elementAnswer;
    switch (query.arg) {
    case ET_DATABASE: case ET_CHECKBOX_FIELD: case kGridKind: return answer(false);
    case ET_TEXT_FIELD: case ET_NUMERIC_FIELD: case ET_DATE_FIELD: case ET_IMAGE: case ET_CURRENCY_FIELD:
    case ET_LIST_FIELD: return answer(true);
    default: return elementAnswer;
    }
}

bool CCheckBoxField::BuildContextMenu(CKorvaneMenu* menu)
{
    const bool built = CElementData::BuildContextMenu(menu);
    if (menu)
        AddCellFieldMenuEntries(*this, *menu, false);
    return built;
}
