// The "Selector Right-Click Menu" page in the Options dialog, driven by real X input.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/treectrl.h>
#include <wx/vlbox.h>

#include <functional>

#include "app/BarSettings.h"
#include "app/ui/OptionsDlg.h"
#include "elements/CustomContextMenu.h"
#include "selector/ui/CustomContextMenuPage.h"
#include "support/DialogSteps.h"
#include "views/ui/DocDialogs.h"

namespace {

// The kind values are passed one at a time to FindKind and IsCommandShown, and the numbers on the
// next line name commands both in those calls and in the page's lines.
constexpr unsigned kNote = 1, kTopic = 2, kFile = 4;
constexpr unsigned kReadOnly = 126, kPinUp = 168, kTodo = 1262, kHotSpot = 1107, kCheck = 1345;

class CustomContextMenuPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a run without a display
        // stops here with a reason.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        m_savedMenu = theCustomContextMenu;
        m_savedLevel = theBarSettings.complexityLevel;
        // The program's menu is replaced by a freshly built one after it was saved, so each test
        // starts from the same choices whatever ran before it.
        theCustomContextMenu = CCustomContextMenu();
        RegisterCustomContextMenuPage();
    }
    void TearDown() override
    {
        // An empty registration under the same page number takes the place of the one SetUp made,
        // so the page does not stay registered for later tests.
        RegisterOptionsPage(CdCustomContextMenu::kPageNumber, {});
        theCustomContextMenu = m_savedMenu;
        theBarSettings.complexityLevel = m_savedLevel;
    }

    // Each step returns the input to send next. A step therefore reads the page as the inputs of
    // earlier steps left it, and its own input takes effect only after it has returned. The result
    // is the dialog's closing id, which the tests compare with wxID_OK or wxID_CANCEL.
    static int RunSteps(CGlobalOptionsDialog& dialog, std::vector<DialogStep> steps)
    {
        return RunDialogSteps(dialog, std::move(steps));
    }
    // The click text may hold more than one action, as in "keydown shift click 1 keyup shift",
    // which holds Shift down around a left click.
    static std::string ClickAt(wxWindow* window, wxPoint point, const std::string& click = "click 1")
    {
        return ClickAtPoint(window, point, click);
    }
    static std::string ClickCentre(wxWindow* window) { return ClickCentreOf(window); }
    // A point inside the first row of the element list.
    static wxPoint FirstRow(wxListBox* list)
    {
        // Walks down the column at x = 20 until the list reports row 0, then goes 4 pixels further
        // so that the click does not land on the row's edge. If row 0 is first hit at y = 1, the
        // point is (20, 5).
        for (int y = 1; y < list->GetClientSize().y; ++y)
            if (list->HitTest(wxPoint(20, y)) == 0)
                return wxPoint(20, y + 4);
        // Reached when no pixel of that column belongs to row 0, as in an empty list.
        return wxPoint(20, 10);
    }
    // Gives 0 both for a command on the first line and for one that has no line, so callers should
    // ask only for commands the current kinds are expected to list.
    static size_t LineOf(CdCustomContextMenu& page, unsigned command)
    {
        for (size_t line = 0; line < page.GetLines().size(); ++line)
            if (page.GetLines()[line].command == command)
                return line;
        return 0;
    }
    // The tick box is at the left end of the line, so 10 pixels in hits it. The line has to be
    // scrolled into view, because wxVListBox gives an empty rectangle for a line that is not
    // visible.
    static std::string ClickBox(CdCustomContextMenu& page, unsigned command)
    {
        wxVListBox* list = page.GetCommandList();
        const wxRect box = list->GetItemRect(LineOf(page, command));
        return ClickAt(list, wxPoint(box.x + 10, box.y + box.height / 2));
    }
    // 80 pixels in is past the tick box, so the click selects the line and leaves its state alone.
    // With Shift held it extends the selection from the line clicked before.
    static std::string ClickText(CdCustomContextMenu& page, size_t line, const std::string& click = "click 1")
    {
        wxVListBox* list = page.GetCommandList();
        const wxRect rect = list->GetItemRect(line);
        return ClickAt(list, wxPoint(rect.x + 80, rect.y + rect.height / 2), click);
    }

    // Both are globals that the tests change, kept here from SetUp to TearDown.
    CCustomContextMenu m_savedMenu;
    int m_savedLevel = 1;
};

