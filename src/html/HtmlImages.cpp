#include "html/HtmlImages.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "attachments/AttachmentData.h"
#include "document/DocAttachments.h"
#include "foundation/HtmlTidy.h"
#include "foundation/UtilText.h"
#include "html/HtmlSupport.h"
#include "platform/CodePage.h"
#include "topics/CollData.h"
#include "platform/AsciiText.h"

namespace {

bool IsInternetAddress(const std::string& text)
{
    return text.find("://") != std::string::npos ||
           (StartsWithNoCase(text, "www.") && text.find('\\') == std::string::npos);
}

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A relative path that stays inside its folder: no root, no drive, no "..".
bool IsContainedPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path[0] == '/' || (path.size() > 1 && path[1] == ':') || path.find("://") != std::string::npos)
        return false;
    std::istringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');)
        if (part == "..")
            return false;
    return true;
}

// The elements whose attribute names a picture.
class CImageReferences final : public IHTMLForEach
{
public:
    std::vector<std::string> references; // UTF-8, in the order met
    bool Visit(CHTMLElement& element) override
    {
        const std::string& name = element.GetNode().name;
        std::string value;
        if ((name == "img" && element.GetAttribute("src", value)) ||
            (name == "body" && element.GetAttribute("background", value)))
            references.push_back(value);
        return true;
    }
};

class CHTMLImageLoader
{
public:
    CHTMLImageLoader(std::string& html, CCollectionData& topic, const std::string& base, bool attach)
        : m_html(html), m_topic(topic), m_attach(attach)
    {
        if (base.empty())
            return;
        m_internetBase = IsInternetAddress(base);
        if (m_internetBase) {
            m_base = base.find("://") == std::string::npos ? "http://" + base : base;
            const size_t cut = m_base.find_last_of("/\\");
            m_base = cut == std::string::npos || cut < m_base.find("://") + 3 ? m_base + "/" : m_base.substr(0, cut + 1);
        } else {
            const size_t cut = base.rfind('/');
            m_base = cut == std::string::npos ? std::string() : base.substr(0, cut + 1);
        }
    }

    void LoadImage(std::string reference)
    {
        if (reference.empty())
            return;
        if (!m_visited.insert(LowerAscii(reference)).second)
            return;
        const std::string written = Utf8ToCodePage(reference);
        std::string copy = written;
        if (!copy.empty() && (copy[0] == '/' || copy[0] == '\\') && !m_internetBase)
            return; // a path of this machine's root, never taken from a page
        const bool internet = IsInternetAddress(copy) || (m_internetBase && !(copy.size() > 1 && copy[1] == ':'));
        std::unique_ptr<CElementData> item;
        std::string name;
        if (internet) {
            CHTMLParsedDocument fetcher;
            fetcher.SetSourceAddress(m_base);
            const std::string address = IsInternetAddress(copy) ? copy : fetcher.MakeAbsoluteAddress(copy);
            std::string bytes;
            if (!fetcher.Fetch(address, bytes) || bytes.empty())
                return;
            if (!m_attach) {
                RewriteImageReferences(m_html, written, address);
                return;
            }
            auto attachment = std::make_unique<CAttachmentData>();
            char number[32];
            std::snprintf(number, sizeof number, "%lX.dat", ++s_lastNumber);
            name = number;
            const std::string path = copy.substr(0, copy.find_first_of("?#"));
            const std::string fileName = SafeAttachmentFileName(path.substr(path.find_last_of("/\\") + 1));
            if (!attachment->AttachFileFromPath(fileName.empty() ? name : fileName, bytes.data(), bytes.size()))
                return;
            item = std::move(attachment);
        } else {
            if (m_base.empty() || !IsContainedPath(copy) || !IsRegularFile(m_base + copy))
                return;
            auto attachment = std::make_unique<CAttachmentData>();
            if (!attachment->AttachFileFromPath(m_base + copy))
                return;
            const size_t slash = copy.find_last_of("/\\");
            name = slash == std::string::npos ? copy : copy.substr(slash + 1);
            item = std::move(attachment);
        }
        item->SetCaption(name);
        m_topic.AppendChildWithClones(item.release());
        RewriteImageReferences(m_html, written, "KV_TMP\\" + name);
    }

private:
    static inline unsigned long s_lastNumber = 0;
    std::string& m_html;
    CCollectionData& m_topic;
    bool m_attach;
    bool m_internetBase = false;
    std::string m_base;
    std::set<std::string> m_visited;
};

