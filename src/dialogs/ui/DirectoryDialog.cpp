#include "dialogs/ui/DirectoryDialog.h"

#include <filesystem>
#include <system_error>

#include <wx/app.h>

#include "platform/ui/WxText.h"

std::string CDirectoryDialog::StartFolder(const std::string& initialFolder)
{
    if (!initialFolder.empty())
        return initialFolder;
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : current.string();
}

CDirectoryDialog::CDirectoryDialog(wxWindow* parent, const std::string& initialFolder, long style)
    : wxDirDialog(parent, "Directory Picker", CodePageToWx(StartFolder(initialFolder)), style),
      m_folder(StartFolder(initialFolder))
{
}

int CDirectoryDialog::ShowModal()
{
    const int result = wxDirDialog::ShowModal();
    m_folder = result == wxID_OK ? WxToCodePage(GetPath()) : std::string();
    return result;
}

bool PickDirectory(std::string& folder, const std::string& initialFolder)
{
    CDirectoryDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, initialFolder);
    const bool chosen = dialog.ShowModal() == wxID_OK && !dialog.GetFolder().empty();
    folder = dialog.GetFolder();
    return chosen;
}
