// Cards of a previous-format file reach the tree through the program's hosts: their old
// formatting becomes in-text commands and list and form cards are handled as cards.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/AppHosts.h"
#include "program/ProgramHosts.h"
#include "datafiles/DataFilesHost.h"
#include "datafiles/FileData.h"
#include "document/DocReadable.h"

namespace {

namespace fs = std::filesystem;

// The header with a short name, then per card three attribute bytes, its text and a zero byte.
std::string PreviousFormatFile(const std::vector<std::string>& cards)
{
    // The header is 33 bytes long: the name "Z", its zero byte and 31 bytes of filler. The first
    // card therefore starts at offset 33.
    std::string bytes(33, 'h');
    bytes[0] = 'Z';
    bytes[1] = '\0';
    // The length 3 is passed because the last attribute byte is zero, and a plain C string would
    // end before it. A card "ab" takes 3 + 2 + 1 = 6 bytes.
    for (const std::string& card : cards)
        bytes += std::string("\x28\x0a\x00", 3) + card + '\0';
    return bytes;
}

class PreviousFormatCardsTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        SetThreadContext(&m_context);
        InstallProgramModelHosts();
    }
    void TearDown() override
    {
        // The hosts are global and m_context dies with the fixture, so both are detached here;
        // otherwise the thread would keep a pointer to a destroyed object.
        DataFilesHost().application.Uninstall();
        ElementsHost().application.Uninstall();
        SetThreadContext(nullptr);
        AppModelTest::TearDown();
    }

    CGlobalData m_context;
};

TEST_F(PreviousFormatCardsTest, CardsAreConvertedAndImportedAsNotes)
{
    fs::create_directories(m_scratch.Path() + "old");
    const std::string oldPath = m_scratch.Path() + "old/Notes.zq";
    // Two of the texts are split after the escape because a hex escape takes every hex digit that
    // follows: "\x02Bbold" would read B and b as part of the number, and "\x01Amount" the A.
    CScratchDataFolder::WriteFile(oldPath, PreviousFormatFile({
                                               "first line\x01second line",
                                               "plain \x02" "Bbold",
                                               ".I\x01hidden\x01.P\x01shown",
                                               "[FORMMENU]\x01Invoice\x01Letter",
                                               "[FORM:Invoice]\x01" "Amount:",
                                           }));
    CFileData file;
    file.SetPath(oldPath);
    ASSERT_EQ(file.Load(false), 0);

    struct Note
    {
        std::string caption;
        bool isTemplate;
    };
    std::map<std::string, Note> notes; // by readable text
    for (int i = 0; i < file.GetChildCount(); ++i) {
        CDocData* note = file.GetChildAt(i)->AsDocument();
        ASSERT_NE(note, nullptr);
        notes[R(note->GetTextRef())] = {note->GetCaption(), note->HasAttr(Attr::Template)};
    }
    // Byte 1 becomes a line break. The form card gives its name to the caption and only the rest
    // to the text. Five cards make four notes, since the form menu yields none.
    const std::map<std::string, Note> expected = {
        {"first line\rsecond line$", {"", false}},
        {"plain {F---B:-}bold$", {"", false}},
        {"{P0}hidden\r{P1}shown$", {"", false}},
        {"Amount:$", {"Invoice", true}},
    };
    ASSERT_EQ(notes.size(), expected.size()) << "the list card is dropped";
    for (const auto& [text, note] : expected) {
        // Checked first because operator[] would insert an empty note for a missing text and blur
        // the failure.
        ASSERT_TRUE(notes.count(text)) << text;
        EXPECT_EQ(notes[text].caption, note.caption) << text;
        EXPECT_EQ(notes[text].isTemplate, note.isTemplate) << text;
    }
    EXPECT_TRUE(fs::exists(m_scratch.Path() + "Notes.kvb"));
    file.Close(false);
}

} // namespace
