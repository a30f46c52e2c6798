#include "email/EMailBodyConvert.h"

#include "document/DocData.h"
#include "email/EMailData.h"
#include "email/ReceivedMessage.h"
#include "email/Replies.h"
#include "forms/HtmlField.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

bool HoldsObjectMarkers(const std::string& text)
{
    for (size_t at = text.find('\x01'); at != std::string::npos; at = text.find('\x01', at + 1))
        if (at + 1 < text.size() && text[at + 1] == 'A')
            return true;
    return false;
}

} // namespace

bool ConvertMessageBody(CEMailData& email, bool toHtml, const CBodyToHtml& toHtmlFragment)
{
    CElementData* message = FindEMailField(email, "Message");
    if (!message)
        return false;
    auto* html = dynamic_cast<CHTMLField*>(message);
    if (html)
        html->StoreViewEdits();
    if (toHtml) {
        CDocData* text = html ? nullptr : message->AsDocument();
        if (!text || !toHtmlFragment)
            return false;
        const std::string fragment = toHtmlFragment(*text);
        const bool markers = HoldsObjectMarkers(text->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1));
        if (email.GetParent())
            RecordUndoSnapshot(&email, kChangeEMailFormatUndo);
        CHTMLField* made = MakeMessageField(email, true);
        if (!made)
            return false;
        made->SetHtml(fragment);
        made->SetModified(true);
        if (!markers)
            if (CElementData* rest = email.FindChildByCaption("Attachments", 0, 1, true))
                email.RemoveChildWithClones(rest, true);
        email.SetModified(true);
        return true;
    }
    if (!html)
        return false;
    if (SafeMessageBox("All text formatting and images will be lost. Action can't be undone.\nConfirm converting "
                       "e-mail message to Plain Text format.\n",
                       Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return false;
    if (email.GetParent())
        RecordUndoSnapshot(&email, kChangeEMailFormatUndo);
    MakeMessageField(email, false);
    email.SetModified(true);
    return true;
}
