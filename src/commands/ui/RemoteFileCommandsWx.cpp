#include "commands/ui/RemoteFileCommandsWx.h"

#include <wx/app.h>

#include "commands/RemoteFileCommands.h"
#include "datafiles/ui/RemoteSiteDlg.h"

namespace {

class CWxRemoteFileCommandsHost : public IRemoteFileCommandsHost
{
public:
    bool ChooseRemoteFile(const char* title, const char* extension, CRemoteFile& record) override
    {
        wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        CFileFromRemoteSiteDlg dialog(top && !top->IsBeingDeleted() ? top : nullptr);
        dialog.m_strTitle = title;
        dialog.m_strDefaultExt = extension;
        dialog.m_bSaveMode = true;
        dialog.SetRemoteFile(&record);
        return dialog.DoModal();
    }
};

} // namespace

void InstallRemoteFileCommandsUi()
{
    static CWxRemoteFileCommandsHost host;
    SetRemoteFileCommandsHost(&host);
}
