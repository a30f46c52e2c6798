// The dialogs of src/ built on CFixPosDialog follow the steps of foundation/ui/FixPosDialog.h as
// far as their sources show them: each passes its own class name as the key of its place (a
// derived base that hands a name on is left to its own derivations), and the file of its
// constructor makes an OK/Cancel row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "KvTestPaths.h"

namespace {

namespace fs = std::filesystem;

// Windows on the base that ask nothing, so that they have no OK/Cancel row.
const std::map<std::string, std::string> kWithoutOkCancel = {
    {"CTimer", "a tool window that runs a stopwatch, closed by its close box"},
};

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The base's arguments in the constructor's initializer list, from its opening parenthesis;
// empty when none is found.
std::string BaseArguments(const std::string& text, size_t from)
{
    const size_t base = text.find("CFixPosDialog(", from);
    if (base == std::string::npos || text.find('{', from) < base)
        return std::string();
    int depth = 0;
    for (size_t i = base + 13; i < text.size(); ++i) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth == 0)
            return text.substr(base + 14, i - base - 14);
    }
    return std::string();
}

TEST(FixPosDialogsTest, EveryDialogOnTheBaseKeysItsPlaceByItsNameAndHasItsOkCancelRow)
{
    const fs::path sources = fs::path(KV_FIXTURES).parent_path().parent_path() / "src";
    ASSERT_TRUE(fs::is_directory(sources / "foundation")) << sources;
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(sources))
        if (entry.path().extension() == ".h" || entry.path().extension() == ".cpp") {
            std::string text = ReadWhole(entry.path());
            if (text.find("CFixPosDialog") != std::string::npos)
                files[entry.path()] = std::move(text);
        }

    const std::regex derived(R"(class\s+(\w+)\s*(?:final\s*)?:\s*public\s+CFixPosDialog\b)");
    const std::regex literal(R"re("([^"\\]*)")re");
    std::set<std::string> classes;
    for (const auto& [path, text] : files)
        for (std::sregex_iterator it(text.begin(), text.end(), derived), end; it != end; ++it)
            classes.insert((*it)[1].str());
    ASSERT_FALSE(classes.empty()) << "the dialogs were read";

    for (const std::string& name : classes) {
        // Its constructor: out of line, or inline in the class.
        const std::regex constructor("\\b" + name + "::" + name + "\\s*\\(|^\\s*(?:explicit\\s+)?" + name +
                                         "\\s*\\([^;]*\\)\\s*:\\s*CFixPosDialog\\(",
                                     std::regex::multiline);
        bool found = false;
        for (const auto& [path, text] : files) {
            std::smatch match;
            if (text.find(name) == std::string::npos || !std::regex_search(text, match, constructor))
                continue;
            const std::string arguments = BaseArguments(text, size_t(match.position(0)));
            if (arguments.empty())
                continue;
            found = true;
            const std::string where = fs::relative(path, sources).string();
            std::string key;
            for (std::sregex_iterator it(arguments.begin(), arguments.end(), literal), end; it != end; ++it)
                key = (*it)[1].str();
            // A base of dialogs hands on the name its derivations pass (no name of its own).
            if (!key.empty())
                EXPECT_EQ(key, name) << "step 1: " << name << " (" << where
                                     << ") keys its place by another name than its class's";
            const bool row = text.find("NewOkCancelRow") != std::string::npos ||
                             text.find("wxID_OK") != std::string::npos ||
                             text.find("wxID_CANCEL") != std::string::npos ||
                             text.find("SetAffirmativeId") != std::string::npos ||
                             text.find("SetEscapeId") != std::string::npos;
            EXPECT_TRUE(row || kWithoutOkCancel.count(name))
                << "step 3: " << name << " (" << where << ") has no OK/Cancel row (NewOkCancelRow)";
        }
        EXPECT_TRUE(found) << "step 1: no constructor of " << name << " passes its id, title and name to CFixPosDialog";
    }
}

} // namespace
