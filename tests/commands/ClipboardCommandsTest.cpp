// Cut, Copy and Paste of whole items through the process's own clipboard: the tree after each
// command and after undo, the question before cut items are lost, text pastes and damage.
#include "MainCommandFixture.h"

#include "commands/ClipboardCommands.h"
#include "commands/EditCommands.h"
#include "commands/SummaryCommands.h"
#include "document/DocText.h"
#include "foundation/ClipFormats.h"
#include "platform/DataSource.h"
#include "platform/DropFiles.h"
#include "platform/PlatformHost.h"
#include "topics/ElementFactory.h"
#include "topics/TopicsHost.h"

namespace {

const std::string kLose = "You already have item(s) on the clipboard which you may not\nhave pasted anywhere. "
                          "Please confirm that you want to lose the\nprevious item(s) which you have cut.";
const std::string kDiscard = "You already have item(s) on the clipboard which you may not\nhave pasted anywhere. "
                             "Please confirm that you want to discard the\nprevious item(s) which you have cut.";

// Stands in for both the multi-selection and the dialogs. It records what the commands ask for and
// changes no item, so a test can tell a command that handed its work over from one that did the
// work itself.
class CClipboardSelectorHost : public CTestCommandSelector, public ICommandDialogs
{
public:
    bool CopySelection(int mode) override
    {
        copyModes.push_back(mode);
        return true;
    }
    bool CutSelection(int mode) override
    {
        cutModes.push_back(mode);
        return true;
    }
    int ChooseColumnMode(const CColumnModeRequest& request) override
    {
        requests.push_back(request);
        return modeAnswer;
    }
    int ChoosePasteSpecial(const std::vector<CPasteSpecialEntry>& entries) override
    {
        // Without a function the answer is -1, the same as cancelling the dialog.
        return pasteSpecial ? pasteSpecial(entries) : -1;
    }
    std::vector<int> copyModes, cutModes;
    std::vector<CColumnModeRequest> requests;
    // What the column question answers: 0 takes the items themselves, 1 and 2 are passed on to
    // CutSelection or CopySelection as the mode, and -1 cancels.
    int modeAnswer = 0;
    int (*pasteSpecial)(const std::vector<CPasteSpecialEntry>&) = nullptr;
};

// Overview { Topic { a, b, c }, Other { } }, both topics expanded.
class ClipboardCommands : public MainCommandTest
{
protected:
    // The base class goes first, since root and the message host are used here. Each Install
    // returns the host it replaces, which is kept for TearDown. The pasted flag starts as true so
    // that the first cut or copy of a test raises no question about lost items.
    void SetUp() override
    {
        MainCommandTest::SetUp();
        m_previousClipboard = PlatformHost().clipboard.Install(&clipboard);
        m_previousSelector = CommandsHost().selector.Install(&multi);
        m_previousDialogs = CommandsHost().dialogs.Install(&multi);
        m_previousNoteMaking = TopicsHost().noteMaking.Install(&CommandsNoteMaking());
        SetClipboardItemsPasted(true);
        topic = AddTopic(root, "Topic");
        a = AddNote(topic, "a");
        b = AddNote(topic, "b");
        c = AddNote(topic, "c");
        other = AddTopic(root, "Other");
        // Each message is recorded before it is answered. The answer is read at the time of the
        // call, so a test can switch between OK and Cancel from one command to the next.
        messages.showMessage = [this](const std::string& text, unsigned) {
            asked.push_back(text);
            return answer;
        };
    }
    void TearDown() override
    {
        // The installed hosts are members of this fixture, so they must be taken out again before
        // it is destroyed. The pasted flag outlives a test and is reset for the same reason.
        CommandsHost().dialogs.Install(m_previousDialogs);
        CommandsHost().selector.Install(m_previousSelector);
        PlatformHost().clipboard.Install(m_previousClipboard);
        SetClipboardItemsPasted(true);
        TopicsHost().noteMaking.Install(m_previousNoteMaking);
        MainCommandTest::TearDown();
    }

