/*
 * Keeps the files attached to a note and the short commands in its text that name them by number.
 * CFileAttachmentList owns the attachments, gives out their numbers and archives them; a
 * CFileAttachment holds its bytes in memory or refers to a copy in the owner's attachment folder,
 * which GetBytes loads when asked. Text and attachments must change together, so
 * CopyAttachmentsInText copies the attachments that a text names into another list and rewrites
 * the commands with the new numbers. RegisterNoteAttachments hooks all this into the document and
 * its undo.
 */
#include "document/DocAttachmentList.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "datafiles/AttachmentFolder.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "document/DocUndo.h"
#include "elements/ContextMenu.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "platform/CompactInt.h"
#include "platform/HostSlot.h"
#include "platform/File.h"
#include "platform/SafeFile.h"
#include "platform/TempFolder.h"
#include "topics/CollData.h"

KV_IMPLEMENT_SERIAL(CFileAttachment, CObject, 0)

namespace {

// Format versions of the attachment record (the archive's version numbers are letters).
constexpr int kVersionFlags = '6';
// Versions compare by character code, digits before capitals, so a test with >= means that the
// field exists from that version on.
constexpr int kVersionFileFlags = 'B';
constexpr int kVersionRelated = 'J';
constexpr int kVersionCopyPath = 'P';
constexpr int kVersionContentId = 'R';
constexpr int kVersionCustomSize = 'X';

// The low four bits hold the attach method and the two bits above them are switches: method 1,
// shown as an image with a custom size, gives 0x31.
constexpr uint32_t kFileFlagMethodMask = 0x0F;
constexpr uint32_t kFileFlagImage = 0x10;
constexpr uint32_t kFileFlagCustomSize = 0x20;

// The largest file a note takes: the record's byte count is 32 bits.
constexpr size_t kMaxAttachmentBytes = 0x7FFFFFFF;

int WriteVersion()
{
    return GetWriteVersion();
}

int ReadVersionNow()
{
    // A negative read version means that none is set; the write version then serves for reading as
    // well.
    const int version = GetReadVersion();
    return version < 0 ? GetWriteVersion() : version;
}

// Needs at least one capital and no small letter: "REPORT.TXT" passes, "Report.txt" and "123.456"
// do not. The unsigned char matters, as the cctype functions must not get negative values.
bool AllCapitals(const std::string& name)
{
    bool letters = false;
    for (unsigned char c : name) {
        if (std::islower(c))
            return false;
        letters = letters || std::isupper(c);
    }
    return letters;
}

// Null for a null list and for another kind of list; the callers test for it.
CFileAttachmentList* AsFileList(CAttachmentList* list)
{
    return dynamic_cast<CFileAttachmentList*>(list);
}

} // namespace

// ---- the command ------------------------------------------------------------------------------

std::string FormatAttachmentCommand(int number)
{
    ASSERT(number >= 1 && number <= kMaxNoteAttachments);
    char buffer[16];
    // Number 7 becomes the byte 1, "A07" and the byte 2. The literal is split because "\x01A"
    // would be read as one longer hex escape. The clamp keeps the number within the limit where
    // ASSERT does not stop the program.
    std::snprintf(buffer, sizeof buffer, "\x01" "A%02d\x02", std::clamp(number, 0, kMaxNoteAttachments));
    return buffer;
}

int WriteAttachmentCommand(char* buffer, int number)
{
    const std::string command = FormatAttachmentCommand(number);
    // No terminating zero is written. The buffer must have room for the whole command, five bytes
    // with a two-digit number.
    std::copy(command.begin(), command.end(), buffer);
    return static_cast<int>(command.size());
}

// Looks at four bytes only and leaves the closing byte to the caller. 0 means no command, which is
// also the answer for "00", as numbers start at 1.
int ParseAttachmentCommand(const char* text, size_t available)
{
    if (!text || available < 4 || text[0] != '\x01' || text[1] != 'A' ||
        !std::isdigit(static_cast<unsigned char>(text[2])) || !std::isdigit(static_cast<unsigned char>(text[3])))
        return 0;
    return (text[2] - '0') * 10 + (text[3] - '0');
}

