#include "images/ui/ImageImport.h"

#include <wx/filedlg.h>

#include <string>

#include "commands/CommandsHost.h"
#include "foundation/ui/FileDlg.h"
#include "images/ImageData.h"

namespace {

constexpr int kImageFolderKind = 7;

class CCommandImages final : public ICommandImages
{
public:
    CElementData* NewImageFromFile(const std::string& path) override { return ::NewImageFromFile(path); }
};

} // namespace

void InstallImageCommandsUi()
{
    static CCommandImages images;
    CommandsHost().images.Install(&images);
}

bool ChooseAndLoadImages(std::vector<CImageData*>& images)
{
    images.clear();
    CFileChooser chooser("Import Image", false, wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST, kImageFolderKind);
    chooser.SetFilter("Image Files (*.jpg;*.jpeg;*.jpe;*.png;*.bmp;*.gif;*.wmf)|*.jpg;*.jpeg;*.jpe;*.png;*.bmp;*.gif;"
                      "*.wmf|All Files (*.*)|*.*||");
    if (chooser.DoModal() == 0)
        return false;
    std::vector<std::string> paths;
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
