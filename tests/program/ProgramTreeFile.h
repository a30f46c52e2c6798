#pragma once
// Reads a data file the program saved, by the model code itself (kept apart from X11's macros).

#include <string>
#include <vector>

namespace program_test {

struct CTopLevelItem
{
    std::string caption;
    bool topic = false;
};

// The items directly inside the root of the data file at path; false when it cannot be read.
bool ReadTopLevelItems(const std::string& path, std::vector<CTopLevelItem>& items);

}  // namespace program_test
