/*
 * Drives the selector list and its in-place caption edit with real X keys, clicks and drags, and
 * checks the tree, the undo steps, the clipboard and the questions shown. The fixture builds a
 * small tree, shows it in a frame and offers helpers that send input and then let the events
 * settle; since the effects arrive through the event loop, the tests wait for a state before they
 * check it. Hosts, settings and the current element are global, so they are installed before the
 * window exists and put back after it has gone. A derived fixture adds a running speller for the
 * misspelled-word dialog. Drags are sent from a background process, because a drag runs a loop of
 * its own.
 */
#include <gtest/gtest.h>

#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/DocData.h"
#include "document/DocSettings.h"
#include "document/DocStamps.h"
#include "elements/ElementsHost.h"
#include "elements/ElemOptions.h"
#include "foundation/ClipFormats.h"
#include "foundation/Threads.h"
#include "platform/PlatformHost.h"
#include "platform/ui/WxClipboard.h"
#include "platform/TempFolder.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"
#include "selector/SelectorKeys.h"
#include "selector/ui/Selector.h"
#include "selector/ui/XEdit.h"
#include "support/ElementHosts.h"
#include "support/ScopedHost.h"
#include "support/ScratchDataFolder.h"
#include "support/ScreenCapture.h"
#include "support/TestMessageHost.h"
#include "support/WxFileDragSource.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/TopicsHost.h"
#include "topics/TopicsUndoHost.h"
#include "topics/Undo.h"
#include "views/Speller.h"
#include "views/ui/MisspelledDlg.h"
#include "views/ui/NoteSpellCommands.h"

// Declared here because the fixture below already calls it. It must stay outside the unnamed
// namespace: inside, it would be another function than the one defined further down.
bool DragWithRealMouse(wxWindow* window, const wxPoint& from, const wxPoint& to);

namespace {

class CEditTestHost : public IElementHost, public CTopicsUndoHost
{
public:
    // Refused actions are seen by this count; a test remembers the number before the key and waits
    // until it has grown.
    void Beep() override { ++beeps; }
    CTestRootFile root;
    int beeps = 0;
};

// root: [0] A (expanded: a1, a2 = "x\ty"), [1] B, [2] C. Lines: root, C, B, A, a2, a1.
class SelectorEditWindowTest : public ::testing::Test
{
protected:
    // The tree is complete and expanded before the list is created, and the hosts are in place
    // before the first element is made.
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        ASSERT_TRUE(m_scratch.Create("kvselectoredit"));
        SetDataFolder(m_scratch.Path());
        SetThreadContext(&m_context);
        InstallElementHosts(&m_host);
        root = new CCollectionData;
        m_host.root = root;
        A = Topic("A");
        a1 = Topic("a1");
        // The Tab in the caption divides it into two columns, "x" and "y"; the column tests rely
        // on this item.
        a2 = Topic("x\ty");
        A->AppendChild(a1);
        A->AppendChild(a2);
        A->SetExpanded(true);
        B = Topic("B");
        C = Topic("Cee");
        // Appending gives A index 0 and Cee index 2. The list shows the highest index first, so
        // Cee stands right below the root and A last.
        root->AppendChild(A);
        root->AppendChild(B);
        root->AppendChild(C);
        root->SetExpanded(true);

        frame = new wxFrame(nullptr, wxID_ANY, "Selector", wxPoint(0, 0), wxSize(360, 300));
        // Commands sent by the list climb to the frame and end here as numbers. Nothing carries
        // them out, so a Delete key leaves the tree as it is.
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { commands.push_back(int(WxIdToCommand(event.GetId()))); });
        box = new CSelectorBox;
        ASSERT_TRUE(box->Create(frame, wxRect(0, 0, 360, 300)));
        frame->Show();
        // Six lines: the root, its three topics and the two children of the expanded A.
        ASSERT_TRUE(RunEventsUntil([&] { return frame->IsShownOnScreen() && List().GetLineCount() == 6; }));
        WaitForUiQuiet(); // the window manager has placed it
    }
    void TearDown() override
    {
        // Order matters: the window is destroyed and its pending events handled while the tree
        // still exists, then the undo lists and the current element let go of the items, and the
        // tree is deleted last.
        if (frame)
            frame->Destroy();
        WaitForUiQuiet();
        ClearUndoList();
        ClearRedoList();
        CElementData::CurrentElement = nullptr;
        delete root;
        RestoreElementHosts();
        SetThreadContext(nullptr);
        SetDataFolder("");
        m_scratch.Remove();
    }

    // The new topic belongs to the caller until it is appended to a parent; the tests delete the
    // tree through its root alone.
    static CCollectionData* Topic(const std::string& caption)
    {
        auto* topic = new CCollectionData;
        topic->SetCaption(caption);
        return topic;
    }
    CSelector& List() { return box->Selector(); }
    // Shows another program's window holding a drag source and drags from it onto the lower
    // edge of B's line with real X input, through the desktop's clipboard formats.
    bool DragFromOtherProgram(wxFrame* other, wxWindow* source)
    {
        // A fixed size of 120 x 120 makes (60, 60) the middle of the source, where the press goes.
        source->SetSize(0, 0, 120, 120);
        other->Show();
        if (!RunEventsUntil([&] { return other->IsShownOnScreen(); }))
            return false;
        RunEventsFor(300);
        const wxRect line = List().GetLineRect(LineOf(B));
        // DragWithRealMouse converts both points from one window, so the source's point is
        // expressed in the list's coordinates, although it lies outside the list.
        const wxPoint from = List().ScreenToClient(source->ClientToScreen(wxPoint(60, 60)));
        // Three pixels above the line's end is the place below the topic: a line at y 40, 20 high,
        // is hit at 57. The middle of the line would mean into it.
        return DragWithRealMouse(&List(), from, wxPoint(TextPoint(LineOf(B)).x, line.y + line.height - 3));
    }
    int LineOf(CElementData* element) { return List().FindElementLine(element, 2); }
    wxPoint TextPoint(int line)
    {
        const wxRect rect = List().GetLineRect(line);
        // Four pixels left of where the drawn content ends, so the point is on the caption. On a
        // line with columns it falls into the last one: a click on "x\ty" makes column 1 current.
        return wxPoint(List().GetLineDrawnWidth(line) - 4, rect.y + rect.height / 2);
    }
    bool Click(const wxPoint& point, const char* button = "click 1")
    {
        // The pointer's move is handled before the button goes down. The button text is a whole
        // xdotool command, so it may also hold a modifier key around the click.
        if (!MovePointerTo(&List(), point))
            return false;
        WaitForUiQuiet();
        const bool ok = XDoTool(button);
        WaitForUiQuiet();
        return ok;
    }
    bool Key(const std::string& keys)
    {
        // Several keys may be given with spaces between them; they are sent in that order, 40
        // milliseconds apart.
        const bool ok = XDoTool("key --delay 40 " + keys);
        WaitForUiQuiet();
        return ok;
    }
    bool Type(const std::string& text)
    {
        // The text is put between single quotes, so it must not contain one itself.
        const bool ok = XDoTool("type --delay 40 '" + text + "'");
        WaitForUiQuiet();
        return ok;
    }
    // Clicks the item's line and waits until it is the active item and the list takes keys.
    bool Select(CElementData* element)
    {
        // The line is looked up at the time of the click, so this also works after lines have
        // moved. The element must have a visible line.
        return Click(TextPoint(LineOf(element))) &&
               RunEventsUntil([&] { return CElementData::CurrentElement == element && List().HasFocus(); });
    }
    // The caption edit is open and holds the keyboard focus: keys sent now reach it.
    bool EditHasFocus() { return List().IsEditing() && List().GetEdit()->HasFocus(); }
    // Keys that begin the caption edit; true once the edit takes keys.
    bool BeginEditBy(const std::string& keys) { return Key(keys) && RunEventsUntil([&] { return EditHasFocus(); }); }
    // Keys that end the caption edit; true once it has gone and the list holds the focus again.
    bool EndEditBy(const std::string& keys)
    {
        // Waiting for the list's focus matters as much as the edit's end: keys sent earlier could
        // miss the list.
        return Key(keys) && RunEventsUntil([&] { return !List().IsEditing() && List().HasFocus(); });
    }
    // With no edit open the answer is a text no test expects, so a check fails readably, and a
    // wait can go on asking while the edit closes and opens.
    std::string EditText() { return List().GetEdit() ? List().GetEdit()->GetCodePageText() : std::string("<none>"); }

    CScratchDataFolder m_scratch;
    CGlobalData m_context;
    CEditTestHost m_host;
    // Tests replace its handlers with lambdas that record the question and choose the answer.
    CTestMessageHost messages;
    CCollectionData *root = nullptr, *A = nullptr, *a1 = nullptr, *a2 = nullptr, *B = nullptr, *C = nullptr;
    wxFrame* frame = nullptr;
    CSelectorBox* box = nullptr;
    // The command numbers seen by the frame, in the order they came.
    std::vector<int> commands;
};

} // namespace

