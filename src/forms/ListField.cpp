/*
 * Implements a field that offers a list of texts and keeps one chosen entry, with the list, the
 * choice and the font all held in m_property. The constructors run ResetListSetup first and only
 * then fill the property from another list field, a note's text or another field's cell property.
 * The record has a current and an older layout, and GetArchiveSize must count what Serialize
 * writes for the same version. Merging and choosing go through SetListIndex, so that the parent
 * hears of the choice. Conversions try the check box first, then the shared cell field code, then
 * the base class.
 */
#include "forms/ListField.h"

#include <algorithm>
#include <new>

#include "document/DocData.h"
#include "elements/ElemReplace.h"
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
#include "platform/AsciiText.h"

KV_IMPLEMENT_SERIAL(CComboBoxField, CElementData, 0)

namespace {

// Record versions are letters compared by character code, so 'H' (72) is older than 'S' (83).
constexpr int kVersionCellRecord = 'S';
constexpr int kVersionFontText = 'H';
constexpr int kCaptionAtLeft = 2;

// True only for the caption "from", in any ASCII case, in an e-mail that is not a news article.
// GetSearchType gives such a field its own type, on which the replace exceptions depend.
bool IsFromFieldOfMessage(CElementData& field)
{
    CCollectionData* parent = field.GetParent();
    if (!parent || !parent->AsEMail() || parent->AsNewsArticle())
        return false;
    std::string caption = field.GetCaption();
    caption = LowerAscii(std::move(caption));
    return caption == "from";
}

} // namespace

CStringList SplitListText(const std::string& text)
{
    // Commands are stripped from a copy, so the caller's text stays as it is. Empty pieces between
    // returns are kept: "Red\r\rBlue\r" gives "Red", "" and "Blue".
    std::string plain = text;
    StripCommandRuns(plain);
    CStringList values;
    size_t start = 0;
    for (size_t cr = plain.find('\r'); cr != std::string::npos; cr = plain.find('\r', start)) {
        values.push_back(plain.substr(start, cr - start));
        start = cr + 1;
    }
    std::string last = plain.substr(start);
    // The final \x17 is cut before the emptiness test, so a text ending in "\r\x17" gains no extra
    // value.
    if (!last.empty() && last.back() == '\x17')
        last.pop_back();
    if (!last.empty())
        values.push_back(last);
    return values;
}

