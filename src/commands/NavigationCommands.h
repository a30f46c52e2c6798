#pragma once
// Commands that move through the tree and its windows: bookmarks, opening a topic's line,
// paging through the windows of a topic, the fields of a form, and the indent of a note's
// paragraph.

#include <span>

#include "foundation/CommandIds.h"

class CCollectionData;
class CElementData;
struct CMainCommand;

// The topic the window commands page through: the current item when it is a topic, else its
// parent.
CCollectionData* CurrentTopicOf(CElementData* item);
// Makes the next child of the topic without an open window current, walking the shown
// children down (or up) from the one leading to the current item; the last child looked at
// when every one has a window. Null when there is no other child.
CElementData* PageThroughWindows(CCollectionData* topic, bool down);
// The next (or previous) shown child of the topic after the one leading to the current item,
// wrapping round; in a form only its fields. Null when there is none.
CElementData* NextFieldOf(CCollectionData* topic, bool next);

// Expand/Collapse All: every topic below the topic is marked expanded (a topic without children,
// a form made only of fields and a data file not loaded stay as they are, closed) or collapsed.
void MarkExpandedDeep(CCollectionData* topic);
void MarkCollapsedDeep(CCollectionData* topic);

std::span<const CMainCommand> NavigationCommands();
