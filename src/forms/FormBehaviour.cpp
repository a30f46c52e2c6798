// What a form does beyond the topic: Tab and Enter in its fields, the "&Insert Field" popup,
// the change into a topic, its permission answers and the join of two forms.

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <vector>

#include "document/DocData.h"
#include "document/DocKeyState.h"
#include "elements/ContextMenu.h"
#include "elements/ElementsHost.h"
#include "elements/ElemTypes.h"
#include "forms/FormsHost.h"
#include "forms/FieldData.h"
#include "forms/FormData.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "topics/Undo.h"

namespace {

constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kToTopicUndo = 8;
constexpr int kShownMode = 2;
// Between two joined texts of which one has several lines: the default font and a blank line.
constexpr char kJoinSeparator[] = "\x01" "F---:-\x02\r\r";

constexpr char kInsertFieldText[] = "&Insert Field";

struct CFieldEntry {
    int command;
    uint32_t image;
};
constexpr CFieldEntry kInsertFieldEntries[] = {
    {778, 134}, {779, 132}, {850, 130}, {1205, 128}, {1351, 1311}, {1539, 1562}, {61671, 1270},
};

bool IsTextField(CElementData* child)
{
    // AsField also answers for numeric, date and the other kinds, so the FK_ kind decides.
    CFieldData* field = child ? child->AsField() : nullptr;
    return field && field->GetKind() == FK_TEXT;
}

void DeleteUnrecorded(CElementData* item)
{
    // The suspender must outlive the delete, so that whatever the destructor sets off falls under
    // it too.
    CUndoSuspender suspended;
    delete item;
}

// A child of the form as it stands in the topic made of the form.
CElementData* TopicChildOf(CElementData* child)
{
    // A field is copied through its CDocData part alone, so the topic receives a plain note
    // without the typed cell value. The numeric-only flag would come along with the note's flags
    // and go on limiting its typing, so it is cleared. Every other child is cloned as it is. Null
    // means that no copy could be made.
    if (CDocData* document = child->AsDocument(); document && child->AsField()) {
        auto* note = new (std::nothrow) CDocData(static_cast<const CDocData&>(*document));
        if (note)
            note->SetDocFlags(note->GetDocFlags() & ~uint32_t(DOCF_NUMERIC_ONLY));
        return note;
    }
    return child->Clone();
}

} // namespace

bool CFormData::OnChildKey(int key, const CDocKeyState& keys, CElementData* child)
{
    if (!IsFormField(child))
        return false;
    if (key == kTab) {
        const bool messageField = AsEMail() && child->GetCaption() == "Message";
        // In the "Message" field of an e-mail the roles are swapped: plain Tab goes into the text
        // and Ctrl+Tab moves to the next field. In every other field plain Tab moves on and
        // Ctrl+Tab is left to the document. Shift reverses the direction in both cases.
        if (keys.ctrl != messageField)
            return false; // the document inserts the tab
        ElementsHost().application.Get().PostCommand(keys.shift ? ID_PREVIOUS_FIELD : ID_NEXT_FIELD);
        return true;
    }
    if (key == kEnter) {
        CFieldData* field = child->AsField();
        // Enter is taken from every form field except a date field, which needs the key to open
        // its date dialog. For list and check-box children field is null, so the key is taken as
        // well.
        return !(field && field->GetKind() == FK_DATE);
    }
    return false;
}

bool CFormData::BuildContextMenu(CKorvaneMenu* menu)
{
    const bool built = CCollectionData::BuildContextMenu(menu);
    if (!menu || AsEMail())
        return built;
    // A field's menu asks its form too: the popup comes once.
    for (const CKorvaneMenu::CEntry& entry : menu->Entries())
        if (entry.type == CKorvaneMenu::CEntry::Popup && entry.text == kInsertFieldText)
            return built;
    IContextMenuHost& host = ElementsHost().contextMenu.Get();
    auto popup = std::make_shared<CKorvaneMenu>();
    for (const CFieldEntry& entry : kInsertFieldEntries) {
        // The labels come from the main menu, and a command without a text there is left out. The
        // popup can therefore end up empty, in which case it is not added.
        const std::string text = host.GetMainMenuText(entry.command);
        if (!text.empty())
            popup->AppendItem(text, entry.command, entry.image);
    }
    if (popup->IsEmpty())
        return built;
    menu->InsertPopup(0, kInsertFieldText, popup);
    return true;
}

