// Typing into a note between two saves: the journal records what changed since the note's
// last record, and the replay after a crash gives the note as it was.
#include "datafiles/Journal.h"

#include <filesystem>

#include "JournalFixture.h"
#include "document/DocData.h"

using namespace journal_test;

namespace {

class JournalTypingTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        RegisterDocumentModel();
    }

    // A saved file whose topic A holds a note of about 100 KB, loaded again.
    std::unique_ptr<CFileData> MakeFileWithNote(const char* name)
    {
        {
            auto file = MakeFile(name);
            auto* note = new CDocData;
            note->SetCaption("Big");
            std::string body;
            for (int i = 0; body.size() < 100000; ++i)
                body += "line " + std::to_string(i) + (i % 8 == 7 ? "\r" : " ");
            note->InsertTextAt(0, body);
            Find(file.get(), "A")->AsCollection()->AppendChild(note);
            EXPECT_EQ(file->Save(true), 0);
        }
        return Load(name);
    }

    static CDocData* Note(CFileData* file, const char* caption = "Big")
    {
        CElementData* item = Find(file, caption);
        return item ? item->AsDocument() : nullptr;
    }

    // One edit as a key makes it: the text changes, then the note is marked changed.
    static void Type(CDocData* note, int32_t pos, const std::string& text)
    {
        note->InsertTextAndShift(text, pos);
        note->SetCaret(pos + static_cast<int32_t>(text.size()));
        note->SetChanged(true, true);
    }
    static void Erase(CDocData* note, int32_t first, int32_t last)
    {
        note->RemoveRange(first, last);
        note->SetChanged(true, true);
    }

    uint64_t JournalSize(CFileData* file) const
    {
        const std::string path = GetJournalPath(file);
        return std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0;
    }
};

// The first record of the note after a load holds the whole note; the records after it hold the
// keys typed, and the replay brings back text, caret and caption.
TEST_F(JournalTypingTest, RecordsAfterTheFirstHoldWhatWasTypedAndReplayToTheSameNote)
{
    auto file = MakeFileWithNote("n.kvb");
    CDocData* note = Note(file.get());
    ASSERT_NE(note, nullptr);
    const int32_t middle = static_cast<int32_t>(note->GetTextRef().size() / 2);
    Type(note, middle, "first");
    JournalWriteAll();
    const uint64_t afterWhole = JournalSize(file.get());
    EXPECT_GT(afterWhole, 100000u) << "the first record holds the whole note";

    int32_t at = middle + 5;
    for (int k = 0; k < 20; ++k) {
        Type(note, at, "key" + std::to_string(k));
        at = note->GetCaret();
        if (k % 4 == 3) {
            Erase(note, at - 2, at - 1); // Backspace twice
            at -= 2;
        }
        if (k % 5 == 4)
            JournalWriteAll();
    }
    Erase(note, 10, 40);                          // far from the caret
    Type(note, static_cast<int32_t>(note->GetTextRef().size()) - 1, "the end");
    note->SetCaption("Big, renamed");             // the note's other fields go with its text
    JournalWriteAll();
    EXPECT_LT(JournalSize(file.get()) - afterWhole, 20000u) << "later records hold what changed";

    const std::string text = note->GetTextRef();
    const int32_t caret = note->GetCaret();
    Crash(file);
    auto loaded = Load("n.kvb");
    CDocData* replayed = Note(loaded.get(), "Big, renamed");
    ASSERT_NE(replayed, nullptr);
    EXPECT_EQ(replayed->GetTextRef(), text);
    EXPECT_EQ(replayed->GetCaret(), caret);
}

// A save begins a new journal: the changes after it are counted from what the file holds, not
// from the note's last record; a save that fails leaves the journal counting on.
TEST_F(JournalTypingTest, ChangesAroundASaveReplayOntoWhatTheFileHolds)
{
    struct Case { const char* name; bool typeWhileSaving; };
    for (const Case& c : {Case{"typing around a save", false}, Case{"typing while a failed save runs", true}}) {
        auto file = MakeFileWithNote("s.kvb");
        CDocData* note = Note(file.get());
        ASSERT_NE(note, nullptr) << c.name;
        Type(note, 100, "abc"); // recorded whole: the base of the records after it
        JournalWriteAll();
        // Keys typed in edit mode wait for the batch: the save takes them first.
        m_dataFileHost.typingItem = [note] { return note; };
        for (int k = 0; k < 5; ++k)
            Type(note, 103 + 3 * k, "def");
        if (c.typeWhileSaving) {
            CImmediateBackupQueue* queue = file->GetJournal();
            queue->BeginSave();
            Type(note, 50, "during");
            EXPECT_TRUE(JournalRecordChange(note, JK_EDIT_DONE)) << c.name;
            queue->EndSave(false); // the save failed: the journal goes on
        } else {
            file->SetFileFlag(FDF_CONTENT_CHANGED, true);
            ASSERT_EQ(file->Save(true), 0) << c.name;
        }
        Type(note, 50, "after");
        EXPECT_TRUE(JournalRecordChange(note, JK_EDIT_DONE)) << c.name;
        m_dataFileHost.typingItem = nullptr;
        JournalWriteAll();
        const std::string text = note->GetTextRef();
        Crash(file);
        auto loaded = Load("s.kvb");
        CDocData* replayed = Note(loaded.get());
        ASSERT_NE(replayed, nullptr) << c.name;
        EXPECT_EQ(replayed->GetTextRef(), text) << c.name;
    }
}

} // namespace
