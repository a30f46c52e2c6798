#pragma once
// Lock rule: the user-interface thread alone changes m_Children, under the topic's lock; saving threads read under it.
// CCollectionData: the topic, an element that holds the ordered children of the tree. The child
// at the highest index is shown first; walks go from the highest index down.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "elements/ElemData.h"

class CArchive;
class CKVEvent;

// Mix-in of items that own attachments: one identifier, 0 in a new topic.
class CAttachmentOwner
{
public:
    virtual ~CAttachmentOwner() = default;
    virtual uint32_t GetId() const { return m_dwId; }
    virtual void SetId(uint32_t id) { m_dwId = id; }

private:
    uint32_t m_dwId = 0;
};

using CElementArray = std::vector<CElementData*>;

// What the keyword colouring walk does with each text it reaches, and when it stops.
class ITextItemVisitor
{
public:
    virtual ~ITextItemVisitor() = default;
    virtual bool IsStopped() = 0;
    virtual void Colorize(CElementData* text) = 0;
};

// The most children a topic holds.
constexpr int kMaxTopicChildren = 32000;
// The most levels a tree may have (the root counts as one): saving, loading, closing and walking
// recurse once per level. Deeper files stop loading there with kArchiveNestedTooDeeplyCode.
constexpr int kMaxTreeDepth = 5000;

// Results of InsertChild.
enum : int {
    INSERT_OK = 0,
    INSERT_NO_SELECTOR_ROOM = -1,
    INSERT_TOO_MANY = -2,
    INSERT_REFUSED = -3,
    INSERT_NO_ARCHIVE_TOPIC = -5,
};

// Flags of ForEachChild.
enum : int {
    FEC_RECURSIVE = 0x01,
    FEC_STOP = 0x02,
    FEC_AFTER = 0x04,
    FEC_CONTEXT_MENU = 0x08,
    FEC_COLLAPSED_TOO = 0x10,
    FEC_SELF_FIRST = 0x20,
    FEC_CHILDREN = 0x40,
    FEC_KEEP_UNDO = 0x400,
};

// A worker's request to remove a child of a topic on the user-interface thread. Shared by the
// worker and the posted call, so it stays valid for the user-interface thread after the worker
// gave up waiting; a request cancelled before it started is never carried out.
struct CRemoveChildRequest
{
    enum StateValue : int { Pending, Running, Done, Cancelled };

    int32_t index = -1;
    uint8_t deleteIt = 0;
    uint8_t notify = 0;
    std::shared_ptr<CKVEvent> done;
    std::atomic<int> state{Pending};

    bool TryStart();  // Pending -> Running
    bool TryCancel(); // Pending -> Cancelled
};

class CSearchQuery;
class CCollectionData : public CElementData, public CAttachmentOwner
{
    KV_DECLARE_SERIAL(CCollectionData)

public:
    class CCollectionContext;

    // Topic flag bits.
    enum : uint32_t {
        TF_EXCLUDE_FIRST = 1u << 0,
        TF_SORT_KEY_SHIFT = 1,
        TF_SORT_KEY_MASK = 7u << 1,
        TF_OVERSTUFF = 1u << 4,
        TF_ARCHIVING_GUARD = 1u << 5,
        TF_AUTO_SORT = 1u << 6,
        TF_DESCENDING = 1u << 7,
        TF_NUMBERING_SHIFT = 8, // bits 8-13: the children's numbering type (17-23 bullets)
        TF_NUMBERING_MASK = 0x3Fu << 8,
        TF_OUTLINE_NUMBERING = 1u << 14, // the topic's own number comes before its children's
        TF_CHILDREN_CHANGED = 1u << 15,
        TF_CONTAINS_MARKED = 1u << 17,
        TF_CONTAINS_UNREAD = 1u << 18,
        TF_GRID = 1u << 19,
        TF_OVERSIZED = 1u << 20,
        TF_DESKTOP_PUBLISHING = 1u << 21, // children are free frames; kept in the program's store, not the record
    };
    // Display-state word: bit 0 expanded, bit 1 expanded in filter mode, bit 2 keep tiled, then
    // the scroll offset as two signed 12-bit values in bits 8-19 and 20-31.
    enum : uint32_t {
        DS_EXPANDED = 1u << 0,
        DS_EXPANDED_FILTER = 1u << 1,
        DS_KEEP_TILED = 1u << 2,
    };

    CCollectionData();
    CCollectionData(const CCollectionData& source, bool copyContexts);
    CCollectionData(const CCollectionData& source) : CCollectionData(source, false) {}
    ~CCollectionData() override;

protected:
    // The topic's own data without its children, for a kind that builds its children again.
    struct WithoutChildren {};
    CCollectionData(const CCollectionData& source, WithoutChildren);

public:

