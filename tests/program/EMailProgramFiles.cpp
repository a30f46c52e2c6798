/*
 * Builds e-mails and file links in the calling process and appends them to a data file, or loads
 * such a file and reports what its e-mails hold. Every function outside the unnamed namespaces
 * first runs PrepareEMailModel, so the item kinds are registered before one is built or loaded.
 * The writers fill an item on the stack, hand its address to AppendElementToFile and take 0 as
 * success. The readers load with OF_NO_CREATE, look only at the file's direct children and return
 * false both when loading fails and when nothing matches.
 */
#include "EMailProgramFiles.h"

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/FileLinkData.h"
#include "datafiles/FileData.h"
#include "datafiles/FileDataPaths.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "forms/FieldData.h"
#include "forms/HtmlField.h"
#include "foundation/Threads.h"
#include "topics/ElementFactory.h"

namespace program_test {

namespace {

// The context is set at each call, but the registrations sit in the initializer of a local static,
// so they run at the first call only. The context is static as well, so the pointer handed over
// stays good after the return.
void PrepareEMailModel()
{
    static CGlobalData context;
    SetThreadContext(&context);
    static const bool registered = [] {
        RegisterDataFileKinds();
        RegisterDocumentModel();
        RegisterAttachments();
        RegisterAttachmentItems();
        RegisterFileLinks();
        RegisterForms();
        RegisterEMail();
        return true;
    }();
    (void)registered;
}

} // namespace

// Both received kinds get a From field filled, the others a To field. The body derives from the
// subject: "Plans" gives "Plans body".
bool AppendEMailToFile(const std::string& path, EMailKind kind, const std::string& subject, bool unread)
{
    PrepareEMailModel();
    const bool received = kind == EMailKind::Received || kind == EMailKind::ReceivedHtml;
    CEMailData mail;
    mail.CreateStandardFields(received);
    SetFieldTextByCaption(&mail, "Subject", subject);
    SetFieldTextByCaption(&mail, received ? "From" : "To", "anne@example.org");
    SetFieldTextByCaption(&mail, "Message", subject + " body");
    if (kind == EMailKind::ReceivedHtml) {
        // The body text set above goes with the removed field. The HTML field takes over the
        // caption "Message", so lookups by caption still find a message field, but it gets no text
        // here.
        mail.RemoveChild(GetMessageField(&mail), true);
        auto* html = new CHTMLField;
        html->SetCaption("Message");
        // A negative index means the mail did not take the field, so it is still ours to delete.
        if (mail.InsertChild(0, html) < 0) {
            delete html;
            return false;
        }
    }
    mail.SetFlag(CEMailData::EF_RECEIVED, received);
    mail.SetFlag(CEMailData::EF_SENT, kind == EMailKind::Sent);
    mail.SetFlag(CEMailData::EF_SENDING_FAILED, kind == EMailKind::Failed);
    mail.SetFlag(CEMailData::EF_READ, !unread);
    // An unread mail is also marked as to do; TopicPicture stars a mail for either state.
    if (unread)
        mail.SetTodo(true);
    return AppendElementToFile(path, &mail) == 0;
}

// The subject needs only to start with subjectStart: "Pla" finds "Plans", and an empty string
// finds the first e-mail. Without a match, read and message keep the caller's values.
bool ReadEMailState(const std::string& path, const std::string& subjectStart, bool& read, std::string& message)
{
    PrepareEMailModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        CEMailData* mail = child ? child->AsEMail() : nullptr;
        // After the first match the loop merely skips the rest, so control still reaches Close.
        if (!mail || found)
            continue;
        if (GetFieldTextByCaption(mail, "Subject", true).rfind(subjectStart, 0) != 0)
            continue;
        found = true;
        read = mail->IsRead();
        message = GetFieldTextByCaption(mail, "Message", true);
    }
    file.Close(false);
    return found;
}

// Picks the e-mail as ReadEMailState does; html is written only on a match.
bool ReadEMailHtmlBody(const std::string& path, const std::string& subjectStart, bool& html)
{
    PrepareEMailModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        CEMailData* mail = child ? child->AsEMail() : nullptr;
        if (!mail || found || GetFieldTextByCaption(mail, "Subject", true).rfind(subjectStart, 0) != 0)
            continue;
        found = true;
        html = mail->HasHtmlBody();
    }
    file.Close(false);
    return found;
}

bool AppendFileLinkToFile(const std::string& path, const std::string& caption, const std::string& linked)
{
    PrepareEMailModel();
    CFileLinkData link;
    link.SetPath(linked);
    link.SetCaption(caption);
    return AppendElementToFile(path, &link) == 0;
}

