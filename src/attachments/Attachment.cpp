#include "attachments/Attachment.h"
#include "attachments/AttachmentsHost.h"
#include "attachments/OleData.h"
#include "attachments/ShortD.h"
#include "attachments/SortBin.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "attachments/AttachmentDirectory.h"
#include "attachments/TempFiles.h"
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
#include "platform/File.h"
#include "platform/SafeFile.h"
#include "platform/TempFolder.h"
#include "platform/UiBridge.h"
#include "topics/CollData.h"
#include "platform/AsciiText.h"

KV_IMPLEMENT_SERIAL(CAttachment, CContainedInStg, 0)
KV_IMPLEMENT_SERIAL(CFileAttachment, CAttachment, 0)
KV_IMPLEMENT_SERIAL(CSelectorFileAttachment, CFileAttachment, 0)

namespace {

// Format versions of the attachment record (the archive's version numbers are letters).
constexpr int kVersionFlags = '6';
constexpr int kVersionFileFlags = 'B';
constexpr int kVersionRelated = 'J';
constexpr int kVersionCopyPath = 'P';
constexpr int kVersionContentId = 'R';
constexpr int kVersionCustomSize = 'X';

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
    const int version = GetReadVersion();
    return version < 0 ? GetWriteVersion() : version;
}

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

CAttachmentList* AsList(IDocAttachmentList* list)
{
    return dynamic_cast<CAttachmentList*>(list);
}

const CAttachmentList* AsList(const IDocAttachmentList* list)
{
    return dynamic_cast<const CAttachmentList*>(list);
}

void ReportUsedCopy(CFileData* file, const std::string& path)
{
    if (!AttachmentsHost().usedCopies.IsAnswered() || !file)
        return;
    std::string upper = path;
    for (char& c : upper)
        c = UpperAscii(c);
    AttachmentsHost().usedCopies.Get().RecordUsedCopy(file, upper);
}

// Registered at start-up before any worker starts; read-only after.
ContainedMaker gMakers[4] = {};

std::string Cut(std::string text, size_t length)
{
    if (text.size() > length)
        text.resize(length);
    return text;
}

} // namespace

// ---- what every attachment has ----------------------------------------------------------------

void CAttachment::Serialize(CArchive& ar)
{
    CContainedInStg::Serialize(ar);
    if (ar.IsStoring())
        WriteCommonFields(ar, WriteVersion());
    else
        ReadCommonFields(ar, ReadVersionNow());
}

void CAttachment::WriteCommonFields(CArchive& ar, int version) const
{
    ar << m_width << m_height << m_position;
    if (version >= kVersionFlags)
        ar << static_cast<uint32_t>(m_flags & 3);
}

void CAttachment::ReadCommonFields(CArchive& ar, int version)
{
    ar >> m_width >> m_height >> m_position;
    if (version >= kVersionFlags)
        ar >> m_flags;
    else
        m_flags = 0;
    m_flags &= 3;
}

CAttachment* CAttachment::CreateEmptyCopy() const
{
    ASSERT_FAILED();
    return nullptr;
}

bool CAttachment::CopyFrom(const CAttachment& other)
{
    m_width = other.m_width;
    m_height = other.m_height;
    m_position = other.m_position;
    m_flags = other.m_flags;
    m_storedSize = other.m_storedSize;
    return true;
}

bool CAttachment::IsSameAs(const CAttachment& other) const { return m_storedSize == other.m_storedSize; }

void CAttachment::SetSize(int32_t width, int32_t height)
{
    m_width = width;
    m_height = height;
    m_flags = (m_flags | AF_SIZED) & ~AF_THUMBNAIL;
    m_modified = true;
}

CAttachmentList* CAttachment::GetList() const { return dynamic_cast<CAttachmentList*>(m_container); }

CElementData* CAttachment::GetOwner() const
{
    const CAttachmentList* list = GetList();
    return list ? list->GetOwner() : nullptr;
}