    // False means either that the command number is not in the table or that the command itself
    // reported false. True does not mean that something changed: a cancelled or refused cut also
    // returns true, so the tests look at the tree as well.
    static bool Run(int command)
    {
        const CMainCommand* entry = FindMainCommand(command);
        return entry && RunMainCommand(*entry);
    }
    static bool Enabled(int command)
    {
        const CMainCommand* entry = FindMainCommand(command);
        return entry && UpdateMainCommand(*entry).enabled;
    }
    void PutText(const std::string& text)
    {
        // A new source replaces the whole clipboard content, so formats left by an earlier step
        // cannot influence the next paste. Ownership passes to the clipboard.
        auto source = std::make_unique<COleDataSource>();
        PutTextOnDataSource(*source, text);
        clipboard.SetClipboard(std::move(source));
    }

    IClipboardHost clipboard;
    CClipboardSelectorHost multi;
    CCollectionData *topic = nullptr, *other = nullptr;
    CDocData *a = nullptr, *b = nullptr, *c = nullptr;
    std::vector<std::string> asked;
    int answer = Msg::IdOk;

private:
    IClipboardHost* m_previousClipboard = nullptr;
    ICommandSelector* m_previousSelector = nullptr;
    ICommandDialogs* m_previousDialogs = nullptr;
    ITopicNoteMaking* m_previousNoteMaking = nullptr;
};

TEST_F(ClipboardCommands, CutAndPasteMoveAnItemAndUndoTakesBothStepsBack)
{
    MakeCurrent(b);
    ASSERT_TRUE(Run(ClipboardCmd::Cut));
    // Lines lists the top line first, and a later added note stands above the earlier ones: a, b,
    // c read as c, b, a.
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c", "a"}));
    // From a cut until the next paste the flag is false. It decides whether a following cut or
    // copy asks before it replaces the clipboard.
    EXPECT_FALSE(AreClipboardItemsPasted());
    ASSERT_EQ(GetUndoStepName(), "Cut");

    MakeCurrent(other);
    ASSERT_TRUE(Run(ClipboardCmd::Paste));
    EXPECT_EQ(Lines(other), (std::vector<std::string>{"b"}));
    ASSERT_NE(CElementData::CurrentElement, nullptr);
    EXPECT_EQ(CElementData::CurrentElement->GetCaption(), "b");
    EXPECT_TRUE(AreClipboardItemsPasted());
    EXPECT_TRUE(asked.empty());

    // Steps come back in reverse order: the paste first, which empties Other, then the cut, which
    // puts b back between c and a and not at an end. Redo then repeats the cut alone.
    EXPECT_EQ(PerformUndo(), "Paste undone");
    EXPECT_TRUE(Lines(other).empty());
    EXPECT_EQ(PerformUndo(), "Cut undone");
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(PerformRedo(), "Cut redone");
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c", "a"}));
}

// An expanded topic is cut as a whole, not its shown children, and pastes back with them.
TEST_F(ClipboardCommands, AnExpandedTopicIsCutWithItsChildrenAndPastedElsewhere)
{
    // With a bin present and in use, a plain removal could end up there. The count of 0 below
    // shows that the cut takes another way.
    host.recycleBin = AddTopic(root, "Recycle Bin");
    host.useRecycleBin = true;
    MakeCurrent(topic);
    ASSERT_TRUE(Run(ClipboardCmd::Cut));
    EXPECT_EQ(Lines(root), (std::vector<std::string>{"Recycle Bin", "Other"}));
    EXPECT_EQ(host.recycleBinTakes, 0) << "a cut item stays out of the Recycle Bin";

    MakeCurrent(other);
    ASSERT_TRUE(Run(ClipboardCmd::Paste));
    ASSERT_EQ(Lines(other), (std::vector<std::string>{"Topic"}));
    CCollectionData* pasted = other->GetChild(0, 1)->AsCollection();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(Lines(pasted), (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(ClipboardCommands, CopyKeepsTheItemAndPastesAsOftenAsAsked)
{
    MakeCurrent(a);
    ASSERT_TRUE(Run(ClipboardCmd::Copy));
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c", "b", "a"}));
    std::vector<BYTE> text;
    ASSERT_TRUE(clipboard.GetClipboardData(CF_TEXT, text));
    // The text block includes its closing zero byte. The length 2 is given because a string built
    // from the literal alone would stop before that byte.
    EXPECT_EQ(std::string(text.begin(), text.end()), std::string("a\0", 2));

    MakeCurrent(other);
    ASSERT_TRUE(Run(ClipboardCmd::Paste));
    ASSERT_TRUE(Run(ClipboardCmd::Paste));
    EXPECT_EQ(Lines(other), (std::vector<std::string>{"a", "a"}));
    // The paste makes a new element, and the original stays where it was.
    EXPECT_NE(other->GetChild(0, 1), a);
    // Each paste is a step of its own, and the copy adds none.
    EXPECT_EQ(GetUndoStepCount(), 2);
}

TEST_F(ClipboardCommands, LosingCutItemsThatWereNeverPastedIsConfirmed)
{
    MakeCurrent(a);
    ASSERT_TRUE(Run(ClipboardCmd::Cut));

    // The clipboard now holds a, cut and not pasted. With Cancel, cutting b asks the "lose"
    // question and copying b asks the "discard" one, and both leave a on the clipboard.
    answer = Msg::IdCancel;
    MakeCurrent(b);
    ASSERT_TRUE(Run(ClipboardCmd::Cut));
    EXPECT_EQ(asked, std::vector<std::string>{kLose});
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c", "b"})) << "Cancel keeps b";
    ASSERT_TRUE(Run(ClipboardCmd::Copy));
    EXPECT_EQ(asked, (std::vector<std::string>{kLose, kDiscard}));

    // Confirming lets the copy of b replace the cut a. A copied item still exists in the tree, so
    // the cut after it has nothing to ask about, and only c remains.
    answer = Msg::IdOk;
    ASSERT_TRUE(Run(ClipboardCmd::Copy));
    asked.clear();
    ASSERT_TRUE(Run(ClipboardCmd::Cut));
    EXPECT_TRUE(asked.empty()) << "after a copy nothing cut is lost";
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c"}));
}

TEST_F(ClipboardCommands, ADeleteLockedItemIsNotCut)
{
    b->SetDeleteLock(true);
    MakeCurrent(b);
    ASSERT_TRUE(Run(ClipboardCmd::Cut));
    ASSERT_EQ(asked.size(), 1u);
    // Finding the text at position 0 checks only how the message begins, so its remaining words
    // may change freely.
    EXPECT_EQ(asked[0].rfind("Warning:\nThis item can not be deleted", 0), 0u);
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c", "b", "a"}));
    // The refusal comes before anything reaches the clipboard, so what a user had there would not
    // be replaced by an item that stays in the tree.
    EXPECT_FALSE(clipboard.IsClipboardFormatAvailable(ClipFormats().element));
}

TEST_F(ClipboardCommands, ASelectionIsHandedToTheSelector)
{
    MakeCurrent(b);
    // The current item b is deliberately not among the selected ones: the selection takes
    // precedence over the current item. Without caption columns no question is asked and the mode
    // is 0.
    multi.selected = {c, a};
    EXPECT_TRUE(Enabled(ClipboardCmd::Cut));
    EXPECT_TRUE(Enabled(ClipboardCmd::Copy));
    EXPECT_FALSE(Enabled(ClipboardCmd::Paste)) << "a paste needs a single place";
    ASSERT_TRUE(Run(ClipboardCmd::Copy));
    ASSERT_TRUE(Run(ClipboardCmd::Cut));
    EXPECT_EQ(multi.copyModes, std::vector<int>{0});
    EXPECT_EQ(multi.cutModes, std::vector<int>{0});
}

// With caption columns the user chooses what goes: the items, the column or its cells.
TEST_F(ClipboardCommands, CaptionColumnsAskWhatTheCutOrCopyTakes)
{
    // The tab splits the caption into two columns, which is what triggers the question.
    b->SetCaption("b\t2");
    MakeCurrent(b);
    multi.modeAnswer = -1;
    ASSERT_TRUE(Run(ClipboardCmd::Cut));
    ASSERT_EQ(multi.requests.size(), 1u);
    EXPECT_EQ(multi.requests[0].title, "Choose Data To Cut");
    EXPECT_EQ(multi.requests[0].group, "Cut");
    EXPECT_EQ(multi.requests[0].typeName, b->GetTypeName());
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c", "b\t2", "a"})) << "Cancel keeps everything";

    // Column and cells are the selector's work even for a single current item: the chosen number
    // arrives there unchanged as the mode.
    multi.modeAnswer = 1;
    ASSERT_TRUE(Run(ClipboardCmd::Cut));
    multi.modeAnswer = 2;
    ASSERT_TRUE(Run(ClipboardCmd::Copy));
    EXPECT_EQ(multi.requests.back().title, "Choose Data To Copy");
    EXPECT_EQ(multi.cutModes, std::vector<int>{1});
    EXPECT_EQ(multi.copyModes, std::vector<int>{2});

    // For the items themselves the command does the copying, so the element format appears on the
    // clipboard, which the recording selector would not put there.
    multi.modeAnswer = 0;
    ASSERT_TRUE(Run(ClipboardCmd::Copy));
    EXPECT_TRUE(clipboard.IsClipboardFormatAvailable(ClipFormats().element)) << "items: the item itself";
    multi.requests.clear();
    MakeCurrent(other);
    ASSERT_TRUE(Run(ClipboardCmd::Copy));
    EXPECT_TRUE(multi.requests.empty()) << "one column: no question";
}

TEST_F(ClipboardCommands, EnablingFollowsTheTargetAndTheClipboard)
{
    MakeCurrent(root);
    EXPECT_FALSE(Enabled(ClipboardCmd::Cut)) << "the root has no parent";
    EXPECT_FALSE(Enabled(ClipboardCmd::Copy));
    EXPECT_FALSE(Enabled(ClipboardCmd::Paste)) << "nothing on the clipboard";
    EXPECT_FALSE(Enabled(ClipboardCmd::PastePlainText));

    MakeCurrent(b);
    EXPECT_TRUE(Enabled(ClipboardCmd::Cut));
    EXPECT_TRUE(Enabled(ClipboardCmd::Copy));
    PutText("line");
    EXPECT_TRUE(Enabled(ClipboardCmd::Paste));
    EXPECT_TRUE(Enabled(ClipboardCmd::PastePlainText));

    topic->SetExpanded(false);
    MakeCurrent(topic);
    EXPECT_TRUE(Enabled(ClipboardCmd::Paste)) << "the insertion topic of a collapsed topic is its parent, ...";
    root->SetExpanded(false);
    EXPECT_FALSE(Enabled(ClipboardCmd::Paste)) << "... and that must be expanded";
}

// One line of text becomes a topic captioned with it, several lines a note with the text.
TEST_F(ClipboardCommands, PastedTextBecomesATopicOrANote)
{
    struct Case {
        std::string text;
        int command;
        std::string caption;
        bool note;
        std::string body;
    };
    // A line longer than a caption the Selector edits becomes a note of the line.
    const std::string longest(255, 'w');
    // Blanks and line ends around the text are trimmed before the lines are counted, so the first
    // case is one line. Inside a note each CR LF becomes a single CR. The last two cases sit on
    // both sides of the caption limit: 255 characters still make a topic, 256 make a note with no
    // caption.
    const Case cases[] = {
        {"  Shopping list \r\n", ClipboardCmd::Paste, "Shopping list", false, ""},
        {"first\r\nsecond line", ClipboardCmd::Paste, "", true, "first\rsecond line"},
        {"plain\r\ntext", ClipboardCmd::PastePlainText, "", true, "plain\rtext"},
        {longest, ClipboardCmd::Paste, longest, false, ""},
        {longest + "w", ClipboardCmd::Paste, "", true, longest + "w"},
    };
    MakeCurrent(other);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text.substr(0, 40));
        PutText(test.text);
        ASSERT_TRUE(Run(test.command));
        // A paste into an expanded topic lands at the highest index, its top line, so the newest
        // item is found at count - 1.
        CElementData* made = other->GetChild(other->GetChildCount(1) - 1, 1);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made == CElementData::CurrentElement, true);
        EXPECT_EQ(made->AsDocument() != nullptr, test.note);
        if (test.note) {
            // A note's text ends with a marker byte that a paste adds. Taking that byte from the
            // result keeps the comparison to the pasted words.
            EXPECT_EQ(made->GetText(), test.body + made->GetText().back());
        } else {
            EXPECT_EQ(made->GetCaption(), test.caption);
        }
        // The paste made the new item current, and the next one would go by that item instead of
        // Other.
        MakeCurrent(other);
    }
    EXPECT_EQ(GetUndoStepCount(), 5);
}

// Text that becomes a note goes in as a paste into a note does: command bytes of plain text
// become blanks, damaged own text is repaired, and more than a note takes is refused.
TEST_F(ClipboardCommands, PastedNoteTextIsRepairedAndHeldToTheNoteSize)
{
    const UINT own = ClipFormats().formattedText;
    struct Case {
        UINT format;
        std::string text;
        const char* body; // null: only checked to be a valid note text
    };
    // In plain text each of the bytes 1, 2 and 0x17 becomes one blank, so b, 2, 0x17, c turns into
    // b, two blanks, c. The literals are split because a hex escape takes in every hex digit that
    // follows, and F and c are such digits.
    const Case cases[] = {
        {CF_TEXT, std::string("a\x01" "F-\r\nb\x02\x17" "c"), "a F-\rb  c"},
        {own, std::string("one\r\x01" "F---B:-\x02two\x17three\x01L"), nullptr},
        {own, std::string("x\r\x02\x02y\x01"), nullptr},
    };
    MakeCurrent(other);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        auto source = std::make_unique<COleDataSource>();
        std::vector<BYTE> bytes(test.text.begin(), test.text.end());
        bytes.push_back(0);
        source->CacheGlobalData(test.format, std::move(bytes));
        clipboard.SetClipboard(std::move(source));
        ASSERT_TRUE(Run(ClipboardCmd::Paste));
        CElementData* made = other->GetChild(other->GetChildCount(1) - 1, 1);
        ASSERT_NE(made, nullptr);
        ASSERT_NE(made->AsDocument(), nullptr);
        std::string text = made->GetText();
        // The byte 0x17 ends a note's text, so it may occur once only, at the very end. One inside
        // the pasted text must not survive.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\x17'), 1);
        EXPECT_EQ(text.back(), '\x17');
        if (test.body) {
            EXPECT_EQ(text, std::string(test.body) + '\x17');
        }
        std::string repaired = text;
        int32_t caret = 0, anchor = -1;
        // Repairing a valid text changes nothing, so running the repair again on the finished note
        // shows whether the paste left any damage behind.
        DocText::RepairDocumentText(repaired, nullptr, caret, anchor, false);
        EXPECT_EQ(repaired, text) << "the note's text is a valid document text";
        MakeCurrent(other);
    }