// File names are added to names without clearing it, so earlier entries stay in front. extraItems
// is set on any match, even if the message has no attachment list.
bool ReadEMailAttachments(const std::string& path, const std::string& subjectStart, std::vector<std::string>& names,
                          int& extraItems)
{
    PrepareEMailModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        CEMailData* mail = child ? child->AsEMail() : nullptr;
        if (!mail || found || GetFieldTextByCaption(mail, "Subject", true).rfind(subjectStart, 0) != 0)
            continue;
        found = true;
        extraItems = mail->CountExtraItems();
        CElementData* message = GetMessageField(mail);
        CDocData* document = message ? message->AsDocument() : nullptr;
        IDocAttachmentList* list = document ? document->GetAttachments() : nullptr;
        // Without a list the loop runs over an empty vector, and a number whose name can't be had
        // is left out.
        for (int number : list ? list->GetIds() : std::vector<int>()) {
            std::string name;
            if (list->GetFileName(number, name))
                names.push_back(name);
        }
    }
    file.Close(false);
    return found;
}

// The files become child items of the mail itself, not entries of the message's attachment list
// that ReadEMailAttachments goes through. Subject and message are passed on as the bytes given,
// with charset naming their encoding.
bool AppendReceivedEMailToFile(const std::string& path, const std::string& subject, const std::string& message,
                               const std::string& charset, const std::vector<std::string>& attachedFiles)
{
    PrepareEMailModel();
    CEMailData mail;
    mail.CreateStandardFields(true);
    SetFieldTextByCaption(&mail, "Subject", subject);
    SetFieldTextByCaption(&mail, "From", "anne@example.org");
    SetFieldTextByCaption(&mail, "Message", message);
    mail.SetCharsetName(charset);
    mail.SetFlag(CEMailData::EF_RECEIVED, true);
    mail.SetFlag(CEMailData::EF_READ, true);
    for (const std::string& file : attachedFiles) {
        auto* item = new CAttachmentData(file.c_str());
        // An item without an attachment is never appended. Either failure returns before the file
        // is written, so no partly filled e-mail is stored.
        if (!item->GetAttachment() || mail.AppendChild(item) < 0) {
            delete item;
            return false;
        }
    }
    return AppendElementToFile(path, &mail) == 0;
}

// Takes the first e-mail among the direct children whatever its subject.
bool ReadFirstEMail(const std::string& path, std::string& charset, std::string& subject, std::string& message)
{
    PrepareEMailModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        CEMailData* mail = child ? child->AsEMail() : nullptr;
        if (!mail || found)
            continue;
        found = true;
        charset = mail->GetCharsetName();
        subject = GetFieldTextByCaption(mail, "Subject", true);
        message = GetFieldTextByCaption(mail, "Message", true);
    }
    file.Close(false);
    return found;
}

namespace {

// Draws an item and everything below it as one line: a topic "Inbox" holding an unread "Plans" and
// a read "Notes", not to do, gives "Inbox[@Plans*,@Notes]". A topic without children is its bare
// caption, with no brackets.
std::string TopicPicture(CElementData* item)
{
    if (CEMailData* mail = item->AsEMail()) {
        CElementData* subject = mail->FindChildByCaption("Subject", 0, 1, true);
        std::string text = subject && subject->AsDocument() ? subject->AsDocument()->GetTextRef() : std::string();
        // One closing 0x17 character is cut off, so that the picture holds just the subject's
        // text; a missing subject leaves "@".
        if (!text.empty() && text.back() == '\x17')
            text.pop_back();
        return "@" + text + (!mail->IsRead() || mail->HasAttr(Attr::Todo) ? "*" : "");
    }
    std::string text = item->GetCaption();
    CCollectionData* topic = item->AsCollection();
    if (topic && topic->GetChildCount() > 0) {
        text += "[";
        for (int i = 0; i < topic->GetChildCount(); ++i)
            text += (i ? "," : "") + TopicPicture(topic->GetChildAt(i));
        text += "]";
    }
    return text;
}

} // namespace

// The caption must match exactly. Several matches are joined in file order: an empty "Inbox" and
// one holding a read "Plans" give "Inbox;Inbox[@Plans]". The picture is empty when false comes
// back.
bool ReadTopicPicture(const std::string& path, const std::string& caption, std::string& picture)
{
    PrepareEMailModel();
    picture.clear();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray())
        if (child && child->GetCaption() == caption) {
            picture += (found ? ";" : "") + TopicPicture(child);
            found = true;
        }
    file.Close(false);
    return found;
}

}  // namespace program_test
