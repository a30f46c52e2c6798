#include "attachments/AttachmentShow.h"

#include <algorithm>
#include <cctype>

#include "foundation/FontMetrics.h"
#include "foundation/FontUtil.h"
#include "foundation/UtilFiles.h"

CHostSlot<IAttachmentPictureHost>& AttachmentPictureHost()
{
    static CHostSlot<IAttachmentPictureHost> slot{"attachments: pictures"};
    return slot;
}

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

std::string PictureKindOf(const std::string& fileName)
{
    std::string extension = GetExtension(GetFileNamePart(fileName));
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "png")
        return "png";
    if (extension == "jpg" || extension == "jpeg" || extension == "jpe")
        return "jpeg";
    if (extension == "bmp")
        return "bmp";
    return {};
}
