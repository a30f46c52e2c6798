#pragma once
// What topics ask of the data files, the note kind, the selector, the dialogs and the map: one
// slot a concern, installed by the folders' install entries. A MAY method's default, the least
// behaviour without those folders, holds until a provider is installed; the note kind's answers
// are MUST (without them old and imported notes would lose their text).

#include <cstdint>
#include <string>

#include "platform/HostSlot.h"
#include "platform/Types.h"
#include "topics/TopicSort.h"

class CCollectionData;
class CElementData;
class COleDataSource;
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

class CArchive;

// The data files, as the topics see them: the archive error code, data-file items made from
// topics and read from disk, the journal.
class ITopicDataFiles
{
public:
    virtual ~ITopicDataFiles() = default;
    // MAY: the calling data thread's archive error code (0 when none); by default each thread
    // keeps its own.
    virtual int32_t GetArchiveErrorCode();
    virtual void SetArchiveErrorCode(int32_t code);
    // MAY: the data-file error code of a file exception at the stage; by default 0x801F0000 with
    // the stage and the exception's cause (1 when it has none that fits).
    virtual int32_t FileErrorFromException(const CFileException& e, int32_t stage);
    // MAY: records a change of a child in the power-loss journal; by default nothing is recorded.
    virtual void JournalChildChange(CElementData* /*element*/, int /*kind*/) {}
    // MAY: a temporary copy of a data file adopted by an archive leaves the open-file list; by
    // default there is no list.
    virtual void OnTemporaryFileAdopted(CElementData* /*file*/) {}
    // MAY: whether a data-file item's body is loaded; by default it is.
    virtual bool IsFileLoaded(CElementData* /*file*/) { return true; }
    // MAY: a data-file item made from a topic with copies of its children (shared: a shared
    // file), not yet in any topic; by default none (null).
    virtual CCollectionData* MakeDataFileFromTopic(CCollectionData& /*topic*/, bool /*shared*/) { return nullptr; }
    // MAY: creates the file of a data-file item on disk, a failure reported to the user: 0, or a
    // negative data-file error code; by default -1.
    virtual int32_t CreateDataFileOnDisk(CCollectionData* /*file*/) { return -1; }
    // MAY: a data-file item for the file at the path, loaded, not yet in any topic, a failure
    // reported to the user; by default none (null).
    virtual CElementData* LoadDataFileItem(const std::string& /*path*/) { return nullptr; }
    // MAY: every loaded, writable data file below the topic gives up its write access (the topic
    // is about to become read-only); by default there are none.
    virtual void ReleaseWriteAccessBelow(CCollectionData* /*topic*/) {}
    // MAY: whether a data-file item (a loaded one with loadedOnly) lies below the topic; by
    // default none does.
    virtual bool HasDataFileBelow(CCollectionData* /*topic*/, bool /*loadedOnly*/) { return false; }
    // MAY: a copy of a loaded data file with its content, for the clipboard; by default the
    // item's own Clone.
    virtual CElementData* CloneLoadedFile(CElementData* file);
};

// Which header fields of an e-mail its view shows, answered by the e-mail folder.
class ITopicEMailHeaders
{
public:
    virtual ~ITopicEMailHeaders() = default;
    // MAY: whether the header field shows in its e-mail's view; by default every one does.
    virtual bool IsHeaderShown(CElementData& /*field*/) { return true; }
    // MAY: the flag bits of an e-mail that its attribute undo records keep and put back (12
    // bits); by default an item keeps none (0) and nothing is put back.
    virtual uint32_t GetUndoFlags(CElementData& /*item*/) { return 0; }
    virtual void SetUndoFlags(CElementData& /*item*/, uint32_t /*flags*/) {}
};

// What the kinds of higher folders add to the children archive and the sorting.
class ITopicKinds
{
public:
    virtual ~ITopicKinds() = default;
    // MAY: a stand-in for a child written in an older version (a check-box field as a text
    // field, a column in its old form); by default none (null), the child itself is written.
    virtual CElementData* ReplacementForWriting(CElementData* /*child*/, int /*version*/) { return nullptr; }
    // MAY: a replacement for a child just read (an old column class, a note that is really a
    // report, a topic read with the old form mark), the old object then destroyed; by default
    // none (null), the child is kept.
    virtual CElementData* ReplacementForReading(CCollectionData* /*parent*/, CElementData* /*child*/,
                                                bool /*formMark*/)
    {
        return nullptr;
    }
    // MAY: whether a folder link's folder no longer exists (it is dropped when read); by
    // default it exists.
    virtual bool IsVanishedFolderLink(CElementData* /*child*/) { return false; }
    // MAY: an e-mail's state for the type sort; by default none is known (false).
    virtual bool GetEMailSortState(CElementData* /*email*/, CEMailSortState& /*state*/) { return false; }
    // MAY: an e-mail's tab-separated grid line for sorting; by default its caption.
    virtual std::string GetEMailGridLine(CElementData* email);
};

