#pragma once
// CElementData: the base of every item kind, with its fields, identity, record, locks and
// contexts. Its virtual operations stand in a chain of concern bases, root first:
//   CElemTopicHooks (ElemTopicHooks.h)      what a topic answers about its children
//   CElemKindAnswers (ElemKindAnswers.h)    kind casts, type, group and kind flags
//   CElemRecordOps (ElemRecordOps.h)        copying, modification, sizes, external file, Recycle Bin
//   CElemIdentityOps (ElemIdentityOps.h)    read-only state, caption, links, stamps, GUIDs, clones
//   CElemSyncOps (ElemSyncOps.h)            sync record and handheld exchange
//   CElemFolderOps (ElemFolderOps.h)        folders and templates
//   CElemWindowOps (ElemWindowOps.h)        caption styles, views, frames, pin-ups, edit mode
//   CElemSelectorOps (ElemSelectorOps.h)    selector line, captions, columns, icons, item toolbar
//   CElemClipboardOps (ElemClipboardOps.h)  clipboard formats, drag and drop, paste
//   CElemSearchOps (ElemSearchOps.h)        search, replace, filter marks
//   CElemVisitorOps (ElemVisitorOps.h)      subtree visitors and counting the items shown
//   CElemPrintOps (ElemPrintOps.h)          printing and export
//   CElemConversionOps (ElemConversionOps.h) deletion, permissions, conversion into a kind
// A kind's author reads the bases whose operations the kind overrides. What stays here: the
// fields and the non-virtual API, the contexts, and the operations of an overload set that
// has non-virtual members here.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CalDate.h"
#include "foundation/LogFont.h"
#include "elements/ElemTypes.h"
#include "elements/RegularExpression.h"
#include "platform/Archive.h"
#include "platform/Types.h"
#include "platform/Guid.h"
#include "platform/Time.h"
#include "elements/ElemConversionOps.h"
#include "elements/ElemRegistry.h"

class CElementData : public CElemConversionOps
{
    KV_DECLARE_SERIAL(CElementData)

    // The concern bases' defaults work on the fields.
    friend class CElemTopicHooks;
    friend class CElemKindAnswers;
    friend class CElemRecordOps;
    friend class CElemIdentityOps;
    friend class CElemSyncOps;
    friend class CElemFolderOps;
    friend class CElemWindowOps;
    friend class CElemSelectorOps;
    friend class CElemClipboardOps;
    friend class CElemSearchOps;
    friend class CElemVisitorOps;
    friend class CElemPrintOps;
    friend class CElemConversionOps;

public:
    class CElementContext;
    class CContextID;
    class CContextIDs;
    class CGuidPath;
    class CaElementReference;
    using CContexts = std::vector<CElementContext*>; // owned; empty slots allowed
    using CRecycleInfo = std::vector<CRecycleEntry>;

    CElementData();
    CElementData(const CElementData& source);
    CElementData& operator=(const CElementData&) = delete;

    // ---- Framework and copying -------------------------------------------------------------
    ~CElementData() override;
    void Serialize(CArchive& ar) override;
    // The flag words of a record of versions 49 to 89, and what reading one gathers.
    struct COlderFlags;
    struct COlderRead;
    CElementRef* CreateReference() override { return nullptr; }

    // ---- Location tests and kind flags ------------------------------------------------------
    // Sets or clears the HotSpot attribute and the parent's count of HotSpots; refused when
    // read-only.
    void SetHotSpot(bool on);

    // ---- Contexts ------------------------------------------------------------------------------
    virtual CElementContext* NewContext() const;
    virtual int Context_Select(int number, bool restore);
    virtual void CaptureContext(int number);
    virtual void DeleteAllContexts();
    virtual void DeleteContext(int number);
    virtual void InsertContext(int number);
    virtual bool Context_Move(int number, int before);
    virtual void ReorderContexts(const std::vector<int>& order);

