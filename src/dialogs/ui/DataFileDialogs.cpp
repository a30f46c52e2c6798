#include "dialogs/ui/DataFileDialogs.h"

#include <wx/app.h>
#include <wx/textctrl.h>

#include "commands/ArchiveCommands.h"
#include "commands/FileViewCommands.h"
#include "datafiles/DataFileHost.h"
#include "datafiles/FileData.h"
#include "dialogs/ui/ArchiveDataDlg.h"
#include "dialogs/ui/AutoArchiveDlg.h"
#include "dialogs/ui/FileReleaseDlg.h"
#include "platform/ui/WxText.h"

namespace {

class CArchiveDialogsHost : public IArchiveCommandsHost
{
public:
    void ShowArchiveData(CElementData* item) override { ShowArchiveDataDialog(item); }
    void ShowAutoArchiveOptions(CFileData* file) override { ::ShowAutoArchiveOptions(file); }
};

class CFileViewDialogsHost : public IFileViewHost
{
public:
    bool AskReleaseSettings(CFileReleaseRequest& request) override { return AskReleaseSettingsWithDialog(request); }
};

} // namespace

wxWindow* DataFileDialogParent()
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && !top->IsBeingDeleted() ? top : nullptr;
}

void BrowseForArchiveFile(wxTextCtrl* edit)
{
    CDataFileDialogRequest request;
    request.title = "Save As";
    request.saving = true;
    request.filter = GetDataFileFilter(true, false);
    request.path = WxToCodePage(edit->GetValue());
    request.extension = "kvb";
    if (GetDataFileHost().ShowDataFileDialog(request))
        edit->SetValue(CodePageToWx(request.path));
}

void InstallDataFileDialogs()
{
    static CArchiveDialogsHost archive;
    SetArchiveCommandsHost(&archive);
    static CFileViewDialogsHost fileView;
    SetFileViewHost(&fileView);
    SetAutoArchiveConfirmation(&ConfirmAutoArchiveWithDialog);
}
