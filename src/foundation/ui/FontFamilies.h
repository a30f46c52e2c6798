#pragma once
// The installed fonts of a family, read from fontconfig for the font helpers.

#include <string>
#include <vector>

#include "foundation/FontUtil.h"

std::vector<CInstalledFont> ListInstalledFonts(const std::string& face);
