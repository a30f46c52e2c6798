/*
 * Holds one compressed picture in the cell value m_value and moves it between the archive record,
 * a bound image file, attachments and raw bytes. Loading from a file or an attachment goes through
 * LoadImageBytes, which picks a decoder by extension; the decoder hands its result to StoreImage.
 * Readers that need the real picture call GetCompressedImage, because a bound item may hold just a
 * grey placeholder until its file has been read. Code that replaces m_value as a whole must call
 * ForceImageType afterwards, and a change of picture must drop the cached size.
 */
#include "images/ImageData.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "app/ExternalRequests.h"
#include "attachments/Attachment.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "images/BmpFile.h"
#include "images/Dib.h"
#include "images/ImagesHost.h"
#include "images/PictureLoader.h"
#include "platform/Archive.h"
#include "platform/AsciiText.h"
#include "platform/File.h"
#include "platform/SafeFile.h"
#include "platform/UiBridge.h"
#include "topics/ElementFactory.h"

KV_IMPLEMENT_SERIAL(CImageData, CElementData, 0)

namespace {

// Versions compare by character code: 'P' is 80 and 'T' is 84, so a record of version 82 passes
// the link test and fails the zoom test, while -1 passes both.
constexpr int kExternalLinkVersion = 'P';
constexpr int kZoomVersion = 'T';
// These two are compared with what GetFileTypeFromExtension returns in SaveImageToFile, so they
// must stay equal to its numbers.
constexpr int kFileTypeJpeg = 9;
constexpr int kFileTypePng = 10;

// A version of -1 is the current format.
bool FromVersion(int version, int from) { return version < 0 || version >= from; }

std::string UpperExtension(const std::string& name)
{
    return UpperAscii(GetExtension(name));
}

// Gives false when the file cannot be opened, is too long or reads short, and also when an
// exception comes up, such as a failed allocation in resize. An empty file is a success with an
// empty vector, so the caller's decoder has to cope with no bytes.
bool ReadWholeFile(const std::string& path, std::vector<BYTE>& bytes)
{
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite))
        return false;
    try {
        const uint64_t length = file.GetLength();
        // The limit keeps the cast to UINT below from cutting the length.
        if (length > 0x7FFFFFFF)
            return false;
        bytes.resize(size_t(length));
        if (length && file.Read(bytes.data(), UINT(length)) != UINT(length))
            return false;
    } catch (...) {
        return false;
    }
    return true;
}

// The quiet switch of the picture messages, on for the scope.
class CQuietImageErrors
{
public:
    // The call returns the former setting, which the destructor puts back, so scopes can nest: an
    // inner one ending inside an outer one leaves the messages off.
    CQuietImageErrors() : m_was(SetQuietImageErrors(true)) {}
    ~CQuietImageErrors() { SetQuietImageErrors(m_was); }
    // A copy would restore the switch a second time, at a moment of its own.
    CQuietImageErrors(const CQuietImageErrors&) = delete;
    CQuietImageErrors& operator=(const CQuietImageErrors&) = delete;

private:
    bool m_was;
};

CElementData* MakeImage() { return new (std::nothrow) CImageData; }

// A canvas of the colour, compressed as JPEG quality 100.
bool MakeCanvas(CCompressedImage& image, LONG width, LONG height, COLORREF color)
{
    CDIBitmap canvas;
    if (!canvas.Create(width, height, 24))
        return false;
    canvas.FillRect(RECT{0, 0, width, height}, color);
    return image.Compress(canvas, CCompressedImage::CI_JPEG, 100, false);
}

bool Reencode(CCompressedImage& image, CCompressedImage::Kind kind)
{
    // An equal kind returns before any conversion, so a JPEG saved as a JPEG keeps its bytes and
    // loses no quality.
    if (kind == image.GetKind())
        return true;
    return kind == CCompressedImage::CI_PNG ? image.ConvertToPng() : image.ConvertToJpeg();
}

// Pixels per metre as dots per inch.
long ToDpi(LONG perMetre) { return long(double(perMetre) * 0.0254 + 0.5); }

} // namespace

// The fit value has to be let through before the clamp, which would turn -1 into 5. Other values
// are forced into range: 0 becomes 5 and 900 becomes 500.
int ClampZoomSetting(int zoom)
{
    if (zoom == kImageZoomFit)
        return zoom;
    return std::clamp(zoom, 5, 500);
}

