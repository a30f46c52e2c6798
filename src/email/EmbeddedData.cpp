/*
 * Takes a data file held in memory, checks how far its body inflates, writes it to a private
 * temporary file and loads that through CFileData. The top-level items then move into a local
 * topic, are stripped of what could act outside the program, and pass to the caller's vector. The
 * size check comes before any file is written, and the stripping comes before any item is handed
 * out, so a failed load delivers nothing. Ownership moves with the items at each step, from the
 * data file to the local topic to the vector.
 */
#include "email/EmbeddedData.h"

#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "calendar/CalTaskData.h"
#include "calendar/Exec.h"
#include "datafiles/FileData.h"
#include "datafiles/FileDataPaths.h"
#include "datafiles/FileFormat.h"
#include "datafiles/compression.h"
#include "document/DocData.h"
#include "foundation/AppUtil.h"
#include "platform/TempFolder.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace {

// The result tells whether there was something to clear, so the caller counts just the tasks that
// had an executable; a null task gives false.
bool ClearExec(CTask* task)
{
    if (!task || !task->GetExec()) return false;
    task->SetExec(nullptr);
    return true;
}

// A note captioned as the item, its text the path the item named.
CElementData* PathNote(CElementData& item, const std::string& path)
{
    CElementData* note = CreateElementOfType(ET_NOTE);
    if (!note || !note->AsDocument()) {
        delete note;
        return nullptr;
    }
    note->SetCaption(item.GetCaption());
    note->AsDocument()->SetText(path, true);
    return note;
}

// The bytes in a new 0600 file of the private temporary folder; its path, empty on failure.
std::string WritePrivateTempFile(const std::string& bytes)
{
    int error = 0;
    return WriteNewPrivateFile(GetPrivateTempFolder(), "KV.KVB", bytes, error);
}

// Unlinks the file when the scope ends, on whichever return path. The loader declares it before
// its CFileData, so the file goes after that object is destroyed. An empty path means nothing was
// written.
struct CRemovedFile {
    std::string path;
    ~CRemovedFile()
    {
        if (!path.empty()) unlink(path.c_str());
    }
};

// Little-endian: the bytes 5B 00 00 00 give 91. The cast to unsigned char keeps bytes from 80 up
// from sign-extending into the higher ones. The caller must have checked that four bytes lie at
// the offset.
uint32_t Le32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

}  // namespace

bool DataFileInflatesWithin(const std::string& bytes, std::uint64_t limit)
{
    // True here means only that there is no compressed body to measure; whether the bytes are a
    // data file at all is decided by the load.
    if (bytes.size() < KvbHeader::Flags.End() || std::memcmp(bytes.data(), KvbHeaderTag, KvbHeaderTagSize) != 0)
        return true;
    const auto version = static_cast<int32_t>(Le32(bytes, KvbHeader::Version.offset));
    if (version < KvbFirstFlagsVersion) return true;
    const auto flags = static_cast<uint8_t>(bytes[KvbHeader::Flags.offset]);
    if (!(flags & KVB_FLAG_COMPRESSED) || (flags & KVB_FLAG_ENCRYPTED)) return true;
    // The body starts at a different offset when the counter flag is set, so the flags must be
    // read first.
    size_t at = KvbHeader::BodyOffset(true, (flags & KVB_FLAG_COUNTER) != 0);
    constexpr size_t kBodyHeader = 32;  // the tag and the size block
    if (bytes.size() < at + kBodyHeader || std::memcmp(bytes.data() + at, ZFileHeaderTag, 16) != 0) return true;
    at += kBodyHeader;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    // One 64 KiB buffer is overwritten in each round, so measuring takes the same memory however
    // far the body inflates.
    std::vector<Bytef> out(1 << 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
    z.avail_in = static_cast<uInt>(bytes.size() - at);
    std::uint64_t total = 0;
    bool within = true;
    for (;;) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        const int result = inflate(&z, Z_NO_FLUSH);
        total += out.size() - z.avail_out;
        // Tested after each round, so the count passes the limit by at most one buffer: with a
        // limit of 100000, the first full round gives 65536 and the second 131072, which stops it.
        if (total > limit) {
            within = false;
            break;
        }
        if (result != Z_OK) break;  // the end, or damage the reader meets itself
        // Input used up with room left in the output means nothing more can come. A full output
        // buffer may still have data pending, so that case goes round again.
        if (z.avail_in == 0 && z.avail_out != 0) break;
    }
    inflateEnd(&z);
    return within;
}