    // ---- Read-only state, caption, colours, checkmark and bookmarks -----------------------
    // The read-only source by every rule but the one of a selector file (an attachment preview).
    CElementData* GetReadOnlySourceBesidesFile();
    // The read-only attribute lent for a while (a handheld conduit's run): in force as the
    // user's is, but never written into a data file.
    void SetReadOnlyUnsaved(bool on);
    bool IsReadOnlyUnsaved() const;
    // Flips the tick of a shown checkmark box; the tick afterwards.
    bool ToggleCheckmarkTicked();
    void ToggleBookmark();
    // Makes the item its kind's default template, or no longer.
    void SetDefaultTemplateFlag(bool on);

    // ---- Selector line and caption columns ----------------------------------------------------
    // The item's status marks as they stand on its selector line.
    std::string GetStatusIconCodes();
    // The largest icon count among the parent's children (the item's own without a parent).
    int GetMaxSiblingIconCount();
    // The caption part of the selector line (what follows the column origin), cut to the room.
    std::string ComposeCaptionPart(const CSelectorLineContext& context);
    std::string GetCaptionColumn(int column) const;
    void SetCaptionColumn(int column, const std::string& text);
    bool RemoveCaptionColumn(int column, bool withSeparator);
    bool JoinCaptionColumns(int column, bool keepBlank);
    bool SwapCaptionColumns(int column);
    // The widest caption-column count among the parent's children when this caption has
    // columns, else 0.
    int GetSelectorColumnCount();
    // The number or bullet before the caption when the parent numbers its children (nested: no
    // Tab after it; withFont: the bullet's font switch first).
    std::string GetLineNumberPrefix(bool nested, bool withFont);
    virtual void GetCaption(std::string& out) const { out = m_strCaption; }

    // ---- Text, sizes, external files and search marks ------------------------------------
    // The own record's size, counted afresh; the caller holds the element's lock.
    int32_t GetRecordArchiveSize() const;
    // The size kept until the next change: the own record's size and what extra adds for the
    // kind's part, counted once under the element's lock (0, not kept, when that is not had
    // within 100 ms or the record's size or the part (a negative extra) is unknown).
    int32_t KeepArchiveSize(int32_t (*extra)(CElementData& element));

    // ---- Search -----------------------------------------------------------------------------------
    // The search's own word on the item: bit 0 the last raw result, the bits above it the number
    // of words a word-count search found (it saturates, never wraps).
    uint16_t GetSearchCounter() const { return m_nSearchCounter; }
    void SetSearchCounter(uint16_t value) { m_nSearchCounter = value; }

    // ---- Clipboard ----------------------------------------------------------------------------
    // Renders the item's formats into the source (user-interface thread); whether the element
    // format was rendered.
    bool PutIntoDataSource(COleDataSource& source);

    // ---- Edit mode, context menu and paths -------------------------------------------------------
    void PrependPathComponent(std::string& path) const;
    // Whether the key is not this item's shortcut key (items without a key have none).
    bool IsNotShortcutKey(uint32_t key) const { return m_dwShortcutId == 0 || m_dwShortcutId != key; }

    // ---- Deletion, permissions and sums ---------------------------------------------------------------
    // Hands an address to the desktop: plain web and mail addresses directly, anything else
    // after a question; false when nothing was opened.
    bool StartBrowser(const std::string& address, bool forceBrowser);
    // The heading PrintCaption prints: the outline number and the caption; empty for the
    // kinds that print none (fields and columns).
    std::string GetPrintCaptionText();

    // ---- Printing (ElemDataPrint.cpp) ------------------------------------------------------------
    // The caption as a heading with a rule below it: 1 when done (or nothing to print), 0 when
    // the page ran out. With height the caption is only measured and its height added.
    int PrintCaption(CPrintContext& context, int* height);
    // The caption's font on paper (the caption print font at the resolution, in the item's text
    // style) and its colour (black when the job prints in black; the default colours black).
    LOGFONT GetCaptionPrintFont(int pixelsPerInchY);
    COLORREF GetCaptionPrintColor();
    // A short label of the item: its display caption, at most maxLength characters.
    std::string GetPrintLabel(int maxLength, bool decorated);
    // The printing environment last used for the item (0-15), kept in the upper half of the
    // icon byte; the icon uses the lower half.
    int GetPrintEnvironmentIndex() const { return m_nIcon >> 4; }
    void SetPrintEnvironmentIndex(int index) { m_nIcon = uint8_t((m_nIcon & 0x0F) | ((index & 0x0F) << 4)); }

