#pragma once
// The main window's commands of group deliveries.

class CMainFrame;

// "Remove Undeliverable Recipients" (61514) on the group delivery of the context menu, or the
// current one.
void InstallGroupDeliveryCommands(CMainFrame& frame);