void RemoveAttachmentCommandsFrom(std::string& text)
{
    // Erases from the opening byte through the closing one, or to the end of the text if none
    // follows. The next search starts at the same position, because the rest of the text has moved
    // up to it.
    for (size_t p = text.find("\x01" "A"); p != std::string::npos; p = text.find("\x01" "A", p)) {
        const size_t close = text.find('\x02', p);
        text.erase(p, close == std::string::npos ? std::string::npos : close - p + 1);
    }
}

std::string SafeAttachmentFileName(const std::string& name)
{
    std::string base = GetFileNamePart(name);
    // These two names stand for folders and not for files. Callers treat the empty result as
    // having no usable name.
    if (base == "." || base == "..")
        return {};
    return base;
}

// ---- the attachment -----------------------------------------------------------------------------

CFileAttachment::CFileAttachment() = default;
CFileAttachment::~CFileAttachment() = default;

void CFileAttachment::SetFileName(const std::string& path)
{
    m_fileName = GetFileNamePart(path);
    m_displayName = m_fileName;
    // A name all in capitals is softened for display only: "REPORT.TXT" shows as "Report.txt"
    // while m_fileName keeps its spelling.
    if (AllCapitals(m_displayName)) {
        for (size_t i = 1; i < m_displayName.size(); ++i)
            m_displayName[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(m_displayName[i])));
    }
}

bool CFileAttachment::LoadData(const std::string& path)
{
    std::string bytes;
    // Read into a local string first, so that a failed read leaves the attachment as it was.
    if (ReadRegularFile(path, bytes, kMaxAttachmentBytes, true) != 0)
        return false;
    SetFileName(path);
    SetBytes(std::move(bytes));
    return true;
}

void CFileAttachment::SetBytes(std::string bytes)
{
    m_bytes = std::move(bytes);
    m_hasBytes = true;
    // The new bytes replace any copy on disk; with the path kept, the attachment would still refer
    // to the old contents.
    m_copyPath.clear();
    m_modified = true;
}

// Null when the bytes cannot be had. Otherwise the pointer leads to m_bytes, which a first call
// may fill from the folder copy, so it holds only until the bytes are changed or released.
const std::string* CFileAttachment::GetBytes() const
{
    if (m_hasBytes)
        return &m_bytes;
    if (m_copyPath.empty())
        return nullptr;
    // The copy is looked for by its name in the owner's attachment folder only: a path from a
    // data file never leads elsewhere.
    const std::string name = SafeAttachmentFileName(m_copyPath);
    // An attachment outside a list has no folder, so its bytes are found only if they are already
    // in memory.
    const std::string folder = m_container ? m_container->GetAttachmentFolderPath() : std::string();
    if (name.empty() || folder.empty() || !IsFolderNotLink(folder))
        return nullptr;
    std::string bytes;
    if (ReadRegularFile(folder + name, bytes, kMaxAttachmentBytes, false) != 0) {
        TraceOut("err copying to mem stream for attach %s: %#x\n", m_copyPath.c_str(), errno);
        return nullptr;
    }
    m_bytes = std::move(bytes);
    m_hasBytes = true;
    return &m_bytes;
}

// Writes through CSafeFile and ends with Commit. A file exception becomes false here, so callers
// have only the result to test.
bool CFileAttachment::SaveToFile(const std::string& path) const
{
    const std::string* bytes = GetBytes();
    if (!bytes)
        return false;
    try {
        CSafeFile file(path);
        if (!file.Create())
            return false;
        file.File().Write(bytes->data(), static_cast<UINT>(bytes->size()));
        return file.Commit();
    } catch (const CException&) {
        return false;
    }
}

// Switches between the two ways of keeping the bytes. From disk to memory it loads them and
// forgets the path, leaving the file where it is; from memory to disk it writes a new file in the
// attachment folder and frees the memory.
bool CFileAttachment::ReleaseDiskCopy()
{
    const std::string* bytes = GetBytes();
    if (!bytes)
        return false;
    if (IsOnDisk()) {
        m_storedSize = static_cast<int32_t>(bytes->size());
        m_copyPath.clear();
        m_modified = true;
        return true;
    }
    const std::string folder = m_container ? m_container->GetAttachmentFolderPath() : std::string();
    std::string name = SafeAttachmentFileName(m_fileName);
    // A folder that does not exist is created first, and the link test comes last so that it
    // covers the folder as it then stands.
    if (folder.empty() || (!FileExists(folder) && CreateFolderPath(folder) != 0) || !IsFolderNotLink(folder))
        return false;
    // A new name of its own in the folder, never through a link.
    const std::string path = CreateExclusiveFile(folder, name.empty() ? std::string("attachment") : name);
    if (path.empty())
        return false;
    if (!SaveToFile(path)) {
        // CreateExclusiveFile has already made the file, so a failed save must remove it again.
        unlink(path.c_str());
        return false;
    }
    // The size is read before m_bytes is cleared, since bytes points to that very string.
    m_storedSize = static_cast<int32_t>(bytes->size());
    m_copyPath = path;
    m_bytes.clear();
    m_hasBytes = false;
    m_modified = true;
    return true;
}

