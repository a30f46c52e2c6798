#pragma once
// The work of the "Select Hot-Spot items ..." dialog: the HotSpot topics it offers and the sending
// of copies of items into the chosen ones.

#include <vector>

class CCollectionData;
class CElementData;

// The topics under the root (the root too) that are HotSpots and not read-only, newest first.
std::vector<CCollectionData*> ListHotSpotTopics(CElementData* root);

struct CHotSpotSendResult {
    int copies = 0;  // copies added to topics
    int refused = 0; // item and topic pairs not sent: the topic is the item or inside it, or took no child
    int removed = 0; // items taken from their places
};

// Adds a copy of each item to each topic (with the topic's linked clones). Sending an item into
// itself is refused with a warning. Without leaveCopy an item then leaves its place, but only
// when a copy of it reached a topic and no topic inside it took a copy of anything.
CHotSpotSendResult SendItemsToHotSpots(const std::vector<CElementData*>& items,
                                       const std::vector<CCollectionData*>& topics, bool leaveCopy);