    // ---- Selector file and external binding ---------------------------------------------------
    // A new selector file from the file at path (its bytes from buffer when given), in place of
    // the one the element had; false, with none, when it could not be made.
    bool AttachFileFromPath(const std::string& path, const void* buffer = nullptr, size_t length = 0);
    // The same for a virtual file of a drop or paste (its name and bytes), or a file another
    // program dropped: either counts as from outside when it is opened.
    bool AttachFileFromDescriptor(const std::string& name, const std::string& bytes);
    bool AttachFileFromOutside(const std::string& path);
    // Deletes the element's selector file from the program's list; the id becomes -1.
    void ReleaseSelectorFile();
    // The selector file's operations, answered by the list of selector files: the item that
    // takes this one's place showing the file's contents (an Attachment item's preview, or a
    // preview back as an Attachment item; null when none), the kind it would be (0: none), the
    // file's text or a copy of the file in a note, the storage setting applied to the file,
    // "Save File As", and a file dropped with move taken from its place once the selector file
    // holds its bytes.
    CElementData* PreviewAttachment();
    int CanPreviewAttachment();
    bool FillNoteFromAttachment(CElementData* note);
    bool UpdateAttachmentSavingMode();
    bool OnSaveFileAs();
    bool ReleaseMovedFile(const std::string& path);

    // ---- Non-virtual API -------------------------------------------------------------------------
    // Tree (the parent is set by topics when they insert or remove a child).
    CElementData* GetParentElement() const { return m_pParent; }
    void SetParentElement(CElementData* parent) { m_pParent = parent; }
    int GetIndexInParent() const { return m_nIndexInParent; }
    void SetIndexInParent(int index) { m_nIndexInParent = index; }
    int GetDepth() const;
    bool IsBelow(const CElementData* ancestor) const;
    bool IsBelowRoot() const;


    // Fields.
    const std::string& GetCaption() const { return m_strCaption; }
    const std::string& GetFolders() const { return m_strFolders; }
    void SetFoldersRaw(const std::string& folders) { m_strFolders = folders; }
    const RECT& GetRect() const { return m_Rect; }
    void SetRectRaw(const RECT& rect) { m_Rect = rect; }
    POINT GetSavedPos() const { return m_SavedPos; }
    void SetSavedPosRaw(POINT pos) { m_SavedPos = pos; }
    bool HasSavedPos() const { return m_SavedPos.x != g_NoSavedPosX || m_SavedPos.y != g_NoSavedPosY; }
    void ResetSavedPos();
    CElementView* GetView() const { return m_pView; }
    void SetView(CElementView* view) { m_pView = view; }
    uint32_t GetAttributes() const { return m_dwAttributes; }
    void SetAttributesRaw(uint32_t attributes) { m_dwAttributes = attributes; }
    bool HasAttr(uint32_t bits) const { return (m_dwAttributes & bits) != 0; }
    uint32_t GetLayoutFlags() const { return m_dwLayoutFlags; }
    void SetLayoutFlagsRaw(uint32_t flags) { m_dwLayoutFlags = flags; }
    uint8_t GetRecordFlags() const { return m_nRecordFlags; }
    void SetRecordFlagsRaw(uint8_t flags) { m_nRecordFlags = flags; }
    uint32_t GetStateWord() const { return m_dwState.load(); }
    bool HasState(uint32_t bits) const { return (m_dwState.load() & bits) != 0; }
    void SetStateBits(uint32_t bits, bool on);
    uint8_t GetIcon() const { return m_nIcon & 0x0F; }
    void SetIcon(uint8_t icon) { m_nIcon = uint8_t((m_nIcon & 0xF0) | (icon & 0x0F)); }
    CTime GetCreatedTime() const { return m_CreatedTime; }
    void SetModifiedTimeRaw(CTime t) { m_ModifiedTime = t; }
    void SetCreatedTimeRaw(CTime t) { m_CreatedTime = t; }
    CTime GetMovedToBinTime() const { return m_MovedToBinTime; }
    void SetMovedToBinTime(CTime t) { m_MovedToBinTime = t; }
    uint32_t GetClipboardValue() const { return m_dwClipboardValue; }
    void SetClipboardValue(uint32_t v) { m_dwClipboardValue = v; }
    int32_t GetCaptionCommand() const { return m_nCaptionCommand; }
    void SetCaptionCommand(int32_t command) { m_nCaptionCommand = command; }
    uint8_t GetExternalFileType() const { return m_nExternalFileType; }
    const std::string& GetExternalFilePath() const { return m_strExternalPath; }
    void SetExternalFileRaw(const std::string& path, uint8_t type);
    // The tickler (a CElemTickler), the sync record (a CSyncItem) and the sync preferences (a
    // CSyncPrefs) are owned objects of later subsystems, kept here through their CObject base.
    CObject* GetTickler() const { return m_pTickler; }
    void AdoptTickler(CObject* tickler); // takes ownership
    // Copies the tickler into the item's own (null removes it); whether the item has one.
    bool SetTickler(const CElemTickler* tickler);
    // Sets the due time (a new tickler takes the defaults; null removes it).
    bool SetTicklerTime(const CTime* due);
    bool GetTicklerTime(CTime& due) const;
    // Moves the item with a tickler into the "Tickler Items" topic; false when it stays.
    bool MoveToTicklerItems();
    CObject* GetSyncItem() const { return m_pSyncItem; }
    void SetSyncItem(CObject* item); // takes ownership
    int32_t GetSelectorFileId() const { return m_nSelectorFileId; }
    void SetSelectorFileId(int32_t id) { m_nSelectorFileId = id; }
    uint64_t GetSerial() const { return m_nSerial; }
    void CopyFrom(const CElementData& source, bool withContexts, bool withSyncRecord);

