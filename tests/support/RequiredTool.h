#pragma once
// A test that needs a tool which scripts/setup.sh installs. Outside CI a missing tool skips the test
// with its reason; in CI (CI=true) and under scripts/test.sh (KV_REQUIRE_TOOLS=1) the setup has run,
// so a missing tool is a failure that names its package.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace kv_test {

inline bool ToolsRequired()
{
    for (const char* name : {"CI", "KV_REQUIRE_TOOLS"}) {
        const char* value = std::getenv(name);
        if (!value) continue;
        const std::string_view text(value);
        if (!text.empty() && text != "0" && text != "false") return true;
    }
    return false;
}

} // namespace kv_test

// Use in a test body or SetUp: returns from it when the tool is missing.
#define KV_REQUIRE_TOOL(available, package)                                                          \
    if (available) {                                                                                 \
    } else if (::kv_test::ToolsRequired())                                                           \
        FAIL() << (package) << " is not installed (scripts/setup.sh installs it)";                   \
    else                                                                                             \
        GTEST_SKIP() << (package) << " is not installed"
