#pragma once
// The Map command: the topic space map of the current topic. At most one map is open; it and the
// mail transfers share one lock, so the command is off while mail is sent or received.

#include <mutex>
#include <span>

#include "foundation/CommandIds.h"

class CElementData;
struct CMainCommand;

// Held by the map while it reads the tree and by the mail workers for a transfer.
std::mutex& GetMapLock();

// The topic the map shows for the current item: the item when it is a topic, else its parent,
// climbing out of the form family; none without one.
CElementData* MapFocusFor(CElementData* current);

void OnMap();
// Whether the map lock can be taken at once.
bool OnUpdateMap();

std::span<const CMainCommand> MapCommands();
