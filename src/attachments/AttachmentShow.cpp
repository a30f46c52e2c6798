/*
 * Works out how large an attachment is displayed, and decodes, keeps and drops the picture behind
 * it. Measure is the centre: it decodes through DecodePicture, picks thumbnail, custom or natural
 * size, and falls back to icon and name when nothing can be decoded. MakeDecodeAhead can start a
 * thumbnail's decoding earlier, and DecodePicture takes over that job's result when the size fits.
 * m_picture, m_decodeAhead and the AF_THUMBNAIL flag tie these steps together, so a change of
 * bytes must go through FreePicture.
 */
#include "attachments/AttachmentShow.h"

#include <algorithm>
#include <cctype>

#include "app/AppSettings.h"
#include "attachments/Attachment.h"
#include "attachments/OleAttachment.h"
#include "attachments/PictureDecodeQueue.h"
#include "crypto/Pgp.h"
#include "document/DocData.h"
#include "elements/ContextMenu.h"
#include "foundation/CommandIds.h"
#include "foundation/FontMetrics.h"
#include "foundation/FontUtil.h"
#include "foundation/UtilFiles.h"
#include "platform/AsciiText.h"

// The longer side fills the box and the other follows the ratio r, cut to whole pixels. At 96
// pixels per inch and 2 inches, 800 x 400 gives r = 2 and 192 x 96; 400 x 800 gives 96 x 192. A
// side of zero or less gives an empty box and avoids a division by zero.
CAttachmentSize ThumbnailBox(int w, int h, int dx, int dy, double thumbnailInches)
{
    if (w <= 0 || h <= 0)
        return {};
    const double r = static_cast<double>(w) / h;
    if (w < h)
        return {static_cast<int>(r * dx * thumbnailInches), static_cast<int>(dy * thumbnailInches)};
    return {static_cast<int>(dx * thumbnailInches), static_cast<int>(dy * thumbnailInches / r)};
}

bool IsLargerThanThumbnailBox(int w, int h, int dx, int dy, double thumbnailInches)
{
    if (w <= 0 || h <= 0)
        return false;
    const CAttachmentSize box = ThumbnailBox(w, h, dx, dy, thumbnailInches);
    return box.width < w || box.height < h;
}

// Scales by the larger resolution over the smaller, so the result does not shrink: 96 pixels from
// a 96 dpi screen become 96 * 600 / 96 = 600 on a 600 dpi printer. A resolution of zero leaves the
// value as it is; MulDiv rounds and keeps the product from overflowing.
CAttachmentSize ScaleToDevice(CAttachmentSize size, int screenX, int screenY, int deviceX, int deviceY)
{
    const auto scale = [](int value, int screen, int device) {
        const int low = std::min(screen, device), high = std::max(screen, device);
        return low > 0 ? MulDiv(value, high, low) : value;
    };
    return {scale(size.width, screenX, deviceX), scale(size.height, screenY, deviceY)};
}

std::string WrapDisplayName(IMeasureContext& dc, const std::string& displayName, int wrapWidth)
{
    std::string text = displayName;
    WrapTextToWidth(text, wrapWidth, dc, nullptr);
    return text;
}

// With a 32 pixel icon, a name wider than 128 is wrapped. Two lines of 100 and 60 at a line height
// of 16 then give a width of max(32, 100 + 4) = 104 and a height of 32 + 32 + 4 = 68.
CAttachmentSize MeasureIconForm(IMeasureContext& dc, const std::string& displayName, int screenX, int screenY)
{
    CAttachmentSize size = ScaleToDevice({kAttachmentIconSize, kAttachmentIconSize}, screenX, screenY,
                                         dc.PixelsPerInchX(), dc.PixelsPerInchY());
    if (displayName.empty())
        return size;
    const TEXTMETRIC tm = dc.ReadTextMetrics();
    int textWidth = dc.TextExtent(displayName);
    int textHeight = tm.tmHeight;
    if (textWidth > 4 * size.width) {
        const std::string wrapped = WrapDisplayName(dc, displayName, 4 * size.width);
        textWidth = 0;
        textHeight = 0;
        size_t start = 0;
        for (;;) {
            // The wrapped text parts its lines with '\r'; find gives npos on the last one, which
            // min turns into the end of the text.
            const size_t end = std::min(wrapped.find('\r', start), wrapped.size());
            size_t last = end;
            while (last > start && wrapped[last - 1] == ' ')
                --last;
            textWidth = std::max(textWidth, dc.TextExtent(wrapped.data() + start, static_cast<int>(last - start)));
            textHeight += tm.tmHeight;
            if (end == wrapped.size())
                break;
            start = end + 1;
        }
    }
    size.width = std::max(size.width, textWidth + 4);
    size.height += textHeight + 4;
    return size;
}

