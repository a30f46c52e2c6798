#pragma once
// Desktop publishing: a topic's switch between windows kept apart and frames placed freely, and
// the alignment of the selected frames of such a topic with the dominant one.

#include <span>
#include <vector>

#include "platform/Types.h"

class CElementData;
struct CMainCommand;

// The shift that aligns a frame with the dominant frame for an alignment command (667 Left to
// 672 Bottom); centres round the half-difference toward zero. None for another command.
POINT AlignmentShift(int command, const RECT& frame, const RECT& dominant);

// The frame the others align with: the current item when it is selected, else the last one.
CElementData* DominantFrame(const std::vector<CElementData*>& selected, CElementData* current);

// Moves every selected frame but the dominant one by its shift.
void AlignFrames(int command, const std::vector<CElementData*>& selected, CElementData* current);

std::span<const CMainCommand> DesktopPublishingCommands();