// Walks the tree depth first and adds to counts without resetting them. A link or data-file item
// is replaced whole, so its own children are not visited.
void MakeEmbeddedItemsInert(CCollectionData& topic, CInertCounts& counts, LinkedPathOf linkedPath)
{
    for (int i = 0; i < topic.GetChildCount(); ++i) {
        CElementData* child = topic.GetChildAt(i);
        if (!child) continue;
        const int code = child->GetTypeCode();
        if (code == ET_FILE_LINK || code == ET_FILE) {
            // The note is built before the removal, because it takes its caption and path from the
            // child.
            CElementData* note = PathNote(*child, linkedPath(*child));
            (code == ET_FILE ? counts.dataFiles : counts.links)++;
            topic.RemoveChildAt(i, true);
            if (note && topic.InsertChild(i, note) < 0) {
                delete note;
                --i;
            } else if (!note) {
                // With no note in its place, the next sibling has slid into index i. Stepping back
                // keeps it from being skipped: in A, link, C the removal puts C at 1, and i goes
                // to 0 and then to 1 again.
                --i;
            }
            continue;
        }
        if (CCalendarData* calendar = child->AsCalendar())
            for (CTask* task : calendar->GetTaskList().Tasks())
                if (ClearExec(task)) ++counts.executableEvents;
        if (CCalTaskData* item = child->AsCalTask())
            if (ClearExec(item->GetTask())) ++counts.executableEvents;
        if (CCollectionData* inner = child->AsCollection()) MakeEmbeddedItemsInert(*inner, counts, linkedPath);
    }
}

bool LoadEmbeddedDataItems(const std::string& bytes, const std::string& password,
                           std::vector<std::unique_ptr<CElementData>>& items, LinkedPathOf linkedPath)
{
    items.clear();
    if (!DataFileInflatesWithin(bytes, kMaxEmbeddedPlainSize)) {
        TraceOut("Embedded data not loaded: its body inflates past %llu bytes\n",
                 static_cast<unsigned long long>(kMaxEmbeddedPlainSize));
        return false;
    }
    CRemovedFile file{WritePrivateTempFile(bytes)};
    if (file.path.empty()) {
        TraceOut("Embedded data not loaded: no private temporary file\n");
        return false;
    }
    CModificationLocker noMarks;
    noMarks.Lock();
    CCollectionData holder;
    {
        CFileData data;
        data.SetPath(file.path);
        data.SetFileFlag(FDF_MAIL_TRANSPORT, true);
        if (!password.empty()) data.SetPassword(password.c_str());
        const FileResult code = data.LoadWithProgress(OF_NO_CREATE);
        // A partly loaded file is refused like a failed one, so the caller gets the whole content
        // or nothing.
        if (code < 0 || data.IsPartlyLoaded()) {
            TraceOut("Embedded data not loaded: error %lx\n", static_cast<unsigned long>(uint32_t(code)));
            data.Close(false);
            return false;
        }
        {
            // The file is in the open-file list while loaded: others see it only under its lock.
            CElementLocker lock(&data);
            lock.Lock();
            // Index 0 is taken each time because the removal moves the rest down, which also keeps
            // the order. The child is detached, not deleted; if the holder refuses it, nobody owns
            // it and it is deleted here.
            while (data.GetChildCount() > 0) {
                CElementData* child = data.GetChildAt(0);
                data.RemoveChildAt(0, false);
                if (child && holder.AppendChild(child) < 0) delete child;
            }
        }
        data.Close(false);
    }
    CInertCounts counts;
    MakeEmbeddedItemsInert(holder, counts, linkedPath);
    TraceOut("Embedded data: %d items; %d executable events cleared, %d file and folder links and %d data-file "
             "items made text\n",
             holder.GetChildCount(), counts.executableEvents, counts.links, counts.dataFiles);
    // Empties the holder from the front before it is destroyed, so the items belong to the vector
    // alone.
    while (holder.GetChildCount() > 0) {
        CElementData* child = holder.GetChildAt(0);
        holder.RemoveChildAt(0, false);
        if (child) items.emplace_back(child);
    }
    return true;
}
