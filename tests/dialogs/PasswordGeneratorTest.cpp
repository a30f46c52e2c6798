/*
 * Builds a password alphabet from two options and draws random characters from it. The tests pin
 * the size and ends of each alphabet, then check that a long password uses its letters and no
 * others, and that length 0 gives an empty text.
 */
#include "dialogs/PasswordGenerator.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(PasswordGenerator, TheOptionsChooseTheGroups)
{
    struct Case { bool lettersOnly, lowerCaseOnly; std::size_t size; const char* ends; };
    // The 94 are the printable ASCII characters without the blank. Letters only leaves 2 x 26 =
    // 52, lower case only takes 26 capitals off (68), and both together leave 26.
    const Case cases[] = {
        {false, false, 94, "/?"}, {true, false, 52, "YZ"}, {false, true, 68, "/?"}, {true, true, 26, "yz"}};
    for (const Case& c : cases) {
        const std::string alphabet = PasswordAlphabet({c.lettersOnly, c.lowerCaseOnly});
        EXPECT_EQ(alphabet.size(), c.size);
        EXPECT_EQ(alphabet.rfind("abcdefghijklmnopqrtsuvwxyz", 0), 0u);
        EXPECT_EQ(alphabet.substr(alphabet.size() - 2), c.ends);
        EXPECT_EQ(std::set<char>(alphabet.begin(), alphabet.end()).size(), c.size) << "no character twice";
    }
}

TEST(PasswordGenerator, CharactersComeFromTheWholeAlphabetOnly)
{
    const std::string alphabet = PasswordAlphabet({true, true});
    const std::string password = RandomPassword(alphabet, 2000);
    ASSERT_EQ(password.size(), 2000u);
    EXPECT_EQ(password.find_first_not_of(alphabet), std::string::npos);
    // 2000 draws from 26 letters miss one with a chance far below one in a billion.
    EXPECT_EQ(std::set<char>(password.begin(), password.end()).size(), 26u);
    EXPECT_EQ(RandomPassword(alphabet, 0), "");
}

} // namespace
