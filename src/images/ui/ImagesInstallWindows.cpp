/*
 * Connects the image code to wxWidgets: system colour, printing, attachment pictures, toolbar
 * strip and the image view for column cells. InstallImagesWindows puts one long-lived object for
 * each into its host's slot, then registers the commands, views and options page. Attachment
 * pictures pass from a CDIBitmap through wxImage to a wxBitmap, either in one call from the file's
 * bytes or from pixels decoded earlier.
 */
#include "images/ImagesInstall.h"

#include <wx/settings.h>

#include "attachments/AttachmentsHost.h"
#include "attachments/ui/AttachmentPictures.h"
#include "database/ui/ColumnView.h"
#include "images/AttachmentPictureDecode.h"
#include "images/Dib.h"
#include "images/ImagesHost.h"
#include "images/PictureLoader.h"
#include "elements/PrintContext.h"
#include "images/ui/DibDraw.h"
#include "images/ui/ImageImport.h"
#include "images/ui/ImageToolbarPictures.h"
#include "images/ui/ImageView.h"
#include "images/ui/ImagesOptionsPage.h"
#include "images/ui/WxDib.h"

namespace {

class CWxImagesEnvironment final : public IImagesEnvironment
{
public:
    COLORREF GetWindowColor() override
    {
        // Asked anew at each call, so a changed system colour is picked up the next time.
        const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
        return RGB(window.Red(), window.Green(), window.Blue());
    }
    void DrawPrintedTile(CPrintContext& context, const CDIBitmap& bitmap, const RECT& destination,
                         const RECT& source) override
    {
        // A context without a wxDC draws nothing and reports nothing.
        if (wxDC* dc = context.GetWxDC())
            DrawDib(bitmap, *dc, destination, source);
    }
};

// Attachment pictures decode here (JPEG also on workers); the icons of file types stay the
// attachments' own.
class CImageAttachmentPictures final : public CCodecAttachmentPictures
{
public:
    // Null stands for empty bytes, a failed decode and a failed conversion alike, so the caller
    // cannot tell them apart.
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
    // The second half of a split decode: the pixels are ready and only the wxBitmap is made here,
    // which belongs on the user-interface thread.
    std::shared_ptr<CAttachmentPicture> MakePicture(const CDecodedPicture& decoded) override
    {
        // Pictures decoded by another implementation carry no CDIBitmap and give null.
        const auto* pixels = dynamic_cast<const CDibDecodedPicture*>(&decoded);
        if (!pixels)
            return nullptr;
        const wxImage image = DibToWxImage(pixels->bitmap);
        if (!image.IsOk())
            return nullptr;
        auto picture = std::make_shared<CWxAttachmentPicture>(wxBitmap(image));
        // The size comes from the decoder's result, not from the bitmap, so the two may differ
        // without the reported size changing.
        picture->width = decoded.width;
        picture->height = decoded.height;
        return picture;
    }
    std::shared_ptr<CAttachmentPicture> GetFileIcon(const std::string& fileName) override
    {
        return m_icons.GetFileIcon(fileName);
    }

private:
    CWxAttachmentPictureHost m_icons;
};

// A database column whose current cell holds a picture shows it in an image view.
class CImageCellViews final : public IColumnImageViews
{
public:
    // Each call makes a new view and keeps no pointer to it.
    CElementView* NewImageCellView(CColumnData&) override { return new CImageView; }
};

} // namespace

void InstallImagesWindows()
{
    // The slots receive the addresses of these objects, so they are static and outlive this
    // function; a second call would install the same ones again.
    static CWxImagesEnvironment environment;
    static CImageAttachmentPictures attachmentPictures;
    static CImageToolbarStrip toolbarStrip;
    static CImageCellViews cellViews;
    ColumnImageViews().Install(&cellViews);
    AppHost().itemToolbarStrips.Install(&toolbarStrip);
    ImagesHost().environment.Install(&environment);
    AttachmentsHost().pictures.Install(&attachmentPictures);
    InstallImageCommandsUi();
    RegisterImageViews();
    RegisterImagesOptionsPage();
}
