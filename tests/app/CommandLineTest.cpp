// The command-line parser: switches, file names, quoting, "SEND:" targets and over-long tokens.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "elements/ElemData.h"
#include "topics/CollData.h"

namespace {

// One command line with the outcome expected of it. The defaults are what a line without switches
// gives: splash shown, no root file, and the current folder as the data folder.
struct ParseCase
{
    const char* name;
    std::string text;
    bool result;
    std::vector<std::string> files;
    bool splash = true;
    std::string rootPath;
    std::string dataFolder = "/cur/";
    std::string mail, news, file;
};

// Lets a table row stop after the last value that matters to it. The name is kept as a bare
// pointer, so it has to be a string literal.
ParseCase Case(const char* name, std::string text, bool result, std::vector<std::string> files, bool splash = true,
               std::string root = "", std::string folder = "/cur/", std::string mail = "", std::string news = "",
               std::string file = "")
{
    return {name, std::move(text), result, std::move(files), splash, std::move(root), std::move(folder),
            std::move(mail), std::move(news), std::move(file)};
}

class CommandLineParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(CommandLineParse, ReadsSwitchesAndNames)
{
    const ParseCase& c = GetParam();
    CCommandLine line;
    EXPECT_EQ(ParseCommandLine(c.text, "/cur/", line), c.result);
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.showSplash, c.splash);
    EXPECT_EQ(line.rootFilePath, c.rootPath);
    // No row sets this flag on its own: it must be true exactly when a root file path was read.
    EXPECT_EQ(line.dataFileGiven, !c.rootPath.empty());
    // A line ended by a quit switch returns false, and its data folder is then left unchecked.
    if (c.result) {
        EXPECT_EQ(line.dataFolder, c.dataFolder);
    }
    EXPECT_EQ(line.pendingMail, c.mail);
    EXPECT_EQ(line.pendingNews, c.news);
    EXPECT_EQ(line.pendingFile, c.file);
    EXPECT_TRUE(line.refused.empty());
}

