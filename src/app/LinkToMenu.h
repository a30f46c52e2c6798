#pragma once
// The main window's "Link to" popup, completed before it opens: "Last started" with the caption
// of the item whose link was started last, then one entry for each other link of the tree.

#include <cstdint>

class CBuiltMenu;
class CElementData;

// Captions in the popup are cut to this many characters.
constexpr int kLinkToCaptionLength = 20;

// The first entry (Create Link, 925) reads "&Last started - \"caption\"", or "&Last started" when
// the item with the pending link id is found neither from current nor from root. Every further
// entry goes; the items of the tree that carry a link other than the pending one (one for each
// link, as CElementData::CollectLinkedVisitor picks them) follow a separator as entries 45000 up
// (at most 46000): the caption in double quotes, the item's icon, its link id as item data, and
// greyed unless canLink. Answers whether the entries changed.
bool RebuildLinkToMenu(CBuiltMenu& menu, CElementData* current, CElementData* root, bool canLink);

// The link id the entry of command names, 0 when menu has no such entry.
std::uint32_t LinkIdOfLinkToEntry(const CBuiltMenu* menu, int command);
