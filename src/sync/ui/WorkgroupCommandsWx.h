#pragma once
// The workgroup commands of the main window: the Workgroup Syncbase dialog for a new master file
// or Workgroup Syncbase (1249) and for the properties (1250), the LAN sync wizard (1546), the
// Remote Sync Wizard (61547), and File | Close, which first synchronises the Workgroup Syncbases
// of the closing files that ask for it.

#include <functional>

class CMainFrame;
class wxWindow;

void InstallWorkgroupCommands(CMainFrame& frame);

// The close's wait for the workgroup transfers: a progress window over parent with Cancel, in
// which the posted calls run, until finished() holds (true) or Cancel or timeoutMs ends it (false).
bool WaitForWorkgroupTransfers(wxWindow* parent, const std::function<bool()>& finished, int timeoutMs);

class CWizardLANSync;
// 1546: the place refused as 1249 refuses it, else the wizard over parent and what its answers
// make; false when nothing was made.
bool RunLANSyncWizard(wxWindow* parent);
// What 1546 makes of a finished wizard; false when nothing was made (the reason shown).
bool ApplyLANSyncWizard(CWizardLANSync& wizard);
