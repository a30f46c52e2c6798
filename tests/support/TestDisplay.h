#pragma once
// Window tests run side by side, each on an X display of its own: ctest hands a test one display of
// the pool that scripts/test.sh starts (resource "displays", its id the display number). Without a
// handed-out display the test keeps $DISPLAY.
#include <cstdlib>
#include <string>

inline void UseTestDisplay()
{
    const char* given = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS"); // "id:93,slots:1"
    if (!given)
        return;
    std::string allocation = given;
    const std::string::size_type start = allocation.find("id:");
    if (start == std::string::npos)
        return;
    const std::string id = allocation.substr(start + 3, allocation.find(',', start) - start - 3);
    if (!id.empty())
        setenv("DISPLAY", (":" + id).c_str(), 1);
}
