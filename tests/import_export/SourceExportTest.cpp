// Source export into a temporary folder: files named by notes and topics, ".cpp" headers,
// sections, left-out items, Export partial after one change, quoted names, the overwrite question
// with its box, paths that would leave the folder, and the error box's limit.
#include "import_export/SourceExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "database/DatabaseFixture.h"
#include "document/DocData.h"
#include "elements/ElemTypes.h"
#include "foundation/FoundationHost.h"
#include "topics/CollData.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the "\r\n" pairs as they are on disk, so the tests compare exact bytes. A file
// that can't be opened reads as an empty string and so fails a comparison with expected text.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Answers the questions: the root's confirmation Yes, the overwrite question as the test says.
class CSourceAnswers : public IMessageHost
{
public:
    // Install hands back the host that was active before; the destructor puts that one back, so
    // the answers hold only for this object's lifetime.
    CSourceAnswers() : m_previous(FoundationHost().messages.Install(this)) {}
    ~CSourceAnswers() override { FoundationHost().messages.Install(m_previous); }
    CAnswer Ask(const CQuestion& question) override
    {
        asked.push_back(question.text);
        // A style of zero or more is treated as an ordinary message box: Yes/No buttons get
        // rootAnswer, others OK. A negative style is taken as the overwrite question and gets the
        // two values the test has set.
        if (question.style >= 0)
            return {(question.style & Msg::ButtonMask) == Msg::YesNo ? rootAnswer : Msg::IdOk, false};
        return {overwrite, dontShow};
    }
    // Question texts in the order they came. In a full export the root's confirmation is at index
    // 0, so the first overwrite question is at index 1.
    std::vector<std::string> asked;
    int rootAnswer = Msg::IdYes;
    // The codes used below are 1 yes, 7 no, 6 yes to all and 2 cancel.
    int overwrite = 1;
    bool dontShow = false;

private:
    IMessageHost* m_previous;
};

class SourceExportTest : public DatabaseTest
{
protected:
    // The base goes first because m_folder and root come from it. The warning setting is global
    // and some tests change it, so it is switched on again here. The caption of m_root carries the
    // destination folder.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_out = fs::path(m_folder) / "out";
        theAppSettings.exportWarnFileExists = 1;
        m_root = Topic(root, "EXPORT: " + m_out.string());
    }
    CCollectionData* Topic(CCollectionData* parent, const std::string& caption)
    {
        auto* topic = static_cast<CCollectionData*>(CreateElementOfType(ET_TOPIC));
        topic->SetCaption(caption);
        EXPECT_GE(parent->InsertChild(0, topic, false), 0);
        return topic;
    }
    CDocData* Note(CCollectionData* parent, const std::string& caption, const std::string& text)
    {
        auto* note = static_cast<CDocData*>(CreateElementOfType(ET_NOTE));
        note->SetCaption(caption);
        note->SetText(text, false);
        // Index 0 is the bottom of the Selector: each item goes below the ones before it.
        EXPECT_GE(parent->InsertChild(0, note, false), 0);
        return note;
    }
    std::string Header(const std::string& outline, const std::string& caption) const
    {
        return "///***** \\EXPORT: " + m_out.string() + outline + "\\" + caption + "\r\n\r\n";
    }

    fs::path m_out;
    CCollectionData* m_root = nullptr;
    // Built with the fixture, so it is installed before SetUp runs and removed after TearDown, and
    // a new test starts with the default answers.
    CSourceAnswers answers;
};