int CFormData::ConvertInto(int typeCode, int arg)
{
    switch (typeCode) {
    case ET_TOPIC: return ConvertToTopic();
    case ET_FORM:
    case ET_EMAIL: return 1;
    // A plain form changes into a database or a grid through the forms' host.
    case ET_DATABASE:
    case ET_GRID:
        // Kinds built on the form inherit this method, so the exact type code is compared to let
        // only a plain form through.
        if (GetTypeCode() != ET_FORM)
            return 0;
        return FormsHost().conversions.Get().ConvertToDatabase(*this, typeCode == ET_GRID) ? 1 : 0;
    default: return CCollectionData::ConvertInto(typeCode, arg);
    }
}

// Builds a complete topic at the form's own index and removes the form only as the last step, so
// each early return leaves the form where it was. The result is 1 on success and 0 when there is
// no parent, the form is read-only, memory runs out or the parent refuses the topic.
int CFormData::ConvertToTopic()
{
    CCollectionData* parent = GetParent();
    if (!parent || IsReadOnly(true))
        return 0;
    bool recorded = false;
    {
        CElementAutoLock parentLock(parent);
        CElementAutoLock lock(this);
        const int index = parent->IndexOf(this, 1);
        if (index < 0)
            return 0;
        auto* topic = new (std::nothrow) CCollectionData;
        if (!topic)
            return 0;
        topic->CopyFrom(*this, true, true);
        topic->ClearDeleteLock();
        std::string caption;
        // The topic gets the caption as it reads at this moment. For a plain form captioned
        // "Contact::<Name>" that is "Contact" while expanded and the filled-in name while
        // collapsed. INT_MAX lifts the default limit of 500 characters.
        GetCaptionText(caption, INT_MAX, false);
        topic->SetCaption(caption);
        {
            CUndoSuspender suspended;
            // Walking from the last child to the first and inserting each at 0 keeps the order: C,
            // then B, then A gives A, B, C. A copy the topic refuses still belongs to this loop
            // and is deleted.
            for (int i = GetChildCount() - 1; i >= 0; --i)
                if (CElementData* made = TopicChildOf(GetChildAt(i)))
                    if (topic->InsertChild(0, made, false) < INSERT_NO_SELECTOR_ROOM)
                        delete made;
        }
        topic->SetStamp(GetStamp());
        // The form is still in the parent here, so a refusal needs nothing more than dropping the
        // new topic.
        if (parent->InsertChildWithClones(index, topic, false) < INSERT_NO_SELECTOR_ROOM) {
            SafeMessageBox("Out of room in topic.", Msg::IconStop);
            DeleteUnrecorded(topic);
            return 0;
        }
        topic->SetChanged(true, true);
        // The record is made while the form still stands in its parent, and its success decides
        // below how the form is removed.
        recorded = CreateUndoRecord(this, parent, index, kToTopicUndo, false, nullptr) != nullptr;
    }
    ClearRedoList();
    // Both locks have ended with the block above, so neither outlasts the form's place in the
    // parent. Without an undo record the flag is true, as nothing refers to the form any more. No
    // member may be used after this call.
    parent->RemoveChildWithClones(this, !recorded);
    return 1;
}