    // ---- Element operations -------------------------------------------------------------------
    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override;
    CElementData* CreateSameType() const override;
    void CopyAttributes(CElementData* other) override;
    // An expanded topic asks whether its children take the folder change too.
    void ToggleFolder(const std::string& name, int mode) override;
    void Archive(CArchive& ar) override;
    // Plain text: the subtree's text export; "Korvane Element": the element's block, the caption
    // marked "[Filtered]" while only visible items are archived.
    bool RenderClipboardData(COleDataSource& source, UINT format) override;
    bool ExportAsText(std::string& out, uint32_t flags) override;
    // New items from clipboard or drop data inserted at the index (below 0: the topmost place).
    // The format is the data's preferred one unless one is requested (exactFormat: used as it
    // stands). Answers the item inserted, or null when none was (an item list answers null too).
    virtual CElementData* CreateItemsFromData(const COleDataSource& data, int index, UINT format = 0, int mode = 0,
                                              bool exactFormat = false);
    // The topic's side of a paste at a drop code: into the topic (0x80000000, at its top), into
    // its bottom (0x8000000), into one of its HotSpot children (0x80000000 + n), else at its
    // own place in its parent.
    std::string GetPasteRefusal(const COleDataSource& data, int dropCode) override;
    CElementData* FindPasteTarget(const COleDataSource& data, int dropCode, UINT format, int mode) override;
    CElementData* CreateItemsAtChild(const COleDataSource& data, CElementData* child, UINT format, int mode) override;
    // A column copied from the selector goes in as a new column of the shown children (top line
    // first), cells replace the current column's texts from the row at index down. True when
    // captions were pasted; a damaged block pastes nothing.
    bool PasteSelectorColumn(const COleDataSource& data, int index);
    bool PasteSelectorCells(const COleDataSource& data, int index);
    // The files of a file drop at the index, the first on top; answers the last item made.
    CElementData* PasteFiles(const COleDataSource& data, int index, bool asAttachments);
    // The virtual files of the data become Attachment items at index (the first made becomes
    // current); the last one made, null when none.
    CElementData* PasteFileContents(const COleDataSource& data, int index);
    // Drops on the topic's line and placement of dropped items (moves and copies are recorded
    // for undo; a refused placement leaves the item where it was).
    int GetDropPosition(const CDropPoint& point) override;
    std::string GetDropRefusal(CElementData* dropped, int dropCode) override;
    CElementData* AcceptDrop(CElementData* dropped, int dropCode, int effect) override;
    CElementData* AcceptElement(CElementData* anchor, CElementData* dropped, int effect) override;
    // Move while an item or an attachment is dragged, else link.
    static int GetDefaultDropEffect();
    // Set while an attachment is dragged out of a note.
    static bool AttachmentDragInProgress;
    CCollectionData* AsCollection() override { return this; }
    std::string GetTypeName() const override;
    int GetTypeCode() const override { return ET_TOPIC; }
    int GetTypeGroup() const override { return EG_CONTAINER; }
    bool IsTopicKind() const override { return true; }
    bool IsModified(bool contentOnly) const override;
    void ClearModified() override;
    void ClearModified(bool recursive) override;
    int32_t GetOwnArchiveSize() override;
    int32_t GetArchiveSize() override;
    int32_t GetMemorySize(bool countSelf) override;
    using CElementData::ClearSizeCache; // the caches of this topic alone
    CElementData* FindByLinkId(uint32_t linkId) override;
    CElementData* FindNextByLinkId(uint32_t linkId, CElementData* start, bool* passedStart) override;
    void ReplaceLinkId(uint32_t oldId, uint32_t newId) override;
    CElementData* FindByStamp(uint32_t stamp, bool findRecycleBin) override;
    CElementData* FindByGuid(const GUID& guid) override;
    CElementData* FindNextBookmark(CElementData* after, bool forward) override;
    void FillCloneContent(const CElementData* source) override;
    CElementContext* NewContext() const override;
    int Context_Select(int number, bool restore) override;
    void CaptureContext(int number) override;
    void DeleteAllContexts() override;
    void DeleteContext(int number) override;
    void InsertContext(int number) override;
    bool Context_Move(int number, int before) override;
    void ReorderContexts(const std::vector<int>& order) override;
    int GetChildCount() const override { return int(m_Children.size()); }
    CElementData* GetChildAt(int index) const override;
    int IndexOfChild(const CElementData* child) const override;
    void SetContainsMarked(bool on) override;
    void AddFilterMarkedChildren(int delta) override { m_nVisibleCount += delta; }
    // The count of HotSpot children; the topic's line shows it.
    void AddHotSpot(CElementData* child) override;
    void RemoveHotSpot(CElementData* child) override;
    void ResetLayoutArrays() override;
    int GetChildColumnWidth(int column) override;
    int GetMaxChildIconCount() override;
    // The expand mark: 2 collapsed or 9 expanded with children, 10 or 11 without.
    int GetKindIcon() override;
    void AppendKindStatusIcons(std::string& line) override;
    // The to-do mark of a collapsed topic leads to the first to-do item below it.
    bool OnSelectorKey(int key) override;
    void OnPlusKey(bool ctrl) override
    {
        if (CElementData* child = GetCurrentChild(1)) child->OnPlusKey(ctrl);
    }
    void OnMinusKey(bool ctrl) override
    {
        if (CElementData* child = GetCurrentChild(1)) child->OnMinusKey(ctrl);
    }
    CTime GetLatestChangeTime();

