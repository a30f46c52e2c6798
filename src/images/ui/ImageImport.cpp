/*
 * Runs a file chooser that can also offer a remote site, and passes the chosen files to the
 * loaders, which fill the caller's list. The compressed-image import is a second step over the
 * same chooser, converting the loaded items.
 */
#include "images/ui/ImageImport.h"

#include <wx/app.h>
#include <wx/filedlg.h>

#include <string>

#include "commands/CommandsHost.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/ui/RemoteSiteDlg.h"
#include "foundation/ui/FileDlg.h"
#include "images/ImageData.h"

namespace {

constexpr int kImageFolderKind = 7;

class CCommandImages final : public ICommandImages
{
public:
    // The leading :: reaches the global function; without it the method would call itself
    // endlessly.
    CElementData* NewImageFromFile(const std::string& path) override { return ::NewImageFromFile(path); }
};

} // namespace

void InstallImageCommandsUi()
{
    // Static, so the installed pointer stays valid after this function returns.
    static CCommandImages images;
    CommandsHost().images.Install(&images);
}

bool ChooseAndLoadImages(std::vector<CImageData*>& images)
{
    images.clear();
    CFileChooser chooser("Import Image", false, wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST, kImageFolderKind);
    chooser.SetFilter("Image Files (*.jpg;*.jpeg;*.jpe;*.png;*.bmp;*.gif;*.wmf)|*.jpg;*.jpeg;*.jpe;*.png;*.bmp;*.gif;"
                      "*.wmf|All Files (*.*)|*.*||");
    // Outlives the callback that captures it by reference, because it is read after the chooser
    // closes.
    CRemoteFile remote;
    chooser.OfferRemoteSite([&remote] {
        wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        CFileFromRemoteSiteDlg site(top && !top->IsBeingDeleted() ? top : nullptr);
        site.m_strTitle = "Import Image";
        site.SetRemoteFile(&remote);
        return site.DoModal();
    });
    if (chooser.DoModal() == 0)
        return false;
    if (chooser.RemoteChosen() && remote.m_bConfirmed) {
        LoadRemoteImageFile(remote, images);
        // True means not cancelled; the loader's outcome is not checked here.
        return true;
    }
    std::vector<std::string> paths;
    // Inserting at the front reverses the chooser's order: a, b, c becomes c, b, a.
    for (std::string path; chooser.GetNextPathName(path);)
        paths.insert(paths.begin(), path);
    LoadImageFiles(paths, images);
    return true;
}

bool ImportImageFiles(std::vector<CCompressedImage*>& images)
{
    images.clear();
    std::vector<CImageData*> items;
    if (!ChooseAndLoadImages(items))
        return false;
    TakeCompressedImages(items, images);
    return true;
}