// The note kind, as the topics see it. Until the note kind is installed, no record of the
// oldest layout is read and no note of imported text is made.
class ITopicNotes
{
public:
    virtual ~ITopicNotes() = default;
    // MUST: a note made and its body read from a record of the oldest layout; null when none could
    // be made, or, with empty set, when the record held no text.
    virtual CElementData* ReadOldFormatNote(CArchive& ar, bool& empty) = 0;
    // MUST: the note takes imported text with its format, title and line count: nonzero when it
    // took it.
    virtual int ImportNoteText(CElementData* note, const std::string& text, const uint8_t format[3],
                               const std::string& title, int lineCount) = 0;
    // MUST: the note's whole text, and its rectangle 0, 0, width, 2 x height.
    virtual void SetSizedNoteText(CElementData* note, const std::string& text, int width, int height) = 0;
};

// Notes that commands make of pasted text and of topics.
class ITopicNoteMaking
{
public:
    virtual ~ITopicNoteMaking() = default;
    // MAY: a new note holding pasted text of the format (plain, the program's formatted text or
    // Rich Text Format); by default none (null), so the text is not pasted as a note.
    virtual CElementData* MakePastedNote(const std::string& /*text*/, UINT /*format*/) { return nullptr; }
    // MAY: a new Web Page item of a pasted or dropped address, when the user wants addresses to
    // become web pages; by default none (null), and the address is pasted as text.
    virtual CElementData* MakePastedWebPage(const std::string& /*address*/) { return nullptr; }
    // MAY: where pasted HTML of several lines is saved as a page for a Web Page item, when the
    // user wants that (the save dialog "Save HTML data into file ..."): 1 with the path chosen,
    // 0 when cancelled; by default not wanted (-1), and the HTML is pasted as a note.
    virtual int ChooseHtmlPageFile(std::string& /*path*/) { return -1; }
    // MAY: a new Web Page item showing the saved page file; by default none (null).
    virtual CElementData* MakeWebPageOfFile(const std::string& /*path*/) { return nullptr; }
    // MAY: replaces the topic by its summary as a note: 1 when done or refused quietly, 0 when
    // cancelled or nothing could be made. By default refused quietly (1).
    virtual int ConvertTopicToNote(CCollectionData& /*topic*/) { return 1; }
    // MAY: a new summary topic of the topic with its own line (its notes as a topic dropped into
    // a note brings them); by default none (null).
    virtual CCollectionData* BuildTopicSummary(CCollectionData& /*topic*/) { return nullptr; }
    // MAY: the summary a collapsed topic prints below its heading: a new topic, in no tree, whose
    // children are the summary notes (the caller deletes it); by default none (null).
    virtual CCollectionData* BuildPrintSummary(CCollectionData& /*topic*/) { return nullptr; }
};

// The mail kinds an empty topic changes into, answered by the deliveries and news folder.
class ITopicMailKinds
{
public:
    virtual ~ITopicMailKinds() = default;
    // MAY: a new delivery for the topic holding the addresses of the selected items: its caption
    // the address when it is one, else the delivery's name; null, and the topic stays, when the
    // collection was cancelled. By default none (null).
    virtual CElementData* MakeDeliveryOfTopic(CCollectionData& /*topic*/) { return nullptr; }
    // MAY: a new outgoing news article whose subject is the topic's caption, addressed to the
    // topic's enclosing newsgroup; by default none (null), and the topic stays.
    virtual CElementData* MakeNewsArticleOfTopic(CCollectionData& /*topic*/) { return nullptr; }
};

// The e-mail a plain topic changes into, answered by the e-mail folder.
class ITopicEMail
{
public:
    virtual ~ITopicEMail() = default;
    // MAY: a new e-mail for the topic, in no tree: its caption the "To" when it holds an at sign,
    // else the "Subject", with copies of the topic's children; by default none (null), and the
    // topic stays.
    virtual CElementData* MakeEMailOfTopic(CCollectionData& /*topic*/) { return nullptr; }
};

// Tables pasted or dropped into a topic become databases.
class ITopicTables
{
public:
    virtual ~ITopicTables() = default;
    // MAY: a new database shown as a grid and filled from the data object's table (its
    // "Korvane Grid Cells" when offered, else its plain text); null when none was made. By
    // default none.
    virtual CElementData* MakeDatabaseFromTable(const COleDataSource& /*data*/) { return nullptr; }
    // MAY: a new database shown as a grid, built from the table that pasted rich text (RTF)
    // holds; null when the text is not a table only. By default none.
    virtual CElementData* MakeDatabaseFromRichText(const std::string& /*rtf*/) { return nullptr; }
    // MAY: a new database (a grid when asked) whose records are the topic's children, owned by the
    // caller; lost is set when something of the topic is not in it. By default none.
    virtual CElementData* ExportChildrenAsFields(CCollectionData& /*topic*/, bool& lost, bool /*grid*/)
    {
        lost = false;
        return nullptr;
    }
    // MAY: a new form holding the topic's part and children, owned by the caller. By default none.
    virtual CElementData* MakeFormFromTopic(CCollectionData& /*topic*/) { return nullptr; }
};

