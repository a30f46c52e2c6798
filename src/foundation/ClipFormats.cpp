/*
 * Registers the clipboard formats, writes and reads the small blocks that go beside copied items,
 * and chooses what a paste takes. Registration runs once, during static initialisation or at an
 * earlier first call, and the resulting numbers are shared by the functions here. A copy puts its
 * blocks on a COleDataSource; a paste can gather the clipboard into such an object with
 * ReadClipboardDataObject, pick a format with GetPreferredPasteFormat and then read that format's
 * bytes. The flag for cut items is kept apart from the data, so callers have to set it themselves.
 */
#include "foundation/ClipFormats.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "platform/PlatformHost.h"

namespace {

// Registered after the program's own formats, in this order.
constexpr const char* kOtherFormats[] = {
    "Native", "OwnerLink", "ObjectLink", "Embedded Object", "Embed Source", "Link Source",
    "Object Descriptor", "Link Source Descriptor", "FileName", "FileNameW", "FileContents",
    "FileGroupDescriptor", "Shell IDList Array", "Preferred DropEffect", "UniformResourceLocator",
    "Rich Text Format", "RichEdit Text and Objects", "HTML Format", "XlTable", "Biff5", "Biff4", "Biff3",
    "Biff", "Wk1", "Csv",
};

// The order of these calls matters: ReadClipboardDataObject walks the registered numbers upward,
// so moving a line can change the order in which formats are offered, and with it the choice of a
// paste.
CClipFormats Register()
{
    CClipFormats formats{};
    formats.element = uint16_t(RegisterClipboardFormat("Korvane Element"));
    formats.type = RegisterClipboardFormat("Korvane Type");
    formats.archiveVersion = RegisterClipboardFormat("Korvane Archive Version");
    formats.elementList = uint16_t(RegisterClipboardFormat("Korvane Element List"));
    formats.formattedText = RegisterClipboardFormat("Korvane Formatted Text");
    formats.attachments = RegisterClipboardFormat("Korvane Attachments");
    formats.dragInfo = RegisterClipboardFormat("Korvane Drag Info");
    formats.image = RegisterClipboardFormat("Korvane Image");
    formats.gridCells = RegisterClipboardFormat("Korvane Grid Cells");
    formats.multiSelection = RegisterClipboardFormat("Multi Selection Format");
    formats.selectorColumn = RegisterClipboardFormat("Selector Column Format");
    formats.selectorCell = RegisterClipboardFormat("Selector Cell Format");
    for (const char* name : kOtherFormats)
        RegisterClipboardFormat(name);
    formats.event = RegisterClipboardFormat("Korvane Event");
    formats.events = RegisterClipboardFormat("Korvane Events");
    return formats;
}

// At start-up, before the application's first statement.
const bool g_registeredAtStart = (RegisterClipboardFormats(), true);

// Starts as true because no cut items are waiting at start-up.
std::atomic<bool> g_clipboardItemsPasted{true};

bool PutInt32(COleDataSource& source, UINT format, int32_t value)
{
    // Zero is not a usable format number, so nothing is stored under it.
    if (format == 0)
        return false;
    std::vector<BYTE> bytes(4);
    const uint32_t v = uint32_t(value);
    // Shifting out the bytes one at a time gives the same little-endian layout on every machine:
    // 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        bytes[size_t(i)] = BYTE(v >> (8 * i));
    source.CacheGlobalData(format, std::move(bytes));
    return true;
}

} // namespace

const CClipFormats& RegisterClipboardFormats()
{
    // The local static is initialised at the first call, even one from another file's static
    // initialiser, and threads that arrive meanwhile wait for it.
    static const CClipFormats formats = Register();
    return formats;
}

bool PutTextOnDataSource(COleDataSource& source, std::string_view text)
{
    CMemFile file(4096);
    CArchive ar(&file, CArchive::store);
    try {
        ar.Write(text.data(), text.size());
        ar << BYTE(0);
        // Closing flushes what the archive still buffers into the file; it has to happen before
        // Detach hands the bytes over.
        ar.Close();
    } catch (const CException&) {
        ar.Abort();
        TraceOut("can't put Column as text in data source\n");
        return false;
    }
    source.CacheGlobalData(CF_TEXT, file.Detach());
    return true;
}

bool PutArchiveVersionOnSource(COleDataSource& source, int32_t version)
{
    // Any negative version, not just -1, selects the thread's write version.
    return PutInt32(source, ClipFormats().archiveVersion, version < 0 ? GetWriteVersion() : version);
}

bool PutItemTypeOnDataSource(COleDataSource& source, int32_t typeCode)
{
    return PutInt32(source, ClipFormats().type, typeCode);
}

bool ReadDataSourceInt(const std::vector<BYTE>& bytes, int32_t& value)
{
    // Longer blocks are accepted and only their first four bytes count; on failure value keeps
    // what it had.
    if (bytes.size() < 4)
        return false;
    uint32_t v = 0;
    // Goes from the highest byte down, the reverse of PutInt32.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | bytes[size_t(i)];
    value = int32_t(v);
    return true;
}

