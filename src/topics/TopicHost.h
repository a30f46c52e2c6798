#pragma once
// What topics ask of the data files, the selector, the sorting and the views. Those subsystems
// register their implementation at start-up; until then the defaults give the least behaviour.

#include <cstdint>
#include <string>

#include "topics/TopicSort.h"

class CCollectionData;
class CElementData;
class CFileException;

// What the "Sort" dialog is preset with and answers (values: key, direction, marker text).
struct CSortDialogRequest {
    CSortDialogValues values;
    bool excludeFirst = false;
    bool excludeEnabled = true;
    bool markerAllowed = true;
};
// What the "Auto Sort" dialog is preset with and answers.
struct CAutoSortRequest {
    bool autoSort = false;
    int key = 0; // 0 caption, 1 size, 2 date, 3 type, 5 tickler due date
    bool ascending = true;
    bool excludeFirst = false;
    bool excludeEnabled = true;
};
// What the "Bullets and Numbering" sheet is preset with and answers: the type (0 none, 1-7
// numbers, 17-23 bullets), the outline box and "Apply to all subtopics as well".
struct CNumberingRequest {
    int type = 0;
    bool outline = false;
    bool applyToSubtopics = false;
};
// The buttons of the "Confirm changing numbering type" question.
namespace NumberingAnswer {
constexpr int Cancel = 2;
constexpr int NoToAll = 3;
constexpr int Yes = 6;
constexpr int No = 7;
constexpr int YesToAll = 1314;
} // namespace NumberingAnswer

// The state of an e-mail that its type-sort rank is made of.
struct CEMailSortState {
    uint32_t status = 0;
    bool notEmpty = false;
    bool htmlBody = false;
    bool encrypted = false;
};

// The reading stage added to a file exception's data-file error code.
constexpr int32_t kArchiveStageReading = 0x2000;
// The code of a damaged children archive that failed with anything but a file exception.
constexpr int32_t kArchiveDamagedCode = int32_t(0x801F2007u);
// The code of a children archive nested deeper than a tree may be (kMaxTreeDepth).
constexpr int32_t kArchiveNestedTooDeeplyCode = int32_t(0x801F200Du);
// The code a failed portable element write leaves for the caller.
constexpr int32_t kPortableWriteFailedCode = int32_t(0x801F1006u);
// The code a failed portable element read leaves for the caller.
constexpr int32_t kPortableReadFailedCode = int32_t(0x801F0009u);

class ITopicHost
{
public:
    virtual ~ITopicHost() = default;

    // Data files: the calling data thread's archive error code (0 when none); by default each
    // thread keeps its own.
    virtual int32_t GetArchiveErrorCode();
    virtual void SetArchiveErrorCode(int32_t code);
    virtual int32_t FileErrorFromException(const CFileException& e, int32_t stage);
    virtual void JournalChildChange(CElementData* /*element*/, int /*kind*/) {}
    // A temporary copy of a data file adopted by an archive leaves the open-file list.
    virtual void OnTemporaryFileAdopted(CElementData* /*file*/) {}

    // Data files: whether a data-file item's body is loaded (the data-file subsystem answers).
    virtual bool IsFileLoaded(CElementData* /*file*/) { return true; }
    // A data-file item made from a topic with copies of its children (shared: a shared file),
    // not yet in any topic; null without data files. Its file created on disk, a failure
    // reported to the user: 0, or a negative data-file error code.
    virtual CCollectionData* MakeDataFileFromTopic(CCollectionData& /*topic*/, bool /*shared*/) { return nullptr; }
    virtual int32_t CreateDataFileOnDisk(CCollectionData* /*file*/) { return -1; }
    // A data-file item for the file at the path, loaded, not yet in any topic; a failure reported
    // to the user: null (also without data files).
    virtual CElementData* LoadDataFileItem(const std::string& /*path*/) { return nullptr; }
    // Every loaded, writable data file below the topic gives up its write access (the topic is
    // about to become read-only).
    virtual void ReleaseWriteAccessBelow(CCollectionData* /*topic*/) {}
    // Whether a data-file item (a loaded one with loadedOnly) lies below the topic.
    virtual bool HasDataFileBelow(CCollectionData* /*topic*/, bool /*loadedOnly*/) { return false; }

    // Children archive conversions that kinds of higher folders provide. Writing: a stand-in for a
    // child in an older version (a check-box field as a text field, a column in its old form),
    // or null to write the child itself. Reading: a replacement for a child just read (an old
    // column class, a note that is really a report, a topic read with the old form mark), or null
    // to keep it; the old object is then destroyed.
    virtual CElementData* ReplacementForWriting(CElementData* /*child*/, int /*version*/) { return nullptr; }
    virtual CElementData* ReplacementForReading(CCollectionData* /*parent*/, CElementData* /*child*/,
                                                bool /*formMark*/)
    {
        return nullptr;
    }
    // A folder link whose folder no longer exists is dropped when it is read.
    virtual bool IsVanishedFolderLink(CElementData* /*child*/) { return false; }
    // A copy of a loaded data file with its content, for the clipboard.
    virtual CElementData* CloneLoadedFile(CElementData* file);

