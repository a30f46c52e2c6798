#include "email/EMailBodyParts.h"

#include <memory>
#include <string>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "elements/ElemTypes.h"
#include "email/EMailData.h"
#include "email/MailCompose.h"
#include "email/ReceivedMessage.h"
#include "email/Replies.h"
#include "forms/FieldData.h"
#include "forms/FormsHost.h"
#include "forms/HtmlField.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"
#include "views/ItemCreation.h"

namespace {

CHTMLField* HtmlBody(CEMailData& email)
{
    CElementData* message = FindEMailField(email, "Message");
    return message && message->GetTypeCode() == ET_HTML_FIELD ? static_cast<CHTMLField*>(message) : nullptr;
}

// The child goes in first; false (and it is deleted) when the e-mail refuses it.
bool InsertFirst(CEMailData& email, CElementData* child)
{
    if (!child)
        return false;
    if (email.InsertChildWithClones(0, child, false) < INSERT_NO_SELECTOR_ROOM) {
        delete child;
        return false;
    }
    return true;
}

// The pictures of the RTF body kept out of the RTF reading as "*KV*n*" placeholders; false when
// a picture's group has no braces around it.
bool TakeOutPictures(std::string& rtf, std::vector<std::string>& groups)
{
    for (size_t at = rtf.find("<IMG "); at != std::string::npos; at = rtf.find("<IMG ", at)) {
        const size_t open = rtf.rfind('{', at);
        const size_t close = rtf.find('}', at);
        if (open == std::string::npos || close == std::string::npos)
            return false;
        const std::string placeholder = "*KV*" + std::to_string(groups.size()) + "*";
        groups.push_back(rtf.substr(open, close - open + 1));
        rtf.replace(open, close - open + 1, placeholder);
        at = open + placeholder.size();
    }
    return true;
}

// The body a mail plug-in sent as the RTF file "PGPexch.rtf" becomes the HTML body; the file's
// item goes. Nothing changes when a picture's group is broken.
void UnpackRtfBody(CEMailData& email, CHTMLField& html)
{
    IComposeItems& items = ComposeHost().items.Get();
    for (int i = 0; i < email.GetChildCount(4); ++i) {
        CElementData* child = email.GetChild(i, 4);
        CComposedFile file;
        if (!child || child->GetTypeCode() != ET_ATTACHMENT || !items.GetAttachmentItemFile(*child, file) ||
            file.name != "PGPexch.rtf")
            continue;
        std::string page;
        if (!ConvertRtfBodyToHtml(file.Bytes(), page))
            return;
        if (!page.empty()) {
            html.SetHtml(page);
            html.SetModified(true);
        }
        email.RemoveChildWithClones(child, true);
        return;
    }
}

} // namespace

bool ConvertRtfBodyToHtml(std::string rtf, std::string& page)
{
    page.clear();
    if (rtf.empty())
        return true;
    std::vector<std::string> groups;
    if (!TakeOutPictures(rtf, groups))
        return false;
    std::unique_ptr<CDocData> document(NewDocumentElement());
    if (document && document->InsertRichText(rtf, 0))
        page = FormsHost().htmlPages.Get().DocumentToHtmlSpan(*document);
    if (page.empty())
        return true;
    // The placeholders stand in order; inserted tags are not searched again.
    size_t from = 0;
    for (size_t n = 0; n < groups.size(); ++n) {
        const std::string placeholder = "*KV*" + std::to_string(n) + "*";
        const size_t at = page.find(placeholder, from);
        const size_t tag = groups[n].find('<');
        const size_t end = tag == std::string::npos ? tag : groups[n].find('>', tag);
        if (at == std::string::npos || end == std::string::npos) {
            TraceOut("FillEMailBody: picture %zu of the RTF body lost\n", n);
            continue;
        }
        const std::string image = groups[n].substr(tag, end - tag + 1);
        page.replace(at, placeholder.size(), image);
        from = at + image.size();
    }
    return true;
}

