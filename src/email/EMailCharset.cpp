// The character set of an e-mail's text: the name it is stored under and the conversion of the
// message and the subject when the user picks another from the "Encoding" menu.

#include "email/EMailData.h"

#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "email/HeaderVisibility.h"
#include "forms/FormsHost.h"
#include "forms/HtmlField.h"
#include "foundation/AppUtil.h"
#include "foundation/RtfString.h"
#include "mail_protocols/MailCharsets.h"
#include "platform/CodePage.h"

namespace {

constexpr int kFirstEncodingCommand = 4010;

CHTMLField* HtmlMessageOf(CEMailData& mail) { return dynamic_cast<CHTMLField*>(GetMessageField(&mail)); }

// The text pieces between the formatting commands converted; the commands and the end marker
// are the program's own bytes and stay as they are. False, text unchanged, on failure.
bool ConvertDocumentText(std::string& text, int toCodePage, int fromCodePage)
{
    std::string converted;
    converted.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        if (text[at] == kCmdStart) {
            const size_t end = text.find(kCmdEnd, at);
            const size_t stop = end == std::string::npos ? text.size() : end + 1;
            converted.append(text, at, stop - at);
            at = stop;
            continue;
        }
        size_t stop = text.find_first_of(std::string{kCmdStart, kEndMarker}, at);
        if (stop == at) { // the end marker
            converted += text[at++];
            continue;
        }
        if (stop == std::string::npos)
            stop = text.size();
        std::string piece = text.substr(at, stop - at);
        if (!ConvertCodePageInPlace(piece, toCodePage, fromCodePage))
            return false;
        converted += piece;
        at = stop;
    }
    text = std::move(converted);
    return true;
}

} // namespace

std::string CEMailData::GetCharset()
{
    if (CHTMLField* html = HtmlMessageOf(*this); html && html->HasView()) {
        if (std::string shown = FormsHost().htmlWindows.Get().GetShownCharset(*html); !shown.empty())
            m_charsetName = shown;
        return m_charsetName;
    }
    if (m_charsetName.empty()) {
        std::string name;
        CodePageToCharset(static_cast<int>(GetSystemCodePage()), nullptr, &name);
        m_charsetName = name;
    }
    return m_charsetName;
}

bool CEMailData::IsEncodingRowChecked(int row)
{
    const int codePage = GetEncodingMenuCodePage(row);
    return codePage >= 0 && CharsetToCodePage(GetCharset()) == codePage;
}

void CEMailData::SetCharset(int row)
{
    const int newCodePage = GetEncodingMenuCodePage(row);
    if (newCodePage < 0)
        return; // a separator or no row
    const int oldCodePage =
        m_charsetName.empty() ? static_cast<int>(GetSystemCodePage()) : CharsetToCodePage(m_charsetName);
    if (CHTMLField* html = HtmlMessageOf(*this)) {
        FormsHost().htmlWindows.Get().PostCommand(*html, kFirstEncodingCommand + row);
    } else {
        for (const char* caption : {"Message", "Subject"}) {
            CElementData* child = FindChildByCaption(caption, 4, 1, true);
            CDocData* document = child ? child->AsDocument() : nullptr;
            if (!document)
                continue;
            std::string text = document->GetText();
            if (text.empty() || (text.size() == 1 && text[0] == kEndMarker))
                continue;
            if (!ConvertDocumentText(text, newCodePage, oldCodePage)) {
                ReportAssertFailure("Charset was not changed.", __FILE__, __LINE__);
                continue;
            }
            document->SetText(text, false);
            document->SetChanged(true, true);
            document->RedrawView();
        }
    }
    m_charsetName = GetEncodingMenuCharset(row);
    ElementsHost().selector.Get().RefreshSelectorLine(this); // its caption is the subject
}