bool CFileAttachment::HasCopyInFolder() const { return !GetFolderCopyPath().empty(); }

// Only the file name of m_copyPath counts; its folder part is replaced by the current attachment
// folder. The two are joined as they are, so the folder path has to end with a separator.
std::string CFileAttachment::GetFolderCopyPath() const
{
    const std::string name = SafeAttachmentFileName(m_copyPath);
    const std::string folder = m_container ? m_container->GetAttachmentFolderPath() : std::string();
    return !name.empty() && !folder.empty() && IsFolderNotLink(folder) && IsRegularFileNotLink(folder + name)
               ? folder + name
               : std::string();
}

bool CFileAttachment::BuildContextMenu(CKorvaneMenu& menu, size_t position) const
{
    // Both items go in at the same position, so the later one pushes the earlier down and Open
    // stands above Save As.
    menu.InsertItem(position, "Save &As...", ID_FILE_SAVE_AS);
    menu.InsertItem(position, "&Open...", ID_OPEN_ATTACHMENT);
    return true;
}

bool CFileAttachment::CopyFrom(const CFileAttachment& other)
{
    // The bytes come first: if they cannot be read, nothing here has changed yet. The copy holds
    // them in memory even if the other one is kept on disk. Number and container are not copied,
    // as Insert sets them.
    const std::string* bytes = other.GetBytes();
    if (!bytes)
        return false;
    m_width = other.m_width;
    m_height = other.m_height;
    m_position = other.m_position;
    m_flags = other.m_flags;
    m_storedSize = other.m_storedSize;
    m_fileName = other.m_fileName;
    m_displayName = other.m_displayName;
    m_attachMethod = other.m_attachMethod;
    m_shownAsImage = other.m_shownAsImage;
    m_customWidth = other.m_customWidth;
    m_customHeight = other.m_customHeight;
    m_contentId = other.m_contentId;
    m_bytes = *bytes;
    m_hasBytes = true;
    m_copyPath.clear();
    return true;
}

bool CFileAttachment::IsSameAs(const CFileAttachment& other) const
{
    if (m_storedSize != other.m_storedSize)
        return false;
    const std::string* mine = GetBytes();
    const std::string* theirs = other.GetBytes();
    // With both unreadable the pointers are both null and the attachments count as the same; with
    // just one unreadable they differ.
    if (!mine || !theirs)
        return mine == theirs;
    const size_t n = std::min(mine->size(), theirs->size());
    return mine->compare(0, n, *theirs, 0, n) == 0;
}

void CFileAttachment::SetSize(int32_t width, int32_t height)
{
    m_width = width;
    m_height = height;
    // A size set explicitly ends the thumbnail state, so the two flags are not both left set by
    // this call.
    m_flags = (m_flags | AF_SIZED) & ~AF_THUMBNAIL;
    m_modified = true;
}

void CFileAttachment::SetThumbnail(bool on)
{
    m_shownAsImage = on;
    if (on)
        m_flags |= AF_THUMBNAIL;
    else
        m_flags &= ~AF_THUMBNAIL;
}

void CFileAttachment::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        WriteRecord(ar, WriteVersion());
    else
        ReadRecord(ar, ReadVersionNow());
}

