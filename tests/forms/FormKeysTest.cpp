#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/DocKeyState.h"
#include "elements/ContextMenu.h"
#include "forms/FormFixture.h"
#include "forms/FormsHost.h"
#include "foundation/CommandIds.h"
#include "support/ScopedHost.h"

namespace {

constexpr int kTab = 9;
constexpr int kEnter = 13;

// Keeps commands in posting order and runs none of them.
class PostedCommands : public CTestTopicHost
{
public:
    void PostCommand(int command) override { commands.push_back(command); }
    std::vector<int> commands;
};

// The main window's menus as far as the field entries go.
class FieldMenuTexts : public IContextMenuHost
{
public:
    std::string GetMainMenuText(int command) override
    {
        const auto found = texts.find(command);
        // A command without an entry gets an empty text. The submenu test expects just the four
        // commands listed here.
        return found == texts.end() ? std::string() : found->second;
    }
    std::map<int, std::string> texts{{778, "&Text Field"}, {779, "&Number Field"}, {850, "&Date Field"},
                                     {1205, "&Currency Field"}};
};

class DateChooser : public IFieldDialogs
{
public:
    bool SelectDate(CCalDate& date) override
    {
        ++calls;
        // 2 March 2026, given as day, month, year; the field shows it as "3/2/2026". The date
        // passed in is not looked at.
        date = CCalDate(2, 3, 2026);
        return true;
    }
    int calls = 0;
};

class FormKeysTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // The host gets the root before it is installed, so that elements never meet it without
        // one.
        posted.root = root;
        m_postedScope = std::make_unique<CScopedHost<IElementHost>>(ElementsHost().application, &posted);
        form = AddForm("F");
    }
    CElementData* Field(int typeCode, const std::string& caption, const std::string& text)
    {
        CElementData* field = CreateElementOfType(typeCode);
        EXPECT_GE(field->AsField()->InsertIntoForm(form, caption, 20, 2, -2), 0);
        SetFieldText(field, text);
        // The caret goes to the end, so a typed character is appended: Ctrl+Tab turns "ab" into
        // "ab\t".
        field->AsDocument()->SetCaret(int32_t(text.size()));
        return field;
    }

    void TearDown() override
    {
        // Takes the recording host out before the base fixture tears down the elements that could
        // still call it.
        m_postedScope.reset();
        FormTest::TearDown();
    }

    PostedCommands posted;
    CFormData* form = nullptr;

private:
    std::unique_ptr<CScopedHost<IElementHost>> m_postedScope;
};

} // namespace

// Tab moves to the next field, Shift+Tab to the previous one, Ctrl+Tab is typed; Enter is
// swallowed in every field but a date field, where it opens the date dialog.
TEST_F(FormKeysTest, TabMovesBetweenFieldsAndEnterReachesOnlyDateFields)
{
    DateChooser chooser;
    CScopedHost<IFieldDialogs> dialogs(FormsHost().dialogs, &chooser);
    struct Case {
        int typeCode;
        int key;
        CDocKeyState keys;
        std::vector<int> commands;
        const char* text;
    } const cases[] = {
        {ET_TEXT_FIELD, kTab, {}, {ID_NEXT_FIELD}, "ab"},
        {ET_NUMERIC_FIELD, kTab, {.shift = true}, {ID_PREVIOUS_FIELD}, "ab"},
        {ET_DATE_FIELD, kTab, {}, {ID_NEXT_FIELD}, "ab"},
        {ET_TIME_FIELD, kTab, {}, {ID_NEXT_FIELD}, "ab"},
        {ET_CURRENCY_FIELD, kTab, {}, {ID_NEXT_FIELD}, "ab"},
        {ET_TEXT_FIELD, kTab, {.ctrl = true}, {}, "ab\t"},
        {ET_TEXT_FIELD, kEnter, {}, {}, "ab"},
        {ET_NUMERIC_FIELD, kEnter, {}, {}, "ab"},
        {ET_DATE_FIELD, kEnter, {}, {}, "3/2/2026"},
    };
    for (const Case& c : cases) {
        // Commands add up in the host, so without this a row would also see those of the rows
        // before it.
        posted.commands.clear();
        CElementData* field = Field(c.typeCode, "F", "ab");
        field->AsDocument()->OnChar(c.key, c.keys);
        EXPECT_EQ(posted.commands, c.commands) << c.typeCode << " key " << c.key;
        EXPECT_EQ(TextOf(field), c.text) << c.typeCode << " key " << c.key;
    }
    // Counted over the whole table: only Enter in the date field may open the dialog, and it does
    // so although "ab" is no date.
    EXPECT_EQ(chooser.calls, 1);
}

