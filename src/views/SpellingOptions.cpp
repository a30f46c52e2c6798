#include "views/SpellingOptions.h"

#include <cstring>

#include "views/Speller.h"

namespace {
const char kSeparators[] = "\n\r\t ,/?:;\"'`\\-+=_|[]{}<>()~!@#$%^&*";
bool IsSeparator(char c) { return std::strchr(kSeparators, c) != nullptr && c != 0; }
} // namespace

bool IsAcceptableDictionaryWord(const std::string& word)
{
    if (word.empty() || word.size() > kSpellWordMax)
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (c == 0 || (IsSeparator(c) && !(i == 1 && std::strchr("-&_'", c))))
            return false;
    }
    return true;
}

std::string EscapeReplacement(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string UnescapeReplacement(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 't' || text[i + 1] == 'r')) {
            out += text[i + 1] == 't' ? '\t' : '\r';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void SplitWordEntry(const std::string& entry, std::string* word, std::string* replacement)
{
    const size_t tab = entry.find('\t');
    *word = entry.substr(0, tab);
    *replacement = tab == std::string::npos ? std::string() : entry.substr(tab + 1);
}

namespace {
void StorePaths(CSpellerSettings& settings, const std::vector<std::string>& paths)
{
    settings.dictionaries.clear();
    for (const std::string& path : paths) {
        if (!settings.dictionaries.empty())
            settings.dictionaries += '\r';
        settings.dictionaries += path;
    }
}
} // namespace

void AddDictionaryPath(CSpellerSettings& settings, const std::string& path)
{
    std::vector<std::string> paths = DictionaryPaths(settings);
    paths.push_back(path);
    StorePaths(settings, paths);
    settings.dictionariesFailed = false;
}

void RemoveDictionaryPath(CSpellerSettings& settings, size_t n)
{
    std::vector<std::string> paths = DictionaryPaths(settings);
    if (n >= paths.size())
        return;
    if (paths[n] == settings.defaultDictionary)
        settings.defaultDictionary.clear();
    paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(n));
    StorePaths(settings, paths);
}

void ToggleDefaultDictionary(CSpellerSettings& settings, const std::string& path)
{
    settings.defaultDictionary = settings.defaultDictionary == path ? std::string() : path;
}

std::string DictionaryDisplayText(const std::string& path, bool readOnly, bool isDefault, size_t maxCharacters)
{
    std::string text = path;
    if (text.size() > maxCharacters && maxCharacters > 3) {
        // Keep the file name whole where it fits, and as much of the folder's start as fits.
        const size_t slash = text.rfind('/');
        const std::string name = slash == std::string::npos ? text : text.substr(slash);
        if (name.size() + 3 < maxCharacters)
            text = text.substr(0, maxCharacters - 3 - name.size()) + "..." + name;
        else
            text = "..." + text.substr(text.size() - (maxCharacters - 3));
    }
    if (readOnly)
        text += " (r/o)";
    if (isDefault)
        text += " (Default)";
    return text;
}