// The order of the fields is the file format and must match ReadRecord step by step, including the
// version tests.
void CFileAttachment::WriteRecord(CArchive& ar, int version)
{
    // An attachment kept on disk refers to its copy while the copy is in the owner's folder;
    // otherwise the bytes held here go into the record, so no save depends on a file another
    // folder may lose.
    const bool byCopy = version >= kVersionCopyPath && !m_copyPath.empty() && (!m_hasBytes || HasCopyInFolder());
    // An empty path tells the reader that the byte count and the bytes follow the id.
    if (version >= kVersionCopyPath)
        ar.WriteString(byCopy ? m_copyPath : std::string());
    ar << static_cast<int32_t>(m_id);
    if (!byCopy) {
        const std::string* bytes = GetBytes();
        const uint32_t n = bytes ? static_cast<uint32_t>(bytes->size()) : 0;
        ar << n;
        if (n)
            ar.Write(bytes->data(), n);
        m_storedSize = static_cast<int32_t>(n);
    }
    ar << m_width << m_height << m_position;
    // Only the two low bits are archived, and ReadRecord applies the same mask.
    if (version >= kVersionFlags)
        ar << static_cast<uint32_t>(m_flags & 3);
    ar.WriteString(m_displayName);
    ar.WriteString(m_fileName);
    uint32_t fileFlags = m_attachMethod & kFileFlagMethodMask;
    if (version >= kVersionFileFlags && m_shownAsImage)
        fileFlags |= kFileFlagImage;
    const bool custom = version >= kVersionCustomSize && (m_customWidth != 0 || m_customHeight != 0);
    if (custom)
        fileFlags |= kFileFlagCustomSize;
    // Before the file-flag version the whole number was the attach method, so it goes out unmasked
    // and without the switches.
    if (version < kVersionFileFlags)
        fileFlags = m_attachMethod;
    ar << fileFlags;
    ar << static_cast<uint32_t>(0); // reserved block
    // From this version on the record has a related topic even when there is nothing in it, so an
    // empty one is made if needed.
    if (version >= kVersionRelated) {
        if (!m_related)
            m_related = std::make_unique<CCollectionData>();
        m_related->Serialize(ar);
    }
    if (version >= kVersionContentId)
        ar.WriteString(m_contentId);
    // Written only when its flag is set, because the reader decides by that flag whether the pair
    // is there.
    if (custom)
        ArchiveCompactPair(ar, m_customWidth, m_customHeight);
    m_modified = false;
}

void CFileAttachment::ReadRecord(CArchive& ar, int version)
{
    // The path decides what follows: with an empty one, or in a version that has none, the bytes
    // stand in the record itself.
    if (version >= kVersionCopyPath)
        ar.ReadString(m_copyPath);
    int32_t id = -1;
    ar >> id;
    m_id = id;
    if (version < kVersionCopyPath || m_copyPath.empty()) {
        uint32_t n = 0;
        ar >> n;
        // The count comes from the archive, so it is checked there before the buffer is sized by
        // it.
        ar.EnsureAvailable(n);
        m_bytes.resize(n);
        if (n)
            ar.ReadExact(m_bytes.data(), n);
        m_hasBytes = true;
        // The count is unsigned 32-bit but m_storedSize is signed, so larger values stop at
        // INT32_MAX.
        m_storedSize = static_cast<int32_t>(std::min<uint32_t>(n, INT32_MAX));
    }
    ar >> m_width >> m_height >> m_position;
    if (version >= kVersionFlags)
        ar >> m_flags;
    else
        m_flags = 0;
    m_flags &= 3;
    ar.ReadString(m_displayName);
    ar.ReadString(m_fileName);
    uint32_t fileFlags = 0;
    ar >> fileFlags;
    if (version >= kVersionFileFlags) {
        m_attachMethod = fileFlags & kFileFlagMethodMask;
        m_shownAsImage = (fileFlags & kFileFlagImage) != 0;
    } else {
        m_attachMethod = fileFlags;
    }
    uint32_t reserved = 0;
    ar >> reserved;
    ar.EnsureAvailable(reserved);
    // The reserved block is skipped in parts of at most 65536 bytes, which bounds the buffer:
    // 150000 bytes go as 65536, 65536 and 18928.
    for (std::string skip; reserved > 0;) {
        const uint32_t part = std::min<uint32_t>(reserved, 65536);
        skip.resize(part);
        ar.ReadExact(skip.data(), part);
        reserved -= part;
    }
    if (version >= kVersionRelated) {
        // Read into a new object first, so an exception on the way leaves m_related unchanged.
        auto related = std::make_unique<CCollectionData>();
        related->Serialize(ar);
        m_related = std::move(related);
    }
    if (version >= kVersionContentId)
        ar.ReadString(m_contentId);
    if (version >= kVersionCustomSize && (fileFlags & kFileFlagCustomSize))
        ArchiveCompactPair(ar, m_customWidth, m_customHeight);
    m_modified = false;
}