// Judges by the extension alone: "SCAN.JPE" gives "jpeg". An empty answer is no refusal;
// DecodePicture still hands the bytes to the host.
std::string PictureKindOf(const std::string& fileName)
{
    std::string extension = GetExtension(GetFileNamePart(fileName));
    for (char& c : extension)
        c = LowerAscii(c);
    if (extension == "png")
        return "png";
    if (extension == "jpg" || extension == "jpeg" || extension == "jpe")
        return "jpeg";
    if (extension == "bmp")
        return "bmp";
    return {};
}

// ---- File attachments: icon, picture and displayed size ----

double ThumbnailInches() { return theAppSettings.thumbnailSize > 0 ? theAppSettings.thumbnailSize : 2.0; }

namespace {

int OwnerBackground(const CFileAttachment& attachment)
{
    CElementData* owner = attachment.GetOwner();
    return owner ? static_cast<int>(owner->GetAttributes() & 0x1F) : 0;
}

// The owner lays its text out anew and repaints.
void TellOwner(const CFileAttachment& attachment, bool redraw)
{
    CElementData* owner = attachment.GetOwner();
    if (!owner)
        return;
    owner->SetModified(true);
    if (CDocData* doc = owner->AsDocument())
        doc->ResetText(false);
    if (redraw)
        owner->RedrawView();
}

// The side of the square a thumbnail is decoded to fill: the box's longer side on the screen.
int ThumbnailDecodeSide() { return static_cast<int>(GetScreenPixelsPerInch() * ThumbnailInches()); }

} // namespace

std::shared_ptr<CAttachmentPicture> CFileAttachment::GetIcon()
{
    if (!m_icon)
        m_icon = AttachmentsHost().pictures.Get().GetFileIcon(m_fileName.empty() ? m_displayName : m_fileName);
    return m_icon;
}

// Fills m_picture unless it is already there, be it reduced or whole; a caller that needs the
// whole one must go through GetPicture. After a true answer width and height are above zero.
bool CFileAttachment::DecodePicture()
{
    if (m_picture)
        return true;
    // A picture shown only as its thumbnail needs no more pixels than fill the box.
    const int side = m_shownAsImage && (m_flags & AF_THUMBNAIL) ? ThumbnailDecodeSide() : 0;
    const std::string* bytes = GetBytes();
    if (!bytes || bytes->empty()) {
        DropDecodeAhead();
        return false;
    }
    IAttachmentPictureHost& host = AttachmentsHost().pictures.Get();
    const std::string kind = PictureKindOf(m_fileName);
    if (host.DecodesOnWorkers(kind)) {
        std::shared_ptr<CDecodedPicture> decoded;
        // A job made for another size, such as a thumbnail job when the whole picture is wanted,
        // is not used; the bytes are then decoded here.
        if (m_decodeAhead && IsPictureDecodeFor(*m_decodeAhead, side, side))
            decoded = TakeDecodedPicture(*m_decodeAhead);
        else
            decoded = host.DecodePictureData(*bytes, kind, side, side);
        DropDecodeAhead();
        if (decoded)
            m_picture = host.MakePicture(*decoded);
    } else {
        DropDecodeAhead();
        m_picture = host.DecodePicture(*bytes, kind);
    }
    if (!m_picture || m_picture->width <= 0 || m_picture->height <= 0) {
        m_picture.reset();
        return false;
    }
    m_backgroundAtDecode = OwnerBackground(*this);
    return true;
}

void CFileAttachment::QueueDecodeAhead()
{
    std::vector<std::shared_ptr<CPictureDecodeJob>> jobs;
    MakeDecodeAhead(jobs);
    QueuePictureDecodes(jobs);
}

// Adds at most one job: a picture or job already present, a full-size picture, or a kind the host
// does not decode on workers needs none. The side must come from ThumbnailDecodeSide as in
// DecodePicture, or the result would not be accepted there.
void CFileAttachment::MakeDecodeAhead(std::vector<std::shared_ptr<CPictureDecodeJob>>& jobs)
{
    if (m_picture || m_decodeAhead || !m_shownAsImage || !(m_flags & AF_THUMBNAIL))
        return;
    IAttachmentPictureHost& host = AttachmentsHost().pictures.Get();
    const std::string kind = PictureKindOf(m_fileName);
    if (!host.DecodesOnWorkers(kind))
        return;
    // Shared bytes stay alive for the worker even when the attachment gets new ones meanwhile.
    std::shared_ptr<const std::string> bytes = GetSharedBytes();
    if (!bytes || bytes->empty())
        return;
    const int side = ThumbnailDecodeSide();
    m_decodeAhead = MakePictureDecode(host, std::move(bytes), kind, side, side);
    jobs.push_back(m_decodeAhead);
}

