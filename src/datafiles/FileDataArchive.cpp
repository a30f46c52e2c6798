// The data-file format in both directions, and the password search of encrypted files.

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>

#include "datafiles/DataFilesHost.h"
#include "datafiles/FileData.h"
#include "datafiles/FileDataInternal.h"
#include "datafiles/FileFormat.h"
#include "datafiles/FilePasswords.h"
#include "datafiles/FileSaving.h"
#include "datafiles/Salvage.h"
#include "datafiles/compression.h"
#include "elements/ElemRegistry.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "foundation/UtilText.h"
#include "foundation/Messages.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "topics/KorvaneArchive.h"
#include "topics/TopicsHost.h"

namespace {

constexpr std::size_t MaxPasswordLength = 21;

int32_t ThreadArchiveError() { return TopicsHost().dataFiles.Get().GetArchiveErrorCode(); }
void SetThreadArchiveError(int32_t code) { TopicsHost().dataFiles.Get().SetArchiveErrorCode(code); }

// A copy of a password that is zero-filled when it goes.
class CPasswordText
{
public:
    explicit CPasswordText(const std::string& text) : m_text(text) {}
    ~CPasswordText() { std::fill(m_text.begin(), m_text.end(), '\0'); }
    std::string& Get() { return m_text; }

private:
    std::string m_text;
};

} // namespace

// What a reload must not change: the item's place in its parent topic.
struct CFileData::KeptPlace
{
    uint32_t attributes = 0;
    uint32_t displayState = 0;
    uint32_t layoutFlags = 0;
    std::string caption;
    RECT rect{};
    std::string folders;
    bool deleteLocked = false;

    static constexpr uint32_t KeptAttributes = Attr::ReadOnly | Attr::Bookmark | Attr::HotSpot | Attr::Todo |
                                               Attr::SearchBarrier | Attr::BackgroundMask;
    static constexpr uint32_t KeptLayout = LayoutFlag::FilterMark | LayoutFlag::Maximized;
    static constexpr uint32_t KeptDisplay = DS_EXPANDED | DS_EXPANDED_FILTER;

    // Notes the item's place and opens it for the archiving: not read-only, not delete-locked.
    void Take(CFileData& file)
    {
        attributes = file.GetAttributes();
        displayState = file.GetDisplayState();
        layoutFlags = file.GetLayoutFlags();
        caption = file.GetCaption();
        rect = file.GetRect();
        folders = file.GetFolders();
        deleteLocked = (file.GetAttributes() & Attr::DeleteLocked) != 0;
        // Written only when it changes: a thread saving a child reads the parents' attributes
        // without their locks.
        if (attributes & Attr::ReadOnly)
            file.SetAttributesRaw(attributes & ~Attr::ReadOnly);
        if (deleteLocked)
            file.SetDeleteLock(false);
    }

    // After a read: the place noted before it, over what the file held.
    void PutBack(CFileData& file) const
    {
        file.SetAttributesRaw((file.GetAttributes() & ~KeptAttributes) | (attributes & KeptAttributes));
        file.SetDisplayState((file.GetDisplayState() & ~KeptDisplay) | (displayState & KeptDisplay));
        file.SetLayoutFlagsRaw((file.GetLayoutFlags() & ~KeptLayout) | (layoutFlags & KeptLayout));
        file.SetRectRaw(rect);
        if (file.GetReadOnlySource() == nullptr && !caption.empty() && caption != file.GetCaption())
            file.SetCaption(caption);
    }
};

