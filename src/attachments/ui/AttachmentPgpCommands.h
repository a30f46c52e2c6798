#pragma once
// "PGP Encr&ypt..." (1516) and "PGP &Decrypt..." (1517) on an Attachment item: from its window,
// and from the main window for an item whose window is not open (its right-click menu in the
// selector).

class CAttachmentData;
class CMainFrame;

// Nothing for a read-only item; the no-data message without bytes; otherwise the file goes
// through PGP and the item's selector line is redrawn. True when the file changed.
bool RunAttachmentPgpCommand(CAttachmentData& item, bool encrypt);
// Enabled for an item that is not read-only, has a file and is no part of a multiple selection.
bool IsAttachmentPgpCommandEnabled(CAttachmentData* item);

void InstallAttachmentPgpCommands(CMainFrame& frame);
