#include "email/AutoConfirm.h"

#include "email/EMailData.h"
#include "email/EMailHost.h"
#include "email/HeaderVisibility.h"
#include "email/Recipients.h"
#include "mail_protocols/MailDates.h"
#include "mail_protocols/MailSend.h"

std::string BuildAcknowledgmentText(const std::string& subject, const std::string& time)
{
    if (subject.empty())
        return std::string();
    if (time.empty())
        return "Your message '" + subject + "' was received.";
    return "Your message '" + subject + "' dated " + time + " was received.";
}

bool SendConfirmation(CCollectionData& target, CEMailData* mail, const CInternetMessage* message)
{
    IMailTargetRules& rules = EMailHost().targetRules.Get();
    if (!mail || !rules.SendsAcknowledgments(target))
        return false;
    const std::string from = GetFieldTextByCaption(mail, "From", false);
    const std::string subject = GetFieldTextByCaption(mail, "Subject", true);
    const std::string time = GetFieldTextByCaption(mail, "Time", true);
    const std::string address = ParseAddress(FormatRecipientList(from), nullptr, nullptr, true);
    const std::string body = BuildAcknowledgmentText(subject, time);
    if (address.empty() || subject.empty() || body.empty())
        return false;
    if (!rules.MayAcknowledge(target, *mail, message, address))
        return false;
    const std::string to = FormatRecipientList(GetFieldTextByCaption(mail, "To", false));
    return BuildPlainMessage(address, subject, body, to.empty() ? nullptr : to.c_str(),
                             {{"Auto-Submitted", "auto-replied"}});
}
