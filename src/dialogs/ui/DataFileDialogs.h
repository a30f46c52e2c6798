#pragma once
// What the data-file dialogs share: their parent window, the archive-file browse button, and
// their installation at start-up.

class wxTextCtrl;
class wxWindow;

// The program's main window while it stands, else none.
wxWindow* DataFileDialogParent();
// The save dialog for data files, starting from the edit's path; the chosen path replaces it.
void BrowseForArchiveFile(wxTextCtrl* edit);
// Installs the automatic archiving's confirmation.
void InstallDataFileDialogs();
