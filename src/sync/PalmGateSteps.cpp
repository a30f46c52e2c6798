/*
 * Picks the gate class by the command and runs one step on it; the gate is destroyed when the step
 * returns, so nothing carries over in it between the two steps. An unknown command answers Failed
 * without making a gate.
 */
#include "sync/PalmGateSteps.h"

#include <memory>

#include "calendar/CalendarHost.h"
#include "database/DatabaseHost.h"
#include "sync/ABookPPGate.h"
#include "sync/CalPPGate.h"
#include "sync/ConduitCommands.h"

std::uint32_t RunPalmGateStep(std::uint32_t command, const std::string& path)
{
    std::unique_ptr<CPalmGate> gate;
    switch (command) {
    case KVP_CMD_DATEBOOK_SYNC1:
    case KVP_CMD_DATEBOOK_SYNC2: gate = std::make_unique<CCalendarPPGate>(); break;
    case KVP_CMD_ADDRBOOK_SYNC1:
    case KVP_CMD_ADDRBOOK_SYNC2: gate = std::make_unique<CABookPPGate>(); break;
    default: return ConduitReply::Failed;
    }
    const bool write = command == KVP_CMD_DATEBOOK_SYNC1 || command == KVP_CMD_ADDRBOOK_SYNC1;
    return write ? gate->WritePalmFile(path) : gate->ReadPalmFile(path);
}

IDatabaseHandheld& DatabaseGateAnswer()
{
    struct CGates final : IDatabaseHandheld {
        CPalmGate* NewPalmGate() override { return new CABookPPGate; }
    };
    // One object serves the whole process, so the returned reference stays valid. NewPalmGate
    // makes a new gate each time and keeps no pointer to it.
    static CGates gates;
    return gates;
}

ICalendarHandheld& CalendarGateAnswer()
{
    struct CGates final : ICalendarHandheld {
        CPalmGate* NewPalmGate() override { return new CCalendarPPGate; }
    };
    static CGates gates;
    return gates;
}
