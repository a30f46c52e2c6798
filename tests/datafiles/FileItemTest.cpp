// The data-file item in its parent: read-only reasons, permissions, the delete question and
// change notices.

#include <sys/stat.h>

#include <string>
#include <vector>

#include "JournalFixture.h"
#include "datafiles/Backup.h"
#include "datafiles/RemoteFile.h"
#include "elements/ElemOptions.h"
#include "support/RecordingStatusBar.h"

using namespace journal_test;

namespace {

// Adds nothing to DataFolderTest. The name gives these tests a suite of their own, while each one
// still gets a fresh data folder and installed hosts.
class FileItemTest : public DataFolderTest
{
};

// Takes the delete question and answers it.
class CDeleteQuestionHost : public IElementHost
{
public:
    // Copies the whole request before answering, so a test can check the text and buttons after
    // DeleteItem has returned.
    int ShowDeleteDialog(CDeleteDialogRequest& request) override
    {
        last = request;
        return answer;
    }
    CDeleteDialogRequest last;
    // Confirms unless a test changes it. A test that wants a refusal has to set IdCancel before it
    // calls DeleteItem.
    int answer = Msg::IdYes;
};

// Fills in the URL alone, since the tests here differ only in the scheme. The caller hands the
// record on to SetRemoteFile as a unique_ptr, so it is not kept here.
std::unique_ptr<CRemoteFile> RemoteAt(const char* url)
{
    auto record = std::make_unique<CRemoteFile>();
    record->m_strURL = url;
    return record;
}

// The same file is taken through several causes in turn, and each is asked for twice where the
// wording differs: with true through an item inside, with false on the file itself.
TEST_F(FileItemTest, ReadOnlyReasonsAreTheFilesOwn)
{
    auto file = MakeFile("ro.kvb");
    CElementData* inside = file->GetChildAt(0);
    file->SetState(FileState::ReadOnly);
    // Open read-only with no holder in the usage file: someone else has it.
    EXPECT_EQ(inside->GetReadOnlyReason(true),
              "Read only: This item is located in the shared file which is currently accessed by another user.");
    EXPECT_EQ(file->GetReadOnlyReason(false), "Read only: This file is shared and is currently accessed by another user");

    // A file nobody may write.
    ASSERT_EQ(chmod(file->GetFullPath().c_str(), 0444), 0);
    // The state is still ReadOnly from the step before, yet the text changes: the permission bits
    // on disk are looked at before another user is blamed.
    EXPECT_EQ(inside->GetReadOnlyReason(true), "Read only: This item is located in the read-only file, check file's "
                                               "read-only attribute in the file properties via Explorer");
    EXPECT_EQ(file->GetReadOnlyReason(false),
              "Read only: Check file's read-only attribute in the file properties via Explorer");
    // Without the write bit back, the steps below could not tell the property's text from that of
    // the read-only file on disk.
    ASSERT_EQ(chmod(file->GetFullPath().c_str(), 0644), 0);

    // The Read-Only property: a file from an HTTP site says so, any other takes the item's text.
    file->SetState(FileState::Loaded);
    // The bit is added to the present attributes, so the others stay as they are. The state is
    // Loaded by now, which leaves the property as the cause.
    file->SetAttributesRaw(file->GetAttributes() | Attr::ReadOnly);
    EXPECT_EQ(inside->GetReadOnlyReason(true), "Read-Only: Check Selector | Properties | Read-Only");
    // The property stays set. Only the record with the http URL is new, and it alone turns the
    // general text into the one about the site.
    file->SetRemoteFile(RemoteAt("http://example.org/ro.kvb"));
    EXPECT_EQ(inside->GetReadOnlyReason(true),
              "Read only: This item is located in the file stored on the HTTP site and can't be edited");
    EXPECT_EQ(file->GetReadOnlyReason(false), "Read only: File from HTTP site");
    file->Close(false);
}

TEST_F(FileItemTest, PermissionsOfLocalAndRemoteFiles)
{
    CCollectionData shelf;
    // The shelf takes a plain pointer. Had the unique_ptr kept the item, it would delete it at the
    // end of the test while the shelf still refers to it.
    CFileData* item = MakeFile("perm.kvb").release();
    shelf.AppendChild(item);
    struct Case
    {
        int action, arg;
        bool local, remote;
    };
    // Each row gives an action, its argument and the answers expected for a local and for a remote
    // file. ChangeInto shows that the argument matters: with 2 it is allowed in both cases, with
    // 1, 48 or 51 only for a local file.
    const Case cases[] = {
        {Op::RestoreBackup, 0, true, false}, {Op::ChangeInto, 1, true, false}, {Op::ChangeInto, 48, true, false},
        {Op::ChangeInto, 2, true, true},     {Op::ChangeInto, 51, true, false}, {Op::Export, 0, true, true},
        {Op::Close, 0, true, true},          {28, 0, true, false},
    };
    for (bool remote : {false, true}) {
        // A null record makes the file local again, so one item serves both rounds.
        item->SetRemoteFile(remote ? RemoteAt("ftp://h/perm.kvb") : nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "action " << c.action << " arg " << c.arg << " remote " << remote);
            bool answered = false;
            EXPECT_EQ(item->IsOperationAllowed(COperationQuery{c.action, nullptr, c.arg}, &answered),
                      remote ? c.remote : c.local);
            // The flag has to be set for a refusal too. It tells "not allowed" from "this item has
            // no opinion".
            EXPECT_TRUE(answered);
        }
    }
    item->SetRemoteFile(nullptr);
    item->SetFileFlag(FDF_LOCAL_MAIL, true);
    // ChangeInto with 51 was allowed for the local file in the table above. The remote record is
    // gone, so the mail flag alone causes the refusal.
    EXPECT_FALSE(item->IsOperationAllowed(COperationQuery{Op::ChangeInto, nullptr, 51}, nullptr));
    item->Close(false);
    // Close and Export were allowed for local and remote files alike while the file was loaded.
    // Closing it is what turns both answers round.
    EXPECT_FALSE(item->IsOperationAllowed(COperationQuery{Op::Close, nullptr, 0}, nullptr));
    EXPECT_FALSE(item->IsOperationAllowed(COperationQuery{Op::Export, nullptr, 0}, nullptr));
}

