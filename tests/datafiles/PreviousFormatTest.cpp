// Files of the previous format and of the older product: translated into a new ".kvb" file on
// loading, and the question before an older version of the current format is upgraded.

#include "JournalFixture.h"
#include "datafiles/FileFormat.h"
#include "datafiles/PreviousFormat.h"

using namespace journal_test;

namespace {

// What one import call received. Both kinds of card are kept in the same form, the attribute bytes
// widened to 64 bits, so that one comparison serves both.
struct Card
{
    std::string text;
    std::vector<int64_t> marks; // attribute bytes or numbers
};

// The card import of the document model as a test sees it: a topic whose caption is the text.
class CCardHost : public datafile_test::CTestDataFileHost
{
public:
    CElementData* ImportPreviousFormatCard(const std::string& text, const uint8_t attributes[3], const std::string&,
                                           int) override
    {
        cards.push_back({text, {attributes[0], attributes[1], attributes[2]}});
        return Make(text);
    }
    CElementData* ImportOlderProductCard(const int64_t numbers[3], const std::string& text) override
    {
        cards.push_back({text, {numbers[0], numbers[1], numbers[2]}});
        return Make(text);
    }
    std::string GetSharedFolders() override { return sharedFolders; }
    // An empty choice plays a user who cancels the dialog; otherwise the request gets the path set
    // by the test.
    bool ShowDataFileDialog(CDataFileDialogRequest& request) override
    {
        if (chosen.empty())
            return false;
        request.path = chosen;
        return true;
    }
    static CElementData* Make(const std::string& text)
    {
        auto* topic = new CCollectionData;
        // Cut to 40 characters, which leaves the short texts of these tests whole, so an outline
        // of captions shows the card texts.
        topic->SetCaption(text.substr(0, 40));
        return topic;
    }

    std::vector<Card> cards;
    std::string sharedFolders;
    std::string chosen;
};

std::vector<char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A previous-format file: a header with a short name, then records of three attribute bytes and
// a text ended by a zero byte.
std::vector<char> PreviousFormat(const std::vector<std::string>& texts)
{
    // The header takes 33 bytes, with "Z" and its zero byte as the name and filler after it. One
    // text "card" adds 3 marks, 4 letters and a zero, 41 bytes in all.
    std::vector<char> bytes(33, 'h');
    bytes[0] = 'Z';
    bytes[1] = '\0';
    for (const std::string& text : texts) {
        for (char mark : {'\x01', '\x02', '\x03'})
            bytes.push_back(mark);
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back('\0');
    }
    return bytes;
}

class PreviousFormatTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        // The base goes first, since Path is used on the next line.
        DataFolderTest::SetUp();
        fs::create_directories(Path("old"));
        // Questions are answered from a script: each takes the first entry of answers and returns
        // the id of the button with that caption. When the script has run out, or no button has
        // the caption, the answer is Cancel, so an unexpected question cannot go on by accident.
        m_messageHost.askWithButtons = [this](const std::string& text, const std::vector<CMessageButton>& buttons) {
            questions.push_back(text);
            const std::string answer = answers.empty() ? "&Cancel" : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            for (const CMessageButton& button : buttons)
                if (button.caption == answer)
                    return button.id;
            return int(Msg::IdCancel);
        };
        // Every plain message is answered with No, and its text is kept for the tests to look up.
        m_messageHost.showMessage = [this](const std::string& text, unsigned) {
            notes.push_back(text);
            return int(Msg::IdNo);
        };
    }

    CCardHost m_cards;
    std::vector<std::string> questions, notes, answers;
};

