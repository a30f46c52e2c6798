#pragma once
// Whether an item's maximised state comes from its frame flag, and so whether restoring it gives
// it a frame back.

class CElementData;

// A topic fills its parent whatever its frame flag says while topics may not have windows of their
// own (nested windows off).
bool StaysMaximized(CElementData& item);
// A rolled-up pin-up, or a maximised frame that does not stay maximised without its flag.
bool CanRestoreFrame(CElementData& item);
