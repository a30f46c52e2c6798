#include "images/ImagesInstall.h"

#include <wx/settings.h>

#include "attachments/AttachmentsHost.h"
#include "attachments/ui/AttachmentPictures.h"
#include "images/Dib.h"
#include "images/ImagesHost.h"
#include "images/PictureLoader.h"
#include "elements/PrintContext.h"
#include "images/ui/DibDraw.h"
#include "images/ui/ImageImport.h"
#include "images/ui/ImageView.h"
#include "images/ui/ImagesOptionsPage.h"
#include "images/ui/WxDib.h"

namespace {

class CWxImagesEnvironment final : public IImagesEnvironment
{
public:
    COLORREF GetWindowColor() override
    {
        const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
        return RGB(window.Red(), window.Green(), window.Blue());
    }
    void DrawPrintedTile(CPrintContext& context, const CDIBitmap& bitmap, const RECT& destination,
                         const RECT& source) override
    {
        if (wxDC* dc = context.GetWxDC())
            DrawDib(bitmap, *dc, destination, source);
    }
};

// Attachment pictures decode here; the icons of file types stay the attachments' own.
class CImageAttachmentPictures final : public IAttachmentPictureHost
{
public:
    std::shared_ptr<CAttachmentPicture> DecodePicture(const std::string& bytes, const std::string& kind) override
    {
        CDIBitmap bitmap;
        if (bytes.empty() ||
            !DecodePictureFile(bitmap, reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), kind))
            return nullptr;
        const wxImage image = DibToWxImage(bitmap);
        if (!image.IsOk())
            return nullptr;
        return std::make_shared<CWxAttachmentPicture>(wxBitmap(image));
    }
    std::shared_ptr<CAttachmentPicture> GetFileIcon(const std::string& fileName) override
    {
        return m_icons.GetFileIcon(fileName);
    }

private:
    CWxAttachmentPictureHost m_icons;
};

} // namespace

void InstallImagesWindows()
{
    static CWxImagesEnvironment environment;
    static CImageAttachmentPictures attachmentPictures;
    ImagesHost().environment.Install(&environment);
    AttachmentsHost().pictures.Install(&attachmentPictures);
    InstallImageCommandsUi();
    RegisterImageViews();
    RegisterImagesOptionsPage();
}