// Walks with keys alone after the first click. The expected items follow from the list showing
// higher child indexes first: the top sibling is C, the bottom one A, and the top child of A is
// a2.
TEST_F(SelectorEditWindowTest, RealKeysWalkTheTreeColumnsAndSendCommands)
{
    ASSERT_TRUE(Select(C));
    ASSERT_TRUE(Key("End"));
    EXPECT_EQ(CElementData::CurrentElement, A) << "End: the bottom sibling, child 0";
    ASSERT_TRUE(Key("Right"));
    EXPECT_EQ(CElementData::CurrentElement, a2) << "Right on an expanded topic: its top child";
    ASSERT_TRUE(Key("Tab"));
    EXPECT_EQ(List().GetCurrentColumn(), 1);
    // The first Left goes from column 1 back to column 0, and the second leaves the item for its
    // parent.
    ASSERT_TRUE(Key("Left Left"));
    EXPECT_EQ(List().GetCurrentColumn(), 0);
    EXPECT_EQ(CElementData::CurrentElement, A) << "the second Left goes to the parent";
    EXPECT_EQ(List().GetCurrentElement(), A);
    ASSERT_TRUE(Key("Left"));
    EXPECT_FALSE(A->IsExpanded()) << "Left on an expanded topic collapses it";
    // Collapsing A hides a1 and a2, so 4 of the 6 lines remain.
    EXPECT_EQ(List().GetLineCount(), 4);

    ASSERT_TRUE(Key("alt+Up Delete"));
    EXPECT_EQ(commands, (std::vector<int>{SelectorKeyCommand::Hoist, SelectorKeyCommand::DeleteSelection}));
    EXPECT_EQ(List().GetCurrentElement(), A) << "Alt+Up sends Hoist and leaves the line";
    ASSERT_TRUE(Key("Home"));
    EXPECT_EQ(CElementData::CurrentElement, C);
    // From C at the top down to A at the bottom the range holds C, B and A; the children of A are
    // hidden and add nothing.
    ASSERT_TRUE(Key("shift+End"));
    EXPECT_EQ(List().MultiSelection().Count(), 3);
}

// Runs three edits on B, ended by Enter, by Escape and by a click on another line. The last undo
// tells whether the stored ones are separate steps.
TEST_F(SelectorEditWindowTest, EnterEditsTheCaptionEnterOrAClickElsewhereStoreItAndEscapeCancels)
{
    ASSERT_TRUE(Select(B));
    const int stepsBefore = GetUndoStepCount();
    ASSERT_TRUE(BeginEditBy("Return"));
    EXPECT_EQ(EditText(), "B");
    // End drops a selection and puts the caret behind the text, so the typed letters are added and
    // do not replace it.
    ASSERT_TRUE(Key("End"));
    ASSERT_TRUE(Type("ee"));
    ASSERT_TRUE(EndEditBy("Return")) << "Enter ends the edit";
    EXPECT_EQ(B->GetCaption(), "Bee");
    EXPECT_GT(GetUndoStepCount(), stepsBefore) << "the caption change is an undo step";

    ASSERT_TRUE(BeginEditBy("Return"));
    ASSERT_TRUE(Key("End"));
    ASSERT_TRUE(Type("s"));
    ASSERT_TRUE(EndEditBy("Escape"));
    EXPECT_EQ(B->GetCaption(), "Bee") << "Escape cancels the changed text";

    ASSERT_TRUE(BeginEditBy("Return"));
    ASSERT_TRUE(Key("End"));
    ASSERT_TRUE(Type("!"));
    ASSERT_TRUE(Click(TextPoint(LineOf(C))));
    ASSERT_TRUE(RunEventsUntil([&] { return !List().IsEditing(); }));
    EXPECT_EQ(B->GetCaption(), "Bee!") << "a click elsewhere stores the text";
    EXPECT_EQ(CElementData::CurrentElement, C);

    // The two stored edits gave "Bee" and "Bee!", so one undo goes back to "Bee" and not to "B".
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(B->GetCaption(), "Bee") << "undo gives the caption before the last edit";
}