TEST_F(PreviousFormatTest, PreviousFormatFileBecomesAKvbInTheDataFolder)
{
    WriteBytes(Path("old/Notes.zq"), PreviousFormat({"first card", "second card"}));
    CFileData item;
    item.SetPath(Path("old/Notes.zq").string());
    ASSERT_EQ(item.Load(true), 0);
    EXPECT_EQ(item.GetFullPath(), Path("Notes.kvb").string());
    EXPECT_EQ(item.GetCaption(), "Notes");
    ASSERT_EQ(m_cards.cards.size(), 2u);
    EXPECT_EQ(m_cards.cards[1].text, "second card");
    EXPECT_EQ(m_cards.cards[0].marks, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(Outline(&item), "first card\nsecond card\n");
    EXPECT_TRUE(fs::exists(Path("old/Notes.zq"))) << "the old file stays";
    item.Close(false);

    // Loading the new file from disk shows that the translation was saved, not just built in
    // memory.
    auto check = Load("Notes.kvb");
    EXPECT_EQ(Outline(check.get()), "first card\nsecond card\n");
    check->Close(false);
}

TEST_F(PreviousFormatTest, FileInASharedFolderStaysInItsFolder)
{
    // The list is split at semicolons, and the matching folder stands second, behind one that does
    // not match. Without the match the result would go to the data folder, as in the test before.
    m_cards.sharedFolders = "/nowhere;" + Path("old").string();
    WriteBytes(Path("old/Notes.zq"), PreviousFormat({"card"}));
    CFileData item;
    item.SetPath(Path("old/Notes.zq").string());
    ASSERT_EQ(item.Load(false), 0);
    EXPECT_EQ(item.GetFullPath(), Path("old/Notes.kvb").string());
    item.Close(false);
}

TEST_F(PreviousFormatTest, DamagedOldFilesAreRefused)
{
    std::vector<char> noZero(40, 'x');
    // Each file breaks the format in its own place: 32 bytes where the header needs 33, a name
    // without its zero byte, no header end, a record end without the carriage return, a number of
    // eleven digits, and a last text that is never ended.
    const std::vector<std::pair<std::string, std::vector<char>>> cases = {
        {"old/short.zq", std::vector<char>(32, '\0')},
        {"old/noname.zq", noZero},
        {"old/noheader.plm", Bytes(std::string(200, 'x'))},
        {"old/nocrlf.plm", Bytes("head\x1d\r\n1 2 3 \ntext\x1d\n")},
        {"old/long.plm", Bytes("head\x1d\r\n12345678901 2 3 \ntext\x1d\r\n")},
        {"old/noend.plm", Bytes("head\x1d\r\n1 2 3 \ntext")},
    };
    for (const auto& [name, bytes] : cases) {
        WriteBytes(Path(name), bytes);
        CFileData item;
        item.SetPath(Path(name).string());
        EXPECT_EQ(item.Load(false), FE_READ_FAILED) << name;
        EXPECT_FALSE(item.IsLoaded());
        EXPECT_EQ(item.GetChildCount(), 0);
        EXPECT_EQ(item.GetFullPath(), Path(name).string()) << "a failed translation keeps the old path";
    }
    // No such file is ever written, so this refusal rests on the name alone and differs from the
    // read failures above.
    CFileData other;
    other.SetPath(Path("old/notes.txt").string());
    EXPECT_EQ(other.Load(false), FE_BAD_FORMAT | FE_READING);
}

TEST_F(PreviousFormatTest, OlderProductRecordsCarryTheirNumbers)
{
    // The numbers may be parted by commas or spaces, and the line break after them is not part of
    // the text. A line break inside the text is kept, because only the \x1d with its line end
    // closes a record.
    WriteBytes(Path("old/Cards.plm"), Bytes("any header\x1d\r\n10,20,30;\nfirst\ntext\x1d\r\n1 2 3 \nsecond\x1d\r\n"));
    CFileData item;
    item.SetPath(Path("old/Cards.plm").string());
    ASSERT_EQ(item.Load(false), 0);
    ASSERT_EQ(m_cards.cards.size(), 2u);
    EXPECT_EQ(m_cards.cards[0].text, "first\ntext");
    EXPECT_EQ(m_cards.cards[0].marks, (std::vector<int64_t>{10, 20, 30}));
    EXPECT_EQ(m_cards.cards[1].text, "second");
    item.Close(false);
}

TEST_F(PreviousFormatTest, ManyCardsArriveInSeveralTopicsAtTheTop)
{
    std::vector<std::string> texts;
    // Five cards more than kMaxTopicChildren - 100. A topic is closed once it holds one more than
    // that number, which leaves 4 cards for the second topic.
    for (int i = 0; i < kMaxTopicChildren - 100 + 5; ++i)
        texts.push_back("c");
    WriteBytes(Path("old/Many.zq"), PreviousFormat(texts));
    CFileData item;
    item.SetPath(Path("old/Many.zq").string());
    ASSERT_EQ(item.Load(false), 0);
    ASSERT_EQ(item.GetChildCount(), 2);
    // The first full topic went to the top, then the rest was put above it.
    EXPECT_EQ(item.GetChildAt(0)->GetChildCount(), 4);
    EXPECT_EQ(item.GetChildAt(1)->GetChildCount(), kMaxTopicChildren - 100 + 1);
    item.Close(false);
}

TEST_F(PreviousFormatTest, ExistingTargetIsRenamedOverwrittenOrLeft)
{
    WriteBytes(Path("old/Notes.zq"), PreviousFormat({"card"}));
    // Not a valid data file, which shows that the mere presence of the name is enough to stop the
    // translation.
    WriteBytes(Path("Notes.kvb"), Bytes("taken"));
    {
        CFileData item;
        item.SetPath(Path("old/Notes.zq").string());
        // Load(false) reports the conflict without asking. The single question counted below comes
        // from Load(true), so this call added none.
        EXPECT_EQ(item.Load(false), FE_ALREADY_OPEN | FE_READING);
        answers = {"&Cancel"};
        EXPECT_EQ(item.Load(true), FE_CANCELED);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], Path("Notes.kvb").string() + "\nThis file already exists.\n");
        EXPECT_EQ(ReadBytes(Path("Notes.kvb")), Bytes("taken"));
    }
    {
        // Rename takes its new path from the file dialog, which the card host answers with this
        // choice. This block has to run before the overwriting one, as it still expects the old
        // content in Notes.kvb.
        m_cards.chosen = Path("Renamed.kvb").string();
        answers = {"&Rename"};
        CFileData item;
        item.SetPath(Path("old/Notes.zq").string());
        ASSERT_EQ(item.Load(true), 0);
        EXPECT_EQ(item.GetFullPath(), Path("Renamed.kvb").string());
        EXPECT_EQ(ReadBytes(Path("Notes.kvb")), Bytes("taken"));
        item.Close(false);
    }
    {
        answers = {"&Overwrite"};
        CFileData item;
        item.SetPath(Path("old/Notes.zq").string());
        ASSERT_EQ(item.Load(true), 0);
        item.Close(false);
        // The reload proves that the placeholder content was really replaced by the translated
        // card.
        auto check = Load("Notes.kvb");
        EXPECT_EQ(Outline(check.get()), "card\n");
        check->Close(false);
    }
}

