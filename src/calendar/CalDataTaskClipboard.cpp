/*
 * Moves one task through the clipboard or a drag as its serialized record, with the archive
 * version and plain text beside it. Both ways out build their data in PutOnDragSource; both ways
 * in end in ReadTask, which reads under the version found with the record. Each direction fills a
 * local object first, so a record that cannot be written or read leaves the target as it was.
 */
#include <memory>

#include "calendar/CalDataTask.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/Threads.h"
#include "platform/PlatformHost.h"

namespace {

constexpr std::int32_t kOldestEventVersion = 31;
// The version of data that carries no "Korvane Archive Version".
constexpr std::int32_t kEventVersionWithoutEntry = 69;

// The text with LF removed and CR as CR LF.
std::string ClipboardText(const std::string& text)
{
    // A CR LF pair stays one pair, because its LF is dropped and written anew after the CR. A lone
    // LF vanishes: "a\nb" becomes "ab".
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        if (c == '\n') continue;
        out += c;
        if (c == '\r') out += '\n';
    }
    return out;
}

bool ReadTask(CTask& task, const std::vector<BYTE>& bytes, std::int32_t version)
{
    if (version < kOldestEventVersion || version > KvbCurrentVersion) return false;
    CTask read;
    // The read version outlives this call, so it is put back after a failed read as well as after
    // a good one; otherwise later reading would run under the pasted data's version.
    const std::int32_t previous = GetReadVersion();
    SetReadVersion(version);
    try {
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load);
        read.Serialize(ar);
    } catch (const CException&) {
        SetReadVersion(previous);
        return false;
    }
    SetReadVersion(previous);
    // As the task list reader: a damaged task is repaired where it can be, else refused.
    if (!read.IsValid() && !read.Repair()) return false;
    task = read;
    return true;
}

} // namespace

bool CTask::CopyToClipboard()
{
    auto source = std::make_unique<COleDataSource>();
    if (!PutOnDragSource(*source))
        return false;
    return COleDataSource::SetClipboard(std::move(source));
}

bool CTask::PutOnDragSource(COleDataSource& target)
{
    const CClipFormats& formats = ClipFormats();
    COleDataSource made;
    COleDataSource* source = &made;
    try {
        CMemFile file(4096);
        {
            // The archive is closed before the length is taken, so that its buffered bytes have
            // reached the file.
            CArchive ar(&file, CArchive::store, 4096);
            Serialize(ar);
            ar.Close();
        }
        std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
        file.SeekToBegin();
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        source->CacheGlobalData(formats.event, std::move(bytes));
    } catch (const CException&) {
        return false;
    }
    try {
        if (!PutArchiveVersionOnSource(*source, -1) || !PutTextOnDataSource(*source, ClipboardText(m_text)))
            return false;
    } catch (const CException&) {
        return false;
    }
    // Nothing can be refused from here on, so the finished formats are handed over together.
    for (UINT format : made.GetFormats())
        target.CacheGlobalData(format, *made.GetData(format));
    return true;
}

bool CTask::PasteFromDataObject(const COleDataSource& data)
{
    const CClipFormats& formats = ClipFormats();
    const std::vector<BYTE>* bytes = data.GetData(formats.event);
    if (!bytes) return false;
    // A missing version entry leaves 69 in place; an entry that is there but cannot be read
    // refuses the paste.
    std::int32_t version = kEventVersionWithoutEntry;
    if (const std::vector<BYTE>* carried = data.GetData(formats.archiveVersion))
        if (!ReadDataSourceInt(*carried, version)) return false;
    return ReadTask(*this, *bytes, version);
}

bool CTask::PasteFromClipboard()
{
    const CClipFormats& formats = ClipFormats();
    IClipboardHost& clipboard = PlatformHost().clipboard.Get();
    std::vector<BYTE> bytes;
    if (!clipboard.GetClipboardData(formats.event, bytes)) return false;
    std::int32_t version = kEventVersionWithoutEntry;
    std::vector<BYTE> carried;
    if (clipboard.GetClipboardData(formats.archiveVersion, carried) && !ReadDataSourceInt(carried, version))
        return false;
    return ReadTask(*this, bytes, version);
}