namespace {

// The tag, version, flags and body stream before the items.
FileResult ArchivePreamble(CFileData& file, bool store)
{
    int32_t result = file.ArchiveHeaderTag(store);
    if (result != 0 && store)
        result |= FE_WRITING;
    if (result == 0) {
        result = file.ArchiveVersion(store);
        if (result != 0 && !store)
            (void)file.ArchiveFlags(false); // the flags of a file of an unknown version tell the message
    }
    if (result == 0)
        result = file.ArchiveFlags(store);
    if (result == 0)
        result = file.AttachStream(store);
    return result;
}

// A write shows as Saving; the item goes back to the state it came from (a read that met
// damaged data to Damaged), however the archiving ends.
struct StateScope
{
    CFileData& item;
    FileState before;
    StateScope(CFileData& file, bool store) : item(file), before(file.GetState())
    {
        if (store)
            item.SetState(FileState::Saving);
    }
    ~StateScope() { item.SetState(before); }
};

// The item's own record, the file's data and the items inside.
void ArchiveTree(CFileData& file, CArchive& ar, bool store, const std::string& keptFolders)
{
    file.CCollectionData::Serialize(ar);
    const int version = store ? GetWriteVersion() : GetReadVersion();
    if (version >= KvbFirstFileDataVersion)
        file.ArchiveFileData(ar);
    if (!store && !file.IsRoot())
        file.SetFoldersRaw(keptFolders);
    if (!store)
        file.DeleteAllChildren();
    const auto started = std::chrono::steady_clock::now();
    file.CCollectionData::ArchiveChildren(ar, version);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    TraceOut(store ? "Saving %d %s\n" : "Loading %d %s\n", int(ms.count()), "");
}

} // namespace

FileResult CFileData::ArchiveHeaderTag(bool store)
{
    try {
        if (store) {
            m_pFile->Seek(LONGLONG(KvbHeader::Tag.offset), CFile::begin);
            m_pFile->Write(KvbHeaderTag, KvbHeaderTagSize);
            return 0;
        }
        char tag[KvbHeaderTagSize];
        if (m_pFile->Read(tag, KvbHeaderTagSize) != KvbHeaderTagSize ||
            std::memcmp(tag, KvbHeaderTag, KvbHeaderTagSize) != 0)
            return FE_BAD_FORMAT;
        return 0;
    } catch (const CFileException& e) {
        AbortFile();
        const int32_t code = FileErrorFromException(e, store ? FE_WRITING : FE_READING);
        TraceOut(store ? "Could not write kvb header: %d\n" : "Could not read kvb header: %d\n", int(code));
        if (!store)
            SetState(FileState::Unloaded);
        return code;
    } catch (const std::exception&) {
        AbortFile();
        TraceOut(store ? "Could not write kvb header\n" : "Could not read kvb header\n");
        if (!store)
            SetState(FileState::Unloaded);
        return store ? FE_WRITE_FAILED : FE_READ_FAILED;
    }
}

FileResult CFileData::ArchiveVersion(bool store)
{
    try {
        if (store) {
            const int32_t v = GetWriteVersion();
            m_pFile->Write(&v, sizeof v);
            return 0;
        }
        int32_t v = -1;
        if (m_pFile->Read(&v, sizeof v) != sizeof v)
            v = -1;
        SetReadVersion(v);
        if (!IsReadableVersion(v))
            return FE_BAD_FORMAT | FE_READING;
        if (HasFileFlag(FDF_KEEP_GENERATION))
            m_nGeneration = GenerationOfVersion(v);
        return 0;
    } catch (const std::exception&) {
        return store ? (FE_WRITE_FAILED | FE_WRITING) : (FE_BAD_FORMAT | FE_READING);
    }
}

FileResult CFileData::ArchiveFlags(bool store)
{
    try {
        if (store) {
            const int32_t v = GetWriteVersion();
            uint8_t flags = uint8_t((KvbWrittenGeneration - 6) << KVB_FLAG_GENERATION_SHIFT);
            if (HasFileFlag(FDF_SHARED))
                flags |= KVB_FLAG_SHARED;
            if (HasFileFlag(FDF_COMPRESSED))
                flags |= KVB_FLAG_COMPRESSED;
            if (HasFileFlag(FDF_ENCRYPTED))
                flags |= KVB_FLAG_ENCRYPTED;
            if (v >= KvbFirstCounterVersion)
                flags |= KVB_FLAG_COUNTER;
            m_pFile->Write(&flags, 1);
            if (v >= KvbFirstCounterVersion) {
                m_nPendingCounter = m_nSaveCounter + 1;
                m_pFile->Write(&m_nPendingCounter, sizeof m_nPendingCounter);
            }
            return 0;
        }
        const int32_t v = GetReadVersion();
        if (v < KvbFirstFlagsVersion) {
            SetFileFlag(FDF_SHARED, false);
            SetReadSubVersion(-1);
            return 0;
        }
        uint8_t flags = 0;
        if (m_pFile->Read(&flags, 1) != 1)
            return FE_BAD_FORMAT | FE_READING;
        SetFileFlag(FDF_SHARED, (flags & KVB_FLAG_SHARED) != 0);
        SetReadSubVersion(((flags & KVB_FLAG_GENERATION_MASK) >> KVB_FLAG_GENERATION_SHIFT) + 6);
        SetFileFlag(FDF_COMPRESSED, (flags & KVB_FLAG_COMPRESSED) != 0);
        if (v >= KvbFirstEncryptedVersion)
            SetFileFlag(FDF_ENCRYPTED, (flags & KVB_FLAG_ENCRYPTED) != 0);
        if (flags & KVB_FLAG_COUNTER) {
            int32_t counter = 0;
            if (m_pFile->Read(&counter, sizeof counter) != sizeof counter)
                return FE_BAD_FORMAT | FE_READING;
            m_nSaveCounter = counter;
        }
        return 0;
    } catch (const std::exception&) {
        return store ? (FE_WRITE_FAILED | FE_WRITING) : (FE_BAD_FORMAT | FE_READING);
    }
}

