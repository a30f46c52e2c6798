/*
 * Runs the remote-site dialog in save mode on the caller's record, without a parent when the top
 * window is missing or already being deleted.
 */
#include "commands/ui/RemoteFileCommandsWx.h"

#include <wx/app.h>

#include "datafiles/ui/RemoteSiteDlg.h"

bool ChooseRemoteFileInDialog(const char* title, const char* extension, CRemoteFile& record)
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    CFileFromRemoteSiteDlg dialog(top && !top->IsBeingDeleted() ? top : nullptr);
    dialog.m_strTitle = title;
    dialog.m_strDefaultExt = extension;
    dialog.m_bSaveMode = true;
    dialog.SetRemoteFile(&record);
    return dialog.DoModal();
}
