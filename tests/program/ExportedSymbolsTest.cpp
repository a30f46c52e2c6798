// The program's dynamic symbol table: our own functions stay named for the crash reports, while
// inline standard library code stays out of it, so that a library carrying its own exported copy
// (WebKit's script engine releases shared pointers through one) keeps calling that copy.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ExportedNames(const std::string& program)
{
    std::vector<std::string> names;
    FILE* pipe = popen(("nm -D --defined-only '" + program + "' 2>/dev/null").c_str(), "r");
    if (!pipe)
        return names;
    char line[8192];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string address, kind, name;
        if (fields >> address >> kind >> name)
            names.push_back(name);
    }
    pclose(pipe);
    return names;
}

} // namespace

TEST(ProgramExports, OwnFunctionsAreNamedAndInlineStandardCodeIsNot)
{
    const std::vector<std::string> names = ExportedNames(KV_PROGRAM);
    ASSERT_FALSE(names.empty()) << "nm read no dynamic symbols of " << KV_PROGRAM;
    bool crashFilter = false;
    std::vector<std::string> inlineStd;
    for (const std::string& name : names) {
        crashFilter = crashFilter || name == "_Z18InstallCrashFilterv";
        // Every member of the shared pointers' count base is inline.
        if (name.rfind("_ZNSt16_Sp_counted_base", 0) == 0 || name.rfind("_ZNKSt16_Sp_counted_base", 0) == 0)
            inlineStd.push_back(name);
    }
    EXPECT_TRUE(crashFilter) << "InstallCrashFilter is not exported";
    EXPECT_TRUE(inlineStd.empty()) << inlineStd.size() << " exported, the first " << inlineStd.front();
}