// ---- the list -----------------------------------------------------------------------------------

CFileAttachmentList::~CFileAttachmentList()
{
    for (auto& item : m_items)
        item->m_container = nullptr;
}

// Looks by number and not by position; null if there is none. The list holds its items through
// pointers, so the result stays valid while others are added, but not after this one is removed.
CFileAttachment* CFileAttachmentList::Find(int number) const
{
    for (const auto& item : m_items)
        if (item->m_id == number)
            return item.get();
    return nullptr;
}

bool CFileAttachmentList::HasData(int number) const
{
    const CFileAttachment* item = Find(number);
    return item && item->HasData();
}

void CFileAttachmentList::Delete(int number)
{
    // Remove hands over the attachment, and dropping that result destroys it.
    Remove(number);
}

bool CFileAttachmentList::GetFileName(int number, std::string& name) const
{
    const CFileAttachment* item = Find(number);
    if (!item)
        return false;
    name = item->GetFileName();
    return true;
}

bool CFileAttachmentList::SetFileName(int number, const std::string& name)
{
    CFileAttachment* item = Find(number);
    // Only a plain file name is taken: "a/b.txt" comes back as "b.txt" and ".." as empty, so
    // neither equals its input.
    if (!item || SafeAttachmentFileName(name) != name)
        return false;
    item->SetFileName(name);
    return true;
}

bool CFileAttachmentList::IsModified(bool) const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const auto& item) { return item->IsModified(); });
}

// The clone has no owner and hence no attachment folder, which works because CopyFrom brings the
// bytes into memory. Numbers are kept, so commands in a copied text still fit. The caller owns the
// result.
CAttachmentList* CFileAttachmentList::Clone() const
{
    auto copy = std::make_unique<CFileAttachmentList>(nullptr);
    for (const auto& item : m_items) {
        auto attachment = std::make_unique<CFileAttachment>();
        if (!attachment->CopyFrom(*item))
            break;
        copy->Insert(std::move(attachment), item->m_id);
    }
    copy->m_nextId = m_nextId;
    return copy.release();
}

// Takes the first free number from m_nextId upwards: starting at 3 with 3 and 4 in use, it answers
// 5 and will go on from 6. The answer can lie above kMaxNoteAttachments, which Add has to test.
int CFileAttachmentList::NextId()
{
    if (m_nextId > kMaxNoteAttachments)
        m_nextId = 1;
    int id = m_nextId;
    while (Find(id))
        ++id;
    m_nextId = id + 1;
    return id;
}

// The caller must see that the number is free, as nothing here tests it. The back pointer set here
// is how the attachment finds its folder.
void CFileAttachmentList::Insert(std::unique_ptr<CFileAttachment> attachment, int number)
{
    attachment->m_id = number;
    attachment->m_container = this;
    m_items.push_back(std::move(attachment));
}

int CFileAttachmentList::Add(std::unique_ptr<CFileAttachment> attachment)
{
    const int id = NextId();
    // A number above the limit tells the caller that nothing was stored; the attachment is
    // destroyed with the parameter. The next Add searches from 1 again.
    if (id > kMaxNoteAttachments) {
        m_nextId = 1;
        return id;
    }
    Insert(std::move(attachment), id);
    return id;
}

// Hands the attachment to the caller, or null for an unknown number. Once detached it no longer
// finds a copy in the folder, so bytes needed later must be loaded beforehand.
std::unique_ptr<CFileAttachment> CFileAttachmentList::Remove(int number)
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) { return item->m_id == number; });
    if (it == m_items.end())
        return nullptr;
    std::unique_ptr<CFileAttachment> item = std::move(*it);
    m_items.erase(it);
    item->m_container = nullptr;
    // The freed number is the next one tried: after removing 2, the next Add gives 2 again.
    if (number >= 1 && number <= kMaxNoteAttachments)
        m_nextId = number;
    return item;
}

// 0 means that there was nothing to copy: another kind of list, an unknown number or unreadable
// bytes. A result above kMaxNoteAttachments means that there was no room.
int CFileAttachmentList::CopyAttachmentFrom(const CAttachmentList& source, int number)
{
    const auto* from = dynamic_cast<const CFileAttachmentList*>(&source);
    const CFileAttachment* original = from ? from->Find(number) : nullptr;
    if (!original)
        return 0;
    auto copy = std::make_unique<CFileAttachment>();
    if (!copy->CopyFrom(*original))
        return 0;
    return Add(std::move(copy));
}