// ---- Construction ---------------------------------------------------------------------------------

CImageData::CImageData() { ForceImageType(); }

// Takes the cell value as it stands and reads no bound file, so the copy of an item not yet loaded
// starts with the placeholder too.
CImageData::CImageData(const CImageData& source) : CElementData(source), m_value(source.m_value)
{
    ForceImageType();
}

CImageData::CImageData(const CElementData& element) : CElementData(element) { ForceImageType(); }

CImageData::CImageData(const CElementData& field, const CCellProperty& value) : CElementData(field), m_value(value)
{
    ForceImageType();
}

CImageData::~CImageData() = default;

// Keeps the rule that m_value is of type CVT_IMAGE. It runs after construction, reading, copying
// and merging, since each of these can bring in a value of another type.
void CImageData::ForceImageType()
{
    if (m_value.GetValueType() != CVT_IMAGE)
        m_value.SetValueType(CVT_IMAGE, true);
}

CElementData* CImageData::Clone() const { return new (std::nothrow) CImageData(*this); }

CElementData* CImageData::CreateSameType() const { return new (std::nothrow) CImageData; }

void CImageData::CopyAttributes(CElementData* other)
{
    // The base attributes are taken over before the type of the other element is known. When that
    // element is no image, they have been copied already and just the picture stays as it was.
    CElementData::CopyAttributes(other);
    CImageData* image = other ? other->AsImage() : nullptr;
    if (!image) {
        ASSERT_FAILED();
        return;
    }
    m_value = image->m_value;
    ForceImageType();
}

CImageData* NewImageElement() { return new (std::nothrow) CImageData; }

void RegisterImageItems()
{
    RegisterElementCreator(ET_IMAGE, &MakeImage);
    InstallImagePictureHosts();
}

// ---- The picture --------------------------------------------------------------------------------

CCellProperty& CImageData::GetImageProperty()
{
    // A value can hold a picture without being marked as having one; it is marked here before the
    // caller sees it. No bound file is loaded on this path.
    if (!m_value.HasValueResolved() && !m_value.GetImage().IsEmpty())
        m_value.SetHasValue(true);
    return m_value;
}

const CCompressedImage& CImageData::GetCompressedImage()
{
    // The load can replace the picture in m_value, which is why even this plain read is not const
    // and may touch the disk.
    EnsureExternalBodyLoaded();
    return m_value.GetImage();
}

bool CImageData::IsEmptyImage() { return GetCompressedImage().IsEmpty(); }

void CImageData::StoreImage(const CCompressedImage& image)
{
    // Replacing the image can take the zoom with it, so the zoom is read first and set again
    // afterwards. An item that had none does not gain one.
    const int zoom = m_value.GetImageZoom();
    const bool hadZoom = m_value.HasImageZoom();
    m_value.SetImage(image, true);
    m_value.SetHasValue(true);
    if (hadZoom)
        m_value.SetImageZoom(zoom);
    // The cached archive size was worked out from the old picture.
    ClearSizeCache();
}

void CImageData::SetCompressedImage(const CCompressedImage& image, bool redraw)
{
    StoreImage(image);
    // An item without a view has nothing to repaint.
    if (redraw && HasView())
        RedrawView();
}

void CImageData::MergeCellFormat(const CCellProperty& value, int flags)
{
    m_value.MergeFormat(value, flags);
    // The merged format may carry the type of another kind of cell.
    ForceImageType();
}

// ---- The record ---------------------------------------------------------------------------------