    // ---- Topic operations -------------------------------------------------------------------
    virtual bool IsArchivingVisibleOnly() const;
    virtual void ArchiveChildren(CArchive& ar, int version);
    // Appends a note for every record of the oldest layout up to the archive's end (through the
    // note kind, TopicsHost().notes), then reverses the order of all children. 1 when it
    // stopped because the topic is full, else 0.
    virtual int ReadOldFormatItems(CArchive& ar, int count);
    virtual void ResetContents();
    virtual bool IsEmpty() { return GetChildCount(1) == 0; }
    virtual CElementData* GetChild(int index, int mode = 1);
    virtual int IndexOf(CElementData* element, int mode = 1);
    virtual int GetChildCount(int mode);
    virtual void AddToSubtreeCount(int n);
    virtual void SubtractFromSubtreeCount(int n);
    virtual bool ContainsOversizedFile() const { return (m_dwTopicFlags & TF_OVERSIZED) != 0; }
    // A data file other than the topic itself is open below it (loaded, with loadedOnly).
    bool ContainsOpenFile(bool loadedOnly);
    // Keeps the inserted child's records right (a fresh identity for a duplicate, a move stamp,
    // none outside a Syncbase) and enters them in the Syncbase's index.
    virtual void SyncOnChildInserted(CElementData* element);
    virtual bool SupportsLinearTree() const { return false; }
    virtual void ClearSubtreeModified() { ClearModified(true); }
    virtual CElementData* GetCurrentChild(int mode);
    virtual int GetCurrentChildIndex(int mode);
    void InvalidateCurrentChild() override;
    // A collapsed grid topic stands for its children in the Selector.
    CElementData* ResolveGridChild(CElementData* child) override;
    // The replace run: the topic's caption, then its children from the last to the first.
    int FindReplace(CSearchQuery* search, std::string& replacement, uint32_t& flags) override;
    // After a replace run: every topic here and below that keeps its children sorted and holds
    // a hit is sorted again.
    void ResortAfterReplace() { ReapplyAutoSortTree(true, true); }
    virtual int GetFocusChildIndex(int mode);
    // Making a child current activates the topics above it: each drops its current-child cache.
    bool ActivateTopic() override;
    virtual int InsertChild(int index, CElementData* element, bool makeCurrent = false, uint8_t notifyMap = 1,
                            uint8_t markChanged = 1, int* outIndex = nullptr);
    virtual int AppendChild(CElementData* element, bool makeCurrent = false);
    virtual int AddChild(CElementData* element, bool makeCurrent = false) { return AppendChild(element, makeCurrent); }
    virtual void RemoveChild(CElementData* element, bool deleteIt);
    // Deletes the selected children in one operation where the kind has one (a database deletes
    // its records or columns by position, checking formulas once): -1 when it has none, 0 when
    // refused, 1 when deleted. The caller holds the undo step.
    virtual int DeleteSelectedChildren(const std::vector<CElementData*>& children)
    {
        (void)children;
        return -1;
    }
    virtual void RemoveChildAt(int index, bool deleteIt, uint8_t notifyMap = 1);
    // Undo and redo take a child out and put it back through these: a topic moves the child
    // itself; a kind whose children cannot stand alone keeps a stand-in (a database: a record
    // form). PutBackForUndo answers the child now in the topic, or null when refused (kept is
    // then still the caller's).
    virtual CElementData* TakeOutForUndo(CElementData* child);
    virtual CElementData* PutBackForUndo(int index, CElementData* kept, bool makeCurrent);
    bool MoveChild(int from, int to) override;
    virtual int GetVisibleCount(int /*mode*/ = 1) const { return m_nVisibleCount; }
    virtual bool ContainsUnread() const { return (m_dwTopicFlags & TF_CONTAINS_UNREAD) != 0; }
    virtual void SetContainsUnread(bool on);
    virtual bool CanAcceptChild(CElementData* element);
    virtual bool CanContainType(int typeCode);
    // New fields: made, placed at the end of the child array and, with show, made current.
    // A plain topic holds no fields and answers null; forms and databases make them.
    virtual CElementData* NewStringField(bool show, const std::string& caption) { (void)show, (void)caption; return nullptr; }
    virtual CElementData* NewNumericField(bool show, const std::string& caption) { (void)show, (void)caption; return nullptr; }
    virtual CElementData* NewDateField(bool show, const std::string& caption) { (void)show, (void)caption; return nullptr; }
    virtual CElementData* NewCurrencyField(bool show, const std::string& caption) { (void)show, (void)caption; return nullptr; }
    virtual CElementData* NewComboBoxField(bool show, const std::string& caption) { (void)show, (void)caption; return nullptr; }
    virtual CElementData* NewCheckBoxField(bool show, const std::string& caption) { (void)show, (void)caption; return nullptr; }
    // A list field of the topic chose another entry; topics and forms ignore it.
    virtual void OnListFieldChanged(CElementData* field, int entry) { (void)field, (void)entry; }

    // ---- Permissions, clean-up and deleting ------------------------------------------------------
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;
    void OnMovedToRecycleBin() override;
    void FreeRecycleInfo() override;
    void ClearDeleteLock() override;
    void MarkAttachmentContent(bool on) override;
    bool MarkIfCloneOf(CElementData* other) override;
    void RegisterIfClonesLive() override;
    CElementData* FindUnwritablePlace() override;
    void MirrorClonesOf(CElementData* source) override;
    bool BlocksReorder() const override { return (m_dwTopicFlags & TF_AUTO_SORT) != 0; }
    CElementData* GetNextVisibleSibling(CElementData* child) override;
    int DeleteWithConfirm(bool silent) override;
    int DeleteChildWithConfirm(CElementData* child, bool silent) override;
    // Removes the expired Recycle Bin items here and below, keeping delete-locked ones; true when
    // any was removed.
    bool RemoveInvalidChildren();

