#include "views/ui/AttachmentDialogs.h"

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>

#include "document/DocAttachments.h"
#include "foundation/ui/FileDlg.h"
#include "platform/ui/WxText.h"

namespace {

wxWindow* MainWindow()
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && !top->IsBeingDeleted() ? top : nullptr;
}

class CWxAttachmentDialogs : public IAttachmentDialogs
{
public:
    bool ChooseFiles(bool asImages, std::vector<std::string>& paths) override
    {
        CFileChooser chooser(asImages ? "Insert File Attachment..." : "Insert Attachment...", false,
                             wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST, asImages ? 7 : 8, MainWindow());
        chooser.SetFilter(asImages ? "Image Files (*.jpg;*.jpeg;*.jpe;*.png;*.bmp;*.gif;*.wmf)|"
                                     "*.jpg;*.jpeg;*.jpe;*.png;*.bmp;*.gif;*.wmf|All Files (*.*)|*.*"
                                   : "Korvane Bases (*.kvb)|*.kvb|All Files (*.*)|*.*");
        if (chooser.DoModal() == 0)
            return false;
        // The dialog hands its paths out from the last listed to the first.
        paths.clear();
        for (std::string path; chooser.GetNextPathName(path);)
            paths.insert(paths.begin(), path);
        return !paths.empty();
    }

    bool ChooseFolder(std::string& folder) override
    {
        wxDirDialog dialog(MainWindow(), "Save all attachments to ...", CodePageToWx(m_lastFolder),
                           wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        folder = WxToCodePage(dialog.GetPath());
        m_lastFolder = folder; // for the rest of the run
        return !folder.empty();
    }

private:
    std::string m_lastFolder;
};

} // namespace

void InstallAttachmentDialogs()
{
    static CWxAttachmentDialogs dialogs;
    SetAttachmentDialogs(&dialogs);
}