bool CAttachment::BuildContextMenu(CKorvaneMenu&, size_t) const { return false; }

std::string CAttachment::GetOwnerCaption() const
{
    CElementData* owner = GetOwner();
    ASSERT(owner);
    return owner ? owner->GetDisplayCaption(-1, false) : std::string();
}

std::string CAttachment::GetDescription() const
{
    char buffer[64];
    if (!GetOwner()) {
        std::snprintf(buffer, sizeof buffer, "Object %#x", static_cast<unsigned>(m_id));
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%#x in ", static_cast<unsigned>(m_id));
    return buffer + Cut(GetOwnerCaption(), 20);
}

std::string CAttachment::GetOwnerFilePath() const
{
    CElementData* owner = GetOwner();
    CFileData* file = owner ? owner->GetFileData() : nullptr;
    ASSERT(owner && file);
    return file && !file->GetPathString().empty() ? file->GetFullPath() : std::string();
}

// ---- file attachments -------------------------------------------------------------------------

CFileAttachment::CFileAttachment(CContainer* container) : CAttachment(container) { m_flags = AF_SIZED; }

CFileAttachment::~CFileAttachment()
{
    m_tempCopy.reset(); // before the other members go: the copy looks back at its attachment
    DropDecodeAhead();
}

void CFileAttachment::SetFileName(const std::string& path)
{
    // Names come from files, mail and other programs: only a base name that stays inside a
    // folder is taken.
    m_fileName = SafeAttachmentFileName(path);
    if (m_fileName.empty())
        m_fileName = "attachment";
    m_displayName = m_fileName;
    m_icon.reset();
    m_tempCopy.reset();
    if (AllCapitals(m_displayName)) {
        for (size_t i = 1; i < m_displayName.size(); ++i)
            m_displayName[i] = LowerAscii(m_displayName[i]);
    }
}

namespace {

std::string UpperExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : extension)
        c = UpperAscii(c);
    return extension;
}

} // namespace

bool CFileAttachment::IsImage() const { return IsImageFileName(m_fileName); }
bool CFileAttachment::IsTextFile() const { return UpperExtension(m_fileName) == "TXT"; }
bool CFileAttachment::IsDataFile() const { return UpperExtension(m_fileName) == "KVB"; }
bool CFileAttachment::IsShellLink() const { return UpperExtension(m_fileName) == "LNK"; }

int CFileAttachment::GetImportKind() const
{
    const std::string extension = UpperExtension(m_fileName);
    if (extension == "RTF" || extension == "DOC")
        return 1;
    return IsImage() ? 22 : 0;
}

void CFileAttachment::ReadAsText(std::string& text) const
{
    const std::string* bytes = GetBytes();
    text = bytes ? bytes->substr(0, bytes->find('\0')) : std::string();
}

std::string MakeValidFileName(const std::string& text)
{
    std::string valid;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 32 && std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos)
            valid += c;
    return valid;
}

std::string MakeAttachmentFolderName(const std::string& dataFilePath)
{
    return dataFilePath.empty() ? std::string() : ::GetAttachmentFolder(dataFilePath);
}

std::string GetAttachmentFolderOf(CFileData* file)
{
    // A data file kept on a site, one marked as keeping no folder, or one without a path has none.
    if (!file || file->GetRemoteFile() || file->HasFileFlag(FDF_MAIL_TRANSPORT) || file->GetPathString().empty())
        return {};
    return MakeAttachmentFolderName(file->GetFullPath());
}

bool CFileAttachment::LoadData(const std::string& path)
{
    std::string bytes;
    if (ReadRegularFile(path, bytes, kMaxAttachmentBytes, true) != 0)
        return false;
    SetFileName(path);
    SetBytes(std::move(bytes));
    return true;
}

