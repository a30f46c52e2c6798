/*
 * Finds a usable parent window for data-file dialogs and runs the save dialog behind an archive
 * path's browse button.
 */
#include "dialogs/ui/DataFileDialogs.h"

#include <wx/app.h>
#include <wx/textctrl.h>

#include "datafiles/DataFilesHost.h"
#include "datafiles/FileData.h"
#include "platform/ui/WxText.h"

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
    // The request carries the path both ways; when the dialog reports false, the edit keeps its
    // text.
    if (DataFilesHost().application.Get().ShowDataFileDialog(request))
        edit->SetValue(CodePageToWx(request.path));
}
