/*
 * Maps charset names to code pages and back, writes and reads encoded words in headers, and cuts
 * Unicode text into runs of single code pages. Two sorted constant tables feed the lookups; the
 * encoding menu is a list of code pages whose names come from the first table. Text conversions
 * pass through UTF-16: encoding tries the sending charset and falls back to UTF-8, decoding
 * gathers bytes per charset before converting them. Code page 0 stands for the system code page
 * and has to be resolved or special-cased before a validity test, because IsCodePageValid rejects
 * it. No mutable state is kept between calls.
 */
#include "mail_protocols/MailCharsets.h"

#include "foundation/UtilText.h"
#include "mail_protocols/MimeCodecs.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <utility>

namespace {

// A charset that mail can be sent in. FindSendingCharset does a binary search on codePage, so a
// new row must go in at its sorted place or lookups miss rows.
struct SendingCharset {
    int codePage;
    const char* displayName;
    // Not a unique key and not always reversible: 50220 and 50222 both carry iso-2022-jp, which
    // CharsetToCodePage maps to 50220, and 28599 carries iso-8859-9, which it maps to 1254.
    const char* mimeName;
};

// Ordered by code page.
constexpr SendingCharset kSendingCharsets[] = {
    {708, "Arabic ASMO-708", "ASMO-708"},
    {720, "Arabic (DOS)", "DOS-720"},
    {852, "Central European (DOS)", "ibm852"},
    {862, "Hebrew (DOS)", "DOS-862"},
    {866, "Cyrillic (DOS)", "cp866"},
    {874, "Thai (Windows)", "iso-8859-11"},
    {932, "Japanese (Shift-JIS)", "shift_jis"},
    {936, "Chinese Simplified (GB2312)", "gb2312"},
    {949, "Korean", "ks_c_5601-1987"},
    {950, "Chinese Traditional", "big5"},
    {1250, "Central European (Windows)", "windows-1250"},
    {1251, "Cyrillic (Windows)", "windows-1251"},
    {1252, "Western European (ISO)", "iso-8859-1"},
    {1253, "Greek (Windows)", "Windows-1253"},
    {1254, "Turkish (Windows)", "Windows-1254"},
    {1255, "Hebrew (Windows)", "windows-1255"},
    {1256, "Arabic (Windows)", "windows-1256"},
    {1257, "Baltic (Windows)", "windows-1257"},
    {1258, "Vietnamese (Windows)", "windows-1258"},
    {20866, "Cyrillic (KOI8-R)", "koi8-r"},
    {21866, "Ukrainian (KOI8-U)", "koi8-u"},
    {28592, "Central European (ISO)", "iso-8859-2"},
    {28593, "Latin 3 (ISO)", "iso-8859-3"},
    {28594, "Baltic (ISO)", "iso-8859-4"},
    {28595, "Cyrillic (ISO)", "iso-8859-5"},
    {28596, "Arabic (ISO)", "iso-8859-6"},
    {28597, "Greek (ISO)", "iso-8859-7"},
    {28598, "Hebrew (ISO)", "iso-8859-8"},
    {28599, "Turkish (ISO)", "iso-8859-9"},
    {50220, "Japanese (JIS)", "iso-2022-jp"},
    {50221, "Japanese (JIS-Allow 1-byte Kana)", "csISO2022JP"},
    {50222, "Japanese (JIS-Allow 1-byte Kana - SO/SI)", "iso-2022-jp"},
    {50225, "Korean (ISO)", "iso-2022-kr"},
    {51932, "Japanese (EUC)", "euc-jp"},
    {52936, "Chinese Simplified (HZ)", "hz-gb-2312"},
    {65000, "Unicode (UTF-7)", "utf-7"},
    {65001, "Unicode (UFT-8)", "utf-8"},
};

// One accepted spelling of a charset in received mail. Many spellings share a page, and some go to
// a Windows superset: iso-8859-1, latin1 and us-ascii give 1252, so bytes 0x80 to 0x9F in such
// text still decode to quotes and dashes. CharsetToCodePage searches by the case-folded name,
// hence the sort order.
struct CharsetName {
    const char* name;
    int codePage;
};

// Ordered by the lower-case name.
constexpr CharsetName kCharsetNames[] = {
    {"437", 437}, {"_iso-2022-jp", 50221}, {"_iso-2022-jp$SIO", 50222}, {"ANSI_X3.4-1968", 1252},
    {"ANSI_X3.4-1986", 1252}, {"arabic", 28596}, {"ascii", 1252}, {"ASMO-708", 708},
    {"big5", 950}, {"chinese", 936}, {"cn-big5", 950}, {"CN-GB", 936},
    {"CodePage437", 437}, {"CP1026", 1026}, {"cp1256", 1256}, {"cp367", 1252},
    {"cp437", 437}, {"CP500", 775}, {"cp819", 1252}, {"cp852", 852},
    {"cp866", 866}, {"CP870", 870}, {"csASCII", 1252}, {"csbig5", 950},
    {"csEUCKR", 51949}, {"csEUCPkdFmtJapanese", 51932}, {"csGB2312", 936}, {"csGB231280", 936},
    {"csISO", 28591}, {"csISO2022JP", 50221}, {"csISO2022KR", 50225}, {"csISO58GB231280", 936},
    {"csISOLatin2", 28592}, {"csISOLatin4", 28594}, {"csISOLatin5", 28595}, {"csISOLatinArabic", 28596},
    {"csISOLatinCyrillic", 28595}, {"csISOLatinGreek", 28597}, {"csISOLatinHebrew", 28598}, {"csKOI8R", 20866},
    {"csKSC56011987", 949}, {"csPC8", 437}, {"csShiftJIS", 932}, {"csUnicode11UTF7", 65000},
    {"csWindows31J", 932}, {"cyrillic", 28595}, {"DOS-720", 720}, {"DOS-862", 862},
    {"DOS-874", 874}, {"ebcdic-cp-us", 37}, {"ECMA-114", 28596}, {"ECMA-118", 28597},
    {"ELOT_928", 28597}, {"EUC-CN", 51936}, {"euc-jp", 51932}, {"euc-kr", 949},
    {"Extended_UNIX_Code_Packed_Format_for_Japanese", 51932}, {"gb2312", 936}, {"GB2312-80", 936}, {"GB231280", 936},
    {"GB_2312-80", 936}, {"GBK", 936}, {"greek", 28597}, {"greek8", 28597},
    {"hebrew", 28598}, {"hz-gb-2312", 52936}, {"IBM367", 1252}, {"IBM437", 437},
    {"ibm737", 737}, {"ibm775", 775}, {"ibm819", 1252}, {"ibm850", 850},
    {"ibm852", 852}, {"ibm857", 857}, {"ibm861", 861}, {"ibm866", 866},
    {"ibm869", 869}, {"iso-2022-jp", 50220}, {"iso-2022-kr", 50225}, {"iso-8859-1", 1252},
    {"iso-8859-11", 874}, {"iso-8859-15", 28605}, {"iso-8859-2", 28592}, {"iso-8859-3", 28593},
    {"iso-8859-4", 28594}, {"iso-8859-5", 28595}, {"iso-8859-6", 28596}, {"iso-8859-7", 28597},
    {"ISO-8859-8", 1255}, {"iso-8859-8-i", 38598}, {"iso-8859-9", 1254}, {"iso-ir-100", 1252},
    {"iso-ir-101", 28592}, {"iso-ir-109", 28593}, {"iso-ir-110", 28594}, {"iso-ir-126", 28597},
    {"iso-ir-127", 28596}, {"iso-ir-138", 28598}, {"iso-ir-144", 28595}, {"iso-ir-148", 1254},
    {"iso-ir-149", 949}, {"iso-ir-58", 936}, {"iso-ir-6", 1252}, {"iso-ir-6us", 20127},
    {"ISO646-US", 1252}, {"iso8859-1", 1252}, {"iso8859-2", 28592}, {"ISO_646.irv:1991", 1252},
    {"iso_8859-1", 1252}, {"ISO_8859-15", 28605}, {"iso_8859-1:1987", 1252}, {"iso_8859-2", 28592},
    {"iso_8859-2:1987", 28592}, {"ISO_8859-3", 28593}, {"ISO_8859-3:1988", 28593}, {"ISO_8859-4", 28594},
    {"ISO_8859-4:1988", 28594}, {"ISO_8859-5", 28595}, {"ISO_8859-5:1988", 28595}, {"ISO_8859-6", 28596},
    {"ISO_8859-6:1987", 28596}, {"ISO_8859-7", 28597}, {"ISO_8859-7:1987", 28597}, {"ISO_8859-8", 28598},
    {"ISO_8859-8-I", 1255}, {"ISO_8859-8:1988", 28598}, {"ISO_8859-9", 1254}, {"ISO_8859-9:1989", 1254},
    {"Johab", 1361}, {"koi", 20866}, {"koi8", 20866}, {"koi8-r", 20866},
    {"koi8-ru", 21866}, {"koi8-u", 21866}, {"koi8r", 20866}, {"korean", 949},
    {"ks_c_5601", 949}, {"ks_c_5601-1987", 949}, {"ks_c_5601-1989", 949}, {"ks_c_5601_1987", 949},
    {"KSC5601", 949}, {"KSC_5601", 949}, {"l1", 28591}, {"l2", 28592},
    {"l3", 28593}, {"l4", 28594}, {"l5", 28595}, {"l9", 28605},
    {"latin1", 1252}, {"latin2", 28592}, {"latin3", 28593}, {"latin4", 28594},
    {"latin5", 1254}, {"latin9", 28605}, {"logical", 38598}, {"macintosh", 10000},
    {"ms_Kanji", 932}, {"shift-jis", 932}, {"shift_jis", 932}, {"TIS-620", 874},
    {"unicode", 1200}, {"unicode-1-1-utf-7", 65000}, {"unicode-1-1-utf-8", 65001}, {"unicode-2-0-utf-8", 65001},
    {"unicodeFFFE", 1201}, {"us", 1252}, {"us-ascii", 1252}, {"utf-16", 1200},
    {"utf-7", 65000}, {"utf-8", 65001}, {"visual", 1255}, {"windows-1250", 1250},
    {"windows-1251", 1251}, {"Windows-1252", 1252}, {"windows-1253", 1253}, {"windows-1254", 1254},
    {"windows-1255", 1255}, {"windows-1256", 1256}, {"windows-1257", 1257}, {"windows-1258", 1258},
    {"windows-874", 874}, {"x-ansi", 1252}, {"x-Chinese-CNS", 20000}, {"x-Chinese-Eten", 20002},
    {"x-cp1250", 1250}, {"x-cp1251", 1251}, {"x-EBCDIC-Arabic", 20420}, {"x-ebcdic-cp-us-euro", 1140},
    {"x-EBCDIC-CyrillicRussian", 20880}, {"x-EBCDIC-CyrillicSerbianBulgarian", 21025}, {"x-EBCDIC-DenmarkNorway", 20277}, {"x-ebcdic-denmarknorway-euro", 1142},
    {"x-EBCDIC-FinlandSweden", 20278}, {"x-ebcdic-finlandsweden-euro", 1143}, {"X-EBCDIC-France", 1143}, {"x-ebcdic-france-euro", 1147},
    {"x-EBCDIC-Germany", 20273}, {"x-ebcdic-germany-euro", 1141}, {"x-EBCDIC-Greek", 20423}, {"x-EBCDIC-GreekModern", 875},
    {"x-EBCDIC-Hebrew", 20424}, {"x-EBCDIC-Icelandic", 20871}, {"x-ebcdic-icelandic-euro", 1149}, {"x-ebcdic-international-euro", 1148},
    {"x-EBCDIC-Italy", 20280}, {"x-ebcdic-italy-euro", 1144}, {"x-EBCDIC-JapaneseAndJapaneseLatin", 50939}, {"x-EBCDIC-JapaneseAndKana", 50930},
    {"x-EBCDIC-JapaneseAndUSCanada", 50931}, {"x-EBCDIC-JapaneseKatakana", 20290}, {"x-EBCDIC-KoreanAndKoreanExtended", 50933}, {"x-EBCDIC-KoreanExtended", 20833},
    {"x-EBCDIC-SimplifiedChinese", 50935}, {"X-EBCDIC-Spain", 20284}, {"x-ebcdic-spain-euro", 1145}, {"x-EBCDIC-Thai", 20838},
    {"x-EBCDIC-TraditionalChinese", 50937}, {"x-EBCDIC-Turkish", 20905}, {"x-EBCDIC-UK", 20285}, {"x-ebcdic-uk-euro", 1146},
    {"x-euc", 51932}, {"x-euc-cn", 51936}, {"x-euc-jp", 51932}, {"x-Europa", 29001},
    {"x-IA5", 20105}, {"x-IA5-German", 20106}, {"x-IA5-Norwegian", 20108}, {"x-IA5-Swedish", 20107},
    {"x-iscii-as", 57006}, {"x-iscii-be", 57003}, {"x-iscii-de", 57002}, {"x-iscii-gu", 57010},
    {"x-iscii-ka", 57008}, {"x-iscii-ma", 57009}, {"x-iscii-or", 57007}, {"x-iscii-pa", 57011},
    {"x-iscii-ta", 57004}, {"x-iscii-te", 57005}, {"x-mac-arabic", 10004}, {"x-mac-ce", 10029},
    {"x-mac-chinesesimp", 10008}, {"x-mac-chinesetrad", 10002}, {"x-mac-cyrillic", 10007}, {"x-mac-greek", 10006},
    {"x-mac-hebrew", 10005}, {"x-mac-icelandic", 10079}, {"x-mac-japanese", 10001}, {"x-mac-korean", 10003},
    {"x-mac-turkish", 10081}, {"x-ms-cp932", 932}, {"x-sjis", 932}, {"x-unicode-2-0-utf-7", 65000},
    {"x-unicode-2-0-utf-8", 65001}, {"x-x-big5", 950},
};

// The menu groups pages by script, with -1 as the separator between groups. A page added here also
// needs a row in kSendingCharsets, otherwise its name comes back empty, just as a separator's
// does.
constexpr int kEncodingMenu[] = {708,   720,   28596, 1256,  -1,    28594, 1257,  -1,    852,   28592, 1250,
                                 -1,    936,   52936, -1,    950,   -1,    866,   28595, 1251,  20866, 21866,
                                 -1,    1252,  -1,    28597, 1253,  -1,    862,   28598, 1255,  -1,    932,
                                 50220, 50221, 50222, 51932, -1,    949,   50225, -1,    874,   -1,    28599,
                                 1254,  -1,    1258,  -1,    28593, -1,    65000, 65001};
// Menu rows are addressed by index, so a changed row count is made a deliberate act: the build
// stops until this number is changed too.
static_assert(std::size(kEncodingMenu) == 52);


// Binary search: lower_bound gives the first row not below codePage, which must then be compared
// for equality. Code page 0, for instance, lands on the row of 708 and yields null; so does the
// menu's separator value -1.
const SendingCharset* FindSendingCharset(int codePage) {
    auto it = std::lower_bound(std::begin(kSendingCharsets), std::end(kSendingCharsets), codePage,
                               [](const SendingCharset& row, int cp) { return row.codePage < cp; });
    return it != std::end(kSendingCharsets) && it->codePage == codePage ? &*it : nullptr;
}

// The real number behind code page 0, needed wherever a page is compared with another or looked up
// in a table.
int SystemCodePage() { return static_cast<int>(GetSystemCodePage()); }

UINT ToUint(int codePage) { return static_cast<UINT>(codePage); }

// The set includes the blank and the dot, so a plain display name such as Sales Team counts as
// holding specials.
bool IsSpecial(char c) {
    return std::string_view("()<>@,;:\\\"/[]?= .").find(c) != std::string_view::npos;
}

// Replaces byte for byte, so the length stays the same: the CR LF of a folded header becomes two
// blanks. The unsigned cast matters where char is signed, since bytes from 0x80 up would compare
// as negative and be blanked too.
void BlankControls(std::string& text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') c = ' ';
    }
}