TEST_F(CustomContextMenuPageTest, BoxesClickedForNotesAndTopicsTogetherReachTheMenusOnOk)
{
    // Done before the dialog is built, so the page begins with notes and topics disagreeing about
    // this one command. Selecting both kinds then gives a mixed box.
    theCustomContextMenu.FindKind(kTopic)->SetCommandShown(kReadOnly, false);
    CGlobalOptionsDialog dialog(nullptr, CdCustomContextMenu::kPageNumber);
    auto* page = dynamic_cast<CdCustomContextMenu*>(dialog.GetPage(CdCustomContextMenu::kPageNumber));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dialog.GetHeaderText(), " Selector Right-Click Menu");
    EXPECT_TRUE(page->GetLines().empty()) << "no kind selected";

    // The steps fill these while the dialog is open, since the clicks that follow change what the
    // page would report afterwards.
    int readOnlyState = -1;
    size_t linesOfBoth = 0;
    const int result = RunSteps(dialog, {
        [&] { return ClickAt(page->GetElementList(), FirstRow(page->GetElementList())); },
        [&] { return std::string("key shift+Down"); },
        [&] {
            // Shift+Down has added topics to the selected notes, so the lines now stand for both
            // kinds. The state must be read before the box is clicked, as that click turns Mixed
            // into Shown.
            linesOfBoth = page->GetLines().size();
            readOnlyState = page->GetLines()[LineOf(*page, kReadOnly)].state;
            return ClickBox(*page, kReadOnly);
        },
        [&] { return ClickBox(*page, kPinUp); },
        [&] { return ClickCentre(dialog.FindWindow(IDC_DIALOG_OK)); },
    });
    ASSERT_EQ(result, wxID_OK);
    EXPECT_EQ(linesOfBoth, 12u) << "the commands notes and topics both have";
    EXPECT_EQ(readOnlyState, CCustomMenuLine::Mixed) << "shown for notes, hidden for topics";
    EXPECT_TRUE(theCustomContextMenu.IsCommandShown(kNote, kReadOnly));
    EXPECT_TRUE(theCustomContextMenu.IsCommandShown(kTopic, kReadOnly)) << "the mixed box became shown in both";
    // This box was shown for both kinds, so one click hides it in both, while one click on the
    // mixed box above shows it in both.
    EXPECT_FALSE(theCustomContextMenu.IsCommandShown(kNote, kPinUp));
    EXPECT_FALSE(theCustomContextMenu.IsCommandShown(kTopic, kPinUp));
    EXPECT_TRUE(theCustomContextMenu.IsCommandShown(kFile, kPinUp)) << "a kind not selected keeps its choice";
}

TEST_F(CustomContextMenuPageTest, SpaceSetsTheSelectedLinesAndCancelKeepsTheProgramsChoices)
{
    // Set before the dialog opens, because the level decides which commands Restore Defaults hides
    // later in this test.
    theBarSettings.complexityLevel = 1;
    CGlobalOptionsDialog dialog(nullptr, CdCustomContextMenu::kPageNumber);
    auto* page = dynamic_cast<CdCustomContextMenu*>(dialog.GetPage(CdCustomContextMenu::kPageNumber));
    ASSERT_NE(page, nullptr);

    bool hiddenBySpace = false, shownAgain = false;
    const int result = RunSteps(dialog, {
        [&] { return ClickAt(page->GetElementList(), FirstRow(page->GetElementList())); },
        [&] { return ClickText(*page, 0); },
        [&] { return ClickText(*page, 2, "keydown shift click 1 keyup shift"); },
        [&] { return std::string("key space"); },
        [&] {
            const auto& lines = page->GetLines();
            hiddenBySpace = lines[0].state == CCustomMenuLine::Hidden && lines[1].state == CCustomMenuLine::Hidden &&
                            lines[2].state == CCustomMenuLine::Hidden && lines[3].state == CCustomMenuLine::Shown;
            return std::string("key space");
        },
        [&] {
            shownAgain = page->GetLines()[1].state == CCustomMenuLine::Shown;
            return ClickCentre(dialog.FindWindow(CdCustomContextMenu::IDC_RESTORE_DEFAULTS));
        },
        [&] { return ClickCentre(dialog.FindWindow(IDC_DIALOG_CANCEL)); },
    });
    ASSERT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(hiddenBySpace) << "the first selected line was shown: all three hidden";
    EXPECT_TRUE(shownAgain);
    // Restore Defaults at level 1 hid the level-2 commands in the page's copy only.
    EXPECT_FALSE(page->GetWorkingCopy().IsCommandShown(kNote, kTodo));
    // The dialog is closed but still exists in this scope, so the page and its copy can be read
    // after Cancel.
    EXPECT_FALSE(page->GetWorkingCopy().IsCommandShown(kNote, kHotSpot));
    EXPECT_FALSE(page->GetLines().empty());
    EXPECT_EQ(page->GetLines()[LineOf(*page, kCheck)].state, CCustomMenuLine::Hidden) << "the list was rebuilt";
    // Three of these four were hidden in the page's copy by Restore Defaults, so finding them
    // shown here proves that Cancel discarded the copy.
    for (unsigned command : {kTodo, kHotSpot, kCheck, kReadOnly})
        EXPECT_TRUE(theCustomContextMenu.IsCommandShown(kNote, command)) << command;
}

