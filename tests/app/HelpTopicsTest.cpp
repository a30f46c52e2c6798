/*
 * Checks the way from a help topic number to a page in the browser: the page table, the file
 * address with its optional section, and the start of the opener. The table and address tests read
 * the real help folder that the build puts beside the program. The opening tests put a fake
 * xdg-open on PATH and read back the arguments it recorded, or look at the message shown when help
 * is missing or no browser can be started.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/AppFixture.h"
#include "app/HelpTopics.h"
#include "foundation/FoundationHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/UtilFiles.h"
#include "platform/UiBridge.h"
#include "support/TestMessageHost.h"

namespace {

TEST(HelpPages, TopicsMapToTheirPages)
{
    // The rows include several topics that share a page and the numbers just outside the range 1
    // to 272, which give an empty page.
    const struct {
        int topic;
        const char* page;
    } cases[] = {
        {1, "index.htm"},
        {2, "01 Installation/0_About.htm"},
        {3, "01 Installation/0_About.htm"},
        {4, "01 Installation/0_About.htm"},
        {5, "01 Installation/1_Welcome.htm"},
        {19, "02 Starting/8_Whats New.htm"},
        {57, "05 Miscellaneous/2_Selector_Features/H_Presentation_Mode.htm"},
        {139, "10 Calendar/6_Done_Events.htm"},
        {140, "10 Calendar/K_Multi_Day_Events.htm"},
        {141, "10 Calendar/7_Alarms.htm"},
        {218, "18 E-mail/A_Deliveries.htm"},
        {219, "18 E-mail/A_Deliveries.htm"},
        {224, "18 E-mail/F_Importing.htm"},
        {259, "21 Options/6_Font.htm"},
        {263, "21 Options/C_Update.htm"},
        {264, "22 Troubleshooting/1_Introduction.htm"},
        {272, "23 Appendix/C_Miscellaneous.htm"},
        {0, ""},
        {-1, ""},
        {273, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetHelpPage(c.topic), c.page) << c.topic;
}

TEST(HelpPages, EveryTopicHasAPageAndOnlyTheFourSharedPagesRepeat)
{
    // Topics are added in rising order, so each list of topics is already sorted.
    std::map<std::string, std::vector<int>> topicsOfPage;
    for (int topic = 1; topic <= 272; ++topic) {
        const std::string page = GetHelpPage(topic);
        // Stops here on a short name, because the substr below would throw if the name had fewer
        // than four characters.
        ASSERT_GT(page.size(), 4u) << topic;
        EXPECT_EQ(page.substr(page.size() - 4), ".htm") << topic;
        topicsOfPage[page].push_back(topic);
    }
    std::vector<std::vector<int>> shared;
    for (const auto& [page, topics] : topicsOfPage)
        if (topics.size() > 1)
            shared.push_back(topics);
    // The map runs in order of page names; sorting puts the groups in order of topic numbers for
    // the comparison.
    std::sort(shared.begin(), shared.end());
    EXPECT_EQ(shared, (std::vector<std::vector<int>>{{2, 3, 4}, {218, 219}, {223, 224}, {258, 259}}));
}

// The path inside folder that a help address names, without its section; empty for any
// other address.
std::string PageOfAddress(const std::string& folder, const std::string& address)
{
    // Built with FileAddress so that the folder part is escaped in the same way as in the address
    // it is compared with.
    const std::string base = FileAddress(folder);
    if (address.rfind(base, 0) != 0)
        return std::string();
    std::string path;
    // FileAddress writes a hash in a name as %23, so a plain one can only start the section.
    // Without a section, find returns npos; npos less the base length is still larger than the
    // rest, and substr then takes everything to the end.
    const std::string escaped = address.substr(base.size(), address.find('#') - base.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '%' && i + 2 < escaped.size()) {
            // Turns two hex digits into one byte, so "%20" becomes a blank. The index moves on by
            // 2 here and by 1 in the loop, which passes all three characters.
            path += static_cast<char>(std::stoi(escaped.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += escaped[i];
        }
    }
    return path;
}

TEST(HelpPages, EveryTopicOpensAPageThatIsThereAndHoldsItsSection)
{
    const std::string folder = GetHelpFolder();
    ASSERT_TRUE(FileExists(folder + "index.htm")) << "the build puts the help pages beside the program";
    for (int topic = 1; topic <= 272; ++topic) {
        const std::string address = HelpAddress(folder, topic);
        // Taken from the address and not from GetHelpPage, since the two can differ: topic 140 has
        // a page of its own in the table but opens as a section of its chapter's index.htm.
        const std::string page = PageOfAddress(folder, address);
        ASSERT_FALSE(page.empty()) << topic << ": " << address;
        EXPECT_TRUE(FileExists(folder + page)) << topic << ": " << address;
        const std::string text = CScratchDataFolder::ReadFile(folder + page);
        EXPECT_EQ(text.find("No help page yet"), std::string::npos) << topic;
        const std::size_t hash = address.find('#');
        // A section is named after its topic, such as "#t140".
        if (hash != std::string::npos)
            EXPECT_EQ(address.substr(hash), "#t" + std::to_string(topic));
    }
    // The pages that the start-up guide, the delete question and the note password dialog open
    // speak of what they are asked from.
    const struct {
        int topic;
        const char* words;
    } covered[] = {{12, "selector"}, {41, "Recycle Bin"}, {53, "restore"}, {71, "password"}, {101, "search dialog"}};
    for (const auto& c : covered) {
        const std::string address = HelpAddress(folder, c.topic);
        const std::string text = CScratchDataFolder::ReadFile(folder + PageOfAddress(folder, address));
        const std::size_t hash = address.find('#');
        // Searching from the section's id keeps words in earlier sections of the chapter from
        // counting. An address without a section is searched from the start of its page.
        const std::size_t section =
            hash == std::string::npos ? 0 : text.find("id=\"" + address.substr(hash + 1) + "\"");
        ASSERT_NE(section, std::string::npos) << c.topic << " has no section in its chapter";
        EXPECT_NE(text.find(c.words, section), std::string::npos) << c.topic;
    }
}

TEST(HelpPages, FileAddressEscapesBlanksAndOtherBytes)
{
    EXPECT_EQ(FileAddress("/opt/kv/help/02 Starting/8_Whats New.htm"),
              "file:///opt/kv/help/02%20Starting/8_Whats%20New.htm");
    // Characters with a meaning in a URL, the quote and bytes above 127 become a percent sign with
    // two upper-case hex digits; slashes stay as separators.
    EXPECT_EQ(FileAddress("/a/b#c?d%e&f'g\xE9"), "file:///a/b%23c%3Fd%25e%26f%27g%E9");
}

// A scratch folder with a fake "xdg-open" first on PATH that writes its argument count and
// arguments, one a line, to a file.
class HelpOpening : public AppModelTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the paths below lie in its scratch folder.
        AppModelTest::SetUp();
        m_bin = m_scratch.Path() + "bin/";
        std::filesystem::create_directory(m_bin);
        m_record = m_scratch.Path() + "opened.txt";
        // The script writes a .part file and then renames it, so the record appears complete and
        // the polling reader cannot catch it half written. The argument count comes first, which
        // reveals an address that was split at a blank.
        CScratchDataFolder::WriteFile(m_bin + "xdg-open",
                                      "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + m_record + ".part\"\nmv \"" +
                                          m_record + ".part\" \"" + m_record + "\"\n");
        std::filesystem::permissions(m_bin + "xdg-open", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        // The folder goes in front of the old PATH, without its closing slash, so the fake is
        // found before an installed xdg-open.
        setenv("PATH", (m_bin.substr(0, m_bin.size() - 1) + ":" + m_oldPath).c_str(), 1);
        InstallHelpOpener();
    }
    void TearDown() override
    {
        // The opener and PATH belong to the whole process and are put back before the base fixture
        // ends.
        FoundationHost().help.Uninstall();
        setenv("PATH", m_oldPath.c_str(), 1);
        AppModelTest::TearDown();
    }
    // The arguments the opener was started with; empty when it was not within two seconds.
    std::vector<std::string> OpenedArguments()
    {
        // The opener runs as a process of its own, so its record can appear after the call has
        // returned: up to 200 waits of 10 ms.
        for (int wait = 0; wait < 200 && !FileExists(m_record); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::istringstream in(CScratchDataFolder::ReadFile(m_record));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // Removed so that the next call waits for a new record; removing a file that is not there
        // is no error.
        std::filesystem::remove(m_record);
        return lines;
    }

    std::string m_bin, m_record, m_oldPath;
};

TEST_F(HelpOpening, HelpOpensTheTopicsPageBesideTheProgramInTheBrowser)
{
    const std::string help = FileAddress(GetHelpFolder());
    ASSERT_TRUE(FileExists(GetHelpFolder() + "index.htm")) << "the build puts the help pages beside the program";
    const struct {
        int topic;
        std::string address;
    } cases[] = {
        {1, help + "index.htm"},
        {19, help + "02%20Starting/8_Whats%20New.htm"},
        {263, help + "21%20Options/C_Update.htm"},
        {140, help + "10%20Calendar/index.htm#t140"}, // its section of the chapter's page
        {273, help + "index.htm"},
    };
    for (const auto& c : cases) {
        SetHelpTopic(c.topic);
        ShowHelpTopic();
        // The "1" is the argument count: blanks in the path are escaped, so the address arrives as
        // one argument.
        EXPECT_EQ(OpenedArguments(), (std::vector<std::string>{"1", c.address})) << c.topic;
    }
    // The number past the last topic opened index.htm but is kept as it was set.
    EXPECT_EQ(GetHelpTopic(), 273);
}

TEST_F(HelpOpening, HelpMenuCommandsSetTheirTopicsAndOpenThem)
{
    const std::string help = FileAddress(GetHelpFolder());
    // The menu commands set the topic and open it in one call, so no ShowHelpTopic is needed.
    OnHelpWhatsNew();
    EXPECT_EQ(GetHelpTopic(), 19);
    EXPECT_EQ(OpenedArguments(), (std::vector<std::string>{"1", help + "02%20Starting/8_Whats%20New.htm"}));
    OnHelpTroubleshooting();
    EXPECT_EQ(GetHelpTopic(), 264);
    EXPECT_EQ(OpenedArguments(), (std::vector<std::string>{"1", help + "22%20Troubleshooting/1_Introduction.htm"}));
    OnHelpContents();
    EXPECT_EQ(GetHelpTopic(), 1);
    EXPECT_EQ(OpenedArguments(), (std::vector<std::string>{"1", help + "index.htm"}));
}

TEST_F(HelpOpening, MissingHelpNamesWhereItWasExpectedAndOpensNothing)
{
    CTestMessageHost messages;
    std::vector<std::pair<std::string, unsigned>> shown;
    messages.showMessage = [&](const std::string& text, unsigned style) {
        shown.push_back({text, style});
        return 1;
    };
    // This folder is not created, so index.htm cannot be found in it.
    const std::string folder = m_scratch.Path() + "no help/";
    bool opened = false;
    // The callback stands for the browser; the flag stays false because the missing page is
    // noticed before it is called. The message names index.htm although topic 19 has another page.
    OpenHelpAt(19, folder, [&](const std::string&) { return opened = true; });
    EXPECT_FALSE(opened);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Cannot locate the " + folder +
                                  "index.htm Help file. Check that the file exists in Korvane directory. If it "
                                  "doesn't, you need to reinstall Korvane.");
    // The mask leaves just the icon part of the style, so the buttons do not matter here.
    EXPECT_EQ(shown[0].second & Msg::IconMask, Msg::IconStop);
}

TEST_F(HelpOpening, HelpThatNoBrowserCanShowSaysSo)
{
    CTestUiLoop loop;
    CTestMessageHost messages;
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return 1;
    };
    const std::string address = FileAddress(GetHelpFolder()) + "02%20Starting/8_Whats%20New.htm";
    const std::string expected = "The help page " + address +
                                 " could not be shown: no web browser was found to open it.\nInstall a web browser, "
                                 "or set the desktop's default browser for \"xdg-open\".";
    const struct {
        const char* what;
        const char* opener; // null: no opener on the path
    } cases[] = {
        {"no opener", nullptr},
        {"an opener without a browser", "#!/bin/sh\nexit 3\n"},
    };
    for (const auto& c : cases) {
        // Takes away the recording script from SetUp, or the script of the row before.
        std::filesystem::remove(m_bin + "xdg-open");
        if (c.opener) {
            CScratchDataFolder::WriteFile(m_bin + "xdg-open", c.opener);
            std::filesystem::permissions(m_bin + "xdg-open", std::filesystem::perms::owner_all);
        }
        // PATH holds nothing but the scratch folder, so an installed xdg-open cannot step in. The
        // script names /bin/sh by its full path and runs without PATH; TearDown restores the old
        // value.
        setenv("PATH", m_bin.substr(0, m_bin.size() - 1).c_str(), 1);
        shown.clear();
        SetHelpTopic(19);
        ShowHelpTopic();
        // The failure may be known only after ShowHelpTopic has returned, so the loop runs until a
        // message comes, for three seconds at most.
        EXPECT_TRUE(loop.RunUntil([&] { return !shown.empty(); }, 3000)) << c.what;
        EXPECT_EQ(shown, std::vector<std::string>{expected}) << c.what;
    }
}

TEST_F(HelpOpening, TopicZeroIsReportedAndStored)
{
    // Zero is written to the log but still stored, and showing it falls back to index.htm.
    SetHelpTopic(0);
    EXPECT_EQ(GetHelpTopic(), 0);
    EXPECT_NE(m_scratch.LogText().find("HelpTopic"), std::string::npos);
    ShowHelpTopic();
    EXPECT_EQ(OpenedArguments(), (std::vector<std::string>{"1", FileAddress(GetHelpFolder()) + "index.htm"}));
}

} // namespace
