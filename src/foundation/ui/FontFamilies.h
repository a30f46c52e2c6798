#pragma once
// The installed fonts of a family, read from fontconfig for the font helpers.

#include <string>
#include <vector>

#include "foundation/FoundationHost.h"

std::vector<CInstalledFont> ListInstalledFonts(const std::string& face);

// The installed fonts concern over fontconfig.
class CFontconfigFonts final : public IInstalledFonts
{
public:
    std::vector<CInstalledFont> ListFamily(const std::string& face) override { return ListInstalledFonts(face); }
};