// Follows one caption through its columns: "x" and "y" are edited apart, then joined, and the edit
// finally moves on to the line below.
TEST_F(SelectorEditWindowTest, KeysInsideTheEditMoveBetweenColumnsAndLines)
{
    ASSERT_TRUE(Select(a2));
    EXPECT_EQ(List().GetCurrentColumn(), 1) << "the click hit the second column";
    // a2 is already the top child of A, so Home leaves it current, and the edit opens on the first
    // column.
    ASSERT_TRUE(BeginEditBy("Home Return"));
    EXPECT_TRUE(List().IsColumnMode());
    EXPECT_EQ(EditText(), "x") << "column mode edits the current column only";
    ASSERT_TRUE(Key("End Right"));
    ASSERT_TRUE(RunEventsUntil([&] { return EditText() == "y"; })) << "Right at the end: the next column";
    EXPECT_EQ(List().GetCurrentColumn(), 1);
    ASSERT_TRUE(Key("End"));
    ASSERT_TRUE(Type("Z"));
    // The caption is "x\tyZ" at this point. Backspace at the start of the second column removes
    // the Tab, which gives "xyZ" with the caret at 1, behind the "x".
    ASSERT_TRUE(Key("Home BackSpace"));
    ASSERT_TRUE(RunEventsUntil([&] { return EditText() == "xyZ"; })) << "Backspace at column start joins";
    EXPECT_EQ(a2->GetCaption(), "xyZ");
    EXPECT_EQ(List().GetEdit()->GetInsertionPoint(), 1) << "the caret stands at the join point";

    // The caret stays at place 1 as the edit moves from "xyZ" to "a1", the next line down.
    ASSERT_TRUE(Key("Down"));
    ASSERT_TRUE(RunEventsUntil([&] { return List().IsEditing() && List().GetCurrentElement() == a1; }))
        << "Down goes on editing the next line";
    EXPECT_EQ(EditText(), "a1");
    EXPECT_EQ(List().GetEdit()->GetInsertionPoint(), 1) << "at the same horizontal caret place";
    ASSERT_TRUE(EndEditBy("Escape"));
}

// Splits "Cee" with a Tab and joins it again with Delete, so the caption ends as it began; the
// question must be asked once, at the split.
TEST_F(SelectorEditWindowTest, TabInsideACaptionMakesColumnsAfterTheGridQuestion)
{
    std::vector<std::string> asked;
    messages.showMessage = [&](const std::string& text, unsigned) {
        asked.push_back(text);
        return int(Msg::IdOk);
    };
    ASSERT_TRUE(Select(C));
    ASSERT_TRUE(BeginEditBy("Return"));
    // Home and Right put the caret at 1, behind the "C", so Tab divides the text into "C" and "ee"
    // and editing goes on in the second part.
    ASSERT_TRUE(Key("Home Right Tab"));
    ASSERT_TRUE(RunEventsUntil([&] { return List().IsEditing() && EditText() == "ee"; }));
    EXPECT_EQ(asked, std::vector<std::string>{"Would you like to create a Selector Grid structure?"});
    EXPECT_EQ(C->GetCaption(), "C\tee") << "the text right of the caret became the next column";
    EXPECT_EQ(List().GetCurrentColumn(), 1);
    ASSERT_TRUE(Key("shift+Tab"));
    ASSERT_TRUE(RunEventsUntil([&] { return EditText() == "C"; })) << "Shift+Tab: the previous column";
    // Here the edit holds just "C", so Delete at its end takes away the Tab behind it.
    ASSERT_TRUE(Key("End Delete"));
    ASSERT_TRUE(RunEventsUntil([&] { return EditText() == "Cee"; })) << "Delete at the end joins the next column";
    EXPECT_EQ(C->GetCaption(), "Cee");
    ASSERT_TRUE(EndEditBy("Escape"));
}

TEST_F(SelectorEditWindowTest, CtrlEnterSplitsATopicCaptionIntoAChildTopic)
{
    // A default topic template shapes the new child; its caption is the split-off text.
    CCollectionData* templ = Topic("Project");
    templ->AppendChild(Topic("Plan"));
    // Hung below C, the template is part of the test's tree and is deleted with it.
    C->AppendChild(templ);
    CElementData::DefaultTemplates[DEFTPL_TOPIC] = templ;
    B->SetCaption("keep drop rest");
    ASSERT_TRUE(Select(B));
    ASSERT_TRUE(BeginEditBy("Return"));
    // In "keep drop rest" places 5 to 10 cover "drop ". The split removes the selection, leaves
    // "keep " in B and gives "rest" to the new child.
    List().GetEdit()->SetSelection(5, 10); // "drop "
    ASSERT_TRUE(Key("ctrl+Return"));
    ASSERT_TRUE(RunEventsUntil([&] { return !List().IsEditing(); }));
    // The table of templates is shared by the whole program, so its entry is cleared before the
    // tree that owns the template goes.
    CElementData::DefaultTemplates[DEFTPL_TOPIC] = nullptr;
    EXPECT_EQ(B->GetCaption(), "keep ");
    ASSERT_EQ(B->GetChildCount(1), 1);
    CCollectionData* child = B->GetChild(0, 1)->AsCollection();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetCaption(), "rest");
    // The child brings the template's own child "Plan", while its caption comes from the split and
    // not from "Project".
    ASSERT_EQ(child->GetChildCount(1), 1);
    EXPECT_EQ(child->GetChild(0, 1)->GetCaption(), "Plan");
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(B->GetChildCount(1), 0) << "one undo step takes the split back";
    EXPECT_EQ(B->GetCaption(), "keep drop rest");
}

// Tries the join from both sides, then a cancelled one and one that is refused. The count of
// questions runs through the whole test and tells which attempts got as far as asking.
TEST_F(SelectorEditWindowTest, BackspaceAtTheStartOrDeleteAtTheEndJoinsWholeItems)
{
    std::vector<std::string> asked;
    // The handler holds this by reference, so an assignment changes the answer to the next
    // question.
    int answer = Msg::IdOk;
    messages.showMessage = [&](const std::string& text, unsigned) {
        asked.push_back(text);
        return answer;
    };
    // Looks the item up by its place at the moment of the call, because a join shifts the indexes:
    // once B has gone into C, index 1 is the joined item and index 0 is still A.
    auto child = [&](int index) { return root->GetChild(index, 1); };

    // Backspace at 0 in B joins B into C on the line above; editing goes on at the join.
    ASSERT_TRUE(Select(B));
    ASSERT_TRUE(BeginEditBy("Return"));
    ASSERT_TRUE(Key("Home BackSpace"));
    ASSERT_TRUE(RunEventsUntil([&] { return root->GetChildCount(1) == 2 && List().IsEditing(); }));
    EXPECT_EQ(asked, std::vector<std::string>{"Join two Topics?"});
    EXPECT_EQ(C->GetCaption(), "CeeB");
    EXPECT_EQ(EditText(), "CeeB");
    // The caret is at 3, the length of "Cee", where B's text was added.
    EXPECT_EQ(List().GetEdit()->GetInsertionPoint(), 3);
    ASSERT_TRUE(EndEditBy("Escape"));
    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(root->GetChildCount(1), 3) << "one undo step brings B back";
    EXPECT_EQ(child(2)->GetCaption(), "Cee");
    EXPECT_EQ(child(1)->GetCaption(), "B");

    // Delete at the end of C joins the item below into it; Cancel joins nothing.
    ASSERT_TRUE(RunEventsUntil([&] { return List().GetLineCount() == 6; }));
    ASSERT_TRUE(Select(child(2)));
    ASSERT_TRUE(BeginEditBy("Return"));
    answer = Msg::IdCancel;
    ASSERT_TRUE(Key("End Delete"));
    ASSERT_TRUE(RunEventsUntil([&] { return asked.size() == 2; }));
    // Gives a join that ignored the Cancel time to show itself before the count is checked.
    RunEventsFor(200);
    EXPECT_EQ(root->GetChildCount(1), 3);
    answer = Msg::IdOk;
    // The edit has stayed open after the Cancel, so the same keys can be sent again without
    // beginning a new one.
    ASSERT_TRUE(Key("End Delete"));
    ASSERT_TRUE(RunEventsUntil([&] { return root->GetChildCount(1) == 2 && List().IsEditing(); }));
    EXPECT_EQ(child(1)->GetCaption(), "CeeB");
    EXPECT_EQ(List().GetEdit()->GetInsertionPoint(), 3) << "the caret stays at the old end";
    EXPECT_EQ(wxWindow::FindFocus(), List().GetEdit());
    ASSERT_TRUE(EndEditBy("Escape"));

    // A join that cannot be made (a read-only item above) beeps and keeps both.
    ASSERT_TRUE(Select(A));
    ASSERT_TRUE(BeginEditBy("Return"));
    // Made read-only once the edit of A is open. The joined "CeeB" is the item above A, and it is
    // the one that would have to take the text.
    child(1)->SetReadOnly(true);
    const int beeps = m_host.beeps;
    ASSERT_TRUE(Key("Home BackSpace"));
    EXPECT_TRUE(RunEventsUntil([&] { return m_host.beeps > beeps; }));
    EXPECT_EQ(root->GetChildCount(1), 2);
    // The questions so far were the first join, the cancelled one and the repeated one. The
    // refused join beeps without asking a fourth.
    EXPECT_EQ(asked.size(), 3u);
}

