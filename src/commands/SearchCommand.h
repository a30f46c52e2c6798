#pragma once
// The Search command (741, F5): the Search dialog runs the search and places the found items into
// the search filter; afterwards the view that depends on the filter closes.

#include <span>

#include "foundation/CommandIds.h"
#include "platform/HostSlot.h"

struct CMainCommand;

class ISearchCommandDialog
{
public:
    virtual ~ISearchCommandDialog() = default;
    // MAY: runs the Search dialog modally, true after OK; by default there is none (false).
    virtual bool RunSearchDialog() { return false; }
};

struct CSearchCommandHost {
    CHostSlot<ISearchCommandDialog> dialog{"commands: search dialog"};
};

CSearchCommandHost& SearchCommandHost();

void OnSearch(int command);
// The view of the current item when it is shown as a grid, or its parent's when that is one.
void CloseFilterSensitiveView();

std::span<const CMainCommand> SearchCommands();
