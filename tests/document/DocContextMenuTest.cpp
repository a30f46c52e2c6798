// The note's right-click menu: what lies under the mouse decides the head entries, edit mode the
// formatting entries, the main menu and the user's choices which entries show.
#include "DocEditSupport.h"
#include "DocAttachmentDouble.h"
#include "elements/ContextMenu.h"
#include "elements/ElementsHost.h"
#include "foundation/CommandIds.h"
#include "foundation/Threads.h"
#include "support/ElementHosts.h"
#include "topics/CollData.h"
#include "topics/TopicsUndoHost.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {

// The main menu holds the commands of mainMenu; the user hid those of hidden.
class MenuHost : public IContextMenuHost
{
public:
    // Shows nothing on screen: the finished menu is copied into shown for the tests to read, and 0
    // comes back instead of a command number.
    int TrackContextMenu(const CKorvaneMenu& menu, POINT) override
    {
        shown = menu;
        return 0;
    }
    // The first argument is ignored, so a hidden command is hidden whichever menu asks. An empty
    // set hides nothing.
    bool IsContextCommandShown(int, int command) override { return !hidden.count(command); }
    // Only empty or non-empty matters here. Since the text is a bare "x", labels such as
    // "Encr&ypt" that the tests expect cannot have come from the main menu.
    std::string GetMainMenuText(int command) override { return mainMenu.count(command) ? "x" : std::string(); }

    CKorvaneMenu shown;
    std::set<int> hidden;
    // ID_TEXT_BACKGROUND_FIRST is left out on purpose of no test: its entry appears in edit mode
    // whether or not this set holds it.
    std::set<int> mainMenu{ID_CAPTION_COLOR_FIRST, ID_FONT_DIALOG, ID_PARAGRAPH_DIALOG, ID_REMOVE_FORMATTING,
                           784, 1160, 1203};
};

class SpellingHost : public FixedWidthHost
{
public:
    // False means no speller session and leaves out untouched. True with an empty choice list is a
    // different case, which still produces a spelling entry (1037).
    bool GetSpellingChoices(CDocData*, CDocSpellingChoices& out) override
    {
        if (!speller)
            return false;
        out = choices;
        return true;
    }
    // Off by default, so tests about links or formatting get no spelling entries in the head of
    // the menu.
    bool speller = false;
    CDocSpellingChoices choices;
};

// Puts one note into a collection, with menu and editor hosts the tests can steer. A test usually
// calls Edit, then MenuCommands, then TextOf, which reads the menu captured last.
class DocMenuTest : public DocTest
{
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        InstallElementHosts(&m_undoHost);
        SetThreadContext(&m_context);
        DocumentHost().editor.Install(&host);
        // Install hands back the host it replaces; TearDown needs it to restore the earlier state.
        m_previousMenuHost = ElementsHost().contextMenu.Install(&menuHost);
        RegisterDocumentModel();
        root = new CCollectionData;
        note = new TestDoc;
        ASSERT_EQ(root->InsertChild(0, note), INSERT_OK);
    }
    void TearDown() override
    {
        // Tests may end in or out of edit mode. Editing has to end while the note still exists, so
        // this comes before root is deleted.
        if (GetDocumentInEditMode())
            note->OnExitEdit();
        // Edit points this static at the note, which goes away with root; clearing it first keeps
        // it from dangling.
        CElementData::CurrentElement = nullptr;
        delete theDocUndoRedo;
        // The pointer is global, so without the reset the next test would find a deleted object.
        theDocUndoRedo = nullptr;
        delete root;
        theEditorPointerContext = 0;
        // menuHost is a member of the fixture and dies with it, so it must not stay installed.
        ElementsHost().contextMenu.Install(m_previousMenuHost);
        DocumentHost().editor.Uninstall();
        SetThreadContext(nullptr);
        RestoreElementHosts();
        DocTest::TearDown();
    }

    // In the readable text ~ and ^ enclose the selection: "~abc^d$" selects abc, while "wrod^
    // here$" selects nothing. The pointer value states what lies under the mouse, 0 for nothing.
    // Callers that loop leave edit mode before calling again.
    void Edit(const std::string& readable, uint32_t pointer = 0)
    {
        note->Set(readable);
        CElementData::CurrentElement = note;
        note->OnEnterEdit();
        theEditorPointerContext = pointer;
    }
    // The right-click menu's commands (colour popups by their first command).
    std::vector<int> MenuCommands()
    {
        // Emptied first, so that if no menu is tracked the result is an empty list and not the
        // previous menu.
        menuHost.shown = CKorvaneMenu();
        note->ShowContextMenu(0, 0);
        std::vector<int> commands;
        for (const CKorvaneMenu::CEntry& entry : menuHost.shown.Entries())
            commands.push_back(entry.type == CKorvaneMenu::CEntry::Separator ? -1 : entry.command);
        return commands;
    }
    // The text of the last entry with the command.
    std::string TextOf(int command)
    {
        // Searches from the end, so a command that occurs twice yields its later text. Separators
        // are skipped because their command field carries no meaning here.
        const auto& entries = menuHost.shown.Entries();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->command == command && it->type != CKorvaneMenu::CEntry::Separator)
                return it->text;
        return "(none)";
    }
    static bool Has(const std::vector<int>& commands, int command)
    {
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }
    // The entries before the item's own toggles (Todo, Checkmark, Read-Only).
    static std::vector<int> Head(const std::vector<int>& commands)
    {
        // A separator just before the toggles stays in the head: 10497, -1, 126 gives 10497, -1.
        // If no toggle is present, the whole list is the head.
        return {commands.begin(), std::find_if(commands.begin(), commands.end(), [](int command) {
                    return command == 1262 || command == 1345 || command == 126;
                })};
    }

    CTopicsUndoHost m_undoHost;
    CGlobalData m_context;
    SpellingHost host;
    MenuHost menuHost;
    IContextMenuHost* m_previousMenuHost = nullptr;
    CCollectionData* root = nullptr;
    // Owned by root after the insertion in SetUp, so it is not deleted separately.
    TestDoc* note = nullptr;
};