TEST_F(SelectorEditWindowTest, PastedTabsAreOfferedToBecomeSpaces)
{
    // Checks the three answers to the question about Tabs, then that plain text raises no
    // question.
    std::vector<std::string> asked;
    int answer = Msg::IdYes;
    messages.askWithButtons = [&](const std::string& text, const std::vector<CMessageButton>&) {
        asked.push_back(text);
        return answer;
    };
    // The clipboard is set just when the text could be put on the source, and the source is then
    // handed over to it, so a fresh one is made for each call.
    auto putText = [](const std::string& text) {
        auto source = std::make_unique<COleDataSource>();
        return PutTextOnDataSource(*source, text) && COleDataSource::SetClipboard(std::move(source));
    };
    ASSERT_TRUE(Select(B));
    ASSERT_TRUE(BeginEditBy("Return"));

    ASSERT_TRUE(putText("x\ty"));
    struct Case {
        int answer;
        const char* text;
    };
    // The same clipboard text "x\ty" is pasted behind "B" three times: Yes turns the Tab into a
    // space, No keeps it and Cancel leaves "B".
    for (const Case& test : {Case{Msg::IdYes, "Bx y"}, Case{Msg::IdNo, "Bx\ty"}, Case{Msg::IdCancel, "B"}}) {
        SCOPED_TRACE(test.text);
        answer = test.answer;
        // Sets the text back to "B", so one case does not build on the result of the one before.
        List().GetEdit()->ChangeValue("B");
        ASSERT_TRUE(Key("End ctrl+v"));
        ASSERT_TRUE(RunEventsUntil([&] { return EditText() == test.text; })) << EditText();
        EXPECT_TRUE(List().GetEdit()->IsModified());
    }
    ASSERT_EQ(asked.size(), 3u);
    // A search backwards that starts at place 0 can match just at the beginning, so this tests the
    // opening words of the question.
    EXPECT_EQ(asked[0].rfind("Pasted data contains Tab characters", 0), 0u);

    // Text without Tabs is pasted without a question, also through the main window's Paste.
    ASSERT_TRUE(putText("zz"));
    List().GetEdit()->ChangeValue("B");
    List().GetEdit()->SetInsertionPointEnd();
    wxCommandEvent paste(wxEVT_MENU, CommandToWxId(57637));
    // Processing the event locally keeps it from climbing to the frame, whose recorder would take
    // it too; the true answer therefore comes from the edit.
    EXPECT_TRUE(List().GetEdit()->GetEventHandler()->ProcessEventLocally(paste));
    ASSERT_TRUE(RunEventsUntil([&] { return EditText() == "Bzz"; })) << EditText();
    EXPECT_EQ(asked.size(), 3u);
    ASSERT_TRUE(EndEditBy("Return"));
    EXPECT_EQ(B->GetCaption(), "Bzz");
}

// Separates three cases by time: a late second click begins the edit, a quick one does not, and an
// edit opened by Enter uses up the waiting click.
TEST_F(SelectorEditWindowTest, ASlowSecondClickEditsAndADoubleClickDoesNot)
{
    ASSERT_TRUE(Select(B));
    // Select has just clicked this line, so without the pause the next click would be the second
    // half of a double click.
    RunEventsFor(700); // past the double-click time
    ASSERT_TRUE(Click(TextPoint(LineOf(B))));
    EXPECT_FALSE(List().IsEditing()) << "not before the double-click time";
    ASSERT_TRUE(RunEventsUntil([&] { return EditHasFocus(); }, 3000)) << "then the caption edit begins";
    ASSERT_TRUE(EndEditBy("Escape"));

    ASSERT_TRUE(Select(C));
    RunEventsFor(700);
    ASSERT_TRUE(Click(TextPoint(LineOf(C)), "click --repeat 2 --delay 60 1"));
    // Longer than the wait after which a single click begins the edit, so an edit begun by mistake
    // would be open by now.
    RunEventsFor(1200);
    EXPECT_FALSE(List().IsEditing()) << "a double click opens instead";

    // A second click followed at once by Enter: the edit that Escape ends stays ended.
    RunEventsFor(700);
    // This click on the current line starts the wait for an edit, and Enter opens one before it
    // ends. Were the wait still running after Escape, the edit would open again within the next
    // second.
    ASSERT_TRUE(Click(TextPoint(LineOf(C))));
    ASSERT_TRUE(BeginEditBy("Return"));
    ASSERT_TRUE(EndEditBy("Escape"));
    RunEventsFor(1000);
    EXPECT_FALSE(List().IsEditing());
}

// Copies two children of A into another topic, checks order and subtree, then offers the list a
// block it must refuse as a whole.
TEST_F(SelectorEditWindowTest, ASelectionCopiedToTheClipboardPastesIntoAnotherTreeAndDamageIsRefused)
{
    a1->AppendChild(Topic("inside a1"));
    ASSERT_TRUE(Select(a2));
    // Adds a1 to the selection that the click on a2 began.
    ASSERT_TRUE(Click(TextPoint(LineOf(a1)), "keydown ctrl click 1 keyup ctrl"));
    ASSERT_TRUE(RunEventsUntil([&] { return List().MultiSelection().Count() == 2; }));
    ASSERT_TRUE(List().CopySelection(0));

    auto* other = Topic("other file");
    root->AppendChild(other);
    ASSERT_TRUE(List().PasteSelection(other));
    ASSERT_EQ(other->GetChildCount(1), 2);
    // Higher indexes stand further up, so the first line of the copied selection is at index 1 of
    // its new parent.
    EXPECT_EQ(other->GetChild(1, 1)->GetCaption(), "x\ty") << "the top line first";
    EXPECT_EQ(other->GetChild(0, 1)->GetCaption(), "a1");
    ASSERT_EQ(other->GetChild(0, 1)->AsCollection()->GetChildCount(1), 1) << "with its subtree";
    EXPECT_EQ(A->GetChildCount(1), 2) << "the copied items stay";

    std::vector<std::string> told;
    messages.showMessage = [&](const std::string& text, unsigned) {
        told.push_back(text);
        return int(Msg::IdOk);
    };
    auto source = std::make_unique<COleDataSource>();
    // A hand-made block is offered under the format of a real copied selection, so the list
    // accepts the format and has to judge the content.
    source->CacheGlobalData(ClipFormats().multiSelection, {2, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 1, 0});
    ASSERT_TRUE(COleDataSource::SetClipboard(std::move(source)));
    EXPECT_FALSE(List().PasteSelection(other));
    EXPECT_EQ(other->GetChildCount(1), 2) << "a damaged block adds nothing";
    EXPECT_EQ(told, std::vector<std::string>{"The clipboard data is damaged and was not pasted."});
}

