#pragma once
// "Directory Picker": the desktop's folder chooser, started at a folder (the current directory
// when none is given). OK gives the chosen folder; Cancel leaves the folder empty.

#include <string>

#include <wx/dirdlg.h>

class CDirectoryDialog : public wxDirDialog
{
public:
    CDirectoryDialog(wxWindow* parent, const std::string& initialFolder, long style = wxDD_DEFAULT_STYLE);
    int ShowModal() override;
    // Code-page text of the chosen folder; empty after Cancel.
    const std::string& GetFolder() const { return m_folder; }

    // The folder the dialog opens at.
    static std::string StartFolder(const std::string& initialFolder);

private:
    std::string m_folder;
};

// Runs the picker over the program's window; true with the folder chosen.
bool PickDirectory(std::string& folder, const std::string& initialFolder);
