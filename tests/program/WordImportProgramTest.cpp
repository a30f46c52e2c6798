// File | Import | File... of a Word document in the running program, driven by real X input: the
// document, written by the office suite in the test, is chosen in the real file dialog with the
// "MS Word Documents" filter line, converted by the suite, and becomes the note "Report.doc" of
// the saved file.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "import_export/OfficeReadBack.h"
#include "support/RequiredTool.h"

using namespace program_test;

namespace {

// The processes whose parent is pid.
int ChildProcesses(pid_t pid)
{
    int children = 0;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return 0;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (name) state ppid ...: the name may hold blanks, so read after its last ")".
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == pid)
            ++children;
    }
    ::closedir(proc);
    return children;
}

// The cache folder (where the converter keeps its profile) of the programs started while it lives.
class CScopedCacheHome
{
public:
    explicit CScopedCacheHome(const std::filesystem::path& folder)
    {
        if (const char* old = std::getenv("XDG_CACHE_HOME"))
            m_old = old;
        std::filesystem::create_directories(folder);
        setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    }
    ~CScopedCacheHome()
    {
        if (m_old.empty())
            unsetenv("XDG_CACHE_HOME");
        else
            setenv("XDG_CACHE_HOME", m_old.c_str(), 1);
    }

private:
    std::string m_old;
};

} // namespace

TEST(ProgramWordImport, AWordDocumentChosenInTheFileDialogBecomesANote)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    KV_REQUIRE_TOOL(office_read_back::COffice::Installed(), "soffice (libreoffice-writer-nogui)");
    CProgramSession run("kv-wordimport-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::filesystem::path in = run.folders.Base() / "in";
    std::filesystem::create_directories(in);
    std::ofstream(in / "Report.html", std::ios::binary)
        << "<html><body><p>Quarterly <b>bold words</b> here</p><table border=\"1\"><tr><td>cell A1</td>"
           "<td>cell B1</td></tr></table></body></html>";
    office_read_back::COffice office(run.folders.Base() / "suite");
    const std::vector<std::filesystem::path> written =
        office.Convert({in / "Report.html"}, "doc:MS Word 97", "doc", in, "HTML (StarWriter)");
    ASSERT_EQ(written.size(), 1u) << office.Log();
    std::filesystem::remove(in / "Report.html");
    const std::string doc = written.front().string();
    ASSERT_EQ(office_read_back::ReadFile(doc).rfind("\xD0\xCF\x11\xE0", 0), 0u) << "no Word file";
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    const CScopedCacheHome cache(run.folders.Base() / "cache");
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const int childrenBefore = ChildProcesses(run.pid);

    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 80 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(MenuKeys(run, {"alt+f", "i", "f"}));
    const Window chooser = run.WaitFor("Import");
    ASSERT_NE(chooser, 0u) << "no file dialog";
    WaitForQuiet(run.pid);
    // The filter list above the buttons at the bottom right: its third line is Word's.
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(run.display, chooser, &attributes));
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(chooser) + " " + std::to_string(attributes.width - 200) +
                       " " + std::to_string(attributes.height - 70) + " click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key Down Down Return"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_WORD_IMPORT_CHOOSER", chooser);
    EXPECT_TRUE(TypeIntoFileChooser(run, chooser, doc));
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(10)));

    // The suite runs as the program's child until the document is converted.
    WaitForState([&] { return ChildProcesses(run.pid) > childrenBefore; }, std::chrono::seconds(10));
    ASSERT_TRUE(WaitForState([&] { return ChildProcesses(run.pid) <= childrenBefore; }, std::chrono::seconds(120)))
        << "the converter did not end";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_WORD_IMPORT_DONE", run.window);
    // The conversion's own folder is gone with it.
    std::vector<std::string> left;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(run.folders.Runtime() / "korvane-tmp", error))
        if (entry.path().filename().string().rfind("KV_TMP-", 0) == 0)
            left.push_back(entry.path().string());
    EXPECT_TRUE(left.empty()) << left.front();
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    std::vector<std::string> captions;
    for (const CTopLevelItem& item : items)
        captions.push_back(item.caption);
    ASSERT_NE(std::find(captions.begin(), captions.end(), "Report.doc"), captions.end())
        << ::testing::PrintToString(captions);
    const std::string text = ReadNoteText(file, "Report.doc");
    for (const char* part : {"Quarterly ", "bold words", "cell A1", "cell B1"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << ::testing::PrintToString(text);
}
