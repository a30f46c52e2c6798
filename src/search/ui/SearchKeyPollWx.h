#pragma once
// The key poll of the program's searches: a slice of a walk ends when events wait in the
// toolkit's queue or after 20 ms; a folder's content search stops for a key press waiting in
// the toolkit's queue or on the display's connection.

// Installs the poll in the search's host (null: the default, which never pauses).
void InstallSearchKeyPoll(bool install);
