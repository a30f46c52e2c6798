// The mailbox import in the running program, driven by real X input: File, Import / Export,
// Import E-mail Messages, the source dialog taken with Thunderbird's local folders (found through
// the home folder's profiles.ini), a sub-folder unchecked in the tree of mail boxes, OK. The
// saved file holds the topics of read e-mails; the next run shows the folder unchecked again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EMailProgramFiles.h"
#include "email/DbxBuilder.h"
#include "ProgramDriver.h"

using namespace program_test;

namespace {

// Builds mbox text with one message for each subject; an empty list gives an empty string. The
// "From - " line starts a message and the blank line at its end closes it. The body carries a
// quoted ">From - " line, which is text and must not start another message: two subjects have to
// come out as two topics, not four.
std::string Mailbox(const std::vector<std::string>& subjects)
{
    std::string text;
    for (const std::string& subject : subjects)
        text += "From - Thu Aug 02 14:10:26 2001\nFrom: Ann Lee <ann@example.org>\nSubject: " + subject +
                "\nDate: Tue, 29 Dec 2026 10:15:00 +0100\n\nHello,\n>From - Mon Jan 01 10:00:00 2001\nbye\n\n";
    return text;
}

// Makes the missing parent folders first, so the calls can come in any order. Binary mode keeps
// the line ends as given, and the temporary stream is closed at the end of its statement, so the
// bytes are on disk before the program starts. Empty bytes make an empty file.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that can't be opened reads as an empty string, so a search in the result then fails as an
// ordinary expectation.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// File, Import / Export, Import E-mail Messages, the source dialog with its first choice, then
// the tree of mail boxes; keys are typed into the tree before OK.
void ImportWithKeys(CProgramSession& run, const std::vector<std::string>& treeKeys, const char* shot)
{
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 80 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(MenuKeys(run, {"alt+f", "i", "m"}));
    const Window source = run.WaitFor("Import e-mail messages");
    // ASSERT_NE leaves only this helper, which is why it returns void; the calling test goes on
    // with its next line after a failure here.
    ASSERT_NE(source, 0u) << "no source dialog";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_MBOX_SOURCE", source);
    EXPECT_TRUE(RunXDo("key Return"));
    // The source dialog and the tree have the same caption, so the first must be gone before the
    // second is waited for. Otherwise the next WaitFor could find the source dialog again and the
    // tree keys would go to the wrong window.
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, source, std::chrono::seconds(10)));

    const Window tree = run.WaitFor("Import e-mail messages");
    ASSERT_NE(tree, 0u) << "no tree of mail boxes";
    WaitForQuiet(run.pid);
    // With no keys the tree is taken just as it opened, which is how a caller sees what the
    // program checks or unchecks by itself.
    for (const std::string& key : treeKeys)
        EXPECT_TRUE(RunXDo("key " + key));
    WaitForQuiet(run.pid);
    SaveWindowShot(shot, tree);
    EXPECT_TRUE(RunXDo("key alt+o"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, tree, std::chrono::seconds(30)));
    WaitForQuiet(run.pid);
}

} // namespace