// One code point and its length in UTF-16 units at i.
size_t UnitsAt(const std::u16string& text, size_t i) {
    const char16_t c = text[i];
    // Two units need a high surrogate followed by a low one. A lone surrogate, or a high one at
    // the end of the text, counts as one unit, so callers always advance and do not read past the
    // end.
    return c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000 ? 2 : 1;
}

// The text in words of at most 75 characters for the charset, joined by folding.
std::string EncodedWords(const std::u16string& text, int codePage, const std::string& charset) {
    const std::string prefix = "=?" + charset + "?B?";
    // What is left of the 75 characters for base64 once the prefix and the closing two characters
    // are taken off.
    const size_t room = 75 - prefix.size() - 2;
    // Four base64 characters carry three bytes. For utf-8 the prefix takes 10, leaving 63
    // characters, that is 15 whole groups or 45 bytes; for windows-1251 it takes 17, leaving 56
    // characters and 42 bytes, which fills the word to exactly 75.
    const size_t maxBytes = std::max<size_t>(room / 4 * 3, 3);
    std::string out;
    std::string bytes;
    size_t start = 0;
    // Emits the bytes in hand as one word. A further word starts on a continuation line whose
    // leading blank is folding only: a decoder drops white space between two encoded words, as
    // DecodeWords does.
    auto flush = [&] {
        if (bytes.empty()) return;
        if (!out.empty()) out += "\r\n ";
        out += prefix + EncodeBase64(bytes, 0) + "?=";
        bytes.clear();
    };
    // Words ending on whole base64 groups when one is near: some readers join adjacent words
    // before decoding and stop at a fill character.
    std::string aligned;
    // The text index just after the characters held in aligned. A value not above start is left
    // over from an earlier word and must not be used.
    size_t alignedEnd = 0;
    size_t i = 0;
    while (i < text.size()) {
        const size_t next = i + UnitsAt(text, i);
        // Converts the word anew from its first character instead of appending one character's
        // bytes. Charsets with shift states, such as iso-2022-jp, need the escape sequences that
        // open and close a word, and these count towards its size.
        std::string candidate = Utf16ToCodePage(std::u16string_view(text).substr(start, next - start), ToUint(codePage));
        // The word is full before the character at i. Without the test on i a single character
        // larger than the limit would flush nothing and loop forever; with it, that character gets
        // a word of its own.
        if (candidate.size() > maxBytes && i > start) {
            // Falls back to the last length divisible by three if that keeps at least half the
            // room. With two-byte Cyrillic letters in UTF-8 the limit of 45 admits 22 letters or
            // 44 bytes; the last aligned length is 21 letters or 42 bytes, so the word ends there
            // and the 22nd letter opens the next one.
            if (alignedEnd > start && aligned.size() * 2 >= maxBytes) {
                bytes = std::move(aligned);
                i = alignedEnd;
            }
            flush();
            // The character at i has not been written yet, so the loop goes round again with it as
            // the first of a new word.
            start = i;
            aligned.clear();
            continue;
        }
        bytes = std::move(candidate);
        if (bytes.size() % 3 == 0) {
            aligned = bytes;
            alignedEnd = next;
        }
        i = next;
    }
    flush();
    return out;
}