void CFileAttachment::SetBytes(std::string bytes)
{
    DropDecodeAhead();
    m_storedSize = static_cast<int32_t>(std::min<size_t>(bytes.size(), INT32_MAX));
    m_bytes = std::make_shared<const std::string>(std::move(bytes));
    m_hasBytes = true;
    m_copyPath.clear();
    m_copyFolder.clear();
    m_modified = true;
}


std::string CFileAttachment::GetDescription() const
{
    return GetOwner() ? m_displayName + " in " + GetOwnerCaption() : m_displayName;
}

bool CFileAttachment::CopyFrom(const CAttachment& source)
{
    const CFileAttachment* other = source.AsFileAttachment();
    ASSERT(other);
    const std::string* bytes = other ? other->GetBytes() : nullptr;
    if (!bytes)
        return false;
    CAttachment::CopyFrom(*other);
    m_fileName = other->m_fileName;
    m_displayName = other->m_displayName;
    m_attachMethod = other->m_attachMethod;
    m_shownAsImage = other->m_shownAsImage;
    m_customWidth = other->m_customWidth;
    m_customHeight = other->m_customHeight;
    m_contentId = other->m_contentId;
    m_fromOutside = other->m_fromOutside;
    m_pgpRecipients = other->m_pgpRecipients;
    // The copy holds its bytes itself: a copy path shared with the original would lose them
    // when the original gives its copy up.
    m_bytes = std::make_shared<const std::string>(*bytes);
    m_hasBytes = true;
    m_copyPath.clear();
    m_copyFolder.clear();
    m_modified = true;
    if (m_id == -1 && m_container)
        AssignId();
    return true;
}

bool CFileAttachment::IsSameAs(const CAttachment& source) const
{
    const CFileAttachment* other = source.AsFileAttachment();
    if (!other || m_storedSize != other->m_storedSize)
        return false;
    const std::string* mine = GetBytes();
    const std::string* theirs = other->GetBytes();
    if (!mine || !theirs)
        return mine == theirs;
    // Every byte counts: a longer attachment that begins alike is another attachment.
    return *mine == *theirs;
}

void CFileAttachment::SetSize(int32_t width, int32_t height)
{
    CAttachment::SetSize(width, height);
    m_customWidth = width;
    m_customHeight = height;
}

void CFileAttachment::SetThumbnail(bool on)
{
    m_shownAsImage = on;
    if (on)
        m_flags |= AF_THUMBNAIL;
    else
        m_flags &= ~AF_THUMBNAIL;
}

int32_t CFileAttachment::GetArchiveSize() const
{
    const int64_t size = int64_t(ArchiveStringSize(m_copyPath) + ArchiveStringSize(m_contentId) +
                                 ArchiveStringSize(m_displayName) + ArchiveStringSize(m_fileName)) +
                         m_storedSize + 40;
    return int32_t(std::min<int64_t>(size, INT32_MAX));
}

int32_t CFileAttachment::GetMemorySize(bool countObject) const
{
    const int64_t size = int64_t(m_copyPath.size() + m_contentId.size() + m_displayName.size() + m_fileName.size()) +
                         m_storedSize + (countObject ? int64_t(sizeof(*this)) : 0);
    return int32_t(std::min<int64_t>(size, INT32_MAX));
}

void CFileAttachment::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        WriteRecord(ar, WriteVersion());
    else
        ReadRecord(ar, ReadVersionNow());
}