    // One byte more than a note takes, in lines or as one line: nothing is made, and the user is
    // told.
    const int before = other->GetChildCount(1);
    for (bool oneLine : {false, true}) {
        SCOPED_TRACE(oneLine);
        // A text of exactly kMaxNoteText characters is already too long. The newline overwrites a
        // character and keeps the length the same, so the two rounds differ only in the number of
        // lines. The single line is also too long for a caption and meets the note limit as well.
        std::string large(kMaxNoteText, 'x');
        if (!oneLine)
            large[10] = '\n';
        PutText(large);
        asked.clear();
        ASSERT_TRUE(Run(ClipboardCmd::Paste));
        EXPECT_EQ(other->GetChildCount(1), before);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find("too large"), std::string::npos);
    }
}

// Rich text alone becomes a note of the rich text; beside plain text of one line, a topic of the
// line; rich text that cannot be read falls back to the plain text, and alone makes nothing.
TEST_F(ClipboardCommands, RichTextBecomesANoteOfItsTextOrATopicOfItsLine)
{
    const std::string rtf = "{\\rtf1\\ansi {\\b Bold} plain\\par second}";
    struct Case {
        const char* name;
        std::string rtf;
        const char* plain; // null: no plain text offered
        const char* caption; // a topic's caption; null: a note
        std::string body; // a note's text without its end marker; empty: nothing made
    };
    // In the notes the bold group becomes a run between two format commands, one switching bold on
    // and one switching it off, and \par becomes a CR. The plain text decides between topic and
    // note: one line wins over the rich text and loses its formatting, while with two lines the
    // rich text is used. Data that does not begin as rich text leaves only the plain text.
    const Case cases[] = {
        {"rich text alone", rtf, nullptr, nullptr, "\x01" "F---B:-\x02" "Bold\x01" "F---:-\x02 plain\rsecond"},
        {"one line of plain text beside it", rtf, " Bold plain ", "Bold plain", ""},
        {"two lines beside it", rtf, "Bold plain\r\nsecond", nullptr, "\x01" "F---B:-\x02" "Bold\x01" "F---:-\x02 plain\rsecond"},
        {"no rich text, two lines", "plain words", "one\r\ntwo", nullptr, "one\rtwo"},
        {"no rich text alone", "{\\ansi not rich", nullptr, nullptr, ""},
    };
    // Registering a name that is already known returns the same number, so this is the format the
    // paste looks for.
    const UINT format = RegisterClipboardFormat("Rich Text Format");
    MakeCurrent(other);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto source = std::make_unique<COleDataSource>();
        std::vector<BYTE> bytes(test.rtf.begin(), test.rtf.end());
        bytes.push_back(0);
        source->CacheGlobalData(format, bytes);
        if (test.plain)
            PutTextOnDataSource(*source, test.plain);
        clipboard.SetClipboard(std::move(source));
        const int before = other->GetChildCount(1);
        // Paste is enabled even for the unreadable data, so enabling goes by the formats offered
        // and not by whether their content can be read.
        EXPECT_TRUE(Enabled(ClipboardCmd::Paste));
        ASSERT_TRUE(Run(ClipboardCmd::Paste));
        // A case with neither caption nor body expects no new item, and has to leave before the
        // checks that look at one.
        if (!test.caption && test.body.empty()) {
            EXPECT_EQ(other->GetChildCount(1), before) << "nothing is made";
            continue;
        }
        ASSERT_EQ(other->GetChildCount(1), before + 1);
        CElementData* made = other->GetChild(other->GetChildCount(1) - 1, 1);
        ASSERT_EQ(made->AsDocument() != nullptr, test.caption == nullptr);
        if (test.caption) {
            EXPECT_EQ(made->GetCaption(), test.caption);
        } else {
            std::string text = made->GetText();
            // Drops the end marker, which the expected bodies leave out.
            text.pop_back();
            EXPECT_EQ(text, test.body);
        }
        MakeCurrent(other);
    }
}