// Decodes the encoded word starting at "=?" at i into its bytes and their code page; on success
// sets end past its "?=".
bool DecodeWordAt(const std::string& text, size_t i, std::string& decoded, int& wordCodePage, size_t& end) {
    // Skips the opening two characters. The charset name ends at a question mark or at an
    // asterisk, which introduces the optional language tag of RFC 2231, as in utf-8*en.
    const size_t nameStart = i + 2;
    const size_t nameEnd = text.find_first_of("*?", nameStart);
    if (nameEnd == std::string::npos) return false;
    const int codePage = CharsetToCodePage(std::string_view(text).substr(nameStart, nameEnd - nameStart));
    // An unknown or unconvertible charset makes the whole word fail, and the caller then copies it
    // as literal text instead of losing it.
    if (codePage < 0 || !IsCodePageValid(codePage)) return false;
    // When find fails it returns npos, and adding 1 wraps it to 0, which the next line tests. The
    // encoding has to be a single letter directly followed by a question mark.
    const size_t encodingAt = text.find('?', nameEnd) + 1;
    if (encodingAt == 0 || encodingAt + 1 >= text.size() || text[encodingAt + 1] != '?') return false;
    const char encoding = LowerAscii(text[encodingAt]);
    if (encoding != 'b' && encoding != 'q') return false;
    const size_t dataStart = encodingAt + 2;
    // The search starts behind the question mark that follows the encoding letter. Q data may
    // begin with an equals sign, as in =E4, and that pair would otherwise be taken for the end of
    // the word.
    const size_t close = text.find("?=", dataStart);
    if (close == std::string::npos) return false;
    std::string data = text.substr(dataStart, close - dataStart);
    if (encoding == 'b') {
        decoded = DecodeBase64(data);
    } else {
        // In the Q encoding an underscore is a blank. The replacement comes before decoding so
        // that a real underscore, sent as =5F, survives it.
        std::replace(data.begin(), data.end(), '_', ' ');
        decoded = DecodeQuotedPrintable(data);
    }
    wordCodePage = codePage;
    end = close + 2;
    return true;
}

