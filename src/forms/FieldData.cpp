#include "forms/FieldData.h"

#include "elements/ContextMenu.h"

#include <new>

#include "forms/FieldTyping.h"
#include "foundation/AppUtil.h"
#include "forms/FormData.h"
#include "forms/FormsHost.h"
#include "forms/HtmlField.h"
#include "foundation/DateUtil.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "platform/AsciiText.h"
#include "platform/CompactInt.h"
#include "topics/ElementFactory.h"

KV_IMPLEMENT_SERIAL(CFieldData, CDocData, 0)
KV_IMPLEMENT_SERIAL(CStringField, CFieldData, 0)
KV_IMPLEMENT_SERIAL(CNumericField, CFieldData, 0)
KV_IMPLEMENT_SERIAL(CCurrencyField, CNumericField, 0)
KV_IMPLEMENT_SERIAL(CDateField, CFieldData, 0)
KV_IMPLEMENT_SERIAL(CTimeField, CFieldData, 0)

namespace {

constexpr int kVersionFieldRecord = 'S';
constexpr int kVersionTextOnly = 'V';
constexpr int kCaptionAtLeft = 2;
constexpr int kEnter = 13;
constexpr int kBlank = 32;
constexpr int kVkDelete = 0x2E;
constexpr int kVkLeft = 0x25;
constexpr char kMarker = '\x17';

std::string WithoutMarker(const std::string& text)
{
    return !text.empty() && text.back() == kMarker ? text.substr(0, text.size() - 1) : text;
}

} // namespace

CFormsHost& FormsHost()
{
    static CFormsHost host;
    return host;
}

CCellProperty::CValueType MakeValueTypeForKind(int kind)
{
    CCellProperty::CValueType type;
    switch (kind) {
    case FK_NUMERIC: type.SetType(CVT_NUMBER); break;
    case FK_CURRENCY:
        type.SetType(CVT_NUMBER);
        type.SetNumberFormat(NF_CURRENCY);
        break;
    case FK_DATE: type.SetType(CVT_DATE); break;
    case FK_TIME: type.SetType(CVT_TIME); break;
    case FK_TEXT: type.SetType(CVT_TEXT); break;
    case FK_LIST: type.SetType(CVT_LIST); break;
    case FK_CHECK: type.SetType(CVT_CHECK); break;
    case FK_IMAGE: type.SetType(CVT_IMAGE); break;
    default: break;
    }
    return type;
}

// ---- CFieldData ----------------------------------------------------------------------------------

CFieldData::CFieldData() : m_pProperty(std::make_unique<CCellProperty>())
{
    SetCaptionPosition(kCaptionAtLeft);
    SetLayoutFlagsRaw(GetLayoutFlags() & ~LayoutFlag::Maximized);
    FinishConstruction();
}

CFieldData::CFieldData(const CFieldData& source) : CDocData(source), m_pProperty(std::make_unique<CCellProperty>())
{
    SetLayoutFlagsRaw((GetLayoutFlags() & ~LayoutFlag::Maximized) | LayoutFlag::FilterMark);
    auto& from = const_cast<CFieldData&>(source);
    *m_pProperty = from.GetProperty();
    UpdateTextFromProperty(false);
    FinishConstruction();
}

CFieldData::CFieldData(const CDocData& note) : CDocData(note), m_pProperty(std::make_unique<CCellProperty>())
{
    SetLayoutFlagsRaw((GetLayoutFlags() & ~LayoutFlag::Maximized) | LayoutFlag::FilterMark);
    m_pProperty->ApplyValueType(MakeValueTypeForKind(FK_TEXT), false);
    FinishConstruction();
}

CFieldData::~CFieldData() = default;

void CFieldData::FinishConstruction()
{
    UpdatePropertyFromText();
    m_pProperty->SetAltFont(true);
}

CElementData* CFieldData::CreateSameType() const
{
    ASSERT_FAILED();
    return nullptr;
}

bool CFieldData::IsInEMail() const
{
    CCollectionData* parent = GetParent();
    return parent && parent->AsEMail();
}

bool IsEMailHeaderCaption(const std::string& caption)
{
    static const char* const kHeaders[] = {"to",       "from",     "cc",   "bcc",  "subject",
                                           "message",  "reply-to", "reply to", "time", "sent"};
    for (const char* header : kHeaders)
        if (EqualsNoCaseAscii(caption, header))
            return true;
    return false;
}

bool CFieldData::FormTakesKey(int character, const CDocKeyState& keys)
{
    CCollectionData* parent = GetParent();
    CFormData* form = parent ? parent->AsForm() : nullptr;
    return form && form->OnChildKey(character, keys, this);
}

