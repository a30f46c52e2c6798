// The program's installation answers every host slot that must be answered, and every slot is
// named by its folder and concern.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "commands/CommandsHost.h"
#include "platform/HostSlot.h"
#include "program/ProgramHosts.h"
#include "KvTestPaths.h"

namespace {

TEST(ProgramHostSlotsTest, TheProgramAnswersEverySlotThatMustBeAnswered)
{
    InstallProgramHosts();
    const auto slots = GetHostSlots();
    // The commands' selector is one of them, so the check below covers a linked MUST slot.
    ASSERT_NE(std::find(slots.begin(), slots.end(), &CommandsHost().selector), slots.end());
    EXPECT_TRUE(CommandsHost().selector.IsMust());
    for (const CHostSlotBase* slot : slots) {
        if (slot->IsMust()) {
            EXPECT_TRUE(slot->IsAnswered()) << "unanswered: " << slot->GetName();
        }
    }
}

TEST(ProgramHostSlotsTest, EverySlotIsNamedFolderColonConcern)
{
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
