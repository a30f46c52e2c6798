/*
 * Implements a report as a form holding a pattern text, a destination list and a marker, which the
 * code finds again by their captions. Four mail fields join the form only while the destination is
 * e-mail; otherwise the report keeps and owns them in its aside slots, so their contents survive a
 * change of destination and are saved with it. A program-wide list tracks the reports in use:
 * creation of fields, copying, loading and restoring add to it, while deletion and the recycle bin
 * take reports out.
 */
#include "grid/EReport.h"

#include <algorithm>
#include <new>
#include <vector>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/OldColumns.h"
#include "document/DocData.h"
#include "forms/FieldData.h"
#include "forms/ListField.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "topics/ElementFactory.h"
#include "platform/AsciiText.h"

KV_IMPLEMENT_SERIAL(CReportData, CFormData, 0)

namespace {

constexpr int kVersionAsideFields = 'L';
constexpr int kShownMode = 1;
constexpr unsigned kSystemModal = 0x1000;
const char* const kAsideCaptions[CReportData::kAsideCount] = {"To", "CC", "BCC", "Subject"};
// The list field's entries, in the order the wizard's destination counts them.
const char* const kDestinationEntries[] = {"Printer", "Selector", "Clipboard", "E-Mail"};

// Holds plain pointers and owns nothing; the destructor's RemoveReport is what keeps them from
// dangling.
std::vector<CReportData*>& ReportList()
{
    static std::vector<CReportData*> list;
    return list;
}

bool SameCaption(const std::string& a, const std::string& b)
{
    return EqualsNoCaseAscii(a, b);
}

CStringField* NewTextField(CFormData& form, const std::string& caption, int width, int height, int index)
{
    auto* field = new (std::nothrow) CStringField;
    if (!field)
        return nullptr;
    if (field->InsertIntoForm(&form, caption, width, height, index) < INSERT_NO_SELECTOR_ROOM)
        return nullptr;
    return field;
}

} // namespace

// Gives text fit for comparison. Formatting is stripped first, so that a \x17 which only then
// stands at the end is removed as well; a null field gives an empty string.
std::string PlainFieldText(CElementData* field)
{
    if (!field)
        return std::string();
    std::string text = field->GetText();
    StripFormatting(text);
    while (!text.empty() && text.back() == '\x17')
        text.pop_back();
    return text;
}

// ---- the report list ---------------------------------------------------------------------------

bool AddReport(CReportData* report)
{
    // A null or already listed report is refused, so the several paths that add one, such as
    // loading and restoring, need not check first.
    auto& list = ReportList();
    if (!report || std::find(list.begin(), list.end(), report) != list.end())
        return false;
    try {
        list.push_back(report);
    } catch (const std::bad_alloc&) {
        SafeMessageBox("Out of memory.", kSystemModal | Msg::IconStop);
        return false;
    }
    return true;
}

void RemoveReport(CReportData* report)
{
    auto& list = ReportList();
    list.erase(std::remove(list.begin(), list.end(), report), list.end());
}

CReportData* GetReportAt(int index)
{
    const auto& list = ReportList();
    return index >= 0 && index < int(list.size()) ? list[size_t(index)] : nullptr;
}

int GetReportCount() { return int(ReportList().size()); }

// ---- the item ----------------------------------------------------------------------------------

CReportData::CReportData() = default;

// The aside fields are cloned because each report deletes its own. The default constructor, unlike
// this one, leaves the new report out of the list.
CReportData::CReportData(const CReportData& source) : CFormData(source)
{
    for (size_t i = 0; i < m_aside.size(); ++i)
        m_aside[i] = source.m_aside[i] ? source.m_aside[i]->Clone() : nullptr;
    AddReport(this);
}

CReportData::~CReportData()
{
    // The list never keeps a report that is gone, also while the program shuts down.
    RemoveReport(this);
    DeleteAsideFields();
}

CElementData* CReportData::CreateSameType() const
{
    auto* copy = new CReportData;
    copy->CopyFrom(*this, false);
    copy->CopyFields(*this);
    AddReport(copy);
    return copy;
}

// The slots are nulled because this runs repeatedly, before loading or rebuilding and again in the
// destructor.
void CReportData::DeleteAsideFields()
{
    for (CElementData*& field : m_aside) {
        delete field;
        field = nullptr;
    }
}

