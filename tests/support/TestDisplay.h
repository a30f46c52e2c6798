#pragma once
// Window tests run side by side, each on an X display of its own: ctest hands a test one display of
// the pools that scripts/test.sh starts ("displays" with a window manager, "bare" without one; the
// id is the display number). Without a handed-out display the test keeps $DISPLAY.
#include <cctype>
#include <cstdlib>
#include <string>

// The display id of a resource group ctest handed out ("id:93,slots:1"); empty when none.
inline std::string HandedOutDisplay(int group)
{
    const std::string prefix = "CTEST_RESOURCE_GROUP_" + std::to_string(group);
    const char* pool = std::getenv(prefix.c_str()); // "displays" or "bare"
    if (!pool)
        return {};
    std::string variable = prefix + "_";
    for (const char* c = pool; *c; ++c)
        variable += char(std::toupper(static_cast<unsigned char>(*c)));
    const char* given = std::getenv(variable.c_str());
    if (!given)
        return {};
    const std::string allocation = given;
    const std::string::size_type start = allocation.find("id:");
    if (start == std::string::npos)
        return {};
    return allocation.substr(start + 3, allocation.find(',', start) - start - 3);
}

// A test listed for the bare pool holds a display of each pool (ctest adds the listed group to
// the discovered one) and runs on the bare one.
inline void UseTestDisplay()
{
    const char* count = std::getenv("CTEST_RESOURCE_GROUP_COUNT");
    std::string id;
    for (int group = 0; group < (count ? std::atoi(count) : 1); ++group) {
        const std::string prefix = "CTEST_RESOURCE_GROUP_" + std::to_string(group);
        const char* pool = std::getenv(prefix.c_str());
        const std::string given = HandedOutDisplay(group);
        if (!given.empty() && (id.empty() || (pool && std::string(pool) == "bare")))
            id = given;
    }
    if (!id.empty())
        setenv("DISPLAY", (":" + id).c_str(), 1);
}
