// The passwords that opened data files in this run: each copy has one owner that wipes it, the
// list of remembered ones included, whichever way the program ends.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "datafiles/FileDataInternal.h"
#include "datafiles/FilePasswords.h"
#include "datafiles/PasswordCopy.h"

namespace {

std::vector<std::string> RememberedNewestFirst()
{
    std::vector<std::string> seen;
    TryRememberedPasswords([&](const char* p) {
        seen.emplace_back(p);
        return false;
    });
    return seen;
}

class RememberedPasswords : public testing::Test
{
protected:
    void SetUp() override { ForgetAllPasswords(); }
    void TearDown() override { ForgetAllPasswords(); }
};

TEST_F(RememberedPasswords, TheNewestComesFirstAndTheOneThatOpenedIsACopyOfItsOwn)
{
    RememberPassword("FIRST");
    RememberPassword("SECOND");
    RememberPassword("");
    RememberPassword(nullptr);
    RememberPassword("FIRST");
    EXPECT_EQ(RememberedNewestFirst(), (std::vector<std::string>{"FIRST", "SECOND"}));

    // The caller keeps what it was given after the list is wiped.
    CPasswordCopy opened = TryRememberedPasswords([](const char* p) { return std::string(p) == "SECOND"; });
    ForgetAllPasswords();
    ASSERT_FALSE(opened.Empty());
    EXPECT_STREQ(opened.Get(), "SECOND");
    EXPECT_TRUE(RememberedNewestFirst().empty());
    EXPECT_TRUE(TryRememberedPasswords([](const char*) { return true; }).Empty());

    CPasswordCopy moved = std::move(opened);
    EXPECT_TRUE(opened.Empty()) << "a moved copy leaves no second owner";
    EXPECT_STREQ(moved.Get(), "SECOND");
    moved.Wipe();
    EXPECT_TRUE(moved.Empty());
}

// A program that ends without the closing routine (an early return, an exit from elsewhere)
// still has its remembered copies freed by their owner: the leak checker of the sanitizer
// build reports any copy left behind and fails the exit.
TEST_F(RememberedPasswords, ACopyLeftInTheListAtTheEndIsFreedByItsOwner)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RememberPassword("LEFT-BEHIND");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