void CFieldData::OnChar(int character, const CDocKeyState& keys)
{
    if (FormTakesKey(character, keys))
        return;
    CDocData::OnChar(character, keys);
}

CCellProperty& CFieldData::GetProperty()
{
    UpdatePropertyFromText();
    return *m_pProperty;
}

void CFieldData::UpdatePropertyFromText()
{
    EnsureBodyLoaded();
    m_pProperty->SetText(GetTextRef(), true);
}

void CFieldData::UpdateTextFromProperty(bool quiet)
{
    std::string text = m_pProperty->GetText(1);
    if (text.empty() || text.back() != kMarker)
        text += kMarker;
    if (text == GetTextRef())
        return;
    if (quiet)
        m_strText.assign(text);
    else
        SetText(text, false);
}

void CFieldData::EnsureValueKind(int kind)
{
    const int wanted = kind == 0 ? GetKind() : kind;
    if (wanted == 0 || m_pProperty->GetKind() == wanted)
        return;
    m_pProperty->ApplyValueType(MakeValueTypeForKind(wanted), false);
}

int CFieldData::InsertIntoForm(CFormData* form, const std::string& caption, int width, int height, int index)
{
    SetCaption(caption);
    SetLayoutFlagsRaw(GetLayoutFlags() & ~LayoutFlag::Maximized);
    SetRectRaw(RECT{0, 0, width, height});
    if (!form)
        return INSERT_OK;
    if (index == -1)
        index = form->GetCurrentChildIndex(1);
    if (index < 0)
        return form->AppendChildWithClones(this);
    return form->InsertChildWithClones(index, this);
}

void CFieldData::Serialize(CArchive& ar)
{
    CDocData::Serialize(ar);
    if (ar.IsStoring()) {
        const int version = GetWriteVersion();
        if (version < kVersionFieldRecord)
            return;
        const uint32_t flags = version >= kVersionTextOnly && IsInEMail() ? uint32_t(SF_TEXT_ONLY) : 0u;
        ar << flags;
        if (flags & SF_TEXT_ONLY) {
            ar.WriteString(GetTextRef());
        } else {
            UpdatePropertyFromText();
            m_pProperty->Serialize(ar);
        }
        return;
    }
    int version = GetReadVersion();
    if (version <= 0)
        version = GetWriteVersion();
    if (version < kVersionFieldRecord) {
        EnsureValueKind(0);
    } else {
        uint32_t flags = 0;
        ar >> flags;
        if (flags & SF_TEXT_ONLY) {
            std::string text;
            ar.ReadString(text);
            if (text.empty() || text.back() != kMarker)
                text += kMarker;
            m_strText.assign(text);
        } else {
            m_pProperty->Serialize(ar);
            UpdateTextFromProperty(true);
        }
        // The field's own text is repaired as a loaded note's is, so that writing it again
        // gives the same record.
        RepairAfterLoad();
    }
    UpdatePropertyFromText();
    m_pProperty->SetAltFont(true);
}

int32_t CFieldData::GetArchiveSize()
{
    const int32_t document = CDocData::GetArchiveSize();
    if (document == 0)
        return 0;
    if (IsBoundToExternalFile())
        return document + 4;
    if (IsInEMail())
        return document + 4 + int32_t(ArchiveStringSize(GetTextRef()));
    UpdatePropertyFromText();
    return document + 4 + int32_t(m_pProperty->GetArchiveSize());
}

// ---- the kinds -------------------------------------------------------------------------------------

CStringField::CStringField() { EnsureValueKind(0); UpdatePropertyFromText(); }

bool CStringField::BuildContextMenu(CKorvaneMenu* menu)
{
    if (menu) {
        FormsHost().fieldMenu.Get().AppendFieldEntries(*this, *menu);
        menu->AppendSeparator();
    }
    return CFieldData::BuildContextMenu(menu);
}
CStringField::CStringField(const CFieldData& source) : CFieldData(source)
{
    SetNumericOnly(false);
    EnsureValueKind(0);
    UpdatePropertyFromText();
}
CElementData* CStringField::CreateSameType() const
{
    auto* field = new (std::nothrow) CStringField;
    if (field)
        field->CopyDocAttributes(*this, false);
    return field;
}

CNumericField::CNumericField() { EnsureValueKind(0); UpdatePropertyFromText(); }
CNumericField::CNumericField(const CFieldData& source) : CFieldData(source)
{
    EnsureValueKind(FK_NUMERIC);
    UpdatePropertyFromText();
}
CElementData* CNumericField::CreateSameType() const
{
    auto* field = new (std::nothrow) CNumericField;
    if (field)
        field->CopyDocAttributes(*this, false);
    return field;
}

