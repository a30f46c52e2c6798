// A database exported as its grid: the header row on its page, the records in "grid<n>.htm".
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "database/DatabaseFixture.h"
#include "html/HtmlExport.h"

namespace {

namespace fs = std::filesystem;

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class HtmlExportDatabaseTest : public DatabaseTest {};

TEST_F(HtmlExportDatabaseTest, GridOfTwoColumnsAndThreeRecords)
{
    CDatabaseData* database = AddDatabase({"Name", "City <of>"});
    Fill(database, {"Ann", "Bob", "Cy"}, 1);
    Fill(database, {"Oslo", "Rome", "Lima & more"}, 2);
    const fs::path folder = fs::path(testing::TempDir()) / ("kv-htmldb-" + std::to_string(getpid()));
    fs::create_directories(folder);
    CHTMLExport exporter(root, (folder / "db.htm").string(), nullptr);
    ASSERT_TRUE(exporter.ExportToFile());
    std::ifstream gridFile(folder / "db_htm_files" / "grid1.htm");
    std::stringstream grid;
    grid << gridFile.rdbuf();
    std::ifstream pageFile(folder / "db_htm_files" / "1.htm");
    std::stringstream page;
    page << pageFile.rdbuf();
    fs::remove_all(folder);

    EXPECT_EQ(Count(grid.str(), "<TR>"), 3u) << grid.str();
    EXPECT_EQ(Count(grid.str(), "<TD "), 6u);
    for (const char* text : {"Ann", "Cy", "Rome", "Lima &amp; more"})
        EXPECT_NE(grid.str().find(text), std::string::npos) << text;
    EXPECT_NE(page.str().find("City &lt;of&gt;"), std::string::npos) << page.str();
    EXPECT_NE(page.str().find("src=\"grid1.htm\""), std::string::npos);
}

} // namespace
