/*
 * Exercises the mail placement logs, which are notes in the topic tree, and the user action log,
 * which is a file in the data folder. The fixture builds a root topic with an Inbox below it,
 * installs it as the application's root and switches the mail logs on. The tests then log
 * something and look at the notes, the tree's child counts or the file. The settings and the
 * installed host are global, so TearDown has to put both back.
 */
#include <string>

#include "AppFixture.h"
#include "app/AppLogs.h"
#include "app/AppSettings.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "foundation/logfile.h"
#include "platform/File.h"
#include "support/ScratchDataFolder.h"
#include "support/TestMessageHost.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "support/ElementHosts.h"

namespace {

class CRootHost : public IElementHost
{
public:
    CTestRootFile root;
};

class AppLogsTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        SetThreadContext(&m_context);
        RegisterDocumentModel();
        root = new CCollectionData;
        root->SetCaption("Overview");
        inbox = new CCollectionData;
        inbox->SetCaption("Inbox");
        root->AppendChild(inbox);
        host.root = root;
        ElementsHost().application.Install(&host);
        theAppSettings.saveMailSorting = 1;
        theAppSettings.saveSentMailLocation = 1;
    }
    void TearDown() override
    {
        // The settings go back to their defaults for the next test. The host is uninstalled before
        // the root it refers to is deleted.
        theAppSettings = CAppSettings();
        ElementsHost().application.Uninstall();
        delete root;
        SetThreadContext(nullptr);
        AppModelTest::TearDown();
    }
    static std::string Text(CElementData* note) { return static_cast<CDocData*>(note)->GetTextRef(); }

    CGlobalData m_context;
    CRootHost host;
    CCollectionData* root = nullptr;
    CCollectionData* inbox = nullptr;
};

TEST_F(AppLogsTest, PlacementsGoToTheTopOfTheirLogNotes)
{
    LogMailPlacement("Hello", "ann@example.org", inbox, "");
    CElementData* log = GetReceivedMailLog(false);
    ASSERT_NE(dynamic_cast<CDocData*>(log), nullptr);
    EXPECT_EQ(log->GetParentElement(), root);
    EXPECT_EQ(log->GetCaption(), "Received e-mail log");

    LogMailPlacement("", "bob@example.org", inbox, "marked read");
    const std::string text = Text(log);
    const std::size_t newest = text.find("' from bob@example.org placed into Overview\\Inbox and marked read");
    const std::size_t oldest = text.find(" message 'Hello' from ann@example.org placed into Overview\\Inbox");
    ASSERT_NE(newest, std::string::npos) << text;
    ASSERT_NE(oldest, std::string::npos) << text;
    EXPECT_LT(newest, oldest);
    EXPECT_NE(text.find(" message '' from bob"), std::string::npos);
    // "\n" and a time as "%m/%d/%Y %H:%M:%S" open each line.
    const std::size_t stamp = text.find('\n');
    ASSERT_NE(stamp, std::string::npos);
    // Counted from the line break, the month takes offsets 1 and 2, so the slashes fall on 3 and
    // 6. The whole stamp is 19 characters long, which puts the text after it at offset 20.
    EXPECT_EQ(text[stamp + 3], '/');
    EXPECT_EQ(text[stamp + 6], '/');
    EXPECT_EQ(text.substr(stamp + 20, 9), " message ");

    LogSentMailPlacement("Report", "carl@example.org", inbox);
    EXPECT_NE(Text(GetSentMailLog(true)).find(" message 'Report' to carl@example.org placed into Overview\\Inbox"),
              std::string::npos);
}

TEST_F(AppLogsTest, NoLogIsMadeWhenOffOrWhenAnotherItemHasItsCaption)
{
    theAppSettings.saveMailSorting = 0;
    LogMailPlacement("Hello", "ann", inbox, "");
    EXPECT_EQ(root->GetChildCount(4), 1);

    CTestMessageHost messages;
    std::string shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown = text;
        return Msg::IdOk;
    };
    // Asking for a log that does not exist gives null and tells the user, rather than making one.
    EXPECT_EQ(GetReceivedMailLog(false), nullptr);
    EXPECT_EQ(shown, "No received e-mail log found");

    theAppSettings.saveMailSorting = 1;
    auto* topic = new CCollectionData;
    topic->SetCaption("Received e-mail log");
    root->AppendChild(topic);
    // Assertions are off around this call because the caption belongs to a topic and not to a
    // note. The topic must not be written to, and no second item may appear: Inbox and the topic
    // make 2.
    AssertEnabled = false;
    LogMailPlacement("Hello", "ann", inbox, "");
    AssertEnabled = true;
    EXPECT_EQ(root->GetChildCount(4), 2);
    EXPECT_EQ(topic->GetChildCount(4), 0);
}

TEST_F(AppLogsTest, TheUserActionLogIsScrambledOnDiskAndReadsPlain)
{
    CLogFile& log = GetUserActionLog();
    CFile* file = log.Open();
    ASSERT_NE(file, nullptr);
    const std::string text = "Join selected items\r\n";
    file->Write(text.data(), static_cast<UINT>(text.size()));
    log.Close();
    const std::string onDisk = CScratchDataFolder::ReadFile(m_scratch.Path() + "UACTIONS.TXT");
    ASSERT_EQ(onDisk.size(), text.size());
    EXPECT_EQ(onDisk.find("Join"), std::string::npos);
    // Two different bytes combined with their plain text give the same value, so both are
    // scrambled with one key byte. The length stays as it was.
    EXPECT_EQ(static_cast<unsigned char>(onDisk[0] ^ text[0]), static_cast<unsigned char>(onDisk[1] ^ text[1]));
    std::string read;
    log.ReadToString(read);
    EXPECT_EQ(read, text);
}

} // namespace

TEST_F(AppLogsTest, UserActionsAreTracedAndAnEmptyOneWritesNothing)
{
    LogUserAction(nullptr);
    LogUserAction("");
    EXPECT_EQ(m_scratch.LogText(), "");
    LogUserAction("Global options...");
    // The false leaves out the line break that the call above appends by default.
    LogUserAction("Join", false);
    EXPECT_EQ(m_scratch.LogText(), "Global options...\r\nJoin");
}