CCurrencyField::CCurrencyField()
{
    SetText("0.00", false);
    EnsureValueKind(FK_CURRENCY);
    UpdatePropertyFromText();
}
CCurrencyField::CCurrencyField(const CFieldData& source) : CNumericField(source)
{
    EnsureValueKind(FK_CURRENCY);
    UpdatePropertyFromText();
}
CElementData* CCurrencyField::CreateSameType() const
{
    auto* field = new (std::nothrow) CCurrencyField;
    if (field)
        field->CopyDocAttributes(*this, false);
    return field;
}

void CCurrencyField::OnChar(int character, const CDocKeyState& keys)
{
    const std::string before = WithoutMarker(GetTextRef());
    CFieldData::OnChar(character, keys);
    const std::string after = WithoutMarker(GetTextRef());
    CCellProperty& property = GetProperty();
    if (!ExceedsDecimals(after, property.GetDecimalSeparator(), property.GetDecimals()))
        return;
    SetText(before, false);
    SetCaret(0);
}

CDateField::CDateField() { EnsureValueKind(0); UpdatePropertyFromText(); }
CDateField::CDateField(const CFieldData& source) : CFieldData(source)
{
    SetNumericOnly(false);
    EnsureValueKind(0);
    UpdatePropertyFromText();
}
CElementData* CDateField::CreateSameType() const
{
    auto* field = new (std::nothrow) CDateField;
    if (field) {
        field->CopyDocAttributes(*this, false);
        field->UpdatePropertyFromText();
    }
    return field;
}

void CDateField::OnChar(int character, const CDocKeyState& keys)
{
    if (FormTakesKey(character, keys))
        return;
    const std::string text = WithoutMarker(GetTextRef());
    if (character == kEnter) {
        const char* cursor = text.c_str();
        CCalDate date = ParseDate(cursor);
        if (FormsHost().dialogs.Get().SelectDate(date))
            SetText(FormatDate(date, false), false);
        return;
    }
    if (character == kBlank) {
        // The local date: the UTC date differs near midnight.
        if (text.empty()) {
            SetText(FormatDate(CCalDate::Today(), false), false);
            SetCaret(int32_t(WithoutMarker(GetTextRef()).size()));
        }
        return;
    }
    CDocData::OnChar(character, keys);
}

CTimeField::CTimeField() = default;
CTimeField::CTimeField(const CFieldData& source) : CFieldData(source) { SetNumericOnly(false); }
CElementData* CTimeField::CreateSameType() const
{
    auto* field = new (std::nothrow) CTimeField;
    if (field)
        field->CopyDocAttributes(*this, false);
    return field;
}

bool CTimeField::OnKeyDown(int virtualKey, const CDocKeyState& keys)
{
    if (virtualKey == kVkDelete &&
        !TimeDeleteAllowed(GetCaret(), int(WithoutMarker(GetTextRef()).size())))
        return true;
    return CDocData::OnKeyDown(virtualKey, keys);
}

void CTimeField::OnChar(int character, const CDocKeyState& keys)
{
    if (FormTakesKey(character, keys))
        return;
    std::string text = WithoutMarker(GetTextRef());
    int caret = GetCaret();
    bool changed = false;
    const TimeKey result = ApplyTimeChar(text, caret, character, m_strMask, changed);
    switch (result) {
    case TimeKey::Ignored:
        return;
    case TimeKey::Written:
        SetText(text, false);
        SetCaret(caret);
        return;
    case TimeKey::TypeNormally:
        if (changed) {
            SetText(text, false);
            SetCaret(caret);
        }
        CDocData::OnChar(character, keys);
        return;
    case TimeKey::MoveLeft:
        CDocData::OnKeyDown(kVkLeft, CDocKeyState{});
        return;
    case TimeKey::Backspace:
    case TimeKey::PassOn:
        CFieldData::OnChar(character, keys);
        return;
    }
}

// ---- registration ----------------------------------------------------------------------------------

void RegisterForms()
{
    // A form made as a new item is listed from the start.
    RegisterElementCreator(ET_FORM, [] {
        auto* form = new CFormData;
        CFormData::AddToFormList(form);
        return static_cast<CElementData*>(form);
    });
    RegisterElementCreator(ET_TEXT_FIELD, [] { return static_cast<CElementData*>(new CStringField); });
    RegisterElementCreator(ET_NUMERIC_FIELD, [] { return static_cast<CElementData*>(new CNumericField); });
    RegisterElementCreator(ET_CURRENCY_FIELD, [] { return static_cast<CElementData*>(new CCurrencyField); });
    RegisterElementCreator(ET_DATE_FIELD, [] { return static_cast<CElementData*>(new CDateField); });
    RegisterElementCreator(ET_TIME_FIELD, [] { return static_cast<CElementData*>(new CTimeField); });
    RegisterHtmlField();
    RegisterCellFields();
}