// With rich text wanted as plain text, the plain text offered beside it is pasted: one line a
// topic, several a note without formatting; rich text alone makes nothing.
TEST_F(ClipboardCommands, RichTextAsPlainTextPastesTheOfferedPlainText)
{
    host.richTextAsPlainText = true;
    const std::string rtf = "{\\rtf1\\ansi {\\b Bold} plain\\par second}";
    struct Case {
        const char* plain;   // null: no plain text offered
        const char* caption; // a topic's caption; null: a note, or nothing without a body
        const char* body;
    } cases[] = {
        {"Bold plain", "Bold plain", nullptr},
        {"Bold plain\r\nsecond", nullptr, "Bold plain\rsecond"},
        {nullptr, nullptr, nullptr},
    };
    MakeCurrent(other);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.plain ? test.plain : "rich text alone");
        auto source = std::make_unique<COleDataSource>();
        source->CacheGlobalData(RegisterClipboardFormat("Rich Text Format"), std::vector<BYTE>(rtf.begin(), rtf.end() + 1));
        if (test.plain)
            PutTextOnDataSource(*source, test.plain);
        clipboard.SetClipboard(std::move(source));
        const int before = other->GetChildCount(1);
        // The result is not checked, since one of the rounds makes nothing. The number of children
        // decides instead.
        Run(ClipboardCmd::Paste);
        if (!test.caption && !test.body) {
            EXPECT_EQ(other->GetChildCount(1), before) << "nothing is made";
            continue;
        }
        ASSERT_EQ(other->GetChildCount(1), before + 1);
        CElementData* made = other->GetChild(other->GetChildCount(1) - 1, 1);
        ASSERT_EQ(made->AsDocument() != nullptr, test.caption == nullptr);
        if (test.caption) {
            EXPECT_EQ(made->GetCaption(), test.caption);
        } else {
            std::string text = made->GetText();
            text.pop_back();
            EXPECT_EQ(text, test.body);
        }
        MakeCurrent(other);
    }
}

