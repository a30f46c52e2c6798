/*
 * Lets the user pick bookmark files for the favorites import and ties that import to its
 * main-window command. The paths go to the caller as UTF-8 strings through the installed host.
 */
#include "import_export/ui/FavoritesCommand.h"

#include <wx/filedlg.h>

#include "app/ui/MainFRM.h"
#include "import_export/BrowserFavorites.h"
#include "import_export/ImportExportHost.h"

namespace {

// Browsers keep their bookmarks in files of their own; each exports them as a Netscape-format
// bookmark file, which the user picks here.
class CWxFavoritesHost : public IFavoritesHost
{
public:
    explicit CWxFavoritesHost(CMainFrame& frame) : m_frame(frame) {}
    bool ChooseBookmarkFiles(std::vector<std::string>& paths) override
    {
        wxFileDialog dialog(&m_frame, "Import Favorites", wxEmptyString, "bookmarks.html",
                            "Bookmark files (*.htm;*.html)|*.htm;*.html|All files (*)|*",
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        wxArrayString chosen;
        dialog.GetPaths(chosen);
        // The paths are added behind whatever the caller's vector already holds; it is not cleared
        // first, and the result below looks at the whole vector.
        for (const wxString& path : chosen)
            paths.push_back(path.utf8_string());
        return !paths.empty();
    }

private:
    CMainFrame& m_frame;
};

} // namespace

void InstallFavoritesCommand(CMainFrame& frame)
{
    // One host exists at a time: a repeated call deletes the old one and installs one bound to the
    // new frame.
    static CWxFavoritesHost* host = nullptr;
    delete host;
    host = new CWxFavoritesHost(frame);
    ImportExportHost().favorites.Install(host);
    frame.SetCommandHandler(ID_IMPORT_FAVORITES, &OnImportFavorites,
                            [](wxUpdateUIEvent& event) { event.Enable(OnUpdateImportFavorites()); });
}
