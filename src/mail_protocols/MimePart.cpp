/*
 * Parses the text of a mail message into a tree of parts and writes such a tree back, as a string
 * or line by line to a connection. Parsing gathers the headers first, takes type and encoding from
 * them, and then either keeps the rest as the body or splits it at the boundary and builds a child
 * from each piece. Both writers read the type again from the headers, so headers changed after
 * parsing take effect. Attachment names and code pages are worked out from the headers on request.
 * The counter for generated names is shared by all parts.
 */
#include "mail_protocols/MimePart.h"

#include "foundation/UtilText.h"
#include "platform/AsciiText.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MimeCodecs.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <utility>

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareNoCase(a, b) == 0; }

// Rows match by prefix, so "html; charset=utf-8" finds "html" without the parameters being cut off
// first. The first matching row wins, so a name that begins with another row's name must stand
// before it if its code differs.
struct SubtypeName {
    const char* prefix;
    int code;
};

// In the order of their codes; each compared over its own length.
constexpr SubtypeName kSubtypes[] = {
    {"plain", MIME_SUB_PLAIN},           {"enriched", MIME_SUB_ENRICHED},         {"html", MIME_SUB_HTML},
    {"jpeg", MIME_SUB_JPEG},             {"gif", MIME_SUB_GIF},                   {"bmp", MIME_SUB_BMP},
    {"x-png", MIME_SUB_PNG},             {"png", MIME_SUB_PNG},                   {"basic", MIME_SUB_BASIC},
    {"mpeg", MIME_SUB_MPEG},             {"octet-stream", MIME_SUB_OCTET_STREAM}, {"postscript", MIME_SUB_POSTSCRIPT},
    {"ms-tnef", MIME_SUB_MS_TNEF},       {"mac-binhex40", MIME_SUB_MAC_BINHEX40}, {"x-pkcs7-mi", MIME_SUB_PKCS7_MIME},
    {"x-pkcs7-signatu", MIME_SUB_PKCS7_SIGNATURE}, {"mixed", MIME_SUB_MIXED}, {"alternative", MIME_SUB_ALTERNATIVE},
    {"parallel", MIME_SUB_PARALLEL},     {"digest", MIME_SUB_DIGEST},             {"rfc822", MIME_SUB_RFC822},
    {"partial", MIME_SUB_PARTIAL},       {"external-body", MIME_SUB_EXTERNAL_BODY},
};

struct MainTypeName {
    const char* prefix;
    int code;
};
// No name here is the beginning of another, so at most one row matches; the lookup runs through
// the whole table without stopping.
constexpr MainTypeName kMainTypes[] = {{"text", MIME_MAIN_TEXT},   {"image", MIME_MAIN_IMAGE},
                                       {"audio", MIME_MAIN_AUDIO}, {"video", MIME_MAIN_VIDEO},
                                       {"application", MIME_MAIN_APPLICATION}, {"message", MIME_MAIN_MESSAGE},
                                       {"multipart", MIME_MAIN_MULTIPART}};

struct EncodingName {
    const char* prefix;
    int code;
};
constexpr EncodingName kEncodings[] = {{"7bit", MIME_ENC_7BIT},        {"8bit", MIME_ENC_8BIT},
                                       {"binary", MIME_ENC_BINARY},    {"quoted-printable", MIME_ENC_QUOTED_PRINTABLE},
                                       {"base64", MIME_ENC_BASE64},    {"x-uuencode", MIME_ENC_UUENCODE},
                                       {"x-uue", MIME_ENC_UUENCODE},   {"uuencode", MIME_ENC_UUENCODE},
                                       {"uue", MIME_ENC_UUENCODE}};

// Used for a type written without a slash, such as "image" alone, which then counts as JPEG.
int DefaultSubtype(int mainType) {
    switch (mainType) {
        case MIME_MAIN_TEXT: return MIME_SUB_PLAIN;
        case MIME_MAIN_IMAGE: return MIME_SUB_JPEG;
        case MIME_MAIN_AUDIO: return MIME_SUB_BASIC;
        case MIME_MAIN_VIDEO: return MIME_SUB_MPEG;
        case MIME_MAIN_APPLICATION: return MIME_SUB_OCTET_STREAM;
        case MIME_MAIN_MULTIPART: return MIME_SUB_MIXED;
        case MIME_MAIN_MESSAGE: return MIME_SUB_RFC822;
        default: return MIME_SUB_NONE;
    }
}

// The boundary parameter's value from at on.
std::string ReadBoundary(std::string_view value, size_t at) {
    std::string boundary;
    bool quoted = false;
    if (at < value.size() && value[at] == '"') {
        quoted = true;
        ++at;
    }
    for (; at < value.size(); ++at) {
        char c = value[at];
        if (c == '\\') {
            if (++at == value.size()) break;
            c = value[at];
        }
        if (quoted ? c == '"' : (c == ' ' || c == '\t' || c == ';')) break;
        boundary += c;
    }
    return boundary;
}

