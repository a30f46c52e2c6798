// Each shared helper, the version and the command ids have one home in the source tree; these
// rules read the source and name every place that defines one of them a second time. Helpers are
// recognised by what they do (a byte's case by the C library, a one-character test whose body
// only compares with digits or blanks), so a copy under a new name is found as well.
#include "foundation/ProductVersion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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
        {"renames through renameat2", "renameat2", R"(\brenameat2\s*\()", Always, "platform/File"},
        {"changes case by the C library's locale", "to", R"(\b(to|tow)(lower|upper)\s*\()", Always, "platform/AsciiText"},
        {"shifts ASCII case by hand", "'", R"('[aA]'\s*-\s*'[aA]'|-\s*'[aA]'\s*\+\s*'[aA]')", Always, "platform/AsciiText"},
        {"compares texts through UpperChar", "UpperChar", R"(UpperChar\([^()]*(\([^()]*\))?[^()]*\)\)?\s*[!=]=\s*(static_cast<[^>]*>\()?UpperChar\()",
         Always, "foundation/UtilText"},
        {"defines a prefix compare", "StartsWithNoCase", R"(\bbool\s+StartsWithNoCase\s*\()", Always, "foundation/UtilText"},
        {"writes a file in place through a stream", "fstream", R"(\bstd::w?o?fstream\b)", Always, "platform/SafeFile"},
        {"writes a file in place through fopen", "fopen", R"(\bfopen\s*\([^,]*,\s*"w)", Always, "platform/SafeFile"},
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

// What a one-character test does, from its body alone: "digit" or "blank" when the body only
// compares the character with digits or blanks (or asks the C library the same), else empty.
std::string CharTestKind(const std::string& parameter, const std::string& body)
{
    static const std::set<std::string> kWords = {"return", "unsigned", "char", "int", "std", "bool"};
    static const std::set<std::string> kBlanks = {"' '", R"('\t')", R"('\r')", R"('\n')", R"('\f')", R"('\v')",
                                                  "0xA0", "0xa0", "160", "32"};
    static const std::regex token(R"('(\\.|[^'\\])'|0[xX][0-9a-fA-F]+|[0-9]+|[A-Za-z_]\w*|\S)");
    const std::string bare = std::regex_replace(body, std::regex(R"(static_cast\s*<[^<>]*>)"), " ");
    std::set<std::string> literals;
    bool asksDigit = false, asksBlank = false, ordered = false;
    for (std::sregex_iterator it(bare.begin(), bare.end(), token), end; it != end; ++it) {
        const std::string word = it->str();
        if (word == parameter || kWords.count(word)) continue;
        if (word == "isdigit") asksDigit = true;
        else if (word == "isspace" || word == "isblank") asksBlank = true;
        else if (word[0] == '\'' || std::isdigit(static_cast<unsigned char>(word[0]))) literals.insert(word);
        else if (word == "<" || word == ">") ordered = true;
        else if (word.size() > 1 || std::string("=!|&():;").find(word) == std::string::npos) return {};
    }
    // "!= 0" after the C library's answer is no comparison of the character.
    const bool onlyZero = literals.empty() || literals == std::set<std::string>{"0"};
    if (asksDigit) return onlyZero ? "digit" : "";
    if (literals == std::set<std::string>{"'0'", "'9'"}) return ordered ? "digit" : "";
    if (asksBlank) return onlyZero ? "blank" : "";
    // Blanks are compared one by one, and a space or a tab is among them (else it is a line-break test).
    if (ordered || !(literals.count("' '") || literals.count(R"('\t')"))) return {};
    for (const std::string& literal : literals)
        if (!kBlanks.count(literal)) return {};
    return "blank";
}

