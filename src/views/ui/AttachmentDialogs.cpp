/*
 * Shows the file and folder dialogs behind the attachment commands, with the main window as
 * parent. One object, installed in the document host, answers through IAttachmentDialogs. Each
 * method returns false on cancel and then leaves the caller's variable as it was.
 */
#include "views/ui/AttachmentDialogs.h"

#include <wx/app.h>
#include <wx/filedlg.h>

#include "document/DocAttachments.h"
#include "foundation/ui/FileDlg.h"

namespace {

wxWindow* MainWindow()
{
    // Null, which leaves a dialog without a parent, when there is no application or its top window
    // is already going away.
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
        // Inserting at the front restores the listed order: c, b, a becomes a, b, c.
        for (std::string path; chooser.GetNextPathName(path);)
            paths.insert(paths.begin(), path);
        return !paths.empty();
    }

    bool ChooseSaveFile(const std::string& title, std::string& path) override
    {
        CFileChooser chooser(title, true, wxFD_OVERWRITE_PROMPT, 8, MainWindow());
        chooser.SetFilter("All Files (*.*)|*.*");
        chooser.m_path = path;
        if (chooser.DoModal() == 0)
            return false;
        path = chooser.m_path;
        return !path.empty();
    }

    bool ChooseFolder(std::string& folder) override
    {
        // Starts at the folder accepted last; a cancelled dialog does not change it.
        std::string chosen = m_lastFolder;
        if (!BrowseForFolder(chosen, "Save all attachments to ...", MainWindow()))
            return false;
        folder = m_lastFolder = chosen; // for the rest of the run
        return true;
    }

private:
    std::string m_lastFolder;
};

} // namespace

void InstallAttachmentDialogs()
{
    // Static, because its address stays installed after the return.
    static CWxAttachmentDialogs dialogs;
    DocumentHost().attachmentDialogs.Install(&dialogs);
}