bool CFileAttachmentList::TakeOverAll(CFileAttachmentList& source, bool keepNumbers)
{
    bool all = true;
    // Items leave from the front, so their order is kept, and each pass takes one out, so the loop
    // ends with the source empty.
    while (!source.m_items.empty()) {
        std::unique_ptr<CFileAttachment> item = std::move(source.m_items.front());
        source.m_items.erase(source.m_items.begin());
        item->m_container = nullptr;
        const std::string* bytes = item->GetBytes(); // a copy in the old folder may not follow
        if (!bytes) {
            all = false;
            continue;
        }
        const int id = item->m_id;
        // With keepNumbers, attachment 3 stays 3 if that number is free here. Otherwise Add gives
        // it another one, and commands in a text are not adjusted to it.
        if (keepNumbers && id >= 1 && id <= kMaxNoteAttachments && !Find(id)) {
            Insert(std::move(item), id);
        } else if (Add(std::move(item)) > kMaxNoteAttachments) {
            all = false;
        }
    }
    source.m_nextId = 1;
    return all;
}

// Empty when the list has no owner, the owner no file, or the file no path yet. Callers take that
// as having no folder.
std::string CFileAttachmentList::GetAttachmentFolderPath() const
{
    CFileData* file = m_owner ? m_owner->GetFileData() : nullptr;
    if (!file)
        return {};
    const std::string path = file->GetPathString().empty() ? std::string() : file->GetFullPath();
    return path.empty() ? std::string() : GetAttachmentFolder(path);
}

int32_t CFileAttachmentList::GetArchiveSize() const
{
    // An estimate that reads nothing from disk: bytes count only if they are in memory. A single
    // attachment of 100 bytes gives 4 + 19 + 134 + 64 = 221, plus its four strings. The sum runs
    // in 64 bits and is capped at the end, so large files cannot overflow it.
    int64_t size = 4;
    if (!m_items.empty())
        size += 4 + 15; // the class name, once
    for (const auto& item : m_items) {
        const std::string* bytes = item->m_hasBytes ? &item->m_bytes : nullptr;
        size += 2 + 4 + 4 + (bytes ? int64_t(bytes->size()) : 0) + 16 + 8;
        size += int64_t(ArchiveStringSize(item->m_copyPath) + ArchiveStringSize(item->m_displayName) +
                        ArchiveStringSize(item->m_fileName) + ArchiveStringSize(item->m_contentId));
        size += 64; // the related-attachments topic
    }
    return int32_t(std::min<int64_t>(size, INT32_MAX));
}

int32_t CFileAttachmentList::GetMemorySize() const
{
    int64_t size = int64_t(sizeof(*this));
    // Capacity counts rather than size, because that is the memory the byte buffer holds.
    for (const auto& item : m_items)
        size += int64_t(sizeof(CFileAttachment) + item->m_bytes.capacity() + item->m_fileName.size() +
                        item->m_displayName.size() + item->m_copyPath.size());
    return int32_t(std::min<int64_t>(size, INT32_MAX));
}

// The archive holds the count and then the attachments as objects. Reading adds to the items
// already in the list.
void CFileAttachmentList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(m_items.size());
        for (const auto& item : m_items)
            ar.WriteObject(item.get());
        return;
    }
    uint32_t count = 0;
    ar >> count;
    for (uint32_t i = 0; i < count; ++i) {
        // Another kind of attachment (embedded object, item) is not readable here.
        std::unique_ptr<CObject> object(ar.ReadNewObject(KV_RUNTIME_CLASS(CFileAttachment)));
        auto* attachment = dynamic_cast<CFileAttachment*>(object.get());
        // The object is still owned by its smart pointer here, so it is freed when the archive
        // exception is thrown.
        if (!attachment)
            ar.ThrowArchive(CArchiveException::generic);
        // Ownership moves from the general pointer to the typed one only after the cast has
        // succeeded.
        object.release();
        std::unique_ptr<CFileAttachment> owned(attachment);
        const int id = owned->m_id;
        if (id < 1 || Find(id)) {
            // A damaged number: the attachment takes a free one (no command names it).
            Add(std::move(owned));
            continue;
        }
        Insert(std::move(owned), id);
    }
}