void CImageData::Serialize(CArchive& ar)
{
    // The base part comes first in both directions: it fixes the byte order, and the binding state
    // tested below has to be in place before the picture part is handled.
    CElementData::Serialize(ar);
    if (ar.IsStoring()) {
        const int version = GetWriteVersion();
        if (!CanSaveExternalLink()) {
            // A bound item written for a version without the binding needs its file's picture,
            // not the placeholder (read here on the user-interface thread only).
            if (HasState(State::ExternalInForce) && !HasState(State::ExternalOpen) && IsUiThread())
                EnsureExternalBodyLoaded();
            const CCompressedImage& image = m_value.GetImage();
            if (image.IsEmpty()) {
                // The leading number says whether the picture is empty: 1 means that nothing
                // follows, 0 that the picture's own record does. An item saved with its link
                // writes neither.
                ar << DWORD(1);
            } else {
                ar << DWORD(0);
                // Storing reads the picture only.
                const_cast<CCompressedImage&>(image).Serialize(ar);
                m_value.SetHasValue(true);
            }
        }
        if (FromVersion(version, kZoomVersion))
            ar << int16_t(m_value.GetImageZoom());
        return;
    }

    const int version = GetReadVersion();
    // A bound item keeps its picture in its file from the version that stores the binding.
    if (HasState(State::ExternalInForce) && FromVersion(version, kExternalLinkVersion)) {
        // The writer left out both the flag and the picture for such an item, so nothing may be
        // read here; the next bytes are already the zoom.
        CloseForExternalFile();
    } else {
        DWORD empty = 0;
        ar >> empty;
        if (empty != 0) {
            CCompressedImage none;
            m_value.SetImage(none, true);
        } else {
            // Read into a local first, so that m_value keeps its former picture if the archive
            // throws halfway.
            CCompressedImage image;
            image.Serialize(ar);
            m_value.SetImage(image, true);
            m_value.SetHasValue(true);
        }
    }
    if (FromVersion(version, kZoomVersion)) {
        int16_t zoom = 0;
        ar >> zoom;
        // A number from the file is not trusted to be in range: a stored 0 becomes 5, while -1
        // stays the fit setting.
        m_value.SetImageZoom(ClampZoomSetting(zoom));
    }
    ForceImageType();
}

int32_t CImageData::GetArchiveSize()
{
    // Counts this class's part of the record. A bound item has the 2 bytes of the zoom alone, an
    // empty picture 4 + 2 = 6, and a picture of 1000 bytes 1000 + 8 + 2 = 1010. The sum is made in
    // 64 bits and capped, so a huge picture cannot turn it negative. CImageQualityCore::Apply
    // repeats this sum for its estimate, so the two must change together.
    return KeepArchiveSize([](CElementData& element) {
        auto& self = static_cast<CImageData&>(element);
        if (self.HasState(State::ExternalInForce))
            return int32_t(2);
        const CCompressedImage& image = self.m_value.GetImage();
        const int64_t picture = image.IsEmpty() ? 4 : int64_t(image.GetSize()) + 8;
        return int32_t(std::min<int64_t>(picture + 2, INT32_MAX));
    });
}

int32_t CImageData::GetMemorySize(bool countSelf)
{
    // The base is asked without its own object size, because sizeof *this already includes the
    // base part and would count it twice.
    const int64_t size = int64_t(CElementData::GetMemorySize(false)) + int64_t(m_value.GetImage().GetSize()) +
                         (countSelf ? int64_t(sizeof *this) : 0);
    return int32_t(std::min<int64_t>(size, INT32_MAX));
}

bool CImageData::IsSameAs(CElementData* other)
{
    if (!CElementData::IsSameAs(other))
        return false;
    CImageData* image = other ? other->AsImage() : nullptr;
    if (!image) {
        ASSERT_FAILED();
        return false;
    }
    // Comes last because it may read the bound files of both items from disk.
    return GetCompressedImage().IsEqual(image->GetCompressedImage());
}

void CImageData::SetCaption(const std::string& text)
{
    // RenameExternalFile may change this copy of the path. The file is renamed first: when that is
    // refused, both the binding and the caption stay as they were.
    std::string path = GetExternalFilePath();
    if (!RenameExternalFile(text, path))
        return;
    if (path != GetExternalFilePath())
        SetExternalFileRaw(path, GetExternalFileType());
    CElementData::SetCaption(text);
}

