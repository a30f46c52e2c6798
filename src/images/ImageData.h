#pragma once
// The "Image" item: one picture kept compressed inside an image cell value, so that it can stand
// for a database cell or a form field. It may be bound to an image file on disk, which it then
// loads on first use and writes back instead of keeping the picture in the data file.

#include <cstddef>
#include <string>
#include <vector>

#include "cells/CellProperty.h"
#include "elements/ElemData.h"
#include "foundation/CompressedImage.h"

class CDocData;
class CFileAttachment;
class CRemoteFile;

inline constexpr int kImageIcon = 65;
// Zoom kept with the picture: -1 fits the window, else a percentage in [5, 500].
inline constexpr int kImageZoomFit = -1;
int ClampZoomSetting(int zoom);


class CImageData : public CElementData
{
    KV_DECLARE_SERIAL(CImageData)
public:
    CImageData();
    CImageData(const CImageData& source);
    // The element's record, an empty picture (the attachment item changes into an image so).
    explicit CImageData(const CElementData& element);
    // The field's element record and a copy of its cell value.
    CImageData(const CElementData& field, const CCellProperty& value);
    ~CImageData() override;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override;
    CElementData* CreateSameType() const override;
    void CopyAttributes(CElementData* other) override;
    CImageData* AsImage() override { return this; }
    std::string GetTypeName() const override { return "Image"; }
    int GetTypeCode() const override { return ET_IMAGE; }
    int GetTypeGroup() const override { return EG_ITEM; }
    int GetSettingsType() const override { return ET_IMAGE; }
    int GetSearchType() const override { return 1024; }
    int GetKindIcon() override { return kImageIcon; }
    bool SupportsCollapse() const override { return true; }
    bool CanUseExternalFile() const override { return true; }
    bool HasEditMode() const override { return true; }
    bool EntersEditModeReadOnly() const override { return true; }
    bool CanBecomeAttachment() override { return true; }
    bool CanJoinWith(CElementData*) override { return false; }
    std::string GetInfoText() override;
    int32_t GetArchiveSize() override;
    int32_t GetMemorySize(bool countSelf) override;
    bool IsSameAs(CElementData* other) override;
    void SetCaption(const std::string& text) override;

    // The item toolbar, the item's menu and printing (ImageItemHooks.cpp).
    int GetItemToolbarFlags() override;
    int GetItemToolbarButtonCount() override;
    const CItemToolbarButton* GetItemToolbarButton(int index) override;
    int GetItemToolbarBitmap() override;
    bool BuildContextMenu(CKorvaneMenu* menu) override;
    // While the image is open in the workspace: the background colour is a step of the view's
    // history, the caption colour is the painting pen's; collapsing sizes the picture again.
    void SetBackgroundColor(int index) override;
    void SetCaptionColor(int index) override;
    void SetCollapsed(bool on) override;
    int PrintItem(CPrintContext& context) override;

    // The bound file: loaded into a temporary item with the picture messages off, written,
    // replaced by a placeholder while it is not loaded.
    bool LoadExternalFile() override;
    bool SaveExternalFile() override;
    bool CloseForExternalFile() override;
    void OnExternalFileLoaded() override;
    // The picture of a file attachment (by its file name's extension): 0 when taken, -1 without
    // an attachment, -2 when the picture cannot be taken.
    int AttachFile(void* attachment) override;

    // Exchange (ImageExchange.cpp).
    bool RenderClipboardData(COleDataSource& source, UINT format) override;
    bool CanRenderAsFile() const override { return true; }
    bool RenderAsVirtualFile(COleDataSource& source, BYTE* entry, int index) override;
    // Fills the new item from CF_DIB data: true for CF_DIB (also when nothing could be taken, the
    // item then stays empty), false for any other format.
    bool PasteFromData(const COleDataSource& data, UINT format);
    // The name the picture has as a file outside the program: the caption's title (or "Image")
    // and the extension of the stored kind.
    std::string GetVirtualFileName();

    // Conversions (ImageConversions.cpp).
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;
    int ConvertInto(int typeCode, int arg) override;
    int ConvertToNote();
    int ConvertToField(int typeCode);
    int ConvertToAttachment();
    int ConvertToImage();

    CCellProperty& GetImageProperty();
    // The picture, the bound file loaded first.
    const CCompressedImage& GetCompressedImage();
    void SetCompressedImage(const CCompressedImage& image, bool redraw);
    void MergeCellFormat(const CCellProperty& value, int flags);
    bool IsEmptyImage();

    // Filling the picture; true when it took one.
    bool LoadImageFile(const std::string& path);
    bool LoadFromAttachment(CFileAttachment* attachment);
    // The bytes of a picture file by the upper-cased extension: "BMP" (a BMP file), "PNG" and
    // "JPG", "JPEG", "JPE" (kept as they are), anything else through the picture loader.
    bool LoadImageBytes(const std::vector<BYTE>& bytes, const std::string& extension);
    bool SetImageFromGlobalDib(const std::vector<BYTE>& memory, CCompressedImage::Kind kind, int quality,
                               bool requireBmpHeader);
    bool LoadBmpFromStream(const std::vector<BYTE>& bytes);
    bool SetImageFromPngStream(const std::vector<BYTE>& bytes);
    bool SetImageFromJpegStream(const std::vector<BYTE>& bytes);
    bool SetImageFromPictureStream(const std::vector<BYTE>& bytes);
    bool CreateBlankImage();
    // Writes the picture (converted to the kind the path's extension names); with ask, asks
    // before an existing file is overwritten. False for an empty path, a refused overwrite, a
    // failed conversion or write.
    bool SaveImageToFile(const std::string& path, bool ask);

private:
    void ForceImageType();
    // Stores image in the cell value (replacing, with the has-value flag).
    void StoreImage(const CCompressedImage& image);

    CCellProperty m_value;
};

// The import's loading: a new image item (the caller owns it) per path that loads, appended to
// images; the failed ones are counted and told once, with a stop icon when all failed.
void LoadImageFiles(const std::vector<std::string>& paths, std::vector<CImageData*>& images);
// The import's file on a remote site (the record the chooser filled): fetched into a temporary
// file of its name, loaded as above, the temporary file deleted. False when nothing was fetched
// (the fetch tells its own failures).
bool LoadRemoteImageFile(CRemoteFile& record, std::vector<CImageData*>& images);
// Each item's picture as a new compressed image (the caller owns it), the items deleted.
void TakeCompressedImages(std::vector<CImageData*>& items, std::vector<CCompressedImage*>& images);

// A new image item (the caller owns it) holding the picture of the file, its caption the
// file's name; null when the file cannot be read as a picture.
CImageData* NewImageFromFile(const std::string& path);

// A new empty image item (the caller owns it), or null.
CImageData* NewImageElement();
// The kind, made by the factory, and its answers to the pictures pasted into topics and notes.
void RegisterImageItems();
void InstallImagePictureHosts();

// The name of a picture's attachment in a note: the whole caption (or "Image") with the stored
// kind's extension added unless it already ends so (any case). Empty for a kind without one.
std::string ImageNoteAttachmentName(const std::string& caption, CCompressedImage::Kind kind);
// The file of the attachment item an image becomes, and its virtual file: the caption's title
// (or "Image") and the kind's extension, always added. Empty for a kind without one.
std::string ImageFileName(const std::string& caption, CCompressedImage::Kind kind);
// Puts the image's picture into the note as a file attachment at position (-1: the caret); the
// note takes the image's element fields. False when nothing was inserted.
bool ConvertImageToNote(CImageData& image, CDocData& note, int32_t position);