    // Identity.
    const GUID& GetUuid();
    const GUID& GetGuidRaw() const { return m_Guid; }
    void SetGuidRaw(const GUID& guid) { m_Guid = guid; }
    uint32_t GetStamp();
    uint32_t GetStampRaw() const { return m_dwStamp; }
    int SetStamp(uint32_t stamp);
    uint32_t GetLinkId() const { return m_dwLinkId; }
    uint32_t StartLink();
    // The test every editing command runs; may regain write access to the data file (only on
    // the user-interface thread) and may explain itself.
    bool IsReadOnly(bool showMessage = true);
    // Runs IsReadOnly on the item and answers whether that destroyed it.
    static bool IsDeletedByReadOnlyCheck(CElementData* item);
    // Whether a data file may try to regain write access now (never on a worker).
    static bool MayRegainWriteAccess();
    bool IsInForeignRecycleBin(bool onlyWhenSettingOn) const;
    bool IsInAttachedElementsTopic() const;
    bool IsInForm() const;
    bool IsInArchiveFile() const;
    CElementData* FindRecycleBinAncestor() const;
    void SetLinkId(uint32_t id); // keeps the id registry's use counts
    void SetLinkIdRaw(uint32_t id) { SetLinkId(id); }
    void SetShortcutIdRaw(uint32_t id);
    void ReleaseLastLinkPartner(int undoKind);
    uint32_t GetShortcutId();
    uint32_t GetShortcutIdRaw() const { return m_dwShortcutId; }

    // Modification.
    void SetModified(bool notifyClones);
    void ClearSizeCacheUp();
    void NotifyClonesOfChange();
    void NoteFolderChange(bool pass);
    int GetSizeShare();

    // Attributes and folders.
    uint32_t GetBackgroundColor();
    int GetBackgroundColorIndex() const { return int(m_dwAttributes & Attr::BackgroundMask); }
    int GetCaptionColorIndex() const { return int((m_dwAttributes & Attr::CaptionColorMask) >> Attr::CaptionColorShift); }
    void SetCaptionColorIndex(int index);
    int GetCaptionPosition() const { return int((m_dwAttributes & Attr::CaptionPosMask) >> Attr::CaptionPosShift); }
    void SetCaptionPosition(int position);
    bool ToggleBold(bool on);
    bool ToggleItalic(bool on);
    bool ToggleUnderline(bool on);
    bool ToggleStrikeout(bool on);
    bool IsInFolder(const std::string& name) const;
    bool IsInForeignRecycleBin() const;
    bool IsInsideFolderLink();