std::string ListFieldNoteText(const CComboBoxField& field)
{
    // Every entry ends with '\r', the last one too; SplitListText drops an empty last piece, so
    // cutting this text again adds no entry.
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

CComboBoxField::CComboBoxField(const CComboBoxField& source) : CCellFieldElement(source)
{
    // The reset must come first: it clears LF_EMPTY_FIRST and writes list defaults into
    // m_property, and both are then taken from source. LF_IN_GRID_EDITOR and the two heights are
    // not taken over.
    ResetListSetup();
    m_flags |= source.m_flags & LF_EMPTY_FIRST;
    m_property = source.m_property;
}

CComboBoxField::CComboBoxField(const CDocData& note) : CCellFieldElement(note)
{
    ResetListSetup();
    SetCaption(note.GetCaption());
    m_property.SetListValues(SplitListText(const_cast<CDocData&>(note).GetTextRef()), false);
}

CComboBoxField::CComboBoxField(CFieldData& field) : CComboBoxField(field, field.GetProperty()) {}

CComboBoxField::CComboBoxField(const CCheckBoxField& box) : CComboBoxField(box, box.GetProperty()) {}

CComboBoxField::CComboBoxField(const CElementData& source, const CCellProperty& property) : CCellFieldElement(source)
{
    ResetListSetup();
    SetCaption(source.GetCaption());
    TakeCellProperty(m_property, property, CVT_LIST);
}

CComboBoxField::~CComboBoxField() = default;

bool CComboBoxField::IsEMailHeaderField() const
{
    CCollectionData* parent = GetParent();
    return parent && parent->AsEMail() && IsEMailHeaderCaption(GetCaption());
}

// Clears the hot spot and to-do attributes that the copied element part may have brought from a
// source of another kind. It also overwrites list settings in m_property, so it has to run before
// values are loaded.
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
        // From 'S' on, a zero word and the whole cell property are written; before that, the
        // index, the count, the entries and, from 'H' on, the font text. The reading half must
        // take the same items in the same order.
        const int version = GetWriteVersion();
        if (version >= kVersionCellRecord) {
            ar << uint32_t(0);
            ASSERT(m_property.GetValueType() == CVT_LIST);
            SerializeCellProperty(ar, m_property);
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
    // Without a positive read version, the record is taken to have the layout that would be
    // written now.
    int version = GetReadVersion();
    if (version <= 0)
        version = GetWriteVersion();
    if (version >= kVersionCellRecord) {
        // Read only to move past the word; its value is not used.
        uint32_t flags = 0;
        ar >> flags;
        m_property.Serialize(ar);
        ASSERT(m_property.GetValueType() == CVT_LIST);
    } else {
        int32_t chosen = -1;
        int32_t count = 0;
        ar >> chosen >> count;
        // Without this test a negative count would skip the loop and pass as an empty list.
        if (count < 0)
            ar.ThrowArchive(CArchiveException::badIndex);
        CStringList values;
        for (int32_t i = 0; i < count; ++i)
            values.push_back(ar.ReadString());
        m_property.SetValueType(CVT_LIST, true);
        // The values go in before the index, so that the index meets a filled list. Sorting and
        // default entry are not in the old record and get fixed values.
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
        // Must follow the storing half of Serialize: 4 is the zero word of the current layout, 8
        // the index and count of the older one.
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

bool CComboBoxField::IsInSearchScope(CSearchQuery* search)
{
    // Outside replace mode the sender field is still searched like other cell fields.
    if (theReplaceMode && GetSearchType() == 0x40000)
        return false;
    return CCellFieldElement::IsInSearchScope(search);
}

int CComboBoxField::FindReplace(CSearchQuery* search, std::string& replacement, uint32_t& flags)
{
    // Its hit mark may be older than the replace dialog, which did not test it.
    if (GetSearchType() == 0x40000)
        return 0;
    return CCellFieldElement::FindReplace(search, replacement, flags);
}

void CComboBoxField::CopyAttributes(CElementData* other)
{
    CElementData::CopyAttributes(other);
    CComboBoxField* list = other ? other->AsListField() : nullptr;
    // A null source or one of another kind arrives here as null; the answer must then be false,
    // since list is dereferenced below.
    if (!CopyCellFieldProperty(m_property, list ? &list->m_property : nullptr))
        return;
    m_flags = (m_flags & ~LF_EMPTY_FIRST) | (list->m_flags & LF_EMPTY_FIRST);
}

bool CComboBoxField::IsSameAs(CElementData* other)
{
    const bool same = CElementData::IsSameAs(other);
    CComboBoxField* list = same ? other->AsListField() : nullptr;
    return IsSameCellField(same, m_property, list ? &list->m_property : nullptr);
}

bool CComboBoxField::MergeFrom(CElementData* other)
{
    CComboBoxField* list = other ? other->AsListField() : nullptr;
    if (!list) {
        ASSERT_FAILED();
        return false;
    }
    // A pending edit is stored first, so that the index and values read next are current. The
    // other list's values go behind, duplicates included: {A, B} and {B, C} are handed over as {A,
    // B, B, C}. The former index is then set again through SetListIndex, which also tells the
    // parent.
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
    // The index is read back instead of passing i, so the parent hears what the property now
    // holds.
    if (CCollectionData* parent = GetParent())
        parent->OnListFieldChanged(this, GetListIndex());
}

int CComboBoxField::ConvertInto(int typeCode, int arg)
{
    // Without a parent a note conversion answers 0 at once, and other kinds go to the base class.
    if (!GetParent())
        return typeCode == ET_NOTE ? 0 : CElementData::ConvertInto(typeCode, arg);
    if (typeCode == ET_CHECKBOX_FIELD)
        return ReplaceFieldBy(*this, new (std::nothrow) CCheckBoxField(*this), kToCheckBoxUndo);
    // Only an empty optional passes the request on to the base class; a held value, even 0, is
    // final.
    if (const std::optional<int> done = ConvertCellField(*this, m_property, typeCode, ListFieldNoteText(*this), GetText()))
        return *done;
    return CElementData::ConvertInto(typeCode, arg);
}

bool CComboBoxField::BuildContextMenu(CKorvaneMenu* menu)
{
    const bool built = CElementData::BuildContextMenu(menu);
    if (menu)
        AddCellFieldMenuEntries(*this, *menu, true);
    return built;
}
