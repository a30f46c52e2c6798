#pragma once
// What every main-window command shares: the table that hands the commands to the main window,
// the selector services they use, the ways a command picks its target and the enabling gate.

#include <span>
#include <string>
#include <vector>

#include "views/ItemCommands.h"

class CCollectionData;
class CElementData;

// One main-window command: the handler and its enabling rule (null: always enabled). Toggle
// commands set the check mark in their state. A command with multiSelection set is not gated
// by the list of multi-item commands: its own rule decides while several lines are selected.
struct CMainCommand {
    int command = 0;
    void (*run)(int command) = nullptr;
    void (*update)(int command, CItemCommandState& state) = nullptr;
    bool toggle = false;
    bool multiSelection = false;
};

// Every command of this folder, as the main window is given them: the tables of the command
// groups, listed in MainCommands.cpp.
const std::vector<CMainCommand>& GetMainCommands();
const CMainCommand* FindMainCommand(int command);

// The enabling of a command: off while several lines are selected unless the command works on
// all of them, else the command's own rule.
CItemCommandState UpdateMainCommand(const CMainCommand& entry);
// Runs the command when its enabling allows it (an accelerator may arrive before the menus
// caught up), then forgets the item whose context menu issued it. True when it ran.
bool RunMainCommand(const CMainCommand& entry);

// The question of a cut, copy or delete of items whose captions have columns: the items, the
// current column, its cells or only the links.
struct CColumnModeRequest {
    std::string title;    // "Choose Data To Cut"; empty keeps "Choose data to delete"
    std::string group;    // "Cut"; empty keeps " Delete "
    std::string typeName; // the first choice's text: the item's kind, empty with several items
    bool several = false;
    int selectedCount = 0; // lines selected, named by the choices when several
    bool hideCell = false;
    int links = 0; // linked items; 0 hides the links choice
};

// The item whose right-click menu issued the command being run, null for the menu bar, the
// toolbars and the accelerators.
CElementData* GetContextMenuElement();
void ClearContextMenuElement();

// Whether more than one selector line is selected, and their items (top line first).
bool HasMultiSelection();
std::vector<CElementData*> GetSelectedItems();

// The item that stands for a child in the selector: its topic while that topic shows its
// children as a grid and is collapsed.
CElementData* ResolveGridChild(CElementData* item);
// Target rules: the current item resolved through its parent, or the context item first.
CElementData* GetCurrentTarget();
CElementData* GetContextOrCurrentTarget();
// Writes the command's trace line: the text followed by the item's type name.
void TraceCommand(const char* text, CElementData* item);
