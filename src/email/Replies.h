#pragma once
// Replies and forwards: the recipients, the subject and the quoted body of an answer to an
// e-mail, in the reply styles of the setting ReplyStyle, as rich text or HTML, handed to
// CreateEMailMessage.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/HostSlot.h"

class CDocData;
class CElementData;
class CEMailData;
class CHTMLField;

inline constexpr int kReplyCommand = 863;
inline constexpr int kReplyAllCommand = 1240;
inline constexpr int kForwardCommand = 867;
inline constexpr int kFirstFormReplyCommand = 6145;
inline constexpr int kLastFormReplyCommand = 8192;

// The field of the e-mail with the caption (any case), or null.
CElementData* FindEMailField(CEMailData& email, const char* caption);
// The e-mail the active item belongs to (the active item or its parent), or null.
CEMailData* GetActiveEMail();

// "Re: " before a subject not starting with "Re:", a leading "Fwd:" and its blanks removed first
// (only with dropForward).
std::string MakeReplySubject(const std::string& subject, bool dropForward = true);
// "Fwd: " before a subject not starting with "Fwd:", a leading "Re:" and its blanks removed
// first; an empty subject is "Fwd".
std::string MakeForwardSubject(const std::string& subject);

// To and Cc of a reply (Reply All with replyAll); false, with the message to show, when the
// fields it needs are empty or missing.
bool BuildReplyRecipients(CEMailData& answered, bool replyAll, std::string& to, std::string& cc, std::string& error);

// Blank lines at the start and the end removed, attachment markers in them kept; false when
// nothing was removed.
bool TrimBlankLines(std::string& text);
// The quotation of body (the quoted e-mail's Message text) in a rich-text reply of the style.
std::string QuoteOriginalText(CEMailData& quoted, const std::string& body, int style, bool trim);

std::string BuildReplyLineBlock(const std::string& body, bool noBorder);
// "@first", "@last", "@message" and "@title" of the template filled (the names from the sender
// field, the message from the body of quotedHtml); inserted text is not searched again.
std::string ApplyHtmlReplyTemplate(const std::string& templateText, CElementData* senderField,
                                   const std::string& quotedHtml);
// The target's HTML made the quotation of the e-mail in the style.
void QuoteOriginalHtml(CEMailData& quoted, CHTMLField& target, int style);

// The body of a reply into target; the options CreateEMailMessage takes for it. quoted is the
// e-mail quoted (the answered one or one chosen inside it).
uint32_t BuildPlainReplyBody(int command, CEMailData& answered, CEMailData& quoted, CDocData& target,
                             const std::string& accountText);
uint32_t BuildHtmlReplyBody(int command, CEMailData& answered, CEMailData& quoted, CHTMLField& target,
                            const std::string& accountText);

// Which e-mail a reply quotes when the answered one carries e-mails as attachments, answered by
// the reply wizard's window.
class IReplyWizard
{
public:
    virtual ~IReplyWizard() = default;
    // MAY: quoted gets the answered e-mail or one of attached; false when the user cancelled.
    // Default: the answered e-mail's own body.
    virtual bool ChooseQuotedEMail(CEMailData& answered, const std::vector<CEMailData*>& attached,
                                   CEMailData*& quoted)
    {
        (void)attached;
        quoted = &answered;
        return true;
    }
};

struct CRepliesHost {
    CHostSlot<IReplyWizard> wizard{"email: reply wizard"};
};
CRepliesHost& RepliesHost();

// The threading headers of a reply to the e-mail, as header lines for its raw header block:
// "In-Reply-To" its Message-ID and "References" its references (or its In-Reply-To) followed by
// that id; empty when the e-mail has no Message-ID. Sending writes them into the message.
std::string ReplyThreadHeaders(const CEMailData& answered);

// The commands on the active e-mail: Reply, Reply All and Form Reply by id, and Forward. made,
// when given, gets the new e-mail. False when nothing was made.
bool ReplyToEMail(int command, CEMailData** made = nullptr);
bool ForwardEMail(CEMailData** made = nullptr);
