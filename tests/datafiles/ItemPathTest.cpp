// Item paths: the components an item is found again by, from the data file down.
#include <gtest/gtest.h>

#include "datafiles/DataFileTestSupport.h"
#include "datafiles/FileData.h"
#include "platform/PlatformHost.h"
#include "topics/ElementFactory.h"

namespace {

// Builds one small tree for each test: the file holds "one", "Notes" and "three", "Notes" holds
// "inner", and "inner" holds "leaf".
class ItemPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_ui = datafile_test::BindUiThreadAndKinds();
        m_folder = datafile_test::MakeTestDataFolder("kvpath_");
        ASSERT_EQ(m_file.CreateNew(true, "paths.kvb"), 0);
        for (const char* caption : {"one", "Notes", "three"})
            m_file.AppendChild(Topic(caption));
        m_notes = m_file.GetChildAt(1)->AsCollection();
        m_notes->AppendChild(Topic("inner"));
        m_leaf = new CCollectionData;
        m_leaf->SetCaption("leaf");
        m_notes->GetChildAt(0)->AsCollection()->AppendChild(m_leaf);
    }
    void TearDown() override
    {
        m_file.Close(false);
        PlatformHost().uiPoster.Uninstall();
        std::filesystem::remove_all(m_folder);
    }
    static CCollectionData* Topic(const char* caption)
    {
        auto* topic = new CCollectionData;
        topic->SetCaption(caption);
        return topic;
    }
    // The item the part of the path after the file names, or null.
    CElementData* Resolve(const std::string& path)
    {
        // A path starts with the file's full name and a zero character. Only the part behind that
        // zero is matched against the items, and the name before it must be equal to the letter.
        const size_t lead = path.find('\0');
        if (lead == std::string::npos || path.substr(0, lead) != m_file.GetFullPath())
            return nullptr;
        std::string_view rest(path);
        rest.remove_prefix(lead + 1);
        CElementData* found = nullptr;
        return m_file.MatchPathComponent(rest, found) ? found : nullptr;
    }
    // The zero is added as a character because one inside a C string would end it and be lost.
    static std::string Caption(const char* caption) { return std::string(caption) + '\0'; }

    std::unique_ptr<CTestUiLoop> m_ui;
    std::filesystem::path m_folder;
    CFileData m_file;
    // Both pointers lead into the tree held by m_file and must not be used once it is closed.
    CCollectionData* m_notes = nullptr;
    CCollectionData* m_leaf = nullptr;
};

TEST_F(ItemPathTest, AnIndexPathFindsTheItemUntilItMoves)
{
    std::string path;
    ASSERT_TRUE(m_leaf->GetPath(path));
    EXPECT_EQ(path.substr(0, path.find('\0')), m_file.GetFullPath());
    // Behind the file name and its zero come three components of 6 bytes, 18 in all, one each for
    // "Notes", "inner" and "leaf".
    EXPECT_EQ(path.size(), m_file.GetFullPath().size() + 1 + 3 * 6);
    EXPECT_EQ(Resolve(path), m_leaf);
    m_notes->GetChildAt(0)->SetCaption("renamed");
    EXPECT_EQ(Resolve(path), m_leaf) << "indexes do not care about captions";
    // The topic above the leaf moves from index 0 to 1. The path still says 0, where "before" now
    // stands, and that has no children.
    m_notes->InsertChild(0, Topic("before"));
    EXPECT_EQ(Resolve(path), nullptr) << "its topic moved to another index";
}

TEST_F(ItemPathTest, CaptionComponentsMatchWithoutCaseAndOnlyContainersGoOn)
{
    const std::string file = m_file.GetFullPath() + '\0';
    EXPECT_EQ(Resolve(file), &m_file);
    EXPECT_EQ(Resolve(file + Caption("notes")), m_notes);
    EXPECT_EQ(Resolve(file + Caption("NOTES") + Caption("Inner") + Caption("leaf")), m_leaf);
    EXPECT_EQ(Resolve(file + Caption("Notes") + Caption("missing")), nullptr);

    auto* link = new CFileLinkData;
    link->SetCaption("memo");
    ASSERT_EQ(m_notes->AppendChild(link), 0);
    EXPECT_EQ(Resolve(file + Caption("Notes") + Caption("memo")), link);
    // The link itself was found one step earlier, so it is the extra component that makes the
    // result null.
    EXPECT_EQ(Resolve(file + Caption("Notes") + Caption("memo") + Caption("below")), nullptr)
        << "an item that holds no children ends the path";
}

} // namespace
