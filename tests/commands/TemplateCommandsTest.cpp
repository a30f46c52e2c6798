// Inserting copies of templates from the Template menu and from the chooser, going to a
// template and pinning it up.
#include "MainCommandFixture.h"

#include "app/MenuMgr.h"
#include "app/TemplateNames.h"
#include "commands/EditCommands.h"
#include "commands/TemplateCommands.h"
#include "foundation/CommandIds.h"
#include "support/AssertCounter.h"
#include "support/ElementOptionsSetter.h"

namespace {

class CTestTemplateHost : public ICommandWindow, public ICommandDialogs
{
public:
    const CBuiltMenu* GetTemplatesMenu() override { return menu; }
    bool IsShiftHeld() override { return shift; }
    bool IsCtrlHeld() override { return ctrl; }
    int ChooseTemplate(const std::string& prompt, const std::string& names) override
    {
        prompts.push_back(prompt);
        shownNames = names;
        return answer;
    }

    const CBuiltMenu* menu = nullptr;
    bool shift = false;
    bool ctrl = false;
    int answer = -1;
    std::vector<std::string> prompts;
    std::string shownNames;
};

class TemplateCommands : public MainCommandTest
{
protected:
    void SetUp() override
    {
        MainCommandTest::SetUp();
        CElementData::TemplateList.clear();
        m_previousWindow = CommandsHost().window.Install(&templates);
        m_previousDialogs = CommandsHost().dialogs.Install(&templates);
        templates.menu = &m_menu;
        library = AddTopic(root, "Library");
        work = AddTopic(root, "Work");
        here = AddNote(work, "here");
    }
    void TearDown() override
    {
        CommandsHost().dialogs.Install(m_previousDialogs);
        CommandsHost().window.Install(m_previousWindow);
        MainCommandTest::TearDown();
        CElementData::TemplateList.clear();
        CElementData::TemplateListCount = 0;
    }
    CDocData* AddTemplateNote(const std::string& caption)
    {
        CDocData* note = AddNote(library, caption);
        note->SetTemplate(true);
        return note;
    }
    // The Template menu as the window shows it after a refill.
    void RefillMenu()
    {
        m_menu = CBuiltMenu();
        m_menu.AppendItem("Add/Remove", 0, 823);
        m_menu.AppendSeparator();
        RebuildTemplatesMenu(m_menu);
    }
    static bool Run(int command)
    {
        const CMainCommand* entry = FindMainCommand(command);
        return entry && RunMainCommand(*entry);
    }

    CTestTemplateHost templates;
    CCollectionData* library = nullptr;
    CCollectionData* work = nullptr;
    CDocData* here = nullptr;

private:
    CBuiltMenu m_menu;
    ICommandWindow* m_previousWindow = nullptr;
    ICommandDialogs* m_previousDialogs = nullptr;
};

TEST_F(TemplateCommands, ACopyLosesTheFirstAmpersandOnlyAndIsUndoneInOneStep)
{
    struct Case {
        const char* caption;
        const char* inserted;
    } const cases[] = {{"&Letter", "Letter"}, {"A&&B", "A&B"}, {"Plain", "Plain"}};
    for (const Case& c : cases) {
        ClearUndoList();
        CDocData* templ = AddTemplateNote(c.caption);
        templ->SetReadOnly(true);
        MakeCurrent(here);
        selector.captionEdits.clear();
        CElementData* copy = InsertFromTemplate(templ);
        ASSERT_NE(copy, nullptr) << c.caption;
        EXPECT_EQ(copy->GetCaption(), c.inserted);
        EXPECT_EQ(copy->GetParent(), work);
        EXPECT_FALSE(copy->IsReadOnly(false));
        EXPECT_FALSE(copy->HasAttr(Attr::Template)) << "the copy is no template";
        EXPECT_EQ(CElementData::CurrentElement, copy);
        EXPECT_EQ(selector.captionEdits, std::vector<CElementData*>{copy}) << "its caption is edited";
        EXPECT_EQ(templ->GetCaption(), c.caption) << "the template is unchanged";
        EXPECT_EQ(GetUndoStepCount(), 1);
        EXPECT_EQ(PerformUndo(), "Insert Template undone");
        EXPECT_EQ(Lines(work), std::vector<std::string>{"here"});
    }
}

TEST_F(TemplateCommands, TheCopysStampMarkersAreFilled)
{
    const ElementOptions saved = GetElementOptions();
    SetElementOption(&ElementOptions::stampDateMarker, std::string("%D"));
    CDocData* templ = AddTemplateNote("Call of %D");
    MakeCurrent(here);
    CElementData* copy = InsertFromTemplate(templ);
    SetElementOptions(saved);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetCaption().find("%D"), std::string::npos) << copy->GetCaption();
    EXPECT_EQ(copy->GetCaption().rfind("Call of ", 0), 0u);
    EXPECT_GT(copy->GetCaption().size(), std::string("Call of ").size());
    EXPECT_EQ(templ->GetCaption(), "Call of %D");
}

