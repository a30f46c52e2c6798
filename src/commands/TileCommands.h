#pragma once
// Retile and Auto Arrange: the open windows of a topic's children arranged side by side once,
// or kept so by the topic's keep-tiled switch (on the current item, on the selected topics,
// or on an expanded topic and its child topics after a question).

#include <span>

#include "commands/CommandFrame.h"
#include "commands/CommandSupport.h"
#include "foundation/CommandIds.h"

bool OnUpdateRetile();
void OnRetile();
bool OnUpdateAutoArrange(const CCommandScope& scope, bool& checked);
void OnAutoArrange(const CCommandScope& scope);

std::span<const CMainCommand> TileCommands();