// The header text with its encoded words decoded, as characters; anyDecoded tells whether it held
// one. Text outside the words is in the system code page. Adjacent words of one charset are joined
// before decoding: senders split a character of a multi-byte charset between two words.
std::u16string DecodeWords(const std::string& text, bool& anyDecoded) {
    // Two buffers wait for conversion: word holds bytes of decoded words in wordCodePage, raw
    // holds literal bytes in the system code page. When both are filled, word is the earlier in
    // the text and raw holds just the blanks that followed it, which is why word is flushed first
    // throughout.
    std::u16string out;
    out.reserve(text.size());
    anyDecoded = false;
    std::string raw, word;
    int wordCodePage = 0;
    size_t pendingBlanks = std::string::npos;  // where blanks after a decoded word start in raw
    const auto flushWord = [&] {
        if (!word.empty()) out += CodePageToUtf16(word, ToUint(wordCodePage));
        word.clear();
    };
    const auto flushRaw = [&] {
        if (!raw.empty()) out += CodePageToUtf16(raw, CP_ACP);
        raw.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        std::string decoded;
        int codePage = 0;
        size_t end = 0;
        // A failed DecodeWordAt leaves the loop to copy the equals sign as an ordinary character
        // and go on at the next one.
        if (text.compare(i, 2, "=?") == 0 && DecodeWordAt(text, i, decoded, codePage, end)) {
            // White space between two encoded words belongs to neither (RFC 2047).
            if (pendingBlanks != std::string::npos) raw.resize(pendingBlanks);
            // Literal text or another charset in between ends the joined bytes. Otherwise they
            // keep growing, so a three-byte UTF-8 character with two bytes in one word and the
            // third in the next comes out whole.
            if (!raw.empty() || codePage != wordCodePage) {
                flushWord();
                flushRaw();
            }
            word += decoded;
            wordCodePage = codePage;
            anyDecoded = true;
            i = end;
            // The raw buffer is empty here, so the blanks start at 0. They are kept for now,
            // because what follows decides: another encoded word drops them, ordinary text or the
            // end of the header keeps them.
            pendingBlanks = 0;
            while (i < text.size() && IsBlankOrLineBreak(text[i])) raw += text[i++];
            continue;
        }
        if (pendingBlanks != std::string::npos) {
            // Ordinary text follows the blanks, so they are part of the header. The decoded word
            // has to go out before the raw bytes grow further.
            flushWord();
            pendingBlanks = std::string::npos;
        }
        raw += text[i++];
    }
    flushWord();
    flushRaw();
    return out;
}

}  // namespace

