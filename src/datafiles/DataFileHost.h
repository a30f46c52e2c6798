#pragma once
// What the data-file code asks of the application, the dialogs, the search, the editor and the
// attachments. The application installs the real one at start-up; the defaults answer as a
// program without a user interface would: no password, nothing chosen, no search running.

#include <cstdint>
#include <string>
#include <vector>

struct CRecoverySource;

class CElementData;
class CFileData;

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

    // The password dialog of an encrypted data file: true for OK with the text.
    virtual bool AskPassword(const std::string& /*question*/, std::string& /*password*/) { return false; }

    // The recovery dialog for a data file missing or unreadable, offering the sources: 0 restore
    // from the source it leaves in sourcePath, 1 create the file empty, 2 cancel.
    virtual int AskRecovery(const std::string& /*path*/, const std::vector<CRecoverySource>& /*sources*/,
                            std::string& /*sourcePath*/)
    {
        return 2;
    }
    // The Comment note of a salvage holding text (lines ended by "\n"); null for a plain new note.
    virtual CElementData* MakeRecoveryNote(const std::string& /*text*/) { return nullptr; }

    // The item in edit mode whose editor is typing (null for none).
    virtual CElementData* GetTypingItem() { return nullptr; }

    // The save dialog of a copy: the path the user chose for item (suggested: folder, title and
    // "_ls"), empty for cancel.
    virtual std::string ChooseCopyTarget(CFileData* /*item*/, const std::string& /*suggested*/) { return {}; }

    // The data-file dialog (the housekeeping timer pauses while it is open); true for OK.
    // Without a user interface nothing is chosen.
    virtual bool ShowDataFileDialog(CDataFileDialogRequest& /*request*/) { return false; }

    // Takes every file attachment below root into the data file (storage mode 0). Without it no
    // self-contained copy can be made.
    virtual bool CanTakeAttachmentsIn() { return false; }
    virtual void TakeAttachmentsIn(CElementData* /*root*/) {}

    // A data file was read whole (its journal replayed); the application settles its clones.
    virtual void OnDataFileLoaded(CFileData* /*item*/) {}

    // Whether a search is running (data-file failures then stay silent).
    virtual bool IsSearchRunning() { return false; }

    // The previous format's text conversion of the document model, one input byte a call: it may
    // append a byte to out (kCardTextBlock + 1 bytes) and advances inPos unless it still writes a
    // pending command; a full block ends with outLength kCardTextBlock and a zero byte. Without a
    // document model the byte is copied.
    virtual void ConvertPreviousFormatChar(char* out, const char* in, int32_t& outLength, int32_t& inPos);
    // The card import of the document model for files of the older formats: the note made of a
    // card of the previous format (its converted text, the record's three attribute bytes, the
    // file and the running count of its text buffers), or of a card of the older product (its
    // three numbers and text); null when none is made or the card is dropped.
    virtual CElementData* ImportPreviousFormatCard(const std::string& /*text*/, const uint8_t /*attributes*/[3],
                                                   const std::string& /*path*/, int /*buffer*/)
    {
        return nullptr;
    }
    virtual CElementData* ImportOlderProductCard(const int64_t /*numbers*/[3], const std::string& /*text*/)
    {
        return nullptr;
    }
    // The user's answer whether the card import adds old ticklers to the calendar.
    virtual void SetImportOldTicklers(bool /*add*/) {}
    // The setting "SharedDirs": folders separated by ";".
    virtual std::string GetSharedFolders() { return std::string(); }

    // The question before an automatic archiving of file; true to archive. It runs the
    // confirmation that SetAutoArchiveConfirmation installed; without one nothing is archived.
    virtual bool ConfirmAutoArchive(CFileData* file);

    // The clock of the secondary-backup due test, in seconds since 1970.
    virtual int64_t GetBackupClock();
    // True makes the step of the safe save fail (tests).
    virtual bool FailSaveStep(SaveFaultStep /*step*/) { return false; }
};

// The installed host (never null); installing null restores the defaults. Answers the previous.
IDataFileHost& GetDataFileHost();
IDataFileHost* SetDataFileHost(IDataFileHost* host);

// The confirmation of automatic archiving that the dialogs install at start-up.
using AutoArchiveConfirmation = bool (*)(CFileData* file);
void SetAutoArchiveConfirmation(AutoArchiveConfirmation confirm);