FileResult CFileData::AttachStream(bool store)
{
    m_pBodyStream.reset();
    if (!store)
        return AttachReadingStream();
    try {
        const bool compressed = HasFileFlag(FDF_COMPRESSED);
        // A file made to go out with mail is deflated faster, a little larger.
        const int level = HasFileFlag(FDF_MAIL_TRANSPORT) ? kMailTransportDeflateLevel : -1;
        if (HasFileFlag(FDF_ENCRYPTED)) {
            if (m_password.Empty())
                return FE_CANCELED;
            m_pBodyStream = std::make_unique<CZFileDeflator>(m_pFile.get(), compressed, m_password.Get(),
                                                             m_nGeneration == 6, level);
        } else if (compressed) {
            m_pBodyStream = std::make_unique<CZFileDeflator>(m_pFile.get(), true, nullptr, false, level);
        } else {
            return 0;
        }
        if (!m_pBodyStream->Begin()) {
            m_pBodyStream.reset();
            return FE_WRITE_FAILED | FE_WRITING;
        }
        return 0;
    } catch (const CFileException& e) {
        m_pBodyStream.reset();
        return FileErrorFromException(e, FE_WRITING);
    }
}

FileResult CFileData::TryPassword(const char* password, bool oldForm)
{
    auto stream = std::make_unique<CZFileInflator>(m_pFile.get(), HasFileFlag(FDF_COMPRESSED) && !oldForm, password, oldForm);
    if (!stream->Begin())
        return FE_CANCELED;
    m_pBodyStream = std::move(stream);
    return 0;
}

// A data part of mail opens with the password it came with or not at all: no question, no
// message, nothing remembered (the receiving thread reads it).
FileResult CFileData::TryKeptPassword(bool oldForm)
{
    if (m_password.Empty())
        return FE_CANCELED;
    CPasswordText text(m_password.Get());
    std::string& password = text.Get();
    if (password.size() > MaxPasswordLength)
        return FE_CANCELED;
    for (char& c : password)
        c = UpperChar(c);
    if (TryPassword(password.c_str(), oldForm) != 0)
        return FE_CANCELED;
    SetPassword(password.c_str());
    return 0;
}