// The end of an attribute value at text[at] (quoted or not) and its raw text.
size_t AttributeValueEnd(const std::string& html, size_t at, size_t tagEnd, std::string& raw)
{
    if (at < tagEnd && (html[at] == '"' || html[at] == '\'')) {
        const size_t close = html.find(html[at], at + 1);
        const size_t end = close == std::string::npos || close > tagEnd ? tagEnd : close + 1;
        raw = html.substr(at + 1, (close == std::string::npos || close > tagEnd ? tagEnd : close) - at - 1);
        return end;
    }
    size_t end = at;
    while (end < tagEnd && !std::isspace(static_cast<unsigned char>(html[end])))
        ++end;
    raw = html.substr(at, end - at);
    return end;
}

} // namespace

int RewriteImageReferences(std::string& html, const std::string& reference, const std::string& replacement)
{
    int rewritten = 0;
    for (size_t open = html.find('<'); open != std::string::npos; open = html.find('<', open + 1)) {
        size_t nameEnd = open + 1;
        while (nameEnd < html.size() && std::isalnum(static_cast<unsigned char>(html[nameEnd])))
            ++nameEnd;
        const std::string tag = LowerAscii(html.substr(open + 1, nameEnd - open - 1));
        const char* attribute = tag == "img" ? "src" : tag == "body" ? "background" : nullptr;
        size_t tagEnd = html.find('>', nameEnd);
        if (!attribute || tagEnd == std::string::npos)
            continue;
        for (size_t at = nameEnd; at < tagEnd;) {
            while (at < tagEnd && std::isspace(static_cast<unsigned char>(html[at])))
                ++at;
            size_t end = at;
            while (end < tagEnd && !std::isspace(static_cast<unsigned char>(html[end])) && html[end] != '=')
                ++end;
            const std::string name = LowerAscii(html.substr(at, end - at));
            size_t valueAt = end;
            while (valueAt < tagEnd && std::isspace(static_cast<unsigned char>(html[valueAt])))
                ++valueAt;
            if (valueAt >= tagEnd || html[valueAt] != '=') {
                at = std::max(end, at + 1);
                continue;
            }
            ++valueAt;
            while (valueAt < tagEnd && std::isspace(static_cast<unsigned char>(html[valueAt])))
                ++valueAt;
            std::string raw;
            const size_t valueEnd = AttributeValueEnd(html, valueAt, tagEnd, raw);
            if (name == attribute && Utf8ToCodePage(DecodeHtmlReferences(CodePageToUtf8(raw))) == reference) {
                const std::string value = "\"" + EscapeHtmlText(replacement) + "\"";
                html.replace(valueAt, valueEnd - valueAt, value);
                tagEnd = tagEnd - (valueEnd - valueAt) + value.size();
                ++rewritten;
                at = valueAt + value.size();
            } else {
                at = std::max(valueEnd, at + 1);
            }
        }
        open = tagEnd;
    }
    return rewritten;
}

void CollectHtmlImages(std::string& html, CCollectionData& topic, const std::string& base, bool attach)
{
    topic.DeleteAllChildren();
    CHTMLParsedDocument document;
    document.ParseText(CodePageToUtf8(html));
    if (!document.GetRoot())
        return;
    CImageReferences references;
    CreateHtmlElement(*document.GetRoot(), false, &document)->ForEach(references);
    CHTMLImageLoader loader(html, topic, base, attach);
    for (const std::string& reference : references.references)
        loader.LoadImage(reference);
}