// Must equal the value MenuCommands writes for a separator.
constexpr int kSeparator = -1;
constexpr uint32_t kOverHyperlink = EPC_COMMAND | EPC_HYPERLINK;
constexpr uint32_t kOverRecipient = EPC_COMMAND | EPC_RECIPIENT;
constexpr uint32_t kOverNumbering = EPC_COMMAND | EPC_NUMBERING;

TEST_F(DocMenuTest, TheLinkUnderTheMouseGivesItsEntriesOnlyInAWritableNote)
{
    struct Case {
        const char* text;
        uint32_t pointer;
        bool readOnly;
        std::vector<int> head;
    } cases[] = {
        {"ab~{CH:x.org|x.org}^cd$", kOverHyperlink, false,
         {ID_OPEN_LINK_IN_NEW_WINDOW, kSeparator, ID_EDIT_HYPERTEXT, kSeparator}},
        {"ab~{CH:x.org|x.org}^cd$", kOverHyperlink, true, {}},
        {"ab~{CR:Ann|ann@x.org}^cd$", kOverRecipient, false, {ID_EDIT_HYPERTEXT, kSeparator}},
        {"ab~{CR:Ann|ann@x.org}^cd$", kOverRecipient, true, {ID_EDIT_HYPERTEXT, kSeparator}},
        {"~{CN:1.}^cd$", kOverNumbering, false, {1337, kSeparator}},
        // The link entries need the link to be the selection.
        {"~abc^{CH:x.org|x.org}d$", kOverHyperlink, false, {ID_CONVERT_TO_HYPERLINK, kSeparator}},
    };
    for (const Case& c : cases) {
        Edit(c.text, c.pointer);
        // Read-only is set after the text is in place and taken back before the next case. It
        // removes the hyperlink's entries but leaves the recipient's.
        note->SetReadOnly(c.readOnly);
        EXPECT_EQ(Head(MenuCommands()), c.head) << c.text << " read-only " << c.readOnly;
        note->SetReadOnly(false);
        note->OnExitEdit();
    }
    Edit("ab~{CR:Ann|ann@x.org}^cd$", kOverRecipient);
    MenuCommands();
    // Recipients and hyperlinks share this command, so only the label tells them apart.
    EXPECT_EQ(TextOf(ID_EDIT_HYPERTEXT), "&Edit Recipient...");
}

TEST_F(DocMenuTest, SpellingChoicesAreCutAtFiveAndAnUnknownWordCanBeAdded)
{
    host.speller = true;
    struct Case {
        std::vector<std::string> choices;
        bool hasWord, unknown;
        std::vector<int> head;
    } cases[] = {
        {{"a", "b", "c", "d", "e", "f", "g"}, true, true, {10496, 10497, 10498, 10499, 10500, 10495, 1467, kSeparator}},
        {{"a", "b"}, true, false, {10496, 10497, kSeparator}},
        {{}, true, true, {1037, 1467, kSeparator}},
        {{}, false, false, {1037, kSeparator}},
    };
    // With seven choices, a to e take 10496 to 10500, f and g get no entry, and 10495 is added.
    // Two choices need no 10495. With none, 1037 stands in their place, and 1467 follows only for
    // an unknown word.
    for (const Case& c : cases) {
        host.choices = {c.hasWord, c.choices, c.unknown};
        Edit("wrod^ here$");
        EXPECT_EQ(Head(MenuCommands()), c.head) << c.choices.size();
        note->OnExitEdit();
    }
    host.choices = {true, {"word"}, true};
    Edit("wrod^ here$");
    MenuCommands();
    EXPECT_EQ(TextOf(10496), "word");

    // A hidden choice keeps its number and its place among the five.
    host.choices = {true, {"a", "b", "c"}, false};
    // With "a" hidden, "b" stays 10497 and "c" 10498, so the command minus 10496 is still the
    // index into the choices.
    menuHost.hidden = {10496};
    EXPECT_EQ(Head(MenuCommands()), (std::vector<int>{10497, 10498, kSeparator}));
    menuHost.hidden.clear();

    // No speller session, or program source: no spelling entries.
    host.speller = false;
    EXPECT_EQ(Head(MenuCommands()), std::vector<int>{});
    host.speller = true;
    // The speller is on again, so the caption alone accounts for the missing entries.
    note->SetCaption("//src/main.cpp");
    EXPECT_EQ(Head(MenuCommands()), std::vector<int>{});
}

