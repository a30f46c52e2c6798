#include "html/HtmlPolicy.h"

#include <cctype>
#include <cstring>

#include "foundation/UtilText.h"
#include "html/HtmlEditing.h"
#include "platform/AsciiText.h"

bool ScriptsAllowed(const CBrowserPolicy& policy) { return !policy.received && policy.allowScripts; }

NavigationAnswer DecideNavigation(const CBrowserPolicy& policy, const std::string& address,
                                  const std::string& privateFolder)
{
    if (address.empty() || StartsWithNoCase(address, "about:blank"))
        return NavigationAnswer::Allow;
    if (StartsWithNoCase(address, "file://")) {
        const std::string path = address.substr(7);
        // Only pages of our private folder; "KV_HM" pages anywhere else are not ours.
        if (!privateFolder.empty() && path.rfind(privateFolder, 0) == 0 && path.find("..") == std::string::npos)
            return NavigationAnswer::Allow;
        // The web page view shows the user's own files as it shows web pages.
        return policy.browses ? NavigationAnswer::Allow : NavigationAnswer::Refuse;
    }
    if (StartsWithNoCase(address, "javascript:") || StartsWithNoCase(address, "data:"))
        return NavigationAnswer::Refuse;
    if (policy.browses && (StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://")))
        return NavigationAnswer::Allow;
    return NavigationAnswer::OpenOutside;
}

std::string BrowserAddressOf(const std::string& address)
{
    size_t start = 0, end = address.size();
    while (start < end && (address[start] == ' ' || address[start] == '\t'))
        ++start;
    while (end > start && (address[end - 1] == ' ' || address[end - 1] == '\t'))
        --end;
    const std::string text = address.substr(start, end - start);
    if (text.empty())
        return std::string();
    if (text[0] == '/')
        return SitePageAddress(text);
    // A scheme: a letter, then letters, digits, '+', '-' or '.', then ':' (two letters at least,
    // so that a drive letter is none).
    size_t i = 0;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.'))
        ++i;
    if (i >= 2 && i < text.size() && text[i] == ':' && std::isalpha(static_cast<unsigned char>(text[0])))
        return text;
    // A web address without its scheme, as the program's link rule knows one.
    const std::string host = text.substr(0, text.find('/'));
    if (text.find_first_of(" \t") == std::string::npos &&
        (StartsWithNoCase(text, "www.") || HasKnownTopLevelDomain(host)))
        return "http://" + text;
    return std::string();
}

namespace {

const char kPictureRule[] = "<meta http-equiv=\"Content-Security-Policy\" content=\"img-src file: data: cid:\">";

} // namespace

bool PictureMayLoad(const CBrowserPolicy& policy, const std::string& address)
{
    const size_t colon = address.find(':');
    const size_t stop = address.find_first_of("/?#\\");
    if (colon == std::string::npos || (stop != std::string::npos && stop < colon))
        return true; // relative addresses are the page's own files
    if (StartsWithNoCase(address, "file:") || StartsWithNoCase(address, "data:") || StartsWithNoCase(address, "cid:"))
        return true;
    return !policy.received || policy.showExternalImages;
}

namespace {

const char kParked[] = "data-kv-";


// The tag starting at html[at] == '<' copied to out, its web picture attributes parked under
// "data-kv-" names; returns the position after the tag.
size_t ParkTagPictures(const std::string& html, size_t at, const CBrowserPolicy& policy, std::string& out)
{
    size_t i = at + 1;
    while (i < html.size() && std::isalnum(static_cast<unsigned char>(html[i])))
        ++i;
    const std::string tag = LowerAscii(html.substr(at + 1, i - at - 1));
    const bool pictureTag = tag == "img" || tag == "image" || tag == "input";
    out.append(html, at, i - at);
    while (i < html.size() && html[i] != '>') {
        const size_t nameStart = i;
        while (i < html.size() && (IsHtmlSpace(html[i]) || html[i] == '/'))
            ++i;
        out.append(html, nameStart, i - nameStart);
        const size_t name = i;
        while (i < html.size() && !IsHtmlSpace(html[i]) && html[i] != '=' && html[i] != '>' && html[i] != '/')
            ++i;
        const std::string attribute = LowerAscii(html.substr(name, i - name));
        size_t valueStart = i, valueEnd = i;
        size_t j = i;
        while (j < html.size() && IsHtmlSpace(html[j]))
            ++j;
        if (j < html.size() && html[j] == '=') {
            ++j;
            while (j < html.size() && IsHtmlSpace(html[j]))
                ++j;
            if (j < html.size() && (html[j] == '"' || html[j] == '\'')) {
                const size_t close = html.find(html[j], j + 1);
                valueStart = j + 1;
                valueEnd = close == std::string::npos ? html.size() : close;
                j = close == std::string::npos ? html.size() : close + 1;
            } else {
                valueStart = j;
                while (j < html.size() && !IsHtmlSpace(html[j]) && html[j] != '>')
                    ++j;
                valueEnd = j;
            }
        } else {
            j = i;
        }
        if (i == name && j == i) { // a stray character
            if (i < html.size() && html[i] != '>')
                out += html[i++];
            continue;
        }
        const bool picture = attribute == "background" || (pictureTag && (attribute == "src" || attribute == "srcset"));
        if (picture && !PictureMayLoad(policy, html.substr(valueStart, valueEnd - valueStart)))
            out += kParked;
        out.append(html, name, j - name);
        i = j;
    }
    if (i < html.size())
        out += html[i++];
    return i;
}

} // namespace

std::string WithPicturePolicy(const std::string& html, const CBrowserPolicy& policy)
{
    if (!policy.received || policy.showExternalImages)
        return html;
    std::string out;
    out.reserve(html.size() + 256);
    size_t i = 0;
    while (i < html.size()) {
        const size_t open = html.find('<', i);
        if (open == std::string::npos) {
            out.append(html, i, std::string::npos);
            break;
        }
        out.append(html, i, open - i);
        if (html.compare(open, 4, "<!--") == 0) {
            const size_t close = html.find("-->", open + 4);
            const size_t end = close == std::string::npos ? html.size() : close + 3;
            out.append(html, open, end - open);
            i = end;
        } else if (open + 1 < html.size() && std::isalpha(static_cast<unsigned char>(html[open + 1]))) {
            i = ParkTagPictures(html, open, policy, out);
        } else {
            out += '<';
            i = open + 1;
        }
    }
    // Pictures of style sheets are held back by the browser's own rule, first in the head.
    const std::string lower = LowerAscii(out);
    size_t at = 0;
    for (const char* tag : {"<head", "<html"}) {
        size_t found = lower.find(tag);
        while (found != std::string::npos && std::isalnum(static_cast<unsigned char>(lower[found + std::strlen(tag)])))
            found = lower.find(tag, found + 1);
        if (found != std::string::npos) {
            const size_t close = lower.find('>', found);
            if (close != std::string::npos) {
                at = close + 1;
                break;
            }
        }
    }
    if (at == 0 && lower.rfind("<!doctype", 0) == 0) {
        const size_t close = lower.find('>');
        at = close == std::string::npos ? 0 : close + 1;
    }
    return out.substr(0, at) + kPictureRule + out.substr(at);
}

std::string WithoutPicturePolicy(const std::string& html)
{
    std::string out = html;
    const size_t at = out.find(kPictureRule);
    if (at != std::string::npos)
        out.erase(at, sizeof kPictureRule - 1);
    // Parked picture attributes get their names back.
    const std::string lower = LowerAscii(out);
    const size_t parked = std::strlen(kParked);
    std::string back;
    back.reserve(out.size());
    size_t from = 0;
    for (size_t found = lower.find(kParked); found != std::string::npos; found = lower.find(kParked, found + 1)) {
        if (found == 0 || !IsHtmlSpace(lower[found - 1]))
            continue;
        for (const char* name : {"srcset", "src", "background"}) {
            const size_t after = found + parked + std::strlen(name);
            if (lower.compare(found + parked, std::strlen(name), name) == 0 &&
                (after >= lower.size() || lower[after] == '=' || IsHtmlSpace(lower[after]))) {
                back.append(out, from, found - from);
                from = found + parked;
                break;
            }
        }
    }
    back.append(out, from, std::string::npos);
    return back;
}