// The settings and options the topics read.
class ITopicSettings
{
public:
    virtual ~ITopicSettings() = default;
    // MAY: the note delimiter of the text export (the setting FileDelimiter); by default "\r--".
    virtual std::string GetNoteDelimiter() { return "\r--"; }
    // MAY: pasted or dropped text always becomes a note, a single line too (the setting
    // AlwaysPasteAsNote); by default not.
    virtual bool AlwaysPasteAsNote() { return false; }
    // MAY: new notes go to the end of their topic; by default not.
    virtual bool NewNotesAtEnd() { return false; }
    // MAY: what the commands that insert items do after an item was made; by default nothing.
    virtual void AfterItemCreated(CElementData* /*element*/, bool /*keepKind*/) {}
    // MAY: whether search barriers are in force for the search running now; by default not.
    virtual bool AreSearchBarriersOn() { return false; }
    // MAY: the field character of text forms (an editor setting); by default none (0).
    virtual char GetFieldCharacter() { return 0; }
    // MAY: the main window's class that the trace of the worker removal hand-off names; by
    // default "kvMainFrame".
    virtual const char* GetMainWindowClassName() { return "kvMainFrame"; }
};

// The questions and dialogs of topic commands.
class ITopicDialogs
{
public:
    virtual ~ITopicDialogs() = default;
    // MAY: the group confirmation dialog ("Korvane", two choices, three check boxes): 0 for
    // Cancel, 1 for the first choice, 2 for the second; shown names the boxes offered and checks
    // holds their states, both as the option bits 0x20, 0x40 and 0x01 (checks in both
    // directions). By default the first choice as it stands (1).
    virtual int AskGroupConfirm(const std::string& /*question*/, const std::string& /*children*/,
                                const std::string& /*descendants*/, uint32_t /*shown*/, uint32_t& /*checks*/)
    {
        return 1;
    }
    // MAY: the several-changes question of DoUndo and DoRedo: 6 (last), 7 (all) or 2 (cancel); by
    // default the last change (6).
    virtual int AskUndoSeveral(const std::string& /*text*/, bool /*redo*/) { return 6; }
    // MAY: the "Sort" and "Auto Sort" dialogs fill their request and answer true for OK; by
    // default Cancel (false).
    virtual bool AskSortSettings(CSortDialogRequest& /*request*/) { return false; }
    virtual bool AskAutoSortSettings(CAutoSortRequest& /*request*/) { return false; }
    // MAY: the "Bullets and Numbering" sheet, preset and answered in the request (true for OK);
    // by default Cancel (false).
    virtual bool AskBulletsAndNumbering(CNumberingRequest& /*request*/) { return false; }
    // MAY: the "Confirm changing numbering type" question answers a NumberingAnswer; by default
    // Yes.
    virtual int AskNumberingChange(const std::string& /*text*/) { return NumberingAnswer::Yes; }
};

// The selector, as the topics see it.
class ITopicSelector
{
public:
    virtual ~ITopicSelector() = default;
    // MAY: makes room for more lines under the topic; false when there is none. By default there
    // is room.
    virtual bool MakeRoomInSelector(CCollectionData* /*topic*/, int /*lines*/) { return true; }
    // MAY: whether a context menu is open; by default none is.
    virtual bool IsContextMenuOpen() { return false; }
    // MAY: whether the topic shows in a pinned-up window; by default not.
    virtual bool IsInPinnedUpWindow(CCollectionData* /*topic*/) { return false; }
    // MAY: whether the item is among the selected lines; by default not.
    virtual bool IsSelectedInSelector(CElementData* /*item*/) { return false; }
    // MAY: the search filter puts the item in or takes it out (codes 150 and 151); by default
    // there is no filter (false).
    virtual bool PlaceInSearchFilter(CElementData* /*item*/, bool /*place*/) { return false; }
};

// The topic space map, told of changes of the tree.
class ITopicMap
{
public:
    virtual ~ITopicMap() = default;
    // MAY: a topic's order changed; by default no map hears of it.
    virtual void OnTopicSorted(CCollectionData* /*topic*/) {}
    // MAY: children were inserted into the topic or removed (unless the caller asked not to
    // tell); by default no map hears of it.
    virtual void OnTopicChildrenChanged(CCollectionData* /*topic*/) {}
    // MAY: a bulk change of the tree begins and ends (nestable): the map holds its rebuilding
    // meanwhile and rebuilds once at the end when a change arrived. By default nothing holds.
    virtual void BeginTreeUpdate() {}
    virtual void EndTreeUpdate() {}
};

