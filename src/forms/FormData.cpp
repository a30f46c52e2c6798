/*
 * Creates, copies, stores and captions forms, which are collections whose children are mostly
 * fields. A caption may hold a pattern that is filled from the children's texts each time it is
 * asked for. Plain forms are also tracked in theFormList, which holds bare pointers and owns
 * nothing: loading a form or bringing it back from deletion enters it, while preparing its
 * deletion, moving it to the recycle bin or destroying it takes it out. The functions for new
 * fields differ only in the class they create and share PlaceNewField for the rest.
 */
#include "forms/FormData.h"

#include <algorithm>
#include <new>

#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "forms/FieldData.h"
#include "topics/ElementFactory.h"
#include "foundation/RtfString.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"

KV_IMPLEMENT_SERIAL(CFormData, CCollectionData, 0)

std::vector<CFormData*> theFormList;

namespace {

constexpr int kVersionFormFlagByte = '7';
constexpr uint8_t kByteBoxes = 0x01;
constexpr uint8_t kByteFieldMoving = 0x02;
constexpr int kDefaultCaptionLength = 500;
constexpr int kNewFieldWidth = 20;
constexpr int kNewFieldHeight = 2;
constexpr int kAtTheEnd = -2;

// Tab, CR and everything from 32 up stay; other control characters become blanks.
std::string CleanValue(std::string value)
{
    for (char& c : value) {
        // Where char is signed, bytes from 128 up are negative and would count as control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 && byte != '\t' && byte != '\r')
            c = ' ';
    }
    return value;
}

// A document-like child's text from its first non-blank character, without commands.
std::string DefaultCaptionOf(CElementData* child, int limit)
{
    CDocData* document = child->AsDocument();
    if (!document)
        return {};
    std::string text = document->GetText(TF_WHOLE | TF_DISPLAY | TF_NO_END | TF_SYSTEM_CP, -1);
    MakePlainText(text);
    const size_t first = text.find_first_not_of(" \t\r\n");
    text = first == std::string::npos ? std::string() : text.substr(first);
    if (int(text.size()) > limit)
        text.resize(size_t(limit));
    return text;
}

} // namespace

// Copies the pattern and replaces each "<Name>" by its value. The longer form "<Name<format>" ends
// at a single ">": with the value Rome, "<City<, >" gives "Rome, " and "<City<(_^_)>" gives
// "(Rome)". An empty value drops the format too, so no stray punctuation is left. An unclosed name
// or format runs to the end of the pattern.
std::string ExpandCaptionPattern(const std::string& pattern,
                                 const std::function<std::string(const std::string&)>& valueOf)
{
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] != '<') {
            out += pattern[i++];
            continue;
        }
        const size_t nameEnd = pattern.find_first_of("<>", i + 1);
        const std::string name = pattern.substr(i + 1, nameEnd == std::string::npos ? std::string::npos : nameEnd - i - 1);
        std::string format;
        bool hasFormat = false;
        size_t next = std::string::npos;
        if (nameEnd != std::string::npos && pattern[nameEnd] == '<') {
            const size_t close = pattern.find('>', nameEnd + 1);
            hasFormat = true;
            format = pattern.substr(nameEnd + 1, close == std::string::npos ? std::string::npos : close - nameEnd - 1);
            next = close == std::string::npos ? pattern.size() : close + 1;
        } else {
            next = nameEnd == std::string::npos ? pattern.size() : nameEnd + 1;
        }
        const std::string value = CleanValue(valueOf(name));
        if (!value.empty()) {
            if (!hasFormat) {
                out += value;
            } else if (format.find("_^_") == std::string::npos) {
                out += value + format;
            } else {
                // Stepping over the inserted value keeps a value that itself contains "_^_" from
                // being replaced again without end.
                for (size_t at = 0; (at = format.find("_^_", at)) != std::string::npos; at += value.size())
                    format.replace(at, 3, value);
                out += format;
            }
        }
        i = next;
    }
    return out;
}

