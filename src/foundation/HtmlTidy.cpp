/*
 * Turns HTML text into a CHtmlNode tree with the tidy library, and trees or strings back into
 * plain text, escaped markup or code page bytes. ParseHtml and ParseHtmlUtf8 both go through
 * ParseCleaned, which settles the encoding, prepares the bytes, runs tidy inside a CTidyDocument
 * and has CTreeReader copy the result. The copy owns its strings, so no pointer into tidy's memory
 * outlives the call. HtmlTreeText then flattens a tree to text, and the default converter is built
 * from these two steps.
 */
#include "foundation/HtmlTidy.h"

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "foundation/FoundationHost.h"
#include "platform/CodePage.h"
#include "platform/AsciiText.h"

namespace {

// Tidy's memory, kept in one list so that an abandoned parse can be freed whole. Some hostile
// pages make tidy loop for ever, allocating as it goes ("<tr><dl></table>"): past its budget the
// parse jumps back out of the library, which is plain C and holds nothing that needs unwinding.
struct CTidyArena
{
    // Header in front of each piece of memory handed to tidy. The links run both ways so that one
    // block can be taken out of the list without a search.
    struct CBlock
    {
        CBlock* previous;
        CBlock* next;
        size_t size;
        size_t padding; // keeps the data after the header 16-byte aligned
    };

    // Must stay the first member: tidy hands back only a pointer to it, and Of casts that pointer
    // to the whole arena.
    TidyAllocator base{};
    CBlock* first = nullptr;
    // Counting freed bytes too is what stops a loop that allocates and frees in turn, since its
    // live memory might never grow.
    size_t allocated = 0; // every byte ever asked for, freed or not
    size_t budget = 0;
    std::jmp_buf overBudget{};

    static CTidyArena& Of(TidyAllocator* allocator) { return *reinterpret_cast<CTidyArena*>(allocator); }

    // Never returns null: a request either succeeds or leaves by the jump. The size is charged
    // before malloc, so a request beyond the budget does not reach the heap.
    void* Take(size_t bytes)
    {
        allocated += bytes;
        if (allocated > budget)
            std::longjmp(overBudget, 1);
        auto* block = static_cast<CBlock*>(std::malloc(sizeof(CBlock) + bytes));
        if (!block)
            std::longjmp(overBudget, 1);
        block->size = bytes;
        block->previous = nullptr;
        block->next = first;
        if (first)
            first->previous = block;
        first = block;
        // Tidy gets the address just behind the header; Give and Resize step back by one CBlock to
        // find it again.
        return block + 1;
    }
    // The head of the list has no previous block, so taking it out moves first instead of a
    // neighbour's link.
    void Unlink(CBlock* block)
    {
        (block->previous ? block->previous->next : first) = block->next;
        if (block->next)
            block->next->previous = block->previous;
    }
    void Give(void* data)
    {
        if (!data)
            return;
        CBlock* block = static_cast<CBlock*>(data) - 1;
        Unlink(block);
        std::free(block);
    }
    // Always moves the data to a new block and charges its full size: growing 1000 bytes to 2000
    // adds 2000 to allocated. The old block is given back last, so if Take jumps out it is still
    // in the list and FreeAll finds it.
    void* Resize(void* data, size_t bytes)
    {
        if (!data)
            return Take(bytes);
        CBlock* old = static_cast<CBlock*>(data) - 1;
        void* grown = Take(bytes);
        // The smaller of the two sizes is copied, so growing does not read past the old block and
        // shrinking does not write past the new one.
        std::memcpy(grown, data, std::min(old->size, bytes));
        Give(data);
        return grown;
    }
    // Leaves the list empty, so a second call does nothing. The next pointer is read before its
    // block is freed.
    void FreeAll()
    {
        while (first) {
            CBlock* next = first->next;
            std::free(first);
            first = next;
        }
    }

