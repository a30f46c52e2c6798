#include "foundation/ClipFormats.h"

#include <atomic>
#include <cstring>

#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"

namespace {

// Registered after the program's own formats, in this order.
constexpr const char* kOtherFormats[] = {
    "Native", "OwnerLink", "ObjectLink", "Embedded Object", "Embed Source", "Link Source",
    "Object Descriptor", "Link Source Descriptor", "FileName", "FileNameW", "FileContents",
    "FileGroupDescriptor", "Shell IDList Array", "Preferred DropEffect", "UniformResourceLocator",
    "Rich Text Format", "RichEdit Text and Objects", "HTML Format", "XlTable", "Biff5", "Biff4", "Biff3",
    "Biff", "Wk1", "Csv",
};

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
    return formats;
}

// At start-up, before the application's first statement.
const bool g_registeredAtStart = (RegisterClipboardFormats(), true);

std::atomic<bool> g_programDataOnClipboard{false};

bool PutInt32(COleDataSource& source, UINT format, int32_t value)
{
    if (format == 0)
        return false;
    std::vector<BYTE> bytes(4);
    const uint32_t v = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        bytes[size_t(i)] = BYTE(v >> (8 * i));
    source.CacheGlobalData(format, std::move(bytes));
    return true;
}

} // namespace

const CClipFormats& RegisterClipboardFormats()
{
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
    return PutInt32(source, ClipFormats().archiveVersion, version < 0 ? GetWriteVersion() : version);
}

bool PutItemTypeOnDataSource(COleDataSource& source, int32_t typeCode)
{
    return PutInt32(source, ClipFormats().type, typeCode);
}

bool ReadDataSourceInt(const std::vector<BYTE>& bytes, int32_t& value)
{
    if (bytes.size() < 4)
        return false;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | bytes[size_t(i)];
    value = int32_t(v);
    return true;
}

void SetProgramDataOnClipboard(bool on) { g_programDataOnClipboard = on; }
bool IsProgramDataOnClipboard() { return g_programDataOnClipboard; }
