#include <gtest/gtest.h>

#include <cstdint>

#include "app/CommandPrompts.h"

namespace {

struct PromptCase
{
    std::uint32_t command;
    const char* prompt;
    const char* tip;
};

// Rows of the several forms the table is made from: a prompt with its tip, a prompt alone, two
// texts of a prompt-and-tip column, a cell that gives several commands their own texts, a
// sentence, and a list of commands in words.
const PromptCase kKnownRows[] = {
    {57603, "Saves all changes to disk", "Save (Ctrl+S)"},
    {1344, "Compresses selected File and data...", ""},
    {61496, "Show all available menu items", ""},
    {741, "Searches for text and places matches into the Search Filter", "Search (F5)"},
    {774, "Creates a new File and inserts it at the current location in the Selector...", "File"},
    {1281, "Creates a new File to be shared with co-workers and inserts it at the current Selector location", ""},
    {660, "Ignores all changes and reverts the file to the state of the last save to disk", "Revert File"},
    {57602, "Closes a File and leaves it at the current location in the Selector", "Close File"},
    // The tip is the second line only; this entry's is empty.
    {1546, "Launches the LAN Synchronization Wizard which helps to setup Synchronization for Data Sharing ", ""},
    // Commands listed in words with their prompts and tips: the delivery commands.
    {898, "Sends all outgoing e-mail and receives all new e-mail", "Deliver All e-mail"},
    {911, "Sends all outgoing e-mail messages", "Send Outgoing e-mail"},
    {915, "Retrieves all incoming e-mail", "Get Incoming e-mail (Ctrl+Shift+F12)"},
    {1526, "", ""},  // the palette button has no entry
    {7, "", ""},
};

}  // namespace

TEST(CommandPromptsTest, KnownRowsGiveTheirPromptAndTip)
{
    for (const PromptCase& row : kKnownRows) {
        EXPECT_EQ(GetCommandPrompt(row.command), row.prompt) << row.command;
        EXPECT_EQ(GetCommandTip(row.command), row.tip) << row.command;
    }
}