// Each physical line of the text that begins with "." gets one more in front.
std::string DotStuffed(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && c == '.') out += '.';
        out += c;
        lineStart = c == '\n';
    }
    return out;
}

// Trimmed of blanks, tabs and line ends. A line break or NUL inside would end the header on the
// wire and becomes a blank; only a fold (CR LF and a blank or tab) stays.
// The blanks made are trimmed too, so that a cleaned value cleans to itself.
std::string CleanHeaderValue(std::string_view value) {
    while (!value.empty() && IsBlankOrLineBreak(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsBlankOrLineBreak(value.back())) value.remove_suffix(1);
    std::string clean(value);
    for (size_t i = 0; i < clean.size(); ++i) {
        // The step of 2 and the loop's own increment pass over the CR LF and the blank after it.
        // "a\r\n b" stays as it is, while "a\r\nb" becomes "a", two blanks and "b".
        if (clean.compare(i, 2, "\r\n") == 0 && i + 2 < clean.size() && IsSpaceOrTab(clean[i + 2])) {
            i += 2;
            continue;
        }
        if (static_cast<unsigned char>(clean[i]) < 0x20 && clean[i] != '\t') clean[i] = ' ';
    }
    const size_t first = clean.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    return clean.substr(first, clean.find_last_not_of(" \t\r\n") + 1 - first);
}

// Text may hold several lines, such as a folded header; each of them is dot-stuffed. The last line
// end is not part of the text, because the connection adds it with every call.
bool WriteLine(IMailLineWriter& connection, std::string_view text) { return connection.WriteString(DotStuffed(text)); }

}  // namespace

// Letters are hashed in upper case so that spellings differing only in case fall into the same
// bucket, which the map needs in order to find them. "ab" and "AB" both give 65 * 33 + 66 = 2211.
// Overflow wraps, as unsigned arithmetic does.
uint32_t HashHeaderName(std::string_view name) {
    uint32_t h = 0;
    for (char c : name) h = h * 33 + static_cast<unsigned char>(UpperCaseByte(c));
    return h;
}

// A name already present keeps its place and its first spelling and gets the new value. The map
// therefore holds one entry per name, and of repeated headers in a message the last one remains.
void CMimeHeaderMap::Set(std::string_view name, std::string_view value) {
    auto& bucket = m_buckets[HashHeaderName(name) % kBuckets];
    for (Entry& entry : bucket) {
        if (EqualNoCase(entry.name, name)) {
            entry.value = value;
            return;
        }
    }
    bucket.push_back({std::string(name), std::string(value)});
}

// The pointer leads into the map's own entry, so it must not be kept across a Set or Remove.
const std::string* CMimeHeaderMap::Find(std::string_view name) const {
    for (const Entry& entry : m_buckets[HashHeaderName(name) % kBuckets]) {
        if (EqualNoCase(entry.name, name)) return &entry.value;
    }
    return nullptr;
}

bool CMimeHeaderMap::Remove(std::string_view name) {
    auto& bucket = m_buckets[HashHeaderName(name) % kBuckets];
    auto it = std::find_if(bucket.begin(), bucket.end(), [&](const Entry& e) { return EqualNoCase(e.name, name); });
    if (it == bucket.end()) return false;
    bucket.erase(it);
    return true;
}

// The order follows the bucket numbers, with the newest entry of each bucket first, and not the
// order in which headers were set. The pointers belong to the map and last only while it is
// unchanged.
std::vector<const CMimeHeaderMap::Entry*> CMimeHeaderMap::InWireOrder() const {
    std::vector<const Entry*> entries;
    for (const auto& bucket : m_buckets) {
        for (auto it = bucket.rbegin(); it != bucket.rend(); ++it) entries.push_back(&*it);
    }
    return entries;
}

bool CMimeHeaderMap::Empty() const {
    return std::all_of(std::begin(m_buckets), std::end(m_buckets), [](const auto& b) { return b.empty(); });
}

