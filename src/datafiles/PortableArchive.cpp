// Appending items to closed data files as portable element archives.

#include <memory>

#include "datafiles/FileData.h"
#include "datafiles/FileDataInternal.h"
#include "datafiles/FileError.h"
#include "datafiles/FileFormat.h"
#include "datafiles/FileList.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "foundation/Messages.h"
#include "platform/File.h"
#include "topics/KorvaneArchive.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

// Every result carries FE_WRITING, since the callers report a failed append. Causes that are not
// listed, including any added later, fall through to the generic code.
int32_t FromFileCause(int cause)
{
    switch (cause) {
    case CFileException::generic:
    case CFileException::hardIO:
        return FE_WRITE_FAILED | FE_WRITING;
    case CFileException::fileNotFound:
    case CFileException::badPath:
        return FE_NOT_FOUND | FE_WRITING;
    case CFileException::tooManyOpenFiles:
        return FE_TOO_MANY_OPEN | FE_WRITING;
    case CFileException::accessDenied:
    case CFileException::sharingViolation:
    case CFileException::lockViolation:
        return FE_ACCESS_DENIED | FE_WRITING;
    case CFileException::directoryFull:
    case CFileException::diskFull:
        return FE_DISK_FULL | FE_WRITING;
    default:
        return FE_GENERIC | FE_WRITING;
    }
}

// A deep copy of item through its portable archive, as a reader of the file would get it.
CElementData* PortableCopy(CElementData* item)
{
    // The inner block ends the storing archive before the bytes are detached, and Close flushes
    // its 4096-byte buffer first; without that the tail of the item would be missing.
    CMemFile memory(4096);
    {
        CKorvaneArchive ar(&memory, CArchive::store, 4096);
        item->Archive(ar);
        ar.Close();
    }
    // Archive reports failure through the shared error code instead of a return value. The code
    // stays set here; AppendByLoading clears it when it gets null.
    if (TopicsHost().dataFiles.Get().GetArchiveErrorCode() < 0)
        return nullptr;
    std::vector<BYTE> bytes = memory.Detach();
    // The memory file reads from the vector, so bytes must outlive both in and ar. The order of
    // declaration ensures it.
    CMemFile in(bytes.data(), bytes.size());
    CKorvaneArchive ar(&in, CArchive::load, 4096);
    CElementData* copy = ReadPortableElementArchive(ar);
    ar.Close();
    return copy;
}

// An encrypted file is never given a record in the clear: it is loaded, given the item and saved.
int32_t AppendByLoading(const std::string& path, CElementData* item)
{
    CElementData* copy = PortableCopy(item);
    if (!copy) {
        TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
        return FE_WRITE_FAILED | FE_WRITING;
    }
    CFileData file;
    file.SetPath(path);
    int32_t code = file.LoadWithProgress(OF_NO_CREATE);
    if (code < 0) {
        // The copy has not been handed to the file yet, so this path must delete it. After
        // AppendChild it belongs to the file, even when Save fails.
        CUndoSuspender suspend(true);
        delete copy;
        return code;
    }
    file.AppendChild(copy);
    file.SetFileFlag(FDF_CONTENT_CHANGED, true);
    code = file.Save(true);
    file.Close(false);
    // Positive results of Save become 0, because AppendToFile takes any nonzero code for a
    // failure.
    return code < 0 ? code : 0;
}

} // namespace

// Answers 0 or an error with FE_WRITING set. The item is only read, so the caller still owns it
// afterwards, whatever the outcome.
int32_t AppendElementToFile(const std::string& pathIn, CElementData* item)
{
    if (pathIn.empty() || !item)
        return FE_NOT_FOUND | FE_WRITING;
    std::string path = pathIn;
    MakeAbsolutePath(path);
    if (FindOpenFile(path, true) != nullptr)
        return FE_ALREADY_OPEN | FE_WRITING;

    // Reading the header and SetWriteVersion below change the current versions. These scopes put
    // both back on every way out.
    CThreadContextScope<int32_t> readVersion(GetReadVersion, SetReadVersion);
    CThreadContextScope<int32_t> writeVersion(GetWriteVersion, SetWriteVersion);
    std::unique_ptr<CFile> file;
    bool encrypted = false;
    {
        // The target's header: its version and whether its body is encrypted. The probe opens
        // the file for reading and writing, and a plain body takes the record through its handle.
        CFileData probe;
        probe.SetPath(path);
        int32_t code = probe.OpenFile(false, OF_NO_CREATE);
        // The probe reports a reading error; the flag is swapped because the caller asked for a
        // write.
        if (code < 0)
            return (code & ~FE_READING) | FE_WRITING;
        code = probe.ArchiveHeaderTag(false);
        if (code == 0)
            code = probe.ArchiveVersion(false);
        if (code == 0)
            code = probe.ArchiveFlags(false);
        encrypted = code == 0 && probe.HasFileFlag(FDF_ENCRYPTED);
        if (code < 0 || encrypted)
            probe.CloseFile();
        else
            file = probe.TakeFileHandle();
        if (code < 0)
            return (code & ~FE_READING) | FE_WRITING;
    }
    if (encrypted)
        return AppendByLoading(path, item);

    TraceOut("Writing %s to %s ...\n", item->GetCaption().c_str(), path.c_str());
    CKVLock list(theFileList.GetLock());
    // Remembers the length before the append. A record that fails halfway is cut off again at this
    // point.
    const ULONGLONG oldEnd = file->SeekToEnd();
    int version = KvbCurrentVersion;
    // A file known to the program that keeps its generation gets the record in that generation's
    // version, not the current one.
    if (CFileData* open = FindOpenFile(path, false); open && open->HasFileFlag(FDF_KEEP_GENERATION))
        version = VersionOfGeneration(open->GetFormatGeneration());
    SetWriteVersion(version);
    // Clears an earlier error, which would otherwise be taken for a failure of this item.
    TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    int32_t result = 0;
    try {
        CKorvaneArchive ar(file.get(), CArchive::store, 4096);
        item->Archive(ar);
        if (TopicsHost().dataFiles.Get().GetArchiveErrorCode() < 0) {
            TraceOut("CElementData::Archive: corruption error\n");
            SafeMessageBox("The serialized item contains too many elements.", Msg::IconStop);
            result = TopicsHost().dataFiles.Get().GetArchiveErrorCode();
            TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
            // Abort drops what is still buffered; parts already written to the file go with the
            // SetLength below.
            ar.Abort();
        } else {
            ar.Close();
        }
    } catch (const CFileException& e) {
        result = FromFileCause(e.m_cause);
    } catch (const std::exception&) {
        result = FE_WRITE_FAILED | FE_WRITING;
    }
    // A failed append leaves the file as it was.
    try {
        // An exception from the truncation or the close replaces only a result of 0, so the first
        // error is the one reported.
        if (result != 0)
            file->SetLength(oldEnd);
        file->Close();
    } catch (const CFileException& e) {
        if (result == 0)
            result = FromFileCause(e.m_cause);
    }
    return result;
}

// On success the item is consumed: it joins the tree of a loaded file, or is written to disk and
// deleted. On -5 it still belongs to the caller.
int CFileData::AppendToFile(CElementData* item, bool makeCurrent)
{
    if (IsLoaded()) {
        AppendChildWithClones(item, makeCurrent);
        return 0;
    }
    const int32_t code = AppendElementToFile(GetFullPath(), item);
    if (code != 0) {
        HandleError(this, code);
        return -5;
    }
    {
        CUndoSuspender suspend(true);
        delete item;
    }
    if (makeCurrent)
        MakeCurrent(false, false, 0);
    return 0;
}
