// Random bytes as the quick texts of the settings file: a prefix up to the first zero byte, then
// the stored text. Every match begins with the prefix and is a line of the text; the narrowed
// and sorted lists keep to the matches; the options page's edit gives back what it stores.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "app/EditorOptions.h"
#include "dialogs/QuickText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t zero = input.find('\0');
    const std::string prefix = zero == std::string::npos ? std::string() : input.substr(0, zero);
    const std::string stored = zero == std::string::npos ? input : input.substr(zero + 1);

    BuildQuickTextList(stored, prefix);
    const std::vector<std::string> matches = GetQuickTextMatches();
    const std::string lines = "\n" + QuickTextForEdit(stored) + "\n";
    for (const std::string& match : matches) {
        fuzz::Check(QuickTextMatches(match, prefix));
        fuzz::Check(lines.find("\n" + match + "\n") != std::string::npos);
    }
    std::vector<std::string> sorted = SortedQuickTextMatches(), unsorted = matches;
    std::sort(sorted.begin(), sorted.end());
    std::sort(unsorted.begin(), unsorted.end());
    fuzz::Check(sorted == unsorted);
    RefineQuickTextList(prefix + (stored.empty() ? "a" : stored.substr(0, 1)));
    for (const std::string& match : GetQuickTextMatches())
        fuzz::Check(std::find(matches.begin(), matches.end(), match) != matches.end());

    const std::string edited = QuickTextForEdit(stored);
    fuzz::Check(QuickTextForEdit(QuickTextFromEdit(edited)) == edited);
    return 0;
}
