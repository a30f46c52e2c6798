// How an image item leaves and enters the program: its bitmap, its own archive form and its
// virtual file on the clipboard and in drags, and a new item filled from pasted bitmap data.

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "attachments/Attachment.h"
#include "datafiles/RemoteFile.h"
#include "document/DocumentHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "images/BmpFile.h"
#include "images/Dib.h"
#include "images/ImageData.h"
#include "platform/Archive.h"
#include "platform/DataSource.h"
#include "platform/DropFiles.h"
#include "platform/File.h"
#include "topics/KorvaneArchive.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

UINT FileContentsFormat() { return RegisterClipboardFormat("FileContents"); }

// The local name of a remote file: the last part of its address without query or fragment; one
// that names no plain file here becomes "Image" with its extension.
std::string LocalNameOfRemoteFile(const std::string& url)
{
    // A missing separator falls out without a test: find_first_of gives npos and substr keeps the
    // whole text, and without a slash npos + 1 wraps to 0. So "a/b/photo.jpg?w=200" is cut to
    // "a/b/photo.jpg" and then to "photo.jpg".
    const std::string path = url.substr(0, url.find_first_of("?#"));
    std::string name = path.substr(path.find_last_of('/') + 1);
    // The name is later joined to a folder path, so an empty name, the two dot names, backslashes
    // and control characters are refused. The cast to unsigned char keeps bytes above 127, as in
    // UTF-8 names, from counting as negative and so as control characters.
    const bool plain = !name.empty() && name != "." && name != ".." &&
                       std::none_of(name.begin(), name.end(), [](char c) { return c == '\\' || (unsigned char)c < 32; });
    if (plain)
        return name;
    // The extension runs from the last dot: "a\b.png" becomes "Image.png", and an empty name
    // becomes plain "Image".
    const size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    // The character that spoiled the name may sit in the extension itself, which is then dropped
    // as well.
    if (std::any_of(extension.begin(), extension.end(), [](char c) { return c == '\\' || (unsigned char)c < 32; }))
        extension.clear();
    return "Image" + extension;
}

} // namespace

std::string CImageData::GetVirtualFileName()
{
    return ImageFileName(GetCaption(), GetCompressedImage().GetKind());
}

// True means that the format was dealt with, not that data was put on the source: an empty picture
// or one without a file name also ends in true. Formats not handled here go to the base class.
bool CImageData::RenderClipboardData(COleDataSource& source, UINT format)
{
    const CClipFormats& own = ClipFormats();
    if (format == own.image) {
        CMemFile file;
        try {
            CKorvaneArchive ar(&file, CArchive::store, 4096);
            Serialize(ar);
            // Close writes out what the archive still buffers, so it has to come before Detach
            // takes the memory from the file.
            ar.Close();
        } catch (const CArchiveException& e) {
            TraceOut("can't put elem in data source: %d\n", int(e.m_cause));
        } catch (const CException&) {
            TraceOut("can't put elem in data source: %d\n", 0);
        }
        source.CacheGlobalData(format, file.Detach());
        PutArchiveVersionOnSource(source, -1);
        PutItemTypeOnDataSource(source, ET_IMAGE);
        return true;
    }
    if (format == CF_DIB) {
        const CCompressedImage& image = GetCompressedImage();
        if (image.IsEmpty())
            return true;
        CDIBitmap bitmap;
        // A picture that can't be decompressed only leaves out the bitmap; the file form below
        // needs just the compressed bytes and is still offered.
        if (image.Decompress(bitmap)) {
            std::vector<BYTE> block = BitmapFileBytes(bitmap, false);
            if (!block.empty())
                source.CacheGlobalData(CF_DIB, std::move(block));
        }
        // The copy goes on with the picture as a file, for programs that take files.
        return RenderClipboardData(source, FileContentsFormat());
    }
    if (format == FileContentsFormat()) {
        const CCompressedImage& image = GetCompressedImage();
        if (image.IsEmpty())
            return true;
        const std::string name = GetVirtualFileName();
        if (name.empty())
            return true;
        CFileAttachment file;
        file.SetFileName(name);
        // The compressed bytes go out as they are stored, so the receiving program gets the
        // picture without another round of encoding.
        file.SetBytes(std::string(image.GetBytes().begin(), image.GetBytes().end()));
        file.SetShowAsImage(false, true);
        file.RenderData(source);
        return true;
    }
    return CElementData::RenderClipboardData(source, format);
}

