#pragma once
// The commands of a topic's view: text attributes, caption location and background colour set
// for all its children (asked first), protection from overstuffing and sorting. (The topic's
// Save As shares its number with the file command of the main window, which keeps it.)

#include "views/ItemCommands.h"

class CCollectionData;

namespace TopicCmd {
constexpr int Sort = 800;
constexpr int ProtectFromOverstuffing = 1465;
} // namespace TopicCmd

// Whether the topic's view answers the command; when it does, state holds its enabling.
bool UpdateTopicCommand(CCollectionData* topic, int command, CItemCommandState& state);
// Runs the command for the topic's view; false when the view leaves it to the item's commands.
bool RunTopicCommand(CCollectionData* topic, int command);
