/*
 * Finds a command's text by binary search in a constant table and copies out its first line as the
 * prompt or its second as the tip.
 */
#include "app/CommandPrompts.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

struct PromptRow
{
    std::uint32_t command;
    const char* text;
};

constexpr PromptRow kPromptRows[] = {
#include "CommandPrompts.inc"
};

// Equal neighbours fail as well, so a duplicate command number stops the build just as a wrong
// order does.
constexpr bool IsSorted()
{
    for (std::size_t i = 1; i < std::size(kPromptRows); ++i)
        if (kPromptRows[i - 1].command >= kPromptRows[i].command)
            return false;
    return true;
}
static_assert(IsSorted(), "the prompt table is looked up by halving");

const char* FindText(std::uint32_t command)
{
    const auto* row = std::lower_bound(std::begin(kPromptRows), std::end(kPromptRows), command,
                                       [](const PromptRow& r, std::uint32_t c) { return r.command < c; });
    return row != std::end(kPromptRows) && row->command == command ? row->text : nullptr;
}

}  // namespace

std::string GetCommandPrompt(std::uint32_t command)
{
    const char* text = FindText(command);
    if (!text)
        return {};
    const char* end = std::strchr(text, '\n');
    return end ? std::string(text, end) : std::string(text);
}

std::string GetCommandTip(std::uint32_t command)
{
    const char* text = FindText(command);
    const char* tip = text ? std::strchr(text, '\n') : nullptr;
    if (!tip)
        return {};
    // Steps past the line break: "Open a file\nOpen" gives "Open", and a third line would be cut
    // off.
    ++tip;
    const char* end = std::strchr(tip, '\n');
    return end ? std::string(tip, end) : std::string(tip);
}
