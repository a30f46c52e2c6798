#include "foundation/FileChooserRules.h"
#include "foundation/AppUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(FileChooserRulesTest, ChosenNameGetsTheExtensionOfItsFilter)
{
    struct Case {
        const char* path;
        const char* pattern;
        bool mustExist;
        const char* defaultIn;
        const char* result;
        const char* defaultOut;
    } cases[] = {
        {"/d/notes", "*.txt", false, "", "/d/notes.txt", ""},
        {"/d/notes", "*.txt;*.log", false, "", "/d/notes.txt", ""},
        {"/d/notes", "*.*", false, "", "/d/notes.", ""},
        {"/d/notes.", "*.txt", false, "kvb", "/d/notes.", ""},       // a final dot: no extension
        {"/d/notes", "*.txt", false, "kvb", "/d/notes", ""},         // the default extension decides
        {"/d/notes", "*.txt", true, "", "/d/notes", ""},             // an open dialog leaves the name
        {"/d/notes.rtf", "*.txt", false, "", "/d/notes.rtf", "rtf"}, // the typed extension is taken over
    };
    for (const Case& c : cases) {
        std::string extension = c.defaultIn;
        EXPECT_EQ(SettleChosenExtension(c.path, c.pattern, c.mustExist, extension), c.result) << c.path << " " << c.pattern;
        EXPECT_EQ(extension, c.defaultOut) << c.path << " " << c.pattern;
    }
}

TEST(FileChooserRulesTest, EachKindStartsWhereItWasLastLeft)
{
    ForgetFileChooserChoices();
    SetDataFolder("/home/u/data/");
    EXPECT_EQ(GetFileChooserStart(0, "").folder, "/home/u/data");
    EXPECT_EQ(GetFileChooserStart(3, "/given/name.txt").folder, "/given");
    EXPECT_EQ(GetFileChooserStart(3, "name.txt").folder, "");

    RememberFileChooserChoice(3, "/pictures/a.png", 2);
    RememberFileChooserChoice(7, "/exports/b.htm", 3);
    RememberFileChooserChoice(0, "/elsewhere/c.kvb", 4); // kind 0 remembers nothing
    EXPECT_EQ(GetFileChooserStart(3, "").folder, "/pictures");
    EXPECT_EQ(GetFileChooserStart(3, "").filterIndex, 2);
    EXPECT_EQ(GetFileChooserStart(8, "").folder, "/exports"); // 8 shares 7's folder
    EXPECT_EQ(GetFileChooserStart(8, "").filterIndex, 2);
    EXPECT_EQ(GetFileChooserStart(0, "").folder, "/home/u/data");
    EXPECT_EQ(GetFileChooserStart(1, "").filterIndex, 1);
    ForgetFileChooserChoices();
}

TEST(FileChooserRulesTest, NamesAndAddressesAsTheyMayBeUsedAndShown)
{
    std::string message;
    for (const char* bad : {"../notes", "a/b", "a\\b", "..", "."}) {
        message.clear();
        EXPECT_FALSE(CheckPlainFileName(bad, message)) << bad;
        EXPECT_FALSE(message.empty());
    }
    EXPECT_TRUE(CheckPlainFileName("Report..final.txt", message));

    struct Case {
        const char* address;
        const char* shown;
    } cases[] = {
        {"ftp://user:secret@host/dir/file.kvb", "ftp://user@host/dir/file.kvb"},
        {"ftp://user:p@ss@host", "ftp://user@host"},
        {"ftp://user@host/x", "ftp://user@host/x"},
        {"http://host:8080/a@b", "http://host:8080/a@b"}, // an @ in the path is no user part
        {"/local/path", "/local/path"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HidePasswordInAddress(c.address), c.shown) << c.address;
}

} // namespace
