#pragma once
// What the data-file dialogs share: their parent window and the archive-file browse button.

class wxTextCtrl;
class wxWindow;

// The program's main window while it stands, else none.
wxWindow* DataFileDialogParent();
// The save dialog for data files, starting from the edit's path; the chosen path replaces it.
void BrowseForArchiveFile(wxTextCtrl* edit);