TEST_F(DocMenuTest, AThreeCharacterSelectionOnOneLineCanBecomeAHyperlink)
{
    struct Case {
        const char* text;
        bool offered;
    } cases[] = {
        {"~ab^c$", false},
        {"~abc^d$", true},
        {"~a\rb^c$", false},
        {"abc$", false},
    };
    // Two characters are too few and three are enough. The selection a, \r, b also has three but
    // crosses a line break, so it is refused.
    for (const Case& c : cases) {
        Edit(c.text);
        EXPECT_EQ(Has(MenuCommands(), ID_CONVERT_TO_HYPERLINK), c.offered) << c.text;
        note->SetReadOnly(true);
        EXPECT_FALSE(Has(MenuCommands(), ID_CONVERT_TO_HYPERLINK)) << c.text;
        note->SetReadOnly(false);
        note->OnExitEdit();
    }
}

TEST_F(DocMenuTest, FormattingEntriesNeedEditModeAndTheMainMenu)
{
    Edit("~abc^d$");
    std::vector<int> commands = MenuCommands();
    for (int command : {ID_CAPTION_COLOR_FIRST, ID_TEXT_BACKGROUND_FIRST, ID_FONT_DIALOG, ID_PARAGRAPH_DIALOG,
                        ID_REMOVE_FORMATTING, 784, 1160, 1203})
        EXPECT_TRUE(Has(commands, command)) << command;
    EXPECT_EQ(TextOf(ID_CAPTION_COLOR_FIRST), "Te&xt Color");
    EXPECT_EQ(TextOf(1160), "Encr&ypt");
    // Encrypt and Decrypt end the menu.
    EXPECT_EQ(std::vector<int>(commands.end() - 3, commands.end()), (std::vector<int>{kSeparator, 1160, 1203}));

    // Without a selection no Remove Formatting; entries the main menu lacks stay out.
    note->ClearSelection();
    menuHost.mainMenu = {ID_FONT_DIALOG};
    commands = MenuCommands();
    EXPECT_FALSE(Has(commands, ID_REMOVE_FORMATTING));
    EXPECT_FALSE(Has(commands, ID_PARAGRAPH_DIALOG));
    EXPECT_FALSE(Has(commands, 1160));
    EXPECT_TRUE(Has(commands, ID_FONT_DIALOG));
    // Present although mainMenu now holds only ID_FONT_DIALOG: this entry does not depend on the
    // main menu.
    EXPECT_TRUE(Has(commands, ID_TEXT_BACKGROUND_FIRST));

    // Out of edit mode only the item's entries.
    note->OnExitEdit();
    // The main menu offers these commands again, so their absence below is due to leaving edit
    // mode.
    menuHost.mainMenu = {ID_CAPTION_COLOR_FIRST, ID_FONT_DIALOG, 784};
    commands = MenuCommands();
    EXPECT_TRUE(Has(commands, 767));
    EXPECT_FALSE(Has(commands, ID_FONT_DIALOG));
    EXPECT_FALSE(Has(commands, ID_TEXT_BACKGROUND_FIRST));
    EXPECT_FALSE(Has(commands, 784));
}

TEST_F(DocMenuTest, ASelectedAttachmentGivesItsOwnEntriesAndAnyAttachmentSaveAll)
{
    // Switched on so that the head checked further down shows the attachment's entries displacing
    // the spelling ones.
    host.speller = true;
    Edit("ab^c$");
    EXPECT_FALSE(Has(MenuCommands(), 1478));
    CNamedFilesHost files;
    auto* list = dynamic_cast<CNamedFilesList*>(note->EnsureAttachments());
    ASSERT_NE(list, nullptr);
    // An empty attachment list is not enough; 1478 appears once a file has been added.
    EXPECT_FALSE(Has(MenuCommands(), 1478));
    ASSERT_EQ(list->AddNamed("r.txt"), 1);
    EXPECT_TRUE(Has(MenuCommands(), 1478));
    // The attachment's command selected: its entries instead of the spelling ones.
    note->Set("ab~{A01}^c$");
    EXPECT_EQ(Head(MenuCommands()), (std::vector<int>{ID_OPEN_ATTACHMENT, ID_FILE_SAVE_AS, kSeparator, 1478}));
    EXPECT_EQ(TextOf(ID_OPEN_ATTACHMENT), "&Open...");
    note->OnExitEdit();
    // Open and Save As go with edit mode, while 1478 needs only the attachment.
    EXPECT_EQ(Head(MenuCommands()), std::vector<int>{1478});
}

} // namespace