// ---- text commands across lists ---------------------------------------------------------------

bool CopyAttachmentsInText(CAttachmentList*& destination, std::string& text, CAttachmentList* source,
                           bool deleteOriginals)
{
    // Both lists are tested before anything changes, so after false the text and the destination
    // are as they were. A null destination is allowed and gets a new list.
    CFileAttachmentList* from = AsFileList(source);
    if (!from || (destination && !AsFileList(destination)))
        return false;
    // Owns the new list until the end; an exception before then frees it and leaves destination
    // null.
    std::unique_ptr<CFileAttachmentList> made;
    CFileAttachmentList* into = AsFileList(destination);
    if (!into) {
        made = std::make_unique<CFileAttachmentList>(nullptr);
        into = made.get();
    }
    // The text is rewritten in place: read runs ahead over the old contents while write marks the
    // end of what is kept.
    size_t write = 0;
    for (size_t read = 0; read < text.size();) {
        if (text[read] != '\x01' || read + 1 >= text.size() || text[read + 1] != 'A') {
            text[write++] = text[read++];
            continue;
        }
        // Only a whole command is copied, so the write position stays behind the read one.
        const bool whole = read + 4 < text.size() && text[read + 4] == '\x02';
        // An incomplete command counts as number 0, so nothing is copied for it and it is left out
        // of the text.
        const int old = whole ? ParseAttachmentCommand(text.data() + read, text.size() - read) : 0;
        const size_t close = text.find('\x02', read);
        // Goes on after the closing byte; a command that is never closed takes the rest of the
        // text with it.
        read = close == std::string::npos ? text.size() : close + 1;
        const int copied = old ? into->CopyAttachmentFrom(*from, old) : 0;
        // The command is written again with the number of the copy: if attachment 3 becomes 1 in
        // the new list, "A03" turns into "A01". A command whose attachment was not copied
        // disappears from the text.
        if (copied >= 1 && copied <= kMaxNoteAttachments) {
            write += static_cast<size_t>(WriteAttachmentCommand(&text[write], copied));
            // The original goes right after its copy, so a second command with the same number
            // finds nothing and is dropped. Without deleteOriginals, such a second command gets a
            // copy of its own.
            if (deleteOriginals)
                from->Delete(old);
        } else if (copied > kMaxNoteAttachments) {
            TraceOut("No room for attachment %d\n", old);
        }
    }
    text.resize(write);
    // The caller gets the new list even if no attachment went into it.
    if (made)
        destination = made.release();
    return true;
}

// ---- registration -------------------------------------------------------------------------------

namespace {

class CNoteAttachmentHost : public IDocAttachmentHost
{
public:
    CAttachmentList* NewAttachmentList(CDocData* owner) override { return new CFileAttachmentList(owner); }
};

// Undo copies leave the originals in place, as the live text still names them.
bool CopyForUndo(CAttachmentList* from, std::string& text, CAttachmentList*& into)
{
    return CopyAttachmentsInText(into, text, from, false);
}

void TakeOverForUndo(CAttachmentList* into, CAttachmentList* from)
{
    CFileAttachmentList* target = AsFileList(into);
    CFileAttachmentList* source = AsFileList(from);
    // Numbers are kept where they are free, so that the commands in the text go on naming the same
    // attachments. If either list is of another kind, nothing moves.
    if (target && source)
        target->TakeOverAll(*source, true);
}

// One function for both directions: with set, width and height are read and stored in the
// attachment, otherwise they receive its size. On false they are untouched.
bool SizeForUndo(CAttachmentList* list, int number, int32_t& width, int32_t& height, bool set)
{
    CFileAttachmentList* files = AsFileList(list);
    CFileAttachment* item = files ? files->Find(number) : nullptr;
    if (!item)
        return false;
    if (set)
        item->SetSize(width, height);
    else
        item->GetSize(width, height);
    return true;
}

} // namespace

void RegisterNoteAttachments()
{
    // Static, because Install gets its address and uses of the host come after this function has
    // returned. Calling it again installs the same object and the same functions.
    static CNoteAttachmentHost host;
    DocumentHost().attachments.Install(&host);
    CUndoAttachmentOps& ops = UndoAttachmentOps();
    ops.copyInText = &CopyForUndo;
    ops.takeOverAll = &TakeOverForUndo;
    ops.size = &SizeForUndo;
}
