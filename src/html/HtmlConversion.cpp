// The HTML conversions that the lower folders call through their hosts.
#include "document/DocumentHost.h"
#include "forms/FormsHost.h"
#include "forms/HtmlField.h"
#include "foundation/FoundationHost.h"
#include "html/HtmlExport.h"
#include "html/HtmlImages.h"
#include "html/HtmlSupport.h"
#include "platform/CodePage.h"

namespace {

// One object serves both interfaces. Each call builds its own parsed document, so no state passes
// from one conversion to the next.
class CHtmlConversionHost final : public IHtmlDocumentConverter, public IDocHtmlReader
{
public:
    bool Convert(const std::string& html, std::string& documentText, bool offline, bool textOnly) override
    {
        // The constructor takes textOnly before offline, the reverse of this method's own
        // parameter order.
        CHTMLParsedDocument source(textOnly, offline);
        // The parser is fed UTF-8, so code page text is converted first; ConvertPastedHtml is
        // handed UTF-8 already.
        source.ParseText(CodePageToUtf8(html));
        return source.Convert(documentText);
    }

    bool ConvertPastedHtml(const std::string& utf8Page, const std::string& sourceAddress,
                           IDocAttachmentList* attachments, std::string& text) override
    {
        CHTMLParsedDocument source(false, false);
        // The address and the attachment list are set before parsing starts, so they are in place
        // for both parsing and conversion.
        source.SetSourceAddress(sourceAddress);
        source.SetAttachmentList(attachments);
        source.ParseText(utf8Page);
        return source.Convert(text);
    }
};

// Notes as HTML fragments and the pictures of page files, for the HTML fields.
class CHtmlFieldPages final : public IHtmlFieldPages
{
public:
    std::string DocumentToHtmlSpan(CDocData& note) override
    {
        std::string html;
        ConvertDocumentToHtmlSpan(note, html);
        return html;
    }
    void TakePagePictures(CHTMLField& field, std::string& page, const std::string& path) override
    {
        CollectHtmlImages(page, field.GetImageTopic(), path, false);
    }
};

} // namespace

void InstallHtmlConversion()
{
    // The hosts are given the addresses of these objects, so they are static and outlive the call;
    // a second call installs the same ones again.
    static CHtmlConversionHost host;
    FoundationHost().htmlConverter.Install(&host);
    DocumentHost().htmlReader.Install(&host);
    static CHtmlFieldPages pages;
    FormsHost().htmlPages.Install(&pages);
}
