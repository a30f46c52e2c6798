#pragma once
// The key poll of the program's searches: a slice of a walk ends when events wait in the
// toolkit's queue (the toolkit offers no look at the keys alone) or after 20 ms.

// Installs the poll in the search's host (null: the default, which never pauses).
void InstallSearchKeyPoll(bool install);
