/*
 * Builds e-mails out of notes, topics, HTML fields and report documents, and installs these
 * conversions in the host slots other parts of the program call through. Each builder starts from
 * a new e-mail, fills its fields by caption while undo is suspended, and returns it outside any
 * topic, owned by the caller. The conversions that change an item in place then swap the result in
 * as one undo step. A unique_ptr holds the e-mail until it is complete, so an early return drops
 * it.
 */
#include "email/ItemsIntoEMail.h"

#include <memory>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocumentHost.h"
#include "elements/ElementModel.h"
#include "email/EMailData.h"
#include "email/NewEMail.h"
#include "email/ReceivedMessage.h"
#include "forms/CellFields.h"
#include "forms/FormsHost.h"
#include "forms/HtmlField.h"
#include "grid/GridHost.h"
#include "foundation/AppUtil.h"
#include "platform/AsciiText.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

// Null gives false. A Message field that is not a text document fails this test too, and the
// builders fill it by merging instead.
bool IsTextKind(CElementData* child) { return child && child->AsField() && child->AsDocument(); }

// Finds the word anywhere in the caption in any case, so "Time" matches "Local time" as well.
bool CaptionHolds(const std::string& caption, const char* word)
{
    return LowerAscii(caption).find(LowerAscii(word)) != std::string::npos;
}

// The note's text as a message body: the attachment commands dropped, the end marker cut.
std::string BodyTextOf(CDocData& note)
{
    std::string text = note.GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1);
    RemoveAttachmentCommandsFrom(text);
    return text;
}

// The made item in the place of item, with its stamp and one undo step; made current when asked.
int ReplaceBy(CElementData& item, CElementData* made, bool makeCurrent)
{
    // Taken before the replacement and asked again after it, so that the item is made current only
    // if it still exists.
    CElementRef kept(made);
    if (ReplaceFieldBy(item, made, kChangeIntoEMailUndo) == 0)
        return 0;
    if (makeCurrent && kept.Get() && CElementModel::GetRootFile())
        kept.Get()->MakeCurrent(false, false, 0);
    return 1;
}

// Plain notes change into e-mails; the other kinds go to the conversions installed before.
class CEMailNoteConversions final : public INoteConversions
{
public:
    // For e-mails the answer is final and the next handler is not asked; other types go down the
    // chain, and its end answers false.
    bool ConvertsNote(CDocData& note, int typeCode) override
    {
        if (typeCode == ET_EMAIL)
            return note.GetTypeCode() == ET_NOTE;
        return next && next->ConvertsNote(note, typeCode);
    }
    // The return value says whether the request was handled, result whether the note was changed.
    // An e-mail request for a document that is no plain note is therefore handled with result 0,
    // and no other handler tries it.
    bool ConvertNote(CDocData& note, int typeCode, int& result) override
    {
        if (typeCode != ET_EMAIL)
            return next && next->ConvertNote(note, typeCode, result);
        result = note.GetTypeCode() == ET_NOTE ? ConvertNoteToEMail(note) : 0;
        return true;
    }

    INoteConversions* next = nullptr;
};

class CTopicEMail final : public ITopicEMail
{
public:
    // The leading :: reaches the free function; without it the name would find this method and
    // call itself without end.
    CElementData* MakeEMailOfTopic(CCollectionData& topic) override { return ::MakeEMailOfTopic(topic); }
};

class CHtmlFieldEMail final : public IHtmlFieldConversions
{
public:
    int ConvertToEMail(CHTMLField& field) override { return ConvertHtmlFieldToEMail(field); }
};

class CReportEMails final : public IReportEMails
{
public:
    CElementData* MakeReportEMail(CDocData& document, CElementData* target) override
    {
        return ::MakeReportEMail(document, target);
    }
    CElementData* NewStandardEMail() override
    {
        auto* email = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
        if (email)
            email->CreateStandardFields(false);
        return email;
    }
};

} // namespace

CEMailData* MakeReportEMail(CDocData& document, CElementData* target)
{
    std::unique_ptr<CEMailData> email(NewEMailElement(true));
    if (!email)
        return nullptr;
    // The e-mail is not in any topic yet, so filling it should leave no undo steps of its own.
    CUndoSuspender quiet;
    const std::string body = BodyTextOf(document);
    // Runs from the end because fields are removed on the way: a removal shifts only the indexes
    // already visited.
    for (int i = email->GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = email->GetChildAt(i);
        if (!child)
            continue;
        const std::string caption = child->GetCaption();
        if (IsTextKind(child) && (CaptionHolds(caption, "Time") || EqualsNoCaseAscii(caption, "Reply To"))) {
            email->RemoveChildAt(i, true);
        } else if (IsTextKind(child) && EqualsNoCaseAscii(caption, "Subject")) {
            child->AsDocument()->SetText("Report", false);
        } else if (EqualsNoCaseAscii(caption, "Message")) {
            if (IsTextKind(child)) {
                child->AsDocument()->AppendText(body);
            } else {
                // An HTML Message cannot take appended text directly, so the body goes into a
                // temporary document that is merged into it.
                CDocData plain;
                plain.SetText(body, false);
                child->MergeFrom(&plain);
            }
        }
    }
    // The target is optional; without one the address fields stay as the new e-mail made them.
    if (target)
        NewEMailHost().deliveries.Get().FillAddressFields(*target, *email);
    return email.release();
}