// Null pointers skip a name, and on -1 the strings are left as they were.
int CodePageToCharset(int codePage, std::string* displayName, std::string* mimeName) {
    const SendingCharset* row = FindSendingCharset(codePage);
    if (!row) return -1;
    if (displayName) *displayName = row->displayName;
    if (mimeName) *mimeName = row->mimeName;
    return codePage;
}

std::string OutgoingCharsetName(int codePage) {
    if (codePage == 1252) return "windows-1252";
    std::string name;
    if (CodePageToCharset(codePage, nullptr, &name) < 0) return {};
    return name;
}

int CharsetToCodePage(std::string_view name) {
    // An empty or unknown name also gets a position from lower_bound, so the row found is compared
    // again for equality, ignoring case.
    auto it = std::lower_bound(std::begin(kCharsetNames), std::end(kCharsetNames), name,
                               [](const CharsetName& row, std::string_view n) { return CompareNoCaseAscii(row.name, n) < 0; });
    return it != std::end(kCharsetNames) && CompareNoCaseAscii(it->name, name) == 0 ? it->codePage : -1;
}

// The test for a positive number comes before the cast, where -1 from a failed lookup would turn
// into a huge unsigned value. It refuses 0 as well, so callers that accept 0 handle it first.
bool IsCodePageValid(int codePage) { return codePage > 0 && IsCodePageSupported(ToUint(codePage)); }