    // ---- Clone replay (the rest of the program changes children through these) -------------
    int InsertChildWithClones(int index, CElementData* element, bool makeCurrent = false, uint8_t notifyMap = 1,
                              uint8_t markChanged = 1, int* outIndex = nullptr);
    int AppendChildWithClones(CElementData* element, bool makeCurrent = false);
    int AddChildWithClones(CElementData* element, bool makeCurrent = false);
    int InsertAtCurrentWithClones(CElementData* element);
    void RemoveChildWithClones(CElementData* child, bool deleteIt);
    void RemoveChildAtWithClones(int index, bool deleteIt, uint8_t notifyMap = 1);
    int ReplaceChildrenWithClones(CCollectionData* source);
    virtual void MoveChildRange(CElementData* first, int index, bool makeCurrent, int count, int mode = 1);
    // MoveChild here and in every other member of the topic's clone group; false when this topic
    // is read-only or an index is out of range.
    bool MoveChildWithClones(int from, int to);
    // The user-interface side of a worker's removal.
    void OnRemoveChildMessage(CRemoveChildRequest* request);

    // ---- Sorting (keys in TopicSort.h; answers 1 when the order changed) ---------------------
    virtual int Sort(int key, bool ascending, bool excludeFirst, bool reselectCurrent);
    int SortByMarker(bool ascending, bool excludeFirst);
    int SortByColumn(int column, bool ascending, bool excludeFirst, bool keepCurrent, CElementData* gridHeader);
    int SortCommand();
    int AutoSortCommand();
    void ReapplyAutoSortTree(bool onlyWhereMatched, bool reselectCurrent);
    // The index a child belongs at (its current index when in order), -1 when the whole topic
    // must be sorted or automatic sorting is off or suspended.
    int FindSortedIndex(CElementData* child, int currentIndex);
    bool CompareForAutoSort(CElementData* a, CElementData* b, int captionKind);
    std::string GetAutoSortDescription() const;
    // The columns of the Selector grid the children fill (a numbering takes the first).
    int GetColumnCount();

    // ---- Syncbases (the topic passes the item hooks on to its children) ----------------------
    // 1 when made a Syncbase; 0 refused inside or around another Syncbase (with the message).
    int CreateSyncBase();
    // 1 when cleared or not a Syncbase, 0 when the user declined.
    int ClearSyncbase();
    bool ContainsSyncBase();
    // The other item below the topic with the element's identity, null when none.
    CElementData* FindBySyncRecord(CElementData* element);
    bool HasUnsyncableItems();
    bool RemoveUnsyncableItems();
    bool RebuildSyncIndex();
    bool FreeSyncIndex();
    CObject* CreateSyncItem() override;
    void DeleteSyncItem() override;
    void AssignNewSyncId() override;
    void RegisterSyncIndex() override;
    void UnregisterSyncIndex() override;
    int CompareForSync(CElementData* other) override;
    void MarkSyncMoved() override;
    bool MarkSyncChangesSince(uint32_t counter) override;
    bool MarkSyncAmbiguities() override;
    bool MarkWaitingForApproval() override;
    bool MarkIfSyncbase() override;
    void ClearSyncApproval() override;
    void ResetSyncApproval() override;
    void LowerSyncCounters(uint32_t limit) override;
    bool CanBeSyncMember() const override;
    bool GetMaxSyncCounter(uint32_t& value) override;
    CElementData* FindBySyncId(uint32_t itemId, uint32_t baseId) override;
    bool SumSyncIds(uint32_t& value) override;
    bool VisitSync(const std::function<bool(CElementData*)>& visit) override;
    void SyncTouchSubtree() override;

    // ---- Numbering and the Selector column layout ---------------------------------------------
    int GetChildNumbering() const override;
    // A topic carrying the root sync record.
    bool IsSyncbase() const override;
    bool HasOutlineNumbering() const override;
    // Sets the numbering of the children (with applyToSubtopics of every subtopic's, asking where
    // theirs differs); 0 when the user cancelled.
    int SetNumbering(int type, bool outline, bool applyToSubtopics, bool nested);
    // The "Bullets and Numbering" command: the choice of the dialog, an undo step.
    int BulletsAndNumberingCommand();
    void ResetLayoutArraysTree();
    void CopyColumnLayout(const CCollectionData& other);
    // Copies of the source's children (only the shown ones while a frame copy or duplicate runs in
    // filter mode) become this topic's, which has none yet; the column layout follows them.
    void CopyChildrenFrom(const CCollectionData& source);