CEMailData* MakeEMailOfNote(CDocData& note, bool html)
{
    std::unique_ptr<CEMailData> email(NewEMailElement(html));
    if (!email)
        return nullptr;
    CUndoSuspender quiet;
    note.EnsureTextLoaded();
    // The e-mail's caption is the pattern that shows its fields: it keeps it.
    const std::string pattern = email->GetCaption();
    // The qualified call copies just the base element's part of the note and bypasses any override
    // in the e-mail class. It also brings the note's caption along, which is why the pattern is
    // saved before and set again after.
    email->CElementData::CopyFrom(note, false, true);
    email->SetCaption(pattern);
    const std::string body = BodyTextOf(note);
    for (int i = email->GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = email->GetChildAt(i);
        // Leaves out an HTML Message, which gets its body after the loop; a Message that is a text
        // document gets it here.
        if (!IsTextKind(child))
            continue;
        const std::string caption = child->GetCaption();
        if (CaptionHolds(caption, "Time"))
            email->RemoveChildAt(i, true);
        else if (EqualsNoCaseAscii(caption, "Subject"))
            child->AsDocument()->SetText(note.GetCaption(), false);
        else if (EqualsNoCaseAscii(caption, "Message"))
            child->AsDocument()->AppendText(body);
    }
    if (html && email->HasHtmlBody())
        if (CElementData* message = email->FindChildByCaption("Message", 0, 1, true)) {
            // The page takes the text as the plain body would have held it.
            CDocData plain;
            plain.SetText(body, false);
            message->MergeFrom(&plain);
        }
    return email.release();
}

int ConvertNoteToEMail(CDocData& note)
{
    // An item without a parent has no place to be replaced in, and a read-only one must stay as it
    // is; both give 0, as a failed replacement does.
    if (!note.GetParent() || note.IsReadOnly(true))
        return 0;
    return ReplaceBy(note, MakeEMailOfNote(note, true), false);
}

CEMailData* MakeEMailOfTopic(CCollectionData& topic)
{
    std::unique_ptr<CEMailData> email(NewEMailElement(true));
    if (!email)
        return nullptr;
    CUndoSuspender quiet;
    const std::string pattern = email->GetCaption();
    email->CElementData::CopyFrom(topic, false, true);
    email->SetCaption(pattern);
    const std::string caption = topic.GetCaption();
    // A caption with '@' is taken as an address and goes into "To"; one such as "Meeting notes"
    // becomes the subject.
    const char* field = caption.find('@') != std::string::npos ? "To" : "Subject";
    if (CElementData* target = email->FindChildByCaption(field, 0, 1, true); target && target->AsDocument())
        target->AsDocument()->SetText(caption, false);
    // Copies, so that the topic kept for undo keeps its children; in their order, below the fields.
    for (int i = topic.GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = topic.GetChildAt(i);
        CElementData* copy = child ? child->Clone() : nullptr;
        // The limit is not zero: a result equal to INSERT_NO_SELECTOR_ROOM still counts as
        // inserted. Only a lower one leaves the copy without an owner, and it is deleted here.
        if (copy && email->InsertChild(0, copy, false) < INSERT_NO_SELECTOR_ROOM)
            delete copy;
    }
    return email.release();
}

int ConvertHtmlFieldToEMail(CHTMLField& field)
{
    if (!field.GetParent() || field.IsReadOnly(true))
        return 0;
    field.ExitEditMode();
    std::unique_ptr<CEMailData> email(NewEMailElement(true));
    if (!email)
        return 0;
    {
        // The suspension ends with this block, before ReplaceBy, so that filling the e-mail is not
        // recorded but the replacement is.
        CUndoSuspender quiet;
        CHTMLField* message = MakeMessageField(*email, true);
        if (!message)
            return 0;
        message->CopyImagesFrom(&field);
        if (CElementData* subject = email->FindChildByCaption("Subject", 0, 1, true); IsTextKind(subject))
            subject->AsDocument()->SetText(field.GetCaption(), false);
    }
    // Unlike a converted note, the new e-mail is made current.
    return ReplaceBy(field, email.release(), true);
}

void InstallItemsIntoEMail()
{
    // The handlers are static because the slots keep pointers to them after this function returns.
    static CEMailNoteConversions notes;
    INoteConversions* previous = DocumentHost().conversions.Install(&notes);
    // Linked once: installing again must not make the chain a ring.
    if (previous != &notes && !notes.next)
        notes.next = previous;
    static CTopicEMail topics;
    TopicsHost().email.Install(&topics);
    static CHtmlFieldEMail fields;
    FormsHost().htmlConversions.Install(&fields);
    static CReportEMails reports;
    GridHost().reportEMails.Install(&reports);
}