std::string CImageData::GetInfoText()
{
    std::string text = CElementData::GetInfoText();
    const CCompressedImage& image = GetCompressedImage();
    const SIZE size = image.GetPixelSize();
    text += "\r\nImage info:\r\n";
    text += "    Dimensions (X x Y): " + std::to_string(size.cx) + " x " + std::to_string(size.cy) + " pixels\r\n";
    text += "    Size in memory: " + std::to_string(image.GetSize()) + " bytes\r\n";
    text += "    DPI (X x Y): ";
    CDIBitmap bitmap;
    // The resolution comes from the decoded bitmap's header, so the whole picture is decompressed
    // for it. With 3780 pixels per metre, 3780 * 0.0254 + 0.5 is 96.512, which is cut to 96.
    if (image.Decompress(bitmap) && bitmap.GetHeader())
        text += std::to_string(ToDpi(bitmap.GetHeader()->biXPelsPerMeter)) + " x " +
                std::to_string(ToDpi(bitmap.GetHeader()->biYPelsPerMeter));
    else
        text += "Error";
    text += "\r\n";
    text += std::string("    Format: ") + (image.GetKind() == CCompressedImage::CI_JPEG ? "jpeg" : "png") + "\r\n";
    return text;
}

// ---- The bound file -----------------------------------------------------------------------------

bool CImageData::LoadExternalFile()
{
    // A temporary item takes the bytes because a failing decoder can still store an empty picture
    // (see SetImageFromPictureStream). This item keeps what it had unless the load succeeds.
    CImageData loaded;
    bool ok = false;
    {
        CQuietImageErrors quiet;
        std::vector<BYTE> bytes;
        const std::string& path = GetExternalFilePath();
        ok = ReadWholeFile(path, bytes) && loaded.LoadImageBytes(bytes, UpperExtension(GetFileNamePart(path)));
    }
    if (!ok)
        return false;
    // Just the picture is taken from the temporary item; the zoom of this one survives in
    // StoreImage.
    StoreImage(loaded.m_value.GetImage());
    return true;
}

// Writes without asking. SaveImageToFile gets the picture through GetCompressedImage, which asks
// for the bound file first, since m_value may still hold the placeholder.
bool CImageData::SaveExternalFile() { return SaveImageToFile(GetExternalFilePath(), false); }

bool CImageData::CloseForExternalFile()
{
    CElementData::CloseForExternalFile();
    // A grey pixel stands for the picture until the file is read.
    CCompressedImage placeholder;
    // Without memory for the pixel the placeholder is an empty picture, and the close still
    // succeeds.
    if (!MakeCanvas(placeholder, 1, 1, 0xC0C0C0))
        placeholder.Clear();
    m_value.SetImage(placeholder, true);
    ClearSizeCache();
    return true;
}

void CImageData::OnExternalFileLoaded()
{
    if (HasView())
        RedrawView();
}

// ---- Filling the picture ------------------------------------------------------------------------

bool CImageData::LoadImageBytes(const std::vector<BYTE>& bytes, const std::string& extension)
{
    // The comparison is exact, so the extension must be in upper case already: "bmp" would go to
    // the picture loader. The content is not looked at, so PNG bytes named .jpg are handed to the
    // JPEG reader and not to the PNG one.
    if (extension == "BMP")
        return LoadBmpFromStream(bytes);
    if (extension == "PNG")
        return SetImageFromPngStream(bytes);
    if (extension == "JPG" || extension == "JPEG" || extension == "JPE")
        return SetImageFromJpegStream(bytes);
    return SetImageFromPictureStream(bytes);
}

bool CImageData::LoadImageFile(const std::string& path)
{
    // A missing file counts as a caller's mistake and asserts; one that exists but cannot be read
    // or decoded just gives false.
    if (!FileExists(path)) {
        ASSERT_FAILED();
        return false;
    }
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    const std::string name = GetFileNamePart(path);
    if (!LoadImageBytes(bytes, UpperExtension(name)))
        return false;
    // The caption is set after the picture is in place. SetCaption reports nothing, so a refused
    // rename of a bound file leaves the old caption while the load still counts as done.
    SetCaption(name);
    return true;
}

bool CImageData::LoadFromAttachment(CFileAttachment* attachment)
{
    const std::string* bytes = attachment ? attachment->GetBytes() : nullptr;
    if (!bytes) {
        ASSERT_FAILED();
        return false;
    }
    const std::string name = GetFileNamePart(attachment->GetFileName());
    if (!LoadImageBytes(std::vector<BYTE>(bytes->begin(), bytes->end()), UpperExtension(name)))
        return false;
    SetCaption(name);
    return true;
}