// Returns a usable type for any value. Empty means text/plain, an unknown main type means
// application/octet-stream, and an unknown subtype becomes mixed for multipart but turns other
// types into application/octet-stream: "text/x-foo" ends there, "multipart/x-foo; boundary=b" is
// mixed. Both output pointers may be null.
int ParseContentType(std::string_view value, int* subtypeOut, std::string* boundaryOut) {
    if (boundaryOut) boundaryOut->clear();
    int subtype = MIME_SUB_NONE;
    int mainType = 0;
    if (value.empty()) {
        mainType = MIME_MAIN_TEXT;
        subtype = MIME_SUB_PLAIN;
    } else {
        const size_t slash = value.find('/');
        if (slash != std::string_view::npos) {
            subtype = MIME_SUB_OTHER;
            const std::string_view after = value.substr(slash + 1);
            for (const SubtypeName& row : kSubtypes) {
                if (StartsWithNoCase(after, row.prefix)) {
                    subtype = row.code;
                    break;
                }
            }
        }
        for (const MainTypeName& row : kMainTypes) {
            if (StartsWithNoCase(value, row.prefix)) mainType = row.code;
        }
        if (mainType == 0) {
            if (subtypeOut) *subtypeOut = MIME_SUB_OCTET_STREAM;
            return MIME_MAIN_APPLICATION;
        }
        if (mainType == MIME_MAIN_MULTIPART) {
            const size_t base = std::strlen("multipart");
            // The lower-case copy serves only to find the parameter. The boundary itself is read
            // from the original value at the same offset, because its case matters when delimiters
            // are compared.
            const std::string lower = LowerAscii(std::string(value.substr(base)));
            size_t at = lower.find("boundary");
            if (at != std::string::npos) {
                at += 8;
                while (at < lower.size() && IsSpaceOrTab(lower[at])) ++at;
            }
            if (at == std::string::npos || at >= lower.size() || lower[at] != '=') {
                // Without a boundary the parts cannot be told apart, so the content is treated as
                // text.
                mainType = MIME_MAIN_TEXT;
            } else {
                ++at;
                while (at < lower.size() && IsSpaceOrTab(lower[at])) ++at;
                if (boundaryOut) *boundaryOut = ReadBoundary(value, base + at);
            }
        }
        if (subtype == MIME_SUB_NONE) {
            subtype = DefaultSubtype(mainType);
        } else if (subtype == MIME_SUB_OTHER) {
            if (mainType == MIME_MAIN_MULTIPART) {
                subtype = MIME_SUB_MIXED;
            } else {
                mainType = MIME_MAIN_APPLICATION;
                subtype = MIME_SUB_OCTET_STREAM;
            }
        }
    }
    if (subtypeOut) *subtypeOut = subtype;
    return mainType;
}

int ParseTransferEncoding(std::string_view value) {
    if (value.empty()) return MIME_ENC_7BIT;
    // Rows match by prefix, in table order. An unknown name counts as 7bit, which is also the
    // result for a missing header.
    for (const EncodingName& row : kEncodings) {
        if (StartsWithNoCase(value, row.prefix)) return row.code;
    }
    return MIME_ENC_7BIT;
}

// The parent is a plain back pointer; ownership runs the other way, from a part to its children.
// depth is the nesting level that ParsePart checks before it splits further.
CInternetMessagePart::CInternetMessagePart(std::string_view text, CInternetMessagePart* parent, int depth)
    : m_parent(parent) {
    ParsePart(text, depth);
}

void CInternetMessagePart::ParsePart(std::string_view text, int depth) {
    m_mainType = MIME_MAIN_NONE;
    m_subtype = MIME_SUB_NONE;
    m_encoding = MIME_ENC_BINARY;
    m_parseProblem.clear();
    ClearMessage();

    // Headers are gathered in a local map and moved into the part only after the empty line has
    // been found. A text without one leaves the part with no type, no body and its previous header
    // map.
    CMimeHeaderMap headers;
    std::string pending;
    bool havePending = false;
    // A header can continue on later lines, so it is stored only when the next one begins or the
    // headers end. A line without a colon is dropped.
    auto storePending = [&] {
        if (!havePending) return;
        havePending = false;
        const size_t colon = pending.find(':');
        if (colon == std::string::npos) return;
        headers.Set(std::string_view(pending).substr(0, colon), CleanHeaderValue(std::string_view(pending).substr(colon + 1)));
    };
    size_t at = 0;
    while (true) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string_view::npos) return;  // no empty line: nothing is taken
        const std::string_view line = text.substr(at, end - at);
        at = end + 2;
        if (line.empty()) break;
        // Unfolding removes only the line break: the blank that folds the line stays.
        if (IsSpaceOrTab(line[0])) {
            // A continuation line before any header has nothing to belong to and is ignored.
            if (havePending) pending.append(line);
            continue;
        }
        storePending();
        pending.assign(line);
        havePending = true;
    }
    storePending();
    m_headers = std::move(headers);

    std::string boundary;
    m_mainType = ParseContentType(GetHeader("Content-type"), &m_subtype, &boundary);
    m_encoding = ParseTransferEncoding(GetHeader("Content-Transfer-Encoding"));
    const std::string_view rest = text.substr(at);
    if (m_mainType == MIME_MAIN_MULTIPART) {
        // Each level of parts is one more level of recursion, through the constructor and back
        // into ParsePart, so this test limits the stack that a message can use.
        if (depth < kMaxNesting) {
            m_parts = SplitToParts(rest, boundary, depth);
            // SplitToParts also returns no parts when no delimiter exists, so that case is looked
            // for separately. A multipart whose content is only blanks and line ends stays a
            // multipart without parts or body.
            const bool anyDelimiter = rest.substr(0, boundary.size() + 2) == "--" + boundary ||
                                      rest.find("\r\n--" + boundary) != std::string_view::npos;
            if (anyDelimiter || rest.find_first_not_of(" \t\r\n") == std::string_view::npos) return;
            // Not one delimiter: the text is all there is, kept as the body.
            m_mainType = MIME_MAIN_TEXT;
            NoteProblem("The boundary \"" + boundary + "\" of a multipart part never appears; its text is kept as it is.");
            SetBody(std::string(rest));
            return;
        }
        m_mainType = MIME_MAIN_TEXT;  // too deep: the text stays as it came
        NoteProblem("The message nests parts more than 32 levels deep; the deeper parts are kept as text.");
    }
    SetBody(std::string(rest));
}

