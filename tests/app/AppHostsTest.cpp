// The program installs every host that a folder declares.

#include "app/AppHosts.h"
#include "program/ProgramHosts.h"

#include <gtest/gtest.h>

#include <string>

#include "datafiles/DataFileHosts.h"
#include "document/DocTextHost.h"
#include "elements/ElemHost.h"
#include "platform/HostSlot.h"
#include "topics/TopicHost.h"
#include "topics/TopicsUndoHost.h"

namespace {

TEST(AppHostsTest, EveryHostSlotIsInstalledByTheProgram)
{
    InstallProgramModelHosts();
    const auto slots = GetHostSlots();
    ASSERT_GE(slots.size(), 15u);
    for (const CHostSlotBase* slot : slots) {
        EXPECT_TRUE(slot->WasInstalled()) << "not installed: " << slot->GetName();
        // A slot that must be answered holds a provider.
        if (slot->IsMust())
            EXPECT_TRUE(slot->IsAnswered()) << "unanswered: " << slot->GetName();
    }

    // The providers the program has are the ones installed.
    EXPECT_NE(dynamic_cast<CTopicsUndoHost*>(&GetElementUndoHost()), nullptr);
    EXPECT_NE(dynamic_cast<CDataFilesElementHost*>(&GetElementDataFileHost()), nullptr);
    EXPECT_NE(dynamic_cast<CDataFilesTopicHost*>(&GetTopicHost()), nullptr);
    EXPECT_NE(dynamic_cast<CDocumentTextHost*>(&GetDocumentTextHost()), nullptr);
    SetElementUndoHost(nullptr);
    SetElementDataFileHost(nullptr);
    SetTopicHost(nullptr);
    SetDocumentTextHost(nullptr);
}

} // namespace
