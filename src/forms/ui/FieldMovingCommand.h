#pragma once
// "Disable Field Moving/Deleting" (1341): the form's field lock, toggled from the menus and the
// item properties.

#include "views/ItemCommands.h"

class CElementData;
class CMainFrame;

constexpr int kFieldMovingCommand = 1341;

// On for a form that is not an e-mail and is editable here; checked while its fields are locked
// (an e-mail shows checked and off).
void UpdateFieldMovingCommand(CElementData* item, CItemCommandState& state);
// Locks or frees the form's fields; a caption edit in the selector ends around it and goes on.
void RunFieldMovingCommand(CElementData* item);
void InstallFieldMovingCommand(CMainFrame& frame);
