/*
 * Checks conversion between code pages, UTF-8 and UTF-16, and the functions for case, letters and
 * lead bytes that depend on a code page. Calls that name no code page use the system's, which the
 * test environment sets to 1251. The case and letter tests write their text in UTF-8 and convert
 * it first, so they rest on the conversions tested before them.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace {

// Appending character by character keeps the zero byte, at which a C string would end.
std::string AllBytes() {
    std::string s;
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

TEST(CodePageTest, EnvironmentChoosesTheSystemCodePage) {
    // TestEnvironment.cpp sets KORVANE_CODEPAGE=1251.
    EXPECT_EQ(GetSystemCodePage(), 1251u);
    EXPECT_EQ(CodePageToUtf8("\xC0"), "\xD0\x90");  // А
}

// The language decides, not the charset behind the dot: ru_RU.UTF-8 gives 1251. A modifier counts
// where it changes the script, so sr_RS@latin gives 1250 and sr_RS 1251, while @euro changes
// nothing. C, POSIX and an empty name give 1252.
TEST(CodePageTest, LocaleLanguageGivesTheCodePage) {
    const std::pair<const char*, UINT> cases[] = {
        {"ru_RU.UTF-8", 1251}, {"uk_UA", 1251},   {"bg_BG.utf8", 1251}, {"pl_PL.UTF-8", 1250},
        {"cs_CZ", 1250},       {"el_GR.UTF-8", 1253}, {"tr_TR", 1254},  {"he_IL", 1255},
        {"ar_EG.UTF-8", 1256}, {"lt_LT", 1257},   {"vi_VN", 1258},      {"en_US.UTF-8", 1252},
        {"de_DE@euro", 1252},  {"C", 1252},       {"POSIX", 1252},      {"", 1252},
        {"sr_RS@latin", 1250}, {"sr_RS", 1251},
    };
    for (const auto& [locale, codePage] : cases) EXPECT_EQ(CodePageForLocale(locale), codePage) << locale;
}

TEST(CodePageTest, SingleByteCodePagesRoundTripEveryByte) {
    for (UINT codePage : {1250u, 1251u, 1252u, 1253u, 1255u, 1257u}) {
        SCOPED_TRACE(codePage);
        std::string utf8 = CodePageToUtf8(AllBytes(), codePage);
        // Starts as true so that the check below proves the call clears the flag.
        bool lossy = true;
        EXPECT_EQ(Utf8ToCodePage(utf8, codePage, &lossy), AllBytes());
        EXPECT_FALSE(lossy);
        EXPECT_EQ(Utf16ToCodePage(CodePageToUtf16(AllBytes(), codePage), codePage), AllBytes());
    }
}

TEST(CodePageTest, KnownCharacters) {
    EXPECT_EQ(CodePageToUtf8("\x80\xE9", 1252), "\xE2\x82\xAC\xC3\xA9");  // € é
    EXPECT_EQ(CodePageToUtf8("\x88\xC6", 1251), "\xE2\x82\xAC\xD0\x96");  // € Ж
    EXPECT_EQ(Utf8ToCodePage("\xE2\x82\xAC", 1251), "\x88");
    // The letter é has the byte E9 in both code pages, so the text comes out unchanged.
    EXPECT_EQ(ConvertCodePage("caf\xE9", 1252, 1250), "caf\xE9");
    EXPECT_EQ(CodePageToUtf16("\xC6", 1251), u"\u0416");
}

// A byte without a character becomes the code point of the same number: 81 in 1252 turns into
// U+0081, in UTF-8 C2 81. This is what lets the round trip above hold for all 256 bytes.
TEST(CodePageTest, UndefinedBytesKeepTheirValue) {
    EXPECT_EQ(CodePageToUtf8("\x81", 1252), "\xC2\x81");  // U+0081
    EXPECT_EQ(CodePageToUtf8("\x98", 1251), "\xC2\x98");
    EXPECT_EQ(Utf8ToCodePage("\xC2\x81", 1252), "\x81");
}

TEST(CodePageTest, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    bool lossy = false;
    EXPECT_EQ(Utf8ToCodePage("a\xD0\x96z", 1252, &lossy), "a?z");
    EXPECT_TRUE(lossy);
    EXPECT_EQ(ConvertCodePage("\xC6", 1251, 1252, &lossy), "?");
    // One character outside the Basic Multilingual Plane is two UTF-16 units but gives a single
    // question mark.
    EXPECT_EQ(Utf16ToCodePage(u"\U0001F600", 1252, &lossy), "?");
    // Damaged UTF-8: a lone continuation byte, a cut sequence, an overlong form.
    EXPECT_EQ(Utf8ToCodePage("\x80x\xE2\x82", 1252), "?x??");
    // Damaged input gives one question mark for each bad byte. C0 AF is an overlong slash and must
    // not be decoded to '/'.
    EXPECT_EQ(Utf8ToCodePage("\xC0\xAF", 1252), "??");
}

TEST(CodePageTest, MultiByteCodePageThroughIconv) {
    // The converter comes from the system's iconv and may not be installed.
    if (!IsCodePageSupported(932)) GTEST_SKIP() << "no CP932 converter";
    const std::string utf8 = "\xE6\x97\xA5\xE6\x9C\xAC A";  // 日本 A
    std::string sjis = Utf8ToCodePage(utf8, 932);
    EXPECT_EQ(sjis, "\x93\xFA\x96\x7B A");
    EXPECT_EQ(CodePageToUtf8(sjis, 932), utf8);
    // On the way to Unicode a broken character becomes U+FFFD; question marks stand for losses on
    // the way into a code page.
    EXPECT_EQ(CodePageToUtf8("\x93", 932), "\xEF\xBF\xBD");  // a cut double byte
}

TEST(CodePageTest, UnknownCodePagesAreReported) {
    EXPECT_TRUE(IsCodePageSupported(1252));
    EXPECT_TRUE(IsCodePageSupported(CP_UTF8));
    EXPECT_FALSE(IsCodePageSupported(12345));
}

}  // namespace

// Changing case works within the code page, one byte for one byte, so a letter without a
// counterpart there stays as it is: ß remains in STRAßE. Upper and lower are not always inverse:
// in 1253 both σ and ς go up to Σ, which comes down as σ. In 1254 ı goes up to I, and İ comes down
// to i.
TEST(CodePageTest, CaseFollowsTheCodePagesOwnLetters) {
    struct CCase {
        UINT codePage;
        const char* text;  // UTF-8, as the code page holds it
        const char* upper;
        const char* lower;
    };
    const CCase cases[] = {
        {1252, "élan Vital", "ÉLAN VITAL", "élan vital"},
        {1252, "Straße ÿ Œuvre", "STRAßE Ÿ ŒUVRE", "straße ÿ œuvre"},  // ß has no capital of its own
        {1252, "5 µm × 2", "5 µM × 2", "5 µm × 2"},                      // the micro sign stays
        {1251, "Ёлка Їжак", "ЁЛКА ЇЖАК", "ёлка їжак"},
        {1250, "Žluťoučký kůň", "ŽLUŤOUČKÝ KŮŇ", "žluťoučký kůň"},
        {1253, "Σοφός", "ΣΟΦΌΣ", "σοφός"},  // the final sigma's capital is Σ, whose small letter is σ
        {1254, "ılık İz", "ILIK İZ", "ılık iz"},
        {1257, "Ąžuolas", "ĄŽUOLAS", "ąžuolas"},
        {28591, "élan", "éLAN", "élan"},  // no table of its own: A to Z only
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.codePage) + " " + c.text);
        bool lossy = false;
        const std::string text = Utf8ToCodePage(c.text, c.codePage, &lossy);
        // A character lost in the conversion would be a question mark, and the case checks would
        // then pass or fail for the wrong reason.
        ASSERT_FALSE(lossy);
        EXPECT_EQ(CodePageToUtf8(UpperCaseText(text, c.codePage), c.codePage), c.upper);
        EXPECT_EQ(CodePageToUtf8(LowerCaseText(text, c.codePage), c.codePage), c.lower);
    }
    // CompareNoCase works on bytes of the given code page, so the UTF-8 literals are converted
    // first.
    const auto compare = [](const char* a, const char* b, UINT codePage) {
        return CompareNoCase(Utf8ToCodePage(a, codePage), Utf8ToCodePage(b, codePage), codePage);
    };
    EXPECT_EQ(compare("KÖLN", "köln", 1252), 0);
    // Accented letters are not folded to their base letter: o (6F) sorts before ö (F6), hence -1.
    EXPECT_EQ(compare("KOLN", "köln", 1252), -1);
    EXPECT_EQ(compare("a", "B", 1252), -1);
    EXPECT_EQ(compare("ab", "A", 1252), 1);
    EXPECT_EQ(compare("Тверь", "тВЕРЬ", 1251), 0);
    // The system code page (1251 here) is the default.
    EXPECT_EQ(UpperCaseText(Utf8ToCodePage("ёлка", 1251)), Utf8ToCodePage("ЁЛКА", 1251));
    EXPECT_EQ(LowerCaseByte('\xC0'), '\xE0');
}

TEST(CodePageTest, LettersIncludeTheCodePagesOwn) {
    // In 1252 the signs × (D7) and ÷ (F7) lie in the middle of the accented letters, so a plain
    // range check would take them for letters.
    const std::pair<const char*, bool> cases1252[] = {{"a", true}, {"Z", true}, {"ß", true}, {"ÿ", true},
                                                       {"×", false}, {"÷", false}, {"1", false}, {"'", false}};
    // The character is several bytes in UTF-8 but one in 1252, and index 0 picks that byte.
    for (const auto& [character, letter] : cases1252)
        EXPECT_EQ(IsLetterByte(Utf8ToCodePage(character, 1252)[0], 1252), letter) << character;
    EXPECT_TRUE(IsLetterByte(Utf8ToCodePage("ж", 1251)[0], 1251));
    EXPECT_TRUE(IsLetterByte(Utf8ToCodePage("\xCC\x81", 1258)[0], 1258));  // a combining acute stays in its word
    // Code page 28591 has no table here, so E9 is no letter, just as its case did not change
    // above.
    EXPECT_FALSE(IsLetterByte('\xE9', 28591));
}

// Lead bytes by the code pages' ranges: the first byte of each two-byte character, never an
// ASCII byte or a single-byte character (the half-width katakana of 932).
TEST(CodePageTest, LeadBytesAreThoseThatOpenTwoByteCharacters) {
    struct Case {
        UINT codePage;
        const char* text;  // two-byte characters, then single bytes
        std::u16string characters;
    };
    // The literals are split before "A" because a hex escape would otherwise swallow it as another
    // digit. In the 949 row the second character is 81 41, whose trail byte equals an ASCII 'A',
    // so a byte can be judged only by walking from the start.
    const Case cases[] = {
        {932, "\x93\xFA\xE4\xAA\xB1" "A", u"\u65E5\u8317\uFF71A"},
        {936, "\xD6\xD0\xB0\xA1" "A", u"\u4E2D\u554AA"},
        {949, "\xC7\xD1\x81\x41" "A", u"\uD55C\uAC02A"},
        {950, "\xA4\xA4\xF9\xD5" "A", u"\u4E2D\u9F98A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_TRUE(IsDoubleByteCodePage(c.codePage));
        const std::string text = c.text;
        ASSERT_EQ(CodePageToUtf16(text, c.codePage), c.characters);
        // Walking by lead bytes meets each character once.
        size_t count = 0;
        // Steps two bytes over a lead byte and its trail byte, else one. The bound keeps a lead
        // byte at the very end from stepping past the text. For 932 the steps are 2, 2, 1, 1: four
        // characters.
        for (size_t i = 0; i < text.size(); ++count)
            i += IsLeadByte(text[i], c.codePage) && i + 1 < text.size() ? 2 : 1;
        EXPECT_EQ(count, c.characters.size());
        for (int b = 0; b < 0x80; ++b)
            EXPECT_FALSE(IsLeadByte(static_cast<char>(b), c.codePage)) << b;
    }
    EXPECT_FALSE(IsDoubleByteCodePage(1251));
    // CF opens a two-byte character in some code pages, but in 1251 it is a letter by itself.
    EXPECT_FALSE(IsLeadByte('\xCF', 1251));
}
