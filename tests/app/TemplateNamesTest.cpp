// The names of the templates, in list order and sorted, and the Template menu made of them.
#include "app/TemplateNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/MenuMgr.h"
#include "document/DocData.h"
#include "foundation/CommandIds.h"

namespace {

class TemplateNamesTest : public ::testing::Test
{
protected:
    void SetUp() override { CElementData::TemplateList.clear(); }
    void TearDown() override
    {
        m_items.clear();
        CElementData::TemplateList.clear();
        CElementData::TemplateListCount = 0;
    }
    CDocData* AddTemplate(const std::string& caption)
    {
        m_items.push_back(std::make_unique<CDocData>());
        m_items.back()->SetCaption(caption);
        m_items.back()->SetTemplate(true);
        return m_items.back().get();
    }
    static std::vector<std::string> Names(const std::vector<CTemplateName>& names)
    {
        std::vector<std::string> out;
        for (const CTemplateName& name : names)
            out.push_back(name.name + "@" + std::to_string(name.index));
        return out;
    }

    std::vector<std::unique_ptr<CDocData>> m_items;
};

TEST_F(TemplateNamesTest, UntitledTemplatesAreNumberedOnlyWhenThereAreSeveral)
{
    AddTemplate("");
    EXPECT_EQ(Names(CollectTemplateNames()), (std::vector<std::string>{"Untitled@0"}));
    AddTemplate("&Letter");
    AddTemplate("");
    AddTemplate("");
    EXPECT_EQ(Names(CollectTemplateNames()),
              (std::vector<std::string>{"Untitled 1@0", "Letter@1", "Untitled 2@2", "Untitled 3@3"}));
}

TEST_F(TemplateNamesTest, SortedNamesKeepOrDropMnemonicsAndSkipEmptySlots)
{
    AddTemplate("&Zebra");
    CDocData* gone = AddTemplate("Gone");
    AddTemplate("A&&B");
    AddTemplate("b&ird");
    AddTemplate("\xE9t\xE9"); // a code-page letter sorts after ASCII
    gone->SetTemplate(false);
    ASSERT_FALSE(HasNoTemplates());
    EXPECT_EQ(Names(GetTemplateNames(true)),
              (std::vector<std::string>{"A&&B@2", "&Zebra@0", "b&ird@3", "\xE9t\xE9@4"}));
    EXPECT_EQ(Names(GetTemplateNames(false)), (std::vector<std::string>{"A&B@2", "Zebra@0", "bird@3", "\xE9t\xE9@4"}));
}

TEST_F(TemplateNamesTest, NoTemplatesWhenTheListHoldsOnlyEmptySlots)
{
    EXPECT_TRUE(HasNoTemplates());
    AddTemplate("One")->SetTemplate(false);
    EXPECT_FALSE(CElementData::TemplateList.empty());
    EXPECT_TRUE(HasNoTemplates());
}

// The menu as the manager built it from the table: Add/Remove and a separator.
CBuiltMenu TableTemplateMenu()
{
    CBuiltMenu menu;
    menu.rowId = 280;
    menu.AppendItem("Add/Remove", 1277, 823);
    menu.AppendSeparator();
    return menu;
}

std::vector<std::string> Texts(const CBuiltMenu& menu)
{
    std::vector<std::string> out;
    for (const CMenuEntry& entry : menu.entries)
        out.push_back(entry.type == CMenuEntry::Separator ? "-" : entry.text + "=" + std::to_string(entry.command));
    return out;
}

TEST_F(TemplateNamesTest, TheMenuListsTwentyNamesThenMoreAndIsRefilledInPlace)
{
    CBuiltMenu menu = TableTemplateMenu();
    RebuildTemplatesMenu(menu);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"Add/Remove=823"})) << "no separator without templates";

    AddTemplate("Memo");
    AddTemplate("&Fax");
    RebuildTemplatesMenu(menu);
    RebuildTemplatesMenu(menu);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"Add/Remove=823", "-", "&Fax=4097", "&Memo=4098"}));
    EXPECT_EQ(CMenuMgr::GetItemObject(&menu, 4097), 1);
    EXPECT_EQ(CMenuMgr::GetItemObject(&menu, 4098), 0);

    for (int i = 0; i < 23; ++i)
        AddTemplate("T" + std::string(1, static_cast<char>('a' + i)));
    RebuildTemplatesMenu(menu);
    ASSERT_EQ(menu.entries.size(), 2u + 20u + 2u);
    EXPECT_EQ(menu.entries[21].command, 4116u);
    EXPECT_EQ(menu.entries[22].type, CMenuEntry::Separator);
    EXPECT_EQ(menu.entries[23].text, "&More...");
    EXPECT_EQ(menu.entries[23].command, static_cast<std::uint32_t>(ID_SHOW_TEMPLATES));
    EXPECT_EQ(CMenuMgr::GetItemObject(&menu, 4117), -1);
}

} // namespace