int GetEncodingMenuCount() { return static_cast<int>(std::size(kEncodingMenu)); }

// Returns -1 both for a separator and for a row out of range; callers that must tell them apart
// compare with GetEncodingMenuCount.
int GetEncodingMenuCodePage(int row) {
    return row >= 0 && row < GetEncodingMenuCount() ? kEncodingMenu[row] : -1;
}

std::string GetEncodingMenuName(int row) {
    const int codePage = GetEncodingMenuCodePage(row);
    // The menu shows this page under another name than the table's Ukrainian (KOI8-U).
    if (codePage == 21866) return "Cyrillic (KOI8-U)";
    const SendingCharset* charset = FindSendingCharset(codePage);
    return charset ? charset->displayName : "";
}

// Gives the table's name, so the row of 1252 yields iso-8859-1, whereas OutgoingCharsetName labels
// outgoing text of that page windows-1252.
std::string GetEncodingMenuCharset(int row) {
    const SendingCharset* charset = FindSendingCharset(GetEncodingMenuCodePage(row));
    return charset ? charset->mimeName : "";
}

bool ConvertCodePageInPlace(std::string& text, int targetCodePage, int sourceCodePage) {
    const int system = SystemCodePage();
    // Both zeros are resolved before the comparison, so 0 and the system page's own number count
    // as equal and the text is left alone.
    if (sourceCodePage == 0) sourceCodePage = system;
    if (targetCodePage == 0) targetCodePage = system;
    if (text.empty() || sourceCodePage == targetCodePage) return true;
    if (!IsCodePageValid(sourceCodePage) || !IsCodePageValid(targetCodePage)) return false;
    // No loss is reported from this step: true means the conversion ran, not that the target page
    // holds every character.
    text = Utf16ToCodePage(CodePageToUtf16(text, ToUint(sourceCodePage)), ToUint(targetCodePage));
    return true;
}

int GetCharsetCodePage(std::string_view contentType) {
    // The views below point into this copy, so it has to live until the lookup. For text/plain;
    // charset="UTF-8"; format=flowed the value is cut at the semicolon, stripped of blanks and
    // quotes to utf-8, and gives 65001.
    const std::string lower = LowerAscii(std::string(contentType));
    const size_t at = lower.find("charset=");
    if (at == std::string::npos) return 0;
    std::string_view value = std::string_view(lower).substr(at + 8);
    value = value.substr(0, value.find(';'));
    const auto trimmed = [](char c) { return c == ' ' || c == '\t' || c == '"'; };
    while (!value.empty() && trimmed(value.front())) value.remove_prefix(1);
    while (!value.empty() && trimmed(value.back())) value.remove_suffix(1);
    // Turns the lookup's -1 into 0, the value for no known charset.
    return std::max(CharsetToCodePage(value), 0);
}