FileResult CFileData::AttachReadingStream()
{
    const ULONGLONG position = m_pFile->GetPosition();
    const bool oldForm = IsOldEncryptedFile(*m_pFile);
    m_pFile->Seek(static_cast<LONGLONG>(position), CFile::begin);

    if (!HasFileFlag(FDF_ENCRYPTED) && !oldForm) {
        if (!HasFileFlag(FDF_COMPRESSED))
            return 0;
        auto stream = std::make_unique<CZFileInflator>(m_pFile.get(), true, nullptr, false);
        if (!stream->Begin()) {
            SafeMessageBox("Could not decompress the file. File is corrupted.", Msg::IconStop);
            return FE_CANCELED;
        }
        m_pBodyStream = std::move(stream);
        return 0;
    }

    SetFileFlag(FDF_ENCRYPTED, true);
    CPasswordCopy worked;
    if (!IsStartupFinished() || IsSearchRunning())
        worked = TryRememberedPasswords([&](const char* p) { return TryPassword(p, oldForm) == 0; });
    if (!worked.Empty()) {
        m_password = std::move(worked);
        RememberPassword(m_password.Get());
        return 0;
    }
    if (!IsStartupFinished() && GetParent() != nullptr)
        return FE_CANCELED;
    if (HasFileFlag(FDF_MAIL_TRANSPORT))
        return TryKeptPassword(oldForm);

    std::string candidate;
    if (m_pPasswordProvider != nullptr) {
        candidate = m_pPasswordProvider->GetPassword(this);
    } else if (!m_password.Empty()) {
        candidate = m_password.Get();
    } else {
        std::string path = GetFullPath();
        if (path.size() > 50) {
            std::string compact;
            if (CompactPath(path, compact, 51))
                path = compact;
        }
        const std::string question = path + "\nThis file is encrypted. Please enter its password:";
        if (IsSearchLoadingFiles()) {
            if (IsSearchSkippingEncrypted() || IsSearchStopRequested()) return FE_CANCELED;
            const int answer = DataFilesHost().application.Get().AskSearchPassword(question, candidate);
            if (answer != IDataFileHost::PA_OK) {
                std::fill(candidate.begin(), candidate.end(), '\0');
                NoteSearchPasswordAnswer(answer);
                return FE_CANCELED;
            }
        } else if (!DataFilesHost().application.Get().AskPassword(question, candidate)) {
            std::fill(candidate.begin(), candidate.end(), '\0');
            return FE_CANCELED;
        }
    }
    CPasswordText text(candidate);
    candidate.assign(candidate.size(), '\0');
    std::string& password = text.Get();
    if (password.empty() || password.size() > MaxPasswordLength) {
        SafeMessageBox("A password (up to twenty one characters) is required to open this file.", Msg::IconStop);
        return FE_CANCELED;
    }
    for (char& c : password)
        c = UpperChar(c);
    if (TryPassword(password.c_str(), oldForm) != 0) {
        SafeMessageBox("Could not decrypt the file. Password is wrong or file is corrupted.", Msg::IconStop);
        return FE_CANCELED;
    }
    SetPassword(password.c_str());
    RememberPassword(m_password.Get());
    return 0;
}

FileResult CFileData::ArchiveFile(bool store)
{
    // Only the program's own threads carry the versions and switches the records depend on.
    ASSERT(m_pFile && m_pFile->IsOpen() && GetThreadContext() != nullptr);
    if (!m_pFile || !m_pFile->IsOpen() || GetThreadContext() == nullptr)
        return store ? (FE_GENERIC | FE_WRITING) : (FE_GENERIC | FE_READING);
    m_attachmentRegister.clear();
    CThreadContextScope archiving(GetArchivingFile, SetArchivingFile, this);
    const int32_t previousReadVersion = GetReadVersion();

    int32_t result = ArchivePreamble(*this, store);
    if (result != 0)
        return result;

    std::vector<BYTE> buffer(store ? DataFileArchiveBufferSize : DataFileReadBufferSize);
    CFile* target = m_pBodyStream ? static_cast<CFile*>(m_pBodyStream.get()) : m_pFile.get();
    auto ar = std::make_unique<CKorvaneArchive>(target, (store ? CArchive::store : CArchive::load) | CArchive::bNoFlushOnDelete,
                                                int(buffer.size()), buffer.data());
    StateScope lifeCycle(*this, store);
    SetFileFlag(FDF_ARCHIVING, true);
    bool caught = false;
    {
        CModificationLocker noMarks;
        noMarks.Lock();
        KeptPlace kept;
        std::optional<CLiveTableBatch> manyItems;
        if (!store)
            manyItems.emplace();
        try {
            kept.Take(*this);
            ArchiveTree(*this, *ar, store, kept.folders);
            if (kept.deleteLocked)
                SetDeleteLock(true);

            if (store || ThreadArchiveError() == 0) {
                ar->Close();
                ar.reset();
                if (m_pBodyStream) {
                    m_pBodyStream->Finish();
                    m_pBodyStream.reset();
                }
            }
            if (store) {
                if (kept.attributes & Attr::ReadOnly)
                    SetAttributesRaw(GetAttributes() | Attr::ReadOnly);
                m_pFile->SetLength(m_pFile->GetPosition());
                m_pFile->Flush();
            } else {
                CElementData::ClearModified();
                kept.PutBack(*this);
                if (ThreadArchiveError() == 0)
                    result = ReadAppendedItems();
                if (GetReadVersion() != KvbCurrentVersion) {
                    noMarks.Unlock();
                    SetModified(false);
                    noMarks.Lock();
                }
            }
        } catch (const CFileException& e) {
            caught = true;
            result = FileErrorFromException(e, store ? FE_WRITING : FE_READING);
        } catch (const std::exception&) {
            caught = true;
            result = store ? (FE_WRITE_FAILED | FE_WRITING) : (FE_READ_FAILED | FE_READING);
        }
        if (caught && ar)
            ar->Abort();
        else if (!store && ar && ThreadArchiveError() < 0)
            KeepDamagedRest(this, *ar);
    }
    ar.reset();
    m_pBodyStream.reset();

    if (!caught && result == 0) {
        const int32_t deep = ThreadArchiveError();
        if (deep < 0) {
            SetThreadArchiveError(0);
            // The caller's salvage takes it from here.
            result = store ? deep : (deep | FE_READING);
        }
    }
    if (!store && IsLoaded()) {
        if (result < 0 && GetFileErrorCause(result) != FE_CANCELED)
            lifeCycle.before = FileState::Damaged;
        else if (lifeCycle.before == FileState::Damaged)
            lifeCycle.before = FileState::Loaded;
    }
    if (result == 0 || (result & FE_CORRUPT))
        UpdateSizeLimitFlag();
    SetFileFlag(FDF_ARCHIVING, false);
    if (IsReadableVersion(GetReadVersion()))
        SetReadVersion(previousReadVersion);
    return result;
}

