#pragma once
// What the main-window commands share: the window state they read, the item they act on, and
// small tree and selector helpers of the moves.

#include <string>
#include <vector>

class CCollectionData;
class CElementData;
class CSelectorLines;

// What the main-window commands read of the window around them.
struct CCommandScope {
    CSelectorLines* lines = nullptr; // the selector's lines with the multi-selection
    bool selectorOff = false;        // the selector is turned off for the item (width -2)
};

// The selector's lines as the main window answers them (CommandsHost().window).
CCommandScope GetCommandScope();

// The item window, not the selector, is the active pane.
bool IsItemViewActive();

// True when element lies below ancestor (not when they are the same).
bool IsInside(const CElementData* element, const CElementData* ancestor);

// The items of the selected lines (top line first) while several lines are selected, else none.
std::vector<CElementData*> SelectedElements(const CCommandScope& scope);

// The shown children of a topic from the top line down.
std::vector<CElementData*> ShownChildren(CCollectionData* topic);
// The selector lines the shown subtree of a topic takes below it: its shown children and the
// shown lines of expanded child topics.
int CountShownLinesBelow(CCollectionData* topic);

// Collapses a topic and its selector line (in the current filter mode).
void CollapseTopic(const CCommandScope& scope, CCollectionData* topic);

// The Recycle Bin a topic is or lies in; null outside one.
CElementData* RecycleBinOf(CCollectionData* topic);

// Moves an item out of its topic into another one at index (-1: at the top), both replayed on
// clones; a refused insertion puts the item back where it was. False when refused.
bool MoveToOtherTopic(CElementData* item, CCollectionData* into, int index);

// Freezes the selector's drawing for its scope.
class CRedrawLock
{
public:
    explicit CRedrawLock(CSelectorLines* lines);
    ~CRedrawLock();
    CRedrawLock(const CRedrawLock&) = delete;
    CRedrawLock& operator=(const CRedrawLock&) = delete;

private:
    CSelectorLines* m_lines;
};

// After a move of several items: they are selected again (listed from the top line down) and
// the item current before is made current again.
void ReselectMoved(const CCommandScope& scope, const std::vector<CElementData*>& moved, CElementData* current);

// printf-style text of a message with one number or text.
std::string FormatText(const char* format, int number);
std::string FormatText(const char* format, const std::string& text);