// The user's choice to always paste as a note, as the options give it, while it lives.
class CPasteAsNoteTopicHost : public ITopicSettings
{
public:
    // Install returns the settings in force before, and the destructor puts them back. Objects
    // like this must therefore end in the reverse order of their creation.
    CPasteAsNoteTopicHost() : m_previous(TopicsHost().settings.Install(this)) {}
    ~CPasteAsNoteTopicHost() override { TopicsHost().settings.Install(m_previous); }
    bool AlwaysPasteAsNote() override { return true; }

private:
    ITopicSettings* m_previous;
};

TEST_F(ClipboardCommands, WithAlwaysPasteAsNoteOneLineBecomesANote)
{
    {
        CPasteAsNoteTopicHost asNote;
        MakeCurrent(other);
        for (int command : {ClipboardCmd::Paste, ClipboardCmd::PastePlainText}) {
            PutText("  Shopping list \r\n");
            ASSERT_TRUE(Run(command));
            CElementData* made = other->GetChild(other->GetChildCount(1) - 1, 1);
            ASSERT_NE(made, nullptr);
            ASSERT_NE(made->AsDocument(), nullptr) << command;
            EXPECT_EQ(made->GetText(), "Shopping list" + std::string(1, made->GetText().back()));
            MakeCurrent(other);
        }
        // One note from each of the two commands: the setting holds for the plain text paste too.
        EXPECT_EQ(other->GetChildCount(1), 2);
    }

    // The setting ended with the block above, so the same line makes a topic again.
    PutText("Shopping list");
    ASSERT_TRUE(Run(ClipboardCmd::Paste));
    CElementData* topicMade = other->GetChild(other->GetChildCount(1) - 1, 1);
    ASSERT_NE(topicMade, nullptr);
    EXPECT_EQ(topicMade->AsDocument(), nullptr);
    EXPECT_EQ(topicMade->GetCaption(), "Shopping list");
}

