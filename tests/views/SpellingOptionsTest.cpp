/*
 * Pins down the word checks and text conversions behind the dictionary options, and the edits to
 * the list of dictionary files. The string helpers are checked with literal inputs and exact
 * results. The list tests thread one settings object through a series of calls, so each
 * expectation depends on the calls before it.
 */
#include <gtest/gtest.h>

#include "views/Speller.h"
#include "views/SpellingOptions.h"

namespace {

TEST(SpellingOptions, AcceptableWordsJoinOnlyAtTheirSecondCharacter)
{
    const struct {
        const char* word;
        bool acceptable;
    } cases[] = {
        {"o'clock", true},     {"e-mail", true}, {"R&D", true},        {"x_y", true},
        {"rock'n'roll", false}, {"re-enter", false}, {"two words", false}, {"a,b", false},
        {"", false},           {"-x", false},    {"tab\tx", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAcceptableDictionaryWord(c.word), c.acceptable) << c.word;
    // Every character is a plain letter, so length alone must be what refuses this word.
    EXPECT_FALSE(IsAcceptableDictionaryWord(std::string(51, 'a')));
}

TEST(SpellingOptions, ReplacementsKeepTabsAndReturnsAsEscapes)
{
    EXPECT_EQ(EscapeReplacement("a\tb\rc"), "a\\tb\\rc");
    // Only the tab and return escapes turn back; an unknown escape and a lone trailing backslash
    // stay as they are.
    EXPECT_EQ(UnescapeReplacement("a\\tb\\rc\\n\\"), "a\tb\rc\\n\\");
    std::string word, replacement;
    SplitWordEntry("teh\tthe", &word, &replacement);
    EXPECT_EQ(word, "teh");
    EXPECT_EQ(replacement, "the");
    // The replacement still holds "the" here, so an entry without a tab must overwrite it with an
    // empty string.
    SplitWordEntry("alone", &word, &replacement);
    EXPECT_EQ(replacement, "");
}

TEST(SpellingOptions, TheListKeepsItsOrderAndDeletingTheDefaultClearsIt)
{
    CSpellerSettings settings;
    settings.dictionariesFailed = true;
    AddDictionaryPath(settings, "/d/a.pfw");
    AddDictionaryPath(settings, "/d/b.pfw");
    EXPECT_EQ(settings.dictionaries, "/d/a.pfw\r/d/b.pfw");
    EXPECT_FALSE(settings.dictionariesFailed);
    ToggleDefaultDictionary(settings, "/d/b.pfw");
    EXPECT_EQ(settings.defaultDictionary, "/d/b.pfw");
    // Removing index 0 shifts b.pfw down to 0, so the second removal hits the default itself.
    RemoveDictionaryPath(settings, 0);
    EXPECT_EQ(settings.defaultDictionary, "/d/b.pfw");
    RemoveDictionaryPath(settings, 0);
    EXPECT_EQ(settings.defaultDictionary, "");
    EXPECT_EQ(settings.dictionaries, "");
    ToggleDefaultDictionary(settings, "/d/c.pfw");
    ToggleDefaultDictionary(settings, "/d/c.pfw");
    EXPECT_EQ(settings.defaultDictionary, "");
}

TEST(SpellingOptions, DisplayTextShortensThePathAndMarksReadOnlyAndDefault)
{
    EXPECT_EQ(DictionaryDisplayText("/home/u/Personal.pfw", true, true, 80), "/home/u/Personal.pfw (r/o) (Default)");
    // The 24 characters are 8 for "/a/very/", 3 for the dots and 13 for "/Personal.pfw".
    const std::string shortened = DictionaryDisplayText("/a/very/long/folder/name/Personal.pfw", false, false, 24);
    EXPECT_EQ(shortened.size(), 24u);
    EXPECT_EQ(shortened, "/a/very/.../Personal.pfw");
}

} // namespace