    static void* TIDY_CALL Alloc(TidyAllocator* self, size_t bytes) { return Of(self).Take(bytes); }
    static void* TIDY_CALL Realloc(TidyAllocator* self, void* data, size_t bytes) { return Of(self).Resize(data, bytes); }
    static void TIDY_CALL Free(TidyAllocator* self, void* data) { Of(self).Give(data); }
    // Tidy calls this when it cannot go on. It must not return, so it takes the same way out as an
    // exhausted budget.
    static void TIDY_CALL Panic(TidyAllocator* self, ctmbstr) { std::longjmp(Of(self).overBudget, 1); }
};
static_assert(offsetof(CTidyArena, base) == 0);

constexpr TidyAllocatorVtbl kArenaTable = {CTidyArena::Alloc, CTidyArena::Realloc, CTidyArena::Free, CTidyArena::Panic};

// One tidy document together with the arena all its memory comes from. It cannot be copied because
// tidy keeps the addresses of the allocator and of the error buffer inside this object.
class CTidyDocument
{
public:
    CTidyDocument()
    {
        m_arena.base.vtbl = &kArenaTable;
        // Setup runs without a limit; with the initial budget of 0 the first allocation would
        // already jump. Parse sets the real limit.
        m_arena.budget = SIZE_MAX;
        m_doc = tidyCreateWithAllocator(&m_arena.base);
        tidyBufInitWithAllocator(&m_errors, &m_arena.base);
    }
    ~CTidyDocument()
    {
        // After an abandoned parse tidy's own structures are half made: only the arena is freed.
        if (!m_abandoned) {
            // Both calls read and free blocks of the arena, so they have to come before FreeAll.
            tidyBufFree(&m_errors);
            tidyRelease(m_doc);
        }
        m_arena.FreeAll();
    }
    CTidyDocument(const CTidyDocument&) = delete;
    CTidyDocument& operator=(const CTidyDocument&) = delete;

    // text is in the encoding tidy knows by that name
    bool Parse(const std::string& text, const char* encoding)
    {
        tidyOptSetBool(m_doc, TidyForceOutput, yes);
        tidyOptSetBool(m_doc, TidyShowWarnings, no);
        tidyOptSetBool(m_doc, TidyQuiet, yes);
        tidyOptSetInt(m_doc, TidyShowErrors, 0);
        tidyOptSetBool(m_doc, TidyShowInfo, no);
        // Empty elements and paragraphs stay in the tree as the page has them.
        tidyOptSetBool(m_doc, TidyDropEmptyElems, no);
        tidyOptSetBool(m_doc, TidyDropEmptyParas, no);
        tidyOptSetBool(m_doc, TidyMark, no);
        // Addresses stay as written: the cleaner checks them, and own image names must match.
        tidyOptSetBool(m_doc, TidyFixBackslash, no);
        tidyOptSetBool(m_doc, TidyFixUri, no);
        // A start tag inside an element of its own name opens another one, as browsers read it
        // (tidy would take "<b>x<b>y" for "<b>x</b>y").
        tidyOptSetBool(m_doc, TidyCoerceEndTags, no);
        // Elements with custom names are accepted and treated as block level instead of being
        // reported as unknown.
        tidyOptSetValue(m_doc, TidyUseCustomTags, "blocklevel");
        tidySetCharEncoding(m_doc, encoding);
        // Collects tidy's messages in memory; otherwise they would go to the standard error
        // stream.
        tidySetErrorBuffer(m_doc, &m_errors);
        // A real page of any size asks for far less than this over its whole parse.
        m_arena.allocated = 0;
        m_arena.budget = kParseBudgetBase + kParseBudgetPerByte * text.size();
        int result = -1;
        if (!ParseWithinBudget(text.c_str(), result)) {
            // Tells the destructor to leave the document and the buffer alone and free only the
            // blocks.
            m_abandoned = true;
            return false;
        }
        // The frame that setjmp marked is gone once ParseWithinBudget has returned, so later
        // allocations by tidy must not run into the limit.
        m_arena.budget = SIZE_MAX;
        // Tidy reports 0 for a clean page, 1 for warnings and 2 for errors; these all count as
        // parsed, and only a negative result is a failure.
        return result >= 0;
    }
    TidyDoc Get() const { return m_doc; }

private:
    // With the share per byte, a page of 1 MiB may ask for 64 MiB + 64 MiB = 128 MiB in total.
    static constexpr size_t kParseBudgetBase = size_t(64) << 20;
    static constexpr size_t kParseBudgetPerByte = 64;