TEST_F(FileItemTest, DeleteQuestionNamesTheFileAndItsItems)
{
    CDeleteQuestionHost host;
    // The host lives on this test's stack, so it must be uninstalled before the test ends.
    ElementsHost().application.Install(&host);
    auto file = MakeFile("del.kvb");
    EXPECT_TRUE(file->DeleteItem());
    // Nested items count as well: A, B, T and the T1 inside T make 4.
    EXPECT_EQ(host.last.text, "Delete File of 4 items permanently?");
    ASSERT_EQ(host.last.buttons.size(), 2u);
    EXPECT_EQ(host.last.buttons[0].caption, "&Selector");
    EXPECT_TRUE(host.last.buttons[0].isDefault);
    EXPECT_EQ(host.last.buttons[1].caption, "&Cancel");

    host.answer = Msg::IdCancel;
    file->SetRemoteFile(RemoteAt("http://example.org/del.kvb"));
    // Closing drops the items, so the next question says "closed File" and gives no count. The
    // http record set just before adds its second line.
    file->Close(false);
    EXPECT_FALSE(file->DeleteItem());
    EXPECT_EQ(host.last.text, "Delete closed File permanently?\nData will not be removed from the remote site");
    ElementsHost().application.Uninstall();
}

TEST_F(FileItemTest, ChangesInsideAFileMarkThatFileOnly)
{
    auto outer = MakeFile("outer.kvb");
    CFileData* inner = MakeFile("inner.kvb").release();
    outer->AppendChild(inner);
    // Appending the inner file is itself a change to the outer one. Both flags are cleared
    // afterwards so that only the new caption can set them again.
    outer->SetFileFlag(FDF_CONTENT_CHANGED | FDF_OTHER_CHANGE, false);
    inner->SetFileFlag(FDF_CONTENT_CHANGED | FDF_OTHER_CHANGE, false);
    inner->GetChildAt(0)->SetCaption("Changed inside");
    EXPECT_TRUE(inner->HasFileFlag(FDF_CONTENT_CHANGED));
    EXPECT_FALSE(outer->HasFileFlag(FDF_CONTENT_CHANGED | FDF_OTHER_CHANGE));
    // Moved to a Recycle Bin the file is saved and closed.
    inner->OnMovedToRecycleBin();
    EXPECT_FALSE(inner->IsLoaded());
    // Reads the file from disk into a second object, which proves that the caption was written and
    // not merely changed in memory.
    EXPECT_EQ(Outline(Load("inner.kvb").get()), "Changed inside\nB\nT\n T1\n");
    outer->Close(false);
}