// A topic space map that notes whether each change of the tree came while it was held.
class CHoldRecordingMap : public ITopicMap
{
public:
    // Counts by the state at the moment of the call: inside a hold the change goes to held,
    // outside to loose.
    void OnTopicChildrenChanged(CCollectionData*) override { (depth > 0 ? held : loose) += 1; }
    void BeginTreeUpdate() override
    {
        ++depth;
        ++holds;
    }
    void EndTreeUpdate() override { --depth; }

    // Goes up and down with the holds, so 0 at the end means that they were closed in pairs, while
    // holds keeps the number begun.
    int depth = 0;
    int holds = 0;
    int held = 0;
    int loose = 0;
};

// An expanded topic in the selection is cut as a whole; the cut is one undo step, and the map
// is held while the items go, so that it rebuilds once.
TEST_F(SelectorEditWindowTest, ACutSelectionLeavesTheTreeAsOneUndoStep)
{
    ASSERT_TRUE(Select(A));
    ASSERT_TRUE(Click(TextPoint(LineOf(C)), "keydown ctrl click 1 keyup ctrl"));
    ASSERT_TRUE(RunEventsUntil([&] { return List().MultiSelection().Count() == 2; }));
    // Set to true beforehand, so that false after the cut shows that the cut itself cleared it.
    SetClipboardItemsPasted(true);
    CHoldRecordingMap map;
    {
        // The map is in place for the cut alone. It is taken out again before the undo below,
        // whose changes would count too, and before the map goes out of scope.
        CScopedHost scope(TopicsHost().map, &map);
        ASSERT_TRUE(List().CutSelection(0));
    }
    EXPECT_EQ(map.holds, 1);
    EXPECT_EQ(map.depth, 0) << "every hold ended";
    EXPECT_GE(map.held, 2) << "both items left while the map was held";
    EXPECT_EQ(map.loose, 0) << "no item left while the map was free";
    EXPECT_FALSE(AreClipboardItemsPasted());
    ASSERT_EQ(root->GetChildCount(1), 1);
    EXPECT_EQ(root->GetChild(0, 1), B);
    EXPECT_EQ(List().MultiSelection().Count(), 1) << "the current line alone is the selection again";
    // A leaves with the lines of a1 and a2, and C leaves too, so of six lines the root and B
    // remain.
    EXPECT_TRUE(RunEventsUntil([&] { return List().GetLineCount() == 2; }));

    std::vector<BYTE> block;
    // Shows that the cut items went to the clipboard as well as out of the tree.
    EXPECT_TRUE(PlatformHost().clipboard.Get().GetClipboardData(ClipFormats().multiSelection, block));

    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(root->GetChildCount(1), 3);
    EXPECT_EQ(A->GetChildCount(1), 2);
    EXPECT_TRUE(RunEventsUntil([&] { return LineOf(A) > 0 && LineOf(C) > 0; })) << "both lines are back";
    SetClipboardItemsPasted(true);
}

// A column removed from the selected captions is one undo step; a read-only item among them
// puts back what was changed, without a question.
TEST_F(SelectorEditWindowTest, AColumnDeletedFromASelectionIsOneUndoStepOrNothing)
{
    ASSERT_TRUE(Select(a2));
    ASSERT_TRUE(Click(TextPoint(LineOf(a1)), "keydown ctrl click 1 keyup ctrl"));
    ASSERT_TRUE(RunEventsUntil([&] { return List().MultiSelection().Count() == 2; }));
    // a2 is the upper line and changes first, so the failure at a1 comes when there is already
    // something to put back.
    a1->SetReadOnly(true);
    // The click on the end of a caption chose the column under the pointer, so the column to
    // delete is set afterwards.
    List().SetCurrentColumn(0);
    const int records = GetUndoRecordCount();
    EXPECT_FALSE(List().DeleteSelectionTexts(1));
    EXPECT_EQ(a2->GetCaption(), "x\ty") << "the change before the read-only item is put back";
    // An unchanged record count shows that the failed attempt leaves no trace a later undo could
    // meet.
    EXPECT_EQ(GetUndoRecordCount(), records);

    a1->SetReadOnly(false);
    ASSERT_EQ(List().MultiSelection().Count(), 1) << "the current line stays selected alone";
    ASSERT_TRUE(Click(TextPoint(LineOf(a2)), "keydown ctrl click 1 keyup ctrl"));
    ASSERT_TRUE(RunEventsUntil([&] { return List().MultiSelection().Count() == 2; }));
    List().SetCurrentColumn(0);
    EXPECT_TRUE(List().DeleteSelectionTexts(1));
    // Removing column 0 of "x\ty" leaves "y". The caption "a1" has one column, so nothing of it
    // remains.
    EXPECT_EQ(a2->GetCaption(), "y") << "the column and its separator go";
    EXPECT_EQ(a1->GetCaption(), "");
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(a2->GetCaption(), "x\ty");
    EXPECT_EQ(a1->GetCaption(), "a1");
}

// Presses on a point and drags to another with real X input. The drag runs its own event loop,
// so the whole gesture is sent from the background while the test keeps handling events.
bool DragWithRealMouse(wxWindow* window, const wxPoint& from, const wxPoint& to)
{
    const std::string gesture = DragGesture(window->ClientToScreen(from), window->ClientToScreen(to));
    // The ending & makes the shell return at once, so true means that the gesture was started, not
    // that the drop took place; callers wait for its effect.
    return std::system(("xdotool " + gesture + " &").c_str()) == 0;
}