// Returns the pieces between delimiter lines as parsed children with this part as parent. Text
// before the first delimiter and after the closing one is left out. The CR LF before a delimiter
// belongs to the delimiter and not to the part's body.
std::vector<std::unique_ptr<CInternetMessagePart>> CInternetMessagePart::SplitToParts(std::string_view text,
                                                                                      const std::string& boundary,
                                                                                      int depth) {
    std::vector<std::unique_ptr<CInternetMessagePart>> parts;
    const std::string atStart = "--" + boundary;
    const std::string inside = "\r\n--" + boundary;
    size_t delimiterEnd;
    if (text.substr(0, atStart.size()) == atStart) {
        delimiterEnd = atStart.size();
    } else {
        const size_t found = text.find(inside);
        if (found == std::string_view::npos) return parts;
        delimiterEnd = found + inside.size();
    }
    // Blanks may pad a delimiter line before its CR LF.
    const auto paddingEnd = [&](size_t at) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        return at;
    };
    const size_t firstLineEnd = paddingEnd(delimiterEnd);
    size_t start = text.substr(firstLineEnd, 2) == "\r\n" ? firstLineEnd + 2 : std::min(delimiterEnd + 2, text.size());
    // The search begins at the end of the first delimiter and not at start, so that the CR LF of
    // its line can also open the next delimiter. In "--b\r\n--b--" start is 5 and the match is at
    // 3, which gives one empty part.
    size_t search = delimiterEnd;
    auto addPart = [&](size_t partStart, size_t length) {
        auto part = std::make_unique<CInternetMessagePart>(text.substr(partStart, length), this, depth + 1);
        // Parts of a digest are set to message/rfc822 whatever their own headers say. This must
        // follow the construction, which sets the type from those headers.
        if (m_subtype == MIME_SUB_DIGEST) {
            part->m_mainType = MIME_MAIN_MESSAGE;
            part->m_subtype = MIME_SUB_RFC822;
        }
        // A child's problem is handed up, so that the outermost part can report trouble from any
        // depth.
        if (!part->m_parseProblem.empty()) NoteProblem(part->m_parseProblem);
        parts.push_back(std::move(part));
    };
    while (true) {
        const size_t found = text.find(inside, search);
        if (found == std::string_view::npos) {
            // A text cut short (a dropped connection, a truncated file): its last part is kept.
            NoteProblem("The message ends inside a part: the closing boundary \"--" + boundary +
                        "--\" is missing.");
            // Nothing but line ends after the last delimiter does not make a part.
            if (text.find_first_not_of("\r\n", start) != std::string_view::npos) addPart(start, text.size() - start);
            break;
        }
        const size_t end = found + inside.size();
        const size_t lineEnd = paddingEnd(end);
        // A delimiter line that the text ends with ends its part too.
        const bool separator = text.substr(lineEnd, 2) == "\r\n" || lineEnd == text.size(),
                   closing = text.substr(end, 2) == "--";
        // A longer boundary may begin with this one: with boundary "a", the line "--ab" is neither
        // a separator nor a closing line. It is part of the content, and the search goes on behind
        // it.
        if (!separator && !closing) {
            search = end;
            continue;
        }
        // For the first part the match can lie before start; its length is then 0, where the
        // subtraction would wrap to a huge value.
        addPart(start, found > start ? found - start : 0);
        if (closing) break;
        // The cap matters when the text ends with the delimiter line itself: lineEnd + 2 would
        // then lie past the end, and find_first_not_of and substr are given start later.
        start = std::min(lineEnd + 2, text.size());
        search = start;
    }
    return parts;
}

void CInternetMessagePart::NoteProblem(const std::string& problem) {
    // The first problem is kept and later ones are dropped.
    if (m_parseProblem.empty()) m_parseProblem = problem;
}

// Drops children and body but leaves headers, type and encoding alone.
void CInternetMessagePart::ClearMessage() {
    m_parts.clear();
    m_body.clear();
    m_hasBody = false;
}