TEST_F(FileItemTest, LongOperationsShowTheirStatusTexts)
{
    auto file = MakeFile("st.kvb");
    // Starts after MakeFile, so the texts of that first save are not among those recorded.
    CRecordingBarScope status;
    file->SetFileFlag(FDF_CONTENT_CHANGED, true);
    ASSERT_EQ(file->Save(true), 0);
    EXPECT_TRUE(status.bar.Showed("Saving st.kvb  ...")) << testing::PrintToString(status.bar.shown);
    ASSERT_TRUE(file->WriteBackupFile(Path("st.copy").string()));
    EXPECT_TRUE(status.bar.Showed("Backup saving st.kvb ..."));
    ASSERT_TRUE(file->Close(false));
    ASSERT_EQ(file->LoadWithProgress(OF_NO_CREATE), 0);
    EXPECT_TRUE(status.bar.Showed("Looking for st.kvb..."));
    EXPECT_EQ(status.bar.shown.back(), "Ready") << "the search is over once the file is open";
    EXPECT_EQ(status.bar.hourglass, 0);
    file->Close(false);
    // A file made new: the first start's root data file.
    CFileData fresh;
    fresh.SetPath(Path("fresh.kvb").string());
    // The comparison below is with the complete list, so the texts of the earlier steps have to go
    // first.
    status.bar.shown.clear();
    // With no OF_NO_CREATE among the flags, a missing file is made and FE_CREATED comes back
    // instead of 0.
    ASSERT_EQ(fresh.OpenFile(false, 0), FE_CREATED);
    EXPECT_EQ(status.bar.shown, (std::vector<std::string>{"Looking for fresh.kvb...", "Ready"}));
    fresh.Close(false);
}

// Size shares among siblings: what a data file inside an item holds counts only with child files;
// a data file's own contents always count.
TEST_F(FileItemTest, ASizeShareCountsTheContentsOfDataFilesInsideOnlyWithChildFiles)
{
    // The options are global. They are put back at the end so that later tests do not run with the
    // last value set by the lambda.
    const ElementOptions saved = GetElementOptions();
    CCollectionData shelf;
    auto* holder = Topic("Holder");
    CFileData* inner = MakeFile("inner.kvb").release();
    holder->AppendChild(inner);
    CFileData* direct = MakeFile("direct.kvb").release();
    shelf.AppendChild(holder);
    shelf.AppendChild(Topic(std::string(600, 'o').c_str()));
    shelf.AppendChild(direct);
    // Returns the shares in the order holder, plain topic, direct file. Every call sets the global
    // option first, so the shares are worked out under the value just asked for.
    const auto shares = [&](bool withChildFiles) {
        ElementOptions options = saved;
        options.sizeWithChildFiles = withChildFiles;
        SetElementOptions(options);
        return std::vector<int>{holder->GetSizeShare(), shelf.GetChildAt(1)->GetSizeShare(), direct->GetSizeShare()};
    };
    const std::vector<int> off = shares(false), on = shares(true);
    EXPECT_LT(off[0], on[0]);
    // Shares are whole numbers and need not add up to 100 exactly: three equal ones of 33 give 99.
    // Hence the tolerance of 1.
    EXPECT_NEAR(off[0] + off[1] + off[2], 100, 1);
    EXPECT_NEAR(on[0] + on[1] + on[2], 100, 1);

    inner->AppendChild(Topic(std::string(5000, 'i').c_str()));
    const std::vector<int> offInnerGrown = shares(false), onInnerGrown = shares(true);
    EXPECT_EQ(offInnerGrown, off) << "without child files the inner file counts by its own record";
    // With child files the 5000 characters inside the inner file count for its holder and outweigh
    // the 600 of the plain topic.
    EXPECT_GT(onInnerGrown[0], 50);
    EXPECT_GT(onInnerGrown[0], onInnerGrown[1]);

    direct->AppendChild(Topic(std::string(5000, 'd').c_str()));
    // The option is off, so the 5000 characters in the inner file stay out of the sum. If they
    // counted, they would roughly balance the 5000 added here and the share could not pass one
    // half clearly.
    EXPECT_GT(shares(false)[2], 50) << "a file's own contents count";
    SetElementOptions(saved);
    inner->Close(false);
    direct->Close(false);
}

TEST_F(FileItemTest, IconTipsAndCounts)
{
    CFileData item;
    EXPECT_EQ(item.GetIconTip(10), "Closed or empty File - double click triangle to open.");
    EXPECT_EQ(item.GetIconTip(26), "File: Data stored in a separate file on disk.");
    // The topic's own icon, one more for the file, one each for shared and encrypted.
    EXPECT_EQ(item.GetIconCount(), 2);
    // Each flag adds one icon, so the count goes from 2 to 4.
    item.SetFileFlag(FDF_SHARED | FDF_ENCRYPTED, true);
    EXPECT_EQ(item.GetIconCount(), 4);
}

} // namespace
