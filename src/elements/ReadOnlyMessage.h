#pragma once
// The message of the read-only test: the item's caption and why it may not be changed.

class CElementData;

void ShowReadOnlyMessage(CElementData& item);