CFormData::CFormData() { ApplyFormDefaults(); }

// The defaults come after the copy on purpose: they switch off the sorting and replace the
// rectangle taken over from the topic.
CFormData::CFormData(const CCollectionData& topic) : CCollectionData(topic) { ApplyFormDefaults(); }

CFormData::CFormData(const CFormData& source) : CCollectionData(source)
{
    // Of the form flags only the box printing is copied; field moving starts switched off in a
    // copy. No constructor enters the form in theFormList.
    m_nRecordTag = source.GetRecordTag();
    m_dwFormFlags = source.m_dwFormFlags & FF_PRINT_AS_BOXES;
}

CFormData::~CFormData()
{
    CModificationLocker unmodified;
    // The list would otherwise keep a dangling pointer. A form that has already left it is simply
    // not found.
    RemoveFromFormList(this);
}

// A form is never sorted by itself: its field order is its layout.
void CFormData::ApplyFormDefaults()
{
    SetDisplayState(GetDisplayState() & ~DS_EXPANDED_FILTER);
    SetTopicFlag(TF_AUTO_SORT, false);
    SetLayoutFlagsRaw(GetLayoutFlags() | LayoutFlag::Maximized);
    SetRectRaw(RECT{0, 0, 40, 20});
    m_nRecordTag = -1;
    m_dwFormFlags = 0;
}

CElementData* CFormData::Clone() const { return new (std::nothrow) CFormData(*this); }

// Makes an empty form of the same layout: the state is copied, but each child is recreated through
// its own CreateSameType and not cloned. Returns null when memory runs out.
CElementData* CFormData::CreateSameType() const
{
    auto* form = new (std::nothrow) CFormData;
    if (!form)
        return nullptr;
    form->CopyStateFrom(*this, true, true);
    form->SetPrintAsBoxes(GetPrintAsBoxes());
    form->CopyFields(*this);
    return form;
}

void CFormData::CopyFrom(const CFormData& source, bool copyContexts)
{
    CopyStateFrom(source, copyContexts, copyContexts);
    m_dwFormFlags &= ~FF_FIELD_MOVING;
    SetPrintAsBoxes(source.GetPrintAsBoxes());
}

void CFormData::CopyFields(const CFormData& source)
{
    for (int i = 0; i < source.GetChildCount(); ++i) {
        CElementData* empty = source.GetChildAt(i)->CreateSameType();
        // Inserting at the child count appends, which keeps the source's order. A refused child is
        // still owned here and must be deleted.
        if (empty && InsertChild(GetChildCount(), empty, false, 0, 0) < INSERT_NO_SELECTOR_ROOM)
            delete empty;
    }
}

std::string CFormData::GetTypeName() const { return HasAttr(Attr::Template) ? "Template" : "Form"; }

void CFormData::Serialize(CArchive& ar)
{
    // The form's flag byte follows the topic's record, so reading and writing must both run the
    // base first.
    CCollectionData::Serialize(ar);
    if (ar.IsStoring()) {
        uint8_t flags = 0;
        if (m_dwFormFlags & FF_PRINT_AS_BOXES)
            flags |= kByteBoxes;
        if (m_dwFormFlags & FF_FIELD_MOVING)
            flags |= kByteFieldMoving;
        // Versions are compared as character codes. An older target version gets no byte, just as
        // the reading side expects none.
        if (GetWriteVersion() >= kVersionFormFlagByte)
            ar << flags;
        return;
    }
    AddToFormList(this);
    // The topic's record has just been read and may have brought the sorting flag back.
    SetTopicFlag(TF_AUTO_SORT, false);
    const int version = GetReadVersion();
    // Records of versions 1 up to just below '7' have no flag byte. Reading one would eat into the
    // data that follows, so box printing is simply switched on. Version 0 does read the byte.
    if (version > 0 && version < kVersionFormFlagByte) {
        m_dwFormFlags |= FF_PRINT_AS_BOXES;
        return;
    }
    uint8_t flags = 0;
    ar >> flags;
    m_dwFormFlags = (m_dwFormFlags & ~(FF_PRINT_AS_BOXES | FF_FIELD_MOVING)) |
                    ((flags & kByteBoxes) ? uint32_t(FF_PRINT_AS_BOXES) : 0u) |
                    ((flags & kByteFieldMoving) ? uint32_t(FF_FIELD_MOVING) : 0u);
}

