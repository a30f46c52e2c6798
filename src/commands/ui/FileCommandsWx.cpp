#include "app/ui/FrameBoundHost.h"
#include "commands/ui/FileCommandsWx.h"

#include <wx/filedlg.h>

#include <memory>

#include "app/AppHost.h"
#include "app/ui/MainFRM.h"
#include "commands/CommandsHost.h"
#include "commands/FileCommands.h"
#include "commands/FileFilter.h"
#include "commands/SelectorSizeCommands.h"
#include "commands/ui/RemoteFileCommandsWx.h"
#include "commands/ui/SendToFileWx.h"
#include "foundation/ui/FileDlg.h"

namespace {

// The file dialogs of the commands.
class CWxCommandFiles : public ICommandFiles
{
public:
    bool ChooseFolderToManage(std::string& folder) override
    {
        return BrowseForFolder(folder, "Choose file or folder to manage", nullptr);
    }
    bool ChooseFilesToOpen(COpenChoice& choice) override
    {
        CFileChooser chooser("Open", false, wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST, 2);
        CaFileFilter filters;
        filters.AddOpenFilters();
        chooser.SetFilter(filters.GetFilterString());
        chooser.m_defaultExtension = "kvb";
        const int index = chooser.DoModal();
        if (index == 0)
            return false;
        choice.fileType = filters.GetFileType(index);
        if (choice.fileType == FT_ALL_FILES)
            choice.fileType = FT_UNKNOWN;
        // The dialog hands its paths out from the last listed to the first.
        std::vector<std::string> paths;
        for (std::string path; chooser.GetNextPathName(path);)
            paths.insert(paths.begin(), path);
        choice.paths = std::move(paths);
        choice.readOnly = false; // the platform's dialog has no read-only box
        return !choice.paths.empty();
    }
    bool ChooseNewFile(std::string& path, int& fileType) override
    {
        CFileChooser chooser("New File", true, wxFD_OVERWRITE_PROMPT, 1);
        CaFileFilter filters;
        for (int code : {FT_KVB, FT_TEXT, FT_RTF, FT_DBF, FT_CSV, FT_TAB_DELIMITED, FT_DELIMITED, FT_JPEG, FT_PNG})
            filters.Add(code);
        chooser.SetFilter(filters.GetFilterString());
        chooser.m_defaultExtension = "kvb";
        const int index = chooser.DoModal();
        if (index == 0 || !chooser.GetNextPathName(path) || path.empty())
            return false;
        fileType = filters.GetFileType(index);
        return true;
    }
    bool ChooseRemoteFile(const char* title, const char* extension, CRemoteFile& record) override
    {
        return ChooseRemoteFileInDialog(title, extension, record);
    }
    bool ChooseRecipients(CSendToFileRequest& request) override { return ChooseRecipientsInDialog(request); }
    bool ChooseImageFiles(std::vector<std::string>& paths) override
    {
        CFileChooser chooser("Insert Image", false, wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST, 7);
        chooser.SetFilter("Image Files (*.jpg;*.jpeg;*.jpe;*.png;*.bmp;*.gif;*.wmf)|*.jpg;*.jpeg;*.jpe;*.png;*.bmp;"
                          "*.gif;*.wmf|All Files (*.*)|*.*||");
        if (chooser.DoModal() == 0)
            return false;
        paths.clear();
        for (std::string path; chooser.GetNextPathName(path);)
            paths.insert(paths.begin(), path);
        return !paths.empty();
    }
};

// The selector size commands on the main window.
class CWxSelectorSizeHost : public ISelectorSizeHost
{
public:
    explicit CWxSelectorSizeHost(CMainFrame& frame) : m_frame(frame) {}
    CMainLayout& GetLayout() override { return m_frame.GetLayout(); }
    void ApplySelectorSize() override { m_frame.ApplySelectorSize(); }
    int GetClientWidth() override { return m_frame.GetClientSize().x; }

private:
    CMainFrame& m_frame;
};

} // namespace

void InstallFileCommandsUi()
{
    static CWxCommandFiles files;
    CommandsHost().files.Install(&files);
}

void InstallSelectorSizeUi(CMainFrame& frame)
{
    static std::unique_ptr<CWxSelectorSizeHost> sizes;
    InstallForFrame(frame, AppHost().selectorSize, sizes, std::make_unique<CWxSelectorSizeHost>(frame));
}