// The extra byte is the flags that Serialize writes before the aside fields. Without the lock the
// answer is 0.
int32_t CReportData::GetArchiveSize()
{
    CElementLocker lock(this);
    if (!lock.Lock(100))
        return 0;
    int32_t size = CFormData::GetArchiveSize() + 1;
    for (CElementData* field : m_aside)
        if (field)
            size += field->GetArchiveSize();
    return size;
}

void CReportData::CopyAttributes(CElementData* other)
{
    if (other && other->AsReport())
        CFormData::CopyAttributes(other);
}

int CReportData::CompareForSync(CElementData* other)
{
    if (!other || !other->AsReport())
        return 1;
    return CFormData::CompareForSync(other);
}

std::string CReportData::GetDropRefusal(CElementData* dropped, int dropCode)
{
    if (dropCode < 0)
        return "Item is incompatible";
    return CFormData::GetDropRefusal(dropped, dropCode);
}

// After the form comes one byte with bit i set for each filled aside slot, then those fields in
// slot order. With To and Subject set aside the byte is 1 + 8 = 9 and two objects follow. Formats
// before kVersionAsideFields end after the form.
void CReportData::Serialize(CArchive& ar)
{
    CFormData::Serialize(ar);
    if (ar.IsStoring()) {
        if (GetWriteVersion() < kVersionAsideFields)
            return;
        uint8_t flags = 0;
        for (size_t i = 0; i < m_aside.size(); ++i)
            if (m_aside[i])
                flags |= uint8_t(1u << i);
        ar << flags;
        for (CElementData* field : m_aside)
            if (field)
                ar.WriteNewObject(field);
        return;
    }
    if (!IsInForeignRecycleBin())
        AddReport(this);
    DeleteAsideFields();
    // Only a positive version below the limit skips the flags; a version of zero is read as having
    // them.
    const int version = GetReadVersion();
    if (version > 0 && version < kVersionAsideFields)
        return;
    uint8_t flags = 0;
    ar >> flags;
    // Four slots use the low four bits, so a higher bit means the data cannot be a valid record.
    if (flags & 0xF0)
        throw CArchiveException(CArchiveException::generic);
    for (size_t i = 0; i < m_aside.size(); ++i) {
        if (!(flags & (1u << i)))
            continue;
        CObject* read = ar.ReadNewObject(KV_RUNTIME_CLASS(CElementData));
        auto* field = dynamic_cast<CElementData*>(read);
        if (!field || !field->IsFormFieldKind()) {
            // The object is not in a slot yet, so nothing else would free it once the exception
            // leaves.
            delete read;
            throw CArchiveException(CArchiveException::badClass);
        }
        m_aside[i] = field;
    }
}

bool CReportData::PrepareForDeletion(bool reentering)
{
    if (reentering)
        AddReport(this);
    else
        RemoveReport(this);
    return CFormData::PrepareForDeletion(reentering);
}

void CReportData::OnMovedToRecycleBin()
{
    CFormData::OnMovedToRecycleBin();
    RemoveReport(this);
}

void CReportData::OnRestoredFromRecycleBin()
{
    CFormData::OnRestoredFromRecycleBin();
    AddReport(this);
}

bool CReportData::CanJoinWith(CElementData* other)
{
    if (!CFormData::CanJoinWith(other))
        return false;
    // Without a given partner the previous shown sibling is tested. The index is found and used in
    // the same mode, since positions count differently between modes.
    if (!other) {
        CCollectionData* parent = GetParent();
        const int below = parent->GetPrevVisibleChild(parent->IndexOf(this, kShownMode), kShownMode, false);
        other = below >= 0 ? parent->GetChild(below, kShownMode) : nullptr;
    }
    return other && other->AsReport();
}