TEST_F(ClipboardCommands, DamagedOrEmptyClipboardDataPastesNothing)
{
    MakeCurrent(a);
    ASSERT_TRUE(Run(ClipboardCmd::Copy));
    std::vector<BYTE> block;
    ASSERT_TRUE(clipboard.GetClipboardData(ClipFormats().element, block));
    // Half of a genuine element block: it starts as valid data and breaks off in the middle, so
    // the reader must notice the missing rest. Nothing of the readable half may stay in the tree.
    block.resize(block.size() / 2);
    auto damaged = std::make_unique<COleDataSource>();
    damaged->CacheGlobalData(ClipFormats().element, block);
    PutArchiveVersionOnSource(*damaged, -1);
    clipboard.SetClipboard(std::move(damaged));

    MakeCurrent(other);
    ASSERT_TRUE(Run(ClipboardCmd::Paste));
    EXPECT_EQ(asked, std::vector<std::string>{"The clipboard data is damaged and was not pasted."});
    EXPECT_TRUE(Lines(other).empty());

    asked.clear();
    // Only blanks and line ends remain nothing after trimming. Unlike damaged data this passes
    // without a message.
    PutText("  \r\n ");
    ASSERT_TRUE(Run(ClipboardCmd::Paste));
    EXPECT_TRUE(Lines(other).empty());
    EXPECT_TRUE(asked.empty());
}