TEST_F(FormKeysTest, FormAndFieldMenusBeginWithInsertFieldFromTheMainMenus)
{
    FieldMenuTexts texts;
    CScopedHost<IContextMenuHost> menus(ElementsHost().contextMenu, &texts);
    CElementData* field = Field(ET_TEXT_FIELD, "Name", "Ann");
    // The cast gives both list entries one type, which the braced list needs.
    for (CElementData* item : {static_cast<CElementData*>(form), field}) {
        CKorvaneMenu menu;
        item->BuildContextMenu(&menu);
        ASSERT_FALSE(menu.IsEmpty());
        const CKorvaneMenu::CEntry& first = menu.Entries().front();
        ASSERT_EQ(first.type, CKorvaneMenu::CEntry::Popup) << item->GetTypeName();
        EXPECT_EQ(first.text, "&Insert Field");
        ASSERT_NE(first.popup, nullptr);
        EXPECT_EQ(first.popup->Commands(), (std::vector<int>{778, 779, 850, 1205}));
        EXPECT_EQ(first.popup->Entries()[2].text, "&Date Field");
        EXPECT_EQ(first.popup->Entries()[2].image, 130u);
        // The entry must come first and only once; a field that added its form's entry to its own
        // would show 2.
        int popups = 0;
        for (const CKorvaneMenu::CEntry& entry : menu.Entries())
            popups += entry.text == "&Insert Field";
        EXPECT_EQ(popups, 1) << item->GetTypeName();
    }
}

// Same-named text fields are joined: single lines with "+", several lines with a blank line (in
// the default font, a command the compaction drops where that font rules already); other fields
// simply move over; a form joins only forms.
TEST_F(FormKeysTest, JoinFoldsSameNamedTextFields)
{
    struct Case {
        const char* mine;
        const char* theirs;
        const char* joined;
    } const cases[] = {
        {"Ann", "Bob", "Ann+Bob"},
        {"Ann\rLee", "Bob", "Ann\rLee\r\rBob"},
    };
    CElementData* name = nullptr;
    for (const Case& c : cases) {
        // Field() inserts into this member, so it is pointed at each form while that form is being
        // filled.
        form = AddForm("Mine");
        name = Field(ET_TEXT_FIELD, "Name", c.mine);
        Field(ET_NUMERIC_FIELD, "Count", "1");
        CFormData* mine = form;
        form = AddForm("Theirs");
        Field(ET_TEXT_FIELD, "Name", c.theirs);
        Field(ET_NUMERIC_FIELD, "Count", "2");
        Field(ET_TEXT_FIELD, "Note", "n");
        CFormData* theirs = form;

        ASSERT_TRUE(theirs->CanJoinWith(mine));
        ASSERT_TRUE(mine->MergeFrom(theirs));
        EXPECT_EQ(TextOf(name), c.joined);
        // The other form ends up empty: its Name was folded into ours, and Count and Note moved
        // over.
        EXPECT_EQ(theirs->GetChildCount(), 0);
        std::vector<std::string> captions;
        // Read from the highest index down, which is top to bottom. Count appears twice because
        // number fields are not joined by name, and the fields taken over stand below our own.
        for (int i = mine->GetChildCount() - 1; i >= 0; --i)
            captions.push_back(mine->GetChildAt(i)->GetCaption());
        EXPECT_EQ(captions, (std::vector<std::string>{"Count", "Name", "Note", "Count"}));
    }
    // After the loop the member is the last "Theirs" form and name is a text field, so a form is
    // asked to join with something that is no form.
    EXPECT_FALSE(form->CanJoinWith(name));
}
