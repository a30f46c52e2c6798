#pragma once
// What the data-file code asks of the application, the dialogs, the search, the editor, the
// attachments, the cipher and the remote transfers: one slot a concern, installed by the program
// (InstallProgramModelHosts, InstallProgramHosts). Every method is MAY: the defaults answer as a
// program without a user interface would: no password, nothing chosen, no search running.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/HostSlot.h"

struct CRecoverySource;

class CArchive;
class CElementData;
class CFileData;
class CRemoteFileRequest;

// The open or save dialog of data files: what it starts with and, after OK, what was chosen.
struct CDataFileDialogRequest {
    std::string title;
    bool saving = true;
    int folderKind = 2;
    std::string filter;     // "description|pattern|...|"
    std::string path;       // in: proposed name or path; out: the chosen path
    std::string extension;  // in: default extension without "."; out: the one in use
    bool readOnly = false;  // the dialog's read-only box (opening only)
    int chosenFilter = 0;   // out: 1-based index of the chosen filter
};

// Steps of the safe save whose system calls tests may make fail.
enum SaveFaultStep { SF_LINK_BACKUP = 1, SF_COPY_BACKUP, SF_REPLACE_DATA_FILE };

// The text of a previous-format card comes in blocks of at most this many bytes.
constexpr int32_t kCardTextBlock = 102400;

class IDataFileHost
{
public:
    virtual ~IDataFileHost() = default;

    // MAY: the password dialog of an encrypted data file: true for OK with the text. By default
    // cancelled (false).
    virtual bool AskPassword(const std::string& /*question*/, std::string& /*password*/) { return false; }

    // MAY: the password dialog a search shows ("O&K", "&Skip", "Skip &All", "&Cancel"): the
    // answer (PA_*), with the text for OK. By default skipped.
    enum : int { PA_OK, PA_SKIP, PA_SKIP_ALL, PA_CANCEL };
    virtual int AskSearchPassword(const std::string& /*question*/, std::string& /*password*/) { return PA_SKIP; }

    // MAY: the recovery dialog for a data file missing or unreadable, offering the sources: 0
    // restore from the source it leaves in sourcePath, 1 create the file empty, 2 cancel. By
    // default cancelled (2).
    virtual int AskRecovery(const std::string& /*path*/, const std::vector<CRecoverySource>& /*sources*/,
                            std::string& /*sourcePath*/)
    {
        return 2;
    }
    // MAY: the Comment note of a salvage holding text (lines ended by "\n"); by default none
    // (null), a plain new note.
    virtual CElementData* MakeRecoveryNote(const std::string& /*text*/) { return nullptr; }

    // MAY: the item in edit mode whose editor is typing; by default none (null).
    virtual CElementData* GetTypingItem() { return nullptr; }

    // MAY: the save dialog of a copy: the path the user chose for item (suggested: folder, title
    // and "_ls"), empty for cancel. By default cancelled (empty).
    virtual std::string ChooseCopyTarget(CFileData* /*item*/, const std::string& /*suggested*/) { return {}; }

    // MAY: the data-file dialog (the housekeeping timer pauses while it is open); true for OK. By
    // default nothing is chosen (false).
    virtual bool ShowDataFileDialog(CDataFileDialogRequest& /*request*/) { return false; }

    // MAY: takes every file attachment below root into the data file (storage mode 0); by default
    // it cannot (false, nothing), so no self-contained copy can be made.
    virtual bool CanTakeAttachmentsIn() { return false; }
    virtual void TakeAttachmentsIn(CElementData* /*root*/) {}

    // MAY: a data file was read whole (its journal replayed) and the application settles its
    // clones; by default nothing.
    virtual void OnDataFileLoaded(CFileData* /*item*/) {}

    // MAY: whether a search is running (data-file failures then stay silent); by default not.
    virtual bool IsSearchRunning() { return false; }

    // MAY: the previous format's text conversion of the document model, one input byte a call:
    // it may append a byte to out (kCardTextBlock + 1 bytes) and advances inPos unless it still
    // writes a pending command; a full block ends with outLength kCardTextBlock and a zero byte.
    // By default the byte is copied.
    virtual void ConvertPreviousFormatChar(char* out, const char* in, int32_t& outLength, int32_t& inPos);
    // MAY: the card import of the document model for files of the older formats: the note made of
    // a card of the previous format (its converted text, the record's three attribute bytes, the
    // file and the running count of its text buffers), or of a card of the older product (its
    // three numbers and text); null when none is made or the card is dropped, as by default.
    virtual CElementData* ImportPreviousFormatCard(const std::string& /*text*/, const uint8_t /*attributes*/[3],
                                                   const std::string& /*path*/, int /*buffer*/)
    {
        return nullptr;
    }
    virtual CElementData* ImportOlderProductCard(const int64_t /*numbers*/[3], const std::string& /*text*/)
    {
        return nullptr;
    }
    // MAY: the user's answer whether the card import adds old ticklers to the calendar; by
    // default it is dropped.
    virtual void SetImportOldTicklers(bool /*add*/) {}
    // MAY: the setting "SharedDirs": folders separated by ";"; by default none.
    virtual std::string GetSharedFolders() { return std::string(); }

    // MAY: the question before an automatic archiving of file; true to archive. By default
    // nothing is archived (false).
    virtual bool ConfirmAutoArchive(CFileData* /*file*/) { return false; }

    // MAY: the clock of the secondary-backup due test, in seconds since 1970; by default the
    // system's.
    virtual int64_t GetBackupClock();
    // MAY: true makes the step of the safe save fail (tests); by default no step fails.
    virtual bool FailSaveStep(SaveFaultStep /*step*/) { return false; }
};

