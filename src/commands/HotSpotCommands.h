#pragma once
// Send to HotSpots: copies of the selected items, or of the current item, go into HotSpot topics
// chosen in a dialog, which the dialogs folder installs.

#include <span>
#include <vector>

#include "foundation/CommandIds.h"

class CElementData;
struct CItemCommandState;
struct CMainCommand;

// The items the command offers: the selected lines in selection order, else the current item.
std::vector<CElementData*> ItemsForHotSpots();

void OnSendToHotSpots();
void OnUpdateSendToHotSpots(int command, CItemCommandState& state);

std::span<const CMainCommand> HotSpotCommands();