TEST_F(ClipboardCommands, AReadOnlyTopicTakesNoPaste)
{
    PutText("line");
    other->SetReadOnly(true);
    MakeCurrent(other);
    Run(ClipboardCmd::Paste);
    EXPECT_TRUE(Lines(other).empty());
}

// The paste-special dialog of the tests: records the names offered and answers g_pick.
std::vector<std::string> g_offered;
// The index the dialog answers, -1 for Cancel. This and the list of names are globals because
// pasteSpecial is a plain function pointer, which cannot carry a fixture with it.
int g_pick = -1;
int PickInTest(const std::vector<CPasteSpecialEntry>& entries)
{
    // Clearing first makes an empty list mean that the dialog was asked with no entries, which
    // differs from not having been asked at all.
    g_offered.clear();
    for (const CPasteSpecialEntry& entry : entries)
        g_offered.push_back(entry.name);
    return g_pick;
}

class InsertFromClipboard : public ClipboardCommands
{
protected:
    void SetUp() override
    {
        ClipboardCommands::SetUp();
        multi.pasteSpecial = &PickInTest;
        // A name no clipboard format has. If it is still there after the command, the dialog was
        // never called.
        g_offered = {"not asked"};
        g_pick = -1;
    }
    void TearDown() override
    {
        multi.pasteSpecial = nullptr;
        ClipboardCommands::TearDown();
    }
};