TEST_F(SourceExportTest, FilesSectionsHeadersAndLeftOutItems)
{
    Note(m_root, "\\a.txt", "x");
    CCollectionData* lib = Topic(m_root, "\\lib\\b.cpp");
    // The lone "\r" inside the text must come out as "\r\n" in the file.
    Note(lib, "N1", "one\rline");
    // Without a leading backslash, a topic inside a file topic names no file: its caption is
    // written as a plain line. It doesn't appear in the header path of the note below it either.
    CCollectionData* section = Topic(lib, "#if DEBUG");
    Note(section, "D", "debug");
    Note(lib, "N2", "two");
    // The "//" caption keeps this note out of the files, yet it must not count as changed after
    // the export, or the root would still look changed.
    CDocData* old = Note(m_root, "//old", "never");
    // The file name is what stands between the quotes; the words after them are dropped.
    Note(m_root, "\\\"My File.txt\" trailing words", "mine");
    // A topic without a backslash adds no folder, so c.txt lands directly in the output folder.
    CCollectionData* level = Topic(m_root, "Level");
    Note(level, "\\c.txt", "c");

    const CSourceExportResult result = SourceExport(*m_root, true, true);
    ASSERT_TRUE(result.ran);
    EXPECT_TRUE(result.errors.empty()) << result.message;
    EXPECT_EQ(answers.asked.at(0), "Source export into the folder\n" + m_out.string() + "\n\nWrite the files there?");
    EXPECT_EQ(ReadAll(m_out / "a.txt"), "x\r\n\r\n");
    EXPECT_EQ(ReadAll(m_out / "lib/b.cpp"), Header("\\\\lib\\b.cpp", "N1") + "one\r\nline\r\n\r\n#if DEBUG\r\n" +
                                                Header("\\\\lib\\b.cpp", "D") + "debug\r\n\r\n" +
                                                Header("\\\\lib\\b.cpp", "N2") + "two\r\n\r\n");
    EXPECT_EQ(ReadAll(m_out / "My File.txt"), "mine\r\n\r\n");
    EXPECT_EQ(ReadAll(m_out / "c.txt"), "c\r\n\r\n");
    EXPECT_EQ(result.files.size(), 4u);
    EXPECT_FALSE(old->HasAttr(Attr::Changed));
    EXPECT_FALSE(ChangedSinceSourceExport(*m_root));
}

TEST_F(SourceExportTest, ExportPartialWritesOnlyTheChangedFile)
{
    Note(m_root, "\\a.txt", "a");
    CDocData* b = Note(m_root, "\\b.txt", "b");
    CCollectionData* lib = Topic(m_root, "\\lib.txt");
    Note(lib, "L", "l");
    // This full export also clears the changed state that the partial exports below depend on.
    ASSERT_EQ(SourceExport(*m_root, true, true).files.size(), 3u);
    // Nothing changed: Export partial does nothing, not even ask.
    answers.asked.clear();
    EXPECT_FALSE(SourceExport(*m_root, false, true).ran);
    EXPECT_TRUE(answers.asked.empty());

    b->SetText("b2", false);
    // The mark makes b.txt the one file that the partial export picks.
    b->SetChanged(true, false);
    // b.txt exists from the first export, so with the setting on its overwrite question would come
    // up.
    theAppSettings.exportWarnFileExists = 0;
    const CSourceExportResult partial = SourceExport(*m_root, false, true);
    EXPECT_EQ(partial.files, (std::vector<std::string>{(m_out / "b.txt").string()}));
    EXPECT_EQ(ReadAll(m_out / "b.txt"), "b2\r\n\r\n");
    EXPECT_EQ(SourceExport(*m_root, true, true).files.size(), 3u);
}

