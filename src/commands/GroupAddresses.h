#pragma once
// The e-mail addresses of the selected items and everything below them, collected for a new
// group delivery under the progress dialog.

#include <set>
#include <string>

class CElementData;
class CUPDialogRecord;

// The selected lines' items (with no multi-selection the current item, resolved through its
// parent) walked under the progress dialog "Korvane" with the text "Generating Group
// Delivery...". False when the dialog did not end with OK (cancelled); addresses holds what was
// found.
bool CollectGroupDeliveryAddresses(std::set<std::string>& addresses);

// One step of the walk: the item's own addresses, the visited count and the progress, then for
// a topic its children from the last to the first. True when the walk was cancelled.
bool CollectAddressesInSubtree(CElementData* item, std::set<std::string>& addresses, const CUPDialogRecord& progress,
                               int& visited, int total);