// Two selected lines dragged below a line of another topic land there in their order, as one
// undo step; undo puts them back and redo moves them again.
TEST_F(SelectorEditWindowTest, TwoSelectedItemsDraggedIntoAnotherTopicMoveAsOneUndoStep)
{
    ASSERT_TRUE(Select(C));
    // The click with Ctrl leaves B current and C selected beside it, and the drag then begins on
    // B, inside the selection.
    ASSERT_TRUE(Click(TextPoint(LineOf(B)), "keydown ctrl click 1 keyup ctrl"));
    ASSERT_TRUE(RunEventsUntil([&] { return List().MultiSelection().Count() == 2 && CElementData::CurrentElement == B; }));
    RunEventsFor(600); // past the double-click time
    CWxClipboardHost desktop; // the drag runs through the desktop's drag and drop
    // The host is a local of this test, so the earlier one is put back at the end, before the
    // local goes.
    IClipboardHost* previous = PlatformHost().clipboard.Install(&desktop);

    const wxRect below = List().GetLineRect(LineOf(a1));
    // Two pixels above the end of a1's line is the place below it, on the same level; x lies over
    // the caption.
    const wxPoint to(below.x + List().GetLineDrawnWidth(LineOf(a1)) - 4, below.y + below.height - 2);
    ASSERT_TRUE(DragWithRealMouse(&List(), TextPoint(LineOf(B)), to));
    ASSERT_TRUE(RunEventsUntil([&] { return A->GetChildCount(1) == 4; }, 8000)) << "the two items are in A";
    RunEventsFor(300);
    auto captions = [](CCollectionData* topic) {
        std::vector<std::string> out;
        // Counts the indexes downwards, so the captions come out as the lines stand on the screen,
        // top first.
        for (int i = topic->GetChildCount(1) - 1; i >= 0; --i)
            out.push_back(topic->GetChild(i, 1)->GetCaption());
        return out;
    };
    // Both items move to the places under a1, the lowest child, so A goes from two children to
    // four and the root keeps A alone.
    EXPECT_EQ(captions(A), (std::vector<std::string>{"x\ty", "a1", "Cee", "B"})) << "below a1, in their order";
    EXPECT_EQ(captions(root), std::vector<std::string>{"A"});
    EXPECT_EQ(List().MultiSelection().Count(), 2) << "the dropped lines are selected again";

    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(captions(root), (std::vector<std::string>{"Cee", "B", "A"}));
    EXPECT_EQ(captions(A), (std::vector<std::string>{"x\ty", "a1"}));
    ASSERT_TRUE(DoRedo());
    EXPECT_EQ(captions(A), (std::vector<std::string>{"x\ty", "a1", "Cee", "B"}));
    PlatformHost().clipboard.Install(previous);
}

namespace {

// A topic that counts the context menus it was asked to show.
class CMenuCountingTopic : public CCollectionData
{
public:
    // Opens no real menu, which would wait for input; it counts the call and keeps the point,
    // which the test compares with a screen position.
    bool ShowContextMenu(int x, int y) override
    {
        ++menus;
        at = wxPoint(x, y);
        return false;
    }
    int menus = 0;
    wxPoint at;
};

} // namespace

TEST_F(SelectorEditWindowTest, TheRightButtonActivatesTheLineKeepsASelectionAndOpensTheMenuOnItsContent)
{
    auto* menuTopic = new CMenuCountingTopic;
    menuTopic->SetCaption("menu");
    root->AppendChild(menuTopic); // the top line below the root
    // The last child appended is the top one, so the item has the line right below the root.
    ASSERT_TRUE(RunEventsUntil([&] { return LineOf(menuTopic) == 1; }));

    ASSERT_TRUE(Select(B));
    ASSERT_TRUE(Click(TextPoint(LineOf(C)), "keydown ctrl click 1 keyup ctrl"));
    ASSERT_TRUE(RunEventsUntil([&] { return List().MultiSelection().Count() == 2; }));
    // C was added last and is current, so this press has to change the current item to B and still
    // keep both lines selected.
    ASSERT_TRUE(Click(TextPoint(LineOf(B)), "click 3"));
    ASSERT_TRUE(RunEventsUntil([&] { return CElementData::CurrentElement == B; }));
    EXPECT_EQ(List().MultiSelection().Count(), 2) << "a selected line keeps the multi-selection";

    ASSERT_TRUE(Click(TextPoint(LineOf(menuTopic)), "click 3"));
    ASSERT_TRUE(RunEventsUntil([&] { return CElementData::CurrentElement == menuTopic; }));
    EXPECT_EQ(List().MultiSelection().Count(), 1) << "another line is selected alone";
    EXPECT_EQ(menuTopic->menus, 1) << "the item shows its menu";

    const wxRect rect = List().GetLineRect(LineOf(menuTopic));
    // Ten pixels from the right edge is far beyond the short caption, though still on the same
    // line.
    ASSERT_TRUE(Click(wxPoint(rect.width - 10, rect.y + rect.height / 2), "click 3"));
    RunEventsFor(200);
    EXPECT_EQ(menuTopic->menus, 1) << "right of the line's content no menu opens";
    EXPECT_EQ(CElementData::CurrentElement, menuTopic);

    // The Menu key and the main window's keyboard menu command open it at the line's corner.
    const wxPoint corner = List().ClientToScreen(wxPoint(rect.x + 10, rect.y + 10));
    ASSERT_TRUE(Key("Menu"));
    ASSERT_TRUE(RunEventsUntil([&] { return menuTopic->menus == 2; }));
    EXPECT_EQ(menuTopic->at, corner);
    wxCommandEvent command(wxEVT_MENU, CommandToWxId(936));
    // The command is handled before the call returns, so the count can be checked without waiting
    // for events.
    EXPECT_TRUE(List().GetEventHandler()->ProcessEventLocally(command));
    EXPECT_EQ(menuTopic->menus, 3);
    EXPECT_EQ(menuTopic->at, corner);
}

// The stamp keys and commands replace the edit's selection; the stamped caption is stored.
TEST_F(SelectorEditWindowTest, StampsReplaceTheSelectionAndTheCaptionKeepsThem)
{
    // The stamp settings and the counter are global, so both are copied here and written back at
    // the end.
    const CDocSettings settings = theDocSettings;
    const int counter = StampCount;
    theDocSettings.countPrefix = "#";
    theDocSettings.countSuffix = "";
    StampCount = 41;
    ASSERT_TRUE(Select(B));
    ASSERT_TRUE(BeginEditBy("Return"));
    XEdit* edit = List().GetEdit();
    edit->ChangeValue("Bee");
    // Selects the first "e" of "Bee"; the date takes its place, which leaves "B", the date and the
    // last "e".
    edit->SetSelection(1, 2);
    std::string date, step;
    // The expected date comes from the program's own stamp maker, so the test does not depend on
    // the date format.
    BuildStampText(STAMP_DATE, date, step);

    ASSERT_TRUE(Key("ctrl+d"));
    ASSERT_TRUE(RunEventsUntil([&] { return EditText() == "B" + date + "e"; })) << EditText();
    EXPECT_EQ(edit->GetInsertionPoint(), long(1 + date.size())) << "the caret after the stamp";
    EXPECT_TRUE(edit->IsModified());

    // The main window routes its stamp commands to the focused edit.
    edit->SetSelection(0, 1);
    wxCommandEvent count(wxEVT_MENU, CommandToWxId(715));
    EXPECT_TRUE(edit->GetEventHandler()->ProcessEventLocally(count));
    EXPECT_EQ(EditText(), "#41" + date + "e");
    // The counter moves on with the stamp, so the next one, put in by key behind the first, reads
    // "#42".
    EXPECT_EQ(StampCount, 42);
    ASSERT_TRUE(Key("ctrl+k"));
    EXPECT_EQ(EditText(), "#41#42" + date + "e");

    ASSERT_TRUE(EndEditBy("Return"));
    EXPECT_EQ(B->GetCaption(), "#41#42" + date + "e");
    theDocSettings = settings;
    StampCount = counter;
}