void CFileAttachment::DropDecodeAhead()
{
    if (!m_decodeAhead)
        return;
    CancelPictureDecode(*m_decodeAhead);
    m_decodeAhead.reset();
}

void CFileAttachment::FreePicture()
{
    DropDecodeAhead();
    m_picture.reset();
    m_icon.reset();
}

const CAttachmentPicture* CFileAttachment::GetPicture()
{
    if (!m_shownAsImage)
        return nullptr;
    // A reduced picture must go first, or DecodePicture would keep it as it is.
    if (m_picture && m_picture->IsReduced())
        m_picture.reset();
    if (!m_picture) {
        // The whole picture, also when it is shown as a thumbnail.
        const uint32_t flags = m_flags;
        // With the flag cleared DecodePicture takes side 0, the whole picture. The flags are put
        // back before the result is tested, so a failure does not lose the thumbnail setting.
        m_flags &= ~AF_THUMBNAIL;
        const bool decoded = DecodePicture();
        m_flags = flags;
        if (!decoded)
            return nullptr;
    }
    return m_picture.get();
}

const CAttachmentPicture* CFileAttachment::GetPictureForDrawing()
{
    if (m_picture && m_backgroundAtDecode != OwnerBackground(*this))
        FreePicture();
    return GetPicture();
}

const CAttachmentPicture* CFileAttachment::GetPictureForDrawing(int width, int height)
{
    if (m_picture && m_backgroundAtDecode != OwnerBackground(*this))
        FreePicture();
    if (!m_shownAsImage || !DecodePicture())
        return nullptr;
    // A reduced picture of 192 x 96 pixels serves up to that size, while a drawing width of 200
    // brings the whole picture, which then replaces the reduced one.
    if (m_picture->IsReduced() && (width > m_picture->pixelWidth || height > m_picture->pixelHeight))
        return GetPicture();
    return m_picture.get();
}

bool CFileAttachment::SetShowAsImage(bool on, bool onlyRecord)
{
    if (m_shownAsImage == on)
        return false;
    // Only records the state: no decoding, no modified mark and no repaint.
    if (onlyRecord) {
        m_shownAsImage = on;
        m_flags = on ? (m_flags | AF_SIZED) : (m_flags & ~AF_SIZED);
        return true;
    }
    // m_shownAsImage is still off here, so the whole picture is decoded; on failure nothing about
    // the display has changed.
    if (on && !DecodePicture())
        return false;
    m_shownAsImage = on;
    if (on) {
        m_flags |= AF_SIZED;
    } else {
        m_flags &= ~AF_SIZED;
        FreePicture();
    }
    m_modified = true;
    TellOwner(*this, true);
    return true;
}

bool CFileAttachment::IsLargerThanThumbnail() const
{
    if (!m_shownAsImage || !m_picture)
        return false;
    const int ppi = GetScreenPixelsPerInch();
    return IsLargerThanThumbnailBox(m_picture->width, m_picture->height, ppi, ppi, ThumbnailInches());
}

// Needs a decoded picture larger than the box, for switching off as well, since
// IsLargerThanThumbnail is false without one.
void CFileAttachment::SetShowAsThumbnail(bool on)
{
    if (((m_flags & AF_THUMBNAIL) != 0) == on || !IsLargerThanThumbnail())
        return;
    m_flags = on ? (m_flags | AF_THUMBNAIL) : (m_flags & ~AF_THUMBNAIL);
    m_flags |= AF_SIZED;
    m_modified = true;
    TellOwner(*this, true);
}

void CFileAttachment::ApplyInsertAsThumbnail(int windowWidth)
{
    const bool thumbnail = theAppSettings.insertImageAsThumbnail;
    m_flags = thumbnail ? (m_flags | AF_THUMBNAIL) : (m_flags & ~AF_THUMBNAIL);
    // A picture narrower than the window stays at its own size.
    if (thumbnail && windowWidth > 0 && DecodePicture() && m_picture->width < windowWidth)
        m_flags &= ~AF_THUMBNAIL;
}

void CFileAttachment::ResetSize()
{
    if (!m_shownAsImage || !m_picture)
        return;
    SetSize(m_picture->width, m_picture->height);
    m_modified = true;
    TellOwner(*this, true);
}