// Both tests come before the first write, so on false neither entry nor source has been changed.
// The index has to be the position of entry among the caller's descriptors, because a drop target
// asks for file contents by that number.
bool CImageData::RenderAsVirtualFile(COleDataSource& source, BYTE* entry, int index)
{
    const CCompressedImage& image = GetCompressedImage();
    if (image.IsEmpty() || !entry)
        return false;
    const std::string name = GetVirtualFileName();
    if (name.empty())
        return false;
    const std::vector<BYTE>& bytes = image.GetBytes();
    // The size in the descriptor is taken from the same bytes that are cached below, so the two
    // agree.
    FillFileDescriptor(entry, name, bytes.size());
    source.CacheGlobalData(FileContentsFormat(), bytes, index);
    return true;
}

// False stands for a format that is not taken or a block that does not compress. A source without
// bitmap data gives true and leaves the item as it was, so a caller that needs a picture must also
// test for an empty image.
bool CImageData::PasteFromData(const COleDataSource& data, UINT format)
{
    if (GetReadOnlySource())
        ASSERT_FAILED();
    if (format == ClipFormats().image) {
        // Own images come through the element format.
        ASSERT_FAILED();
        return false;
    }
    if (format != CF_DIB) {
        ASSERT_FAILED();
        return false;
    }
    const std::vector<BYTE>* block = data.GetData(CF_DIB);
    if (!block || block->empty())
        return true;
    EnsureExternalBodyLoaded();
    // A block that begins with a BMP file header has it skipped; one that does not compress
    // leaves the item empty and is reported, so that the caller drops the item.
    CCompressedImage image;
    // The block is compressed into a local image and reaches the item only on success.
    if (!image.CompressGlobalDib(block->data(), block->size(), CCompressedImage::CI_JPEG, 100, false, false))
        return false;
    StoreImage(image);
    return true;
}

// ---- Pictures pasted into topics and notes ------------------------------------------------------

namespace {

class CTopicPictures final : public ITopicPictures
{
public:
    // The caller receives a new item, or null when no picture came of the data.
    CElementData* ItemFromPicture(const COleDataSource& data, UINT format) override
    {
        CImageData* image = NewImageElement();
        if (!image)
            return nullptr;
        // The second test catches the case where PasteFromData returns true because there was no
        // bitmap block at all.
        if (!image->PasteFromData(data, format) || image->IsEmptyImage()) {
            // The suspender lives to the end of the block and so covers the delete: a discarded
            // item that the user never saw should leave no undo step.
            CUndoSuspender suspend(true);
            delete image;
            return nullptr;
        }
        return image;
    }
};

class CDocPictures final : public IDocPictures
{
public:
    bool TakesPictures() override { return true; }
    bool PictureOfItem(CElementData& item, std::string& name, std::string& bytes) override
    {
        CImageData* image = item.AsImage();
        return image && PictureOf(*image, name, bytes);
    }
    // Runs the block through the same paste path as a topic item, using a temporary image. An
    // empty block passes PasteFromData with true and is then turned down by PictureOf, because the
    // image is still empty.
    bool PictureOfBitmap(const std::vector<BYTE>& dib, std::string& name, std::string& bytes) override
    {
        COleDataSource data;
        data.CacheGlobalData(CF_DIB, dib);
        CImageData image;
        return image.PasteFromData(data, CF_DIB) && PictureOf(image, name, bytes);
    }

private:
    static bool PictureOf(CImageData& image, std::string& name, std::string& bytes)
    {
        const CCompressedImage& picture = image.GetCompressedImage();
        if (picture.IsEmpty())
            return false;
        name = ImageNoteAttachmentName(image.GetCaption(), picture.GetKind());
        // The bytes are copied out, since PictureOfBitmap's image is gone when that call returns.
        // Both outputs count only when the result is true; with an empty name the bytes are
        // already filled although false is returned.
        bytes.assign(picture.GetBytes().begin(), picture.GetBytes().end());
        return !name.empty();
    }
};

} // namespace