// What filter mode asks of the windows: the views hear of the switch, leaving closes the data
// files loaded only for the filter (all but those holding keep), and the selector's top line.
class IFilterModeHost
{
public:
    virtual ~IFilterModeHost() = default;
    // MAY: the views hear of the switch of filter mode; by default there are none.
    virtual void NotifyViewsOfFilterMode(int /*command*/) {}
    // MAY: closes the data files loaded only for the filter but keep; by default none are.
    virtual void ReleaseFilterLoadedFiles(CElementData* /*keep*/) {}
    // MAY: the selector's top line and how many lines it shows; by default none (-1, 0).
    virtual int GetSelectorTopLine() { return -1; }
    virtual int GetSelectorVisibleLines() { return 0; }
    // MAY: sets the selector's top line (one set while a rebuild is due is taken by the
    // rebuild); by default nothing.
    virtual void SetSelectorTopLine(int /*line*/) {}
};

// The items that stand for other items, as drops with the link effect make them.
class ITopicLinks
{
public:
    virtual ~ITopicLinks() = default;
    // MAY: a new item that stands for the item, not yet in any topic; by default none (null), so
    // a drop with the link effect is refused.
    virtual CElementData* NewLinkTo(CElementData* /*item*/) { return nullptr; }
};

class CFileLinkData;

// What a file link does through the attachments; every method is a MAY.
class IFileLinkActions
{
public:
    virtual ~IFileLinkActions() = default;
    // MAY: opens the linked file with the desktop; by default nothing is opened (false).
    virtual bool Open(CFileLinkData& /*link*/) { return false; }
    // MAY: moves a file or folder to the desktop's Trash; by default it stays (false).
    virtual bool MoveToTrash(const std::string& /*path*/) { return false; }
    // MAY: a new file manager for the folder, owned by the caller; by default none (null).
    virtual CElementData* CreateFileManager(const std::string& /*folder*/) { return nullptr; }
};

// What the topics ask of the folders above them, one slot a concern, installed by the program
// (InstallProgramModelHosts, InstallProgramHosts) and the selector where it is made.
// Pasted and dropped pictures, answered by the image kind.
class ITopicPictures
{
public:
    virtual ~ITopicPictures() = default;
    // MAY: a new item (the caller owns it) of picture data in the format (CF_DIB or the
    // program's image format); null when the data make none. By default none is made.
    virtual CElementData* ItemFromPicture(const COleDataSource& /*data*/, UINT /*format*/) { return nullptr; }
};

struct CTopicsHost {
    CHostSlot<ITopicDataFiles> dataFiles{"topics: data files"};
    CHostSlot<ITopicKinds> kinds{"topics: kinds"};
    CHostSlot<ITopicEMailHeaders> emailHeaders{"topics: e-mail headers"};
    CHostSlot<ITopicNotes> notes{"topics: notes"};
    CHostSlot<ITopicNoteMaking> noteMaking{"topics: note making"};
    CHostSlot<ITopicTables> tables{"topics: tables"};
    CHostSlot<ITopicMailKinds> mailKinds{"topics: mail kinds"};
    CHostSlot<ITopicEMail> email{"topics: e-mail of a topic"};
    CHostSlot<ITopicSettings> settings{"topics: settings"};
    CHostSlot<ITopicDialogs> dialogs{"topics: dialogs"};
    CHostSlot<ITopicSelector> selector{"topics: selector"};
    CHostSlot<ITopicMap> map{"topics: map"};
    CHostSlot<IFilterModeHost> filterMode{"topics: filter mode"};
    CHostSlot<ITopicLinks> links{"topics: links"};
    CHostSlot<IFileLinkActions> fileLinks{"topics: file links"};
    CHostSlot<ITopicPictures> pictures{"topics: pictures"};
};

CTopicsHost& TopicsHost();

// Brackets a bulk change of the tree with BeginTreeUpdate and EndTreeUpdate.
class CTreeUpdateHold
{
public:
    CTreeUpdateHold() : m_map(TopicsHost().map.Get()) { m_map.BeginTreeUpdate(); }
    ~CTreeUpdateHold() { m_map.EndTreeUpdate(); }
    CTreeUpdateHold(const CTreeUpdateHold&) = delete;
    CTreeUpdateHold& operator=(const CTreeUpdateHold&) = delete;

private:
    ITopicMap& m_map;
};

// The program-wide overstuffing threshold (setting "OverstuffingThreshold", default 50).
int GetOverstuffingThreshold();
void SetOverstuffingThreshold(int threshold);