    // The note delimiter of the text export (the setting FileDelimiter).
    virtual std::string GetNoteDelimiter() { return "\r--"; }
    // Pasted or dropped text always becomes a note, a single line too (the setting AlwaysPasteAsNote).
    virtual bool AlwaysPasteAsNote() { return false; }

    // Options of the commands that insert items.
    virtual bool NewNotesAtEnd() { return false; }
    virtual void AfterItemCreated(CElementData* /*element*/, bool /*keepKind*/) {}
    // Search barriers are in force for the search running now.
    virtual bool AreSearchBarriersOn() { return false; }

    // The group confirmation dialog ("Korvane", two choices, three check boxes): answers 0 for
    // Cancel, 1 for the first choice, 2 for the second; checks holds the three boxes as the
    // option bits 0x20, 0x40 and 0x01 in both directions. Without a dialog the first choice is
    // taken as it stands.
    virtual int AskGroupConfirm(const std::string& /*question*/, const std::string& /*children*/,
                                const std::string& /*descendants*/, uint32_t& /*checks*/)
    {
        return 1;
    }

    // Selector.
    virtual bool MakeRoomInSelector(CCollectionData* /*topic*/, int /*lines*/) { return true; }
    virtual bool IsContextMenuOpen() { return false; }
    virtual bool IsInPinnedUpWindow(CCollectionData* /*topic*/) { return false; }

    // Undo. The several-changes question of DoUndo and DoRedo answers 6 (last), 7 (all) or 2
    // (cancel); without a dialog the last change. Whether an item is among the Selector's selected
    // lines. The search filter of the Selector puts an item in or takes it out (codes 150 and
    // 151); false without a filter.
    virtual int AskUndoSeveral(const std::string& /*text*/, bool /*redo*/) { return 6; }
    virtual bool IsSelectedInSelector(CElementData* /*item*/) { return false; }
    virtual bool PlaceInSearchFilter(CElementData* /*item*/, bool /*place*/) { return false; }

    // Sorting. The "Sort" and "Auto Sort" dialogs fill their request and answer true for OK;
    // without a dialog they answer Cancel. What the sort asks of later kinds: an e-mail's state
    // for the type sort and its tab-separated grid line, the field character of text forms (an
    // editor setting). A topic whose order changed tells the topic space map.
    virtual bool AskSortSettings(CSortDialogRequest& /*request*/) { return false; }
    virtual bool AskAutoSortSettings(CAutoSortRequest& /*request*/) { return false; }
    virtual bool GetEMailSortState(CElementData* /*email*/, CEMailSortState& /*state*/) { return false; }
    virtual std::string GetEMailGridLine(CElementData* email);
    virtual char GetFieldCharacter() { return 0; }
    virtual void OnTopicSorted(CCollectionData* /*topic*/) {}
    // A topic whose children were inserted or removed tells the topic space map too (unless the
    // caller asked it not to).
    virtual void OnTopicChildrenChanged(CCollectionData* /*topic*/) {}
    // A bulk change of the tree begins and ends (nestable): the topic space map holds its
    // rebuilding meanwhile and rebuilds once at the end when a change arrived.
    virtual void BeginTreeUpdate() {}
    virtual void EndTreeUpdate() {}

    // The "Bullets and Numbering" sheet, preset and answered in the request (true for OK); the
    // "Confirm changing numbering type" question answers a NumberingAnswer. Without dialogs:
    // Cancel, and Yes.
    virtual bool AskBulletsAndNumbering(CNumberingRequest& /*request*/) { return false; }
    virtual int AskNumberingChange(const std::string& /*text*/) { return NumberingAnswer::Yes; }

    // The worker removal hand-off: the main window's handler is told about the request when it
    // runs; the trace names the main window's class.
    virtual const char* GetMainWindowClassName() { return "kvMainFrame"; }
};

// The installed host (never null); installing null restores the defaults. Answers the previous.
ITopicHost& GetTopicHost();
ITopicHost* SetTopicHost(ITopicHost* host);

// Brackets a bulk change of the tree with BeginTreeUpdate and EndTreeUpdate.
class CTreeUpdateHold
{
public:
    CTreeUpdateHold() : m_host(GetTopicHost()) { m_host.BeginTreeUpdate(); }
    ~CTreeUpdateHold() { m_host.EndTreeUpdate(); }
    CTreeUpdateHold(const CTreeUpdateHold&) = delete;
    CTreeUpdateHold& operator=(const CTreeUpdateHold&) = delete;

private:
    ITopicHost& m_host;
};

// The program-wide overstuffing threshold (setting "OverstuffingThreshold", default 50).
int GetOverstuffingThreshold();
void SetOverstuffingThreshold(int threshold);
