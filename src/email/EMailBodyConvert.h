#pragma once
// The body of an e-mail switched between plain text and HTML, as one undo step.

#include <functional>
#include <string>

class CDocData;
class CEMailData;

inline constexpr int kChangeEMailFormatUndo = 33;

// The HTML fragment of a text body.
using CBodyToHtml = std::function<std::string(CDocData& body)>;

// To HTML (toHtml, with toHtmlFragment) or to plain text, which asks first; true when the body
// changed. A body already in the asked form changes nothing. An old text body's attachments
// become the e-mail's first children (FillEMailBody).
bool ConvertMessageBody(CEMailData& email, bool toHtml, const CBodyToHtml& toHtmlFragment = {});