void CFileAttachment::WriteRecord(CArchive& ar, int version)
{
    // An attachment kept on disk refers to its copy while the copy lies in the attachment
    // folder of the data file being written; otherwise its bytes go into the record, so no save
    // depends on a file another folder may lose. A copy that is gone and whose bytes cannot be
    // had keeps its path.
    if (IsUiThread())
        WriteBackIfChanged(); // the bytes another program saved in the temporary copy
    const std::string existing = ExistingCopy();
    const std::string writerFolder = IsOnDisk() ? GetAttachmentFolder() : std::string();
    bool byCopy = false;
    if (version >= kVersionCopyPath && IsOnDisk()) {
        byCopy = !existing.empty() && writerFolder == m_copyFolder;
        if (!byCopy && !GetBytes())
            byCopy = true;
    }
    if (byCopy && !existing.empty() && writerFolder == m_copyFolder)
        m_copyPath = existing;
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
    } else {
        m_storedSize = 0;
        if (IsSavingDataFile() && !existing.empty())
            ReportUsedCopy(GetOwningDataFile(), existing);
    }
    WriteCommonFields(ar, version);
    ar.WriteString(m_displayName);
    ar.WriteString(m_fileName);
    uint32_t fileFlags = m_attachMethod & kFileFlagMethodMask;
    if (version >= kVersionFileFlags && m_shownAsImage)
        fileFlags |= kFileFlagImage;
    const bool custom = version >= kVersionCustomSize && (m_customWidth != 0 || m_customHeight != 0);
    if (custom)
        fileFlags |= kFileFlagCustomSize;
    if (version < kVersionFileFlags)
        fileFlags = m_attachMethod;
    ar << fileFlags;
    ar << static_cast<uint32_t>(0); // reserved block
    if (version >= kVersionRelated) {
        if (!m_related)
            m_related = std::make_unique<CCollectionData>();
        m_related->Serialize(ar);
    }
    if (version >= kVersionContentId)
        ar.WriteString(m_contentId);
    if (custom)
        ArchiveCompactPair(ar, m_customWidth, m_customHeight);
    m_modified = false;
}

