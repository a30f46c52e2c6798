#pragma once
// The commands of a topic's view: text attributes, caption location, background colour, wrap
// mode and Read Only set for all its children (asked first), protection from overstuffing,
// sorting, and Save As of a topic that is no data file (the file command of the main window
// asks it first: a data file's Save As is that command's own).

#include "views/ItemCommands.h"

class CCollectionData;
class CElementData;

namespace TopicCmd {
constexpr int Sort = 800;
constexpr int ProtectFromOverstuffing = 1465;
} // namespace TopicCmd

// Whether the topic's view answers the command; when it does, state holds its enabling.
bool UpdateTopicCommand(CCollectionData* topic, int command, CItemCommandState& state);
// Runs the command for the topic's view; false when the view leaves it to the item's commands.
bool RunTopicCommand(CCollectionData* topic, int command);
// Read Only on the active item: an expanded topic sets it over its children (asked first; a
// read-only one must be collapsed first); false when the item's own command toggles it, the
// data files inside a topic having given up write access.
bool RunTopicReadOnly(CElementData* subject);
