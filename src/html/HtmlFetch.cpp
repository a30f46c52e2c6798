#include "html/HtmlFetch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "app/AppSettings.h"
#include "foundation/AppUtil.h"
#include "foundation/ProductVersion.h"
#include "foundation/UtilText.h"
#include "foundation/WaitCursor.h"
#include "html/HtmlSupport.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"
#include "platform/HttpGet.h"
#include "platform/SafeFile.h"

namespace {

constexpr std::size_t kMaxFetchedBytes = 32u << 20;

bool ReadFileText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text.clear();
    const std::string bytes = all.str();
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            text += bytes[i];
    return true;
}

} // namespace

bool IsLocalFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

namespace {

bool HasScheme(const std::string& reference)
{
    const size_t colon = reference.find("://");
    if (colon == std::string::npos || colon == 0)
        return false;
    return std::all_of(reference.begin(), reference.begin() + std::ptrdiff_t(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// "a/./b/../c" as "a/c"; ".." never climbs above the start.
std::string NormalisePath(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (part != "." && !(part.empty() && slash != std::string::npos && !parts.empty())) {
            parts.push_back(part);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? "/" : "") + parts[i];
    if (!path.empty() && path.back() == '/' && (out.empty() || out.back() != '/'))
        out += '/';
    return out;
}

} // namespace

std::string CHTMLParsedDocument::MakeAbsoluteAddress(const std::string& reference) const
{
    if (HasScheme(reference) || !HasScheme(m_sourceAddress))
        return reference;
    const size_t schemeEnd = m_sourceAddress.find("://") + 3;
    if (reference.rfind("//", 0) == 0)
        return m_sourceAddress.substr(0, schemeEnd - 2) + reference;
    const size_t pathStart = m_sourceAddress.find('/', schemeEnd);
    const std::string site = m_sourceAddress.substr(0, pathStart);
    if (reference.empty())
        return m_sourceAddress;
    if (reference[0] == '/')
        return site + "/" + NormalisePath(reference.substr(1));
    if (reference[0] == '#')
        return m_sourceAddress.substr(0, m_sourceAddress.find('#')) + reference;
    if (reference[0] == '?')
        return m_sourceAddress.substr(0, m_sourceAddress.find_first_of("?#")) + reference;
    std::string folder = pathStart == std::string::npos ? "/" : m_sourceAddress.substr(pathStart);
    folder = folder.substr(0, folder.find_first_of("?#"));
    folder = folder.substr(0, folder.rfind('/') + 1);
    return site + "/" + NormalisePath(folder.substr(1) + reference);
}

bool CHTMLParsedDocument::Fetch(const std::string& address, std::string& bytes)
{
    bytes.clear();
    const std::string key = LowerAscii(address);
    if (auto cached = m_cache.find(key); cached != m_cache.end()) {
        bytes = cached->second.bytes;
        return cached->second.answered;
    }
    CCachedAnswer& entry = m_cache[key];
    std::string url = address;
    if (!HasScheme(url))
        url = "http://" + url;
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) {
        TraceOut("Download refused, not a web address: %s\n", address.c_str());
        return false;
    }
    CHttpRequest request;
    request.url = url;
    request.userAgent = "Korvane 2007 (" KV_VERSION_TEXT ")";
    request.headers = {"Accept: text"};
    request.maxBody = kMaxFetchedBytes;
    if (theAppSettings.useHttpProxy && !theAppSettings.httpProxy.empty())
        request.proxy = theAppSettings.httpProxy + ":" + theAppSettings.httpProxyPort;
    CHttpAnswer answer;
    {
        COurWaitCursor wait("Downloading from " + url);
        SetStatusText("Downloading from " + url);
        if (!HttpRequest(request, answer)) {
            TraceOut("Download of %s failed: %s\n", url.c_str(), answer.error.c_str());
            RestoreStatusText();
            return false;
        }
    }
    RestoreStatusText();
    if (answer.status >= 400) {
        TraceOut("Download of %s failed: status %d\n", url.c_str(), answer.status);
        return false;
    }
    entry.answered = true;
    entry.bytes = std::move(answer.body);
    bytes = entry.bytes;
    return true;
}

bool CHTMLParsedDocument::Download(const std::string& address, std::string& out)
{
    if (m_offline)
        return true;
    std::string bytes;
    if (!Fetch(address, bytes))
        return false;
    out = std::move(bytes);
    return true;
}

bool CHTMLParsedDocument::CopyToFile(const std::string& address, const std::string& destination)
{
    std::string bytes;
    const std::string local = LocalPathFromAddress(address);
    if (!local.empty()) {
        std::ifstream in(local, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        if (!in)
            return false;
        bytes = all.str();
    } else if (m_offline || !Fetch(address, bytes)) {
        return false;
    }
    return WriteWholeFile(destination, bytes);
}

namespace {

// The path of a file: address without the existence test.
std::string PathOfAddress(const std::string& address)
{
    if (!StartsWithNoCase(address, "file:"))
        return address;
    std::string path = address.substr(5);
    const size_t slash = path.find('/');
    if (slash != std::string::npos) {
        size_t end = slash;
        while (end < path.size() && path[end] == '/')
            ++end;
        // POSIX paths keep their root.
        path = "/" + path.substr(end);
    }
    for (size_t at = path.find("%20"); at != std::string::npos; at = path.find("%20", at + 1))
        path.replace(at, 3, " ");
    return path;
}

} // namespace

std::string LocalPathFromAddress(const std::string& address)
{
    const std::string path = PathOfAddress(address);
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 ? path : std::string();
}

bool CHTMLParsedDocument::Load(const std::string& address)
{
    SetSourceAddress(address);
    m_localFolder.clear();
    const std::string path = PathOfAddress(address);
    std::string html;
    if (IsLocalFile(path)) {
        if (!ReadFileText(path, html))
            return false;
        const size_t slash = path.rfind('/');
        m_localFolder = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    } else if (!m_offline && !Fetch(address, html)) {
        return false;
    }
    if (html.empty())
        return false;
    return ParseText(CodePageToUtf8(html));
}

std::string FindHtmlFileCharset(const std::string& path)
{
    std::string html;
    if (!IsLocalFile(path) || !ReadFileText(path, html))
        return {};
    return FindHtmlCharset(html);
}
