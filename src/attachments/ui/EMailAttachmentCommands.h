#pragma once
// The main window's "Save All Attachments ..." (1478) for an e-mail: its attachment items
// written into a folder the user picks.

class CMainFrame;

void InstallEMailAttachmentCommands(CMainFrame& frame);
