// The binding of an item's body to a disk file: binding, loading, write-back, detaching and
// unbinding over a kind whose body is one string kept in a file.

#include "ElemFixture.h"

#include "foundation/DisplayLine.h"

#include <filesystem>

namespace {

// Keeps the whole body in one string and counts the hook calls, so a test can tell when the
// binding read, wrote or dropped it. The base kind cannot bind, so CanUseExternalFile has to
// answer true for a binding to be made.
class FileBodyNote : public TestNote
{
public:
    bool CanUseExternalFile() const override { return true; }
    bool LoadExternalFile() override
    {
        ++loads;
        innerLoadAnswer = EnsureExternalBodyLoaded(); // a second load must not start now
        std::ifstream in(GetExternalFilePath(), std::ios::binary);
        if (!in) return false;
        body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }
    bool SaveExternalFile() override
    {
        ++saves;
        std::ofstream out(GetExternalFilePath(), std::ios::binary | std::ios::trunc);
        out << body;
        return bool(out);
    }
    bool CloseForExternalFile() override
    {
        ++drops;
        return CElementData::CloseForExternalFile();
    }

    std::string body;
    int loads = 0, saves = 0, drops = 0;
    // Starts as true, so a false seen after a load proves that the nested call ran and was
    // refused.
    bool innerLoadAnswer = true;
};

class TypeHost : public TestHost, public IElementDiskFiles
{
public:
    int GetFileTypeOfPath(const std::string& path) override { return path.ends_with(".rtf") ? 7 : 0; }
};

class ExternalTest : public ElementTest
{
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        // Comes after the base's SetUp, which installs the plain host; this second call puts types
        // in its place, so that file types are answered by path.
        InstallElementHosts(&types);
    }
    std::string PathOf(const char* name) const { return m_folder + "/" + name; }
    static std::string FileText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    TypeHost types;
};

class ClosedFileColor final : public IElementSelectorHost
{
public:
    uint32_t GetClosedFileColor() override { return 0x00808080; }
};

} // namespace

TEST_F(ExternalTest, BindingWithWriteNowPutsTheBodyInTheFile)
{
    FileBodyNote note;
    note.body = "kept text";
    const std::string path = PathOf("letter.rtf");
    // The type -2 is not kept: 7 is read back, the host's answer for a path ending in .rtf. The
    // true argument writes the body at once, so the file has its 9 bytes before any change is
    // made.
    ASSERT_TRUE(note.BindExternalFile(path, -2, true));
    EXPECT_EQ(note.GetExternalFileType(), 7);
    EXPECT_EQ(FileText(path), "kept text");
    EXPECT_TRUE(note.HasState(State::ExternalInForce | State::ExternalOpen));
    EXPECT_EQ(note.GetExternalFileName(), path);
    EXPECT_EQ(note.GetExternalFileSize(), 9);

    // Changes are written back once: detaching saves the changed body, then drops it.
    note.body = "changed";
    // The edit went straight into body, so the binding has to be told of it. This call raises the
    // write-back state, which is gone again once detaching has saved the body.
    note.SetChanged(true, false);
    ASSERT_TRUE(note.HasState(State::ExternalWriteBack));
    EXPECT_TRUE(note.DetachExternalFile());
    EXPECT_EQ(FileText(path), "changed");
    EXPECT_FALSE(note.HasState(State::ExternalWriteBack | State::ExternalOpen));
    EXPECT_FALSE(note.IsExternalAttached());
    EXPECT_FALSE(note.EnsureExternalBodyLoaded()) << "a detached body is not read";

    CElementData plain;
    EXPECT_FALSE(plain.BindExternalFile(path, 0, false)) << "a kind that cannot bind";
}

TEST_F(ExternalTest, TheBodyIsReadOnFirstNeedAndNoSecondLoadStartsMeanwhile)
{
    const std::string path = PathOf("notes.txt");
    WriteFile(path, "from disk");
    FileBodyNote note;
    ASSERT_TRUE(note.BindExternalFile(path, 0, false));
    // Binding without writing does not read either: the count is 0 until the first need, 1 after
    // it, and still 1 after a second request.
    EXPECT_EQ(note.loads, 0);
    ASSERT_TRUE(note.EnsureExternalBodyLoaded());
    EXPECT_EQ(note.body, "from disk");
    EXPECT_EQ(note.loads, 1);
    EXPECT_FALSE(note.innerLoadAnswer);
    EXPECT_FALSE(note.HasState(State::ExternalState24));
    EXPECT_TRUE(note.EnsureExternalBodyLoaded());
    EXPECT_EQ(note.loads, 1);
}

TEST_F(ExternalTest, AFileThatCannotBeReadFailsUntilShowItemRetries)
{
    const std::string path = PathOf("missing.txt");
    FileBodyNote note;
    // Binding to a path with no file succeeds; the failure shows only when the body is needed. The
    // item is then read-only until ShowItem has read the file.
    ASSERT_TRUE(note.BindExternalFile(path, 0, false));
    EXPECT_FALSE(note.EnsureExternalBodyLoaded());
    EXPECT_TRUE(note.HasState(State::ExternalState23));
    EXPECT_FALSE(note.IsExternalAttached());
    EXPECT_TRUE(note.IsReadOnlyQuick());
    EXPECT_EQ(note.GetExternalFileSize(), -1);

    WriteFile(path, "there now");
    note.ShowItem();
    EXPECT_EQ(note.body, "there now");
    EXPECT_FALSE(note.HasState(State::ExternalState23));
    EXPECT_FALSE(note.IsReadOnlyQuick());
}