void CInternetMessagePart::SetBody(std::string body) {
    m_body = std::move(body);
    // Set even for an empty body, which tells a part with an empty body from a part with none;
    // WriteTo relies on the difference.
    m_hasBody = true;
}

void CInternetMessagePart::AddPart(std::unique_ptr<CInternetMessagePart> part) {
    // The part is dereferenced here, so it must not be null. Its parent link is what makes the
    // writers end its body with a line end and what lets it inherit a code page.
    part->m_parent = this;
    m_parts.push_back(std::move(part));
}

void CInternetMessagePart::SetHeader(std::string_view name, std::string_view value) {
    m_headers.Set(name, CleanHeaderValue(value));
}

// Returns a copy, and an empty string both for a missing header and for one with an empty value.
std::string CInternetMessagePart::GetHeader(std::string_view name) const {
    const std::string* value = m_headers.Find(name);
    return value ? *value : std::string();
}

// Removes "000" + name, "001" + name and so on, and stops at the first number that is not there,
// so entries after a gap stay. Three digits and the NUL fill the array exactly, which is why n
// ends at 999.
void CInternetMessagePart::RemoveNumberedHeaders(std::string_view name) {
    for (int n = 0; n <= 999; ++n) {
        char number[4];
        std::snprintf(number, sizeof number, "%03d", n);
        if (!m_headers.Remove(std::string(number) + std::string(name))) break;
    }
}

void CInternetMessagePart::RemoveHeader(std::string_view name) {
    RemoveNumberedHeaders(name);
    m_headers.Remove(name);
}

// Only the numbered forms need removing beforehand, because SetHeader overwrites the plain one
// where it stands.
void CInternetMessagePart::ReplaceHeader(std::string_view name, std::string_view value) {
    RemoveNumberedHeaders(name);
    SetHeader(name, value);
}

// Setting a header does not touch the type members, so the writers call this before they use them.
// It overwrites what parsing decided: a multipart that was kept as text counts as multipart again
// if its header says so.
std::string CInternetMessagePart::RefreshType() {
    std::string boundary;
    m_mainType = ParseContentType(GetHeader("Content-Type"), &m_subtype, &boundary);
    return boundary;
}

namespace {

// About the length of the part's text: headers, bodies and the lines between parts.
size_t TextSizeOf(const CInternetMessagePart& part) {
    // 160 is an allowance per part for delimiters and the like, and the 4 covers ": " and CR LF.
    // The sum only sizes the reserve, so a wrong guess costs a reallocation and not correctness.
    size_t size = part.Body().size() + 160;
    for (const auto* entry : part.Headers().InWireOrder()) size += entry->name.size() + entry->value.size() + 4;
    for (const auto& child : part.Parts()) size += TextSizeOf(*child);
    return size;
}

}  // namespace

void CInternetMessagePart::GetAsText(std::string& text) {
    text.clear();
    text.reserve(TextSizeOf(*this));
    AppendAsText(text);
}

// The text is what reads back to the same part: a part's body ends where the line end before the
// next delimiter begins, the message's body at the end of the text. So a part's text ends with that
// line end, and the message's body is written as it is.
void CInternetMessagePart::AppendAsText(std::string& text) {
    for (const auto* entry : m_headers.InWireOrder()) {
        // Blind recipients stay out of the written text, in every part of the tree.
        if (EqualNoCase(entry->name, "Bcc")) continue;
        text.append(entry->name).append(": ").append(entry->value).append("\r\n");
    }
    text += "\r\n";
    const std::string boundary = RefreshType();
    // The second test matters for a multipart that was never split: its type is multipart again
    // after RefreshType, but it has no children and is written through its body.
    if (m_mainType == MIME_MAIN_MULTIPART && !m_parts.empty()) {
        if (boundary.empty()) return;
        // On reading back, this line stands before the first delimiter and is skipped, and its CR
        // LF is the one that the delimiter needs in front.
        text += "This is a multi-part message in MIME format.\r\n";
        for (const auto& part : m_parts) {
            text.append("--").append(boundary).append("\r\n");
            // Each child's text ends with CR LF, either its own or that of its closing delimiter,
            // so the next "--" always begins a line.
            part->AppendAsText(text);
        }
        text.append("--").append(boundary).append("--\r\n");
        return;
    }
    // A multipart part left unsplit (nested too deep) keeps its text as its body.
    text.append(m_body);
    if (m_parent) text.append("\r\n");
}