    // ---- Topic versions of element operations --------------------------------------------------
    // Setting Read-Only first lets the data files below give up write access.
    bool SetReadOnlyVisitor(void* on) override;
    // The caption as shown (no length limit), else the type name.
    std::string GetTitle() override;
    // These carry on to every child.
    void ForgetUndoRecords() override;
    void RemoveFromBrowseHistory() override;
    void CollectUnknownFolders(std::string& list) override;
    void RemoveFromFolders(const std::string& list) override;
    void RenameFolder(const std::string& oldName, const std::string& newName) override;
    void CollectFolders(std::string& list) override;
    // The number of members below and including the topic counts; unless countOnly each topic
    // marks itself when members lie below or it is one.
    bool IsInFolderNamed(const std::string& name, bool countOnly = false) override;
    virtual int CountInFolderNamed(const std::string& name, bool countOnly);
    void NormalizeFolders() override;
    void FillStampMarkers(const CStampValues& values) override;
    void FlushExternalFile(bool force) override;
    const GUID& GetElementUuid() override;
    // "Delete empty Topic?" or "Delete Topic of N items?" unless a prompt is given.
    bool DeleteItem(const char* prompt = nullptr, bool noByDefault = false) override;
    // After its own component the path goes on into the shown children, the last one first.
    bool MatchPathComponent(std::string_view& rest, CElementData*& item) override;
    // Counts the topic's last filter result, not its filter mark.
    bool CountFilterMarked(int* count) override;
    // The children's windows close with the topic's (unless it stays up as a pin-up).
    void CloseView(int flags) override;
    // True when nothing in the subtree is left pinned up; stops at the first child that fails.
    bool UnpinIfPinned() override;
    // Pins the topic up once its subtree holds no pin-up any more.
    bool PinUp() override;
    void CreateAllPinups() override;
    // Refused by a read-only topic (with its message) and by a Syncbase for a kind it cannot hold.
    bool CanAcceptMovedChild(CElementData* child) override;
    // Passed on to the focus child; the topic itself has no edit mode.
    bool EnterEditMode() override;
    // When the child on the path to the current element is hidden, its shown neighbour (or the
    // topic) becomes current; with fewer than 50 shown children always the previous one.
    void SelectNeighbourOfCurrent(bool forward) override;
    // A special topic gives up its program-wide place; every child prepares too.
    bool PrepareForDeletion(bool reentering = false) override;
    // The scroll offset of the topic's window, kept in the display word as two signed 12-bit
    // values (cut to -2048..2047).
    void SetViewOffset(int x, int y);
    POINT GetViewOffset() const;

protected:
    // The rest of an item path matched by one of the shown children, the last one first.
    bool MatchChildPath(std::string_view& rest, CElementData*& item);

public:

    // ---- Changing into other kinds (1 done or refused, 0 failed) ---------------------------------
    int ConvertInto(int typeCode, int arg) override;
    bool CanBecomeDataFile() override;
    // A data-file item (shared: a shared file) made from the topic in its place, its file
    // created on disk; the topic is kept by the undo record.
    virtual int ChangeIntoFile(bool shared, int arg);
    virtual int ChangeIntoForm();
    virtual int ChangeIntoDatabase(bool grid);
    // A plain topic replaced by an e-mail (made current): its caption the "To" when it holds an
    // at sign, else the "Subject"; copies of its children in the e-mail.
    virtual int ChangeIntoEMail();
    // An empty topic replaced by a web page of its caption's address (not made current).
    virtual int ChangeIntoWebPage();
    // A Recycle Bin with copies of the topic's part and children in its place (made current).
    virtual int ChangeIntoRecycleBin();
    // The topic made a Syncbase in place / a Syncbase made a plain topic again (its sync records
    // cleared once the user agrees); either recorded as a snapshot.
    virtual int ChangeIntoSyncbase();
    virtual int ChangeIntoTopic();
    // A new database made of the children, owned by the caller; lost: something is left out.
    virtual CElementData* ExportAsFields(bool& lost, bool grid);
    // The topic replaced by a note of its summary (the registered converter; 1 when none is).
    int ConvertToNote();

    // ---- Merging, comparing and taking over children ------------------------------------------
    // Joins the shown child at otherIndex (below 0: the shown child just below) into the one at
    // index, as one undo step (joined to the step at the head when that step recorded either
    // child's snapshot); 1 when merged.
    int MergeChildAt(int index, int otherIndex);
    // Merges child a into child b (null: the shown child just below a).
    int MergeChild(CElementData* a, CElementData* b);
    bool MergeFrom(CElementData* other) override;
    bool CanJoinWith(CElementData* other) override;
    bool IsSameAs(CElementData* other) override { return IsSameAs(other, false); }
    bool IsSameAs(CElementData* other, bool shallow);
    int GetTextLength() override;
    void CopyStateFrom(const CCollectionData& other, bool copyContexts, bool copySyncRecord);
    // Moves every child of the other topic to the end of this one (no insertion hooks, clone
    // replay or undo: the caller rebuilds a tree).
    void TakeAllChildren(CCollectionData* other);
    // Splits a topic without shown children into one topic per part of its caption ("+", else
    // ". "); the topic itself is destroyed when it was split.
    void SplitCaption();
    // "Find duplicates" (command 776): the later ones of equal siblings anywhere below are shown
    // in filter mode; a message when there are none.
    void FindDuplicates();
    // Filter-marks every child equal to a sibling shown before it (and the topics holding such
    // children); true when any was marked.
    bool MarkDuplicates();
    int VisitIfShown(int mode, bool markedOnly, bool expandedOnly, int ignored, bool inSelectorOnly) override;
    int VisitIfKind(bool markedOnly, bool expandedOnly, bool byKind, int typeCode, bool onlyThatKind) override;
    // A note appended with the note's text import of text (three format bytes, the title and
    // line count as the import takes them); 0, and no note left, when the import refused it.
    int AppendNoteFromText(const std::string& text, const uint8_t format[3], const std::string& title,
                           int lineCount);
    // A note of the text appended, its rectangle 0, 0, width, 2 x height; null when none was.
    CElementData* AppendSizedNote(const std::string& text, SIZE size);