int CImageData::AttachFile(void* attachment)
{
    // The cast checks nothing: the pointer must have been a CAttachment* when it became void*.
    auto* file = static_cast<CAttachment*>(attachment);
    CFileAttachment* fileAttachment = file ? file->AsFileAttachment() : nullptr;
    if (!fileAttachment)
        return -1;
    const int32_t selectorFile = GetSelectorFileId();
    // The selector file id is -1 during the load, which includes the SetCaption call, and is put
    // back whether or not the picture was taken.
    SetSelectorFileId(-1);
    const bool taken = LoadFromAttachment(fileAttachment);
    SetSelectorFileId(selectorFile);
    return taken ? 0 : -2;
}

bool CImageData::SetImageFromGlobalDib(const std::vector<BYTE>& memory, CCompressedImage::Kind kind, int quality,
                                       bool requireBmpHeader)
{
    CCompressedImage image;
    // Compression goes to a local image, and StoreImage runs on success alone, so a failure leaves
    // the present picture. The PNG and JPEG readers below work the same way.
    if (memory.empty() || !image.CompressGlobalDib(memory.data(), memory.size(), kind, quality, false, requireBmpHeader))
        return false;
    StoreImage(image);
    return true;
}

bool CImageData::LoadBmpFromStream(const std::vector<BYTE>& bytes)
{
    return SetImageFromGlobalDib(bytes, CCompressedImage::CI_JPEG, 100, true);
}

bool CImageData::SetImageFromPngStream(const std::vector<BYTE>& bytes)
{
    CCompressedImage image;
    if (!image.LoadFromStream(bytes.data(), bytes.size(), CCompressedImage::CI_PNG))
        return false;
    StoreImage(image);
    return true;
}

bool CImageData::SetImageFromJpegStream(const std::vector<BYTE>& bytes)
{
    CCompressedImage image;
    if (!image.LoadFromStream(bytes.data(), bytes.size(), CCompressedImage::CI_JPEG))
        return false;
    StoreImage(image);
    return true;
}

bool CImageData::SetImageFromPictureStream(const std::vector<BYTE>& bytes)
{
    CDIBitmap bitmap;
    if (bytes.empty() || !LoadPicture(bitmap, bytes.data(), bytes.size()))
        return false;
    if (!bitmap.HasPixels()) {
        // Unlike the other failures here, data that decodes to no pixels does change the item: its
        // picture is emptied, and the result is still false.
        StoreImage(CCompressedImage());
        return false;
    }
    CCompressedImage image;
    if (!image.Compress(bitmap, CCompressedImage::CI_JPEG, 100, bitmap.GetDepth() == 1))
        return false;
    StoreImage(image);
    return true;
}

bool CImageData::CreateBlankImage()
{
    CCompressedImage image;
    if (!MakeCanvas(image, 800, 600, GetBackgroundColor()))
        return false;
    StoreImage(image);
    return true;
}

bool CImageData::SaveImageToFile(const std::string& path, bool ask)
{
    if (path.empty())
        return false;
    const CCompressedImage& stored = GetCompressedImage();
    CCompressedImage::Kind wanted = stored.GetKind();
    const int type = GetFileTypeFromExtension(path);
    if (type == kFileTypePng)
        wanted = CCompressedImage::CI_PNG;
    else if (type == kFileTypeJpeg)
        wanted = CCompressedImage::CI_JPEG;
    // The conversion works on a copy, so saving a PNG item as .jpg leaves the item itself a PNG. A
    // path of neither known type keeps the stored kind.
    CCompressedImage converted(stored);
    if (!Reencode(converted, wanted))
        return false;
    // Asked after the conversion, so that nobody confirms an overwrite for a picture that could
    // not be converted.
    if (ask && FileExists(path) &&
        SafeMessageBox(path + "\n\nThis file already exists. Would you like to overwrite it?",
                       Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
        return false;
    // The file is replaced whole: a failed write leaves the old one.
    try {
        CSafeFile file(path);
        if (!file.Create())
            return false;
        const std::vector<BYTE>& bytes = converted.GetBytes();
        // An empty picture skips the write but still reaches Commit.
        if (!bytes.empty())
            file.File().Write(bytes.data(), UINT(bytes.size()));
        return file.Commit();
    } catch (...) {
        return false;
    }
}