TEST_F(PreviousFormatTest, TheOverviewFileIsNeverOverwritten)
{
    CRootFileData root;
    root.SetPath(Path("Notes.kvb").string());
    // The overview file is new here, hence FE_CREATED, and it stays loaded under the very path
    // that the translation wants.
    ASSERT_EQ(root.LoadWithProgress(0), FE_CREATED);
    WriteBytes(Path("old/Notes.zq"), PreviousFormat({"card"}));
    // Overwrite is turned down with a message, which the fixture answers with No. The question
    // then comes again, and Cancel ends the load; that makes two questions.
    answers = {"&Overwrite", "&Cancel"};
    CFileData item;
    item.SetPath(Path("old/Notes.zq").string());
    EXPECT_EQ(item.Load(true), FE_CANCELED);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_NE(std::find(notes.begin(), notes.end(), "This file is the overview file.\nClick YES to rename it."),
              notes.end());
    EXPECT_TRUE(root.IsLoaded());
    root.Close(false);
}

TEST_F(PreviousFormatTest, OnlyOlderVersionsAskBeforeTheUpgrade)
{
    struct Case
    {
        int32_t version;
        const char* answer;
        bool asked, allowed;
    };
    // Versions 31 and 86 lead to a question and only Yes allows the upgrade; 87 and -1 pass
    // without one. In those two cases the empty answer is there to match no button, so a stray
    // question would be refused and noticed. The last case must be one that asks, because
    // questions is cleared for each case and its last entry is read after the loop.
    const Case cases[] = {
        {86, "&Yes", true, true}, {86, "No", true, false}, {86, "&Cancel", true, false},
        {87, "", false, true},    {-1, "", false, true},  {31, "&Yes", true, true},
    };
    for (const Case& c : cases) {
        questions.clear();
        answers = {c.answer};
        EXPECT_EQ(ConfirmFormatUpgrade(std::string(), c.version), c.allowed) << c.version << " " << c.answer;
        EXPECT_EQ(questions.size(), c.asked ? 1u : 0u);
    }
    EXPECT_EQ(questions.back(), "Your data will be converted into a newer format and cannot be read by earlier "
                                "versions of Korvane");
    // A file's own header gives the version.
    auto file = MakeFile("current.kvb");
    // Closed first, so that the check below works on the file as it is on disk.
    file->Close(false);
    questions.clear();
    EXPECT_TRUE(ConfirmFormatUpgrade(Path("current.kvb").string(), 0));
    EXPECT_TRUE(questions.empty());
}

} // namespace
