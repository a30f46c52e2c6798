#pragma once
// The mask of a committed stroke, drawn through a wx graphics context: white, with the stroke's
// path in black with a round pen of the stroke's width, no smoothing.

#include <vector>

#include "platform/Types.h"

struct CStrokeGeometry;

bool RenderStrokeMask(const CStrokeGeometry& geometry, std::vector<BYTE>& mask);