bool CFormData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    // The topic is asked first and its refusal is final; the cases below deal only with what it
    // let through.
    const bool topicAnswer = CCollectionData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(topicAnswer))
        return false;
    switch (query.action) {
    case Op::ChangeInto:
        if (query.arg == ET_TOPIC)
            return answer(!IsExpandedInCurrentMode());
        if (query.arg == ET_EMAIL)
            return answer(false);
        return topicAnswer;
    case Op::MoveCheck:
    case Op::MoveCheck2:
        if (!query.item)
            return topicAnswer;
        // While field moving is on, the form's own fields get false here and its other children
        // still get true.
        return answer(!(GetFieldMoving() && IsFormField(query.item)));
    case Op::MaximizedFrame:
        // Refused only for an expanded form with at least one visible child; a collapsed or empty
        // one passes.
        return answer(!(IsExpandedInCurrentMode() && GetLastVisibleChild(kShownMode) >= 0));
    case Op::MaximizedFrame2:
        return query.item ? answer(false) : topicAnswer;
    default:
        return topicAnswer;
    }
}

bool CFormData::CanJoinWith(CElementData* other)
{
    CCollectionData* parent = GetParent();
    if (!parent || IsInsideFolderLink())
        return false;
    // Without a given partner the previous visible sibling is taken. If there is none, other stays
    // null and the join is refused.
    if (!other) {
        const int below = parent->GetPrevVisibleChild(parent->IndexOf(this, kShownMode), kShownMode, false);
        other = below >= 0 ? parent->GetChild(below, kShownMode) : nullptr;
    }
    // A database also answers AsForm, so it has to be excluded separately.
    if (!other || other == this || !other->AsForm() || other->AsDatabase())
        return false;
    if (IsReadOnlyQuick() || other->IsReadOnlyQuick() || !IsEditableLocation() || !other->IsEditableLocation())
        return false;
    return !IsSameCloneGroup(other);
}

bool CFormData::MergeFrom(CElementData* other)
{
    // After the base join old and new children share one array, and only these pointers tell them
    // apart. The loop below also follows them, so the base join must keep the old children alive.
    std::vector<CElementData*> before;
    for (int i = 0; i < GetChildCount(); ++i)
        before.push_back(GetChildAt(i));
    if (!CCollectionData::MergeFrom(other))
        return false;
    auto isOld = [&before](CElementData* child) { return std::find(before.begin(), before.end(), child) != before.end(); };
    for (CElementData* old : before) {
        if (!IsTextField(old))
            continue;
        CElementData* joined = nullptr;
        // Looks for one new text field with exactly the same caption, starting at the end. If two
        // new "Phone" fields meet a single old one, the last is joined and the other stays as a
        // child of its own.
        for (int i = GetChildCount() - 1; i >= 0 && !joined; --i) {
            CElementData* child = GetChildAt(i);
            if (!isOld(child) && IsTextField(child) && child->GetCaption() == old->GetCaption())
                joined = child;
        }
        if (!joined)
            continue;
        CDocData* into = old->AsDocument();
        const std::string first = into->GetText(TF_RAW | TF_NO_END, -1);
        const std::string second = joined->AsDocument()->GetText(TF_RAW | TF_NO_END, -1);
        const bool multiLine = first.find('\r') != std::string::npos || second.find('\r') != std::string::npos;
        // Single-line texts are joined by a plus sign: "12" and "34" give "12+34". A carriage
        // return in either text selects the separator with the blank line instead.
        into->SetText(first + (multiLine ? std::string(kJoinSeparator) : std::string("+")) + second, false);
        into->CompactCommands();
        // Its text has been copied into second by now, so the joined field can go.
        RemoveChildWithClones(joined, true);
    }
    Retile();
    return true;
}

// For plain forms this gives no order, only 0 for alike and 1 for different; a null or another
// kind of element counts as different.
int CFormData::CompareForSync(CElementData* other)
{
    if (GetTypeCode() != ET_FORM) return CCollectionData::CompareForSync(other);
    if (!other || other->GetTypeCode() != ET_FORM || !IsSyncEqual(other)) return 1;
    return IsSameAs(other, true) ? 0 : 1;
}
