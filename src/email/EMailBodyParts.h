#pragma once
// The parts around an e-mail's body: the attachments of an HTML body made items, an HTML body
// kept as the attached file "Message.htm", and the e-mails attached to a text body.

#include <string>
#include <vector>

class CEMailData;

// With an HTML "Message": the attachments of the field "Attachments" become the e-mail's first
// children (files as attachment items, items as copies) and the field goes; a body a mail plug-in
// sent as the attachment "PGPexch.rtf" becomes the HTML. False when the body is not HTML.
bool FillEMailBody(CEMailData& email);

// The HTML of an RTF body whose pictures ride in "<IMG ...>" groups: page gets it (empty when
// the RTF reads to nothing). False, with page empty, when a picture's group is not closed.
bool ConvertRtfBodyToHtml(std::string rtf, std::string& page);

// The HTML "Message" replaced by a text field "Message" holding the page as the file attachment
// "Message.htm", its pictures as further file attachments. False when the body is not HTML or
// the page could not be attached (nothing changes then).
bool ConvertHtmlBodyToAttachment(CEMailData& email);

// The e-mails held by the item attachments of the text "Message", in list order.
std::vector<CEMailData*> GetAttachedEMails(CEMailData& email);