    // Captions and labels.
    void AddGridHeaderTabs(std::string& text);
    std::string GetOutlineCaption(int maxLength, bool decorated);
    void GetDisplayLabel(bool toProgramStatus);
    bool RenameExternalFile(const std::string& newName, std::string& path);
    int GetDisplayNumber();
    void RefreshOutline();
    bool UsesFormLayout();
    bool HasCaptionOnTop() const;
    bool HasCaptionAtLeft() const;
    bool HasNoCaptionBand() const;
    int GetLeftCaptionWidth();

    // Item rectangle: the stored rectangle (layout units) and the window's pixels.
    RECT GetFrameRect();
    RECT GetDisplayRect();
    void SetRectFromWindow(const RECT& window);
    void MoveWindowToRect(const RECT& window);
    LONG PixelsToStoredHorz(LONG pixels);
    LONG PixelsToStoredVert(LONG pixels);
    // Window spans to content spans (inside edge, grip bar and caption) and back.
    void WindowToContentX(LONG& left, LONG& right);
    void WindowToContentY(LONG& top, LONG& bottom);
    void ContentToWindowX(LONG& left, LONG& right);
    void ContentToWindowY(LONG& top, LONG& bottom);
    // Twice the caption unit of the item's caption font (the form caption font inside forms).
    int GetCaptionBand();
    bool SnapsSize() { return KeepsUnits(); }
    int GetFixedHeight() { return -1; }
    static void SetLayoutCell(int unitX, int unitY);
    static int LayoutOriginX, LayoutOriginY;
    // Extra right-hand width of documents and items inside forms (the grip bar).
    static int FormFrameExtra;

    // The external binding (type -2: the type of the path's extension). Unbinding drops the
    // body (discardBody) or keeps it in the data file, read first unless leaveBody.
    bool BindExternalFile(const std::string& path, int fileType, bool writeNow);
    bool UnbindExternalFile(bool discardBody, bool leaveBody);
    bool AttachExternalFile();
    bool DetachExternalFile();
    bool LoadExternalBody(bool force);
    // What the kinds call before they touch their body; false while it cannot be had.
    bool EnsureExternalBodyLoaded();
    // Marks the nearest bound item at or above this one changed when its body is loaded.
    bool MarkExternalChanged();
    bool CanSaveExternalLink() const;
    bool IsExternalAttached() const;

    // The question before an item bound to an external file inside a folder link is edited.
    bool ConfirmEditExternalFile();

    // Maximised frames, pin-ups, rolled-up pin-ups and collapse.
    bool IsFrameMaximized() const;
    bool IsMaximizedNow();
    CElementView* MaximizeFrame();
    void RestoreFrame();
    void SetFrameMaximized(bool on);
    void ToggleMaximize();
    bool IsPinnedUp() const { return (m_dwLayoutFlags & LayoutFlag::PinnedUp) != 0; }
    CElementData* GetPinupAncestor();
    bool IsPinupRolledUp() const;
    bool IsPinupEnlarged() const { return IsPinupRolledUp(); }
    void SetPinupRolledUp(bool on);
    void RollUpPinup();
    void UnrollPinup();
    void RestorePinupSize();
    CElementData* UnpinNearest(bool redraw);
    void TogglePinup();
    bool IsCollapsed();
    CElementData* GetGridParent() const;
    void DestroyView();

    // Permissions, conversion and comparison.
    int ChangeInto(int typeCode, int arg);
    int ChangeIntoWithClones(int typeCode, int arg);
    // The item, its topic and the kind allow the change (what ChangeInto tests first).
    bool CanChangeInto(int typeCode);
    // Asks the item and, while it does not answer, its ancestors.
    bool IsOperationAllowedUp(const COperationQuery& query);

    // Current element and walks.
    void Activate();
    void ShowInSelector();
    CElementData* GetChildOfAncestor(CElementData* ancestor);
    CFileData* GetFileData();
    CElementData* GetEnclosingDelivery();
    CElementData* GetEnclosingEMailFilter();
    bool IsInsideItemKind();
    void PlaceToBottom(bool makeCurrent);
    void PlaceToTop(bool makeCurrent);