// With the speller running on the en_US lexicon; the messages shown are kept.
class SelectorSpellWindowTest : public SelectorEditWindowTest
{
protected:
    void SetUp() override
    {
        // The base comes first: it creates the scratch folder in which the speller's private
        // folder is placed, and the list that the tests check.
        SelectorEditWindowTest::SetUp();
        m_spelling = theSpellerSettings;
        // Starts from default settings, so the result does not depend on what was set before; the
        // earlier values return in TearDown.
        theSpellerSettings = CSpellerSettings{};
        SetPrivateTempFolder(m_scratch.Path() + "/private");
        ASSERT_TRUE(StartSpeller()) << "the en_US lexicon is installed";
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return 1;
        };
    }
    void TearDown() override
    {
        // The dialog and the speller are ended while the window and the tree still exist; the base
        // then removes those and the folder.
        CloseMisspelledDialog();
        StopSpeller();
        theSpellerSettings = m_spelling;
        SetPrivateTempFolder("");
        SelectorEditWindowTest::TearDown();
    }

    CSpellerSettings m_spelling;
    std::vector<std::string> shown;
};

// The caption edit's selected text checked with the misspelled-word dialog: only the selection
// is checked, a replacement goes into the edit, the caret returns to the selection's start.
TEST_F(SelectorSpellWindowTest, TheSpellCheckLooksAtTheSelectionAndReplacesInTheEdit)
{
    ASSERT_TRUE(Select(B));
    ASSERT_TRUE(BeginEditBy("Return"));
    XEdit* edit = List().GetEdit();
    edit->ChangeValue("Tha quick brwn fox");
    // The text is 18 long and "Tha " fills places 0 to 3, so the selection runs from "quick" to
    // the end.
    edit->SetSelection(4, 18);
    wxCommandEvent check(wxEVT_MENU, CommandToWxId(ID_SPELL_CHECK_DIALOG));
    EXPECT_TRUE(edit->GetEventHandler()->ProcessEventLocally(check));
    ASSERT_TRUE(RunEventsUntil([] { return GetMisspelledDialog() && GetMisspelledDialog()->IsShown(); }, 3000));
    CMisspelledDlg* dialog = GetMisspelledDialog();
    auto word = [&] { return WxToCodePage(static_cast<wxTextCtrl*>(dialog->FindWindow(SpellDlgId::Word))->GetValue()); };
    EXPECT_EQ(word(), "brwn") << "the word before the selection is not checked";
    EXPECT_TRUE(List().IsEditing()) << "the edit stays open beside the dialog";
    long from = 0, to = 0;
    edit->GetSelection(&from, &to);
    // "brwn" covers the places 10 to 14 of the whole text, not of the selection, which would give
    // 6 to 10.
    EXPECT_EQ(from, 10);
    EXPECT_EQ(to, 14);

    static_cast<wxTextCtrl*>(dialog->FindWindow(SpellDlgId::ReplaceWith))->ChangeValue("brown");
    wxWindow* replace = dialog->FindWindow(SpellDlgId::Replace);
    ASSERT_TRUE(MovePointerTo(replace, wxPoint(replace->GetSize().x / 2, replace->GetSize().y / 2)));
    RunEventsFor(80);
    ASSERT_TRUE(XDoTool("click 1"));
    // With the replacement made, "fox" is the last word left and is right, so the check ends with
    // its message by itself.
    ASSERT_TRUE(RunEventsUntil([&] { return EditText() == "Tha quick brown fox" && !shown.empty(); }, 3000))
        << EditText();
    EXPECT_EQ(shown.front(), "Done!");
    // The check began at place 4, and the caret returns there once the dialog has closed.
    EXPECT_TRUE(RunEventsUntil([&] { return !GetMisspelledDialog() && edit->GetInsertionPoint() == 4; }, 2000))
        << "the caret at the selection's start: " << edit->GetInsertionPoint();
    EXPECT_TRUE(edit->IsModified());

    ASSERT_TRUE(RunEventsUntil([&] { return edit->HasFocus(); }));
    ASSERT_TRUE(EndEditBy("Return"));
    EXPECT_EQ(B->GetCaption(), "Tha quick brown fox");
}

// The caption check of an item shows each word in the line's in-place edit, selected; a
// replacement goes through the edit. On a line with columns the edit holds the word's column and
// closes after each word.
TEST_F(SelectorSpellWindowTest, TheCaptionCheckShowsEachWordInTheLinesEdit)
{
    theSpellerSettings.checkTopicCaptions = 1;
    // Answers an empty text while there is no dialog, so that it can be asked again and again
    // until the dialog comes up.
    auto dialogWord = [] {
        CMisspelledDlg* dialog = GetMisspelledDialog();
        auto* word = dialog ? static_cast<wxTextCtrl*>(dialog->FindWindow(SpellDlgId::Word)) : nullptr;
        return word ? WxToCodePage(word->GetValue()) : std::string();
    };
    auto selection = [&] {
        long from = -1, to = -1;
        // With no edit open the pair stays (-1, -1), which matches no expected selection.
        if (XEdit* edit = List().GetEdit())
            edit->GetSelection(&from, &to);
        return std::make_pair(from, to);
    };
    auto press = [](int id) {
        wxWindow* button = GetMisspelledDialog()->FindWindow(id);
        return MovePointerTo(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2)) &&
               (RunEventsFor(80), XDoTool("click 1"));
    };

    B->SetCaption("Tha quick brwn fox");
    // The caption was changed directly on the item, so the list is told to measure and draw its
    // line anew before it is clicked.
    List().RefreshElement(B, true);
    ASSERT_TRUE(Select(B));
    ASSERT_TRUE(RunCaptionSpellingCommand(frame, B, ID_SPELL_CHECK_DIALOG));
    ASSERT_TRUE(RunEventsUntil([&] { return dialogWord() == "Tha"; }, 3000)) << dialogWord();
    EXPECT_TRUE(List().IsEditing());
    EXPECT_EQ(List().GetEditedLine(), LineOf(B));
    EXPECT_EQ(selection(), std::make_pair(0L, 3L));
    ASSERT_TRUE(press(SpellDlgId::Ignore));
    ASSERT_TRUE(RunEventsUntil([&] { return dialogWord() == "brwn"; }, 3000)) << dialogWord();
    // Ignore passes over "Tha" without changing the text, so "brwn" is still at 10 to 14.
    EXPECT_EQ(selection(), std::make_pair(10L, 14L));
    static_cast<wxTextCtrl*>(GetMisspelledDialog()->FindWindow(SpellDlgId::ReplaceWith))->ChangeValue("brown");
    ASSERT_TRUE(press(SpellDlgId::Replace));
    ASSERT_TRUE(RunEventsUntil([&] { return !shown.empty(); }, 3000));
    EXPECT_EQ(shown.front(), "Done!");
    EXPECT_TRUE(RunEventsUntil([&] { return !List().IsEditing(); }, 2000)) << "the edit closes with the check";
    EXPECT_EQ(B->GetCaption(), "Tha quick brown fox");
    CloseMisspelledDialog();
    RunEventsFor(100);

    // Columns: the word stands in the second one.
    shown.clear();
    a2->SetCaption("cat\tyelow dog");
    List().RefreshElement(a2, true);
    ASSERT_TRUE(Select(a2));
    ASSERT_TRUE(RunCaptionSpellingCommand(frame, a2, ID_SPELL_CHECK_DIALOG));
    ASSERT_TRUE(RunEventsUntil([&] { return dialogWord() == "yelow"; }, 3000)) << dialogWord();
    EXPECT_TRUE(List().IsColumnMode());
    EXPECT_EQ(List().GetCurrentColumn(), 1);
    EXPECT_EQ(EditText(), "yelow dog");
    // The places count within the edited column: "yelow" is 0 to 5 there, though it stands at 4 to
    // 9 in the whole caption.
    EXPECT_EQ(selection(), std::make_pair(0L, 5L));
    GetMisspelledDialog()->Move(380, 0); // to look at the edit beside it
    RunEventsFor(300);
    SaveCaptureIfAsked(CaptureScreen(wxRect(0, 0, 760, 340)),
                       "KV_CAPTION_SPELL_PNG");
    static_cast<wxTextCtrl*>(GetMisspelledDialog()->FindWindow(SpellDlgId::ReplaceWith))->ChangeValue("yellow");
    ASSERT_TRUE(press(SpellDlgId::Replace));
    ASSERT_TRUE(RunEventsUntil([&] { return !shown.empty(); }, 3000));
    EXPECT_FALSE(List().IsEditing()) << "closed after the word";
    EXPECT_EQ(a2->GetCaption(), "cat\tyellow dog");
}

