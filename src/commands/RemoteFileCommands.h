#pragma once
// New data files from the main window: one saved where the New File dialog says (774 and 1245,
// 1281 for a shared one), one on a site (1405, 1445 for a shared one) chosen in the site
// browser, and the cancelling of a running transfer (1505).

#include <span>

#include "foundation/CommandIds.h"

class CRemoteFile;
struct CItemCommandState;
struct CMainCommand;

// A new file chosen in the New File dialog inside the insertion topic: a data file (shared sets
// its shared mark), or an item bound to a new file of the other kinds.
void OnInsertNewFile(bool shared);
void OnUpdateInsertFile(int command, CItemCommandState& state);
// A new data file on a site, inside the insertion topic; shared sets its shared mark.
void OnInsertFileOnWeb(bool shared);
// Cancels the background transfer of the current data file's remote copy.
void OnCancelRemoteTransfer();
void OnUpdateCancelRemoteTransfer(int command, CItemCommandState& state);

std::span<const CMainCommand> RemoteFileCommands();