// Counts the toolkit's failed assertions while it lives.
class CScopedWxAssertCounter
{
public:
    // wxSetAssertHandler returns the handler it replaces, which the destructor puts back. While
    // the counter lives, a failed assertion only adds to the count and does not open a message box
    // that would hold up the input.
    CScopedWxAssertCounter() { m_previous = wxSetAssertHandler(&CScopedWxAssertCounter::Count); s_count = 0; }
    ~CScopedWxAssertCounter() { wxSetAssertHandler(m_previous); }
    int Failures() const { return s_count; }

private:
    static void Count(const wxString&, int, const wxString&, const wxString&, const wxString&) { ++s_count; }
    // Static because the handler is a plain function pointer with no object to reach. Two counters
    // alive at once would share this number, and the second would reset it.
    static inline int s_count = 0;
    wxAssertHandler_t m_previous = nullptr;
};

TEST_F(CustomContextMenuPageTest, TabLeadsFromTheTreeThroughTheKindsToTheCommandsWhereKeysTickTheLines)
{
    // Declared before the dialog, so it is destroyed after it and also counts assertions raised
    // while the dialog is torn down.
    CScopedWxAssertCounter asserts;
    CGlobalOptionsDialog dialog(nullptr, CdCustomContextMenu::kPageNumber);
    auto* page = dynamic_cast<CdCustomContextMenu*>(dialog.GetPage(CdCustomContextMenu::kPageNumber));
    ASSERT_NE(page, nullptr);
    wxTreeCtrl* tree = dialog.GetTree();
    wxWindow* afterTree = nullptr;
    wxWindow* afterKinds = nullptr;
    // Starts at 1 and the state below at -1, so the later checks cannot pass if the steps that set
    // them never ran.
    size_t linesWhileEmpty = 1;
    int firstState = -1;
    const int result = RunSteps(dialog, {
        [&] {
            wxRect item;
            // The last argument asks for the rectangle of the label only. Clicking the item that
            // is already selected gives the tree the focus without leaving the page.
            tree->GetBoundingRect(tree->GetSelection(), item, true);
            return ClickAt(tree, item.GetPosition() + wxPoint(5, item.height / 2));
        },
        [&] { return std::string("key Tab"); },
        [&] {
            afterTree = wxWindow::FindFocus();
            return std::string("key Tab");
        },
        [&] {
            // The pause between keys lets the list handle each one by itself. Every move and the
            // Space meet a list without lines, where a wrong index would raise an assertion.
            afterKinds = wxWindow::FindFocus();
            // No kind is selected: the command list is empty.
            return std::string("key --delay 100 Down Home End Up Next Prior space");
        },
        [&] {
            linesWhileEmpty = page->GetLines().size();
            // Shift+Tab goes back to the kinds, Down selects the first of them, Tab returns to the
            // commands and Down moves to the first line, ready for the Space of the next step.
            return std::string("key --delay 100 shift+Tab Down Tab Down");
        },
        [&] {
            firstState = page->GetLines().empty() ? -1 : page->GetLines()[0].state;
            return std::string("key space");
        },
        [&] { return ClickCentre(dialog.FindWindow(IDC_DIALOG_OK)); },
    });
    ASSERT_EQ(result, wxID_OK);
    EXPECT_EQ(afterTree, page->GetElementList()) << "Tab from the tree passes the header band";
    EXPECT_EQ(afterKinds, page->GetCommandList());
    EXPECT_EQ(linesWhileEmpty, 0u);
    EXPECT_EQ(asserts.Failures(), 0) << "moves in the empty command list";
    ASSERT_NE(firstState, -1) << "Down in the kinds selected the notes";
    const unsigned command = page->GetLines()[0].command;
    // The expected value is the opposite of the state read before Space: a command that was Shown
    // must now be hidden, and any other state must have become shown.
    EXPECT_EQ(theCustomContextMenu.IsCommandShown(kNote, command), firstState != CCustomMenuLine::Shown)
        << "Space on the first command switched it";
}

} // namespace