namespace {

// Backslashes and double quotes inside the text get a backslash, so a "b" becomes "a \"b\"" once
// quoted. Text without specials is returned as it came.
std::string QuotedIfSpecial(std::string result, bool quoteSpecials) {
    if (quoteSpecials && std::any_of(result.begin(), result.end(), IsSpecial)) {
        std::string quoted = "\"";
        for (char c : result) {
            if (c == '\\' || c == '"') quoted += '\\';
            quoted += c;
        }
        result = quoted + "\"";
    }
    return result;
}

// The characters as encoded words of the sending charset (0: the system code page's), or of
// UTF-8 when that charset has no name, cannot be converted or lacks one of the characters.
std::string WordsOf(std::u16string wide, int sendingCodePage) {
    // Resolves 0 to the real number, because the charset table has no row for 0.
    int codePage = sendingCodePage == 0 ? SystemCodePage() : sendingCodePage;
    std::string charset = OutgoingCharsetName(codePage);
    // Control characters have no place in a header: they travel as blanks.
    for (char16_t& c : wide) {
        if (c < 0x20 && c != '\t') c = ' ';
    }
    bool lossy = false;
    // A trial conversion of the whole text: the bytes are thrown away and just the loss flag
    // counts. One missing character moves the entire text to UTF-8, so the words share one
    // charset.
    if (!charset.empty() && IsCodePageValid(codePage)) Utf16ToCodePage(wide, ToUint(codePage), &lossy);
    if (charset.empty() || !IsCodePageValid(codePage) || lossy) {
        codePage = CP_UTF8;
        charset = "utf-8";
    }
    return EncodedWords(wide, codePage, charset);
}

}  // namespace

bool EncodeHeaderWord(std::string& text, bool quoteSpecials, int sendingCodePage) {
    if (text.empty()) return true;
    // A tab or DEL also forces encoding here, although WordsOf lets both through unchanged; other
    // control characters become blanks there.
    const bool needsWord = std::any_of(text.begin(), text.end(), [](char c) {
        const unsigned char b = static_cast<unsigned char>(c);
        return b >= 0x80 || b < 0x20 || b == 0x7F;
    });
    std::string result = text;
    if (needsWord) {
        // The bytes are in the system code page, so they cannot be turned into characters without
        // it. Returning before text is assigned keeps the caller's string intact.
        if (!IsCodePageValid(SystemCodePage())) return false;
        result = WordsOf(CodePageToUtf16(text, CP_ACP), sendingCodePage);
    }
    text = QuotedIfSpecial(std::move(result), quoteSpecials);
    return true;
}

std::string EncodeHeaderWord(const std::u16string& text, bool quoteSpecials, int sendingCodePage) {
    const bool needsWord =
        std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x80 || c < 0x20 || c == 0x7F; });
    // Copying unit by unit is exact here, because the test above has shown that every unit is
    // below 0x80.
    if (!needsWord) return QuotedIfSpecial(std::string(text.begin(), text.end()), quoteSpecials);
    return QuotedIfSpecial(WordsOf(text, sendingCodePage), quoteSpecials);
}

std::u16string DecodeEncodedWordsWide(const std::string& text, int codePage) {
    bool anyDecoded = false;
    // The search for the opening characters saves the decoding pass for plain headers. Text that
    // has them but no valid word also leaves anyDecoded false and takes the path below.
    std::u16string wide = text.find("=?") == std::string::npos ? std::u16string() : DecodeWords(text, anyDecoded);
    if (!anyDecoded)
        wide = CodePageToUtf16(text, codePage != 0 && IsCodePageValid(codePage) ? ToUint(codePage) : CP_ACP);
    for (char16_t& c : wide) {
        if (c < 0x20 && c != '\t') c = ' ';
    }
    return wide;
}

void DecodeEncodedWords(std::string& text, int codePage) {
    if (text.empty()) return;
    bool anyDecoded = false;
    const std::u16string wide = text.find("=?") == std::string::npos ? std::u16string() : DecodeWords(text, anyDecoded);
    if (anyDecoded) {
        // codePage plays no part once a word was decoded: DecodeWords has read the rest of the
        // text in the system code page.
        text = Utf16ToCodePage(wide, CP_ACP);
    } else if (codePage != 0) {
        // If codePage is not valid, the call leaves the text unchanged and its bytes stand as
        // system text.
        ConvertCodePageInPlace(text, 0, codePage);
    }
    BlankControls(text);
}

namespace {

// The Windows code page of the script of a charset's code page; 0 when it has none.
int ScriptCodePage(int codePage) {
    // Groups DOS, ISO, Mac and other pages by script, so 866, 20866 and 28595 lead to 1251. Pages
    // that cover many scripts, such as 65001, fall to 0 and express no preference.
    switch (codePage) {
    case 1250: case 852: case 28592: case 10029: return 1250;
    case 1251: case 866: case 855: case 20866: case 21866: case 28595: case 10007: return 1251;
    case 1252: case 28591: case 28605: case 850: case 437: case 10000: return 1252;
    case 1253: case 28597: case 737: case 869: case 10006: return 1253;
    case 1254: case 28599: case 857: case 10081: return 1254;
    case 1255: case 28598: case 38598: case 862: case 10005: return 1255;
    case 1256: case 28596: case 708: case 720: case 10004: return 1256;
    case 1257: case 28594: case 28603: case 775: return 1257;
    case 1258: return 1258;
    case 874: return 874;
    case 932: case 50220: case 50221: case 50222: case 51932: case 20932: case 10001: return 932;
    case 936: case 52936: case 51936: case 20936: case 54936: case 10008: return 936;
    case 949: case 50225: case 51949: case 1361: case 10003: return 949;
    case 950: case 20000: case 10002: return 950;
    default: return 0;
    }
}

// The code pages tried, in order, for a character the system code page and the text's own script
// lack.
constexpr int kScriptCodePages[] = {1252, 1250, 1251, 1253, 1254, 1257, 1255, 1256, 1258, 874, 932, 936, 949, 950};

}  // namespace

