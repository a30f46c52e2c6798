/*
 * Runs the Remove Formatting command through the main command table, with the dialog and the
 * message box replaced by test doubles, and checks the items, the undo and redo lists and the
 * selection afterwards. A test builds its items, sets g_choice and answer, and calls Run; the
 * command opens the installed dialog, which lands in ChooseInTest, stores the styles and applies
 * the reset. g_choice is global because the dialog function has no access to the fixture, so SetUp
 * gives it fresh defaults before the test body. SetUp also replaces application-wide settings and
 * the dialog host, and TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "commands/MainCommandFixture.h"
#include "commands/RemoveFormatting.h"
#include "document/DocCmd.h"
#include "document/DocViewIface.h"
#include "elements/ElemOptions.h"
#include "foundation/CommandIds.h"

namespace {

// "{", "}" and "$" of the test texts are the command bytes and the end marker.
std::string Encode(std::string text)
{
    // The order of the conditions does not matter, since a character matches at most one of them.
    // "{F---B:-}" becomes byte 1, "F---B:-", byte 2.
    for (char& c : text)
        c = c == '{' ? '\x01' : c == '}' ? '\x02' : c == '$' ? '\x17' : c;
    return text;
}

// Whether any font command of the text sets bold.
bool HasBoldText(const std::string& text)
{
    // The literal is split because F is a hexadecimal digit: written as one piece, "\x01F" would
    // be the single character 0x1F and no font command would be found.
    for (size_t p = text.find("\x01" "F"); p != std::string::npos; p = text.find("\x01" "F", p + 1)) {
        // The style letters are looked for between the command byte and the colon, so a B in the
        // visible text does not count. "{F---B:-}" is cut to "F---B" and is bold; "{F---:-}" is
        // cut to "F---" and is not.
        const size_t colon = text.find(':', p);
        if (colon != std::string::npos && text.substr(p, colon - p).find('B') != std::string::npos)
            return true;
    }
    return false;
}

// What the next dialog answers, and the items it was opened for. The defaults accept the dialog
// and take bold out of both text and caption, so a test sets just the fields in which it differs.
struct CDialogChoice {
    bool ok = true;
    uint32_t styles = 1u << 3; // bold
    uint32_t scope = kFormatText | kFormatCaption;
    std::vector<CElementData*> shownFor;
};
CDialogChoice g_choice;

// Answers as the real dialog does with the boxes of the choice.
bool ChooseInTest(CElementData* item)
{
    // Recorded before the cancel check, so a cancelled dialog still counts as shown.
    g_choice.shownFor.push_back(item);
    if (!g_choice.ok)
        return false;
    // The styles have to be stored first, because ApplyRemoveFormatting is given the scope alone.
    SetRemoveFormattingStyles(g_choice.styles);
    return ApplyRemoveFormatting(item, g_choice.scope);
}

class CRemoveFormattingDialog : public ICommandDialogs
{
public:
    bool EditRemoveFormatting(CElementData* item) override { return ChooseInTest(item); }
};

class RemoveFormattingTest : public MainCommandTest
{
protected:
    void SetUp() override
    {
        MainCommandTest::SetUp();
        // Saved before the word is overwritten below; TearDown needs the old value.
        m_word = theAppSettings.defaultAttributes;
        m_options = GetElementOptions();
        // Starting from the reset bit alone lets a test compare the stored word exactly, as with
        // FC_RESET | FC_BOLD.
        theAppSettings.defaultAttributes = FC_RESET;
        theDocEditSettings.defaultAttributes = FC_RESET;
        g_choice = CDialogChoice{};
        // The host keeps a pointer to a member of this fixture, so the previous dialogs must be
        // back in place before the fixture is destroyed.
        m_previousDialogs = CommandsHost().dialogs.Install(&m_dialog);
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            questions.push_back(text);
            return answer;
        };
    }
    void TearDown() override
    {
        CommandsHost().dialogs.Install(m_previousDialogs);
        theAppSettings.defaultAttributes = m_word;
        theDocEditSettings.defaultAttributes = uint32_t(m_word);
        SetElementOptions(m_options);
        MainCommandTest::TearDown();
    }

    // Makes a note that is bold in two independent places, the caption attribute and a font
    // command in the text, so the two scopes can be told apart. Italic is set as a control that a
    // reset of bold must leave.
    CDocData* BoldNote(CCollectionData* topic, const std::string& caption)
    {
        CDocData* note = AddNote(topic, caption);
        note->SetBold(true);
        note->SetItalic(true);
        note->SetText(Encode("{F---B:-}bold{F---:-} plain$"), false);
        return note;
    }
    void Run()
    {
        const CMainCommand* command = FindMainCommand(ID_REMOVE_FORMATTING);
        // A failed assertion here leaves just Run; the calling test goes on with its own checks.
        ASSERT_NE(command, nullptr);
        RunMainCommand(*command);
    }

    CTestMessageHost m_messages;
    CRemoveFormattingDialog m_dialog;
    ICommandDialogs* m_previousDialogs = nullptr;
    std::vector<std::string> questions;
    int answer = Msg::IdOk;
    int m_word = 0;
    ElementOptions m_options;
};

TEST_F(RemoveFormattingTest, ANoteLosesTheChosenStyleInTextAndCaptionAsOneUndoStep)
{
    CDocData* note = BoldNote(root, "Alpha");
    // Copied before the command runs, to compare the whole text after the undo.
    const std::string before = note->GetTextRef();
    MakeCurrent(note);
    Run();
    ASSERT_EQ(g_choice.shownFor, std::vector<CElementData*>{note});
    EXPECT_FALSE(note->HasAttr(Attr::Bold));
    EXPECT_TRUE(note->HasAttr(Attr::Italic)) << "only the chosen style goes";
    EXPECT_FALSE(HasBoldText(note->GetTextRef())) << note->GetTextRef();
    EXPECT_EQ(GetRemoveFormattingWord(), FC_RESET | FC_BOLD) << "the reset bit stays, the choice is stored";
    EXPECT_EQ(GetUndoStepName(), "Remove Formatting");
    EXPECT_EQ(GetUndoStepCount(), 1);

    ASSERT_TRUE(DoUndo());
    // Fetched again from the root, so the checks do not depend on undo keeping the same note
    // object.
    CElementData* back = root->GetChildAt(0);
    EXPECT_TRUE(back->HasAttr(Attr::Bold));
    ASSERT_NE(back->AsDocument(), nullptr);
    EXPECT_EQ(back->AsDocument()->GetTextRef(), before);
}

// Each round adds a fresh note that is bold in both places; the place outside the scope must still
// be bold afterwards.
TEST_F(RemoveFormattingTest, TheScopeLimitsTheResetToTheTextOrTheCaption)
{
    struct Case {
        uint32_t scope;
        bool captionBold, textBold;
    };
    const Case cases[] = {{kFormatText, true, false}, {kFormatCaption, false, true}};
    for (const Case& c : cases) {
        CDocData* note = BoldNote(root, "Beta");
        MakeCurrent(note);
        g_choice.scope = c.scope;
        Run();
        EXPECT_EQ(note->HasAttr(Attr::Bold), c.captionBold) << c.scope;
        EXPECT_EQ(HasBoldText(note->GetTextRef()), c.textBold) << c.scope;
    }
}

TEST_F(RemoveFormattingTest, NothingChangedOrCancelledLeavesNoUndoStepAndTheRedoList)
{
    CDocData* plain = AddNote(root, "Plain");
    plain->SetText(Encode("plain$"), false);
    CDocData* other = AddNote(root, "Other");
    MakeCurrent(other);
    // Bolding, recording and undoing this note leaves one redo record. Recording a new step for
    // the plain note would disturb it, so the count of 1 further down shows that nothing was
    // recorded.
    other->SetBold(true);
    RecordUndo(other, 122);
    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(GetRedoRecordCount(), 1);

    MakeCurrent(plain);
    Run();
    EXPECT_EQ(GetUndoStepCount(), 0) << "an unchanged item keeps no snapshot";
    EXPECT_EQ(GetRedoRecordCount(), 1);

    CDocData* bold = BoldNote(root, "Bold");
    MakeCurrent(bold);
    g_choice.ok = false;
    Run();
    EXPECT_EQ(GetUndoStepCount(), 0);
    EXPECT_EQ(GetRedoRecordCount(), 1);
    EXPECT_TRUE(bold->HasAttr(Attr::Bold));
}

// For the root the question comes before the dialog: after Cancel, shownFor is still empty. After
// OK the dialog is shown once and the children are reset, with no undo step.
TEST_F(RemoveFormattingTest, TheRootAsksFirstAndRecordsNoUndo)
{
    CDocData* note = BoldNote(root, "Child");
    MakeCurrent(root);
    answer = Msg::IdCancel;
    Run();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "The REMOVE FORMATTING operation cannot be undone on the Overview.\n\nClick OK to "
                            "continue anyway.");
    EXPECT_TRUE(g_choice.shownFor.empty());
    answer = Msg::IdOk;
    Run();
    EXPECT_EQ(g_choice.shownFor.size(), 1u);
    EXPECT_FALSE(note->HasAttr(Attr::Bold)) << "the root's children are reset";
    EXPECT_EQ(GetUndoStepCount(), 0);
}

// Both notes are reset by one command and come back with one undo. The topic is the root's only
// child, which is why it is found again at index 0.
TEST_F(RemoveFormattingTest, ATopicsChildrenAreResetAndUndoneTogether)
{
    CCollectionData* topic = AddTopic(root, "Topic");
    BoldNote(topic, "One");
    BoldNote(topic, "Two");
    MakeCurrent(topic);
    Run();
    ASSERT_EQ(topic->GetChildCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(topic->GetChildAt(i)->HasAttr(Attr::Bold)) << i;
        EXPECT_FALSE(HasBoldText(topic->GetChildAt(i)->AsDocument()->GetTextRef())) << i;
    }
    EXPECT_EQ(GetUndoStepCount(), 1);
    ASSERT_TRUE(DoUndo());
    CCollectionData* back = root->GetChildAt(0)->AsCollection();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetChildCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(back->GetChildAt(i)->HasAttr(Attr::Bold)) << i;
}

TEST_F(RemoveFormattingTest, TheSelectedItemsAreAskedForAndResetInOneStepSkippingReadOnlyOnes)
{
    CDocData* a = BoldNote(root, "A");
    CDocData* b = BoldNote(root, "B");
    CDocData* locked = BoldNote(root, "Locked");
    locked->SetReadOnly(true);
    MakeCurrent(a);
    selector.selected = {a, b, locked};
    answer = Msg::IdCancel;
    Run();
    // For a selection the dialog is opened with a null item. It was shown although the question
    // was cancelled, so here the question follows the dialog.
    ASSERT_EQ(g_choice.shownFor, std::vector<CElementData*>{nullptr});
    // The read-only note is counted in the question, even though the reset skips it.
    EXPECT_EQ(questions, std::vector<std::string>{"Remove formatting from 3 selected items?"});
    EXPECT_TRUE(a->HasAttr(Attr::Bold));

    answer = Msg::IdOk;
    Run();
    EXPECT_FALSE(a->HasAttr(Attr::Bold));
    EXPECT_FALSE(b->HasAttr(Attr::Bold));
    EXPECT_TRUE(locked->HasAttr(Attr::Bold));
    EXPECT_EQ(selector.selected, std::vector<CElementData*>{locked}) << "the reset items leave the selection";
    EXPECT_EQ(GetUndoStepCount(), 1);
    ASSERT_TRUE(DoUndo());
    // Counting over the root's children makes the check independent of their order and of the old
    // pointers.
    int bold = 0;
    for (int i = 0; i < root->GetChildCount(); ++i)
        bold += root->GetChildAt(i)->HasAttr(Attr::Bold);
    EXPECT_EQ(bold, 3);
}

TEST_F(RemoveFormattingTest, TheDialogStartsWithTheScopesTheItemAllows)
{
    CDocData* note = AddNote(root, "Note");
    CCollectionData* open = AddTopic(root, "Open", true);
    CCollectionData* closed = AddTopic(root, "Closed", false);
    struct Case {
        CElementData* item;
        int pane;
        bool text, caption;
    };
    // A closed topic starts with the caption alone, and a note in pane 2 with the text alone. A
    // null item means the selection and starts with both.
    const Case cases[] = {
        {nullptr, 1, true, true}, {note, 1, true, true}, {note, 2, true, false},
        {open, 1, true, true},    {closed, 1, false, true},
    };
    for (const Case& c : cases) {
        host.SetActivePane(c.pane);
        const CFormattingScope scope = InitialFormattingScope(c.item);
        EXPECT_EQ(scope.text, c.text) << (c.item ? c.item->GetCaption() : "selection") << " pane " << c.pane;
        EXPECT_EQ(scope.caption, c.caption) << (c.item ? c.item->GetCaption() : "selection") << " pane " << c.pane;
    }
    host.SetActivePane(1);
}

TEST_F(RemoveFormattingTest, EnabledForAWritableTargetOrAWritableSelectedItem)
{
    CDocData* a = AddNote(root, "A");
    CDocData* b = AddNote(root, "B");
    const CMainCommand* command = FindMainCommand(ID_REMOVE_FORMATTING);
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(UpdateMainCommand(*command).enabled) << "no current item";
    MakeCurrent(a);
    EXPECT_TRUE(UpdateMainCommand(*command).enabled);
    a->SetReadOnly(true);
    EXPECT_FALSE(UpdateMainCommand(*command).enabled);
    b->SetReadOnly(true);
    // From here the selection decides: the current note stays read-only to the end, yet making b
    // writable enables the command.
    selector.selected = {a, b};
    EXPECT_FALSE(UpdateMainCommand(*command).enabled);
    b->SetReadOnly(false);
    EXPECT_TRUE(UpdateMainCommand(*command).enabled) << "one writable selected item is enough";
}

} // namespace