// Sends the same content as AppendAsText, with dots stuffed, and stops with false at the first
// failed write; what went out before that has already been sent. A null connection gives false,
// while progress may be null.
bool CInternetMessagePart::WriteTo(IMailLineWriter* connection, IMailProgress* progress) {
    if (!connection) return false;
    for (const auto* entry : m_headers.InWireOrder()) {
        if (EqualNoCase(entry->name, "Bcc")) continue;
        if (!WriteLine(*connection, entry->name + ": " + entry->value)) return false;
    }
    if (!connection->WriteString("")) return false;
    const std::string boundary = RefreshType();
    if (m_mainType == MIME_MAIN_MULTIPART && !m_parts.empty()) {
        if (boundary.empty()) return false;
        if (!connection->WriteString("This is a multi-part message in MIME format.")) return false;
        for (const auto& part : m_parts) {
            if (!WriteLine(*connection, "--" + boundary) || !part->WriteTo(connection, progress)) return false;
        }
        return WriteLine(*connection, "--" + boundary + "--");
    }
    // A multipart with neither children nor a body has nothing that could be sent as its content.
    if (m_mainType == MIME_MAIN_MULTIPART && !m_hasBody) return false;
    // The bytes of the text form (AppendAsText): the CR LF of the last call is the line end before
    // the next delimiter, or, in the message, the body's own last one.
    if (!m_parent && m_body.empty()) return true;
    // For a message, a final CR LF is taken off because the last call adds one; a body without it
    // gets one on the wire. In a child nothing is removed, since the added CR LF belongs to the
    // next delimiter. An empty child body still sends one empty line for that reason.
    std::string_view body = m_body;
    if (!m_parent && body.size() >= 2 && body.substr(body.size() - 2) == "\r\n") body.remove_suffix(2);
    // Pieces end after a line end, so that the CR LF of each call is the body's own.
    size_t at = 0;
    while (body.size() - at > kWritePiece) {
        // The search starts one character before the piece size is reached, so that a CR LF lying
        // across that point is found. Without a further line end the remainder goes out in one
        // call.
        const size_t lineEnd = body.find("\r\n", at + kWritePiece - 1);
        if (lineEnd == std::string_view::npos) break;
        // Further CR LF pairs directly after the line end are taken into the same piece, so the
        // next piece does not start with an empty line.
        size_t end = lineEnd + 2;
        while (end + 1 < body.size() && body[end] == '\r' && body[end + 1] == '\n') end += 2;
        // When the piece would reach the end of the body, it is left to the last call below, which
        // must always be made because it supplies the final line end.
        if (end == body.size()) break;
        // The piece's own last CR LF is held back because the connection adds it, yet it is
        // counted in the progress. Each piece starts at a line start, as the dot stuffing
        // requires.
        if (!WriteLine(*connection, body.substr(at, end - 2 - at))) return false;
        if (progress) progress->AddBytes(end - at);
        at = end;
    }
    if (!WriteLine(*connection, body.substr(at))) return false;
    // Measured against m_body and not the shortened view, so the reported bytes add up to the
    // whole stored body. Headers and delimiters are not reported.
    if (progress) progress->AddBytes(m_body.size() - at);
    return true;
}

// Counts bodies as they are stored, that is, after transfer encoding. Header names and delimiters
// are left out, so the result is only an estimate. It uses the type as last set, without reading
// the headers again.
size_t CInternetMessagePart::EstimateSize() const {
    size_t size = 0;
    for (const auto* entry : m_headers.InWireOrder()) size += entry->value.size() + 5;
    if (m_mainType == MIME_MAIN_MULTIPART && !m_parts.empty()) {
        for (const auto& part : m_parts) size += part->EstimateSize();
    } else {
        size += m_body.size();
    }
    return size;
}

// The leading :: is needed because the member function hides the free function of the same name.
int CInternetMessagePart::GetCharsetCodePage() const { return ::GetCharsetCodePage(GetHeader("Content-Type")); }

int CInternetMessagePart::GetCodePage() const {
    const int codePage = GetCharsetCodePage();
    // A part without a charset of its own takes that of the nearest ancestor that names one. The
    // result is 0 when none does, up to the root.
    return codePage != 0 || !m_parent ? codePage : m_parent->GetCodePage();
}

