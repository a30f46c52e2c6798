/*
 * Runs the file commands (open, save, reopen, save as and starting the recovery tool) against real
 * files in a scratch folder. MakeFileOnDisk prepares files outside the tree, Choose loads the
 * answer of the open dialog, and the command then works on CElementData::CurrentElement. Results
 * are read from the children of the root, from the recorded messages and by loading the written
 * files again. Opening a file moves the current element, so tests set it again before a further
 * command. Saving is switched to synchronous, which lets a test look at the disk as soon as the
 * command returns.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DataFileCommandFixture.h"
#include "commands/CommandsHost.h"
#include "commands/FileCommands.h"
#include "datafiles/DataFilesHost.h"
#include "datafiles/FileData.h"
#include "datafiles/FileSaving.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "foundation/UtilNumbers.h"
#include "platform/UiBridge.h"
#include "support/FileSizeLimit.h"
#include "support/ElementHosts.h"
#include "support/ScopedHost.h"
#include "support/TestMessageHost.h"
#include "topics/CollData.h"

namespace {

// Stands in for the open dialog and the command window, and installs itself for as long as it
// lives. Counting the dialogs lets a test tell a cancelled dialog from one that was never shown.
class CTestFileCommandsHost : public ICommandFiles, public ICommandWindow
{
public:
    // No stored choice means Cancel. A stored one is copied and kept, so the same files are
    // offered again at the next call until Choose replaces them.
    bool ChooseFilesToOpen(COpenChoice& choice) override
    {
        ++dialogs;
        if (!chosen)
            return false;
        choice = *chosen;
        return true;
    }
    void Beep() override { ++beeps; }

    std::unique_ptr<COpenChoice> chosen;
    int dialogs = 0;
    int beeps = 0;

private:
    // Declared after the data they serve. Members are destroyed in reverse order, so the host is
    // taken out before its stored choice goes away.
    CScopedHost<ICommandFiles> m_files{CommandsHost().files, this};
    CScopedHost<ICommandWindow> m_window{CommandsHost().window, this};
};

// Answers the data-file dialog with the next of its paths; none left is Cancel.
class CTestDialogHost : public IDataFileHost
{
public:
    // Keeps the host it replaces and reinstalls it at the end, so objects of this kind must be
    // destroyed in the reverse order of their creation.
    CTestDialogHost() : m_previous(DataFilesHost().application.Install(this)) {}
    ~CTestDialogHost() override { DataFilesHost().application.Install(m_previous); }

    bool ShowDataFileDialog(CDataFileDialogRequest& request) override
    {
        // Recorded before the path is filled in, so asked shows what the command proposed and not
        // what the user chose.
        asked.push_back(request);
        if (answers.empty())
            return false;
        request.path = answers.front();
        request.chosenFilter = filter;
        // Each answer is used up. A command that refuses a path and asks again gets the next one,
        // and when none is left it sees Cancel, so the asking cannot go on forever.
        answers.erase(answers.begin());
        return true;
    }

    std::vector<std::string> answers;
    std::vector<CDataFileDialogRequest> asked;
    int filter = 1;

private:
    IDataFileHost* m_previous;
};

// A root data file, and data files on disk beside it that the tree does not hold yet.
class FileCommandsTest : public RootFileTest
{
protected:
    void SetUp() override
    {
        RootFileTest::SetUp();
        if (HasFatalFailure())
            return;
        m_root->SetExpanded(true);
        // The commands take their target from here: files opened now are added below the root.
        CElementData::CurrentElement = m_root.get();
        m_messages.showMessage = [this](const std::string& text, unsigned style) {
            m_shown.push_back({text, style});
            return Msg::IdOk;
        };
        SavingOptions options = GetSavingOptions();
        // The options are global, so they are copied before the change and put back in TearDown.
        m_options = options;
        // With asynchronous saving the command could return before the file is written, and the
        // checks on the disk and on the modified state would depend on timing.
        options.async = false;
        SetSavingOptions(options);
    }
    void TearDown() override
    {
        SetSavingOptions(m_options);
        RootFileTest::TearDown();
    }

    // A saved data file with one topic of the given caption, not in the tree.
    std::string MakeFileOnDisk(const std::string& name, const std::string& caption)
    {
        // The name must be new in the scratch folder: loading a path that has no file answers
        // FE_CREATED, and any other result fails the test.
        const std::string path = m_scratch.Path() + name;
        CFileData file;
        file.SetPath(path);
        EXPECT_EQ(file.LoadWithProgress(0), FE_CREATED);
        auto* topic = new CCollectionData;
        topic->SetCaption(caption);
        file.AppendChild(topic);
        EXPECT_EQ(file.Save(true), 0);
        // The file must be closed again before its path is used, because a data file that is still
        // open would be refused by the open command.
        file.Close(false);
        return path;
    }

    // Replaces the whole earlier choice, including its read-only mark, so nothing carries over
    // from a previous call.
    void Choose(std::vector<std::string> paths, bool readOnly = false)
    {
        m_dialogs.chosen = std::make_unique<COpenChoice>();
        m_dialogs.chosen->paths = std::move(paths);
        m_dialogs.chosen->readOnly = readOnly;
    }

    CFileData* ChildFile(int index) { return m_root->GetChildAt(index)->AsFile(); }

    struct Shown {
        std::string text;
        unsigned style;
    };

    CTestMessageHost m_messages;
    CTestFileCommandsHost m_dialogs;
    CTestDialogHost m_dataFileDialog;
    std::vector<Shown> m_shown;
    SavingOptions m_options;
};

TEST_F(FileCommandsTest, OpenHangsTheDataFileIntoTheTreeLoadedAndUnchanged)
{
    Choose({MakeFileOnDisk("a.kvb", "Alpha")});
    ASSERT_TRUE(CanOpenFiles());
    OpenFilesInSelector(false);

    ASSERT_EQ(m_root->GetChildCount(), 1);
    CFileData* file = ChildFile(0);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsLoaded());
    EXPECT_FALSE(file->IsReadOnlyMode() || file->HasFileFlag(FDF_LOCAL_MAIL));
    ASSERT_EQ(file->GetChildCount(), 1);
    EXPECT_EQ(file->GetChildAt(0)->GetCaption(), "Alpha");
    // Loading and adding to the tree must not count as a change, or the next save would rewrite a
    // file that the user has merely opened.
    EXPECT_FALSE(file->IsModified(true));
    // The current element moves into the opened file, to its first topic, and not to the file
    // itself.
    EXPECT_EQ(CElementData::CurrentElement, file->GetChildAt(0));
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(FileCommandsTest, OpeningAFileTheTreeHoldsIsRefusedAndLocalMailAddsItsNotice)
{
    const std::string path = MakeFileOnDisk("a.kvb", "Alpha");
    Choose({path});
    OpenFilesInSelector(false);
    ASSERT_EQ(m_root->GetChildCount(), 1);
    // The first open has moved the current element into the new file. It goes back to the root so
    // that the second attempt has the same target.
    CElementData::CurrentElement = m_root.get();

    // The dialog still holds the same path, so this asks for a file that the tree already
    // contains.
    OpenFilesInSelector(false);
    EXPECT_EQ(m_root->GetChildCount(), 1);
    const size_t plain = m_shown.size();
    ASSERT_EQ(plain, 1u); // the data-file dialogue
    EXPECT_NE(m_shown[0].text.find("This file is already open somewhere else"), std::string::npos);

    CElementData::CurrentElement = m_root.get();
    OpenFilesInSelector(true);
    EXPECT_EQ(m_root->GetChildCount(), 1);
    // The local mail attempt adds two messages to the one already there: the same refusal as
    // before and then the notice with its advice.
    ASSERT_EQ(m_shown.size(), plain + 2);
    EXPECT_EQ(m_shown.back().text, "The " + path +
                                       "\nfile is currently open. To add it as a Local Mail file,\nyou must "
                                       "delete it from selector and use Insert | File | Local Mail.");
    EXPECT_EQ(m_shown.back().style, Msg::IconInformation);
}

TEST_F(FileCommandsTest, LocalMailMarksTheFileAndRefusesOneThatCannotBeWritten)
{
    const std::string writable = MakeFileOnDisk("mail.kvb", "Mail");
    const std::string locked = MakeFileOnDisk("locked.kvb", "Locked");
    // Takes write permission from everyone, the owner included. Such a file can still be read, but
    // local mail also needs to write to it.
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);

    Choose({locked});
    OpenFilesInSelector(true);
    EXPECT_EQ(m_root->GetChildCount(), 0);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(m_shown[0].text.find("file is read-only. To use it as a Local Mail file"), std::string::npos);

    Choose({writable});
    OpenFilesInSelector(true);
    ASSERT_EQ(m_root->GetChildCount(), 1);
    // The mask stands on both sides, so each of its three bits must be set, while other flags of
    // the file are ignored.
    EXPECT_EQ(ChildFile(0)->GetFileFlags() & 0x182u, 0x182u);
}

TEST_F(FileCommandsTest, CancelAndARefusingTargetOpenNothing)
{
    OpenFilesInSelector(false); // the dialog is cancelled
    EXPECT_EQ(m_dialogs.dialogs, 1);

    Choose({MakeFileOnDisk("a.kvb", "Alpha")});
    m_root->SetReadOnly(true);
    // The open command makes this check itself as well. The call below is not guarded by the test
    // and still must not reach the dialog, so the count stays at 1.
    EXPECT_FALSE(CanOpenFiles());
    OpenFilesInSelector(false);
    EXPECT_EQ(m_dialogs.dialogs, 1); // no dialog for a target that takes no files
    EXPECT_EQ(m_root->GetChildCount(), 0);
}

TEST_F(FileCommandsTest, SeveralFilesOpenInOrderAndTheFirstBecomesCurrent)
{
    const std::string a = MakeFileOnDisk("a.kvb", "Alpha");
    const std::string b = MakeFileOnDisk("b.kvb", "Beta");
    const std::string other = m_scratch.Path() + "notes.xyz";
    std::ofstream(other) << "text";
    // The file of unknown kind stands between the two data files, which shows that it does not
    // stop the ones after it.
    Choose({a, other, b});
    OpenFilesInSelector(false);

    ASSERT_EQ(m_root->GetChildCount(), 2);
    EXPECT_TRUE(ChildFile(0)->IsLoaded());
    EXPECT_TRUE(ChildFile(1)->IsLoaded());
    EXPECT_EQ(CElementData::CurrentElement->AsFile()->GetFullPath(), a);
    // A file of a kind no item shows is named, never dropped silently.
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(m_shown[0].text.find(other), std::string::npos);
}

TEST_F(FileCommandsTest, TooLittleRoomOnTheTargetsFileSystemIsReportedAndOpensNothing)
{
    const std::string a = MakeFileOnDisk("a.kvb", "Alpha");
    // Sparse files larger than any disk here.
    std::vector<std::string> paths = {a};
    // Two files of 15 TiB each, 16,492,674,416,640 bytes. The command sees these lengths, while
    // truncate takes up almost no disk space.
    for (const char* name : {"big1.kvb", "big2.kvb"}) {
        const std::string path = m_scratch.Path() + name;
        std::ofstream(path).close();
        // The ll suffix is needed: shifting a plain int by 40 bits is undefined.
        ASSERT_EQ(truncate(path.c_str(), 15ll << 40), 0);
        paths.push_back(path);
    }
    Choose(paths);
    OpenFilesInSelector(false);
    // Nothing is opened, not even the small a.kvb that would have fitted: the space is checked for
    // the whole choice before the first file is added.
    EXPECT_EQ(m_root->GetChildCount(), 0);
    ASSERT_EQ(m_shown.size(), 1u);
    const std::string& text = m_shown[0].text;
    EXPECT_EQ(m_shown[0].style, Msg::IconInformation);
    // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
    // The amount of free space differs between machines and is left out of the comparison.
    EXPECT_EQ(text.rfind("You don't have enough free space on your hard drive\nto import all the files you "
                         "selected\n\nSpace needed - \t",
                         0),
              0u);
    // The space needed is the sum over all chosen files: twice 15 TiB plus the size of a.kvb.
    const std::string needed = FormatWithThousands((30ll << 40) + int64_t(GetFileSizeByName(a)));
    EXPECT_NE(text.find("Space needed - \t" + needed + "\nFree space - \t"), std::string::npos) << text;
    EXPECT_NE(text.find("\n\nPlease select less files or free space on your hard drive."), std::string::npos);
}

TEST_F(FileCommandsTest, SaveWritesChangedFilesAndRemovesTheLocalMailFile)
{
    Choose({MakeFileOnDisk("a.kvb", "Alpha")});
    OpenFilesInSelector(false);
    CFileData* file = ChildFile(0);
    auto* topic = new CCollectionData;
    topic->SetCaption("Gamma");
    file->AppendChild(topic);
    const std::string localMail = GetLocalMailFilePath();
    // The name is built from that of the root file, in the same folder: "Overview.kvb" gives
    // "_Overview_EMails.kvb".
    EXPECT_EQ(localMail, m_scratch.Path() + "_Overview_EMails.kvb");
    // The content is not a valid data file and need not be: the save removes the file without this
    // test relying on what is in it.
    std::ofstream(localMail) << "x";

    OnFileSave();
    EXPECT_FALSE(file->IsModified(true));
    EXPECT_FALSE(FileExists(localMail));

    CFileData reread;
    reread.SetPath(file->GetFullPath());
    // The file in the tree is closed before its path is loaded a second time, since a file that is
    // open elsewhere is refused.
    file->Close(false);
    ASSERT_EQ(reread.LoadWithProgress(OF_NO_CREATE), 0);
    ASSERT_EQ(reread.GetChildCount(), 2);
    EXPECT_EQ(reread.GetChildAt(1)->GetCaption(), "Gamma");
    reread.Close(false);
}

TEST_F(FileCommandsTest, AFailedSaveKeepsTheReceivedMailBackupAndItsCount)
{
    Choose({MakeFileOnDisk("a.kvb", "Alpha")});
    OpenFilesInSelector(false);
    CFileData* file = ChildFile(0);
    auto* topic = new CCollectionData;
    // The caption alone is 4000 bytes, well over the 1024 that the limit below allows, so the save
    // cannot succeed.
    topic->SetCaption(std::string(4000, 'g'));
    file->AppendChild(topic);
    const std::string localMail = GetLocalMailFilePath();
    std::ofstream(localMail) << "x";
    // The counter is shared by the whole program. Its old value is put back at the end so that
    // later tests do not see this one's changes.
    const int32_t before = UnsavedReceivedCount();
    UnsavedReceivedCount() = 2;
    {
        // The limit holds for the inner block alone. The second save further down runs without it
        // and has to succeed.
        CFileSizeLimit full(1024);
        OnFileSave();
    }
    EXPECT_TRUE(file->IsModified(true));
    EXPECT_TRUE(FileExists(localMail)) << "the only copy of received mail went with a failed save";
    EXPECT_EQ(UnsavedReceivedCount(), 2);

    OnFileSave();
    EXPECT_FALSE(file->IsModified(true));
    EXPECT_FALSE(FileExists(localMail));
    // The received mail is now in the saved file, so the backup may go and the count returns to 0.
    // After the failed save both had to stay as they were.
    EXPECT_EQ(UnsavedReceivedCount(), 0);
    UnsavedReceivedCount() = before;
}

TEST_F(FileCommandsTest, ReopenGivesAReadOnlyFileWriteAccessAndIsOffForAWritableOne)
{
    Choose({MakeFileOnDisk("a.kvb", "Alpha")}, true);
    OpenFilesInSelector(false);
    CFileData* file = ChildFile(0);
    ASSERT_TRUE(file->IsLoaded());
    // The file was opened read-only, and its topics report the same although nothing was set on
    // them.
    EXPECT_TRUE(file->GetChildAt(0)->IsReadOnly(false));
    // The test stands on a topic inside the file: reopening works from any such item and finds the
    // data file it belongs to.
    CElementData::CurrentElement = file->GetChildAt(0);
    ASSERT_TRUE(CanReopen());

    OnFileReopen();
    ASSERT_TRUE(file->IsLoaded());
    EXPECT_FALSE(file->IsReadOnlyMode());
    // The topics are loaded anew in place of the old ones, not added to them, so there is still
    // one. The test also fetches the topic again instead of keeping its old pointer.
    ASSERT_EQ(file->GetChildCount(), 1);
    EXPECT_FALSE(file->GetChildAt(0)->IsReadOnly(false));
    CElementData::CurrentElement = file->GetChildAt(0);
    EXPECT_FALSE(CanReopen());

    // A closed file is loaded again.
    ASSERT_TRUE(file->Close(true));
    // The topic that was current belonged to the content just closed, so the file itself becomes
    // the current element.
    CElementData::CurrentElement = file;
    EXPECT_TRUE(CanReopen());
    EXPECT_EQ(ReopenDataFile(file), 0);
    EXPECT_EQ(file->GetChildCount(), 1);
}

TEST_F(FileCommandsTest, SaveAsWritesTheLoadedFileUnderTheChosenPathAndLeavesTheOldFile)
{
    const std::string a = MakeFileOnDisk("a.kvb", "Alpha");
    Choose({a});
    OpenFilesInSelector(false);
    CFileData* file = ChildFile(0);
    auto* topic = new CCollectionData;
    topic->SetCaption("New");
    file->AppendChild(topic);
    CElementData::CurrentElement = m_root.get();
    EXPECT_FALSE(CanSaveAs()); // the root keeps its name
    CElementData::CurrentElement = file;
    ASSERT_TRUE(CanSaveAs());

    // Cancel changes nothing; the root's own name is refused and asked again.
    OnFileSaveAs();
    EXPECT_EQ(file->GetFullPath(), a);
    const std::string b = m_scratch.Path() + "b.kvb";
    // The root's own path is refused with a message, and the command asks again and gets the
    // second path.
    m_dataFileDialog.answers = {m_root->GetFullPath(), b};
    m_dataFileDialog.filter = 2;
    m_shown.clear();
    OnFileSaveAs();
    ASSERT_EQ(m_dataFileDialog.asked.size(), 3u);
    EXPECT_EQ(m_dataFileDialog.asked[1].title, "Save As");
    EXPECT_EQ(m_dataFileDialog.asked[1].path, a);
    // The entries are pairs of a label and a pattern, and the chosen filter is counted from 1.
    // Both patterns are the same, so the filter number alone decides the format.
    EXPECT_EQ(m_dataFileDialog.asked[1].filter, "Korvane Bases (*.kvb)|*.kvb|Korvane 8 (*.kvb)|*.kvb||");
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].text, "This file name is reserved.\nSelect another name.");

    EXPECT_EQ(file->GetFullPath(), b);
    EXPECT_EQ(file->GetFormatGeneration(), 8); // the second filter is the older format
    EXPECT_TRUE(file->IsLoaded());
    // The added topic was never saved under the old path, so a still has one child while b has
    // two.
    for (const auto& [path, children] : {std::pair{a, 1}, std::pair{b, 2}}) {
        SCOPED_TRACE(path);
        CFileData reread;
        reread.SetPath(path);
        // The tree now holds b open, so it must be closed before b can be loaded again. The old
        // path a is no longer held and needs no such step.
        if (path == b)
            file->Close(false);
        ASSERT_EQ(reread.LoadWithProgress(OF_NO_CREATE), 0);
        EXPECT_EQ(reread.GetChildCount(), children);
        reread.Close(false);
    }
}

TEST_F(FileCommandsTest, TheRecoveryToolGetsEachArgumentWholeWithoutAShell)
{
    const std::string folder = m_scratch.Path() + "program dir/";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string tool = folder + kRecoveryToolName;
    const std::string out = m_scratch.Path() + "args.txt";
    // The script writes its working folder and then each argument in brackets on a line of its
    // own, so a path split at a blank would show as several lines. It writes to a temporary name
    // and renames it at the end, so the file being waited for is complete once it appears.
    std::ofstream(tool) << "#!/bin/sh\npwd > '" << out << ".tmp'\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '"
                        << out << ".tmp'; done\nmv '" << out << ".tmp' '" << out << "'\n";
    ASSERT_EQ(chmod(tool.c_str(), 0700), 0);

    CFileData file;
    // The name has blanks, a semicolon and a command substitution, all of which a shell would
    // interpret. The file is given this path but never loaded.
    file.SetPath(m_scratch.Path() + "with blanks; $(touch x).kvb");
    const auto arguments = BuildRecoveryToolArguments(folder, &file, "/backups/series one");
    ASSERT_EQ(arguments.size(), 3u);
    EXPECT_EQ(arguments[0], tool);
    ASSERT_TRUE(StartDetachedProgram(arguments, folder));
    // The program runs detached, so there is no exit to wait for. The loop looks up to 200 times
    // at intervals of 20 ms, about 4 seconds; if the output never appears, the lines read below
    // are empty and the comparisons fail.
    for (int i = 0; i < 200 && !FileExists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(out);
    std::string cwd, first, second;
    std::getline(in, cwd);
    std::getline(in, first);
    std::getline(in, second);
    // pwd prints the folder without the final slash that the test's own path has.
    EXPECT_EQ(cwd + "/", folder);
    EXPECT_EQ(first, "[" + file.GetFullPath() + "]");
    EXPECT_EQ(second, "[/backups/series one]");
    // Had a shell evaluated the file name, touch would have made x in the tool's working folder.
    EXPECT_FALSE(FileExists(folder + "x"));

    // Failure to start must be reported to the caller even though the program is detached and its
    // exit is not awaited.
    EXPECT_FALSE(StartDetachedProgram({m_scratch.Path() + "missing-tool", "a"}, folder));
    EXPECT_FALSE(GetProgramFolder().empty());
}

} // namespace