    // No object with a destructor lives in this frame: the jump back lands here.
    bool ParseWithinBudget(const char* text, int& result)
    {
        // The direct call returns 0 and goes on to parse; a jump from the arena comes back here
        // with 1, and result keeps the caller's value.
        if (setjmp(m_arena.overBudget) != 0)
            return false;
        result = tidyParseString(m_doc, text);
        return true;
    }

    CTidyArena m_arena;
    TidyDoc m_doc = nullptr;
    TidyBuffer m_errors{};
    bool m_abandoned = false;
};

// A null text gives an empty string. Lowering names here lets the rest of the code compare them
// with plain equality.
void AssignLowered(std::string& out, const char* text)
{
    out.assign(text ? text : "");
    for (char& c : out)
        c = LowerAscii(c);
}

// Copies tidy's tree into CHtmlNode objects. The tidy document must stay alive while Read runs.
class CTreeReader
{
public:
    // The buffer uses tidy's default allocator, not the arena, so the destructor has to free it
    // itself.
    explicit CTreeReader(TidyDoc doc) : m_doc(doc) { tidyBufInit(&m_text); }
    ~CTreeReader() { tidyBufFree(&m_text); }
    CTreeReader(const CTreeReader&) = delete;
    CTreeReader& operator=(const CTreeReader&) = delete;

    // Fills out from node and calls itself for the children. Text and other nodes return from the
    // switch; only elements go on to the child loop.
    void Read(TidyNode node, CHtmlNode& out, int depth)
    {
        switch (tidyNodeGetType(node)) {
        case TidyNode_Root:
        case TidyNode_Start:
        case TidyNode_StartEnd:
            out.kind = CHtmlNode::Kind::Element;
            AssignLowered(out.name, tidyNodeGetName(node));
            for (TidyAttr attr = tidyAttrFirst(node); attr; attr = tidyAttrNext(attr)) {
                const char* value = tidyAttrValue(attr);
                auto& [name, kept] = out.attributes.emplace_back();
                AssignLowered(name, tidyAttrName(attr));
                // An attribute without a value is kept with an empty one, so FindAttribute can
                // still tell it from a missing attribute.
                kept.assign(value ? value : "");
            }
            break;
        case TidyNode_Text:
        case TidyNode_CDATA:
            out.kind = CHtmlNode::Kind::Text;
            // One buffer for every text: tidy's allocations dominate otherwise.
            tidyBufClear(&m_text);
            if (tidyNodeGetValue(m_doc, node, &m_text) && m_text.bp)
                out.text.assign(reinterpret_cast<const char*>(m_text.bp), m_text.size);
            return;
        default:
            out.kind = CHtmlNode::Kind::Other;
            return;
        }
        // An element at the depth limit keeps its name and attributes but loses its children,
        // which bounds the recursion here and in CollectText.
        if (depth >= kMaxHtmlTreeDepth)
            return;
        // Counting first lets the vector be sized once, so subtrees already read are not moved and
        // the reference passed down stays valid.
        size_t count = 0;
        for (TidyNode child = tidyGetChild(node); child; child = tidyGetNext(child))
            ++count;
        out.children.resize(count);
        size_t index = 0;
        for (TidyNode child = tidyGetChild(node); child; child = tidyGetNext(child))
            Read(child, out.children[index++], depth + 1);
    }

private:
    TidyDoc m_doc;
    TidyBuffer m_text{};
};

struct CNamedReference {
    const char* name;
    uint32_t code;
};
// Names must be in lower case, because ReadReference lowers what it read before comparing. A name
// not listed here, such as "&eacute;", is no reference and stays in the text as written.
constexpr CNamedReference kNamedReferences[] = {
    {"amp", '&'},    {"lt", '<'},      {"gt", '>'},      {"quot", '"'},     {"apos", '\''},   {"nbsp", 0xA0},
    {"colon", ':'},  {"tab", '\t'},    {"newline", '\n'}, {"lpar", '('},    {"rpar", ')'},    {"sol", '/'},
    {"bsol", '\\'},  {"period", '.'},  {"comma", ','},   {"semi", ';'},     {"equals", '='},  {"num", '#'},
    {"copy", 0xA9},  {"reg", 0xAE},    {"euro", 0x20AC}, {"laquo", 0xAB},   {"raquo", 0xBB},  {"shy", 0xAD},
};

// Zero, surrogates and values above 0x10FFFF become the replacement character U+FFFD. The leading
// "::" in the last line matters: without it the name would mean this function.
void AppendUtf8(std::string& out, uint32_t code)
{
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    ::AppendUtf8(out, char32_t(code));
}

// The reference at text[at] ('&'): its code and length; false when it is none.
bool ReadReference(const std::string& text, size_t at, uint32_t& code, size_t& length)
{
    size_t i = at + 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex)
            ++i;
        // Remembered to tell "&#;" and "&#x;", which have no digits and are no references, from a
        // real number.
        const size_t digits = i;
        uint64_t value = 0;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                break;
            // Capped just above the last valid code, so a long row of digits cannot overflow and
            // AppendUtf8 still sees an invalid value.
            value = std::min<uint64_t>(value * (hex ? 16 : 10) + uint64_t(digit), 0x110000);
        }
        if (i == digits)
            return false;
        // The semicolon is optional: "&#65 x" gives code 65 with length 4, while "&#65;" has
        // length 5.
        if (i < text.size() && text[i] == ';')
            ++i;
        code = uint32_t(value);
        length = i - at;
        return true;
    }
    size_t end = i;
    // The whole run of letters and digits has to match, so "&ampx;" is not read as "&amp;" plus
    // "x". Ten characters are enough for the names in the table.
    while (end < text.size() && end - i < 10 && std::isalnum(static_cast<unsigned char>(text[end])))
        ++end;
    const std::string name = LowerAscii(text.substr(i, end - i));
    for (const auto& named : kNamedReferences) {
        if (name == named.name) {
            code = named.code;
            length = end - at + (end < text.size() && text[end] == ';' ? 1 : 0);
            return true;
        }
    }
    return false;
}