// The progress dialog of a remote transfer as the worker sees it; called on the worker, it hands
// the news to the user-interface thread itself.
enum TransferProgressCode : int32_t { TP_TOTAL = 0, TP_BYTES = 1, TP_STATUS = 2, TP_ERROR = 3, TP_FILE_NAME = 4 };
class IRemoteTransferProgress
{
public:
    virtual ~IRemoteTransferProgress() = default;
    virtual void Post(TransferProgressCode code, int64_t number, const std::string& text) = 0;
    // The worker is done: close with OK after a success (the dialog decides), or show the end.
    virtual void OnWorkerDone(bool succeeded) = 0;
};

// What remote transfers ask of the application: proxies, the main window's handlers, the login
// prompt and the progress dialogs.
class IRemoteTransferHost
{
public:
    virtual ~IRemoteTransferHost() = default;
    // MAY: "host:port" when the application's proxy for the service is switched on, else empty
    // (the system's configured access), as by default.
    virtual std::string GetFtpProxy() { return {}; }
    virtual std::string GetHttpProxy() { return {}; }
    // MAY: the agent name of requests; by default the product's name and version.
    virtual std::string GetAgentName();
    // MAY: the main window's handlers, run on the user-interface thread; by default a finished
    // request is deleted and a refreshed lock is not shown.
    virtual void OnTransferFinished(CRemoteFileRequest* request, bool cancelled);
    virtual void OnLockRefreshed(const std::string& /*localPath*/, int /*result*/) {}
    // MAY: the login prompt ("Authentication"), user-interface thread; remember -1 hides its box.
    // By default cancelled (false).
    virtual bool AskLogin(std::string& /*user*/, std::string& /*password*/, int32_t& /*remember*/) { return false; }
    // MAY: the progress dialog of a request; modal ones are run until they close and answer
    // whether they ended with OK. By default the request runs on a worker of its own.
    virtual bool RunModalTransfer(CRemoteFileRequest& request);
    virtual bool StartBackgroundTransfer(CRemoteFileRequest& request);
};

// The transfers of a workgroup's master file: their requests carry a Sync Base ID and belong to
// no data-file item. The sync folder installs it.
class IRemoteSyncTransfers
{
public:
    virtual ~IRemoteSyncTransfers() = default;
    // MAY: such a transfer ended (user-interface thread); it takes the request. By default
    // nobody waits for one, and the request is deleted.
    virtual void OnSyncTransferDone(CRemoteFileRequest* request, bool failed);
};

// The dialog that asks for the editor's identification name ("Specify Identification Name"); it
// runs on the user-interface thread only, whichever thread needs the name.
class IIdentificationNameAsker
{
public:
    virtual ~IIdentificationNameAsker() = default;
    // MAY: true with the name the user gave; by default nobody can be asked, and nothing is.
    virtual bool AskIdentificationName(std::string& /*name*/) { return false; }
};

// The block cipher of password-protected data-file bodies.
class IBodyCipher
{
public:
    virtual ~IBodyCipher() = default;
    virtual void TransformInPlace(std::uint8_t* block) const = 0; // one 8-byte block
};
// The maker of body ciphers, which the encryption code provides.
class IBodyCipherMaker
{
public:
    virtual ~IBodyCipherMaker() = default;
    // MAY: a cipher of the password (zero-terminated, 1 to 21 bytes, already normalised by the
    // caller) that encrypts or decrypts; by default none (null), so encrypted bodies can be
    // neither written nor read.
    virtual std::unique_ptr<IBodyCipher> MakeBodyCipher(const char* /*password*/, bool /*encrypt*/)
    {
        return nullptr;
    }
    // MAY: the 8-byte known text of the password check; by default none (null).
    virtual const std::uint8_t* GetCheckBlock() { return nullptr; }
};

// The journal's records of what changed in an item since it was last recorded, which the
// document model keeps for notes.
class IJournalChanges
{
public:
    virtual ~IJournalChanges() = default;
    // MAY: writes the item's GUID, its changes since SetBase(item, base) and the item without
    // them; false, with nothing written, records the whole item. By default false.
    virtual bool Write(CElementData* /*item*/, CArchive& /*ar*/, std::uint64_t /*base*/) { return false; }
    // MAY: the item was recorded whole or by its changes; they count from here with base. By
    // default nothing.
    virtual void SetBase(CElementData* /*item*/, std::uint64_t /*base*/) {}
    // MAY: reads what Write wrote after the GUID, onto the item it names: the item that takes
    // its place, or null when the record does not fit it. By default null.
    virtual CElementData* Read(CElementData* /*item*/, CArchive& /*ar*/) { return nullptr; }
};

// The attachment folder beside a data file, kept by the attachments.
class IAttachmentFolderHost
{
public:
    virtual ~IAttachmentFolderHost() = default;

    // MAY (the writing thread, under the file's lock): after a write of item that replaced its
    // file, deletes the copies of its attachment folder that the write did not store. By
    // default nothing is deleted.
    virtual void PurgeUnusedFiles(CFileData* /*item*/) {}
};

struct CDataFilesHost {
    CHostSlot<IDataFileHost> application{"datafiles: application"};
    CHostSlot<IRemoteTransferHost> remoteTransfers{"datafiles: remote transfers"};
    CHostSlot<IIdentificationNameAsker> identification{"datafiles: identification name"};
    CHostSlot<IRemoteSyncTransfers> syncTransfers{"datafiles: sync transfers"};
    CHostSlot<IBodyCipherMaker> bodyCipher{"datafiles: body cipher"};
    CHostSlot<IJournalChanges> journalChanges{"datafiles: journal changes"};
    CHostSlot<IAttachmentFolderHost> attachmentFolder{"datafiles: attachment folder"};
};

CDataFilesHost& DataFilesHost();