    // ---- Caption lookups and text searches ----------------------------------------------------
    // The first element below whose caption equals caption ignoring case, children in the mode
    // from the highest index down, each topic searched before the next child; null when none.
    CElementData* FindDescendantByCaption(const std::string& caption, int mode);
    // The n-th such child (n from 1); with fewer matches the last one found, or null with exact.
    CElementData* FindChildByCaption(const std::string& caption, int mode, int n, bool exact);
    // The caption's own result in the search-hit bit; true when it or any child has a due text
    // tickler. A Syncbase takes no part while "SyncCheckTicklers" is off.
    bool MarkDueTextTicklers(CCalDate date) override;
    // The keyword colouring walk over the children: notes and "Message" text fields are
    // coloured, e-mails and topics that are no forms pass it on; a read-only topic is skipped.
    void UpdateTextItems(ITextItemVisitor& visitor);

    // ---- Search -------------------------------------------------------------------------------
    // Applies a search's result to the topic and its children (apply false, filter null:
    // removes it); the topic's hit bits are set again at the end.
    bool ApplyFilter(bool apply, CSearchQuery* filter) override;
    // Whether the children take part in the filter.
    virtual bool MatchesFilter(CSearchQuery* filter);
    // Whether the child's text is the topic's own to a search (a form's fields): a search that
    // tests the topic does not test the child apart.
    virtual bool SearchesChildAsOwnText(CElementData* child) { (void)child; return false; }
    // A kind whose children need a view filter of their own answers it here (true) with the
    // result; the topic's walk runs otherwise.
    virtual bool ApplyOwnViewFilter(int command, bool onlyMarked, bool invert, bool keepMarked, bool& result)
    {
        (void)command, (void)onlyMarked, (void)invert, (void)keepMarked, (void)result;
        return false;
    }
    // The preparation step over the subtree: the answers added up, -1 at once.
    int SearchStep(CSearchQuery* filter, bool markedOnly) override;
    int GetSearchType() const override;
    virtual int GetSearchSubType() const;
    // A child found by a search: kind 2 makes its subtree hits, kind 1 clears its subtree's hits
    // and marks it (asking for a selector rebuild), any other kind marks it only.
    void MarkChild(int index, int kind);
    void MarkChildElement(CElementData* child, int kind);
    void UnmarkChild(int index, bool wholeSubtree);
    void UnmarkChildElement(CElementData* child, bool wholeSubtree);
    // The two search-hit bits of the topic and of every descendant.
    void SetSearchHitTree(bool value);

    // ---- Children and counters -------------------------------------------------------------
    const CElementArray& GetChildArray() const { return m_Children; }
    CElementData* GetChildDirect(int index) const { return m_Children[size_t(index)]; }
    int GetSubtreeCount() const { return m_nSubtreeCount; }
    int GetHotSpotCount() const { return m_nHotSpotCount; }
    void DeleteAllChildren();
    void MarkChildrenChanged(bool markAncestors);
    void CopyDisplayFlags(const CCollectionData& source);
    void ClearSizeCache(bool stopAtFiles);
    // Exchanges the child array with an order of the same children and renumbers (undo).
    void SwapChildArray(CElementArray& order);

    // ---- Printing (TopicPrint.cpp) ----------------------------------------------------------------
    // An expanded topic prints its shown children from the top down, a collapsed one its caption
    // heading and a summary of its children, an empty one its caption line.
    int PrintItem(CPrintContext& context) override;
    int CountPrintItems(bool all) override;
    void InitPrintScope(CPrintScope& scope) override { scope.outlineEnabled = true; }

    // ---- Traversal and navigation --------------------------------------------------------------
    using ChildCallback = int (*)(CElementData* element, void* context, int depth);
    CElementData* ForEachChild(int mode, ChildCallback callback, void* context, int flags, int depth = 0);
    // Asks whether an operation applies to the children only or to all descendants; 1 to go on
    // (allDescendants receives the choice), 0 when cancelled.
    int ApplyToChildrenConfirmed(int mode, const std::string& question, int flags, uint32_t& options,
                                 ChildCallback callback = nullptr, int childCount = -1, int descendantCount = -1,
                                 bool* allDescendants = nullptr);
    bool IsChildShown(int index, int mode);
    int GetPrevVisibleChild(int index, int mode, bool wrap = false);
    int GetNextVisibleChild(int index, int mode, bool wrap = false);
    int GetLastVisibleChild(int mode);
    int GetFirstVisibleChild(int mode);
    int GetVisibleChildCount(int mode);
    CElementData* GetFocusChild();
    // The next element in the order a search visits the items shown, null at the end.
    CElementData* GetNextInSearchOrder(CElementData* after);
    bool IsExpandedInCurrentMode() const;
    // The selector expanded the topic and is about to show its children.
    virtual void OnExpandedInSelector() {}
    // An item whose children are its own parts (forms, e-mails, reports and databases).
    virtual bool HasPartsAsChildren() const { return false; }

