// The program's installation answers every host slot that must be answered, every slot is
// named by its folder and concern, and no hook is set beside the slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "attachments/AttachmentsHost.h"
#include "calendar/CalData.h"
#include "calendar/CalendarHost.h"
#include "cells/CellsHost.h"
#include "commands/CommandsHost.h"
#include "commands/SearchCommand.h"
#include "crypto/CryptoHost.h"
#include "database/DatabaseHost.h"
#include "database/ui/ColumnView.h"
#include "datafiles/DataFilesHost.h"
#include "document/DocumentHost.h"
#include "elements/ElementsHost.h"
#include "forms/FormsHost.h"
#include "foundation/FoundationHost.h"
#include "grid/GridHost.h"
#include "html/HtmlExportHost.h"
#include "import_export/ImportExportHost.h"
#include "platform/HostSlot.h"
#include "platform/PlatformHost.h"
#include "printing/PrintHost.h"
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
    CryptoHost(); GridHost(); PrintHost(); ColumnImageViews();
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
    const std::set<std::string> expected = {"cells: lookups", "commands: selector", "database: image cell views",
                                            "document: conversions", "forms: conversions", "topics: notes"};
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

// The windows' element host replaces the model's; the calendars' and the bins' answers stay.
TEST(ProgramHostSlotsTest, TheWindowsKeepTheCalendarAndRecycleBinAnswers)
{
    InstallProgramHosts();
    EXPECT_TRUE(ElementsHost().recycleBin.IsAnswered());
    EXPECT_FALSE(ElementsHost().calendar.Get().HasMainCalendar()) << "no calendar yet";
    {
        CCalendarData calendar;
        EXPECT_TRUE(ElementsHost().calendar.Get().HasMainCalendar()) << "the open calendar is the main one";
    }
    EXPECT_FALSE(ElementsHost().calendar.Get().HasMainCalendar());
}

// A setter that takes a hook (a function, a function pointer, a maker, printer, factory, check,
// recorder or handler, an interface pointer) and is static or free: a hook beside the slots.
// Only the dialogs' test seams on their own showing or ending stay such setters.
TEST(ProgramHostSlotsTest, NoHeaderSetsAHookBesideTheSlots)
{
    const std::filesystem::path sources = std::filesystem::path(KV_FIXTURES).parent_path().parent_path() / "src";
    ASSERT_TRUE(std::filesystem::is_directory(sources / "commands")) << sources;
    const std::regex setter(R"(^(\s*static\s+|(?=[A-Za-z]))[\w:<>*&]+(\s+[\w:<>*&]+)*?\s*\b(Set\w*)\s*\(([^;{]*)\))");
    const std::regex hook(
        R"(std::function<|\(\s*\*\s*\)|\b\w*(Hook|Maker|Printer|Factory|Check|Recorder|Ops|Callback|Handler)s?\b|\bI[A-Z]\w*\s*\*)");
    const std::set<std::string> dialogSeams = {"SetShowHook", "SetFinishedHook"};
    std::vector<std::string> found;
    int headers = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        if (entry.path().extension() != ".h")
            continue;
        ++headers;
        const std::string relative = std::filesystem::relative(entry.path(), sources).string();
        std::ifstream in(entry.path());
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            line = line.substr(0, line.find("//"));
            if (line.find("Set") == std::string::npos)
                continue;
            std::smatch match;
            if (!std::regex_search(line, match, setter) || !std::regex_search(match[4].str(), hook))
                continue;
            if (dialogSeams.count(match[3].str()) && relative.find("/ui/") != std::string::npos)
                continue;
            found.push_back(relative + ":" + std::to_string(number) + ": " + line);
        }
    }
    EXPECT_GT(headers, 100) << "the headers were read";
    for (const std::string& place : found)
        ADD_FAILURE() << "a hook beside the host slots (make it a slot of the folder's host): " << place;
}

} // namespace