namespace {

// Another program's window that drags rich text only.
class CRichTextDragSource : public wxWindow
{
public:
    CRichTextDragSource(wxWindow* parent, const std::string& rtf) : wxWindow(parent, wxID_ANY)
    {
        m_rtf.SetData(rtf.size(), rtf.data());
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
            wxDropSource drag(m_rtf, this);
            // Does not return until the drag has ended. The drop source refers to the data object
            // without owning it, so the data is a member of the window.
            result = drag.DoDragDrop(wxDrag_CopyOnly);
        });
    }
    wxCustomDataObject m_rtf{wxDataFormat("text/rtf")};
    wxDragResult result = wxDragNone;
};

} // namespace

// Rich text dragged in from another program with real X input becomes a note of it, its bold
// kept, below the line it is dropped on.
TEST_F(SelectorEditWindowTest, RichTextDroppedFromAnotherProgramBecomesANote)
{
    // The program's note maker lives with the commands; this one reads rich text the same way.
    RegisterDocumentModel();
    struct CRichNotes : ITopicNoteMaking {
        CElementData* MakePastedNote(const std::string& text, UINT) override
        {
            CElementData* made = CreateElementOfType(ET_NOTE);
            CDocData* note = made ? made->AsDocument() : nullptr;
            // Text that cannot be read yields no element: the one just created is deleted, and
            // null tells the caller that nothing was made.
            if (note && note->InsertRichText(text, 0))
                return note;
            delete made;
            return nullptr;
        }
    } richNotes;
    // Declared after the note maker, so it is destroyed first and the host does not keep a pointer
    // to an object that has gone.
    CScopedHost notes(TopicsHost().noteMaking, &richNotes);
    auto* other = new wxFrame(nullptr, wxID_ANY, "Rich text", wxPoint(400, 0), wxSize(120, 120));
    auto* source = new CRichTextDragSource(other, "{\\rtf1\\ansi {\\b Bold} words\\par next}");
    CWxClipboardHost desktop;
    IClipboardHost* previous = PlatformHost().clipboard.Install(&desktop);
    const int before = root->GetChildCount(1);
    ASSERT_TRUE(DragFromOtherProgram(other, source));
    ASSERT_TRUE(RunEventsUntil([&] { return root->GetChildCount(1) == before + 1; }, 8000)) << "a note is made";
    // The line below B has the next lower index. The new note takes B's old index 1 and moves B to
    // 2, so the note is found at 1.
    const int below = root->IndexOf(B, 1) - 1;
    CDocData* note = below >= 0 ? root->GetChild(below, 1)->AsDocument() : nullptr;
    ASSERT_NE(note, nullptr) << "the note stands below B";
    const std::string& text = note->GetTextRef();
    // The literals are split because a hex escape takes in every hex digit that follows: "\x01F"
    // and "\x02B" would each become one character.
    EXPECT_NE(text.find("\x01" "F---B:-\x02" "Bold\x01" "F---:-\x02 words"), std::string::npos);
    EXPECT_NE(text.find("words\rnext"), std::string::npos);
    PlatformHost().clipboard.Install(previous);
    other->Destroy();
}

// Files dragged in from another program with real X input become file links below the line
// they are dropped on, in the drag's order.
TEST_F(SelectorEditWindowTest, FilesDroppedFromAnotherProgramBecomeFileLinks)
{
    const std::string folder = m_scratch.Path();
    const std::vector<std::string> paths = {folder + "/one.txt", folder + "/two words.pdf"};
    for (const std::string& path : paths)
        ASSERT_TRUE(std::system(("touch '" + path + "'").c_str()) == 0);
    auto* other = new wxFrame(nullptr, wxID_ANY, "Files", wxPoint(400, 0), wxSize(120, 120));
    auto* source = new CFileDragSource(other, paths);
    CWxClipboardHost desktop;
    IClipboardHost* previous = PlatformHost().clipboard.Install(&desktop);
    ASSERT_TRUE(DragFromOtherProgram(other, source));
    ASSERT_TRUE(RunEventsUntil([&] { return root->GetChildCount(1) == 5; }, 8000)) << "two items are made";
    std::vector<std::string> top;
    for (int i = root->GetChildCount(1) - 1; i >= 0; --i)
        top.push_back(root->GetChild(i, 1)->GetCaption());
    // The three topics and the two links make five. Both links stand between B and A, the first
    // file on the upper line at index 2 and the second at index 1.
    EXPECT_EQ(top, (std::vector<std::string>{"Cee", "B", "one.txt", "two words.pdf", "A"}));
    auto* link = dynamic_cast<CFileLinkData*>(root->GetChild(2, 1));
    ASSERT_NE(link, nullptr);
    // The caption shows just the file's name, while the link keeps the full path.
    EXPECT_EQ(link->GetPath(), paths[0]);
    EXPECT_EQ(CElementData::CurrentElement, root->GetChild(1, 1)) << "the item the paste answers is current";
    PlatformHost().clipboard.Install(previous);
    other->Destroy();
}
