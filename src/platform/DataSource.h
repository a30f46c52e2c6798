#pragma once
// Clipboard formats and the data source that carries one copy's formats to the clipboard or into
// drag data, with the clipboard it goes to. The program installs the desktop's clipboard at
// start-up (PlatformHost().clipboard); until then the clipboard is this process's own.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Types.h"

// Standard formats (the system's numbers).
constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_HDROP = 15;

// Registered formats are numbered from 0xC000 in the order of registration; a name registered
// again gets its number again. An empty name gets 0, which is never offered.
UINT RegisterClipboardFormat(std::string_view name);
// The registered name of a format; empty for a standard or unknown number.
std::string GetClipboardFormatName(UINT format);

// Text data as a string: the bytes up to the first zero byte (all of them without one).
std::string TextUpToZero(const std::vector<BYTE>& bytes);

// The formats of one copy, in the order they were offered, each with its bytes.
class COleDataSource
{
public:
    // Offers data under a format and index (the item of a format offered once per file, as
    // "FileContents"; -1 for a format offered once); data offered before there is replaced.
    void CacheGlobalData(UINT format, std::vector<BYTE> data, int index = -1);
    bool HasFormat(UINT format) const;
    // The bytes of a format at index (-1: its first); null when not offered.
    const std::vector<BYTE>* GetData(UINT format, int index = -1) const;
    // Each format once, in the order first offered.
    std::vector<UINT> GetFormats() const;
    bool IsEmpty() const { return m_entries.empty(); }

    // Hands the source to the clipboard, which owns it from then on; false when the clipboard
    // refused it (it keeps what it had then).
    static bool SetClipboard(std::unique_ptr<COleDataSource> source);

private:
    struct CEntry
    {
        UINT format;
        int index;
        std::vector<BYTE> data;
    };
    std::vector<CEntry> m_entries;
};

class IClipboardHost
{
public:
    virtual ~IClipboardHost() = default;

    // MAY: replaces the clipboard's content by the source's formats; false when refused. By
    // default the process's own clipboard takes it.
    virtual bool SetClipboard(std::unique_ptr<COleDataSource> source);
    // MAY: the bytes of a format on the clipboard; false when it holds none. By default those of
    // the process's own clipboard.
    virtual bool GetClipboardData(UINT format, std::vector<BYTE>& data);
    // MAY: whether the clipboard offers the format; by default the process's own clipboard.
    virtual bool IsClipboardFormatAvailable(UINT format);
    // MAY: runs a drag of the source's formats with the allowed effects (1 copy, 2 move, 4 link)
    // until it is dropped or cancelled; answers the effect of the drop, 0 when none. By default
    // there is no drag (0).
    virtual int DoDragDrop(const COleDataSource& /*source*/, int /*allowedEffects*/) { return 0; }

private:
    std::unique_ptr<COleDataSource> m_content;
};

// How CF_DIB (a packed bitmap) meets the desktop's picture formats image/png and image/bmp; the
// images folder installs the codecs. Every method is MAY: by default nothing is converted (false).
class IClipboardPictureCodec
{
public:
    virtual ~IClipboardPictureCodec() = default;
    virtual bool PackedDibToPng(const std::vector<BYTE>& /*dib*/, std::vector<BYTE>& /*png*/) { return false; }
    virtual bool PngToPackedDib(const std::vector<BYTE>& /*png*/, std::vector<BYTE>& /*dib*/) { return false; }
    virtual bool PackedDibToBmp(const std::vector<BYTE>& /*dib*/, std::vector<BYTE>& /*bmp*/) { return false; }
    virtual bool BmpToPackedDib(const std::vector<BYTE>& /*bmp*/, std::vector<BYTE>& /*dib*/) { return false; }
};
