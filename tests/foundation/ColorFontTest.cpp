#include "foundation/ColorUtil.h"
#include "foundation/FontUtil.h"

#include <cstring>

#include "HelperFixture.h"
#include "foundation/AppServices.h"
#include "foundation/DocumentTextHost.h"
#include "foundation/FoundationHost.h"
#include "foundation/LogFont.h"
#include "support/ScopedHost.h"

namespace {

KvColor Rgb(int r, int g, int b) { return static_cast<KvColor>(r | (g << 8) | (b << 16)); }

TEST(ColorUtilTest, NearestStandardColor)
{
    EXPECT_EQ(NearestStandardColor(129, 0, 0), 1);
    EXPECT_EQ(NearestStandardColor(64, 64, 64), 0);   // a tie goes to the lower index
    EXPECT_EQ(NearestStandardColor(250, 250, 250), 15);
    EXPECT_EQ(GetStandardColor(9), Rgb(255, 0, 0));
    EXPECT_EQ(StandardColorLetter(9), 'J');
}

TEST(ColorUtilTest, HslConversionBothWays)
{
    struct Case {
        KvColor color;
        HSLColor hsl;
    } cases[] = {
        {Rgb(255, 0, 64), {345, 100, 50}}, {Rgb(0, 0, 0), {0, 0, 0}},        {Rgb(255, 255, 255), {0, 0, 100}},
        {Rgb(0, 128, 0), {120, 100, 25}},  {Rgb(0, 0, 255), {240, 100, 50}}, {Rgb(128, 128, 128), {0, 0, 50}},
    };
    for (const Case& c : cases) {
        HSLColor hsl;
        ColorToHsl(c.color, hsl);
        EXPECT_EQ(hsl.hue, c.hsl.hue) << std::hex << c.color;
        EXPECT_EQ(hsl.saturation, c.hsl.saturation) << std::hex << c.color;
        EXPECT_EQ(hsl.lightness, c.hsl.lightness) << std::hex << c.color;
        KvColor back = 0;
        HslToColor(c.hsl, back);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((back >> shift) & 0xFF), static_cast<int>((c.color >> shift) & 0xFF), 2);
    }
}

