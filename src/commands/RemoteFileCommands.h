#pragma once
// Data files on FTP or HTTP sites from the main window: a new data file on a site (1405, 1445 for
// a shared one) chosen in the site browser, and the cancelling of a running transfer (1505).

#include <span>

#include "foundation/CommandIds.h"

class CRemoteFile;
struct CItemCommandState;
struct CMainCommand;

// A new data file on a site, inside the insertion topic; shared sets its shared mark.
void OnInsertFileOnWeb(bool shared);
// Cancels the background transfer of the current data file's remote copy.
void OnCancelRemoteTransfer();
void OnUpdateCancelRemoteTransfer(int command, CItemCommandState& state);

std::span<const CMainCommand> RemoteFileCommands();
