// The HTML conversions that the lower folders call through their hosts.
#include "document/DocumentHost.h"
#include "foundation/FoundationHost.h"
#include "html/HtmlSupport.h"
#include "platform/CodePage.h"

namespace {

class CHtmlConversionHost final : public IHtmlDocumentConverter, public IDocHtmlReader
{
public:
    bool Convert(const std::string& html, std::string& documentText, bool offline, bool textOnly) override
    {
        CHTMLParsedDocument source(textOnly, offline);
        source.ParseText(CodePageToUtf8(html));
        return source.Convert(documentText);
    }

    bool ConvertPastedHtml(const std::string& utf8Page, const std::string& sourceAddress,
                           IDocAttachmentList* attachments, std::string& text) override
    {
        CHTMLParsedDocument source(false, false);
        source.SetSourceAddress(sourceAddress);
        source.SetAttachmentList(attachments);
        source.ParseText(utf8Page);
        return source.Convert(text);
    }
};

} // namespace

void InstallHtmlConversion()
{
    static CHtmlConversionHost host;
    FoundationHost().htmlConverter.Install(&host);
    DocumentHost().htmlReader.Install(&host);
}
