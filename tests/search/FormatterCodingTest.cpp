// The escape coding of the key edits, the history rule of the search combos, and the search
// settings section.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "foundation/IniFile.h"
#include "search/FormatterCoding.h"
#include "search/SearchSettings.h"

namespace {

// Checks the coding of raw bytes into visible escapes and back, the rule that puts a text on top
// of a history list, and the way of the settings through an ini file. The boolean argument of the
// coding functions decides whether bytes 1 and 2 are coded as \b and \e. A history list is packed
// into one string with byte 1 between the entries, and the settings test relies on both, as its
// packed list is written one escaped entry at a time. That test changes the shared settings object
// and puts it back at the end.
struct CCodingCase
{
    std::string raw;
    std::string display;
};

TEST(FormatterCoding, EncodesAndDecodesTheTable)
{
    // Each row is read in both directions, so no display may stand for two raw strings: byte 0x1F
    // takes the bare question mark, and a real one therefore needs the backslash.
    const CCodingCase cases[] = {
        {"a\tb", "a\\tb"},
        {"wh\x1ft", "wh?t"},
        {"what?", "what\\?"},
        {"a\\b", "a\\\\b"},
        {"x\ny\rz", "x\\ny\\rz"},
        {std::string("\x03\x01", 2), "\\x03\\x01"},
    };
    for (const CCodingCase& c : cases) {
        EXPECT_EQ(EncodeFormatted(c.raw, false), c.display);
        EXPECT_EQ(DecodeFormatted(c.display, false), c.raw) << c.display;
    }
    // The literal is in two pieces because F is a hex digit: written together, \x01F would be the
    // single byte 0x1F.
    EXPECT_EQ(EncodeFormatted("\x01" "F\x02", true), "\\bF\\e");
}

TEST(FormatterCoding, DecodesTypedEscapesAndKeepsUnknownOnes)
{
    EXPECT_EQ(DecodeFormatted("\\x1F", false), "\x1f");
    EXPECT_EQ(DecodeFormatted("\\x41", false), "A");
    EXPECT_EQ(DecodeFormatted("\\q", false), "\\q");
    EXPECT_EQ(DecodeFormatted("end\\", false), "end\\");
    EXPECT_EQ(DecodeFormatted("\\xZ1", false), "\\xZ1");
    EXPECT_EQ(DecodeFormatted("\\b\\e", false), "\\b\\e");
    EXPECT_EQ(DecodeFormatted("\\b\\e", true), "\x01\x02");
}

TEST(FormatterCoding, AnyByteStringRoundTripsWithCommandsCoded)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string raw(static_cast<std::size_t>(random() % 200), '\0');
        for (char& c : raw) c = static_cast<char>(random() & 0xFF);
        // The limit of 0 must cut nothing off, or the decoder could not return the whole of raw.
        EXPECT_EQ(DecodeFormatted(EncodeFormatted(raw, true, 0), true), raw);
    }
    std::string every;
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    EXPECT_EQ(DecodeFormatted(EncodeFormatted(every, true, 0), true), every);
}

TEST(FormatterCoding, DisplayStopsAtTheLimit)
{
    // A tab takes two characters: 499 tabs make 998, the 500th makes 1000, and the other 100 are
    // dropped.
    EXPECT_EQ(EncodeFormatted(std::string(600, '\t'), false), [] {
        std::string s;
        for (int i = 0; i < 500; ++i) s += "\\t";
        return s;
    }());
    // 999 characters written end the display even when one more would fit.
    std::string raw = "a" + std::string(600, '\t');
    EXPECT_EQ(EncodeFormatted(raw, false).size(), 999u);
    // A four-character escape that would pass the limit is left out.
    EXPECT_EQ(EncodeFormatted(std::string(997, 'a') + "\x03", false).size(), 997u);
}

TEST(FormatterCoding, RemovesCommandRunsAndTheFinalEnd)
{
    EXPECT_EQ(RemoveCommandRuns("a\x01" "Bold\x02" "b\x17"), "ab");
}

struct CHistoryCase
{
    const char* name;
    std::vector<std::string> before;
    std::string text;
    bool caseSensitive;
    int maxCount;
    std::vector<std::string> after;
};

TEST(SearchHistory, FollowsTheHistoryRule)
{
    std::vector<std::string> twenty;
    for (int i = 0; i < 20; ++i) twenty.push_back("t" + std::to_string(i));
    std::vector<std::string> twentyAfter = twenty;
    twentyAfter.pop_back();
    twentyAfter.insert(twentyAfter.begin(), "new");
    // An equal entry further down is removed before the text goes to the front. If the top entry
    // is already equal, the list stays untouched, so adding "word" case-blind leaves the old
    // spelling "Word".
    const CHistoryCase cases[] = {
        {"case-blind replaces", {"a", "b", "word", "c"}, "Word", false, 20, {"Word", "a", "b", "c"}},
        {"case-sensitive keeps both", {"a", "b", "word", "c"}, "Word", true, 20, {"Word", "a", "b", "word", "c"}},
        {"top stays", {"Word", "a"}, "word", false, 20, {"Word", "a"}},
        {"exact top stays", {"Word", "a"}, "Word", true, 20, {"Word", "a"}},
        {"full loses its last", twenty, "new", false, 20, twentyAfter},
        {"empty list", {}, "x", false, 20, {"x"}},
    };
    for (const CHistoryCase& c : cases) {
        std::vector<std::string> items = c.before;
        AddToHistoryList(items, c.text, c.caseSensitive, c.maxCount);
        EXPECT_EQ(items, c.after) << c.name;
    }
}

TEST(SearchHistory, JoinsWithByteOne)
{
    // The empty middle entry gives two separators in a row, and splitting must not swallow it.
    const std::vector<std::string> items{"a\tb", "", "c"};
    EXPECT_EQ(JoinHistory(items), std::string("a\tb\x01\x01" "c"));
    EXPECT_EQ(SplitHistory(JoinHistory(items)), items);
    EXPECT_TRUE(SplitHistory("").empty());
}

TEST(SearchSettingsSection, RoundTripsThroughTheSettingsFile)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kv-search-settings.ini";
    CSearchSettings& s = SearchSettings();
    const CSearchSettings saved = s;
    s.lookInCaption = 0;
    s.caseSensitive = 1;
    s.from = JoinHistory({"wh\x1ft", "a\tb?"});
    s.fileMaskHistory = "*.txt";
    s.color = 255;
    {
        CSettingsIniFile file(true, path.c_str());
        ExchangeSearchSettings(file);
        ASSERT_TRUE(file.Save());
    }
    std::ifstream in(path);
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("[Search]"), std::string::npos);
    EXPECT_NE(content.find("From00=<wh?t>"), std::string::npos) << content;
    EXPECT_NE(content.find("From01=<a\\tb\\?>"), std::string::npos) << content;
    EXPECT_EQ(content.find("LookInText"), std::string::npos) << "defaults are not written";
    // Back to the defaults, so that the values checked below can only come from the file.
    s = CSearchSettings{};
    {
        CSettingsIniFile file(false, path.c_str());
        ExchangeSearchSettings(file);
    }
    EXPECT_EQ(s.lookInCaption, 0);
    EXPECT_EQ(s.caseSensitive, 1);
    EXPECT_EQ(s.from, JoinHistory({"wh\x1ft", "a\tb?"}));
    EXPECT_EQ(s.fileMaskHistory, "*.txt");
    EXPECT_EQ(s.color, 255);
    // This key is not in the file, so reading has to leave the default of 1 standing.
    EXPECT_EQ(s.lookInText, 1);
    s = saved;
    std::filesystem::remove(path);
}

} // namespace