    // Locking.
    void* Lock(int milliseconds = -1);
    bool Unlock(bool release = true);

    // Clones.
    const GUID* GetCloneKey() const { return m_pCloneKey; }
    const GUID* GetCloneMemberKey() const { return m_pCloneMemberKey; }
    void SetCloneKeyRaw(const GUID* key) { m_pCloneKey = key; }
    void SetCloneMemberKeyRaw(const GUID* key) { m_pCloneMemberKey = key; }
    CElementData* CreateClone();
    void DeClone();
    void MakeCloneOf(CElementData* other);
    bool IsClone() const { return m_pCloneKey != nullptr; }
    bool IsSameCloneGroup(const CElementData* other) const;
    bool IsOutsideCloneGroup(const GUID* key) const { return m_pCloneKey != key; }
    bool HasLiveClone();
    bool IsParentWritable();

    // Recycle information and delete locks.
    const CRecycleInfo* GetRecycleInfo() const { return m_pRecycleInfo; }
    void MakeRecycleInfo(CElementData* parent, int position);
    void ClearRecycleInfo();
    void ReadRecycleInfo(CArchive& ar);
    bool IsInOrIsRecycleBin();
    void SetDeleteLock(bool on);
    void AddDeleteLockCount(int n);
    int GetDeleteLockCount() const { return m_nDeleteLockCount; }
    bool HasDeleteLocks();

    // Contexts.
    CContexts& GetContexts() { return m_Contexts; }
    CContextIDs* GetContextIDs() const { return m_pContextIDs; }
    void SetContextIDs(CContextIDs* ids); // takes ownership
    void ClearContextIds();
    void CopyContextsFrom(const CElementData& other);
    void CaptureContextForFile(bool force, bool markModified);
    void CaptureFileContextIds(CElementData* source);
    void MapContextsToFile();
    CElementData* GetFileElement();
    static void ArchiveContexts(CContexts& list, CArchive& ar, CElementData* item, int version);

    // Process-wide state of the element model.
    static CElementData* CurrentElement;
    // The item being dragged from this program (null when none), and whether a drop target of
    // this program has placed it itself.
    static CElementData* DraggedElement;
    static bool DropHandledHere;
    static CElementData* PreviousCurrentElement;
    static CElementData* LastSelectedElement;
    // Set when a data file that reloaded itself found the current item again.
    static bool CurrentElementReloaded;
    // The hidden topic that adopts items embedded in documents (null when none).
    static CElementData* AttachedElementsTopic;
    static uint32_t CurrentLinkId;
    static CElementData* DefaultTemplates[DEFTPL_COUNT];
    static std::vector<CElementData*> TemplateList;
    static int TemplateListCount;
    static int g_NoSavedPosX;
    // The item the user last confirmed editing its external file for; the presentation tool
    // running (no editing then); a caller's wish that leaving edit mode keeps the focus.
    static CElementData* ConfirmedExternalItem;
    static bool PresentationRunning;
    static bool KeepFocusOnExit;
    static int g_NoSavedPosY;

protected:
    void SetStyleBit(uint32_t bit, bool on);
    void SetFrameStateForWalk(bool maximized);
    void SetExternalAttached(bool on);
    bool SaveChangedExternalBody();
    bool ToggleStyle(bool (CElementData::*getter)() const, void (CElementData::*setter)(bool), bool on,
                     const char* what, int undoKind);
    bool AddFolderName(const std::string& name);
    bool RemoveFolderName(const std::string& name);
    bool IsParentFormField();
    void CommonInit();
    void SerializeCurrent(CArchive& ar, int version);
    void UpdateRecordFlags(int version);
    void WriteCurrentRecord(CArchive& ar, int version);
    void ReadCurrentRecord(CArchive& ar, int version);
    void FinishCurrentRead(CArchive& ar, int version, WORD options, DWORD layout, std::unique_ptr<CObject> attached,
                           bool readPath);
    void WriteBackExternalFile();
    void MarkExternalPathRead();
    void TakeLoadedRoles(bool current, bool filterMode, bool defaultTemplate);
    friend class CLoadedRolesScope;
    void SerializeOlder(CArchive& ar, int version);
    COlderFlags MakeOlderFlags(int version, bool pathFollows);
    void WriteOlderRecord(CArchive& ar, int version, const COlderFlags& flags);
    void ReadOlderRecord(CArchive& ar, int version, COlderRead& read);
    void ApplyOlderFlags(int version, const COlderRead& read);
    void ReadOldest(CArchive& ar, int version);
    void ReadFinish(CArchive& ar, int version, bool fromOlder, bool gotGuid);
    void ReadSelectorFileRecord(CArchive& ar);
    bool HasWritableSelectorFile() const;