// Elements that stand on lines of their own in the text CollectText builds. A title counts only
// outside the head, which is skipped there.
bool IsBlockElement(std::string_view name)
{
    static constexpr std::string_view kBlocks[] = {"p",  "div", "li", "tr", "h1", "h2", "h3",         "h4",    "h5", "h6",
                                                   "ul", "ol",  "dl", "dt", "dd", "pre", "blockquote", "table", "hr", "address",
                                                   "center", "title"};
    return std::find(std::begin(kBlocks), std::end(kBlocks), name) != std::end(kBlocks);
}

// Appends the text of a subtree, with '\r' as the line break. Spacing is decided by the last
// character already in out, so blanks and breaks also merge across element borders.
void CollectText(const CHtmlNode& node, std::string& out, bool preformatted)
{
    if (node.kind == CHtmlNode::Kind::Text) {
        if (preformatted) {
            for (char c : node.text)
                out += c == '\n' ? '\r' : c;
            return;
        }
        // A run of blanks becomes one space, and none at the start of the text or of a line: "a \n
        // b" gives "a b".
        for (char c : node.text) {
            const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
            if (!blank)
                out += c;
            else if (!out.empty() && out.back() != ' ' && out.back() != '\r')
                out += ' ';
        }
        return;
    }
    if (node.kind != CHtmlNode::Kind::Element)
        return;
    if (node.name == "head" || node.name == "script" || node.name == "style")
        return;
    // Adds a break every time, so two in a row leave an empty line, unlike the block borders
    // below.
    if (node.name == "br") {
        out += '\r';
        return;
    }
    // A break is added only where none stands yet: "<div><p>a</p></div><p>b</p>" gives "a", one
    // break, "b", although two blocks end in between.
    const bool block = IsBlockElement(node.name);
    if (block && !out.empty() && out.back() != '\r')
        out += '\r';
    // Keeps neighbouring cells apart: "<td>a</td><td>b</td>" becomes "a b".
    if (node.name == "td" || node.name == "th")
        if (!out.empty() && out.back() != '\r' && out.back() != ' ')
            out += ' ';
    for (const CHtmlNode& child : node.children)
        CollectText(child, out, preformatted || node.name == "pre");
    if (block && !out.empty() && out.back() != '\r')
        out += '\r';
}

