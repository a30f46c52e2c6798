// Smaller services of notes: the mail addresses a note holds, the address fields of e-mails,
// the handheld text, and text utilities that leave commands alone.

#include <cctype>
#include <strings.h>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocTextUtil.h"
#include "elements/ElemTypes.h"
#include "foundation/UtilText.h"

using DocText::CmdLen;
using DocText::IsCmd;
using DocText::Len;

namespace {

bool IsAddressDelimiter(unsigned char c)
{
    static constexpr const char kDelimiters[] = " \t\r,.'\"`()[]{}<>?!:;$-+=&/\\_|~#%^*";
    return c != 0 && std::char_traits<char>::find(kDelimiters, sizeof kDelimiters - 1, static_cast<char>(c)) != nullptr;
}

bool EndsAddress(unsigned char c)
{
    static constexpr const char kStops[] = ",\n\r\t /\\#?%;'\"<>[]()";
    return c <= 32 || std::char_traits<char>::find(kStops, sizeof kStops - 1, static_cast<char>(c)) != nullptr;
}

// The bare address of a recipient text: inside angle brackets when it has them.
std::string FirstAddress(const std::string& text)
{
    const size_t open = text.find('<');
    const size_t close = open == std::string::npos ? std::string::npos : text.find('>', open);
    std::string address = close != std::string::npos ? text.substr(open + 1, close - open - 1) : text;
    const size_t comma = address.find_first_of(",;");
    if (comma != std::string::npos)
        address.resize(comma);
    while (!address.empty() && std::isspace(static_cast<unsigned char>(address.back())))
        address.pop_back();
    size_t lead = 0;
    while (lead < address.size() && std::isspace(static_cast<unsigned char>(address[lead])))
        ++lead;
    return address.substr(lead);
}

} // namespace

void CDocData::CollectEMailAddresses(std::set<std::string>& addresses)
{
    const std::string t = GetTextRef();
    const size_t end = t.empty() ? 0 : t.size() - 1;
    for (size_t p = 0; p < end;) {
        const unsigned char c = static_cast<unsigned char>(t[p]);
        if (IsAddressDelimiter(c)) {
            ++p;
            continue;
        }
        if (c == static_cast<unsigned char>(kCmdStart)) {
            const int32_t n = CmdLen(t, static_cast<int32_t>(p));
            if (IsCmd(t, static_cast<int32_t>(p), 'C', CK_RECIPIENT)) {
                const std::string address = FirstAddress(GetRecipientAddress(t.substr(p, static_cast<size_t>(n))));
                if (!address.empty())
                    addresses.insert(address);
            }
            p += static_cast<size_t>(n);
            continue;
        }
        // A word: an optional "mailto:", a name, '@' and a host without a path.
        const size_t start = p;
        const size_t nameStart = StartsWithNoCase(t, p, "mailto:") ? p + 7 : p;
        size_t q = nameStart;
        while (q < end && !EndsAddress(static_cast<unsigned char>(t[q])) && t[q] != '@')
            ++q;
        int32_t host = 0;
        if (q < end && t[q] == '@' && q > nameStart &&
            FindAddressHost(t.data() + q + 1, t.data() + end, host, false) && host > 0) {
            addresses.insert(t.substr(start, q + 1 + static_cast<size_t>(host) - start));
            p = q + 1 + static_cast<size_t>(host);
            continue;
        }
        while (p < end && !IsAddressDelimiter(static_cast<unsigned char>(t[p])) && t[p] != kCmdStart)
            ++p;
        if (p == start)
            ++p;
    }
}

bool CDocData::CollectAddressesVisitor(void* list)
{
    CElementData::CollectAddressesVisitor(list);
    if (list)
        CollectEMailAddresses(*static_cast<std::set<std::string>*>(list));
    return true;
}

bool CDocData::IsAddressField() const
{
    const CElementData* parent = GetParentElement();
    if (!parent || parent->GetTypeCode() != ET_EMAIL)
        return false;
    for (const char* caption : {"To", "from", "reply-to", "reply to", "Cc", "Bcc"})
        if (strcasecmp(GetCaption().c_str(), caption) == 0)
            return true;
    return false;
}

std::string CDocData::GetHandheldText()
{
    std::string text = GetText(TF_DISPLAY | TF_WHOLE | TF_NO_END, -1);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

bool CDocData::RangeHasFontOrLayoutCommand(int32_t first, int32_t last)
{
    const std::string& t = GetTextRef();
    if (last < first || first < 0 || last >= Len(t) - 1)
        return false;
    for (int32_t p = first; p <= last; ++p)
        if (t[static_cast<size_t>(p)] == kCmdStart && (t[static_cast<size_t>(p) + 1] == 'F' || t[static_cast<size_t>(p) + 1] == 'L'))
            return true;
    return false;
}

int32_t CDocData::GetRawTextLength() { return Len(GetTextRef()); }

int ReplaceTextNoCase(std::string& text, const std::string& from, const std::string& to, bool allowPartial,
                      size_t maximumLength)
{
    if (text.empty())
        return 0;
    if (from.empty())
        return -1;
    // The matches outside commands, one after the other.
    std::vector<size_t> matches;
    for (size_t p = 0; p + from.size() <= text.size();) {
        if (text[p] == kCmdStart) {
            const size_t close = text.find(kCmdEnd, p);
            if (close == std::string::npos)
                break;
            p = close + 1;
            continue;
        }
        if (strncasecmp(text.c_str() + p, from.c_str(), from.size()) == 0) {
            matches.push_back(p);
            p += from.size();
            continue;
        }
        ++p;
    }
    if (matches.empty())
        return 0;
    size_t count = matches.size();
    if (to.size() > from.size()) {
        const size_t growth = to.size() - from.size();
        if (text.size() + count * growth + 1 > maximumLength) {
            if (!allowPartial)
                return -1;
            count = maximumLength > text.size() + 1 ? (maximumLength - text.size() - 1) / growth : 0;
            if (count == 0)
                return 0;
        }
    }
    std::string out;
    out.reserve(text.size() + count * to.size());
    size_t from0 = 0;
    for (size_t i = 0; i < count; ++i) {
        out.append(text, from0, matches[i] - from0);
        out += to;
        from0 = matches[i] + from.size();
    }
    out.append(text, from0, std::string::npos);
    text.swap(out);
    return static_cast<int>(count);
}