CAttachmentSize CFileAttachment::Measure(IMeasureContext& dc)
{
    const int screen = GetScreenPixelsPerInch();
    CAttachmentSize size;
    if (m_shownAsImage && !DecodePicture()) {
        // Switches to the icon form, so that later calls do not try the same bytes again until the
        // attachment is set to show as an image.
        m_shownAsImage = false;
        m_flags &= ~AF_SIZED;
    }
    if (m_shownAsImage) {
        size = {m_picture->width, m_picture->height};
        // A thumbnail only ever reduces: a picture within the box keeps its own size.
        if ((m_flags & AF_THUMBNAIL) &&
            IsLargerThanThumbnailBox(size.width, size.height, screen, screen, ThumbnailInches())) {
            size = ThumbnailBox(size.width, size.height, screen, screen, ThumbnailInches());
        } else {
            // The flag goes too, so a small picture can take its custom size, which counts only
            // when both sides are set.
            m_flags &= ~AF_THUMBNAIL;
            if (m_customWidth > 0 && m_customHeight > 0)
                size = {m_customWidth, m_customHeight};
        }
        // A 1600 x 800 picture becomes a thumbnail of 192 x 96 at 96 dpi and 2 inches, then 1200 x
        // 600 on a 600 dpi device.
        size = ScaleToDevice(size, screen, screen, dc.PixelsPerInchX(), dc.PixelsPerInchY());
    } else {
        size = MeasureIconForm(dc, m_displayName, screen, screen);
    }
    m_width = size.width;
    m_height = size.height;
    return size;
}

bool CFileAttachment::BuildContextMenu(CKorvaneMenu& menu, size_t position) const
{
    // Read top to bottom: Open, Save As, View as Image, Thumbnail, Reset Size, the PGP entry.
    auto* self = const_cast<CFileAttachment*>(this);
    // Each entry goes in at the same position and pushes the earlier ones down, so the code adds
    // them from the bottom up.
    if (IsPgpAvailable()) {
        if (HasPgpExtension(m_fileName))
            menu.InsertItem(position, "PGP &Decrypt...", ID_PGP_DECRYPT_ATTACHMENT);
        else
            menu.InsertItem(position, "PGP Encr&ypt...", ID_PGP_ENCRYPT_ATTACHMENT);
    }
    if (IsImage()) {
        if (m_shownAsImage && self->DecodePicture()) {
            if (m_width != m_picture->width || m_height != m_picture->height)
                menu.InsertItem(position, "Reset Si&ze", ID_RESET_ATTACHMENT_SIZE);
            if (IsLargerThanThumbnail())
                menu.InsertItem(position, "&Thumbnail", ID_VIEW_AS_THUMBNAIL);
        }
        menu.InsertItem(position, "View as &Image", ID_VIEW_AS_IMAGE);
    }
    menu.InsertItem(position, "Save &As...", ID_FILE_SAVE_AS);
    menu.InsertItem(position, "&Open...", ID_OPEN_ATTACHMENT);
    return true;
}

bool CAttachmentList::Measure(int number, IMeasureContext& dc, int32_t& width, int32_t& height)
{
    CAttachment* attachment = FindAttachment(number);
    if (!attachment)
        return false;
    const CAttachmentSize size = attachment->Measure(dc);
    width = size.width;
    height = size.height;
    return true;
}

void CAttachmentList::DecodePicturesAhead()
{
    // The jobs are gathered first and queued together. This pays before Measure, which otherwise
    // decodes each picture itself.
    std::vector<std::shared_ptr<CPictureDecodeJob>> jobs;
    for (CAttachment* attachment : Attachments())
        if (CFileAttachment* file = attachment->AsFileAttachment())
            file->MakeDecodeAhead(jobs);
    QueuePictureDecodes(jobs);
}

bool CAttachmentList::IsShownAsImage(int number) const
{
    const CAttachment* item = FindAttachment(number);
    return item && item->IsShownAsImage();
}

bool CAttachmentList::IsAttachedItem(int number) const
{
    CAttachment* item = FindAttachment(number);
    return item && item->AsElemAttachment();
}

bool CAttachmentList::SetShowAsImage(int number, bool on)
{
    CFileAttachment* item = FindFile(number);
    return item && item->SetShowAsImage(on, false);
}

bool CAttachmentList::SetShowAsThumbnail(int number, bool on)
{
    CFileAttachment* item = FindFile(number);
    if (!item)
        return false;
    // The item gives no result, so the flags before and after tell whether it changed.
    const uint32_t before = item->GetFlags();
    item->SetShowAsThumbnail(on);
    return item->GetFlags() != before;
}

bool CAttachmentList::ResetSize(int number)
{
    CFileAttachment* item = FindFile(number);
    // The item's ResetSize does nothing without a decoded picture, so it is decoded first.
    if (!item || !item->IsShownAsImage() || !item->DecodePicture())
        return false;
    item->ResetSize();
    return true;
}
