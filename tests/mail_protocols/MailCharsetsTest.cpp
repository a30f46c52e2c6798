#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MimeCodecs.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int SystemCharsetCodePage() { return static_cast<int>(GetSystemCodePage()); }

// Text of the system code page from UTF-8.
std::string Ansi(std::string_view utf8) { return Utf8ToCodePage(utf8, CP_ACP); }

TEST(Charsets, NamesToCodePages) {
    struct Case {
        const char* name;
        int codePage;
    };
    const std::vector<Case> cases = {
        {"ISO-8859-1", 1252}, {"iso-8859-1", 1252}, {"ISO_8859-8", 28598}, {"ISO-8859-8", 1255},
        {"UTF-8", 65001},     {"437", 437},          {"_iso-2022-jp", 50221}, {"_iso-2022-jp$SIO", 50222},
        {"x-unicode-2-0-utf-8", 65001}, {"X-EBCDIC-SPAIN", 20284}, {"koi8-r", 20866}, {"l1", 28591},
        {"us-ascii", 1252},   {"hz-gb-2312", 52936}, {"utf-8 ", -1}, {"nonsense", -1}, {"", -1}, {"iso-8859", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(CharsetToCodePage(c.name), c.codePage) << c.name;
}

TEST(Charsets, SendingTableAndEncodingMenu) {
    std::string display, mime;
    EXPECT_EQ(CodePageToCharset(1252, &display, &mime), 1252);
    EXPECT_EQ(display, "Western European (ISO)");
    EXPECT_EQ(mime, "iso-8859-1");
    EXPECT_EQ(OutgoingCharsetName(1252), "windows-1252") << "what outgoing text of 1252 is labelled";
    EXPECT_EQ(OutgoingCharsetName(1251), "windows-1251");
    EXPECT_EQ(OutgoingCharsetName(1200), "");
    EXPECT_EQ(CodePageToCharset(65001, nullptr, &mime), 65001);
    EXPECT_EQ(mime, "utf-8");
    EXPECT_EQ(CodePageToCharset(1200), -1);
    EXPECT_EQ(CodePageToCharset(0), -1);

    ASSERT_EQ(GetEncodingMenuCount(), 52);
    EXPECT_EQ(GetEncodingMenuCodePage(0), 708);
    EXPECT_EQ(GetEncodingMenuName(0), "Arabic ASMO-708");
    EXPECT_EQ(GetEncodingMenuCodePage(4), -1);
    EXPECT_EQ(GetEncodingMenuName(4), "");
    EXPECT_EQ(GetEncodingMenuCharset(4), "");
    EXPECT_EQ(GetEncodingMenuCodePage(21), 21866);
    EXPECT_EQ(GetEncodingMenuName(21), "Cyrillic (KOI8-U)");
    EXPECT_EQ(GetEncodingMenuCharset(21), "koi8-u");
    EXPECT_EQ(GetEncodingMenuCodePage(51), 65001);
    EXPECT_EQ(GetEncodingMenuCodePage(52), -1);
    // Every row but the separators is a sending charset, under its own display name but one.
    for (int row = 0; row < GetEncodingMenuCount(); ++row) {
        const int codePage = GetEncodingMenuCodePage(row);
        if (codePage < 0) continue;
        ASSERT_EQ(CodePageToCharset(codePage, &display, &mime), codePage);
        EXPECT_EQ(GetEncodingMenuCharset(row), mime);
        if (codePage != 21866) EXPECT_EQ(GetEncodingMenuName(row), display);
    }
}

TEST(Charsets, ValidOnTheSystemIsWhatIconvConverts) {
    for (int codePage : {1252, 1251, 932, 936, 949, 950, 20866, 21866, 28592, 50220, 50225, 51932, 65000, 65001, 708, 720})
        EXPECT_TRUE(IsCodePageValid(codePage)) << codePage;
    for (int codePage : {0, -1, 52936}) EXPECT_FALSE(IsCodePageValid(codePage)) << codePage;

    std::string text = "caf\xe9";
    EXPECT_FALSE(ConvertCodePageInPlace(text, 65001, 52936));
    EXPECT_EQ(text, "caf\xe9");
    EXPECT_TRUE(ConvertCodePageInPlace(text, 65001, 1252));
    EXPECT_EQ(text, "caf\xc3\xa9");
    EXPECT_TRUE(ConvertCodePageInPlace(text, 1252, 65001));
    EXPECT_EQ(text, "caf\xe9");
    EXPECT_TRUE(ConvertCodePageInPlace(text, SystemCharsetCodePage(), 0));
    EXPECT_EQ(text, "caf\xe9");
}

TEST(Charsets, CharsetParameterOfContentType) {
    struct Case {
        const char* contentType;
        int codePage;
    };
    const std::vector<Case> cases = {
        {"text/plain; charset=\"koi8-r\"; format=flowed", 20866},
        {"text/plain; CHARSET=UTF-8", 65001},
        {"text/plain;charset= \"iso-8859-2\" ", 28592},
        {"text/plain", 0},
        {"text/plain; charset=x-unknown", 0},
        {"text/plain; charset=", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GetCharsetCodePage(c.contentType), c.codePage) << c.contentType;
}

// The words of a folded header value, and whether each is a complete encoded word of the charset.
std::vector<std::string> Words(const std::string& value) {
    std::vector<std::string> words;
    size_t start = 0;
    while (true) {
        const size_t fold = value.find("\r\n ", start);
        words.push_back(value.substr(start, fold - start));
        if (fold == std::string::npos) return words;
        start = fold + 3;
    }
}

TEST(HeaderWords, EveryValidSendingCharsetFoldsWholeCharacters) {
    // Letters of the system code page, far more than one word holds.
    std::string text;
    for (int round = 0; round < 12; ++round) {
        text += "Word ";
        for (int b = 0xC0; b <= 0xFF; b += 5) text += static_cast<char>(b);
    }
    int tested = 0;
    for (int row = 0; row < GetEncodingMenuCount(); ++row) {
        const int codePage = GetEncodingMenuCodePage(row);
        if (codePage < 0 || !IsCodePageValid(codePage)) continue;
        ++tested;
        // A charset that lacks a letter of the text gives way to UTF-8: no letter becomes "?".
        bool lacks = false;
        ConvertCodePage(text, CP_ACP, codePage, &lacks);
        const int wordCodePage = lacks ? 65001 : codePage;
        const std::string mime = OutgoingCharsetName(wordCodePage);
        std::string encoded = text;
        ASSERT_TRUE(EncodeHeaderWord(encoded, false, codePage)) << codePage;
        const std::u16string expected = CodePageToUtf16(text, CP_ACP);
        std::u16string joined;
        for (const std::string& word : Words(encoded)) {
            ASSERT_LE(word.size(), 75u) << codePage;
            const std::string prefix = "=?" + mime + "?B?";
            ASSERT_EQ(word.compare(0, prefix.size(), prefix), 0) << word;
            ASSERT_EQ(word.substr(word.size() - 2), "?=") << word;
            // Each word converts alone: no character is cut between two words.
            const std::string bytes = DecodeBase64(word.substr(prefix.size(), word.size() - prefix.size() - 2));
            const std::u16string part = CodePageToUtf16(bytes, wordCodePage);
            ASSERT_EQ(part.find(u'\uFFFD'), std::u16string::npos) << codePage << " " << word;
            joined += part;
        }
        EXPECT_EQ(joined, expected) << codePage;
        // What is written reads back as the text (as far as the charset holds it).
        DecodeEncodedWords(encoded, 0);
        EXPECT_EQ(encoded, Utf16ToCodePage(expected, CP_ACP)) << codePage;
    }
    EXPECT_GT(tested, 20);
}

TEST(HeaderWords, EncodingAndQuoting) {
    const std::string systemMime = OutgoingCharsetName(SystemCharsetCodePage());
    ASSERT_FALSE(systemMime.empty());
    const std::string accented = Ansi("R\xc3\xa9sum\xc3\xa9.txt");
    struct Case {
        std::string text;
        bool quote;
        int sendingCodePage;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"", true, 1252, ""},
        {"plain subject", false, 1252, "plain subject"},
        {"plain subject", true, 1252, "\"plain subject\""},
        {"a\"b\\c", true, 0, "\"a\\\"b\\\\c\""},
        {"name.txt", true, 0, "\"name.txt\""},
        {"nothing_special", true, 0, "nothing_special"},
        // Text of code page 1252 is labelled with its own name: its euro sign is no iso-8859-1 character.
        {"caf\xe9", false, 1252, "=?windows-1252?B?Y2Fm6Q==?="},
        {"5 \x80", false, 1252, "=?windows-1252?B?NSCA?="},
        {"caf\xe9", false, 65001, "=?utf-8?B?Y2Fmw6k=?="},
        {"caf\xe9", true, 1252, "\"=?windows-1252?B?Y2Fm6Q==?=\""},
        // Control bytes force a word and travel as blanks.
        {"a\r\nb", false, 65001, "=?utf-8?B?YSAgYg==?="},
        // A code page without a MIME name is sent as UTF-8.
        {"caf\xe9", false, 437, "=?utf-8?B?Y2Fmw6k=?="},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_TRUE(EncodeHeaderWord(text, c.quote, c.sendingCodePage));
        if (SystemCharsetCodePage() == 1252 || HasEightBitChars(c.text) == false) EXPECT_EQ(text, c.expected) << c.text;
    }
    // With the sending charset 0, 8-bit text goes out in the system code page's charset.
    std::string text = accented;
    ASSERT_TRUE(EncodeHeaderWord(text, false, 0));
    EXPECT_EQ(text.rfind("=?" + systemMime + "?B?", 0), 0u) << text;
    DecodeEncodedWords(text, 0);
    EXPECT_EQ(text, accented);
}

TEST(HeaderWords, LongSubjectBecomesFoldedWords) {
    std::string subject;
    for (int i = 0; i < 100; ++i) subject += Ansi("\xc3\xbc ");  // 400 bytes once in UTF-8
    std::string encoded = subject;
    ASSERT_TRUE(EncodeHeaderWord(encoded, false, 65001));
    const auto words = Words(encoded);
    EXPECT_GT(words.size(), 5u);
    for (const auto& word : words) EXPECT_LE(word.size(), 75u);
    DecodeEncodedWords(encoded, 0);
    EXPECT_EQ(encoded, subject);
}

TEST(HeaderWords, Decoding) {
    const std::string cyrillic = "\xcf\xf0\xe8\xe2\xe5\xf2";  // windows-1251
    const std::string cyrillicInAnsi = ConvertCodePage(cyrillic, 1251, CP_ACP);
    struct Case {
        std::string text;
        int codePage;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"=?windows-1251?B?" + EncodeBase64(cyrillic, 0) + "?= plain", 0, cyrillicInAnsi + " plain"},
        {"=?x-unknown?B?YWJj?= and", 0, "=?x-unknown?B?YWJj?= and"},
        {"=?hz-gb-2312?B?YWJj?=", 0, "=?hz-gb-2312?B?YWJj?="},  // known but not on the system
        {"=?DOS-720?B?YWJj?=", 0, "abc"},  // the program's own table
        {"=?utf-8?Q?a_b=3Dc?=", 0, "a b=c"},
        {"=?UTF-8?q?a?=", 0, "a"},
        {"=?utf-8*en?Q?hi?=", 0, "hi"},
        {"=?utf-8?B?YQ==?=\r\n =?utf-8?B?Yg==?=", 0, "ab"},  // folding between words goes
        {"=?utf-8?B?YQ==?=  =?utf-8?B?Yg==?= c", 0, "ab c"},
        {"x =?utf-8?Q?a?= y", 0, "x a y"},
        // A character split between two words of one charset is joined before it is decoded.
        {"=?utf-8?B?ww==?= =?utf-8?B?qQ==?=", 0, ConvertCodePage("\xc3\xa9", CP_UTF8, CP_ACP)},
        {"=?utf-8?Q?=C3?= x =?utf-8?Q?=A9?=", 0, Utf16ToCodePage(u"\uFFFD x \uFFFD", CP_ACP)},
        {"=?utf-8?X?abc?=", 0, "=?utf-8?X?abc?="},
        {"=?utf-8?B?YWJj", 0, "=?utf-8?B?YWJj"},
        {"=?utf-8?B", 0, "=?utf-8?B"},
        {"a=?", 0, "a=?"},
        {"=?utf-8?Q?a=0D=0Ab=00c?=", 0, "a  b c"},  // no line breaks or NULs reach a header
        {"=?utf-8?Q?a=09b?=", 0, "a\tb"},
        {"raw\r\nline", 0, "raw  line"},
        {cyrillic, 1251, cyrillicInAnsi},  // raw 8-bit of a known charset
        {cyrillic + " =?utf-8?Q?x?=", 1251, cyrillic + " x"},  // a decoded word: nothing else converted
        {"", 1251, ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        DecodeEncodedWords(text, c.codePage);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

}  // namespace

namespace {

TEST(CodePageRuns, EachCharacterInTheCodePageOfItsScript) {
    if (GetSystemCodePage() != 1252) GTEST_SKIP() << "the runs below are those of a 1252 system";
    const auto runs = [](const std::string& utf8, int preferred) {
        bool lost = true;
        std::string shown;
        for (const CMailTextRun& run : SplitIntoCodePageRuns(CodePageToUtf16(utf8, CP_UTF8), preferred, &lost))
            shown += "[" + std::to_string(run.codePage) + ":" + CodePageToUtf8(run.bytes, static_cast<UINT>(run.codePage)) + "]";
        return shown + (lost ? " lost" : "");
    };
    EXPECT_EQ(runs("caf\xC3\xA9", 0), "[0:caf\xC3\xA9]");
    // Blanks and other ASCII stay in the run they stand in.
    EXPECT_EQ(runs("a \xD0\x96 \xCE\xA9 b", 0), "[0:a ][1251:\xD0\x96 ][1253:\xCE\xA9 b]");
    // A character the run in hand lacks starts a run of the code page of its own script.
    EXPECT_EQ(runs("\xD0\x96\xE6\x97\xA5", 0), "[1251:\xD0\x96][932:\xE6\x97\xA5]");
    // The charset's own script comes first: these Han characters are in 936 and 932 alike.
    EXPECT_EQ(runs("\xE4\xB8\xAD", 936), "[936:\xE4\xB8\xAD]");
    EXPECT_EQ(runs("\xE4\xB8\xAD", 932), "[932:\xE4\xB8\xAD]");
    EXPECT_EQ(runs("x\xF0\x9F\x98\x80y", 0), "[0:x?y] lost");
    EXPECT_EQ(FontCharsetOfCodePage(1251), 204);
    EXPECT_EQ(CodePageOfFontCharset(204), 1251);
    EXPECT_EQ(CodePageOfFontCharset(0), 0) << "the system's own";
    EXPECT_EQ(FontCharsetOfCodePage(0), 1);
}

}  // namespace