void SetClipboardItemsPasted(bool pasted) { g_clipboardItemsPasted = pasted; }
bool AreClipboardItemsPasted() { return g_clipboardItemsPasted; }

bool HasOwnItemsOnClipboard()
{
    const CClipFormats& formats = ClipFormats();
    IClipboardHost& clipboard = PlatformHost().clipboard.Get();
    for (UINT format : {UINT(formats.element), formats.multiSelection, formats.selectorColumn, formats.selectorCell})
        if (clipboard.IsClipboardFormatAvailable(format))
            return true;
    return false;
}

bool GetPreferredPasteFormat(const COleDataSource& data, UINT& format, bool plainTextOnly)
{
    const CClipFormats& own = ClipFormats();
    // These win by their place in this list, whatever order the data offers them in.
    for (UINT first : {RegisterClipboardFormat("XlTable"), own.selectorColumn, own.selectorCell, own.multiSelection,
                       UINT(own.element), own.gridCells, own.image}) {
        if (data.HasFormat(first)) {
            format = first;
            return true;
        }
    }
    // Tested before the offered order, so data that holds both a bitmap of this kind and HTML is
    // pasted as the picture.
    if (data.HasFormat(CF_DIB)) {
        format = CF_DIB;
        return true;
    }
    const UINT html = RegisterClipboardFormat("HTML Format");
    const UINT rtf = RegisterClipboardFormat("Rich Text Format");
    const UINT url = RegisterClipboardFormat("UniformResourceLocator");
    const UINT contents = RegisterClipboardFormat("FileContents");
    // From here on the data's own order decides: the first offered format found in one of these
    // three lists ends the search.
    const UINT stops[] = {UINT(own.element), own.formattedText, html, url, rtf, contents, CF_HDROP};
    const UINT embedded[] = {RegisterClipboardFormat("Embed Source"), RegisterClipboardFormat("Embedded Object"),
                             RegisterClipboardFormat("FileName"), RegisterClipboardFormat("FileNameW"),
                             CF_METAFILEPICT, CF_BITMAP};
    const UINT links[] = {RegisterClipboardFormat("Link Source"), RegisterClipboardFormat("ObjectLink")};
    auto contains = [](const auto& list, UINT f) { return std::find(std::begin(list), std::end(list), f) != std::end(list); };
    bool text = false;
    UINT found = 0;
    for (UINT offered : data.GetFormats()) {
        if (offered == 0)
            continue;
        if (contains(stops, offered)) {
            found = offered;
            break;
        }
        if (contains(embedded, offered)) {
            // One answer stands for the whole list: data offering just "FileName" also yields
            // "Embedded Object", so the caller must not assume that the returned format is itself
            // present. The links below work the same way.
            format = RegisterClipboardFormat("Embedded Object");
            return true;
        }
        if (contains(links, offered)) {
            format = RegisterClipboardFormat("Link Source");
            return true;
        }
        // Plain text is merely noted and does not end the search, so HTML offered after it is
        // still preferred.
        text = text || offered == CF_TEXT;
    }
    if (found == 0) {
        text = text || data.HasFormat(CF_TEXT);
        if (!text)
            return false;
        format = CF_TEXT;
        return true;
    }
    // A dragged or copied link can offer its address as file contents too; the address is then
    // taken, even if it was offered later.
    if (found == contents && data.HasFormat(url))
        found = url;
    // Without plain text beside the HTML or rich text the paste is refused, rather than falling
    // back to the formatted data. As in the other failing case, format is left unchanged.
    if (plainTextOnly && (found == html || found == rtf)) {
        if (!data.HasFormat(CF_TEXT))
            return false;
        found = CF_TEXT;
    }
    format = found;
    return true;
}

COleDataSource ReadClipboardDataObject()
{
    COleDataSource data;
    IClipboardHost& clipboard = PlatformHost().clipboard.Get();
    // Standard formats have fixed numbers and no registered name, so they are listed by hand,
    // ahead of the registered ones.
    std::vector<UINT> formats = {CF_TEXT, CF_BITMAP, CF_METAFILEPICT, CF_DIB, CF_HDROP};
    // Stops at the first number without a name, which relies on registered numbers running from
    // 0xC000 without gaps.
    for (UINT registered = 0xC000; !GetClipboardFormatName(registered).empty(); ++registered)
        formats.push_back(registered);
    for (UINT format : formats) {
        std::vector<BYTE> bytes;
        // A format that is announced but cannot be read is left out, so the result lists just what
        // was really fetched.
        if (clipboard.IsClipboardFormatAvailable(format) && clipboard.GetClipboardData(format, bytes))
            data.CacheGlobalData(format, std::move(bytes));
    }
    return data;
}

bool GetDataObjectText(const COleDataSource& data, UINT format, std::string& text)
{
    const std::vector<BYTE>* bytes = data.GetData(format);
    // An absent or empty block leaves text untouched.
    if (!bytes || bytes->empty())
        return false;
    text = TextUpToZero(*bytes);
    return true;
}