TEST_F(TemplateCommands, ATopicTemplateOpensItsLastShownChild)
{
    CCollectionData* templ = AddTopic(library, "Project");
    AddNote(templ, "first");
    AddNote(templ, "last");
    templ->SetTemplate(true);
    MakeCurrent(here);
    CScopedAssertCounter noViews; // the test has no windows to open
    CElementData* copy = InsertFromTemplate(templ);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->AsCollection());
    CCollectionData* topic = copy->AsCollection();
    ASSERT_EQ(topic->GetChildCount(1), 2);
    EXPECT_EQ(CElementData::CurrentElement, topic->GetChild(topic->GetLastVisibleChild(1), 1));
    EXPECT_TRUE(selector.captionEdits.empty());
}

TEST_F(TemplateCommands, ARefusedInsertionLeavesTreeAndUndoAlone)
{
    CDocData* templ = AddTemplateNote("Memo");
    MakeCurrent(here);
    work->SetReadOnly(true);
    EXPECT_EQ(InsertFromTemplate(templ), nullptr);
    EXPECT_EQ(Lines(work), std::vector<std::string>{"here"});
    EXPECT_EQ(GetUndoRecordCount(), 0);
    CElementData::CurrentElement = nullptr;
    EXPECT_EQ(InsertFromTemplate(templ), nullptr) << "no current item, no target";
}

TEST_F(TemplateCommands, AMenuEntryInsertsGoesToOrPinsUpItsTemplateByTheHeldKey)
{
    CDocData* memo = AddTemplateNote("Memo");
    CDocData* fax = AddTemplateNote("&Fax");
    RefillMenu();
    MakeCurrent(here);
    // 4097 is the alphabetically first, the fax.
    EXPECT_TRUE(Run(ID_TEMPLATE_FIRST + 1));
    EXPECT_EQ(CElementData::CurrentElement->GetCaption(), "Memo");
    EXPECT_EQ(CElementData::CurrentElement->GetParent(), work);

    templates.shift = true;
    EXPECT_TRUE(Run(ID_TEMPLATE_FIRST));
    EXPECT_EQ(CElementData::CurrentElement, fax) << "Shift goes to the template";
    EXPECT_EQ(library->GetChildCount(1), 2) << "nothing inserted";
    EXPECT_EQ(work->GetChildCount(1), 2);
    (void)memo;
}

TEST_F(TemplateCommands, AnEntryWithoutATemplateIsNotHandled)
{
    AddTemplateNote("Memo");
    RefillMenu();
    MakeCurrent(here);
    CScopedAssertCounter asserts;
    EXPECT_FALSE(RunTemplateMenuItem(ID_TEMPLATE_FIRST + 1)) << "no such entry";
    CElementData::TemplateList[0]->SetTemplate(false);
    EXPECT_FALSE(RunTemplateMenuItem(ID_TEMPLATE_FIRST)) << "the slot was emptied";
    templates.menu = nullptr;
    EXPECT_FALSE(RunTemplateMenuItem(ID_TEMPLATE_FIRST)) << "no Template menu";
    EXPECT_EQ(Lines(work), std::vector<std::string>{"here"});
    EXPECT_GE(asserts.Count(), 2);
}

TEST_F(TemplateCommands, TheChooserListsTheNamesAndInsertsTheChosenOne)
{
    AddTemplateNote("&Memo");
    AddTemplateNote("");
    AddTemplateNote("Fax");
    MakeCurrent(here);
    templates.answer = 2;
    EXPECT_TRUE(Run(ID_SHOW_TEMPLATES));
    EXPECT_EQ(templates.prompts, std::vector<std::string>{"Enter &template name:"});
    EXPECT_EQ(templates.shownNames, "Memo\rUntitled\rFax\r");
    EXPECT_EQ(CElementData::CurrentElement->GetCaption(), "Fax");

    templates.answer = -1;
    EXPECT_FALSE(ShowTemplates());
    EXPECT_EQ(work->GetChildCount(1), 2) << "cancelled";
}

} // namespace
