#pragma once
// Window tests run side by side, each on an X display of its own: ctest hands a test one display of
// the pools that scripts/test.sh starts ("displays" with a window manager, "bare" without one; the
// id is the display number). Without a handed-out display the test keeps $DISPLAY.
#include <cctype>
#include <cstdlib>
#include <string>

inline void UseTestDisplay()
{
    const char* pool = std::getenv("CTEST_RESOURCE_GROUP_0"); // "displays"
    if (!pool)
        return;
    std::string variable = "CTEST_RESOURCE_GROUP_0_";
    for (const char* c = pool; *c; ++c)
        variable += char(std::toupper(static_cast<unsigned char>(*c)));
    const char* given = std::getenv(variable.c_str()); // "id:93,slots:1"
    if (!given)
        return;
    const std::string allocation = given;
    const std::string::size_type start = allocation.find("id:");
    if (start == std::string::npos)
        return;
    const std::string id = allocation.substr(start + 3, allocation.find(',', start) - start - 3);
    if (!id.empty())
        setenv("DISPLAY", (":" + id).c_str(), 1);
}