int32_t CFormData::GetArchiveSize()
{
    const int32_t topic = CCollectionData::GetArchiveSize();
    // The extra 1 is the flag byte. A size of 0 from the topic is passed on unchanged.
    return topic == 0 ? 0 : topic + 1;
}

void CFormData::SetFieldMoving(bool on)
{
    // Setting the present value again returns early and so does not mark the form as changed.
    if (GetFieldMoving() == on)
        return;
    m_dwFormFlags = on ? (m_dwFormFlags | FF_FIELD_MOVING) : (m_dwFormFlags & ~FF_FIELD_MOVING);
    SetChanged(true, true);
}

void CFormData::SetPrintAsBoxes(bool on)
{
    // Unlike SetFieldMoving this does not mark the form as changed, so a caller that needs the
    // mark must set it. The copying methods use it as well.
    m_dwFormFlags = on ? (m_dwFormFlags | FF_PRINT_AS_BOXES) : (m_dwFormFlags & ~FF_PRINT_AS_BOXES);
}

// Only direct children count, and the answer depends on the kind of form: an HTML field belongs to
// an e-mail, an image to anything but an e-mail, and a column to a database.
bool CFormData::IsFormField(CElementData* item)
{
    if (!item || item->GetParent() != this)
        return false;
    if (item->AsField() || item->AsListField() || item->AsCheckBoxField())
        return true;
    if (item->GetTypeCode() == ET_HTML_FIELD)
        return AsEMail() != nullptr;
    if (item->AsImage())
        return AsEMail() == nullptr;
    return item->AsColumn() && AsDatabase();
}

bool CFormData::HasOnlyFields()
{
    // A form without children also passes.
    for (int i = 0; i < GetChildCount(); ++i)
        if (!IsFormField(GetChildAt(i)))
            return false;
    return true;
}

bool CFormData::CanAcceptChild(CElementData* element)
{
    // Columns are refused whatever the topic would say. Fields and images depend on their creation
    // code, and all other elements on the topic's rules.
    if (!element || element->AsColumn())
        return false;
    if (element->AsField() || element->AsListField() || element->AsCheckBoxField() || element->AsImage())
        return IsCreatableCode(GetCreationCode(element));
    return CCollectionData::CanAcceptChild(element);
}

void CFormData::GetCaptionText(std::string& out, int maxLength, bool decorated)
{
    (void)decorated;
    // Only -1 selects the default of 500; any other value is the limit itself.
    const int limit = maxLength == -1 ? kDefaultCaptionLength : maxLength;
    const std::string& caption = GetCaption();
    out.clear();
    if (caption.empty()) {
        // Without a caption the text of the last child in the array stands in, and a form without
        // children yields an empty text.
        if (GetChildCount() > 0)
            out = DefaultCaptionOf(GetChildAt(GetChildCount() - 1), limit);
        return;
    }
    // The part before "::" is the form's fixed name, the part after it the pattern.
    // "Contact::<Name>" reads "Contact" in a template or an expanded form, and "Ann" in a
    // collapsed one whose Name field holds Ann.
    const size_t split = caption.find("::");
    if (split == std::string::npos) {
        out = caption;
    } else if (HasAttr(Attr::Template) || (IsExpandedInCurrentMode() && !AsEMail()) ||
               CElementData::DefaultTemplates[GetDefaultTemplateIndex()] == this) {
        out = caption.substr(0, split);
    } else {
        out = ExpandCaptionPattern(caption.substr(split + 2), [this](const std::string& name) {
            // With several children of the same caption the one nearest the end wins. A name
            // without a match gives an empty value, which removes its piece of the pattern.
            for (int i = GetChildCount() - 1; i >= 0; --i) {
                CElementData* child = GetChildAt(i);
                if (child->GetCaption() != name)
                    continue;
                std::string value = child->AsDocument() ? child->AsDocument()->GetText(TF_WHOLE | TF_DISPLAY | TF_NO_END | TF_SYSTEM_CP, -1) : child->GetText();
                return MakePlainText(value);
            }
            return std::string();
        });
    }
    if (int(out.size()) > limit)
        out.resize(size_t(limit));
}