FileResult CFileData::ReadAppendedItems()
{
    int32_t result = 0;
    const ULONGLONG length = m_pFile->GetLength();
    const int32_t fileVersion = GetReadVersion();
    int32_t version = fileVersion;
    std::vector<BYTE> buffer(AppendedRecordBufferSize);
    while (m_pFile->GetPosition() < length && ThreadArchiveError() == 0) {
        CArchive ar(m_pFile.get(), CArchive::load | CArchive::bNoFlushOnDelete, int(buffer.size()), buffer.data());
        try {
            int16_t marker = 0;
            ar >> marker;
            if (marker == PortableArchiveMarker) {
                ar >> version;
            } else if (marker != AppendedSameVersion) {
                SetThreadArchiveError(FE_READ_FAILED | FE_READING);
                KeepDamagedRest(this, ar);
                ar.Abort();
                break;
            }
            if (!IsReadableVersion(version)) {
                result = FE_BAD_FORMAT | FE_READING;
                SetReadSubVersion(-1);
                ar.Abort();
                break;
            }
            SetReadVersion(version);
            CElementData* element = ReadElement(ar, version);
            if (element != nullptr) {
                AppendChildWithClones(element);
                element->ClearModified(true);
            }
            ar.Close();
        } catch (const CFileException& e) {
            TraceOut("extra archive corrupted\n");
            SetThreadArchiveError(FileErrorFromException(e, FE_READING));
            ar.Abort();
            break;
        } catch (const std::exception&) {
            TraceOut("extra archive corrupted\n");
            SetThreadArchiveError(FE_READ_FAILED | FE_READING);
            ar.Abort();
            break;
        }
    }
    SetReadVersion(fileVersion);
    return result;
}

void CFileData::UpdateSizeLimitFlag()
{
    if (HasFileFlag(FDF_MAIL_TRANSPORT))
        return;
    const SavingOptions options = GetSavingOptions();
    const uint64_t measure = options.maxFileLengthMeasure == 0 ? 1048576u : uint64_t(options.maxFileLengthMeasure);
    const uint64_t units = options.maxFileLengthMeasure == 0 ? uint64_t(options.maxFileLength) / 1024u
                                                             : uint64_t(options.maxFileLength);
    uint64_t length = 0;
    if (m_pFile && m_pFile->IsOpen()) {
        try {
            length = m_pFile->GetLength();
        } catch (const CFileException&) {
            return;
        }
    } else {
        // A file whose handle was let go is measured on disk.
        const std::string path = GetFullPath();
        std::error_code error;
        length = path.empty() ? 0 : std::filesystem::file_size(path, error);
        if (path.empty() || error)
            return;
    }
    const bool oversized = length > units * measure;
    SetFileFlag(FDF_OVERSIZED, oversized);
    SetContainsOversizedFile(oversized || CCollectionData::ContainsOversizedFile());
}