TEST_F(InsertFromClipboard, TheChosenFormatMakesTheItemAsOneUndoStep)
{
    a->SetText("\x01" "F---B:-\x02" "body\x01" "F---:-\x02\rmore\x17", false);
    MakeCurrent(a);
    ASSERT_TRUE(Run(ClipboardCmd::Copy));
    struct Case {
        int pick;
        bool sameText; // the element whole, its text with its formatting
        bool bold;
    };
    // The pick is an index into the offered names, in the order checked below. Entry 0 brings back
    // the element with its text unchanged, entry 1 the text with its bold run, and entry 2 the
    // words without any format command.
    const Case cases[] = {{0, true, true}, {1, false, true}, {2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick);
        MakeCurrent(other);
        g_pick = c.pick;
        ASSERT_TRUE(Run(ClipboardCmd::InsertFromClipboard));
        EXPECT_EQ(g_offered, (std::vector<std::string>{"Korvane Element", "Korvane Text", "Plain Text"}));
        CElementData* made = CElementData::CurrentElement;
        // The item must be a new one inside Other: neither the copied note nor something left
        // current from before.
        ASSERT_TRUE(made && made != a && made->GetParent() == other);
        ASSERT_NE(made->AsDocument(), nullptr);
        const std::string text = made->GetText();
        if (c.sameText) {
            EXPECT_EQ(text, a->GetText());
        }
        EXPECT_NE(text.find("body"), std::string::npos) << text;
        EXPECT_EQ(text.find("F---B:") != std::string::npos, c.bold) << text;
        EXPECT_EQ(GetUndoStepName(), "Paste");
        EXPECT_TRUE(AreClipboardItemsPasted());
    }
    EXPECT_EQ(Lines(other).size(), 3u);
    // Three inserts need three undos, so each one is a single step however its item was made.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PerformUndo(), "Paste undone");
    EXPECT_TRUE(Lines(other).empty());
}

TEST_F(InsertFromClipboard, CancelAnEmptyClipboardAReadOnlyTopicOrTheItemWindowInsertNothing)
{
    PutText("line");
    MakeCurrent(other);
    ASSERT_TRUE(Run(ClipboardCmd::InsertFromClipboard));
    EXPECT_EQ(g_offered, std::vector<std::string>{"Plain Text"});
    EXPECT_TRUE(Lines(other).empty()) << "cancelled";
    EXPECT_EQ(GetUndoStepCount(), 0);

    clipboard.SetClipboard(std::make_unique<COleDataSource>());
    // The answer 0 points at an entry that does not exist here, since the list is empty. The
    // command has to check the index against the list before using it.
    g_pick = 0;
    ASSERT_TRUE(Run(ClipboardCmd::InsertFromClipboard));
    EXPECT_TRUE(g_offered.empty());
    EXPECT_TRUE(Lines(other).empty());

    PutText("line");
    g_offered = {"not asked"};
    // Both refusals come before the dialog is shown, so the marker name stays. The pane is set
    // back to 1 in between, so that the second attempt is refused because of the read-only topic
    // alone.
    host.SetActivePane(2);
    Run(ClipboardCmd::InsertFromClipboard);
    host.SetActivePane(1);
    other->SetReadOnly(true);
    Run(ClipboardCmd::InsertFromClipboard);
    EXPECT_EQ(g_offered, std::vector<std::string>{"not asked"});
    EXPECT_TRUE(Lines(other).empty());
}

// Files on the clipboard are offered as file links ("File Manager") and made as one undo step.
TEST_F(InsertFromClipboard, FilesOnTheClipboardBecomeFileLinks)
{
    auto source = std::make_unique<COleDataSource>();
    source->CacheGlobalData(CF_HDROP, MakeDropFilesBlock({"/nowhere/report one.pdf", "/nowhere/b.txt"}));
    clipboard.SetClipboard(std::move(source));
    MakeCurrent(other);
    EXPECT_TRUE(Enabled(ClipboardCmd::Paste));
    g_pick = 0;
    ASSERT_TRUE(Run(ClipboardCmd::InsertFromClipboard));
    EXPECT_EQ(g_offered, std::vector<std::string>{"File Manager"});
    auto* link = dynamic_cast<CFileLinkData*>(CElementData::CurrentElement);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetPath(), "/nowhere/b.txt") << "the last one made is current";
    EXPECT_EQ(Lines(other).size(), 2u);
    // Two links were made, and one undo removes both.
    EXPECT_EQ(PerformUndo(), "Paste undone");
    EXPECT_TRUE(Lines(other).empty());

    // A plain Paste makes the same links.
    ASSERT_TRUE(Run(ClipboardCmd::Paste));
    // The undo changed the tree but left the clipboard as it was, so the same two files can be
    // pasted again.
    EXPECT_EQ(Lines(other).size(), 2u);
    EXPECT_NE(dynamic_cast<CFileLinkData*>(CElementData::CurrentElement), nullptr);
}

} // namespace