// A word starting with "/" that is no known switch stays a file name, because absolute paths look
// like that, whereas an unknown "-" word is dropped: "-XYZ a" yields only "a". A root file also
// sets the data folder to its own directory, so "/O:/data/x/Main.kvb" gives "/data/x/". The table
// is parsed without an importer, which is why the targets after "-SEND:" come back as plain names.
const ParseCase kParseCases[] = {
    Case("Empty", "", true, {}),
    Case("Names", "a.kvb  b", true, {"a.kvb", "b"}),
    Case("QuotedBlanks", "\"my notes.kvb\" x", true, {"my notes.kvb", "x"}),
    Case("AbsolutePathsAreNames", "/home/u/a.kvb /tmp/profiles.kvb", true, {"/home/u/a.kvb", "/tmp/profiles.kvb"}),
    Case("NoSplashAnyCase", "-nosplash /NoSplash", true, {}, false),
    Case("QuitEndsAfterEarlierItems", "a.kvb /quit b.kvb", false, {"a.kvb"}),
    Case("DashQuitByItsFirstLetters", "-QUITNOW", false, {}),
    Case("RootFileAndFolder", "/O:/data/x/Main.kvb n.kvb", true, {"n.kvb"}, true, "/data/x/Main.kvb", "/data/x/"),
    Case("RootFileQuoted", "-o:\"/data/my x/Main.kvb\"", true, {}, true, "/data/my x/Main.kvb", "/data/my x/"),
    Case("MailKeepsItsSwitchNameAndStopsAtABlank", "/MAILTO:a@b.c more", true, {"more"}, true, "", "/cur/", "MAILTO:a@b.c"),
    Case("NewsAndFile", "-NEWS:news://h/g -FILE:/t/a.txt", true, {}, true, "", "/cur/", "", "NEWS:news://h/g", "FILE:/t/a.txt"),
    Case("BareNewsLinkOfTheDesktop", "/O:/d/O.kvb news:alt.test a.kvb", true, {"a.kvb"}, true, "/d/O.kvb", "/d/", "",
         "news:alt.test"),
    Case("BareNntpLinkAnyCase", "NNTP://h/g/1-2", true, {}, true, "", "/cur/", "", "NNTP://h/g/1-2"),
    Case("NewsWithoutColonIsAName", "news", true, {"news"}),
    Case("UnknownDashSwitchIgnored", "-XYZ a", true, {"a"}),
    Case("UnknownSendTypeLeavesTargetsAsNames", "-DEST:/d/ -SEND:/t/in.txt one two", true, {"one", "two"}),
};

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineParse, ::testing::ValuesIn(kParseCases),
                         [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(CommandLineTest, SendAppendsTheImportToEveryTargetKeepingTheirCase)
{
    std::vector<std::pair<std::string, int>> appended;
    // Knows a single file and answers null for others. The topic carries one child, so the count
    // of 1 seen by the appender shows that the imported topic itself arrived.
    auto importer = [](const std::string& file) -> CCollectionData* {
        if (file != "/t/in.txt")
            return nullptr;
        auto* topic = new CCollectionData;
        topic->AppendChild(new CCollectionData);
        return topic;
    };
    auto appender = [&](const std::string& path, CCollectionData* imported) {
        appended.emplace_back(path, imported->GetChildCount());
    };
    CCommandLine line;
    ASSERT_TRUE(ParseCommandLine("-DEST:/d/ -SEND:/t/in.txt Notes Work.KVB -NOSPLASH other", "/cur/", line, importer,
                                 appender));
    // The folder, the target and, if missing, ".kvb" are joined. "Notes" gets the extension, while
    // "Work.KVB" already has it in capitals and is left as typed.
    const std::vector<std::pair<std::string, int>> expected = {{"/d/Notes.kvb", 1}, {"/d/Work.KVB", 1}};
    EXPECT_EQ(appended, expected);
    EXPECT_FALSE(line.showSplash);
    // The next switch ends the list of targets, so "other" after "-NOSPLASH" is an ordinary file
    // again.
    EXPECT_EQ(line.files, std::vector<std::string>{"other"});

    // A folder without its "/" is glued to the name.
    appended.clear();
    ASSERT_TRUE(ParseCommandLine("-DEST:/d -SEND:/t/in.txt n", "/cur/", line, importer, appender));
    ASSERT_EQ(appended.size(), 1u);
    EXPECT_EQ(appended[0].first, "/dn.kvb");
}

TEST(CommandLineTest, OverlongTokensAreRefusedWithAMessageNotCut)
{
    // One character over the limit and exactly at it: the limit itself is still accepted.
    const std::string longName(kMaxCommandToken + 1, 'n');
    const std::string fits(kMaxCommandToken, 'f');
    CCommandLine line;
    ASSERT_TRUE(ParseCommandLine(longName + " " + fits + " -O:/" + longName, "/cur/", line));
    EXPECT_EQ(line.files, std::vector<std::string>{fits});
    // The overlong "-O:" token is dropped whole, so the data file stays unset and the folder stays
    // the current one. Together with the long name that makes two refusals.
    EXPECT_FALSE(line.dataFileGiven);
    EXPECT_EQ(line.dataFolder, "/cur/");
    ASSERT_EQ(line.refused.size(), 2u);
    EXPECT_NE(line.refused[0].find("longer than 259 characters"), std::string::npos);
}

TEST(CommandLineTest, ArgumentsJoinSoThatTheyParseBackAlike)
{
    const char* argv[] = {"korvane", "/home/u/my notes.kvb", "-O:/d/a b/Overview.kvb", "-NOSPLASH", "plain"};
    // The count of 5 includes the program's own name, which is not carried into the text: only the
    // two real names come back as files. Arguments with blanks must be quoted in the text, or "my
    // notes.kvb" would parse as two names.
    const std::string text = JoinArguments(5, argv);
    CCommandLine line;
    ASSERT_TRUE(ParseCommandLine(text, "/cur/", line));
    EXPECT_EQ(line.files, (std::vector<std::string>{"/home/u/my notes.kvb", "plain"}));
    EXPECT_EQ(line.rootFilePath, "/d/a b/Overview.kvb");
    EXPECT_FALSE(line.showSplash);
}

TEST(CommandLineTest, FileListTravelsWithNulSeparators)
{
    // Each name ends with a NUL and one more NUL ends the list; an empty list is two NULs. The
    // lengths are given because a string built from the literal alone would stop at its first NUL:
    // "a", NUL, "b c", NUL, NUL makes 1 + 1 + 3 + 1 + 1 = 7.
    EXPECT_EQ(FileListText({}), std::string("\0\0", 2));
    EXPECT_EQ(FileListText({"a", "b c"}), std::string("a\0b c\0\0", 7));
    EXPECT_EQ(SplitFileList(FileListText({"a", "b c"})), (std::vector<std::string>{"a", "b c"}));
    EXPECT_TRUE(SplitFileList(FileListText({})).empty());
    // A list cut short still yields the names it holds.
    EXPECT_EQ(SplitFileList(std::string("a\0b", 3)), (std::vector<std::string>{"a", "b"}));
}

} // namespace