std::vector<CMailTextRun> SplitIntoCodePageRuns(const std::u16string& text, int preferredCodePage, bool* lost) {
    if (lost) *lost = false;
    std::vector<CMailTextRun> runs;
    bool lossy = false;
    // The common case first: if the system page holds the whole text, it is one run of page 0, and
    // empty text gives no runs.
    std::string whole = Utf16ToCodePage(text, CP_ACP, &lossy);
    if (!lossy) {
        if (!whole.empty()) runs.push_back({0, std::move(whole)});
        return runs;
    }
    const int system = SystemCodePage();
    const int preferred = ScriptCodePage(preferredCodePage);
    // The byte form of one character in a code page; empty when the page lacks it.
    const auto bytesIn = [](std::u16string_view character, int codePage) {
        if (codePage != 0 && !IsCodePageValid(codePage)) return std::string();
        bool missing = false;
        std::string bytes = Utf16ToCodePage(character, ToUint(codePage), &missing);
        return missing ? std::string() : bytes;
    };
    // Spares repeated conversions. The choice made at a character's first appearance holds for the
    // rest of the text, even if another run is open by then.
    std::unordered_map<char32_t, std::pair<int, std::string>> known;  // character: code page, bytes
    size_t i = 0;
    while (i < text.size()) {
        const size_t length = UnitsAt(text, i);
        const std::u16string_view character = std::u16string_view(text).substr(i, length);
        i += length;
        // Joins a surrogate pair into its code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        const char32_t key = length == 2 ? 0x10000 + ((character[0] - 0xD800) << 10) + (character[1] - 0xDC00)
                                         : character[0];
        auto found = known.find(key);
        if (found == known.end()) {
            std::pair<int, std::string> choice{0, bytesIn(character, 0)};
            if (choice.second.empty()) {
                // The run in hand keeps the character when its page has it, so runs stay long.
                std::vector<int> order;
                if (!runs.empty() && runs.back().codePage != 0) order.push_back(runs.back().codePage);
                if (preferred != 0) order.push_back(preferred);
                order.insert(order.end(), std::begin(kScriptCodePages), std::end(kScriptCodePages));
                for (int codePage : order) {
                    // The system page has already failed under the number 0. Skipping its real
                    // number also keeps runs from carrying it in place of 0.
                    if (codePage == system) continue;
                    std::string bytes = bytesIn(character, codePage);
                    if (!bytes.empty()) {
                        choice = {codePage, std::move(bytes)};
                        break;
                    }
                }
            }
            if (choice.second.empty()) {
                // The substitute belongs to page 0, so a lost character closes a run of another
                // script.
                choice = {0, "?"};
                if (lost) *lost = true;
            }
            found = known.emplace(key, std::move(choice)).first;
        }
        int codePage = found->second.first;
        // ASCII stays in the run it stands in: a run of another script holds it as well.
        if (codePage == 0 && key < 0x80 && !runs.empty()) codePage = runs.back().codePage;
        // With system page 1252 and no preference, é Ж, ok gives two runs: é and the blank in page
        // 0, then Ж in 1251, which the comma, blank and letters join as ASCII.
        if (runs.empty() || runs.back().codePage != codePage) runs.push_back({codePage, {}});
        // When ASCII was moved to the run's page, the cached bytes belong to page 0, so the
        // character's own byte is written instead.
        runs.back().bytes += codePage == found->second.first ? found->second.second : std::string(1, char(key));
    }
    return runs;
}

std::vector<CMailTextRun> SplitIntoCodePageRuns(std::string_view bytes, int codePage, bool* lost) {
    if (lost) *lost = false;
    // Such bytes already count as system text and pass through unconverted as one run, which
    // cannot lose anything.
    if (codePage == 0 || codePage == SystemCodePage() || !IsCodePageValid(codePage)) {
        std::vector<CMailTextRun> runs;
        if (!bytes.empty()) runs.push_back({0, std::string(bytes)});
        return runs;
    }
    // The source page also serves as the preference: characters of koi8-r text that the system
    // page lacks are tried in 1251 before the general list, unless the open run's page takes them
    // first.
    return SplitIntoCodePageRuns(CodePageToUtf16(bytes, ToUint(codePage)), codePage, lost);
}

std::vector<int> GetSendingCharsetCodePages() {
    std::vector<int> codePages;
    for (const SendingCharset& row : kSendingCharsets) codePages.push_back(row.codePage);
    return codePages;
}