TEST(SourceRulesTest, TellsADigitOrBlankTestByItsBody)
{
    struct Case {
        const char* parameter;
        const char* body;
        const char* kind;
    };
    const Case cases[] = {
        {"c", "return c >= '0' && c <= '9';", "digit"},
        {"ch", " return std::isdigit(static_cast<unsigned char>(ch)) != 0; ", "digit"},
        {"c", "return c == ' ' || c == '\\t' || c == '\\r' || c == '\\n';", "blank"},
        {"c", "return c == ' ' || static_cast<unsigned char>(c) == 0xA0;", "blank"},
        {"c", "return std::isspace(static_cast<unsigned char>(c));", "blank"},
        {"c", "return c == ' ' || c == ',';", ""},
        {"c", "return (c >= '0' && c <= '9') || (c != '\\0' && std::strchr(\"$-+.\", c));", ""},
        {"c", "return c >= 'a' && c <= 'z';", ""},
        {"c", "return Lookup(c) == ' ';", ""},
        {"c", "return c == '\\r' || c == '\\n';", ""},
        {"c", "return static_cast<unsigned char>(c) < ' ';", ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(CharTestKind(test.parameter, test.body), test.kind) << test.body;
}

// A digit test belongs with the ASCII helpers, a blank test with the text helpers.
TEST(SourceRulesTest, DigitAndBlankTestsHaveOneHome)
{
    // A function or a lambda of one character (or int) whose body has no block inside.
    const std::regex definition(
        R"((?:\bbool\s+\w+|\[[^\[\]]*\])\s*\(\s*(?:const\s+)?(?:unsigned\s+)?(?:char|int)\s*&?\s*(\w+)\s*\)\s*)"
        R"((?:const\s*)?(?:noexcept\s*)?(?:->\s*bool\s*)?\{([^{}]*)\})");
    const std::map<std::string, std::string> homes = {{"digit", "platform/AsciiText"}, {"blank", "foundation/UtilText"}};
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSource)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        const std::string relative = fs::relative(entry.path(), kSource).replace_extension().string();
        const std::string text = WithoutComments(ReadText(entry.path()));
        for (std::sregex_iterator it(text.begin(), text.end(), definition), end; it != end; ++it) {
            const std::string kind = CharTestKind((*it)[1], (*it)[2]);
            if (kind.empty() || relative.rfind(homes.at(kind), 0) == 0) continue;
            const auto line = 1 + std::count(text.begin(), text.begin() + it->position(), '\n');
            ADD_FAILURE() << entry.path().string() << ":" << line << " defines a " << kind << " test: " << it->str();
        }
    }
}

} // namespace

namespace {

// The folders of src in building order, as the program's install table lists them.
std::vector<std::string> BuildingOrder()
{
    const std::string table = WithoutComments(ReadText(kSource / "program/InstallTable.h"));
    std::smatch found;
    std::vector<std::string> order;
    if (!std::regex_search(table, found, std::regex(R"(enum class EKvFolder\s*\{([^}]*)\})")))
        return order;
    const std::string names = found[1].str();
    const std::regex name(R"([a-z_]+)");
    for (std::sregex_iterator it(names.begin(), names.end(), name), end; it != end; ++it)
        order.push_back(it->str());
    return order;
}

} // namespace

// A folder uses only the folders before it; a later one answers it through its host.
TEST(SourceRulesTest, NoIncludeRunsUpTheBuildingOrder)
{
    const std::vector<std::string> order = BuildingOrder();
    ASSERT_GT(order.size(), 20u) << "the folder order of program/InstallTable.h";
    std::map<std::string, size_t> rank;
    for (size_t i = 0; i < order.size(); ++i)
        rank[order[i]] = i;
    for (const fs::directory_entry& folder : fs::directory_iterator(kSource))
        if (folder.is_directory())
            EXPECT_EQ(rank.count(folder.path().filename().string()), 1u)
                << "src/" << folder.path().filename().string() << " has no place in the building order";
    const std::regex include(R"(^\s*#\s*include\s*"([a-z_]+)/)");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSource)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        const std::string own = fs::relative(entry.path(), kSource).begin()->string();
        if (!rank.count(own))
            continue;
        std::istringstream lines(ReadText(entry.path()));
        std::smatch match;
        for (std::string line; std::getline(lines, line);)
            if (std::regex_search(line, match, include) && rank.count(match[1].str()))
                EXPECT_LE(rank[match[1].str()], rank[own])
                    << fs::relative(entry.path(), kSource).string() << " includes a later folder: " << line;
    }
}