namespace {

// The counter of generated attachment names, one for the program run.
std::atomic<int> g_generatedNames{0};

// A parameter's value from at on: quoted to the next quote, else to white space or ";"; a backslash
// takes the next character as it is.
std::string ReadParameterValue(std::string_view header, size_t at) {
    while (at < header.size() && IsBlankOrLineBreak(header[at])) ++at;
    const bool quoted = at < header.size() && header[at] == '"';
    if (quoted) ++at;
    std::string value;
    for (; at < header.size(); ++at) {
        char c = header[at];
        // An escaped character skips the end test below, so a quote after a backslash becomes part
        // of the value instead of closing it.
        if (c == '\\') {
            if (++at == header.size()) break;
            value += header[at];
            continue;
        }
        if (quoted ? c == '"' : (IsBlankOrLineBreak(c) || c == ';')) break;
        value += c;
    }
    return value;
}

// The parameters of a header value after its first ";": each attribute with its value, a quoted
// value unquoted.
std::vector<std::pair<std::string, std::string>> HeaderParameters(std::string_view header) {
    std::vector<std::pair<std::string, std::string>> parameters;
    size_t at = header.find(';');
    while (at != std::string_view::npos && at < header.size()) {
        ++at;
        while (at < header.size() && IsBlankOrLineBreak(header[at])) ++at;
        const size_t equals = header.find_first_of("=;", at);
        if (equals == std::string_view::npos) break;
        // A parameter without "=" has no value and is passed over; reading resumes at its
        // semicolon.
        if (header[equals] == ';') {
            at = equals;
            continue;
        }
        std::string attribute(header.substr(at, equals - at));
        while (!attribute.empty() && IsBlankOrLineBreak(attribute.back())) attribute.pop_back();
        size_t v = equals + 1;
        while (v < header.size() && IsBlankOrLineBreak(header[v])) ++v;
        std::string value;
        if (v < header.size() && header[v] == '"') {
            for (++v; v < header.size() && header[v] != '"'; ++v) {
                if (header[v] == '\\' && v + 1 < header.size()) ++v;
                value += header[v];
            }
            // v stands on the closing quote here, so semicolons inside the quotes do not separate
            // parameters. Text between that quote and the next semicolon is ignored.
            at = header.find(';', v);
        } else {
            const size_t end = header.find(';', v);
            value.assign(header.substr(v, end == std::string_view::npos ? std::string_view::npos : end - v));
            while (!value.empty() && IsBlankOrLineBreak(value.back())) value.pop_back();
            at = end;
        }
        // Attributes are stored in lower case so that callers can compare them directly with a
        // lower-case name.
        parameters.emplace_back(LowerAscii(attribute), std::move(value));
    }
    return parameters;
}

}  // namespace

// Reads a parameter given as name*=... or in numbered pieces name*0, name*1 and so on, where a
// trailing "*" marks a percent-encoded piece. filename*0*=utf-8''a%20 with filename*1=b gives "a
// b". The unnumbered form wins when both are present. On false, value is left unchanged.
bool ReadExtendedParameter(std::string_view header, std::string_view name, std::string& value) {
    // Pieces beyond this are not read: a name of a thousand pieces is no name.
    constexpr size_t kMaxPieces = 1000;
    const std::string whole = LowerAscii(std::string(name)) + "*";
    std::vector<std::optional<std::pair<bool, std::string>>> pieces;  // encoded?, text
    std::optional<std::string> single;
    for (auto& [attribute, text] : HeaderParameters(header)) {
        if (attribute == whole) {
            if (!single) single = text;
            continue;
        }
        if (attribute.compare(0, whole.size(), whole) != 0) continue;
        // What follows "name*" is the piece number, perhaps with another "*": "0*" is piece 0,
        // encoded. Numbers with a leading zero, such as "01", are refused, and the limit of three
        // digits keeps std::stoi within range.
        std::string_view number = std::string_view(attribute).substr(whole.size());
        const bool encoded = !number.empty() && number.back() == '*';
        if (encoded) number.remove_suffix(1);
        if (number.empty() || number.size() > 3 || number.find_first_not_of("0123456789") != std::string_view::npos ||
            (number.size() > 1 && number[0] == '0'))
            continue;
        const size_t index = static_cast<size_t>(std::stoi(std::string(number)));
        if (index >= kMaxPieces) continue;
        if (pieces.size() <= index) pieces.resize(index + 1);
        // Pieces may arrive in any order, so they are stored by number; of two with the same
        // number the first is kept.
        if (!pieces[index]) pieces[index] = std::make_pair(encoded, std::move(text));
    }
    std::string charset;
    std::string bytes;
    // An encoded text begins with its charset and language: charset'language'text.
    const auto takeEncoded = [&](const std::string& text, bool first) {
        std::string_view rest = text;
        // Only the first piece carries the charset prefix: "utf-8'en'a%20b" gives the charset
        // "utf-8" and the text "a%20b". If there are not two quotes, the whole piece counts as
        // text and no charset is set.
        if (first) {
            const size_t quote = rest.find('\'');
            const size_t second = quote == std::string_view::npos ? quote : rest.find('\'', quote + 1);
            if (second != std::string_view::npos) {
                charset.assign(rest.substr(0, quote));
                rest.remove_prefix(second + 1);
            }
        }
        bytes += PercentDecoded(rest);
    };
    if (single) {
        takeEncoded(*single, true);
    } else {
        if (pieces.empty() || !pieces[0]) return false;
        // Joining stops at the first gap: with pieces 0, 1 and 3, only 0 and 1 are used.
        for (size_t i = 0; i < pieces.size() && pieces[i]; ++i) {
            if (pieces[i]->first)
                takeEncoded(pieces[i]->second, i == 0);
            else
                bytes += pieces[i]->second;
        }
    }
    // The conversion waits until all pieces are joined, because a multi-byte character may be
    // split between two of them. With a charset that has no known code page the bytes stay as they
    // are.
    if (!charset.empty()) {
        const int codePage = CharsetToCodePage(charset);
        if (codePage > 0) ConvertCodePageInPlace(bytes, 0, codePage);
    }
    value = std::move(bytes);
    return true;
}