LOGFONT Font(int height, const char* face)
{
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

TEST(FontUtilTest, CompactFormWritesAndReadsBack)
{
    SetScreenPixelsPerInch(96);
    struct Case {
        int points;
        bool bold, italic, underline, strike;
        const char* face;
        KvColor color;
        const char* text;
    } cases[] = {
        {10, true, false, false, false, "Arial", Rgb(255, 0, 0), "10JB:Arial"},
        {8, false, true, true, true, "Times New Roman", Rgb(0, 0, 0), "08AIUX:Times New Roman"},
        {144, false, false, false, false, "Big", Rgb(0, 0, 255), "144M:Big"},
        {12, false, false, false, false, "Semi-Bold-Face", Rgb(0, 128, 0), "12C:Semi-Bold-Face"},
    };
    for (const Case& c : cases) {
        LOGFONT font = Font(-((c.points * 96 + 36) / 72), c.face);
        font.lfWeight = c.bold ? FW_BOLD : FW_NORMAL;
        font.lfItalic = c.italic, font.lfUnderline = c.underline, font.lfStrikeOut = c.strike;
        std::string text;
        FontToCompactForm(font, c.color, text);
        EXPECT_EQ(text, c.text);
        LOGFONT back = Font(0, "Other");
        KvColor color = 0;
        CompactFormToFont(text, back, color);
        EXPECT_EQ(back.lfHeight, font.lfHeight) << c.text;
        EXPECT_EQ(back.lfWeight, font.lfWeight) << c.text;
        EXPECT_EQ(back.lfItalic, font.lfItalic) << c.text;
        EXPECT_STREQ(back.lfFaceName, c.face);
        EXPECT_EQ(color, c.color) << c.text;
    }
}

TEST(FontUtilTest, CompactFormReadingRules)
{
    LOGFONT font = Font(-13, "Keep");
    KvColor color = Rgb(1, 2, 3);
    CompactFormToFont("\x01" "F--ZB:-\x02", font, color);
    EXPECT_EQ(font.lfHeight, -13);                 // "--": no size
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_STREQ(font.lfFaceName, "Keep");         // "-": no face
    EXPECT_EQ(color, Rgb(1, 2, 3));                // "Z" is no colour letter
    std::string text;
    LOGFONT positive = Font(20, "X");
    FontToCompactForm(positive, 0, text);
    EXPECT_EQ(text, "00A:X");
}

TEST(FontUtilTest, ABuiltInFontIsItsFaceAndSizeAtTheScreensResolutionOrAt96)
{
    const int saved = GetScreenPixelsPerInch();
    SetScreenPixelsPerInch(120);
    LOGFONT at96, atScreen, bold, larger, other;
    MakeLogFont(at96, "Arial", 8, 96);
    MakeLogFont(atScreen, "Arial", 8, 120);
    MakeLogFont(bold, "Arial", 8, 120);
    bold.lfWeight = FW_BOLD;
    MakeLogFont(larger, "Arial", 9, 120);
    MakeLogFont(other, "Serif", 8, 120);
    LOGFONT empty{};
    const struct {
        const LOGFONT* font;
        bool builtIn;
    } cases[] = {{&at96, true}, {&atScreen, true}, {&empty, true}, {&bold, false}, {&larger, false}, {&other, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsBuiltInFont(*c.font, "Arial", 8), c.builtIn) << c.font->lfFaceName << " " << c.font->lfHeight;
    SetScreenPixelsPerInch(saved);
}

TEST(ColorUtilTest, EmailAddressSyntax)
{
    for (auto [text, ok] : {std::pair{"a@b.c", true}, {"", false}, {"a@@b.c", false}, {"a@b.", false},
                            {".a@bc", false}, {"a b@c.d", false}, {"ab.c", false}})
        EXPECT_EQ(IsEmailAddressSyntax(text), ok) << text;
}

TEST(ColorUtilTest, ExtractEmailAddressesAsksTheRecogniser)
{
    struct CRecogniser : IDocumentTextHost {
        int EmailAddressLength(const char* text) override
        {
            const char* end = text;
            while (*end && *end != ' ' && *end != ',' && *end != ')') ++end;
            std::string word(text, end);
            return word.find('@') != std::string::npos ? static_cast<int>(word.size()) : 0;
        }
    } host;
    CScopedHost scope(FoundationHost().documentText, &host);
    std::set<std::string> found;
    EXPECT_EQ(ExtractEmailAddresses("write to (ann@x.org), bob@y.com or ann@x.org", found), 0);
    EXPECT_EQ(found, (std::set<std::string>{"ann@x.org", "bob@y.com"}));
}

TEST(ColorUtilTest, KeywordValuesFromCaptionThenText)
{
    struct CSource : IAppServicesHost {
        bool GetKeywordSource(KeywordSource& out) override
        {
            out = source;
            return true;
        }
        KeywordSource source;
    } host;
    CScopedHost scope(FoundationHost().appServices, &host);
    host.source = {"Export EXP-FILE:", true, "Body\rexp-file:  /tmp/a.txt | /tmp/b.txt |\rmore"};
    std::string value;
    ASSERT_TRUE(FindKeywordValue("EXP-FILE:", value));
    EXPECT_EQ(value, "/TMP/A.TXT | /TMP/B.TXT |");
    std::vector<std::pair<std::string, bool>> parts;
    EXPECT_TRUE(ForEachKeywordValue("EXP-FILE:", [&parts](const std::string& part, bool more) {
        parts.emplace_back(part, more);
        return true;
    }));
    EXPECT_EQ(parts, (std::vector<std::pair<std::string, bool>>{{"/TMP/B.TXT", true}, {"/TMP/A.TXT", false}}));
    host.source = {"AUTOFILE: here", false, ""};
    ASSERT_TRUE(FindKeywordValue("autofile:", value));
    EXPECT_EQ(value, "HERE");
    EXPECT_FALSE(FindKeywordValue("IMP-FILE:", value));
}

} // namespace
