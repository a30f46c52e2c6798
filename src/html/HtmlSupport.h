#pragma once
// HTML into document text: one element object per node of the parsed tree, made from the tag
// table, writes font, layout, link and picture commands while the walk goes on. The source of a
// conversion (CHTMLParsedDocument) holds the tree, the page's address and the pictures fetched;
// how it reads pages and fetches them is HtmlFetch.cpp.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/HtmlTidy.h"

class CDocData;
class IDocAttachmentList;
class CHTMLElement;

// The walk state of one conversion.
struct CHTMLConvertContext {
    struct CFontStackElement {
        const CHtmlNode* owner;
        std::string font;
    };
    struct CLayoutStackElement {
        const CHtmlNode* owner;
        std::string layout;
    };
    std::vector<CFontStackElement> fontStack;     // newest last
    std::vector<CLayoutStackElement> layoutStack; // newest last
    std::string currentLayout;
    bool pendingBreak = false;
    bool suppressBreak = false;
    int32_t bodyDepth = 0;
    int32_t anchorDepth = 0;
    int32_t preformattedDepth = 0; // open elements that keep their line feeds
    std::string anchorText;

    CHTMLConvertContext();
    const std::string& TopFont() const;
    const std::string& TopLayout() const;
    void PushFont(const CHtmlNode* owner, const std::string& font);
    void WritePendingBreak(std::string& out, bool textOnly);
};

// A tag-table row: the upper-case name, the class, the breaks at start and end, line feeds kept.
struct CHtmlTagRow {
    const char* name;
    int tagClass;
    int breakAtStart;
    int breakAtEnd;
    int lineFeeds;
};
// The row of a tag name (any case); null when the table has none.
const CHtmlTagRow* FindHtmlTag(const std::string& name);
// The RGB value (0xRRGGBB) of a colour text: "#RRGGBB" or a colour name; black when unknown.
uint32_t ParseHtmlColor(const std::string& text);
// The palette letter ('A'..'P') nearest to an RGB value (0xRRGGBB).
char HtmlColorLetter(uint32_t rgb);

// One source of a conversion.
class CHTMLParsedDocument
{
public:
    CHTMLParsedDocument(bool textOnly = false, bool offline = false);
    ~CHTMLParsedDocument();
    CHTMLParsedDocument(const CHTMLParsedDocument&) = delete;
    CHTMLParsedDocument& operator=(const CHTMLParsedDocument&) = delete;

    bool ParseText(const std::string& utf8);
    // A page from a local file (file: addresses too) or from the web; false when no HTML came.
    bool Load(const std::string& address);
    void SetSourceAddress(const std::string& address);
    // Pictures go into the note's attachment list, or into a list of the caller's.
    void SetDocument(CDocData* note);
    void SetAttachmentList(IDocAttachmentList* attachments) { m_attachments = attachments; }

    // Reading and fetching (HtmlFetch.cpp).
    // The reference resolved against the page's address; the reference itself without one.
    std::string MakeAbsoluteAddress(const std::string& reference) const;
    // The bytes at an http or https address, once per address and source; false when nothing
    // came (no answer, an error status, another scheme).
    bool Fetch(const std::string& address, std::string& bytes);
    bool Download(const std::string& address, std::string& out);
    bool CopyToFile(const std::string& address, const std::string& destination);
    bool Convert(std::string& out);

    bool IsTextOnly() const { return m_textOnly; }
    bool IsOffline() const { return m_offline; }
    const std::string& GetSourceAddress() const { return m_sourceAddress; }
    const std::string& GetSiteBase() const { return m_siteBase; }
    // The folder of a local page the user opened; empty for pasted or fetched HTML.
    const std::string& GetLocalFolder() const { return m_localFolder; }
    IDocAttachmentList* GetAttachmentList() const { return m_attachments; }
    const CHtmlNode* GetRoot() const { return m_parsed ? &m_root : nullptr; }
    int32_t GetImageCount() const { return m_imageCount; }
    void CountImage() { ++m_imageCount; }
    void SetCharset(const std::string& name);
    const std::string& GetCharsetName() const { return m_charsetName; }
    int32_t GetCharsetCodePage() const { return m_charsetCodePage; }

private:
    struct CCachedAnswer {
        bool answered = false;
        std::string bytes;
    };

    bool m_textOnly;
    bool m_offline;
    bool m_parsed = false;
    CHtmlNode m_root;
    std::string m_sourceAddress;
    std::string m_siteBase;
    std::string m_localFolder;
    int32_t m_charsetCodePage;
    std::string m_charsetName;
    int32_t m_imageCount = 0;
    std::map<std::string, CCachedAnswer> m_cache;
    IDocAttachmentList* m_attachments = nullptr;
};

// Visitor of CHTMLElement::ForEach.
class IHTMLForEach
{
public:
    virtual ~IHTMLForEach() = default;
    virtual bool Visit(CHTMLElement& element) = 0;
};

// The element object of one node while it is walked.
class CHTMLElement
{
public:
    CHTMLElement(const CHtmlNode& node, const CHtmlTagRow* row, bool textOnly, CHTMLParsedDocument* source);
    virtual ~CHTMLElement() = default;
    CHTMLElement(const CHTMLElement&) = delete;
    CHTMLElement& operator=(const CHTMLElement&) = delete;

    virtual bool ForEach(IHTMLForEach& visitor);
    virtual bool OnStartTag(std::string& out, CHTMLConvertContext& context);
    virtual bool OnEndTag(std::string& out, CHTMLConvertContext& context);
    virtual bool Convert(std::string& out, CHTMLConvertContext& context);

    // The attribute's value (any case of its name), references decoded, in UTF-8.
    bool GetAttribute(const char* name, std::string& value) const;
    const CHtmlNode& GetNode() const { return m_node; }
    const CHtmlTagRow* GetRow() const { return m_row; }
    bool IsTextOnly() const { return m_textOnly; }
    CHTMLParsedDocument* GetSource() const { return m_source; }

protected:
    bool ConvertChildren(std::string& out, CHTMLConvertContext& context);

    const CHtmlNode& m_node;
    const CHtmlTagRow* m_row;
    bool m_textOnly;
    CHTMLParsedDocument* m_source;
};

std::unique_ptr<CHTMLElement> CreateHtmlElement(const CHtmlNode& node, bool textOnly, CHTMLParsedDocument* source);

// The charset that the META tags of HTML (system code page) name, lower-case; empty for none.
std::string FindHtmlCharset(const std::string& html);
// The code page of a charset name pages use (lower-case); -1 for others.
int32_t CharsetToCodePage(const std::string& name);

// Installs the converter under ConvertHtmlToDocument and the notes' paste of HTML.
void InstallHtmlConversion();