bool CFormData::PrepareForDeletion(bool reentering)
{
    // Runs in both directions: reentering means the form comes back, so it is listed again.
    if (reentering)
        AddToFormList(this);
    else
        RemoveFromFormList(this);
    return CCollectionData::PrepareForDeletion(reentering);
}

void CFormData::OnMovedToRecycleBin()
{
    CCollectionData::OnMovedToRecycleBin();
    RemoveFromFormList(this);
}

// Takes over the new field. Anything that is not a field, including a null from a failed
// allocation, ends in a null result.
CElementData* CFormData::PlaceNewField(CElementData* field, bool show, const std::string& caption)
{
    CFieldData* made = field ? field->AsField() : nullptr;
    if (!made) {
        delete field;
        return nullptr;
    }
    if (made->InsertIntoForm(this, caption, kNewFieldWidth, kNewFieldHeight, kAtTheEnd) < INSERT_NO_SELECTOR_ROOM)
        return nullptr;
    if (show) {
        // The form is opened before the field becomes current, since a field in a collapsed form
        // is not on view.
        if (!IsExpandedInCurrentMode())
            SetExpanded(true);
        made->MakeCurrent(false, false, 0);
    }
    return made;
}

CElementData* CFormData::NewStringField(bool show, const std::string& caption)
{
    return PlaceNewField(new (std::nothrow) CStringField, show, caption);
}
CElementData* CFormData::NewNumericField(bool show, const std::string& caption)
{
    return PlaceNewField(new (std::nothrow) CNumericField, show, caption);
}
CElementData* CFormData::NewDateField(bool show, const std::string& caption)
{
    return PlaceNewField(new (std::nothrow) CDateField, show, caption);
}
CElementData* CFormData::NewCurrencyField(bool show, const std::string& caption)
{
    return PlaceNewField(new (std::nothrow) CCurrencyField, show, caption);
}

// Only plain forms: the kinds built on the form (e-mail, report, database) never enter.
bool CFormData::AddToFormList(CFormData* form)
{
    if (!form || form->GetTypeCode() != ET_FORM)
        return false;
    // A form is listed once at most; finding it already there counts as success.
    if (std::find(theFormList.rbegin(), theFormList.rend(), form) != theFormList.rend())
        return true;
    try {
        theFormList.push_back(form);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CFormData::RemoveFromFormList(CFormData* form)
{
    const auto at = std::find(theFormList.begin(), theFormList.end(), form);
    if (at == theFormList.end())
        return false;
    // The later forms move down by one, so an index obtained earlier may now name another form.
    theFormList.erase(at);
    return true;
}

int GetFormListCount()
{
    // Filter mode narrows the count to marked forms: five listed and two marked give 2.
    if (!ElementsHost().application.Get().IsFilterModeOn())
        return int(theFormList.size());
    return int(std::count_if(theFormList.begin(), theFormList.end(), [](CFormData* f) { return f->IsFilterMarked(); }));
}

CFormData* GetFormFromList(int index)
{
    // The index refers to the whole list, whatever the filter mode. A negative or too large one
    // gives null.
    return index >= 0 && size_t(index) < theFormList.size() ? theFormList[size_t(index)] : nullptr;
}