    // Locks: writers of the caption, the folders, the attributes, the contexts, the recycle
    // information and the stamp hold the item's element lock (CElementAutoLock); a topic holds its
    // own while it changes its children and their indexes; saving and the backup writer hold the
    // data file's element lock for the whole write. The view, the rectangle, the layout flags and
    // the other fields are the user-interface thread's own and are used without a lock.
    // m_dwState and m_dwStamp are atomic and are read without one.
    // Ordered by size, so that no padding lies between them: every item of a large file carries
    // these.
    CContexts m_Contexts;
    CContextIDs* m_pContextIDs = nullptr;
    CElementView* m_pView = nullptr;
    CElementData* m_pParent = nullptr;
    const GUID* m_pCloneKey = nullptr;
    const GUID* m_pCloneMemberKey = nullptr;
    CRecycleInfo* m_pRecycleInfo = nullptr;
    std::string m_strFolders;
    std::string m_strCaption;
    std::string m_strExternalPath;
    CObject* m_pSyncPrefs = nullptr;
    CObject* m_pAttachedObject = nullptr;
    CObject* m_pTickler = nullptr;
    CObject* m_pSyncItem = nullptr;
    CKorvaneMenu* m_pItemMenu = nullptr;
    // Distinguishes this element from a later one built at the same address.
    uint64_t m_nSerial = 0;
    RECT m_Rect;
    POINT m_SavedPos;
    GUID m_Guid;
    int32_t m_nArchiveSize = 0;
    int32_t m_nMemorySize = 0;
    uint32_t m_dwClipboardValue = 0;
    CTime m_MovedToBinTime;
    CTime m_ModifiedTime;
    CTime m_CreatedTime;
    uint32_t m_dwLayoutFlags = 0; // upper half unused in memory: see m_nDeleteLockCount
    uint32_t m_dwAttributes = 0;
    std::atomic<uint32_t> m_dwState{0};
    int32_t m_nIndexInParent = -1;
    uint32_t m_dwLinkId = 0;
    uint32_t m_dwShortcutId = 0;
    std::atomic<uint32_t> m_dwStamp{0};
    int32_t m_nCaptionCommand = 0;
    int32_t m_nSelectorFileId = -1;
    // The delete-lock count of the subtree, wider than the 16 bits the record stores.
    int32_t m_nDeleteLockCount = 0;
    uint16_t m_nSearchCounter = 0;
    uint8_t m_nIcon = 0;
    uint8_t m_nRecordFlags = 0;
    uint8_t m_nExternalFileType = EXTERNAL_FILE_NONE;
};

inline CElementData* CElemTopicHooks::Self() { return static_cast<CElementData*>(this); }
inline const CElementData* CElemTopicHooks::Self() const { return static_cast<const CElementData*>(this); }

// The current element when a reload found it again, else null.
CElementData* GetCurrentElement();
// A copy of the default template of that index prepared by its template hook; null when the
// kind has none.
CElementData* CopyOfDefaultTemplate(int index);

// Items that behave as fields (form fields, list fields, columns, check boxes; with
// withHtmlAndImages also HTML fields and images).
bool IsFieldLike(CElementData* item, bool withHtmlAndImages);

// Reads an element reference through the element's run-time class.
CArchive& operator>>(CArchive& ar, CElementData*& element);

// The nested classes, defined once CElementData is complete.
#include "elements/ElemNested.h"