TEST_F(ExternalTest, UnbindingKeepsOrDropsTheBody)
{
    struct Case {
        bool discard, leave;
        const char* bodyAfter;
    } cases[] = {{false, false, "on disk"}, {false, true, ""}, {true, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.discard) + std::to_string(c.leave));
        const std::string path = PathOf("body.txt");
        WriteFile(path, "on disk");
        FileBodyNote note;
        ASSERT_TRUE(note.BindExternalFile(path, 0, false));
        // The body is not loaded before this call, so in the first case unbinding itself has to
        // read the file for body to become "on disk". The other two cases leave body empty, and
        // the file keeps its text in all three.
        EXPECT_TRUE(note.UnbindExternalFile(c.discard, c.leave));
        EXPECT_EQ(note.body, c.bodyAfter);
        EXPECT_FALSE(note.HasState(State::ExternalInForce));
        EXPECT_EQ(note.GetExternalFileType(), EXTERNAL_FILE_NONE);
        EXPECT_EQ(note.GetExternalFileName(), "");
        EXPECT_EQ(FileText(path), "on disk");
    }
}

TEST_F(ExternalTest, AChildEditMarksABoundTopicOnlyWhenItsBodyIsLoaded)
{
    const std::string path = PathOf("table.txt");
    WriteFile(path, "rows");
    FileBodyNote topic;
    auto* child = new TestNote;
    ASSERT_TRUE(topic.BindExternalFile(path, 0, false));
    TestTopic inner;
    inner.Add(child);
    inner.SetParentElement(&topic);
    // The mark climbs from child through inner to topic. An unloaded topic does not take it:
    // saving at that point would write the still empty body over the rows on disk.
    EXPECT_FALSE(child->MarkExternalChanged());
    topic.EnsureExternalBodyLoaded();
    EXPECT_TRUE(child->MarkExternalChanged());
    EXPECT_TRUE(topic.HasState(State::ExternalWriteBack));
    // topic never held inner as a child, so this hand-made link is also cut by hand. child needs
    // nothing, as inner owns and deletes it.
    inner.SetParentElement(nullptr);
}

namespace {

std::vector<int> LineIcons(const std::string& line)
{
    std::vector<int> icons;
    CDisplayLinePiece piece;
    // Next both advances the reader and fills piece, so the loop has no step of its own. Icons
    // come out in line order, which the comparisons rely on.
    for (CDisplayLineReader reader(line); reader.Next(piece);)
        if (piece.kind == CDisplayLinePiece::Command && piece.code == DLC_ICON)
            icons.push_back(piece.UnsignedParam());
    return icons;
}

bool HasCode(const std::string& line, uint8_t code)
{
    CDisplayLinePiece piece;
    for (CDisplayLineReader reader(line); reader.Next(piece);)
        if (piece.kind == CDisplayLinePiece::Command && piece.code == code)
            return true;
    return false;
}

} // namespace

// A missing file shows the binding's mark and the broken-file mark, and the caption plain; a click
// on the broken-file mark tries the file again.
TEST_F(ExternalTest, AMissingFileIsMarkedShownPlainAndRetriedFromItsMark)
{
    FileBodyNote note;
    note.SetCaptionColor(9);
    note.SetBold(true);
    const std::string path = PathOf("gone.txt");
    WriteFile(path, "first");
    ASSERT_TRUE(note.BindExternalFile(path, 0, false));
    ASSERT_TRUE(note.LoadExternalBody(false));
    std::string line = note.GetIndentedText(CSelectorLineContext{});
    EXPECT_EQ(LineIcons(line), (std::vector<int>{1, 106}));
    EXPECT_TRUE(HasCode(line, DLC_RGB_COLOR) && HasCode(line, DLC_FONT)) << "a loaded file keeps the caption's look";
    EXPECT_EQ(note.GetIconCount(), 2);

    std::filesystem::remove(path);
    // The body is already loaded, yet this call fails once the file is gone: with true the file is
    // read again.
    EXPECT_FALSE(note.LoadExternalBody(true));
    line = note.GetIndentedText(CSelectorLineContext{});
    EXPECT_EQ(LineIcons(line), (std::vector<int>{1, 106, 90}));
    EXPECT_FALSE(HasCode(line, DLC_RGB_COLOR) || HasCode(line, DLC_FONT));
    EXPECT_EQ(note.GetIconCount(), 2) << "the broken-file mark takes the binding's place";
    EXPECT_TRUE(note.IsBold()) << "the item keeps its own style";

    ClosedFileColor closed;
    ElementsHost().selector.Install(&closed);
    std::string grey;
    DisplayLine::AppendRgbColor(grey, 0x00808080);
    // The expected string holds one colour code and nothing else, so equality also rules out codes
    // for the caption's own colour and bold.
    EXPECT_EQ(note.GetSelectorLineCodes(), grey) << "the closed-file colour in place of the caption's";
    EXPECT_EQ(note.GetTextStyleMask(), 0);
    InstallElementHosts(&types);

    WriteFile(path, "back again");
    CElementData::CurrentElement = &note;
    // 90 is the code of the mark that the line gained above. The note is the current element just
    // for this call; the pointer is cleared afterwards because the note lives only as long as this
    // test.
    EXPECT_TRUE(note.OnSelectorKey(90));
    CElementData::CurrentElement = nullptr;
    EXPECT_EQ(note.body, "back again");
    EXPECT_EQ(LineIcons(note.GetIndentedText(CSelectorLineContext{})), (std::vector<int>{1, 106}));

    ElementsHost().selector.Install(&closed);
    EXPECT_NE(note.GetSelectorLineCodes(), grey) << "a loaded file keeps its caption colour";
    ASSERT_TRUE(note.DetachExternalFile());
    EXPECT_EQ(note.GetSelectorLineCodes(), grey) << "a detached binding is closed too";
    // closed is local to this test, so types takes the selector role back before closed goes out
    // of scope.
    InstallElementHosts(&types);
}