// Two runs share one home and one data folder: the first unchecks Work, the second presses only
// OK. What the second run imports therefore depends on the setting the first one left.
TEST(ProgramMailboxImport, ThunderbirdFoldersBecomeTopicsOfReadMailAndTheUncheckedFolderIsRemembered)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-mbox-");
    const std::filesystem::path home = run.folders.Base() / "home";
    const std::filesystem::path local = home / ".thunderbird" / "x1.default-release" / "Mail" / "Local Folders";
    // IsRelative=1 means that Path counts from the folder of profiles.ini, so x1.default-release
    // here must be the same name as in the path of the local folders above.
    WriteFile(home / ".thunderbird" / "profiles.ini",
              "[Profile0]\nName=default-release\nIsRelative=1\nPath=x1.default-release\nDefault=1\n");
    // Thunderbird keeps a folder's messages in a file without extension, its summary in the ".msf"
    // file beside it and its sub-folders in a ".sbd" folder. These files make Inbox with two
    // messages, Work below Inbox with one, and Trash with one.
    WriteFile(local / "Inbox", Mailbox({"first", "second"}));
    WriteFile(local / "Inbox.msf", "");
    WriteFile(local / "Inbox.sbd" / "Work", Mailbox({"work"}));
    WriteFile(local / "Inbox.sbd" / "Work.msf", "");
    WriteFile(local / "Trash", Mailbox({"old"}));
    WriteFile(local / "Trash.msf", "");
    // Made before Start and alive until the test ends, so both runs are covered by the same home.
    const CScopedHome scopedHome(home);
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    // Written before Start, so the program finds the level when it comes up; the menu keys need
    // the import entry to be shown.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";

    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    // The tree opens on "Local Mail": down to Inbox, down to Work, which Space unchecks.
    ImportWithKeys(run, {"Down", "Down", "space"}, "KV_SHOT_MBOX_TREE");
    SaveWindowShot("KV_SHOT_MBOX_DONE", run.window);
    // The topics and KV.INI are read only after the program has ended, when it has finished
    // writing both.
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::string picture;
    ASSERT_TRUE(ReadTopicPicture(file, "Netscape Messenger", picture)) << "no imported topic";
    // Brackets hold what lies below a topic, commas part neighbours and "@" stands before a
    // message's subject. Work with its message "work" is missing because it was unchecked, while
    // its parent Inbox is still imported.
    EXPECT_EQ(picture, "Netscape Messenger[Local Mail[Inbox[@first,@second],Trash[@old]]]");
    // The setting lists the unchecked folder, not the checked ones: its path from the top with "|"
    // between the levels, closed by "~".
    EXPECT_NE(ReadFile(run.folders.Data() / "KV.INI").find("Messages from Netscape=Local Mail|Inbox|Work~"),
              std::string::npos);

    // The next run shows Work unchecked: OK at once imports the same folders again.
    ASSERT_TRUE(run.Start()) << "the main window did not appear the second time";
    WaitForQuiet(run.pid);
    ImportWithKeys(run, {}, "KV_SHOT_MBOX_TREE_AGAIN");
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly the second time";
    ASSERT_TRUE(ReadTopicPicture(file, "Netscape Messenger", picture));
    // The second import is not merged into the first: it adds a top topic of its own, parted by
    // ";". Had Work come back checked, the second half would also hold Work[@work].
    EXPECT_EQ(picture, "Netscape Messenger[Local Mail[Inbox[@first,@second],Trash[@old]]];"
                       "Netscape Messenger[Local Mail[Inbox[@first,@second],Trash[@old]]]");
    // Pressing OK on an unchanged tree must keep the remembered folder, not clear the entry.
    EXPECT_NE(ReadFile(run.folders.Data() / "KV.INI").find("Messages from Netscape=Local Mail|Inbox|Work~"),
              std::string::npos);
}

