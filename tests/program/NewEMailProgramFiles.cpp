/*
 * Builds received e-mails from the program's own model classes and appends them to a data file,
 * and reads such a file back into plain strings. Both appending functions fill a CEMailData on the
 * stack by field caption, mark it received and hand it to AppendElementToFile. Reading goes the
 * other way: the file is loaded, its top-level children are walked and their texts copied out, so
 * no pointer into the model leaves these functions. All three start with PrepareModel, because the
 * model's kinds have to be registered and the thread needs its context first.
 */
#include "NewEMailProgramFiles.h"

#include "attachments/Attachment.h"
#include "attachments/FileLinkData.h"
#include "document/DocAttachments.h"
#include "datafiles/FileData.h"
#include "datafiles/FileDataPaths.h"
#include "document/DocData.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "forms/FieldData.h"
#include "forms/HtmlField.h"
#include "foundation/Threads.h"
#include "topics/ElementFactory.h"

namespace program_test {

namespace {

// The context is static because its address is handed to SetThreadContext and must outlive the
// call. It is set on every call, while the registrations sit in the initializer of a static and so
// run once per process, however many e-mails are written or read.
void PrepareModel()
{
    static CGlobalData context;
    SetThreadContext(&context);
    static const bool registered = [] {
        RegisterDataFileKinds();
        RegisterDocumentModel();
        RegisterAttachments();
        RegisterFileLinks();
        RegisterForms();
        RegisterEMail();
        return true;
    }();
    (void)registered;
}

} // namespace

bool AppendHtmlEMailToFile(const std::string& path, const std::string& from, const std::string& subject,
                           const std::string& html)
{
    PrepareModel();
    CEMailData mail;
    mail.CreateStandardFields(true);
    SetFieldTextByCaption(&mail, "Subject", subject);
    SetFieldTextByCaption(&mail, "From", from);
    SetFieldTextByCaption(&mail, "To", "me@home.org");
    // The standard text field goes first, so that the HTML field put in below is the one found
    // under the caption "Message".
    mail.RemoveChild(GetMessageField(&mail), true);
    auto* field = new CHTMLField;
    field->SetCaption("Message");
    field->SetHtml(html);
    // A negative index means the e-mail did not take the field, so it is still ours to delete.
    if (mail.InsertChild(0, field) < 0) {
        delete field;
        return false;
    }
    mail.SetFlag(CEMailData::EF_RECEIVED, true);
    return AppendElementToFile(path, &mail) == 0;
}

bool AppendEMailWithAttachedEMailToFile(const std::string& path, const std::string& from, const std::string& subject,
                                        const std::string& body, const std::string& innerFrom,
                                        const std::string& innerSubject, const std::string& innerBody)
{
    PrepareModel();
    CEMailData mail;
    mail.CreateStandardFields(true);
    SetFieldTextByCaption(&mail, "Subject", subject);
    SetFieldTextByCaption(&mail, "From", from);
    SetFieldTextByCaption(&mail, "To", "me@home.org");
    auto* inner = new CEMailData;
    inner->CreateStandardFields(true);
    SetFieldTextByCaption(inner, "Subject", innerSubject);
    SetFieldTextByCaption(inner, "From", innerFrom);
    SetFieldTextByCaption(inner, "Message", innerBody);
    inner->SetFlag(CEMailData::EF_RECEIVED, true);
    inner->SetCaption(innerSubject);
    CDocData* message = GetMessageField(&mail) ? GetMessageField(&mail)->AsDocument() : nullptr;
    auto* list = message ? dynamic_cast<CAttachmentList*>(message->EnsureAttachments()) : nullptr;
    // Until SetItem below, inner belongs to this function alone, so this early return has to
    // delete it.
    if (!list) {
        delete inner;
        return false;
    }
    auto attachment = std::make_unique<CElemAttachment>();
    attachment->SetItem(inner);
    const int number = list->AddAttachment(std::move(attachment));
    // The text can only be set after AddAttachment, as the command at its end names the attachment
    // by the number that call returned.
    message->SetText(body + FormatAttachmentCommand(number), false);
    mail.SetFlag(CEMailData::EF_RECEIVED, true);
    return AppendElementToFile(path, &mail) == 0;
}

bool ReadTopEMails(const std::string& path, std::vector<CEMailTexts>& mails)
{
    PrepareModel();
    mails.clear();
    CFileData file;
    file.SetPath(path);
    // A failed load leaves mails empty, not holding what the caller passed in, since it was
    // cleared before.
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    for (CElementData* child : file.GetChildArray()) {
        CEMailData* mail = child ? child->AsEMail() : nullptr;
        if (!mail)
            continue;
        CEMailTexts texts;
        for (int i = 0; i < mail->GetChildCount(4); ++i) {
            CElementData* field = mail->GetChild(i, 4);
            if (!field)
                continue;
            // Tested first, so that an HTML field gives its markup. A field that is neither HTML
            // nor a document is left out, and of two fields with the same caption the later one's
            // text stays in the map.
            if (field->GetTypeCode() == ET_HTML_FIELD)
                texts.fields[field->GetCaption()] = static_cast<CHTMLField*>(field)->GetHtml();
            else if (field->AsDocument())
                texts.fields[field->GetCaption()] = GetFieldTextByCaption(mail, field->GetCaption(), false);
        }
        mails.push_back(std::move(texts));
    }
    file.Close(false);
    return true;
}

} // namespace program_test
