#include "email/EMailBodyConvert.h"

#include "document/DocData.h"
#include "email/EMailBodyParts.h"
#include "email/EMailData.h"
#include "email/ReceivedMessage.h"
#include "email/Replies.h"
#include "forms/HtmlField.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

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
        if (email.GetParent())
            RecordUndoSnapshot(&email, kChangeEMailFormatUndo);
        CHTMLField* made = MakeMessageField(email, true);
        if (!made)
            return false;
        made->SetHtml(fragment);
        made->SetModified(true);
        FillEMailBody(email);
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