bool FillEMailBody(CEMailData& email)
{
    if (!HtmlBody(email))
        return false;
    CHTMLField& html = *HtmlBody(email);
    CElementData* holder = email.FindChildByCaption("Attachments", 0, 1, true);
    CDocData* note = holder ? holder->AsDocument() : nullptr;
    if (!note) {
        UnpackRtfBody(email, html);
        return true;
    }
    IComposeItems& items = ComposeHost().items.Get();
    IDocAttachmentList* list = note->GetAttachments();
    for (int number : list ? list->GetIds() : std::vector<int>()) {
        if (CElementData* item = items.GetNoteAttachedItem(*note, number)) {
            InsertFirst(email, item->Clone());
            continue;
        }
        CComposedFile file;
        if (!items.GetNoteAttachmentFile(*note, number, file))
            continue;
        CReceivedAttachment received;
        received.fileName = file.name;
        received.bytes = file.Bytes();
        if (CElementData* item = ReceivedMessageHost().items.Get().NewAttachmentItem(received)) {
            item->SetCaption(file.name);
            InsertFirst(email, item);
        }
    }
    email.RemoveChildWithClones(holder, true);
    UnpackRtfBody(email, html);
    return true;
}

bool ConvertHtmlBodyToAttachment(CEMailData& email)
{
    CHTMLField* html = HtmlBody(email);
    if (!html)
        return false;
    auto text = std::make_unique<CStringField>();
    IDocAttachmentList* list = text->EnsureAttachments();
    const int page = list ? list->AddVirtualFile("Message.htm", html->GetHtml(), false) : 0;
    if (page <= 0 || page > kMaxNoteAttachments) {
        TraceOut("ConvertHtmlBodyToAttachment: the page could not be attached\n");
        return false;
    }
    std::string markers = FormatAttachmentCommand(page);
    // The pictures go with the page; a picture whose bytes cannot be had stays behind.
    CCollectionData& images = html->GetImageTopic();
    IComposeItems& items = ComposeHost().items.Get();
    for (int i = 0; i < images.GetChildCount(4); ++i) {
        CComposedFile file;
        CElementData* image = images.GetChild(i, 4);
        if (!image || !items.GetAttachmentItemFile(*image, file))
            continue;
        const int number = list->AddVirtualFile(file.name, file.Bytes(), false);
        if (number > kMaxNoteAttachments) {
            // The note holds no more: the HTML body stays rather than lose pictures.
            TraceOut("ConvertHtmlBodyToAttachment: more pictures than a note holds\n");
            return false;
        }
        if (number > 0)
            markers += FormatAttachmentCommand(number);
    }
    text->SetText(markers, false);
    text->SetCaption("Message");
    text->SetLayoutFlagsRaw(text->GetLayoutFlags() | LayoutFlag::RoundUnits);
    text->SetCaptionPosition(0);
    text->SetRectRaw(html->GetRect());
    // The text field goes in before the page's field leaves, so that a refusal loses nothing.
    CStringField* made = text.release();
    if (email.InsertChildWithClones(email.IndexOfChild(html), made, false) < INSERT_NO_SELECTOR_ROOM) {
        delete made;
        return false;
    }
    email.RemoveChildWithClones(html, true);
    email.SetModified(true);
    return true;
}

std::vector<CEMailData*> GetAttachedEMails(CEMailData& email)
{
    std::vector<CEMailData*> mails;
    CElementData* message = FindEMailField(email, "Message");
    CDocData* note = message && message->GetTypeCode() != ET_HTML_FIELD ? message->AsDocument() : nullptr;
    IDocAttachmentList* list = note ? note->GetAttachments() : nullptr;
    for (int number : list ? list->GetIds() : std::vector<int>())
        if (CElementData* item = ComposeHost().items.Get().GetNoteAttachedItem(*note, number))
            if (CEMailData* attached = item->AsEMail())
                mails.push_back(attached);
    return mails;
}