// Appends the partner's pattern to this one and empties the partner, which must be another report.
// Its text is copied before its children go, as the text field is one of them. A false result
// leaves both reports unchanged.
bool CReportData::MergeFrom(CElementData* other)
{
    CReportData* partner = other ? other->AsReport() : nullptr;
    CElementData* mine = GetReportTextField();
    CElementData* theirs = partner ? partner->GetReportTextField() : nullptr;
    if (!mine || !theirs || !mine->AsDocument())
        return false;
    CDocData& pattern = *mine->AsDocument();
    std::string text = pattern.GetTextRef();
    if (!text.empty() && text.back() == '\x17')
        text.pop_back();
    std::string added = theirs->GetText();
    if (!added.empty() && added.back() == '\x17')
        added.pop_back();
    // The literal is split because a hex escape takes every hex digit after it: "\x01F" would be
    // read as one character. The closing \x17 was cut from both texts so that none ends up in the
    // middle.
    text += "\x01" "F---:-" "\x02" "\r";
    text += added;
    pattern.SetText(text, false);
    pattern.CompactCommands();
    pattern.SetChanged(true, true);
    partner->DeleteAllChildren();
    partner->DeleteAsideFields();
    return true;
}

// A refusal by the form is final. Beyond that, form fields may not be moved or change type, and
// holding a child type or pasting is always refused; a query without an item keeps the form's
// answer.
bool CReportData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    const bool formAnswer = CFormData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(formAnswer))
        return false;
    switch (query.action) {
    case Op::ChildChangeType:
    case Op::MoveCheck:
    case Op::MoveCheck2:
        if (query.item)
            return answer(!IsFormField(query.item));
        return formAnswer;
    case Op::HoldChildType:
    case Op::PasteCheck:
        return answer(false);
    default:
        return formAnswer;
    }
}

// The destination is read back from the form, so a change in any list field leads to the right set
// of mail fields.
void CReportData::OnListFieldChanged(CElementData* field, int entry)
{
    (void)field, (void)entry;
    if (GetDestination() == kEMail)
        ShowEMailFields();
    else
        HideEMailFields();
    SetChanged(true, true);
}

// ---- fields ------------------------------------------------------------------------------------

void CReportData::CreateReportFields()
{
    // Everything old goes first, aside fields included, so repeated calls do not pile up fields.
    // The captions given below are the ones the lookups search for.
    DeleteAsideFields();
    CloseView(0);
    DeleteAllChildren();
    if (CStringField* text = NewTextField(*this, "Report Text", 70, 20, -2)) {
        text->SetCaptionPosition(1);
        text->SetLayoutFlagsRaw(text->GetLayoutFlags() | (1u << 2));
    }
    auto* list = new (std::nothrow) CComboBoxField;
    if (list) {
        list->SetListValues(CStringList(std::begin(kDestinationEntries), std::end(kDestinationEntries)));
        if (list->InsertIntoForm(this, "Destination", 35, 2, -2) < INSERT_NO_SELECTOR_ROOM)
            list = nullptr;
    }
    NewTextField(*this, "Marker", 70, 2, -2);
    AddReport(this);
}

// Columns are taken in grid order, not storage order: captions Name and Amount give
// "{Name}\r{Amount}\r". Positions without a column are skipped.
void CReportData::BuildPatternFromDatabase(CDatabaseData& database)
{
    std::string pattern;
    for (int gridColumn = 1; gridColumn <= database.GetColumnCount(); ++gridColumn)
        if (CColumnData* column = database.GetColumn(database.ColumnIndexFromGridColumn(gridColumn)))
            pattern += "{" + column->GetCaption() + "}\r";
    SetReportText(pattern);
}

void CReportData::TakeDocument(CDocData& document)
{
    CElementData* field = GetReportTextField();
    if (field && field->AsDocument()) {
        std::string text = document.GetTextRef();
        if (!text.empty() && text.back() == '\x17')
            text.pop_back();
        field->AsDocument()->AppendText(text);
    }
    // The caption is taken over even when there is no text field to receive the text.
    SetCaption(document.GetCaption());
}

// Searches from the end, so the last text field with the caption wins; case is ignored and fields
// of other kinds are passed over.
CElementData* CReportData::FindTextField(const std::string& caption)
{
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = GetChildAt(i);
        CFieldData* field = child ? child->AsField() : nullptr;
        if (field && field->GetKind() == FK_TEXT && SameCaption(child->GetCaption(), caption))
            return child;
    }
    return nullptr;
}

CElementData* CReportData::GetReportTextField() { return FindTextField("Report Text"); }

std::string CReportData::GetMarker() { return PlainFieldText(FindTextField("Marker")); }

