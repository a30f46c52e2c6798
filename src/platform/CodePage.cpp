/*
 * Converts texts between code pages, UTF-8 and UTF-16 by way of UTF-32: the source is decoded to
 * code points, which are then encoded for the target. A record for each code page, built on first
 * use under a mutex and then shared, says whether byte tables serve it or iconv must. The
 * conversions get that record through Resolve, so CP_ACP means the system code page and an
 * unsupported page means 1252. The system code page is chosen once from the environment. Malformed
 * input and characters the target lacks do not stop a conversion; they become U+FFFD or '?'.
 */
#include "platform/CodePage.h"
#include "platform/AsciiText.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <unordered_map>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The name is only a candidate: whether iconv knows it shows when BuildInfo opens it. For example
// 28605 gives "ISO-8859-15" and 1251 falls through to "CP1251".
std::string IconvName(UINT codePage) {
    if (codePage == CP_UTF8) return "UTF-8";
    if (codePage >= 28591 && codePage <= 28606) return "ISO-8859-" + std::to_string(codePage - 28590);
    if (codePage == 20866) return "KOI8-R";
    if (codePage == 21866) return "KOI8-U";
    // Code pages whose iconv name is not "CP" and the number.
    switch (codePage) {
        case 708: return "ASMO-708";
        case 1200: return "UTF-16LE";
        case 1201: return "UTF-16BE";
        case 20127: return "ANSI_X3.4-1968";
        case 38598: return "ISO-8859-8";
        case 50220: case 50221: case 50222: return "ISO-2022-JP";
        case 50225: return "ISO-2022-KR";
        case 51932: return "EUC-JP";
        case 51936: return "EUC-CN";
        case 51949: return "EUC-KR";
        case 65000: return "UTF-7";
        default: break;
    }
    return "CP" + std::to_string(codePage);
}

// Owns one iconv descriptor. Opening may fail, so ok() must hold before the descriptor is used;
// copying is barred because two owners would close it twice.
class Iconv {
public:
    Iconv(const std::string& to, const std::string& from) : m_cd(iconv_open(to.c_str(), from.c_str())) {}
    ~Iconv() {
        if (ok()) iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }
    // Null arguments put the descriptor back into its initial shift state, so nothing left from an
    // earlier input or a refused byte affects the next one.
    void reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_cd;
};

