// The HotSync users below the first handheld folder and the paths of their desktop files.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "app/AppSettings.h"
#include "sync/HotSyncAPI.h"
#include "sync/PalmUsers.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a scratch folder with an empty root. A user is made simply by adding a folder
// below the root.
class PalmUsersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An array and not a literal pointer, since mkdtemp writes the final name over the X's.
        char pattern[] = "/tmp/kv-palmusers-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // Resolves links, so the expected paths still match where /tmp is itself a link.
        m_scratch = fs::canonical(pattern).string();
        m_root = m_scratch + "/hotsync";
        fs::create_directories(m_root);
        // Folders are separated by "~". The second is never created, and the users come from the
        // first.
        theAppSettings.handheldFolders = m_root + "~" + m_scratch + "/second~";
    }
    void TearDown() override
    {
        theAppSettings.handheldFolders.clear();
        fs::remove_all(m_scratch);
    }
    void AddUser(const std::string& name) { fs::create_directories(m_root + "/" + name); }

    std::string m_scratch;
    std::string m_root;
};

TEST_F(PalmUsersTest, UsersAreTheFoldersOfTheRootListedFromTheLastIndex)
{
    AddUser("Anna");
    AddUser("Bert");
    AddUser("Carl");
    // A file beside the folders is no user.
    std::ofstream(m_root + "/notes.txt") << "x";
    CPalmUserList list;
    ASSERT_EQ(list.Load(), 0);
    ASSERT_EQ(list.GetCount(), 3);
    // The list runs backwards: the last folder, Carl, has index 0.
    EXPECT_EQ(list.GetAt(0).GetName(), "Carl");
    EXPECT_EQ(list.GetAt(1).GetName(), "Bert");
    EXPECT_EQ(list.GetAt(2).GetName(), "Anna");
    EXPECT_EQ(list.GetAt(2).GetFolder(), "Anna");

    // Case is ignored but the whole name must match, so "Ber" does not find Bert.
    const CPalmUser* found = list.FindByName("bERT");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetName(), "Bert");
    EXPECT_EQ(list.FindByName("Ber"), nullptr);

    EXPECT_EQ(GetUserFolder(*found), m_root + "/Bert/");
    EXPECT_EQ(GetConduitFolder(*found, "addr"), m_root + "/Bert/addr/");
    EXPECT_EQ(GetConduitFilePath(*found, "date"), m_root + "/Bert/date/date.dat");
    EXPECT_EQ(GetConduitFilePath(*found, "memo"), "") << "no conduit of that creator";
}

TEST_F(PalmUsersTest, WithoutAHandheldFolderThereAreNoUsersAndNoPaths)
{
    AddUser("Anna");
    theAppSettings.handheldFolders = m_scratch + "/missing~";
    CPalmUserList list;
    // A missing root is an error, -1, whereas an existing root without users loads with 0.
    EXPECT_EQ(list.Load(), -1);
    EXPECT_EQ(list.GetCount(), 0);
    // Built by hand because the list is empty; the folder of this user does exist below the old
    // root.
    const CPalmUser anna(1, "Anna", "Anna");
    EXPECT_EQ(GetUserFolder(anna), "");
    EXPECT_EQ(GetConduitFilePath(anna, "addr"), "");
    std::uint32_t id = 0;
    EXPECT_NE(UmGetUserID(0, id), 0);
}

TEST_F(PalmUsersTest, AnEmptyRootHasNoUsers)
{
    CPalmUserList list;
    EXPECT_EQ(list.Load(), 0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(UmGetUserCount(), 0);
}

TEST_F(PalmUsersTest, AUserFolderEndingInASlashGetsNoSecondOne)
{
    AddUser("Anna");
    // Root and user folder both bring a slash here, and each joint must still have just one.
    theAppSettings.handheldFolders = m_root + "/";
    const CPalmUser anna(1, "Anna", "Anna/");
    EXPECT_EQ(GetUserFolder(anna), m_root + "/Anna/");
}

} // namespace