// Accepts a name only as a single path component: no slashes or backslashes, control characters,
// leading dot or "..", and not blanks alone. "a..b" is refused too. The length is checked a second
// time in UTF-8, because the conversion can make a name longer.
bool IsSafeBaseName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    if (CodePageToUtf8(name).size() > 255) return false;
    if (name.find("..") != std::string_view::npos) return false;
    if (name.find_first_not_of(' ') == std::string_view::npos) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const unsigned char b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F || c == '/' || c == '\\';
    });
}

std::string CInternetMessagePart::GetTypeExtension() const {
    // A text part is HTM or TXT whatever its other subtype. For other parts "DAT" doubles as the
    // sign that no extension is known, which GetAttachmentName tests for.
    if (m_mainType == MIME_MAIN_TEXT) return m_subtype == MIME_SUB_HTML ? "HTM" : "TXT";
    switch (m_subtype) {
        case MIME_SUB_JPEG: return "JPG";
        case MIME_SUB_GIF: return "GIF";
        case MIME_SUB_BMP: return "BMP";
        case MIME_SUB_PNG: return "PNG";
        case MIME_SUB_MPEG: return "MPG";
        default: return "DAT";
    }
}

// Looks for a name in Content-Disposition first and in Content-Type only if that gave none,
// preferring the extended form in each. A name that IsSafeBaseName refuses is replaced by a
// generated one; the search does not go on to the other header. Both output pointers may be null.
std::string CInternetMessagePart::GetAttachmentName(bool* isInline, bool* generated) const {
    if (isInline) *isInline = false;
    if (generated) *generated = false;
    const std::string disposition = GetHeader("Content-Disposition");
    std::string name;
    bool found = false, extended = false;
    if (!disposition.empty()) {
        if (isInline) *isInline = StartsWithNoCase(disposition, "inline");
        const size_t at = disposition.find("filename=");
        if (ReadExtendedParameter(disposition, "filename", name)) {
            found = extended = true;
        } else if (at != std::string::npos) {
            name = ReadParameterValue(disposition, at + 9);
            found = true;
        }
    }
    if (!found) {
        const std::string type = GetHeader("Content-Type");
        const size_t at = type.find("name=");
        if (ReadExtendedParameter(type, "name", name)) {
            found = extended = true;
        } else if (at != std::string::npos) {
            name = ReadParameterValue(type, at + 5);
            found = true;
        }
    }
    const std::string extension = GetTypeExtension();
    if (found) {
        // An extended value names its own charset and holds no encoded words.
        if (!extended) DecodeEncodedWords(name, GetCodePage());
        const size_t dot = name.rfind('.');
        // "photo" and "photo." in a JPEG part both become "photo.JPG". A part of unknown type
        // keeps its name without an extension.
        if ((dot == std::string::npos || dot + 1 == name.size()) && extension != "DAT") {
            if (dot == std::string::npos) name += '.';
            name += extension;
        }
        // Checked only after decoding and after the extension was added, since both can change the
        // length or bring in characters that are refused.
        if (IsSafeBaseName(name)) return name;
    }
    if (generated) *generated = true;
    char generatedName[32];
    // The number has at least five digits, as in "ATT00000.DAT". Every call that gets here uses up
    // a number, so asking the same part twice gives two different names; callers that need one
    // name must keep it. The atomic increment keeps numbers distinct between threads.
    std::snprintf(generatedName, sizeof generatedName, "ATT%.5i.", g_generatedNames.fetch_add(1));
    return generatedName + extension;
}

void CInternetMessagePart::MakeAttachment(std::string_view subtype, std::string_view fileName,
                                          std::string_view description, std::string_view bytes, int sendingCodePage) {
    // The old body is cleared before bytes is read, so bytes must not be a view into this part's
    // own body.
    ClearMessage();
    std::string name(fileName);
    EncodeHeaderWord(name, true, sendingCodePage);
    // Only the header is set here; the type members follow when a writer calls RefreshType. The
    // same encoded name goes into both headers, so a reader that looks at either one finds it.
    SetHeader("Content-Type", "application/" + std::string(subtype) + "; name=" + name);
    SetHeader("Content-Disposition", "attachment; filename=" + name);
    if (!description.empty()) {
        // 8-bit text is not sent raw in a header.
        std::string text(description);
        EncodeHeaderWord(text, false, sendingCodePage);
        SetHeader("Content-Description", text);
    }
    SetHeader("Content-Transfer-Encoding", "base64");
    // 76 characters per line means 57 bytes of the file on each. The body is stored already
    // encoded, matching the header set above, and the writers send it unchanged apart from dot
    // stuffing.
    SetBody(EncodeBase64(bytes, 76));
}
