// Each shared helper, the version and the command ids have one home in the source tree; these
// rules read the source and name every place that defines one of them a second time.
#include "foundation/ProductVersion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = KV_SOURCE;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text without "//" comments, so that a comment may mention a name.
std::string WithoutComments(const std::string& text)
{
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        out += line.substr(0, line.find("//")) + '\n';
    return out;
}

std::string Escaped(const std::string& text)
{
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

// The command ids of the header: their names and their numbers.
struct HeaderIds {
    std::set<std::string> names, numbers;
};

const HeaderIds& CommandIds()
{
    static const HeaderIds ids = [] {
        HeaderIds out;
        const std::string header = WithoutComments(ReadText(kSource / "foundation/CommandIds.h"));
        const std::regex definition(R"(\b(ID_[A-Z0-9_]+)\s*=\s*([0-9]+)\b)");
        for (std::sregex_iterator it(header.begin(), header.end(), definition), end; it != end; ++it) {
            out.names.insert((*it)[1]);
            out.numbers.insert((*it)[2]);
        }
        return out;
    }();
    return ids;
}

bool Always(const std::smatch&) { return true; }

struct Rule {
    const char* what;
    std::string hint;     // only lines holding it are matched
    std::string pattern;
    bool (*counts)(const std::smatch&);
    const char* home;     // the one file (path below the source folder, no extension) that may match
};

TEST(SourceRulesTest, EachSharedThingHasOneHome)
{
    ASSERT_TRUE(fs::is_directory(kSource / "foundation")) << kSource;
    ASSERT_FALSE(CommandIds().names.empty());
    const Rule rules[] = {
        {"renames a file", "rename", R"((^|[^\w])rename\s*\()", Always, "platform/"},
        {"defines a blank test", "(char", R"(\bbool\s+(IsWhite|IsBlankOrLineBreak|IsSpaceOrTab|IsBlankOrNoBreakSpace)\s*\(\s*char)",
         Always, "foundation/UtilText"},
        {"defines a prefix compare", "StartsWithNoCase", R"(\bbool\s+StartsWithNoCase\s*\()", Always, "foundation/UtilText"},
        {"defines a path part", "std::string",
         R"(\bstd::string\s+(FolderOf|NameOf|NamePart|ParentFolder|ParentFolderOrRoot)\s*\(\s*const std::string)", Always,
         "platform/File"},
        {"spells the version", KV_VERSION_TEXT, Escaped(KV_VERSION_TEXT), Always, "foundation/ProductVersion"},
        {"spells the registry version", std::to_string(kRegProgramVersion), "\\b" + std::to_string(kRegProgramVersion) + "\\b",
         Always, "foundation/ProductVersion"},
        // Any ID_ or IDM_ name given a value (a number, or another id) outside the header.
        {"defines a command id outside its header", "ID", R"((#define\s+IDM?_\w+)|\bIDM?_\w+\s*=(?!=))", Always,
         "foundation/CommandIds"},
    };
    std::vector<std::regex> patterns;
    for (const Rule& rule : rules) patterns.emplace_back(rule.pattern);
    const std::regex idDefinition(R"(\b(ID_\w+)\s*=\s*[0-9])");
    std::map<std::string, std::set<std::string>> idFiles;  // an id's name, the files giving it a number
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSource)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        const std::string relative = fs::relative(entry.path(), kSource).replace_extension().string();
        std::istringstream lines(WithoutComments(ReadText(entry.path())));
        int number = 0;
        for (std::string line; std::getline(lines, line);) {
            ++number;
            if (line.find("ID_") != std::string::npos)
                for (std::sregex_iterator it(line.begin(), line.end(), idDefinition), end; it != end; ++it)
                    idFiles[(*it)[1]].insert(relative);
            for (size_t i = 0; i < patterns.size(); ++i) {
                if (line.find(rules[i].hint) == std::string::npos || relative.rfind(rules[i].home, 0) == 0) continue;
                for (std::sregex_iterator it(line.begin(), line.end(), patterns[i]), end; it != end; ++it)
                    EXPECT_FALSE(rules[i].counts(*it))
                        << entry.path().string() << ":" << number << " " << rules[i].what << ": " << it->str();
            }
        }
    }
    for (const auto& [name, files] : idFiles)
        EXPECT_EQ(files.size(), 1u) << name << " is given a number in more than one file";
}

} // namespace