// The conversions of the code page touch only the runs of non-ASCII bytes: pages are mostly ASCII.
template <class Convert>
std::string ConvertNonAsciiRuns(const std::string& text, Convert convert)
{
    // Each pass copies one ASCII run and converts the run after it, either of which may be empty.
    // In UTF-8 every byte of a non-ASCII character is 0x80 or above, so no character is split
    // between two calls.
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    size_t i = 0;
    while (i < text.size()) {
        size_t ascii = i;
        while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80)
            ++ascii;
        out.append(text, i, ascii - i);
        size_t end = ascii;
        while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80)
            ++end;
        if (end > ascii)
            out += convert(std::string_view(text).substr(ascii, end - ascii));
        i = end;
    }
    return out;
}

// Elements that close themselves or end where the next of their kind starts: they open no level.
bool OpensNoLevel(std::string_view name)
{
    static constexpr std::string_view kNames[] = {
        "area", "base", "basefont", "br", "col", "colgroup", "dd", "dt", "embed", "frame", "hr", "img", "input",
        "isindex", "li", "link", "meta", "option", "p", "param", "source", "tbody", "td", "tfoot", "th", "thead", "tr",
        "track", "wbr"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// Start tags nested deeper than the tree keeps are taken out before parsing (their text stays):
// the parser's time grows with the square of the nesting.
void CapTagNesting(std::string& html)
{
    constexpr int kMaxNesting = 2 * kMaxHtmlTreeDepth;
    int depth = 0;
    bool capped = false;
    std::string out;
    std::string name; // the tag's name, lowered; one buffer for every tag
    // End of the part of html already copied to out or taken out. Nothing is copied until the
    // first tag is removed.
    size_t copied = 0;
    for (size_t i = html.find('<'); i != std::string::npos && i < html.size(); i = html.find('<', i)) {
        // Tags inside a comment do not count; a comment that is not closed ends the scan.
        if (html.compare(i, 4, "<!--") == 0) {
            const size_t end = html.find("-->", i + 4);
            i = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        const bool closing = i + 1 < html.size() && html[i + 1] == '/';
        const size_t nameStart = i + (closing ? 2 : 1);
        size_t nameEnd = nameStart;
        while (nameEnd < html.size() && std::isalnum(static_cast<unsigned char>(html[nameEnd])))
            ++nameEnd;
        name.assign(html, nameStart, nameEnd - nameStart);
        for (char& c : name)
            c = LowerAscii(c);
        // A '<' without a name behind it, as in "a < b" or a doctype, or without a later '>', is
        // stepped over as a single character.
        const size_t tagEnd = name.empty() ? std::string::npos : html.find('>', nameEnd);
        if (tagEnd == std::string::npos) {
            ++i;
            continue;
        }
        if (!closing && (name == "script" || name == "style")) {
            const size_t end = html.find("</", tagEnd);
            i = end == std::string::npos ? html.size() : end;
            continue;
        }
        // Start and end tags of these names are both ignored, so "</p>" does not lower a count
        // that "<p>" did not raise.
        if (OpensNoLevel(name) || (!closing && html[tagEnd - 1] == '/')) {
            i = tagEnd + 1;
            continue;
        }
        if (closing) {
            // Stray end tags cannot take the count below zero.
            depth = std::max(0, depth - 1);
        } else if (++depth > kMaxNesting) {
            --depth;
            // Copies everything up to the tag and moves copied behind its '>', so the tag vanishes
            // and its content stays.
            out.append(html, copied, i - copied);
            copied = tagEnd + 1;
            capped = true;
        }
        i = tagEnd + 1;
    }
    if (!capped)
        return;
    out.append(html, copied, std::string::npos);
    html.swap(out);
}

// No NUL bytes; a '<' before a byte that starts no tag name is text (the parser would otherwise
// break the character behind it). The text is copied only when something changes.
void CleanForParser(std::string& text)
{
    // True for a NUL byte and for a '<' directly followed by a byte of 0x80 or above. A '<' at the
    // very end is left alone.
    auto needsChange = [&](size_t i) {
        return text[i] == '\0' || (text[i] == '<' && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80);
    };
    size_t first = 0;
    while (first < text.size() && !needsChange(first))
        ++first;
    if (first == text.size())
        return;
    std::string clean;
    clean.reserve(text.size() + 16);
    clean.append(text, 0, first);
    for (size_t i = first; i < text.size(); ++i) {
        if (text[i] == '\0')
            continue;
        if (needsChange(i))
            clean += "&lt;";
        else
            clean += text[i];
    }
    text.swap(clean);
}

// Whether the parser reads a page of the system code page as it stands, with the tree it gives
// the page in UTF-8: tidy knows code page 1252 as "win1252", but drops the five bytes 1252
// leaves unassigned (the conversion keeps them) and takes leading bytes for a byte order mark.
bool ParserReadsCodePage(const std::string& text)
{
    if (GetSystemCodePage() != 1252)
        return false;
    const size_t first = text.find_first_not_of('\0'); // NUL bytes are dropped before parsing
    if (first != std::string::npos && static_cast<unsigned char>(text[first]) >= 0x80)
        return false;
    // One such byte anywhere sends the whole page through the conversion to UTF-8.
    return std::none_of(text.begin(), text.end(), [](char c) {
        const unsigned char byte = static_cast<unsigned char>(c);
        return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
    });
}

// text is UTF-8, or the system code page when inCodePage.
bool ParseCleaned(std::string text, bool inCodePage, CHtmlNode& root)
{
    // Cleared first, so a failed parse leaves an empty node rather than the content of an earlier
    // page.
    root = CHtmlNode{};
    if (inCodePage && !ParserReadsCodePage(text)) {
        text = ConvertNonAsciiRuns(text, [](std::string_view run) { return CodePageToUtf8(run); });
        inCodePage = false;
    }
    // Runs after the encoding is settled, because the test above wants the original bytes, and
    // before the nesting is counted, so tag names are read without NUL bytes in them.
    CleanForParser(text);
    CapTagNesting(text);
    CTidyDocument doc;
    if (!doc.Parse(text, inCodePage ? "win1252" : "utf8"))
        return false;
    CTreeReader(doc.Get()).Read(tidyGetRoot(doc.Get()), root, 0);
    // The root ends up as an element without a name, which CollectText walks through like any
    // other.
    root.kind = CHtmlNode::Kind::Element;
    root.name.clear();
    return true;
}

} // namespace

// Compares exactly, so attributeName has to be in lower case for a parsed tree. The first of
// several equal names wins. The pointer leads into this node and holds only while its attributes
// are unchanged; null means not found.
const std::string* CHtmlNode::FindAttribute(const std::string& attributeName) const
{
    for (const auto& [attrName, value] : attributes)
        if (attrName == attributeName)
            return &value;
    return nullptr;
}

// Takes the system code page, but the strings in the tree are UTF-8, as with ParseHtmlUtf8.
bool ParseHtml(const std::string& html, CHtmlNode& root)
{
    return ParseCleaned(html, true, root);
}

bool ParseHtmlUtf8(const std::string& utf8, CHtmlNode& root)
{
    return ParseCleaned(utf8, false, root);
}

// Decodes once only: "&amp;lt;" becomes "&lt;", not "<", because reading goes on behind the
// reference. Decoded characters are added as UTF-8, so the input should be UTF-8 or plain ASCII.
std::string DecodeHtmlReferences(const std::string& text)
{
    if (text.find('&') == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t code = 0;
        size_t length = 0;
        if (text[i] == '&' && ReadReference(text, i, code, length)) {
            AppendUtf8(out, code);
            i += length;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string EscapeHtmlText(const std::string& text)
{
    std::string out;
    AppendEscapedHtml(out, text);
    return out;
}

// A single quote passes unescaped, so the result fits into element text and into attribute values
// in double quotes, not in single ones.
void AppendEscapedHtml(std::string& out, std::string_view text)
{
    // Bytes written as they stand: no markup character, no control byte but tabs and line breaks.
    static constexpr auto kPlain = [] {
        std::array<bool, 256> plain{};
        // Bytes from 0x80 up count as plain, so UTF-8 and code page text both pass unchanged.
        for (int c = 0; c < 256; ++c)
            plain[size_t(c)] = (c >= ' ' && c != 0x7F) || c == '\t' || c == '\n' || c == '\r';
        for (unsigned char c : {'&', '<', '>', '"'})
            plain[c] = false;
        return plain;
    }();
    out.reserve(out.size() + text.size() + text.size() / 8);
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        const char* run = at;
        while (at < end && kPlain[static_cast<unsigned char>(*at)])
            ++at;
        out.append(run, size_t(at - run));
        if (at == end)
            break;
        switch (*at++) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: break; // control bytes are no text of a page
        }
    }
}

// Characters the system code page lacks are written as numeric references, so the result is HTML,
// not plain text. The first pass converts whole runs and is enough when nothing was lost.
std::string Utf8ToCodePageHtml(const std::string& utf8)
{
    bool lossy = false;
    std::string out = ConvertNonAsciiRuns(utf8, [&lossy](std::string_view run) {
        bool missing = false;
        std::string converted = Utf8ToCodePage(run, CP_ACP, &missing);
        lossy = lossy || missing;
        return converted;
    });
    if (!lossy)
        return out;
    // Character by character only when something had no byte; a broken sequence is one '?'.
    out.clear();
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += char(lead);
            ++i;
            continue;
        }
        // A lone continuation byte, 0xC0 or 0xC1 gets length 0 and so ends as '?'.
        const size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
        // A sequence cut off by the end of the text is rejected before its missing bytes could be
        // read.
        bool valid = length > 0 && i + length <= utf8.size();
        for (size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            out += '?';
            // Only one byte is passed, so a good character right behind a broken lead byte is
            // still read.
            ++i;
            continue;
        }
        const std::string one = utf8.substr(i, length);
        bool missing = false;
        const std::string converted = Utf8ToCodePage(one, CP_ACP, &missing);
        if (!missing) {
            out += converted;
        } else {
            // The mask strips the length bits of the lead byte. For U+0436, bytes D0 B6: 0xD0 &
            // 0x1F = 0x10, then (0x10 << 6) | 0x36 = 0x436, written as "&#1078;".
            uint32_t code = lead & (0xFF >> (length + 1));
            for (size_t k = 1; k < length; ++k)
                code = (code << 6) | (static_cast<unsigned char>(one[k]) & 0x3F);
            out += "&#" + std::to_string(code) + ";";
        }
        i += length;
    }
    return out;
}

std::string HtmlTreeText(const CHtmlNode& root)
{
    std::string utf8;
    CollectText(root, utf8, false);
    // Closing block elements leave a break at the end; it goes here together with other outer
    // blanks and breaks.
    while (!utf8.empty() && (utf8.back() == '\r' || utf8.back() == ' '))
        utf8.pop_back();
    size_t start = 0;
    while (start < utf8.size() && (utf8[start] == '\r' || utf8[start] == ' '))
        ++start;
    return Utf8ToCodePage(utf8.substr(start));
}

// Both flags are ignored: the result is the text of the tree. On failure documentText is emptied,
// so the caller is not left with old content.
bool IHtmlDocumentConverter::Convert(const std::string& html, std::string& documentText, bool offline, bool textOnly)
{
    (void)offline;
    (void)textOnly;
    CHtmlNode root;
    if (!ParseHtml(html, root)) {
        documentText.clear();
        return false;
    }
    documentText = HtmlTreeText(root);
    return true;
}

// Passes the work to the converter the host holds; any value other than 0 counts as true for the
// two flags.
bool ConvertHtmlToDocument(const std::string& html, std::string& documentText, int offline, int textOnly)
{
    return FoundationHost().htmlConverter.Get().Convert(html, documentText, offline != 0, textOnly != 0);
}