// Builds a small store of two folders with two messages each, picks it by its path and unchecks
// Sent. Only the messages of Inbox may arrive, and the unchecked folder is remembered under this
// source's own setting.
TEST(ProgramMailboxImport, AnOutlookExpressStorePickedInTheFolderPickerBecomesTopicsOfItsCheckedFolders)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-dbx-");
    // A home without a mail profile: the store is the only source offered.
    const std::filesystem::path home = run.folders.Base() / "home";
    std::filesystem::create_directories(home);
    const CScopedHome scopedHome(home);
    const std::filesystem::path store = run.folders.Base() / "store";
    CDbxBuilder folders(CDbxBuilder::kFolders);
    // The file names given here must match the ones written in the loop below. A braced list is
    // evaluated from left to right, so Inbox is added before Sent.
    folders.AddFlatTree(0xEC, {folders.AddFolder(1, 0, "Inbox", "Inbox.dbx"), folders.AddFolder(2, 0, "Sent", "Sent.dbx")});
    WriteFile(store / "Folders.dbx", folders.bytes);
    for (const char* name : {"Inbox", "Sent"}) {
        CDbxBuilder messages(CDbxBuilder::kMessages);
        std::vector<uint32_t> records;
        for (int i = 1; i <= 2; ++i) {
            const std::string text = "From: Ann Lee <ann@example.org>\r\nSubject: " + std::string(name) + " " +
                                     std::to_string(i) + "\r\n\r\nHello\r\n";
            // The store is built from the inside out: the message text goes in first, its record
            // takes what AddMessage returned, and the tree after the loop takes the collected
            // records. The subjects become "Inbox 1", "Inbox 2", "Sent 1" and "Sent 2".
            records.push_back(messages.AddRecord({CDbxBuilder::Number(4, messages.AddMessage(text))}));
        }
        messages.AddFlatTree(0xE4, records);
        WriteFile(store / (std::string(name) + ".dbx"), messages.bytes);
    }
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);

    // The steps of ImportWithKeys are written out because a folder picker comes between the source
    // dialog and the tree, where the helper expects the tree at once.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 80 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(MenuKeys(run, {"alt+f", "i", "m"}));
    const Window source = run.WaitFor("Import e-mail messages");
    ASSERT_NE(source, 0u) << "no source dialog";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_DBX_SOURCE", source);
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, source, std::chrono::seconds(10)));

    const Window picker = run.WaitFor("Select the Outlook Express store folder");
    ASSERT_NE(picker, 0u) << "no folder picker";
    // Typed keys go to the window that has the focus, so the picker must have it before the path
    // is typed.
    WaitForFocusIn(run.display, picker, std::chrono::seconds(10));
    WaitForQuiet(run.pid);
    // Out of the recent places, then the store's path typed and taken.
    EXPECT_TRUE(XDoUntilRedrawn(run.display, picker, "mousemove --window " + std::to_string(picker) + " 57 59 click 1"))
        << "the picker leaves the recent places";
    EXPECT_TRUE(TypeIntoFileChooser(run, picker, store.string() + "/"));
    SaveWindowShot("KV_SHOT_DBX_PICKER", picker);
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, picker, std::chrono::seconds(10))) << "the folder was not taken";

    // The caption is the source dialog's too, but that one was seen to close before the picker
    // came, so this window is the tree.
    const Window tree = run.WaitFor("Import e-mail messages");
    ASSERT_NE(tree, 0u) << "no tree of mail boxes";
    WaitForQuiet(run.pid);
    // The tree opens on Inbox: down to Sent, which Space unchecks.
    EXPECT_TRUE(RunXDo("key Down"));
    EXPECT_TRUE(RunXDo("key space"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_DBX_TREE", tree);
    EXPECT_TRUE(RunXDo("key alt+o"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, tree, std::chrono::seconds(30)));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::string picture;
    ASSERT_TRUE(ReadTopicPicture(file, "Outlook Express", picture)) << "no imported topic";
    // The folders stand directly below the top topic, with no "Local Mail" level as in the
    // Thunderbird import. The messages have no Date line and must arrive all the same.
    EXPECT_EQ(picture, "Outlook Express[Inbox[@Inbox 1,@Inbox 2]]");
    // Sent lies on the top level, so its path is the bare name without "|".
    EXPECT_NE(ReadFile(run.folders.Data() / "KV.INI").find("Messages from OE5=Sent~"), std::string::npos);
}

// Takes the tree untouched, so the picture shows which files were recognised as mailboxes when no
// summary points to them.
TEST(ProgramMailboxImport, ThunderbirdFoldersWithoutSummariesAreReadByTheirMailboxFiles)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-mbox-nomsf-");
    const std::filesystem::path home = run.folders.Base() / "home";
    const std::filesystem::path local = home / ".thunderbird" / "x1.default-release" / "Mail" / "Local Folders";
    WriteFile(home / ".thunderbird" / "profiles.ini",
              "[Profile0]\nName=default-release\nIsRelative=1\nPath=x1.default-release\nDefault=1\n");
    // The mailboxes as another program or a copy leaves them: no ".msf" summaries.
    WriteFile(local / "Inbox", Mailbox({"first", "second", "third"}));
    WriteFile(local / "Inbox.sbd" / "Work", Mailbox({"work"}));
    WriteFile(local / "Sent", Mailbox({"sent"}));
    // A file of Thunderbird's that is no mailbox: it must give no topic, and the expected picture
    // has none for it.
    WriteFile(local / "msgFilterRules.dat", "version=\"9\"\nlogging=\"no\"\n");
    const CScopedHome scopedHome(home);
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";

    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    ImportWithKeys(run, {}, "KV_SHOT_MBOX_NOMSF_TREE");
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::string picture;
    ASSERT_TRUE(ReadTopicPicture(file, "Netscape Messenger", picture)) << "no imported topic";
    // Work was left checked here, so it appears inside Inbox, after the three messages of Inbox
    // itself.
    EXPECT_EQ(picture, "Netscape Messenger[Local Mail[Inbox[@first,@second,@third,Work[@work]],Sent[@sent]]]");
}