// Gives the caller a loaded item to own, or null; an item whose file would not load is deleted
// here with undo suspended.
CImageData* NewImageFromFile(const std::string& path)
{
    CImageData* image = NewImageElement();
    if (image && !image->LoadImageFile(path)) {
        CUndoSuspender suspend(true);
        delete image;
        return nullptr;
    }
    return image;
}

void InstallImagePictureHosts()
{
    // The hosts are given plain pointers, so the two objects are static and outlive this call.
    static CTopicPictures topics;
    static CDocPictures notes;
    TopicsHost().pictures.Install(&topics);
    DocumentHost().pictures.Install(&notes);
}

// ---- The import's loading -----------------------------------------------------------------------

void LoadImageFiles(const std::vector<std::string>& paths, std::vector<CImageData*>& images)
{
    // Failures are counted and reported once after the loop instead of file by file. With three
    // paths, one failure gives the "Some of the files" message and three give "Could not open"; an
    // empty list shows nothing.
    int failed = 0;
    for (const std::string& path : paths) {
        CImageData* image = NewImageElement();
        if (image && image->LoadImageFile(path)) {
            // Loaded items are added behind what the list already holds, and the caller owns them.
            images.push_back(image);
            continue;
        }
        ++failed;
        CUndoSuspender suspend(true);
        // Also reached when no item could be made; deleting null does nothing.
        delete image;
    }
    if (failed == 0)
        return;
    if (failed == int(paths.size()))
        SafeMessageBox("Could not open selected file(s). Make sure they\nare not used by an other program or person\n"
                       "and try again.",
                       Msg::IconStop);
    else
        SafeMessageBox("Some of the files could not be opened. Make sure\nthey are not used by an other program or "
                       "person\nand try again.",
                       Msg::IconInformation);
}

// Downloads into a new temporary folder, loads from there and removes the folder. The result tells
// whether the download worked: a file that arrives but can't be loaded still gives true, after
// LoadImageFiles has shown its message.
bool LoadRemoteImageFile(CRemoteFile& record, std::vector<CImageData*>& images)
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::string folder = (fs::temp_directory_path(error) / "kvimgXXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and folder holds the real path afterwards.
    if (error || !mkdtemp(folder.data())) {
        SafeMessageBox("Could not open selected file(s). Make sure they\nare not used by an other program or person\n"
                       "and try again.",
                       Msg::IconStop);
        return false;
    }
    std::string local = (fs::path(folder) / LocalNameOfRemoteFile(record.m_strURL)).string();
    const bool fetched = record.Connect(local, false, false, true);
    if (fetched)
        LoadImageFiles({local}, images);
    // Runs after a failed download too, and only once loading has finished with the file. The
    // overload with an error code reports a failed removal there instead of throwing.
    fs::remove_all(folder, error);
    return fetched;
}

// Turns items into bare compressed images that the caller owns. Each image is copied before its
// item is deleted, and the list is emptied at the end so that no pointer to a deleted item stays
// in it.
void TakeCompressedImages(std::vector<CImageData*>& items, std::vector<CCompressedImage*>& images)
{
    for (CImageData* item : items) {
        images.push_back(new CCompressedImage(item->GetCompressedImage()));
        CUndoSuspender suspend(true);
        delete item;
    }
    items.clear();
}