    // ---- State -------------------------------------------------------------------------------
    uint32_t GetTopicFlags() const { return m_dwTopicFlags; }
    void SetTopicFlagsRaw(uint32_t flags) { m_dwTopicFlags = flags; }
    void SetTopicFlag(uint32_t bit, bool on);
    uint32_t GetDisplayState() const { return m_dwDisplayState; }
    void SetDisplayState(uint32_t state) { m_dwDisplayState = state; }
    void SetExpanded(bool on);
    bool IsExpanded() const { return (m_dwDisplayState & DS_EXPANDED) != 0; }
    uint8_t GetDisplayValue4() const { return m_nDisplayValue4; }
    void SetDisplayValue4(uint8_t v) { m_nDisplayValue4 = v & 0x0F; }
    void SetContainsOversizedFile(bool on);
    CElementData* FindGridHeader() const { return m_pGridHeader; }
    const std::string& GetGridHeaderText() const { return m_strLegacyText; }
    int32_t GetGridHeaderValue() const { return m_nLegacyValue; }
    // The topic's own copy of its grid header's column list and column width.
    void SetGridHeaderCopies(const std::string& columns, int32_t width)
    {
        m_strLegacyText = columns;
        m_nLegacyValue = width;
    }
    void SetGridHeaderCache(CElementData* header) { m_pGridHeader = header; }
    void SetGridFlag(bool on) { SetTopicFlag(TF_GRID, on); }

    // ---- Tiling of the children's windows -----------------------------------------------------
    // Arranges the open windows of the children side by side through the topic's view; a topic
    // without a window only forgets its children's placed marks, unless it keeps them tiled.
    void Retile();
    bool IsKeepTiled() const { return (m_dwDisplayState & DS_KEEP_TILED) != 0; }
    // The keep-tiled (auto-arrange) switch: stored and the windows tiled at once when it comes
    // on; answers 1. The quiet form stores it only (undo).
    int SetKeepTiled(bool on);
    void SetKeepTiledQuiet(bool on);

    // ---- Desktop publishing ---------------------------------------------------------------------
    // The children's windows stand where their rectangles put them: all are opened, none is
    // moved out of another's way and keep-tiled does not rearrange them.
    bool IsDesktopPublishing() const { return (m_dwTopicFlags & TF_DESKTOP_PUBLISHING) != 0; }
    // Stores the switch and closes the topic's window, which opens again in the new layout.
    void SetDesktopPublishing(bool on);

    // Five special topics, each taken by the first topic read with its mark.
    static CCollectionData* g_pInBox;
    static CCollectionData* g_pOutBox;
    static CCollectionData* g_pSentItems;
    static CCollectionData* g_pTicklerItems;
    static CCollectionData* g_pTransportedData;
    static void ClearSpecialTopics();
    // The special place a deleted topic gave up goes to this one when it comes back (undo).
    void TakeSpecialPlaceFrom(CCollectionData& other)
    {
        if (other.m_pFormerSpecial)
            m_pFormerSpecial = std::exchange(other.m_pFormerSpecial, nullptr);
    }
    // Raised by a data file while it loads, closes or switches contexts.
    static bool WholeFileContextFlag;

    // Children-only forwards of the context operations (for the data-file element).
    void ForwardContextSelect(int number, bool restore);
    void ForwardDeleteContext(int number);
    void ForwardInsertContext(int number);
    bool ForwardContextMove(int number, int before);

    // While the protection is on and the topic would hold more than its threshold with incoming
    // more, moves children into its "Archive" topic; index follows the moves.
    int ProtectFromOverstuffing(int incoming, int& index);

protected:
    void RemoveChildHere(int index, bool deleteIt, uint8_t notifyMap);
    void RemoveChildFromWorker(int index, bool deleteIt, uint8_t notifyMap);
    void DestroyChildren();
    void AccountReadChild(CElementData* child);
    CElementData* ReplaceReadChild(CElementData* child, bool formMark);
    // Reading and writing recurse once per tree level, so each keeps its frame small.
    void ReadChildren(CArchive& ar, int version);
    void ReadChildrenNewestFirst(CArchive& ar, int version, uint32_t count);
    void ReadChildrenOldestFirst(CArchive& ar, int version, uint32_t count);
    void WriteChildren(CArchive& ar, int version);
    struct CWriteMode
    {
        bool visibleOnly, saving, archivingElement, copying;
    };
    void WriteChild(CArchive& ar, CElementData* child, int version, CWriteMode mode);
    void ForgetSpecialTopic();
    void AddDetailsNote(CElementData* receiver, CElementData* source, int index);
    int GetSortParticipants(bool& excludeFirst);
    int SortWith(int (*compare)(const void*, const void*), bool listAscending, bool excludeFirst, bool reselectCurrent,
                 const char* waitText);
    int ReorderSorted(CElementArray& sorted, bool excludeFirst, bool reselectCurrent);
    void RenumberFrom(int first);
    bool IsRemovalOffUiThread() const;