void CReportData::SetMarker(const std::string& text)
{
    if (CElementData* field = FindTextField("Marker"); field && field->AsDocument())
        field->AsDocument()->SetText(text, true);
}

void CReportData::SetReportText(const std::string& text)
{
    if (CElementData* field = GetReportTextField(); field && field->AsDocument())
        field->AsDocument()->SetText(text, true);
}

// The loop runs on without a break, so the first child in form order wins here. Caption and entry
// must match exactly; a missing field or unknown text means the printer.
int CReportData::GetDestination()
{
    CElementData* found = nullptr;
    for (int i = GetChildCount() - 1; i >= 0; --i)
        if (CElementData* child = GetChildAt(i); child && child->GetCaption() == "Destination")
            found = child;
    const std::string text = found ? PlainFieldText(found) : std::string();
    if (text == "Selector")
        return kSelector;
    if (text == "Clipboard")
        return kClipboard;
    if (text == "E-Mail")
        return kEMail;
    return kPrinter;
}

CElementData* CReportData::GetField(const std::string& caption)
{
    for (int i = 0; i < GetChildCount(); ++i) {
        CElementData* child = GetChildAt(i);
        if (child && SameCaption(child->GetCaption(), caption))
            return child->IsFieldLike() || child->IsFormFieldKind() ? child : nullptr;
    }
    return nullptr;
}

// Moves the mail fields from the form into their slots, contents intact. A field already waiting
// in the slot is deleted first, as the one on the form is the current one.
void CReportData::HideEMailFields()
{
    bool removed = false;
    for (int slot = kSubject; slot >= kTo; --slot) {
        CElementData* field = GetField(kAsideCaptions[slot]);
        if (!field || field->GetParent() != this)
            continue;
        RemoveChildWithClones(field, false);
        delete m_aside[size_t(slot)];
        m_aside[size_t(slot)] = field;
        removed = true;
    }
    if (removed)
        Retile();
}

// Puts the missing mail fields behind the pattern text. The position is read back after each
// insertion, so going down from Subject places them in the order Subject, BCC, CC, To: with the
// pattern at 0 they go to 1, 2, 3 and 4.
void CReportData::ShowEMailFields()
{
    CElementData* pattern = GetReportTextField();
    int at = pattern ? IndexOf(pattern, 0) + 1 : 0;
    bool inserted = false;
    for (int slot = kSubject; slot >= kTo; --slot) {
        const char* caption = kAsideCaptions[slot];
        if (CElementData* present = GetField(caption)) {
            at = IndexOf(present, 0) + 1;
            continue;
        }
        CElementData* field = m_aside[size_t(slot)];
        // The slot is cleared before insertion, or DeleteAsideFields below would delete a field
        // that now belongs to the form.
        m_aside[size_t(slot)] = nullptr;
        if (!field)
            field = new (std::nothrow) CStringField;
        if (!field)
            continue;
        field->SetCaption(caption);
        if (InsertChildWithClones(at, field) < INSERT_NO_SELECTOR_ROOM)
            continue;
        at = IndexOf(field, 0) + 1;
        inserted = true;
    }
    DeleteAsideFields();
    if (inserted)
        Retile();
}

// ---- making reports ----------------------------------------------------------------------------

CReportData* NewReportElement(CDatabaseData* database)
{
    auto* report = dynamic_cast<CReportData*>(CreateElementOfType(ET_REPORT));
    if (!report)
        return nullptr;
    // The fields must exist before the pattern is built, since SetReportText does nothing without
    // its text field.
    report->CreateReportFields();
    if (database)
        report->BuildPatternFromDatabase(*database);
    return report;
}

namespace {

// A note read with the report mark: a report with its pattern, under the note's caption.
CElementData* ReportFromMarkedNote(CDocData& note)
{
    auto* report = new CReportData;
    report->CreateReportFields();
    if (CElementData* field = report->GetReportTextField(); field && field->AsDocument())
        field->AsDocument()->SetText(note.GetText(), false);
    report->SetCaption(note.GetCaption());
    return report;
}

} // namespace

void RegisterReports()
{
    RegisterElementCreator(ET_REPORT, [] { return static_cast<CElementData*>(new CReportData); });
    SetReportNoteConverter(&ReportFromMarkedNote);
}