// Yes, No (the file kept), Yes to all (no more questions), Cancel (nothing after it), and the box
// that switches the question off.
TEST_F(SourceExportTest, TheOverwriteQuestionDecidesFileByFile)
{
    // The files must exist before the export, as only an existing file raises the question.
    fs::create_directories(m_out);
    for (const char* name : {"1.txt", "2.txt", "3.txt"})
        std::ofstream(m_out / name) << "old";
    for (const char* name : {"1.txt", "2.txt", "3.txt"})
        Note(m_root, std::string("\\") + name, "new");
    // The bytes are the expected contents of the three files, and questions counts overwrite
    // questions without the root's confirmation. "Yes to all" and "yes, not again" both ask once,
    // but only the latter turns the setting off for later exports.
    const struct {
        const char* name;
        int answer;
        bool dontShow;
        const char* bytes[3];
        size_t questions;
        int settingAfter;
    } cases[] = {
        {"yes", 1, false, {"new\r\n\r\n", "new\r\n\r\n", "new\r\n\r\n"}, 3, 1},
        {"no", 7, false, {"old", "old", "old"}, 3, 1},
        {"yes to all", 6, false, {"new\r\n\r\n", "new\r\n\r\n", "new\r\n\r\n"}, 1, 1},
        {"cancel", 2, false, {"old", "old", "old"}, 1, 1},
        {"yes, not again", 1, true, {"new\r\n\r\n", "new\r\n\r\n", "new\r\n\r\n"}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases may have written "new", so the old contents are put back.
        for (const char* name : {"1.txt", "2.txt", "3.txt"})
            std::ofstream(m_out / name) << "old";
        theAppSettings.exportWarnFileExists = 1;
        answers.asked.clear();
        answers.overwrite = c.answer;
        answers.dontShow = c.dontShow;
        SourceExport(*m_root, true, true);
        EXPECT_EQ(ReadAll(m_out / "1.txt"), c.bytes[0]);
        EXPECT_EQ(ReadAll(m_out / "2.txt"), c.bytes[1]);
        EXPECT_EQ(ReadAll(m_out / "3.txt"), c.bytes[2]);
        // One more for the root's confirmation: "no" gives 3 + 1 = 4 texts, "cancel" 1 + 1 = 2.
        // The assertion also guards the index below.
        ASSERT_EQ(answers.asked.size(), c.questions + 1);
        EXPECT_EQ(answers.asked[1], "File \"" + (m_out / "1.txt").string() + "\" already exists. Overwrite?");
        EXPECT_EQ(theAppSettings.exportWarnFileExists, c.settingAfter);
    }
}

// "..", absolute parts and a relative root give error lines; nothing is written outside; 25
// failures show the heading, 19 lines and "<More...>".
TEST_F(SourceExportTest, PathsLeavingTheFolderAreRefused)
{
    // From the output folder this would reach x.txt in m_folder, one level up.
    Note(m_root, "\\..\\x.txt", "escape");
    Note(m_root, "\\\\etc\\passwd", "absolute");
    // The first ".." only undoes "lib"; the second would leave the output folder.
    Note(m_root, "\\lib\\..\\..\\y.txt", "escape");
    // A good note after the bad ones shows that a refused path doesn't stop the export.
    Note(m_root, "\\ok.txt", "fine");
    const CSourceExportResult result = SourceExport(*m_root, true, true);
    ASSERT_EQ(result.errors.size(), 3u);
    EXPECT_EQ(result.errors[0].rfind("Bad path: ", 0), 0u);
    EXPECT_NE(result.errors[0].find("(caption: \\..\\x.txt)\r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::path(m_folder) / "x.txt"));
    EXPECT_FALSE(fs::exists(fs::path(m_folder) / "y.txt"));
    EXPECT_EQ(ReadAll(m_out / "ok.txt"), "fine\r\n\r\n");

    // The result text is not needed here. The temporary string lives until the end of the full
    // expression, long enough for the call to write into it.
    EXPECT_FALSE(NormalizeSourcePath("\\C:\\x", *std::make_unique<std::string>()));
    std::string relative;
    // The leading backslash, the "." part and the empty part between the doubled backslashes all
    // drop out, leaving a, b and c.txt.
    EXPECT_TRUE(NormalizeSourcePath("\\a\\.\\b\\\\c.txt", relative));
    EXPECT_EQ(relative, "a/b/c.txt");

    // The root itself is not absolute, so the 25 notes fail one by one.
    CCollectionData* many = Topic(root, "EXPORT: relative/folder");
    for (int i = 0; i < 25; ++i)
        Note(many, "\\f" + std::to_string(i) + ".txt", "x");
    const CSourceExportResult failed = SourceExport(*many, true, true);
    EXPECT_EQ(failed.errors.size(), 25u);
    // The error lines bring their own line ends, so they are simply joined. The message leaves out
    // 25 - 19 = 6 of them, while the errors list keeps all 25.
    std::string expected = "Errors were encountered in the following situations:\r\n";
    for (size_t i = 0; i < 19; ++i)
        expected += failed.errors[i];
    EXPECT_EQ(failed.message, expected + "<More...>");
}

} // namespace
