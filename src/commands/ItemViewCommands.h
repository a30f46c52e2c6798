#pragma once
// The commands every item view answers (text attributes, caption location and colours, pin-up,
// links, read-only, templates and the others of ItemCommands.h) and the commands of a topic's
// view (TopicViewCommands.h), as main-window commands for the item the commands target.

#include <span>

#include "commands/CommandFrame.h"

std::span<const CMainCommand> ItemViewCommands();
