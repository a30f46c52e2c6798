// The program's installation answers every host slot that must be answered, and every slot is
// named by its folder and concern.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "attachments/AttachmentsHost.h"
#include "calendar/CalendarHost.h"
#include "cells/CellsHost.h"
#include "commands/CommandsHost.h"
#include "commands/SearchCommand.h"
#include "database/DatabaseHost.h"
#include "datafiles/DataFilesHost.h"
#include "document/DocumentHost.h"
#include "elements/ElementsHost.h"
#include "forms/FormsHost.h"
#include "foundation/FoundationHost.h"
#include "html/HtmlExportHost.h"
#include "import_export/ImportExportHost.h"
#include "platform/HostSlot.h"
#include "platform/PlatformHost.h"
#include "program/ProgramHosts.h"
#include "search/SearchHost.h"
#include "selector/SelectorHost.h"
#include "topics/TopicsHost.h"
#include "views/ViewsHost.h"
#include "KvTestPaths.h"

namespace {

// The host structs make their slots on first use: every one of them, so that the list is whole.
void MakeEveryHost()
{
    AppHost(); AttachmentsHost(); CalendarHost(); CellsHost(); CommandsHost(); SearchCommandHost();
    DatabaseHost(); DataFilesHost(); DocumentHost(); ElementsHost(); FormsHost(); FoundationHost();
    HtmlHost(); ImportExportHost(); PlatformHost(); SearchHost(); SelectorHost(); TopicsHost(); ViewsHost();
}

std::set<std::string> MustSlotNames()
{
    std::set<std::string> names;
    for (const CHostSlotBase* slot : GetHostSlots())
        if (slot->IsMust())
            names.insert(slot->GetName());
    return names;
}

std::set<std::string> UnansweredMustSlots()
{
    std::set<std::string> names;
    for (const CHostSlotBase* slot : GetHostSlots())
        if (slot->IsMust() && !slot->IsAnswered())
            names.insert(slot->GetName());
    return names;
}

TEST(ProgramHostSlotsTest, TheProgramAnswersEverySlotThatMustBeAnswered)
{
    MakeEveryHost();
    // Every concern the program cannot work without; a concern that turns MUST joins the list.
    const std::set<std::string> expected = {"cells: lookups", "commands: selector", "document: conversions",
                                            "forms: conversions", "topics: notes"};
    EXPECT_EQ(MustSlotNames(), expected);
    InstallProgramHosts();
    EXPECT_EQ(UnansweredMustSlots(), std::set<std::string>{});

    // The check sees a MUST slot that lost its answer.
    ITopicNotes* notes = TopicsHost().notes.Uninstall();
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(UnansweredMustSlots(), std::set<std::string>{"topics: notes"});
    TopicsHost().notes.Install(notes);
    EXPECT_EQ(UnansweredMustSlots(), std::set<std::string>{});
}

TEST(ProgramHostSlotsTest, EverySlotIsNamedFolderColonConcern)
{
    MakeEveryHost();
    const std::filesystem::path sources = std::filesystem::path(KV_FIXTURES).parent_path().parent_path() / "src";
    ASSERT_TRUE(std::filesystem::is_directory(sources / "commands")) << sources;
    std::set<std::string> names;
    for (const CHostSlotBase* slot : GetHostSlots()) {
        const std::string name = slot->GetName();
        EXPECT_TRUE(names.insert(name).second) << "named twice: " << name;
        const size_t colon = name.find(": ");
        ASSERT_NE(colon, std::string::npos) << "no \"folder: concern\": " << name;
        const std::string folder = name.substr(0, colon);
        const std::string concern = name.substr(colon + 2);
        EXPECT_TRUE(std::filesystem::is_directory(sources / folder)) << "no folder src/" << folder << ": " << name;
        EXPECT_FALSE(concern.empty()) << name;
        EXPECT_EQ(concern.find(':'), std::string::npos) << name;
    }
}

} // namespace
