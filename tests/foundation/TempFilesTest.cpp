#include "foundation/TempFiles.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class TempFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kvtmplistXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_base = pattern;
        SetPrivateTempFolder((m_base / "tmp").string());
    }
    void TearDown() override
    {
        SetPrivateTempFolder({});
        fs::remove_all(m_base);
    }
    fs::path m_base;
};

TEST_F(TempFilesTest, SameNameTwiceGivesTwoFreshFilesInThePrivateFolder)
{
    const std::string a = MakeTempPathFor("/home/u/mail/Invoice.pdf");
    const std::string b = MakeTempPathFor("C:\\Mail\\Invoice.pdf");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(fs::path(a).parent_path(), m_base / "tmp");
    EXPECT_EQ(fs::path(b).parent_path(), m_base / "tmp");
    EXPECT_TRUE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
}

TEST_F(TempFilesTest, ListedFilesAreCheckedAndDeletedWithTheList)
{
    std::string first, second;
    {
        CTempList list;
        auto* one = new CTempFile;
        one->m_path = first = MakeTempPathFor("one.txt");
        auto* two = new CTempFile;
        two->m_path = second = MakeTempPathFor("two.txt");
        list.Add(one);
        list.Add(two);
        EXPECT_EQ(list.GetCount(), 2);

        fs::remove(second);
        list.CheckAll();
        EXPECT_NE(one->m_modified, 0);
        EXPECT_EQ(two->m_modified, 0); // gone: status unreadable

        delete two; // leaves the list by itself
        EXPECT_EQ(list.GetCount(), 1);
        EXPECT_TRUE(fs::exists(first));
    }
    EXPECT_FALSE(fs::exists(first)); // the end of the list deletes what is left
}

} // namespace
