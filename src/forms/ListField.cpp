#include "forms/ListField.h"

#include <algorithm>
#include <new>

#include "document/DocData.h"
#include "forms/CellFields.h"
#include "forms/CheckBoxField.h"
#include "forms/FieldData.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorPalette.h"
#include "foundation/RtfString.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "platform/CompactInt.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

KV_IMPLEMENT_SERIAL(CComboBoxField, CElementData, 0)

namespace {

constexpr int kVersionCellRecord = 'S';
constexpr int kVersionFontText = 'H';
constexpr int kCaptionAtLeft = 2;
constexpr int kToNoteUndo = 6;
constexpr int kToTextFieldUndo = 16;
constexpr int kToNumericFieldUndo = 17;
constexpr int kToDateFieldUndo = 18;
constexpr int kToCurrencyFieldUndo = 19;
constexpr int kToCheckBoxUndo = 21;
constexpr int kPaletteColors = 16;
constexpr int kGridKind = 48;

const CItemToolbarButton kToolbar[] = {
    {697, 31, "Format Font", 0, 1}, {700, 81, "Remove Formatting", 0, 5}, {0, -1, "---- Separator", 0, 0},
    {702, 14, "Bold", 0, 1},        {698, 15, "Italic", 0, 1},            {701, 13, "Underline", 0, 1},
    {699, 93, "Strikeout", 0, 5},
};

bool IsFromFieldOfMessage(CElementData& field)
{
    CCollectionData* parent = field.GetParent();
    if (!parent || !parent->AsEMail() || parent->AsNewsArticle())
        return false;
    std::string caption = field.GetCaption();
    std::transform(caption.begin(), caption.end(), caption.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return caption == "from";
}

} // namespace

CStringList SplitListText(const std::string& text)
{
    std::string plain = text;
    StripCommandRuns(plain);
    CStringList values;
    size_t start = 0;
    for (size_t cr = plain.find('\r'); cr != std::string::npos; cr = plain.find('\r', start)) {
        values.push_back(plain.substr(start, cr - start));
        start = cr + 1;
    }
    std::string last = plain.substr(start);
    if (!last.empty() && last.back() == '\x17')
        last.pop_back();
    if (!last.empty())
        values.push_back(last);
    return values;
}

std::string ListFieldNoteText(const CComboBoxField& field)
{
    std::string text;
    for (int i = 0; i < field.GetListCount(); ++i)
        text += field.GetListItem(i) + '\r';
    const std::string font = field.GetFontDescription();
    return font.empty() ? text : ReplaceFontCommands(text, font);
}

// ---- construction --------------------------------------------------------------------------------

CComboBoxField::CComboBoxField()
{
    ResetListSetup();
    SetCaptionPosition(kCaptionAtLeft);
}

CComboBoxField::CComboBoxField(const CComboBoxField& source) : CElementData(source)
{
    ResetListSetup();
    m_flags |= source.m_flags & LF_EMPTY_FIRST;
    m_property = source.m_property;
}

CComboBoxField::CComboBoxField(const CDocData& note) : CElementData(note)
{
    ResetListSetup();
    SetCaption(note.GetCaption());
    m_property.SetListValues(SplitListText(const_cast<CDocData&>(note).GetTextRef()), false);
}

CComboBoxField::CComboBoxField(CFieldData& field) : CComboBoxField(field, field.GetProperty()) {}

CComboBoxField::CComboBoxField(const CCheckBoxField& box) : CComboBoxField(box, box.GetProperty()) {}

CComboBoxField::CComboBoxField(const CElementData& source, const CCellProperty& property) : CElementData(source)
{
    ResetListSetup();
    SetCaption(source.GetCaption());
    m_property = property;
    m_property.SetValueType(CVT_LIST, false);
    m_property.SetAltFont(true);
}

CComboBoxField::~CComboBoxField() = default;

void CComboBoxField::ResetListSetup()
{
    SetAttributesRaw(GetAttributes() & ~(Attr::HotSpot | Attr::Todo));
    SetStateBits(State::MayBeHotSpot | State::MayBeTodo | State::CanPinUp, false);
    m_property.SetValueType(CVT_LIST, false);
    m_property.SetListSorted(true);
    m_property.SetListDefault(-1);
    m_property.SetHasValue(false);
    m_property.SetAltFont(true);
    m_inGridItemHeight = -1;
    m_fixedViewHeight = -1;
    m_flags &= ~(LF_EMPTY_FIRST | LF_IN_GRID_EDITOR);
}

// ---- record --------------------------------------------------------------------------------------

void CComboBoxField::Serialize(CArchive& ar)
{
    CElementData::Serialize(ar);
    if (ar.IsStoring()) {
        const int version = GetWriteVersion();
        if (version >= kVersionCellRecord) {
            ar << uint32_t(0);
            ASSERT(m_property.GetValueType() == CVT_LIST);
            m_property.Serialize(ar);
            return;
        }
        // The old layout keeps the values of the moment, also of a lookup list.
        const int count = m_property.GetListCount();
        ar << int32_t(m_property.GetListIndex()) << int32_t(count);
        for (int i = 0; i < count; ++i)
            ar.WriteString(m_property.GetListItem(i));
        if (version >= kVersionFontText)
            ar.WriteString(m_property.GetFontDescription());
        return;
    }
    int version = GetReadVersion();
    if (version <= 0)
        version = GetWriteVersion();
    if (version >= kVersionCellRecord) {
        uint32_t flags = 0;
        ar >> flags;
        m_property.Serialize(ar);
        ASSERT(m_property.GetValueType() == CVT_LIST);
    } else {
        int32_t chosen = -1;
        int32_t count = 0;
        ar >> chosen >> count;
        if (count < 0)
            ar.ThrowArchive(CArchiveException::badIndex);
        CStringList values;
        for (int32_t i = 0; i < count; ++i)
            values.push_back(ar.ReadString());
        m_property.SetValueType(CVT_LIST, true);
        m_property.SetListValues(values, false);
        m_property.SetListIndex(chosen, false);
        m_property.SetListSorted(true);
        m_property.SetListDefault(-1);
        if (version >= kVersionFontText) {
            const std::string font = ar.ReadString();
            if (font.empty())
                m_property.SetHasFontDescription(false);
            else
                m_property.SetFontDescription(font);
        }
    }
    m_property.SetAltFont(true);
}

int32_t CComboBoxField::GetArchiveSize()
{
    return KeepArchiveSize([](CElementData& element) -> int32_t {
        auto& field = static_cast<CComboBoxField&>(element);
        const int version = GetWriteVersion();
        if (version >= kVersionCellRecord)
            return int32_t(4 + field.m_property.GetArchiveSize());
        int64_t size = 8;
        for (int i = 0; i < field.GetListCount(); ++i)
            size += int64_t(ArchiveStringSize(field.GetListItem(i)));
        if (version >= kVersionFontText)
            size += int64_t(ArchiveStringSize(field.GetFontDescription()));
        return int32_t(size);
    });
}

// ---- element operations ----------------------------------------------------------------------------

int CComboBoxField::GetSearchType() const
{
    return IsFromFieldOfMessage(const_cast<CComboBoxField&>(*this)) ? 0x40000 : int(0x80040000u);
}

const CItemToolbarButton* CComboBoxField::GetItemToolbarButton(int index)
{
    return index >= 0 && index < int(std::size(kToolbar)) ? &kToolbar[index] : nullptr;
}

void CComboBoxField::CopyAttributes(CElementData* other)
{
    CElementData::CopyAttributes(other);
    CComboBoxField* list = other ? other->AsListField() : nullptr;
    if (!list) {
        ASSERT_FAILED();
        return;
    }
    m_flags = (m_flags & ~LF_EMPTY_FIRST) | (list->m_flags & LF_EMPTY_FIRST);
    m_property = list->m_property;
}

bool CComboBoxField::IsSameAs(CElementData* other)
{
    if (!CElementData::IsSameAs(other))
        return false;
    CComboBoxField* list = other->AsListField();
    return list && list->m_property == m_property;
}

bool CComboBoxField::MergeFrom(CElementData* other)
{
    CComboBoxField* list = other ? other->AsListField() : nullptr;
    if (!list) {
        ASSERT_FAILED();
        return false;
    }
    CommitPendingEdit();
    const int chosen = GetListIndex();
    CStringList values;
    m_property.GetListValues(values);
    CStringList more;
    list->m_property.GetListValues(more);
    values.insert(values.end(), more.begin(), more.end());
    m_property.SetListValues(values, false);
    SetListIndex(chosen);
    SetChanged(true, true);
    return true;
}

void CComboBoxField::SetListIndex(int i)
{
    m_property.SetListIndex(i, false);
    if (CCollectionData* parent = GetParent())
        parent->OnListFieldChanged(this, GetListIndex());
}

void CComboBoxField::OnEnterEditMode()
{
    m_enteredIndex = GetListIndex();
    m_pendingUndo = TakeEditSnapshot(*this);
    CElementData::OnEnterEditMode();
}

void CComboBoxField::OnExitEditMode()
{
    CElementData::OnExitEditMode();
    DropEditSnapshot(m_pendingUndo, GetListIndex() != m_enteredIndex);
}

bool CComboBoxField::MergeFormat(const CCellProperty& other, int mode)
{
    const bool changed = m_property.MergeFormat(other, mode);
    m_property.SetAltFont(true);
    return changed;
}

int CComboBoxField::InsertIntoForm(CCollectionData* form, const std::string& caption, int width, int height, int index)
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

bool CComboBoxField::ApplyColorCommand(int index)
{
    if (index < 0 || index > kPaletteColors || GetReadOnlySource())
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

int CComboBoxField::ConvertInto(int typeCode, int arg)
{
    if (!GetParent() && typeCode != ET_NOTE)
        return CElementData::ConvertInto(typeCode, arg);
    const std::string text = GetText();
    switch (typeCode) {
    case ET_NOTE: {
        if (!GetParent())
            return 0;
        if (IsReadOnly(true))
            return 1;
        auto* note = new (std::nothrow) CDocData;
        if (!note)
            return 0;
        note->CopyFrom(*this, false, false);
        note->SetDocFlags(note->GetDocFlags() & ~uint32_t(DOCF_NUMERIC_ONLY));
        note->SetText(ListFieldNoteText(*this), false);
        return ReplaceFieldBy(*this, note, kToNoteUndo);
    }
    case ET_DATE_FIELD: {
        // The one date question of the fields, before a text that is no date.
        std::string plain = text;
        StripFormatting(plain);
        if (!IsDateText(plain) && !ConfirmInvalidDate())
            return 0;
        return ReplaceFieldBy(*this, MakeTextLikeField(typeCode, *this, m_property, text), kToDateFieldUndo);
    }
    case ET_TEXT_FIELD:
    case ET_NUMERIC_FIELD:
    case ET_CURRENCY_FIELD: {
        const int code = typeCode == ET_TEXT_FIELD      ? kToTextFieldUndo
                         : typeCode == ET_NUMERIC_FIELD ? kToNumericFieldUndo
                                                        : kToCurrencyFieldUndo;
        return ReplaceFieldBy(*this, MakeTextLikeField(typeCode, *this, m_property, text), code);
    }
    case ET_CHECKBOX_FIELD: return ReplaceFieldBy(*this, new (std::nothrow) CCheckBoxField(*this), kToCheckBoxUndo);
    default: return CElementData::ConvertInto(typeCode, arg);
    }
}

bool CComboBoxField::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    const bool elementAnswer = CElementData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(elementAnswer))
        return false;
    if (query.action != Op::ChangeInto)
        return elementAnswer;
    switch (query.arg) {
    case ET_DATABASE: case ET_LIST_FIELD: case kGridKind: return answer(false);
    case ET_TEXT_FIELD: case ET_NUMERIC_FIELD: case ET_DATE_FIELD: case ET_IMAGE: case ET_CURRENCY_FIELD:
    case ET_CHECKBOX_FIELD: return answer(true);
    default: return elementAnswer;
    }
}

bool CComboBoxField::BuildContextMenu(CKorvaneMenu* menu)
{
    const bool built = CElementData::BuildContextMenu(menu);
    if (menu)
        AddCellFieldMenuEntries(*this, *menu, true);
    return built;
}
