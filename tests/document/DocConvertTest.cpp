// Previous-format note text: dot commands and font codes become print, layout and font
// commands ('{' 0x01, '}' 0x02 in the readable texts; the input's own 0x02 is written \x02).
#include <gtest/gtest.h>

#include "document/DocCmd.h"
#include "document/DocConvert.h"
#include "document/DocReadable.h"
#include "support/AssertCounter.h"

namespace {

std::string Convert(const std::string& card)
{
    const std::vector<std::string> blocks = ConvertPreviousFormatCard(card);
    EXPECT_EQ(blocks.size(), 1u);
    return R(blocks.front());
}

TEST(PreviousFormatTextTest, DotCommandsAndFontCodesBecomeCommands)
{
    const struct { const char* card; const char* text; } cases[] = {
        {"plain\rtext", "plain\rtext"},
        {"one\r.P\rtext", "one\r{P1}text"},
        {".I\rhidden\r.P\rshown", "{P0}hidden\r{P1}shown"},
        {"a\r.E\rb", "a\r{PE}b"},
        {".L 2\rindented", "{LL020000}indented"},
        {".L 25\rx", "{LL025000}x"},
        {".I\r.L 2\rx", "{P0}{LL020000}x"},
        {"a \x02" "Bbold\x02" "Uunder\x02" "Xend", "a {F---B:-}bold{F---U:-}under{F---:-}end"},
        {"\x02" "1red\x02" "Hblack", "{F--M:-}red{F--K:-}black"},
        // Unknown dot letters and broken codes stay text; a dot inside a line is text.
        {".Q\rx", ".Q\rx"},
        {".Lx", ".Lx"},
        {"a.P\r", "a.P\r"},
        {"line\x01next", "line\rnext"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Convert(c.card), c.text) << R(c.card);
}

TEST(PreviousFormatTextTest, ALongCardGoesOnInANewBlockWithTheFormattingInEffect)
{
    std::string card = ".I\r.L 2\r\x02" "B";
    card += std::string(110000, 'x');
    const std::vector<std::string> blocks = ConvertPreviousFormatCard(card);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_LE(blocks[0].size(), static_cast<size_t>(kPreviousFormatBlock));
    const std::string lead = D("{P0}{LL020000}{F---B:-}");
    EXPECT_EQ(blocks[1].substr(0, lead.size()), lead);
    // Every x of the card arrives once.
    size_t xs = 0;
    for (const std::string& block : blocks)
        for (char c : block)
            xs += c == 'x';
    EXPECT_EQ(xs, 110000u);
}

TEST(PreviousFormatTextTest, AnOverlongWordIsReportedOnceAndKeepsItsText)
{
    // ".L" and a number that never ends, as in a damaged file.
    const std::string card = ".L " + std::string(150000, '7');
    CScopedAssertCounter asserts;
    const std::vector<std::string> blocks = ConvertPreviousFormatCard(card);
    EXPECT_EQ(asserts.Count(), 1);
    size_t sevens = 0;
    for (const std::string& block : blocks) {
        EXPECT_LE(block.size(), static_cast<size_t>(kPreviousFormatBlock));
        for (char c : block)
            sevens += c == '7';
    }
    EXPECT_EQ(sevens, 150000u);
}

} // namespace