void CFileAttachment::ReadRecord(CArchive& ar, int version)
{
    if (!m_container && CContainer::GetReadingContainer())
        CContainer::GetReadingContainer()->Add(this);
    if (version >= kVersionCopyPath)
        ar.ReadString(m_copyPath);
    // The copy is looked for in the attachment folder of the data file being read.
    m_copyFolder = m_copyPath.empty() ? std::string() : GetAttachmentFolder();
    // Bytes that come from anything but a data file (the clipboard, another program's drag)
    // count as from outside when they are opened.
    m_fromOutside = GetArchivingFile() == nullptr;
    // The data file names this copy of its folder: a later purge may delete it.
    if (const std::string name = SafeAttachmentFileName(m_copyPath); !name.empty() && !m_copyFolder.empty())
        CAttachmentDirectory::NoteOwnCopy(m_copyFolder + name);
    int32_t id = -1;
    ar >> id;
    m_id = id;
    if (version < kVersionCopyPath || m_copyPath.empty()) {
        uint32_t n = 0;
        ar >> n;
        ar.EnsureAvailable(n);
        std::string bytes(n, '\0');
        if (n)
            ar.ReadExact(bytes.data(), n);
        m_bytes = std::make_shared<const std::string>(std::move(bytes));
        m_hasBytes = true;
        m_storedSize = static_cast<int32_t>(std::min<uint32_t>(n, INT32_MAX));
    } else {
        m_bytes = EmptyBytes();
        m_hasBytes = false;
        m_storedSize = 0;
    }
    ReadCommonFields(ar, version);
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
    for (std::string skip; reserved > 0;) {
        const uint32_t part = std::min<uint32_t>(reserved, 65536);
        skip.resize(part);
        ar.ReadExact(skip.data(), part);
        reserved -= part;
    }
    if (version >= kVersionRelated) {
        CReadingContainerScope nested(nullptr);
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

// ---- the file behind an Attachment item ------------------------------------------------------

bool CSelectorFileAttachment::CopyFrom(const CAttachment& source)
{
    if (!m_owner)
        m_owner = source.GetOwner();
    return CFileAttachment::CopyFrom(source);
}

int32_t CSelectorFileAttachment::GetMemorySize(bool) const { return CFileAttachment::GetMemorySize(true); }

// ---- the list ---------------------------------------------------------------------------------

CAttachmentList::~CAttachmentList() { RemoveAll(); }

CAttachment* CAttachmentList::FindAttachment(int number) const
{
    return number == -1 ? nullptr : dynamic_cast<CAttachment*>(CContainer::Find(number));
}

CFileAttachment* CAttachmentList::FindFile(int number) const
{
    CAttachment* attachment = FindAttachment(number);
    return attachment ? attachment->AsFileAttachment() : nullptr;
}

std::vector<CAttachment*> CAttachmentList::Attachments() const
{
    std::vector<CAttachment*> all;
    for (CContained* object : m_objects)
        if (auto* attachment = dynamic_cast<CAttachment*>(object))
            all.push_back(attachment);
    return all;
}

std::vector<int> CAttachmentList::GetIds() const
{
    std::vector<int> ids;
    for (CContained* object : m_objects)
        ids.push_back(object->GetId());
    return ids;
}

bool CAttachmentList::HasData(int number) const
{
    const CAttachment* item = FindAttachment(number);
    return item && item->HasData();
}

void CAttachmentList::Delete(int number)
{
    RemoveAttachment(number);
}

bool CAttachmentList::GetFileName(int number, std::string& name) const
{
    const CFileAttachment* item = FindFile(number);
    if (!item)
        return false;
    name = item->GetFileName();
    return true;
}

bool CAttachmentList::SetFileName(int number, const std::string& name)
{
    CFileAttachment* item = FindFile(number);
    if (!item || SafeAttachmentFileName(name) != name)
        return false;
    item->SetFileName(name);
    return true;
}

bool CAttachmentList::IsModified(bool) const
{
    return HasChangedTemporaryCopies() || std::any_of(m_objects.begin(), m_objects.end(), [](CContained* object) {
        auto* attachment = dynamic_cast<CAttachment*>(object);
        return attachment && attachment->IsModified();
    });
}

bool CAttachmentList::HasChangedTemporaryCopies() const
{
    ITemporaryCopyCheck& check = AttachmentsHost().temporaryCopies.Get();
    for (CAttachment* item : Attachments())
        if (const CFileAttachment* file = item->AsFileAttachment(); file && check.HasChangedTemporaryCopy(*file))
            return true;
    return false;
}

IDocAttachmentList* CAttachmentList::Clone() const
{
    return new CAttachmentList(*this, nullptr);
}

CAttachmentList::CAttachmentList(const CAttachmentList& other, CDocData* owner) : m_owner(owner)
{
    for (CAttachment* item : other.Attachments())
        if (!AddCopy(*item, true))
            break;
    m_nextId = other.m_nextId;
}

CContained* CAttachmentList::CreateContained(int kind)
{
    CAttachment* made = nullptr;
    if (kind == CK_FILE_ATTACHMENT)
        made = new CFileAttachment;
    else if (kind == CK_ELEMENT_ATTACHMENT)
        made = new CElemAttachment;
    else if (kind >= 1 && kind <= 3 && gMakers[kind])
        made = gMakers[kind]();
    ASSERT(made);
    if (made)
        Add(made);
    return made;
}

bool CAttachmentList::AddCopy(const CAttachment& attachment, bool keepId)
{
    ASSERT(!keepId || !FindAttachment(attachment.GetId()));
    std::unique_ptr<CAttachment> copy(attachment.CreateEmptyCopy());
    if (!copy || (keepId && FindAttachment(attachment.GetId())))
        return false;
    CAttachment* added = copy.get();
    if (keepId)
        Insert(copy.release(), attachment.GetId());
    else
        Add(copy.release());
    if (!added->CopyFrom(attachment)) {
        delete added;
        return false;
    }
    return true;
}

bool CAttachmentList::AppendCopiesFrom(const CAttachmentList& other, bool keepIds)
{
    for (CAttachment* item : other.Attachments())
        if (!AddCopy(*item, keepIds))
            return false;
    return true;
}

bool CAttachmentList::SetAdviseAll(bool connect)
{
    for (CAttachment* item : Attachments())
        if (!item->SetAdvise(connect))
            return false;
    return true;
}

int64_t CAttachmentList::GetTotalStoredSize() const
{
    int64_t total = 0;
    for (CAttachment* item : Attachments())
        total += item->GetStoredSize();
    return total;
}

void CAttachmentList::Insert(CAttachment* attachment, int number)
{
    Add(attachment);
    attachment->m_id = number;
}

int CAttachmentList::AddAttachment(std::unique_ptr<CAttachment> attachment)
{
    const int id = NextId();
    if (id > kMaxNoteAttachments && !m_selectorFiles) {
        m_nextId = 1;
        return id;
    }
    Insert(attachment.release(), id);
    return id;
}

std::unique_ptr<CAttachment> CAttachmentList::RemoveAttachment(int number)
{
    if (!FindAttachment(number))
        return nullptr;
    CContained* object = Remove(number);
    if (number < 1 || number > kMaxNoteAttachments)
        m_nextId = 1;
    return std::unique_ptr<CAttachment>(dynamic_cast<CAttachment*>(object));
}

int CAttachmentList::CopyAttachmentFrom(const IDocAttachmentList& source, int number)
{
    const CAttachmentList* from = AsList(&source);
    const CAttachment* original = from ? from->FindAttachment(number) : nullptr;
    if (!original)
        return 0;
    std::unique_ptr<CAttachment> copy(original->CreateEmptyCopy());
    if (!copy || !copy->CopyFrom(*original))
        return 0;
    return AddAttachment(std::move(copy));
}

int CAttachmentList::AddFile(const std::string& path, bool asImage, bool fromOutside)
{
    auto attachment = std::make_unique<CFileAttachment>();
    if (!attachment->LoadData(path))
        return 0;
    attachment->SetFromOutside(fromOutside);
    // Pictures among them show as pictures, reduced to the thumbnail box when asked to.
    if (asImage && attachment->IsImage()) {
        attachment->SetShowAsImage(true, true);
        attachment->ApplyInsertAsThumbnail(0);
    }
    CFileAttachment* added = attachment.get();
    const int number = AddAttachment(std::move(attachment));
    // With StoreAttachmentsOnDisk the bytes also go into a copy in the attachment folder.
    if (number >= 1 && number <= kMaxNoteAttachments) {
        const std::string bytes = *added->GetBytes();
        added->StoreAsDiskCopy(bytes);
    }
    return number;
}

bool CAttachmentList::SaveToFile(int number, const std::string& path) const
{
    const CFileAttachment* item = FindFile(number);
    return item && item->SaveToFile(path);
}

std::string CAttachmentList::GetFolderCopyPath(int number) const
{
    const CFileAttachment* item = FindFile(number);
    return item ? item->GetFolderCopyPath() : std::string();
}

bool CAttachmentList::IsOnDisk(int number) const
{
    const CFileAttachment* item = FindFile(number);
    return item && item->IsOnDisk();
}

bool CAttachmentList::ReleaseDiskCopy(int number)
{
    CFileAttachment* item = FindFile(number);
    return item && item->ReleaseDiskCopy();
}

bool CAttachmentList::PgpProcess(int number, bool encrypt)
{
    CFileAttachment* item = FindFile(number);
    return item && item->PgpProcess(encrypt);
}

bool CAttachmentList::BuildContextMenu(int number, CKorvaneMenu& menu, size_t position) const
{
    const CAttachment* item = FindAttachment(number);
    return item && item->BuildContextMenu(menu, position);
}

bool CAttachmentList::IsSameAs(int number, const IDocAttachmentList& other, int otherNumber) const
{
    const CAttachment* a = FindAttachment(number);
    const CAttachmentList* theirs = AsList(&other);
    const CAttachment* b = theirs ? theirs->FindAttachment(otherNumber) : nullptr;
    return a && b && a->IsSameAs(*b);
}

bool CAttachmentList::GetSize(int number, int32_t& width, int32_t& height) const
{
    const CAttachment* item = FindAttachment(number);
    if (!item)
        return false;
    item->GetSize(width, height);
    return true;
}

bool CAttachmentList::SetSize(int number, int32_t width, int32_t height)
{
    CAttachment* item = FindAttachment(number);
    if (!item)
        return false;
    item->SetSize(width, height);
    return true;
}

bool CAttachmentList::TakeOverAll(CAttachmentList& source, bool keepNumbers)
{
    bool all = true;
    while (!source.m_objects.empty()) {
        CContained* object = source.m_objects.front();
        auto* item = dynamic_cast<CAttachment*>(object);
        const int id = object->GetId();
        // A sub-storage goes along: its image is made again in this list's compound file.
        CItemStorage* storage = item ? item->GetStorageIfAny() : nullptr;
        const bool hadStorage = storage != nullptr;
        const std::string image = hadStorage ? storage->image : std::string();
        // Out of the source without its id being handed out anew there.
        object->Detach();
        object->m_container = nullptr;
        source.m_objects.erase(source.m_objects.begin());
        CFileAttachment* file = item ? item->AsFileAttachment() : nullptr;
        if (!item || (file && !file->GetBytes())) { // a copy in the old folder may not follow
            delete object;
            all = false;
            continue;
        }
        int taken = id;
        if (keepNumbers && id >= 1 && id <= kMaxNoteAttachments && !FindAttachment(id))
            Insert(item, id);
        else
            taken = AddAttachment(std::unique_ptr<CAttachment>(item));
        if (taken < 1 || taken > kMaxNoteAttachments) {
            all = false;
            continue;
        }
        if (hadStorage) {
            item->CreateStorage();
            if (CItemStorage* moved = item->GetStorageIfAny())
                moved->image = image;
        }
    }
    source.m_nextId = 1;
    return all;
}

std::string CAttachmentList::GetAttachmentFolderPath() const
{
    return GetAttachmentFolderOf(m_owner ? m_owner->GetFileData() : nullptr);
}

int32_t CAttachmentList::GetArchiveSize() const { return CStgContainer::GetArchiveSize(); }

int32_t CAttachmentList::GetMemorySize() const
{
    int64_t size = int64_t(sizeof(*this));
    for (CAttachment* item : Attachments())
        size += item->GetMemorySize(true);
    return int32_t(std::min<int64_t>(size, INT32_MAX));
}

void CAttachmentList::OnObjectRead(CContained* object)
{
    // A damaged number: the attachment takes a free one (no command names it).
    const int id = object->GetId();
    const bool taken = std::any_of(m_objects.begin(), m_objects.end(),
                                   [&](CContained* other) { return other != object && other->GetId() == id; });
    if (id < 1 || taken) {
        object->m_id = -1;
        const int fresh = NextId();
        if (fresh > kMaxNoteAttachments) {
            m_nextId = 1;
            delete object;
            return;
        }
        object->m_id = fresh;
    }
}

void CAttachmentList::Serialize(CArchive& ar)
{
    CStgContainer::Serialize(ar);
}

// ---- text commands across lists ---------------------------------------------------------------

bool CopyAttachmentsInText(IDocAttachmentList*& destination, std::string& text, IDocAttachmentList* source,
                           bool deleteOriginals)
{
    CAttachmentList* from = AsList(source);
    if (!from || (destination && !AsList(destination)))
        return false;
    // The originals leave after the walk, so that a marker that comes twice is copied twice.
    std::vector<int> copiedOriginals;
    std::unique_ptr<CAttachmentList> made;
    CAttachmentList* into = AsList(destination);
    if (!into) {
        made = std::make_unique<CAttachmentList>(nullptr);
        into = made.get();
    }
    size_t write = 0;
    for (size_t read = 0; read < text.size();) {
        if (text[read] != '\x01' || read + 1 >= text.size() || text[read + 1] != 'A') {
            text[write++] = text[read++];
            continue;
        }
        // Only a whole command is copied, so the write position stays behind the read one.
        const bool whole = read + 4 < text.size() && text[read + 4] == '\x02';
        const int old = whole ? ParseAttachmentCommand(text.data() + read, text.size() - read) : 0;
        const size_t close = text.find('\x02', read);
        read = close == std::string::npos ? text.size() : close + 1;
        const int copied = old ? into->CopyAttachmentFrom(*from, old) : 0;
        if (copied >= 1 && copied <= kMaxNoteAttachments) {
            write += static_cast<size_t>(WriteAttachmentCommand(&text[write], copied));
            if (deleteOriginals)
                copiedOriginals.push_back(old);
        } else if (copied > kMaxNoteAttachments) {
            TraceOut("No room for attachment %d\n", old);
        }
    }
    text.resize(write);
    for (int old : copiedOriginals)
        if (from->FindAttachment(old))
            from->Delete(old);
    if (made)
        destination = made.release();
    return true;
}

// ---- the list of selector files ---------------------------------------------------------------

CAttachmentList& SelectorFiles()
{
    static CAttachmentList* files = [] {
        auto* list = new CAttachmentList(nullptr);
        list->m_selectorFiles = true;
        return list;
    }();
    return *files;
}

int AddSelectorFile(std::unique_ptr<CSelectorFileAttachment> file)
{
    if (!file)
        return 0;
    return SelectorFiles().AddAttachment(std::move(file));
}

CSelectorFileAttachment* FindSelectorFile(int id)
{
    return dynamic_cast<CSelectorFileAttachment*>(SelectorFiles().FindAttachment(id));
}

void DeleteSelectorFile(int id)
{
    if (SelectorFiles().FindAttachment(id))
        SelectorFiles().Delete(id);
}

void ClearSelectorFiles() { SelectorFiles().RemoveAll(); }

// ---- registration -------------------------------------------------------------------------------

namespace {

class CNoteAttachmentHost : public IDocAttachmentHost
{
public:
    IDocAttachmentList* NewAttachmentList(CDocData* owner) override { return new CAttachmentList(owner); }
    bool CopyAttachmentsInText(IDocAttachmentList*& destination, std::string& text, IDocAttachmentList* source,
                               bool deleteOriginals) override
    {
        return ::CopyAttachmentsInText(destination, text, source, deleteOriginals);
    }
};

bool CopyForUndo(IDocAttachmentList* from, std::string& text, IDocAttachmentList*& into)
{
    return CopyAttachmentsInText(into, text, from, false);
}

void TakeOverForUndo(IDocAttachmentList* into, IDocAttachmentList* from)
{
    CAttachmentList* target = AsList(into);
    CAttachmentList* source = AsList(from);
    if (target && source)
        target->TakeOverAll(*source, true);
}

bool SizeForUndo(IDocAttachmentList* list, int number, int32_t& width, int32_t& height, bool set)
{
    if (!list)
        return false;
    return set ? list->SetSize(number, width, height) : list->GetSize(number, width, height);
}

} // namespace

void RegisterAttachments()
{
    static CNoteAttachmentHost host;
    DocumentHost().attachments.Install(&host);
    CUndoAttachmentOps& ops = UndoAttachmentOps();
    ops.copyInText = &CopyForUndo;
    ops.takeOverAll = &TakeOverForUndo;
    ops.size = &SizeForUndo;
    RegisterOleObjects();
    RegisterShortcuts();
    RegisterSortingBins();
}

// ---- registries -------------------------------------------------------------------------------



void RegisterContainedKind(int kind, ContainedMaker maker)
{
    if (kind >= 1 && kind <= 3)
        gMakers[kind] = maker;
}