TEST(ProgramMailboxImport, AMaildirWithItsFoldersBecomesTopicsOfReadMail)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-maildir-");
    const std::filesystem::path home = run.folders.Base() / "home";
    const std::filesystem::path maildir = home / "Maildir";
    // A Maildir file holds exactly one message, so there is no "From - " separator line as in
    // Mailbox.
    auto message = [](const std::string& subject) {
        return "From: Ann Lee <ann@example.org>\nSubject: " + subject +
               "\nDate: Tue, 29 Dec 2026 10:15:00 +0100\n\nHello\n";
    };
    // In a Maildir the flags follow ":2,", and S means seen. The message in "new" has no flags
    // yet, and both must land in the same Inbox topic.
    WriteFile(maildir / "cur" / "1767000001.M1P7.host:2,S", message("one"));
    WriteFile(maildir / "new" / "1767000002.M1P7.host", message("two"));
    // WriteFile makes only the folder its message lies in, so the empty folders of the layout are
    // made separately.
    std::filesystem::create_directories(maildir / "tmp");
    WriteFile(maildir / ".Sent" / "cur" / "1767000003.M1P7.host:2,S", message("sent"));
    std::filesystem::create_directories(maildir / ".Sent" / "new");
    // The dots in the folder name part the levels: ".Lists.kernel" becomes kernel below Lists. No
    // ".Lists" folder exists, so Lists has to appear as a topic without messages of its own.
    WriteFile(maildir / ".Lists.kernel" / "new" / "1767000004.M1P7.host", message("patch"));
    std::filesystem::create_directories(maildir / ".Lists.kernel" / "cur");
    const CScopedHome scopedHome(home);
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";

    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    // ImportWithKeys would take the first choice of the source dialog; here another one is chosen
    // before Return, so the steps are written out.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 80 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(MenuKeys(run, {"alt+f", "i", "m"}));
    const Window source = run.WaitFor("Import e-mail messages");
    ASSERT_NE(source, 0u) << "no source dialog";
    WaitForQuiet(run.pid);
    // The Maildir choice, then OK: ~/Maildir is taken without the picker.
    EXPECT_TRUE(RunXDo("key alt+d"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_MAILDIR_SOURCE", source);
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, source, std::chrono::seconds(10)));
    const Window tree = run.WaitFor("Import e-mail messages");
    ASSERT_NE(tree, 0u) << "no tree of mail boxes";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_MAILDIR_TREE", tree);
    EXPECT_TRUE(RunXDo("key alt+o"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, tree, std::chrono::seconds(30)));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::string picture;
    ASSERT_TRUE(ReadTopicPicture(file, "Maildir", picture)) << "no imported topic";
    // The messages lying directly in the Maildir come under Inbox, although no folder has that
    // name on disk.
    EXPECT_EQ(picture, "Maildir[Inbox[@one,@two],Lists[kernel[@patch]],Sent[@sent]]");
}