// Converts one complete input; false when iconv refuses any of it.
bool ConvertWhole(Iconv& cd, const char* in, size_t inLength, std::string& out) {
    cd.reset();
    // Room for four bytes per input byte plus some spare for shift sequences; the unused tail is
    // cut off at the end.
    out.assign(inLength * 4 + 16, '\0');
    char* src = const_cast<char*>(in);
    size_t srcLeft = inLength;
    char* dst = out.data();
    size_t dstLeft = out.size();
    if (iconv(cd.get(), &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
    // A call without input writes what iconv still holds back, such as the sequence that returns a
    // stateful encoding to its initial state. Without it the output could be incomplete.
    if (iconv(cd.get(), nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
    out.resize(out.size() - dstLeft);
    return true;
}

// Answers 0 unless there are exactly four bytes, which BuildInfo takes as "no single character".
// The top byte is widened to DWORD before the shift so that it cannot run into the sign bit of an
// int.
char32_t DecodeUtf32Le(const std::string& bytes) {
    if (bytes.size() != 4) return 0;
    return static_cast<char32_t>(static_cast<BYTE>(bytes[0]) | (static_cast<BYTE>(bytes[1]) << 8) |
                                 (static_cast<BYTE>(bytes[2]) << 16) | (static_cast<DWORD>(static_cast<BYTE>(bytes[3])) << 24));
}

// The upper half of OEM code page 720 (Arabic), which iconv lacks; the lower half is ASCII.
constexpr char32_t kCodePage720[128] = {
    0x0080, 0x0081, 0x00E9, 0x00E2, 0x0084, 0x00E0, 0x0086, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x008D, 0x008E, 0x008F,
    0x0090, 0x0651, 0x0652, 0x00F4, 0x00A4, 0x0640, 0x00FB, 0x00F9,
    0x0621, 0x0622, 0x0623, 0x0624, 0x00A3, 0x0625, 0x0626, 0x0627,
    0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F,
    0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0636, 0x0637, 0x0638, 0x0639, 0x063A, 0x0641, 0x00B5, 0x0642,
    0x0643, 0x0644, 0x0645, 0x0646, 0x0647, 0x0648, 0x0649, 0x064A,
    0x2261, 0x064B, 0x064C, 0x064D, 0x064E, 0x064F, 0x0650, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// One code page: a byte table when every byte stands alone, else iconv on whole texts.
struct CodePageInfo {
    // The page the record was built for, with CP_ACP already replaced, so it can be given to
    // IconvName directly.
    UINT codePage = 0;
    bool supported = false;
    // When false for a supported page, decode may be partly filled and encode is empty, so neither
    // may be used.
    bool singleByte = false;
    std::array<char32_t, 256> decode{};
    std::unordered_map<char32_t, BYTE> encode;
};

// Finds out the kind of a page by converting each of the 256 byte values alone. A page iconv
// cannot open comes back with supported false, which Resolve turns into the fallback.
std::shared_ptr<const CodePageInfo> BuildInfo(UINT codePage) {
    auto info = std::make_shared<CodePageInfo>();
    info->codePage = codePage;
    // UTF-8 has its own decoder and encoder here, so it needs neither iconv nor tables.
    if (codePage == CP_UTF8) {
        info->supported = true;
        return info;
    }
    if (codePage == 720) {
        info->supported = true;
        info->singleByte = true;
        for (int b = 0; b < 256; ++b)
            info->decode[b] = b < 0x80 ? static_cast<char32_t>(b) : kCodePage720[b - 0x80];
        for (int b = 255; b >= 0; --b) info->encode[info->decode[b]] = static_cast<BYTE>(b);
        return info;
    }
    Iconv cd("UTF-32LE", IconvName(codePage));
    if (!cd.ok()) return info;
    info->supported = true;
    info->singleByte = true;
    std::string out;
    for (int b = 0; b < 256; ++b) {
        char c = static_cast<char>(b);
        cd.reset();
        std::string buffer(16, '\0');
        char* src = &c;
        size_t srcLeft = 1;
        char* dst = buffer.data();
        size_t dstLeft = buffer.size();
        size_t rc = iconv(cd.get(), &src, &srcLeft, &dst, &dstLeft);
        // EINVAL means an incomplete sequence: the byte needs others after it. One such byte is
        // enough to give up the tables for the whole page.
        if (rc == static_cast<size_t>(-1) && errno == EINVAL) {
            info->singleByte = false;  // a lead byte of a multi-byte code page
            return info;
        }
        char32_t u = 0;
        // The second call brings out a character iconv may hold back in case a combining mark
        // follows; dst and dstLeft run on, so both outputs are measured together.
        if (rc != static_cast<size_t>(-1) && iconv(cd.get(), nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1)) {
            buffer.resize(buffer.size() - dstLeft);
            u = buffer.size() == 4 ? DecodeUtf32Le(buffer) : 0;
        }
        // Byte 0 really is U+0000, so it is left out. An undefined 0x81 stays U+0081 and an
        // undefined 0xFF becomes U+F7FF; as these values also enter the encode table, such bytes
        // survive a round trip.
        if (u == 0 && b != 0) {
            // Undefined bytes keep their value: C1 controls, or private-use characters.
            u = b < 0xA0 ? static_cast<char32_t>(b) : static_cast<char32_t>(0xF700 + b);
        }
        info->decode[b] = u;
    }
    // Counting down lets the lowest byte win when several decode to the same character, because
    // the later assignment replaces the earlier one.
    for (int b = 255; b >= 0; --b) info->encode[info->decode[b]] = static_cast<BYTE>(b);
    return info;
}

std::shared_ptr<const CodePageInfo> GetInfo(UINT codePage) {
    // Must come before the lock: choosing the system code page can itself call GetInfo, which
    // would wait for the mutex this thread already held. That inner call passes a page number
    // other than 0, so it does not come back here.
    if (codePage == CP_ACP) codePage = GetSystemCodePage();
    static std::mutex mutex;
    static std::map<UINT, std::shared_ptr<const CodePageInfo>> cache;
    std::lock_guard lock(mutex);
    auto& slot = cache[codePage];
    // Unsupported pages are cached too, so a failed iconv_open is not repeated for each text.
    if (!slot) slot = BuildInfo(codePage);
    return slot;
}

// The code page to convert with; one iconv does not know falls back to 1252.
std::shared_ptr<const CodePageInfo> Resolve(UINT codePage) {
    auto info = GetInfo(codePage);
    return info->supported ? info : GetInfo(1252);
}

// Strict decoder: a bad byte gives one U+FFFD and decoding goes on at the very next byte, so a
// sequence cut short yields a replacement for each of its bytes and a valid character after it is
// not swallowed.
std::u32string DecodeUtf8(std::string_view s) {
    // The smallest code point for each number of continuation bytes. Anything below it is an
    // overlong form and is refused: C0 80 would give 0, less than 0x80.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        BYTE b = static_cast<BYTE>(s[i]);
        if (b < 0x80) {
            out += b;
            ++i;
            continue;
        }
        int extra = (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        bool valid = extra > 0 && i + extra < s.size();
        // The mask keeps the payload bits of the lead byte. For E2 82 AC, extra is 2 and the mask
        // 0x0F, so c goes from 2 to 0x82 to 0x20AC.
        char32_t c = valid ? (b & (0x3F >> extra)) : 0;
        for (int k = 1; valid && k <= extra; ++k) {
            BYTE cont = static_cast<BYTE>(s[i + k]);
            valid = (cont & 0xC0) == 0x80;
            c = (c << 6) | (cont & 0x3F);
        }
        // The order matters: valid is tested first because extra is -1 for a bad lead byte and
        // must not index kMin.
        if (!valid || c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += kReplacement;
            ++i;
            continue;
        }
        out += c;
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string EncodeUtf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
}

std::u32string DecodeUtf16(std::u16string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. A surrogate without its partner falls to the next branch.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        out += c;
    }
    return out;
}

std::u16string EncodeUtf16(const std::u32string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// The caller passes a supported record. Single-byte pages give one code point for each byte, and
// their undefined bytes do not become U+FFFD.
std::u32string Decode(std::string_view text, const CodePageInfo& info) {
    if (info.codePage == CP_UTF8) return DecodeUtf8(text);
    std::u32string out;
    out.reserve(text.size());
    if (info.singleByte) {
        for (char c : text) out += info.decode[static_cast<BYTE>(c)];
        return out;
    }
    // Multi-byte code page: convert runs; a byte iconv refuses becomes a replacement character.
    Iconv cd("UTF-32LE", IconvName(info.codePage));
    char* src = const_cast<char*>(text.data());
    size_t srcLeft = text.size();
    std::string buffer(text.size() * 4 + 16, '\0');
    while (srcLeft) {
        char* dst = buffer.data();
        size_t dstLeft = buffer.size();
        size_t rc = iconv(cd.get(), &src, &srcLeft, &dst, &dstLeft);
        size_t produced = buffer.size() - dstLeft;
        // Taken before the error is looked at, since iconv may have converted a good run before it
        // stopped. src and srcLeft already point behind that run.
        for (size_t k = 0; k + 4 <= produced; k += 4) out += DecodeUtf32Le(buffer.substr(k, 4));
        if (rc == static_cast<size_t>(-1)) {
            // Only the output was full; the next round starts again with an empty buffer and no
            // input is lost.
            if (errno == E2BIG) continue;
            out += kReplacement;
            ++src;
            --srcLeft;
            cd.reset();
        }
    }
    return out;
}

// Converts character by character, so one the page lacks costs a single '?' and leaves its
// neighbours alone. lossy is cleared at the start and set at the first such loss; for UTF-8 it
// stays false.
std::string Encode(const std::u32string& text, const CodePageInfo& info, bool* lossy) {
    if (lossy) *lossy = false;
    if (info.codePage == CP_UTF8) return EncodeUtf8(text);
    std::string out;
    out.reserve(text.size());
    std::unique_ptr<Iconv> cd;
    for (char32_t c : text) {
        if (info.singleByte) {
            auto it = info.encode.find(c);
            if (it != info.encode.end()) {
                out += static_cast<char>(it->second);
                continue;
            }
        }
        // Characters the table lacks may still have a sequence (composed forms, double bytes).
        if (!cd) cd = std::make_unique<Iconv>(IconvName(info.codePage), "UTF-32LE");
        std::string unit(4, '\0'), bytes;
        // Spells the code point as UTF-32LE by hand, so the result does not depend on the byte
        // order of the machine.
        for (int k = 0; k < 4; ++k) unit[k] = static_cast<char>((c >> (8 * k)) & 0xFF);
        // U+FFFD marks an earlier loss, so it goes straight to '?' and counts as lossy again. A
        // page served by a built-in table may have no iconv descriptor, hence the test of ok().
        if (c != kReplacement && cd->ok() && ConvertWhole(*cd, unit.data(), unit.size(), bytes) && !bytes.empty()) {
            out += bytes;
        } else {
            out += '?';
            if (lossy) *lossy = true;
        }
    }
    return out;
}

struct LanguageCodePage {
    const char* language;
    UINT codePage;
};

// Language codes must be in lower case here, since CodePageForLocale lowers only the locale's
// side. A language not listed gets 1252.
constexpr LanguageCodePage kLanguageCodePages[] = {
    {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"sr", 1251}, {"mk", 1251}, {"kk", 1251},
    {"ky", 1251}, {"tt", 1251}, {"mn", 1251}, {"ba", 1251}, {"tg", 1251}, {"sah", 1251},
    {"pl", 1250}, {"cs", 1250}, {"sk", 1250}, {"hu", 1250}, {"sl", 1250}, {"hr", 1250}, {"ro", 1250},
    {"sq", 1250}, {"bs", 1250}, {"tk", 1250},
    {"el", 1253},
    {"tr", 1254}, {"az", 1254}, {"uz", 1254},
    {"he", 1255}, {"iw", 1255}, {"yi", 1255},
    {"ar", 1256}, {"fa", 1256}, {"ur", 1256}, {"ug", 1256}, {"ps", 1256},
    {"lt", 1257}, {"lv", 1257}, {"et", 1257},
    {"vi", 1258},
};

// Takes "1251" or "cp1251" and answers 0 for null, empty, zero, trailing characters or a value
// above 65535, so 0 can serve as "not set".
UINT ParseCodePage(const char* text) {
    if (!text || !*text) return 0;
    if ((text[0] == 'c' || text[0] == 'C') && (text[1] == 'p' || text[1] == 'P')) text += 2;
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || value == 0 || value > 65535) return 0;
    return static_cast<UINT>(value);
}

}  // namespace

UINT CodePageForLocale(std::string_view localeName) {
    // Cuts "sr_RS.UTF-8@latin" down to "sr"; without a separator the whole name is the language.
    // The charset after the dot has no influence.
    size_t end = localeName.find_first_of("_.@");
    std::string language(localeName.substr(0, end));
    for (char& c : language) c = LowerAscii(c);
    std::string_view modifier;
    if (size_t at = localeName.find('@'); at != std::string_view::npos) modifier = localeName.substr(at + 1);
    // Scripts named by a modifier are settled before the table, which would give 1251 for "sr" and
    // 1254 for "uz" and "az".
    if (modifier == "latin" && language == "sr") return 1250;
    if (modifier == "cyrillic" && (language == "uz" || language == "az")) return 1251;
    for (const auto& entry : kLanguageCodePages)
        if (language == entry.language) return entry.codePage;
    return 1252;
}

// CP_ACP answers false although the conversions accept it: only explicit page numbers count as
// supported.
bool IsCodePageSupported(UINT codePage) { return codePage != CP_ACP && GetInfo(codePage)->supported; }

UINT GetSystemCodePage() {
    // A static initialiser runs once even with several threads, so later changes of the
    // environment have no effect.
    static const UINT codePage = [] {
        UINT chosen = ParseCodePage(std::getenv("KORVANE_CODEPAGE"));
        // UTF-8 is refused as the system code page, as is a page iconv cannot open; the locale
        // then decides.
        if (chosen && chosen != CP_UTF8 && GetInfo(chosen)->supported) return chosen;
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = std::getenv(name);
            // The first variable that is set and not empty decides alone, even if its language is
            // unknown and leads to 1252.
            if (value && *value) return CodePageForLocale(value);
        }
        return 1252u;
    }();
    return codePage;
}

namespace {

// Font character sets and the Windows code pages of their scripts.
constexpr std::pair<int, int> kFontCharsets[] = {
    {238, 1250}, {204, 1251}, {0, 1252},  {161, 1253}, {162, 1254}, {177, 1255}, {178, 1256},
    {186, 1257}, {163, 1258}, {222, 874}, {128, 932},  {134, 936},  {129, 949},  {136, 950},
};

}  // namespace

int FontCharsetOfCodePage(int codePage) {
    // 1 stands both for the system code page and, at the end, for a page without a character set
    // in the table.
    if (codePage == 0 || codePage == static_cast<int>(GetSystemCodePage())) return 1;
    for (const auto& [charset, page] : kFontCharsets)
        if (page == codePage) return charset;
    return 1;
}

int CodePageOfFontCharset(int charset) {
    // The reverse mapping answers 0 for the system code page as well as for an unknown set, so
    // with 1251 as the system page 204 gives 0, and FontCharsetOfCodePage turns that into 1.
    for (const auto& [set, page] : kFontCharsets)
        if (set == charset) return page == static_cast<int>(GetSystemCodePage()) ? 0 : page;
    return 0;
}

bool IsDoubleByteCodePage(UINT codePage) {
    if (codePage == CP_ACP) codePage = GetSystemCodePage();
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// Judges the byte value alone. Trail bytes can fall into the same ranges, so a text has to be
// walked from a known character start.
bool IsLeadByte(char c, UINT codePage) {
    if (codePage == CP_ACP) codePage = GetSystemCodePage();
    const auto b = static_cast<unsigned char>(c);
    switch (codePage) {
    // The gap from 0xA0 to 0xDF holds the single-byte katakana of 932.
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936: case 949: case 950: return b >= 0x81 && b <= 0xFE;
    default: return false;
    }
}

std::string CodePageToUtf8(std::string_view text, UINT codePage) {
    auto info = Resolve(codePage);
    // UTF-8 input is not passed through unchanged: decoding and encoding it again replaces
    // malformed bytes with U+FFFD.
    if (info->codePage == CP_UTF8) return EncodeUtf8(DecodeUtf8(text));
    return EncodeUtf8(Decode(text, *info));
}

std::string Utf8ToCodePage(std::string_view utf8, UINT codePage, bool* lossy) {
    return Encode(DecodeUtf8(utf8), *Resolve(codePage), lossy);
}

std::u16string CodePageToUtf16(std::string_view text, UINT codePage) {
    return EncodeUtf16(Decode(text, *Resolve(codePage)));
}

std::string Utf16ToCodePage(std::u16string_view text, UINT codePage, bool* lossy) {
    return Encode(DecodeUtf16(text), *Resolve(codePage), lossy);
}

// Characters pass through UTF-32 even when both pages are the same. lossy reports only what the
// target could not hold, or a U+FFFD that decoding produced for a target other than UTF-8.
std::string ConvertCodePage(std::string_view text, UINT fromCodePage, UINT toCodePage, bool* lossy) {
    return Encode(Decode(text, *Resolve(fromCodePage)), *Resolve(toCodePage), lossy);
}

// Expects a code point up to 0x10FFFF that is no surrogate, and does not check it. For 0xE9 the
// two-byte branch gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
