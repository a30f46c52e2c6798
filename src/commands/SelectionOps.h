#pragma once
// Operations on the selector's multi-selection: the commands that stay enabled while several
// lines are selected act here on every selected item, as one undo step under the selector's
// redraw lock. Each answers whether it handled the command (false: no multi-selection, the
// command goes on to its single-item handler).

#include <functional>
#include <span>
#include <string>

#include "commands/CommandSupport.h"

class CFileData;
class CTime;
struct CMainCommand;

// Bold (702), italic (698), underline (701) or strikeout (699): each item not read-only is
// inverted by itself, so mixed selections stay mixed.
bool ApplyStyleToSelection(const CCommandScope& scope, int command);
// Read Only (126) and Pin-up (168) toggled on every selected item, read-only ones included.
bool ToggleAttributeOnSelection(const CCommandScope& scope, int command);
// The background colour commands 12320-12336: after a question naming the count, the colour
// index goes to every item not read-only. False without a multi-selection or when the command
// came from an item's right-click menu (the item's own handler colours that item).
bool SetSelectionBackgroundColor(const CCommandScope& scope, int command);
// The caption colour (0-17) and the tickler (null removes it) of every item not read-only.
bool SetSelectionCaptionColor(const CCommandScope& scope, int index);
int SetSelectionTickler(const CCommandScope& scope, const CTime* due);

// Promote (104) moves the selected children out of their topic just below it, Demote (105)
// into the sibling topic on the line above the first selected line; both ask first and keep
// the moved items selected.
bool CanPromoteSelection(const CCommandScope& scope);
bool CanDemoteSelection(const CCommandScope& scope);
void PromoteOrDemote(const CCommandScope& scope, int command);

// Close File on the selection: data files not being saved are closed with saving, items bound
// to an external file release it. beforeClose, when given, runs for each loaded data file first.
void CloseSelectedFiles(const CCommandScope& scope, const std::function<void(CFileData*)>& beforeClose = {});
// Close File (57602): the selection's files; else, for an expanded topic holding loaded files or
// bound items, those the user chooses ("Close files?"); else the data file or bound item the
// current (or right-clicked) item lies in. The root data file is never closed, a file being saved
// only has its saving hurried.
void RunCloseFileCommand(const CCommandScope& scope, const std::function<void(CFileData*)>& beforeClose = {});
bool CanCloseFileCommand(const CCommandScope& scope);

// "-> Filter" (732) and "<- Filter" (733): the selected items, else the current item, put into
// or taken out of the search filter.
void AddSelectionToFilter(const CCommandScope& scope);
void RemoveSelectionFromFilter(const CCommandScope& scope);
// One item into or out of the filter with its ancestors; an expanded topic asks whether the
// topic, its children or all descendants are meant unless batch. 0 when cancelled.
int PlaceItemIntoFilter(const CCommandScope& scope, CElementData* item, bool batch);
int RemoveItemFromFilter(const CCommandScope& scope, CElementData* item, bool batch);
// The filter's undo puts an item back into the filter (place) or takes it out.
void InstallSelectionFilterUndo();

// Close File while several lines are selected (the single-item close is the main window's).
std::span<const CMainCommand> SelectionCommands();