    uint32_t m_dwDisplayState = 0;
    // Read by the saving threads of other data files while the user-interface thread changes a
    // bit (the oversized-file mark of a parent topic): each change is one atomic step.
    std::atomic<uint32_t> m_dwTopicFlags{0};
    int32_t m_nVisibleCount = 0;
    int32_t m_nCurrentChild = -2;
    int32_t m_nSubtreeCount = 1;
    int32_t m_nHotSpotCount = 0;
    std::vector<int32_t> m_ColumnWidths[2];
    uint8_t m_nColumnMarker = 255;
    int32_t m_nMaxChildIconCount = -1; // -1: to be counted
    uint8_t m_nDisplayValue4 = 0;
    int32_t m_nFurther[4] = {-1, 0, 0, 0};
    CElementArray m_Children;
    int32_t m_nFirstStale = 0;
    std::string m_strLegacyText;
    int32_t m_nLegacyValue = 0;
    CElementData* m_pGridHeader = nullptr;
    // The special-topic pointer that named this topic before it was deleted (undo gives it back).
    CCollectionData** m_pFormerSpecial = nullptr;
    // Set while this topic's record was read with the old form mark (versions below 48).
    bool m_bFormMark = false;
    friend class CCollectionContext;
};

// The topic's context: the element's context plus the topic's display-state word.
class CCollectionData::CCollectionContext : public CElementData::CElementContext
{
public:
    void CopyFrom(const CElementContext& other) override;
    void Serialize(CArchive& ar, CElementData* item, int version) override;
    int32_t GetArchiveSize() const override;
    int32_t GetMemorySize(bool countSelf) const override;
    void Restore(CElementData* item) override;
    void Capture(CElementData* item) override;

    uint32_t displayState = 0;
};

// One child entry of a children archive: creation code and the element's own record from
// version 90, the framework's object record before. ReadElement answers null for a code without
// a class; WriteElement throws an archive exception for an element that could not be read back.
CElementData* ReadElement(CArchive& ar, int version);
void WriteElement(CArchive& ar, CElementData* element, int version);

// The portable element archive: WORD 0x5B7E, DWORD the write version, then the element entry.
void WritePortableElementArchive(CArchive& ar, CElementData* element);
// Reads a portable archive that may come from another process: only versions 31-93 and only the
// kinds the factory makes; anything else answers null and leaves the thread's error code set.
CElementData* ReadPortableElementArchive(CArchive& ar);
// The clipboard element block of an element: its object record in the program's archive.
bool WriteElementBlock(CElementData* element, size_t sizeHint, std::vector<BYTE>& block);
// One element from a clipboard element block (an object record) read with the given version.
CElementData* ReadElementFromGlobalMemory(const std::vector<BYTE>& block, int version);
// Drops the items (top line first) at the target's place as one undo step, the bottom one first,
// so that they keep their order below the target. Stops at the first refusal; answers the items
// placed, and makes the item that was current (or the first placed) current.
std::vector<CElementData*> DropSelection(CElementData* target, const std::vector<CElementData*>& items, int dropCode,
                                         int effect);
// Drags the item with the allowed effects. When it was moved into another program (no drop target
// here placed it), the dragged item leaves its topic as one undo step, or stays with a beep when
// its topic cannot be changed (the answer is then a copy). Answers the effect.
int RunItemDrag(CElementData* item, int allowedEffects);

// A new summary topic of a topic with its own line, made by the topics' note making; null when
// none could be made.
CCollectionData* BuildTopicSummary(CCollectionData& topic);
// Set while the selector handles a drop made with Ctrl held: dropped data files become data-file
// items rather than file links.
void SetDropAsAttachments(bool on);
// One element object record of outside input in an archive being read: only kinds the factory
// makes; anything else throws an archive exception after destroying what was read.
CElementData* ReadOutsideElementObject(CArchive& ar);

// Inserts a new element where the user expects it: into the topic, or beside it when the topic
// is collapsed and intoTopic is false. 0 on success, -2 the target data file is not loaded, -4 the
// target is read-only, otherwise the answer of the insertion.
int InsertChecked(CCollectionData* topic, CElementData* element, bool intoTopic, bool open, bool keepKind,
                  bool makeCurrent);

// The topic that receives new items: the current element's topic when expanded, else its parent.
CCollectionData* GetInsertionTarget();

// Depth of the running clone replays and the handheld synchronisation's replay suppression.
// Begin and end answer the new depth; a step below zero is an assertion.
int GetCloneReplayDepth();
int BeginCloneReplay();
int EndCloneReplay();
// Raises the replay depth for its scope.
class CCloneReplayScope
{
public:
    CCloneReplayScope() { BeginCloneReplay(); }
    ~CCloneReplayScope() { EndCloneReplay(); }
    CCloneReplayScope(const CCloneReplayScope&) = delete;
    CCloneReplayScope& operator=(const CCloneReplayScope&) = delete;
};
void SuppressCloneReplay(bool on);
bool IsCloneReplaySuppressed();

// True while a topic removes a child (its views close meanwhile).
bool IsTopicRemovingChild();

// The worker removal hand-off time-out (300000 ms; tests shorten it).
void SetRemoveChildTimeout(int milliseconds);
