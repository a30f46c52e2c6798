#pragma once
// CElementData: the base of every item kind, with its fields, identity, record, locks,
// contexts, clone keys and the virtual operations every other subsystem calls.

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

class CArchive;
class CCollectionData;
class CFileData;
class CElementView;
class CPrintContext;
class CPalmGate;
class IDrawContext;
class CShortcutData;
class CFormData;
class CEMailData;
class CDocData;
class CCalendarData;
class CRecordData;
class CColumnData;
class CFieldData;
class CComboBoxField;
class CCheckBoxField;
class CDatabaseData;
class CSortingBin;
class COleData;
class CDeliveryData;
class CRecycleBin;
class CEMailFilterData;
class CReportData;
class CNewsgroupData;
class CNewsArticleData;
class CAttachmentData;
class CHtmlData;
class CImageData;
class CCalTaskData;
class COleDataSource;
class CFolderLinkData;
class CSyncPrefs;
class CSyncItem;
class CElemTickler;
class CKorvaneMenu;
class CSearchQuery;
class CSearchKey;
class CElementData;
class CElementRef;
class COleDataSource;

// What the selector tells an item composing its line: the byte budget of the line, whether the
// caption is highlighted (current or multi-selected) and whether a caption is being edited.
struct CSelectorLineContext {
    int room = 255;
    bool highlighted = false;
    bool editing = false;
    int currentColumn = 0; // the caption column highlighted when the caption has columns
};

// Drop codes: where a drop on a selector line puts an item, relative to the line's item. The
// low 24 bits count levels (or name a HotSpot child of an into-code).
namespace DropCode {
constexpr uint32_t After = 0x1000000;      // below the item, in its topic
constexpr uint32_t Above = 0x2000000;      // the upper part of the line: the line above decides
constexpr uint32_t Out = 0x4000000;        // below the item, n levels further out (1: its topic)
constexpr uint32_t IntoBottom = 0x8000000; // into the item, a topic, at its bottom
constexpr uint32_t Into = 0x80000000;      // into the item, a topic, as its topmost child
constexpr uint32_t IntoExpanded = 0x81000000;
constexpr uint32_t Levels = 0xFFFFFF;
constexpr int Refused = -1;
inline int LevelsOf(int code) { return int(uint32_t(code) & Levels); }
inline bool Has(int code, uint32_t bits) { return (uint32_t(code) & bits) != 0; }
} // namespace DropCode

// Drop effects, as the drag sources and drop targets answer them.
namespace DropEffect {
constexpr int None = 0;
constexpr int Copy = 1;
constexpr int Move = 2;
constexpr int Link = 4;
} // namespace DropEffect

// A point over a selector line, with what the line's item needs to place a drop there.
struct CDropPoint {
    POINT point{0, 0};
    RECT line{0, 0, 0, 0};
    int indentX = 0;    // where the item's own part of the line begins (its depth's indentation)
    int indentStep = 1; // one level of indentation
    int iconX = 0;      // where the line's icons begin
};
// The levels out a point left of the item's indentation names (1: the item's own topic).
int DropOutLevel(const CDropPoint& drop);

// An object that can hand out a reference to itself.
class CReferableElement : public CObject
{
public:
    virtual CElementRef* CreateReference() { return nullptr; }
};

// A permission query: the action kind, an item argument (kind 15) and an integer argument (the
// target type code of kinds 4 and 8).
struct COperationQuery {
    int action = 0;
    CElementData* item = nullptr;
    int arg = 0;
};

// The answered flag of an IsOperationAllowed override: the caller's, or one of its own when the
// caller passed none. A kind asks its base first and stops where the base refused for good.
class COperationAnswer
{
public:
    explicit COperationAnswer(bool* answered, bool ownInitial = false)
        : m_own(ownInitial), m_flag(answered ? *answered : m_own) {}
    COperationAnswer(const COperationAnswer&) = delete;
    COperationAnswer& operator=(const COperationAnswer&) = delete;

    bool* Flag() { return &m_flag; }
    // Whether the base's answer is a final refusal.
    bool RefusedBy(bool baseAnswer) const { return !baseAnswer && m_flag; }
    // A final answer of the kind.
    bool operator()(bool value)
    {
        m_flag = true;
        return value;
    }

private:
    bool m_own;
    bool& m_flag;
};

// Text-export flags; bits 8-11 hold the indent level of captions.
namespace ExportFlag {
constexpr uint32_t NoteDelimiter = 1u << 0; // the note delimiter after each child of a topic
constexpr uint32_t Captions = 1u << 1;      // each caption on a line of its own, indented
constexpr uint32_t TopicCaptions = 1u << 2;
constexpr uint32_t FilteredOnly = 1u << 3;  // only the children the Selector filter shows
constexpr int LevelShift = 8;
constexpr uint32_t LevelMask = 0xFu << LevelShift;
constexpr int Level(uint32_t flags) { return int((flags & LevelMask) >> LevelShift); }
constexpr uint32_t WithLevel(uint32_t flags, int level)
{
    return (flags & ~LevelMask) | ((uint32_t(level) << LevelShift) & LevelMask);
}
} // namespace ExportFlag

// Appends the text and CR LF, unless the text ends with a line end (a lone LF gets CR LF too).
void WriteTextBlock(std::string& out, std::string_view text);

// Permission kinds asked through IsOperationAllowed.
namespace Op {
constexpr int Always = 0;
constexpr int RestoreBackup = 1;
constexpr int Change = 2;
constexpr int ChildChangeType = 3;
constexpr int ChangeInto = 4;
constexpr int ClearSync = 5;
constexpr int Close = 6;
constexpr int HasParent = 7;
constexpr int HoldChildType = 8;
constexpr int Cut = 9;
constexpr int Remove = 10;
constexpr int MoveCheck = 11;
constexpr int Export = 12;
constexpr int HandheldSync = 13;
constexpr int Join = 15;
constexpr int MaximizedFrame = 16;
constexpr int MaximizedFrame2 = 17;
constexpr int Move = 18;
constexpr int MoveCheck2 = 19;
constexpr int MoveToFile = 20;
constexpr int OpenFile = 21;
constexpr int Insert = 22;
constexpr int InsertFromClipboard = 23;
constexpr int PasteCheck = 24;
constexpr int PasteCheck2 = 25;
constexpr int PasteCheckItem = 26;
constexpr int Print = 27;
constexpr int Replace = 29;
constexpr int EditPosition = 30;
constexpr int HandheldTarget = 31; // may become the handheld's database or calendar
constexpr int Split = 32;
constexpr int HandheldSync2 = 36;
constexpr int SendAsLocalMail = 37;
} // namespace Op

// The texts a stamp fills into a caption made from a template.
struct CStampValues {
    CElementData* item = nullptr;
    std::string date;
    std::string time;
};

// One button of an item's item toolbar: its command (0 a separator), the picture in the item's
// strip, the name, a reserved 0 and the kind of button.
struct CItemToolbarButton {
    int command;
    int image;
    const char* name;
    int reserved;
    int kind;
};

// The parts of the item toolbar an item asks for.
enum : int {
    ITB_TOOLBAR = 0x07, // any of the three bits: the buttons
    ITB_FONT_NAME = 0x08,
    ITB_FONT_SIZE = 0x10,
    ITB_PALETTE = 0x20,
    ITB_INFO_TEXT = 0x40,
};

// One level of an item's recycle information.
struct CRecycleEntry {
    int32_t position = 0;
    uint32_t parentStamp = 0;
    std::string caption;

    // The archive form, the same in both directions: position, stamp, caption.
    void Serialize(CArchive& ar);
};

// A caption cut into the lines that fit width on the context's selected font (words, else
// characters); every line after the first starts with indent.
std::vector<std::string> FitCaptionLines(IDrawContext& dc, const std::string& caption, int width,
                                         const std::string& indent);

// The print dialog's range buttons as the printed item sets them up (InitPrintScope).
struct CPrintScope
{
    bool selectionEnabled = false;    // "Se&lection" (619)
    bool selectionChecked = false;
    bool selectedItemsChecked = true; // "Selected &Item(s)" (621)
    bool outlineEnabled = false;      // "Outline" (1109)
};

class CElementData : public CReferableElement
{
    KV_DECLARE_SERIAL(CElementData)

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
    virtual void AssertValid() const;
    virtual void Dump() const;
    CElementRef* CreateReference() override { return nullptr; }
    virtual CElementData* Clone() const;
    virtual CElementData* CreateSameType() const;
    virtual CElementData* CreateStructureCopy() const;
    virtual void CopyAttributes(CElementData* other);
    virtual void Archive(CArchive& ar);

    // ---- Kind casts --------------------------------------------------------------------------
    virtual CShortcutData* AsShortcut() { return nullptr; }
    virtual CCollectionData* AsCollection() { return nullptr; }
    virtual CFormData* AsForm() { return nullptr; }
    virtual CEMailData* AsEMail() { return nullptr; }
    virtual CFileData* AsFile() { return nullptr; }
    virtual CDocData* AsDocument() { return nullptr; }
    virtual CCalendarData* AsCalendar() { return nullptr; }
    virtual CRecordData* AsRecord() { return nullptr; }
    virtual CColumnData* AsColumn() { return nullptr; }
    virtual CFieldData* AsField() { return nullptr; }
    virtual CComboBoxField* AsListField() { return nullptr; }
    virtual CCheckBoxField* AsCheckBoxField() { return nullptr; }
    virtual CDatabaseData* AsDatabase() { return nullptr; }
    virtual CDatabaseData* AsGrid() { return nullptr; }
    virtual CSortingBin* AsSortingBin() { return nullptr; }
    virtual bool IsItemKind() const { return true; }
    virtual COleData* AsOleData() { return nullptr; }
    virtual CDeliveryData* AsDelivery() { return nullptr; }
    virtual CRecycleBin* AsRecycleBin() { return nullptr; }
    virtual CEMailFilterData* AsEMailFilter() { return nullptr; }
    virtual CReportData* AsReport() { return nullptr; }
    virtual CNewsgroupData* AsNewsgroup() { return nullptr; }
    virtual CNewsArticleData* AsNewsArticle() { return nullptr; }
    virtual CAttachmentData* AsAttachment() { return nullptr; }
    virtual CHtmlData* AsHtml() { return nullptr; }
    virtual CImageData* AsImage() { return nullptr; }
    virtual CCalTaskData* AsCalTask() { return nullptr; }
    virtual CFolderLinkData* AsFolderLink() { return nullptr; }
    virtual bool IsFileManager() const { return false; }

    // ---- Kind answers ------------------------------------------------------------------------
    virtual std::string GetTypeName() const;
    virtual int GetTypeCode() const;
    virtual int GetTypeGroup() const;
    virtual bool IsFieldLike() const { return false; }
    virtual bool SupportsEditPosition() const { return false; }
    virtual int GetKindVariant() const { return -1; }
    virtual void OnKindSettingsChanged() {}

    // ---- Information, sync preferences, attached object and handheld tables ---------------
    virtual std::string GetInfoText();
    virtual bool IsHandheldSyncTarget() const { return false; }
    // Makes the item the handheld's partner (or stops it being one), asking first; false when refused.
    virtual bool SetHandheldSyncTarget(bool) { return false; }
    virtual CObject* EnsureSyncPrefs();
    virtual void SetSyncPrefs(CObject* prefs);
    virtual const CObject* GetSyncPrefs() const { return m_pSyncPrefs; }
    virtual CObject* GetSyncPrefs() { return m_pSyncPrefs; }
    virtual bool GetSyncFlag() const { return (m_nRecordFlags & RecFlag::Sync) != 0; }
    virtual void SetSyncFlag(bool on);
    virtual void ClearSyncFlag() { SetSyncFlag(false); }
    virtual CElementData* GetSyncbase();
    // A new gate of the handheld exchange of the item's kind, owned by the caller; none by default.
    virtual CPalmGate* GetPalmGate() { return nullptr; }
    virtual std::string GetPalmAppName() const { return std::string(); }
    virtual void* GetPalmTable() { return nullptr; }
    virtual bool HasAttachedObject() const { return m_pAttachedObject != nullptr; }
    virtual void OpenPalmTable() {}
    virtual CObject* GetAttachedObject() { return m_pAttachedObject; }
    virtual void SetAttachedObject(CObject* object);
    virtual bool NeedsHandheldConversion() const { return false; }
    virtual bool AutoConvertsForPalm() const { return false; }
    virtual bool CheckPalmStructure() { return true; }

    // ---- Location tests and kind flags ------------------------------------------------------
    virtual bool CanBeHotSpot();
    virtual bool CanBeTodo();
    virtual bool IsEditableLocation() { return true; }
    virtual bool IsNotReadOnlyHere();
    virtual bool IsEMailHeaderField() const { return false; }
    virtual void SetTodo(bool value);
    // Sets or clears the HotSpot attribute and the parent's count of HotSpots; refused when
    // read-only.
    void SetHotSpot(bool on);
    virtual bool IsTopicKind() const { return false; }
    virtual void SetLayoutFlag6(bool on);
    virtual bool GetLayoutFlag6() const { return (m_dwLayoutFlags & LayoutFlag::Flag6) != 0; }
    virtual bool IsShownAsGrid() const { return false; }
    virtual int GetKindFlags() const { return 0; }
    virtual int GetKindNumber() const { return 14; }
    virtual bool IsFormFieldKind() const { return false; }
    virtual int GetDefaultColorIndex() const { return DEFAULT_COLOR_INDEX; }
    virtual void OnAttributesCopied() {}
    // Called when a topic takes the item in or lets it go without deleting it.
    virtual void OnParentChanged() {}

    // ---- Contexts ------------------------------------------------------------------------------
    virtual CElementContext* NewContext() const;
    virtual int Context_Select(int number, bool restore);
    virtual void CaptureContext(int number);
    virtual void DeleteAllContexts();
    virtual void DeleteContext(int number);
    virtual void InsertContext(int number);
    virtual bool Context_Move(int number, int before);
    virtual void ReorderContexts(const std::vector<int>& order);

    // ---- Caption styles and window bars -----------------------------------------------------
    virtual void SetBold(bool on) { SetStyleBit(Attr::Bold, on); }
    virtual bool IsBold() const { return HasAttr(Attr::Bold); }
    virtual void SetUnderline(bool on) { SetStyleBit(Attr::Underline, on); }
    virtual bool IsUnderline() const { return HasAttr(Attr::Underline); }
    virtual void SetItalic(bool on) { SetStyleBit(Attr::Italic, on); }
    virtual bool IsItalic() const { return HasAttr(Attr::Italic); }
    virtual void SetStrikeout(bool on) { SetStyleBit(Attr::Strikeout, on); }
    virtual bool IsStrikeout() const { return HasAttr(Attr::Strikeout); }
    virtual void SetSubscript(bool on) { SetStyleBit(Attr::Subscript, on); }
    virtual bool IsSubscript() const { return HasAttr(Attr::Subscript); }
    virtual void SetSuperscript(bool on) { SetStyleBit(Attr::Superscript, on); }
    virtual bool IsSuperscript() const { return HasAttr(Attr::Superscript); }
    virtual void SetRetainEditState(bool on) { SetStyleBit(Attr::RetainEditState, on); }
    virtual bool GetRetainEditState() const { return HasAttr(Attr::RetainEditState); }
    virtual uint32_t SetHorzScrollBar(bool on);
    virtual bool HasHorzScrollBar() const { return HasState(State::HorzScrollBar); }
    virtual uint32_t SetVertScrollBar(bool on);
    virtual bool HasVertScrollBar() const { return HasState(State::VertScrollBar); }

    // ---- Read-only state, caption, colours, checkmark and bookmarks -----------------------
    virtual bool IsReadOnlyByKind() const { return false; }
    virtual CElementData* GetReadOnlySource();
    // The read-only source by every rule but the one of a selector file (an attachment preview).
    CElementData* GetReadOnlySourceBesidesFile();
    virtual void SetReadOnly(bool on);
    // The read-only attribute lent for a while (a handheld conduit's run): in force as the
    // user's is, but never written into a data file.
    void SetReadOnlyUnsaved(bool on);
    bool IsReadOnlyUnsaved() const;
    virtual std::string GetReadOnlyReason(bool forItemInside);
    // A data file's own reason for being read-only, phrased for an item inside it or for the
    // file itself; empty when it has none (every other kind).
    virtual std::string GetReadOnlyReasonText(bool forItemInside) { (void)forItemInside; return std::string(); }
    virtual bool IsReadOnlyQuick();
    virtual bool CanModify();
    virtual bool CanEditInEMail() { return true; }
    virtual int GetReadOnlyCode();
    virtual void SetCaption(const std::string& text);
    virtual int GetCaptionMode() const { return 1; }
    virtual bool ComputeMaximized();
    virtual void SetBackgroundColor(int index);
    virtual void SetCaptionColor(int index) { SetCaptionColorIndex(index); }
    virtual void SetCheckmark(bool shown);
    // Flips the tick of a shown checkmark box; the tick afterwards.
    bool ToggleCheckmarkTicked();
    void ToggleBookmark();
    // Makes the item its kind's default template, or no longer.
    void SetDefaultTemplateFlag(bool on);
    // Makes the next bookmark below the item (forward) or above it current, going round the
    // tree once; a beep and null when there is none.
    virtual CElementData* FindBookmarks(bool forward);
    virtual CElementData* FindNextBookmark(CElementData* topic, bool flag);

    // ---- Sync record --------------------------------------------------------------------------
    virtual bool IsSyncbase() const { return false; }
    // The item has a record and the record finds its Syncbase.
    virtual bool IsInSyncbase();
    // A fresh record with a new identity inside the Syncbase, stamped modified (the old one dropped).
    virtual CObject* CreateSyncItem();
    virtual void DeleteSyncItem();
    virtual void AssignNewSyncId();
    virtual void RegisterSyncIndex();
    virtual void UnregisterSyncIndex();
    // 0 when the two items carry the same content, else 1.
    virtual int CompareForSync(CElementData* other);
    virtual bool IsSyncEqual(CElementData* other);
    // Parents of the same identity (or both Syncbases) and the same child index.
    virtual bool IsSyncSamePlace(CElementData* other);
    virtual void MarkSyncMoved();
    virtual bool MarkSyncChangesSince(uint32_t counter);
    virtual bool MarkSyncAmbiguities();
    virtual bool MarkWaitingForApproval();
    // Clears the marks that await approval (placed by a run, deletion pending).
    virtual void ClearSyncApproval();
    virtual void ResetSyncApproval();
    virtual void LowerSyncCounters(uint32_t limit);
    virtual bool CanBeSyncMember() const { return true; }
    virtual bool IsUnsyncable() const { return false; }
    // Raises value to the record's counters; false without a record.
    virtual bool GetMaxSyncCounter(uint32_t& value);
    virtual bool MarkIfSyncbase();
    // This item (never a root record) when its record has the identity, else null.
    virtual CElementData* FindBySyncId(uint32_t itemId, uint32_t baseId);
    // Adds the record's Sync Base ID and ID to value (wrapping); false without a record.
    virtual bool SumSyncIds(uint32_t& value);
    virtual CElementData* CreateSyncTopicCopy() { return nullptr; }
    // Hands the item to visit (the subtree for topics, the topic before its children, last child
    // first); answers the item's own answer.
    virtual bool VisitSync(const std::function<bool(CElementData*)>& visit);
    virtual void SyncItemTouch();
    virtual void SyncTouchSubtree() { SyncItemTouch(); }

    // ---- Link chains and stamps ------------------------------------------------------------
    virtual CElementData* FindByLinkId(uint32_t linkId);
    virtual CElementData* FindNextByLinkId(uint32_t linkId, CElementData* start, bool* passedStart);
    virtual void ReplaceLinkId(uint32_t oldId, uint32_t newId);
    virtual void RemoveLink();
    virtual void RemoveLinkIfAlone(uint32_t linkId);
    virtual CElementData* FindByStamp(uint32_t stamp, bool findRecycleBin);
    virtual bool IsSameItemForUndo(CElementData* other) { return other == this; }
    virtual CElementData* ResolveStampTarget() { return this; }

    // ---- Windows (bodies belong to the views subsystem) ---------------------------------------
    virtual CElementView* CreateView();
    virtual CElementView* NewView() { return nullptr; }
    virtual void RedrawView();
    virtual uint32_t GetCustomColor() const { return 0x00FFFFFF; }
    virtual std::string GetTitle();
    virtual void CloseView(int flags);
    virtual void OnViewCreated() {}
    virtual void OnViewClosed() {}
    virtual void OnChildViewClosed(CElementData*) {}
    virtual bool HasView() const { return m_pView != nullptr; }
    virtual bool HasOwnWindowClass() const { return false; }

    // ---- Frame geometry, pin-ups and collapse (defaults; element kinds override them) -------
    // The frame allowances around a horizontal (left, right) or vertical (top, bottom) span.
    virtual void AddHorzFrame(LONG& left, LONG& right);
    virtual void AddVertFrame(LONG& top, LONG& bottom);
    virtual void RemoveHorzFrame(LONG& left, LONG& right);
    virtual void RemoveVertFrame(LONG& top, LONG& bottom);
    virtual int GetDefaultWidth() { return 20; }
    // Layout units: asked of the parent; at the root the cell of the default item font.
    virtual int GetUnitX();
    virtual int GetUnitY();
    virtual bool KeepsUnits() const { return true; }
    virtual void ResizeBy(int dx, int dy);
    virtual void SetLayoutUnit(int x, int y) { (void)x; (void)y; }
    virtual void CheckInTopicWindow() {}
    virtual void OnFrameMoved() {}
    virtual void OnFrameSized() {}
    virtual void CheckNotMaximized() {}
    virtual void FitRectToParent(const RECT& parentRect);
    virtual int GetFrameExtra() const { return 0; }
    virtual bool HasFrameOfItsOwn() const { return false; }
    virtual bool CanCollapse();
    virtual bool SupportsCollapse() const { return true; }
    virtual void SetCollapsed(bool on);
    // Takes a pin-up down; true when the item is not pinned up afterwards.
    virtual bool UnpinIfPinned();
    // Opens the window of a pinned-up item that has none.
    virtual void CreateAllPinups();
    virtual bool CanPinUp() const { return HasState(State::CanPinUp); }
    virtual bool PinUp();
    virtual void OnPinnedUp() {}

    // ---- Modification and times ----------------------------------------------------------------
    virtual bool IsModified(bool contentOnly) const;
    virtual void SetChanged(bool contentChanged, bool notifyClones);
    virtual void ClearModified();
    virtual void ClearModified(bool recursive) { (void)recursive; ClearModified(); }
    virtual CTime GetModifiedTime() const { return m_ModifiedTime; }
    virtual int GetConvertFlags() const { return 0; }
    virtual void RemoveFromBrowseHistory();

    // ---- Folders and templates ------------------------------------------------------------
    virtual void AddToFolder(const std::string& name);
    virtual void RemoveFromFolder(const std::string& name);
    virtual void CollectUnknownFolders(std::string& list);
    virtual void RemoveFromFolders(const std::string& list);
    virtual void RenameFolder(const std::string& oldName, const std::string& newName);
    virtual void CollectFolders(std::string& list);
    virtual bool HasFolderIn(const std::string& list);
    virtual void ToggleFolder(const std::string& name, int mode);
    virtual bool HasFolders() const { return !m_strFolders.empty(); }
    virtual void SetTemplate(bool on);
    virtual bool IsTemplateKind() const { return false; }
    virtual void RegisterTemplate();
    virtual int GetDefaultTemplateIndex() const;
    virtual bool HasDefaultTemplate() const;
    // Asks, then makes the item the model of new items of its kind; false when not confirmed.
    virtual bool MakeDefaultTemplate();
    // Prepares a copy of a template: the copy is writable.
    virtual void OnCopiedFromTemplate(CElementData* templ);
    virtual void NormalizeFolders();

    // ---- Selector presentation, captions, drag and drop (bodies belong to later Parts) ----
    // The icons the line's layout counts: the kind's own and one for each status mark.
    virtual int GetIconCount();
    // The item's status marks as they stand on its selector line.
    std::string GetStatusIconCodes();
    // The largest icon count among the parent's children (the item's own without a parent).
    int GetMaxSiblingIconCount();
    virtual bool ShowsIcon() const { return true; }
    // The caption's text style bits (DLF_*) and colour codes on its selector line; none while
    // the item's external file is not available.
    virtual int GetTextStyleMask();
    // The item's selector line, a display line (foundation/DisplayLine.h).
    virtual std::string GetIndentedText(const CSelectorLineContext& context);
    // The caption part of the selector line (what follows the column origin), cut to the room.
    std::string ComposeCaptionPart(const CSelectorLineContext& context);
    // Marks of the kind that stand before the item's own status marks (topics: special topics and
    // what lies below a collapsed topic).
    virtual void AppendKindStatusIcons(std::string& /*line*/) {}
    virtual void OnIndentChanged() {}
    // The caption's column count; with widths, also each column's width in pixels in the
    // Selector's font (the number or bullet first when the parent numbers its children).
    virtual int MeasureSelectorColumns(std::vector<int>* widths);
    // The parent's width of a shown column in pixels (0 without a parent).
    virtual int GetSelectorColumnWidth(int column);
    // A topic's column widths of its shown children, measured when asked first after a
    // change, its largest child icon count the same way; other items have neither.
    virtual int GetChildColumnWidth(int column) { (void)column; return 0; }
    virtual int GetMaxChildIconCount() { return 0; }
    virtual std::string GetDisplayCaption(int maxLength, bool decorated);
    virtual std::string GetDisplayCaptionDefault();
    virtual void GetCaptionPrefix(std::string& out);
    virtual void GetCaptionText(std::string& out, int maxLength, bool decorated);
    virtual void GetCaptionWithPath(std::string& out, int maxLength);
    virtual std::string GetCaptionCopy();
    // The kind's content-based text for an empty or bracketed caption, appended up to maxLength.
    virtual void AppendContentCaption(std::string& out, int maxLength) { (void)out; (void)maxLength; }
    // The outline numbering put before the caption (at most 255 characters).
    virtual std::string GetOutlinePrefix();
    // Caption columns: the caption split at Tab characters (elements/ElemDataColumns.cpp).
    virtual int GetCaptionColumnCount();
    std::string GetCaptionColumn(int column) const;
    void SetCaptionColumn(int column, const std::string& text);
    bool RemoveCaptionColumn(int column, bool withSeparator);
    bool JoinCaptionColumns(int column, bool keepBlank);
    bool SwapCaptionColumns(int column);
    // The widest caption-column count among the parent's children when this caption has
    // columns, else 0.
    int GetSelectorColumnCount();
    virtual CElementData* AsSelf() { return this; }
    // The number or bullet before the caption when the parent numbers its children (nested: no
    // Tab after it; withFont: the bullet's font switch first).
    std::string GetLineNumberPrefix(bool nested, bool withFont);
    // A topic's numbering of its children: the type (0 none, 1-9 numbers, 17-23 bullets) and
    // whether its own number comes first.
    virtual int GetChildNumbering() const { return 0; }
    virtual bool HasOutlineNumbering() const { return false; }
    virtual int GetStatusIcons() { return 0; }
    // A note kept in the list of form replies; other items are never listed.
    virtual bool IsListed() const { return false; }
    virtual void SetListed(bool /*listed*/) {}
    virtual std::string GetSelectorLineCodes();
    // The caption text the item's selector line shows (records and databases compose theirs).
    virtual std::string GetSelectorCaption();
    virtual int CopyCaptionText(char* buffer, int maxLength);
    virtual int BuildSelectorLine(char* buffer, int room);
    virtual void OnSelectorLineBuilt() {}
    virtual int GetKindIcon() { return 0; }
    // ---- Item toolbar: the parts wanted (ITB_*), the buttons, their strip and picture width.
    virtual int GetItemToolbarFlags() { return 0; }
    virtual int GetItemToolbarButtonCount() { return 0; }
    virtual const CItemToolbarButton* GetItemToolbarButton(int index)
    {
        (void)index;
        return nullptr;
    }
    virtual int GetItemToolbarBitmap() { return 14; }
    virtual int GetItemToolbarPictureWidth() { return 16; }
    virtual bool OnSelectorKey(int key);
    // The open operation of a double click or Enter on the item's selector line; false when the
    // kind has none (topics open in the selector itself).
    virtual bool OpenItem() { return false; }
    // The selector's plus and minus keys (databases choose the record or field listed).
    virtual void OnPlusKey(bool ctrl) { (void)ctrl; }
    virtual void OnMinusKey(bool ctrl) { (void)ctrl; }
    virtual void OnSelectorDrawn() {}
    virtual int FindLinks();
    virtual CElementData* GetNextInSelector() { return nullptr; }
    virtual CElementData* AsSelfForSelector() { return this; }
    virtual void RemoveFromSelector();
    virtual void ForgetSelectorLine();
    virtual void AddToSelector(int line);
    virtual bool IsInSelector() const { return HasState(State::InSelector); }
    virtual bool IsShownInSelector() { return IsInSelector(); }
    // Places a dropped item where the code names (a level code climbs to the parents), with the
    // effect (copy, move or link); answers the item placed (it may be a copy), null when refused.
    virtual CElementData* AcceptDrop(CElementData* dropped, int dropCode, int effect);
    virtual bool CanAcceptMovedChild(CElementData* child) { (void)child; return false; }
    // Why the item refuses the dropped item at the code; empty when it takes it.
    virtual std::string GetDropRefusal(CElementData* dropped, int dropCode);
    // A topic's placement of a dropped item directly below anchor (null: as the topmost child).
    virtual CElementData* AcceptElement(CElementData* anchor, CElementData* dropped, int effect)
    {
        (void)anchor;
        (void)dropped;
        (void)effect;
        return nullptr;
    }
    virtual void OnDropped() {}
    // The drop code for a point on the item's selector line.
    virtual int GetDropPosition(const CDropPoint& point);
    virtual bool ShowItem();
    virtual bool MoveUpLevel();
    virtual bool MoveIntoAdjacentTopic(bool next) { (void)next; return false; }
    virtual bool CanMoveOut() const { return true; }
    virtual int GetCaptionStart() { return 0; }
    virtual int GetCaptionLengthForMode(int mode) { (void)mode; return 0; }
    virtual int GetCaptionDisplayLength();
    virtual void GetCaption(std::string& out) const { out = m_strCaption; }
    virtual std::string GetIconTip(int icon);
    virtual std::string GetLinkTip();
    virtual bool IsFolderLinkContent() const;
    virtual bool IsAttachmentPreview() const;
    // A kind's own drag of the item (the drag has begun); -1 lets the program's item drag run.
    virtual int DoDragDrop(int allowedEffects);
    virtual void RecordVisit();

    // ---- Text, sizes, external files and search marks ------------------------------------
    virtual int GetTextLength() { return 0; }
    virtual void EnsureTextLoaded() {}
    virtual std::string GetText() { return std::string(); }
    virtual std::string GetEmptyText() { return std::string(); }
    virtual int32_t GetOwnArchiveSize() { return GetArchiveSize(); }
    virtual int32_t GetStoredSize() { return GetArchiveSize(); }
    virtual int32_t GetArchiveSize();
    // The own record's size, counted afresh; the caller holds the element's lock.
    int32_t GetRecordArchiveSize() const;
    // The size kept until the next change: the own record's size and what extra adds for the
    // kind's part, counted once under the element's lock (0, not kept, when that is not had
    // within 100 ms or the record's size or the part (a negative extra) is unknown).
    int32_t KeepArchiveSize(int32_t (*extra)(CElementData& element));
    virtual int32_t GetMemorySize(bool countSelf);
    virtual void ClearSizeCache() { m_nArchiveSize = 0; m_nMemorySize = 0; }
    virtual int64_t GetExternalFileSize();
    virtual std::string GetExternalFileName();
    virtual bool CanRestoreFromRecycleBin();
    virtual void ForgetUndoRecords();
    virtual bool CanUseRecycleBin() { return true; }
    virtual bool CanBeSpellChecked() const { return true; }
    virtual int CheckSpelling();
    virtual bool AlwaysInScope() { return false; }
    // Whether the item's folder list holds the name (never inside a foreign Recycle Bin); unless
    // noMark, the filter mark and the last filter result take the answer.
    virtual bool IsInFolderNamed(const std::string& name, bool noMark = false);
    // Search hooks: the number of matches in the caption and the text (MatchSearch), in the
    // caption alone (MatchCaption); the text the kind offers the search.
    virtual int MatchSearch(CSearchQuery* search);
    virtual int MatchCaption(CSearchQuery* search);
    virtual void GetSearchText(std::string& out) { out.clear(); }
    virtual std::string GetSearchCaption();
    // Apply: the filter mark takes the search-hit bit (items out of scope keep their marks
    // when the search adds); the hit bits are set again at the end. Remove: marks stay.
    virtual bool ApplyFilter(bool apply, CSearchQuery* search);
    virtual bool HasFilterOfItsOwn() const { return false; }
    virtual void LeaveFilterMode() {}
    virtual bool IsFilterContainer() const { return false; }
    virtual bool IsFilterMarked() const { return (m_dwLayoutFlags & LayoutFlag::FilterMark) != 0; }
    virtual void SetFilterMark(bool on);
    virtual void SetFilterMarkRaw(bool on);
    virtual bool GetAltMark() const { return HasState(State::FilterState); }
    virtual void SetAltMark(bool on);
    virtual void SetFilterMarkForward(bool on) { SetFilterMark(on); }
    virtual void OnFilterMarkChanged() {}
    virtual void OnFilterApplied() {}

    // ---- Search -----------------------------------------------------------------------------------
    virtual bool MatchSize(CSearchQuery* search);
    virtual bool MatchCaptionDate(CSearchQuery* search, CCalDate from, CCalDate to);
    virtual bool MatchModifiedDate(CCalDate first, CCalDate last);
    // The preparation walk's step: 1 go on, 0 skip, -1 abort (Escape).
    virtual int SearchStep(CSearchQuery* search, bool markedOnly);
    // The search that runs over the item as its base (attach) or stops doing so.
    virtual void AttachSearch(CSearchQuery* search, bool attach) { (void)search, (void)attach; }
    // The search report's count of the folders and files below a folder link that the search
    // leaves out (limitToMarked: only entries marked by the filter); false for other kinds.
    virtual bool CountUnsearchedEntries(CSearchQuery& search, bool limitToMarked, int& folders, int& files)
    {
        (void)search, (void)limitToMarked, (void)folders, (void)files;
        return false;
    }
    // Lists built for a search are dropped when it ends.
    virtual void ReleaseSearchData() {}
    // Items that report their hits one per external file (folder links, file managers).
    virtual bool ReportsHitsPerFile() const { return false; }
    virtual bool SkipCaptionInEMail() const { return false; }
    // Whether the Search Barrier attribute stops a search at this kind.
    virtual bool BarrierApplies() const { return true; }
    // The search key's style test over the item's styled text (style bits, face, colour 0-17);
    // kinds without styled text answer false.
    virtual bool MatchStyleAt(uint32_t styles, const std::string& face, int32_t color, int32_t pos, int32_t length)
    {
        (void)styles, (void)face, (void)color, (void)pos, (void)length;
        return false;
    }
    // Length of the styled text whose tail a searched range is; -1 for kinds without one.
    virtual int32_t GetStyledTextLength() { return -1; }
    // The file name of the file attachment that the text's marker number (1-99) names; false
    // when there is none (the list is not made for asking).
    virtual bool GetAttachmentFileName(int number, std::string& name)
    {
        (void)number, (void)name;
        return false;
    }
    // Shows the Find dialog with the selected text, else the Find key; true after OK with Text
    // or Caption checked.
    virtual bool ShowFindDialog();
    // The editor's Find Next over the item's text; true when the caller should stop.
    virtual bool FindNextInText(CSearchKey& key)
    {
        (void)key;
        return false;
    }
    // The caption's share of a replace run; replacement and the flags word as the note's.
    virtual int FindReplace(CSearchQuery* search, std::string& replacement, uint32_t& flags);
    virtual bool IsInSearchScope(CSearchQuery* search);
    virtual int GetSearchHitCount() { return 0; }
    virtual int GetSearchOffset() { return 0; }
    virtual int GetSearchType() const { return GetTypeCode(); }
    virtual int GetSearchKind() const { return GetSearchType(); }
    virtual bool IsInSearchScopeTest(CSearchQuery* search) { return IsInSearchScope(search); }
    virtual void SetSearchHitBits(uint32_t bits);
    virtual int GetSearchWeight() { return 1; }
    virtual bool SkipCaptionInSearch() const { return false; }
    virtual uint32_t GetSearchHit() const { return m_dwState.load() & (State::SearchHit1 | State::SearchHit2); }
    // The search's own word on the item: bit 0 the last raw result, the bits above it the number
    // of words a word-count search found (it saturates, never wraps).
    uint16_t GetSearchCounter() const { return m_nSearchCounter; }
    void SetSearchCounter(uint16_t value) { m_nSearchCounter = value; }
    // Text ticklers due by the date (the marker twice, a blank, a date) set the search-hit bit
    // and answer it; the element looks at its caption, the kinds at their texts too.
    virtual bool MarkDueTextTicklers(CCalDate date);

    // ---- Counting the items shown ------------------------------------------------------------
    // 1 when the item counts: with inSelectorOnly when it has a Selector line, else with
    // markedOnly when it is filter-marked; topics add their children in the mode.
    virtual int VisitIfShown(int mode, bool markedOnly, bool expandedOnly, int ignored, bool inSelectorOnly);
    // With byKind, the type code (onlyThatKind: every other code) counts 0; the rest count as
    // VisitIfShown in mode 2.
    virtual int VisitIfKind(bool markedOnly, bool expandedOnly, bool byKind, int typeCode, bool onlyThatKind);
    // Puts the item on the source in one format: CF_TEXT its caption, "Korvane Element" its
    // clipboard block (with the archive version and type code); false on failure. Other formats
    // are the kinds' and answer true.
    virtual bool RenderClipboardData(COleDataSource& source, UINT format);
    // Kinds whose text carries in-text commands also render "Korvane Formatted Text".
    virtual bool HasFormattedText() const { return false; }
    // Kinds copied and dragged as a file, with a file descriptor and its contents.
    virtual bool CanRenderAsFile() const { return false; }
    // Fills the 332-byte file descriptor entry and offers the file's bytes as "FileContents" at
    // index; false when there is no file or a step fails.
    virtual bool RenderAsVirtualFile(COleDataSource& source, BYTE* entry, int index)
    {
        (void)source, (void)entry, (void)index;
        return false;
    }
    // Renders the item's formats into the source (user-interface thread); whether the element
    // format was rendered.
    bool PutIntoDataSource(COleDataSource& source);
    // Puts the item on the clipboard; false when it could not ("Data is too large!" was shown
    // for a rendering that failed) and the clipboard keeps what it had.
    virtual bool Copy();
    // Copies the item and, when that succeeded, deletes it without a question and without the
    // Recycle Bin (undo code 2). Answers whether the copy succeeded.
    virtual bool Cut();
    virtual bool RendersOwnFormats() const { return false; }
    virtual bool IsClipboardContainer() const { return false; }
    virtual void* GetOleObject() { return nullptr; }

    // ---- Edit mode, context menu and paths -------------------------------------------------------
    virtual bool EnterEditMode();
    virtual bool ExitEditMode();
    // Moves the current element off a hidden item (topics; the base does nothing).
    virtual void SelectNeighbourOfCurrent(bool forward) { (void)forward; }
    // Kinds with an editable window, and those whose window serves a read-only item too.
    virtual bool HasEditMode() const { return false; }
    virtual bool EntersEditModeReadOnly() const { return false; }
    virtual void OnEnterEditMode() {}
    virtual void OnExitEditMode() {}
    // The refresh after an edit: the end of the edit goes to the journal (kind 1).
    virtual void OnActivate();
    virtual void UpdateUndoRedoMenu() {}
    virtual bool MergeFrom(CElementData* other);
    virtual bool IsSameAs(CElementData* other);
    virtual int GetDisplayWidth();
    virtual void OnDisplayWidthChanged() {}
    virtual int GetSettingsType() const;
    virtual bool HasContextMenu() const { return true; }
    virtual bool ShowContextMenu(int x, int y);
    virtual bool BuildContextMenu(CKorvaneMenu* menu);
    virtual int GetDefaultItemMenuCommands() { return 0; }
    // The item path shortcuts find an item again by: a component per level, root first; an index
    // component is 0x01, the index in the parent as 32 bits little-endian, 0x00; a caption
    // component the caption and 0x00. Each item puts its component in front and asks its parent;
    // the data file at the top ends the chain. False without a parent.
    virtual bool GetPath(std::string& path);
    virtual bool GetAltPath(std::string& path) { return GetPath(path); }
    // Matches the component at the front of rest: on a match item is set and rest moves past it.
    // An item that holds no children matches only the last component, a clone never.
    virtual bool MatchPathComponent(std::string_view& rest, CElementData*& item);
    void PrependPathComponent(std::string& path) const;
    // Whether the key is not this item's shortcut key (items without a key have none).
    bool IsNotShortcutKey(uint32_t key) const { return m_dwShortcutId == 0 || m_dwShortcutId != key; }

    // ---- Visitors applied to whole subtrees (one argument; answer 1 goes on, 0 stops) -----
    virtual bool VisitAlways(void*) { return true; }
    virtual bool StepProgressVisitor(void* progress);
    virtual bool StepProgressVisitor(int step);
    virtual bool StepProgressVisitor();
    virtual bool CountVisitor(int* count);
    virtual bool CountVisitor(void* counter);
    virtual bool CountExternalFiles(int* count);
    virtual bool CountModifiedVisitor(int* count);
    virtual bool CountFilterMarked(int* count);
    virtual bool MaximizeFrameVisitor(void*);
    virtual bool RestoreFrameVisitor(void*);
    virtual bool MarkVisitor(void*);
    virtual bool ApplyTextStyleVisitor(void* style);
    virtual bool UnmarkVisitor(void*);
    virtual bool ClearDefaultTemplateVisitor(void*);
    virtual bool ClearSearchHitsVisitor(void*);
    virtual bool ClearFilterMarkVisitor(void*);
    virtual bool SetAltMarkVisitor(void*);
    virtual bool ClearAltMarkVisitor(void*);
    virtual bool CopyAppearanceVisitor(void* source);
    virtual bool DetachExternalVisitor(void*);
    virtual bool SetBackgroundColorVisitor(void* index);
    virtual bool SetCaptionColorVisitor(void* index);
    virtual bool SetTicklerTimeVisitor(void* due); // a CTime, null removes the tickler
    virtual bool SetLayoutUnitVisitor(void* value);
    virtual bool SetCaptionPositionVisitor(void* position);
    // Stops at the first unread e-mail; given an item (CElementData**), only after that item.
    virtual bool FindUnreadAfter(void* item);
    virtual bool CollectAddressesVisitor(void* list); // a std::set<std::string>
    virtual bool NormalizeFoldersVisitor(void*);
    virtual bool SetSearchBarrier(void* on);
    virtual bool ResetAppearanceVisitor(void*);
    virtual bool ResizeByVisitor(void* size);
    virtual bool SetRetainEditStateVisitor(void* on);
    virtual bool SetReadOnlyVisitor(void* on);
    // A due tickler (now: a CTime, null for the clock) marks the item to do and may move it to
    // the top line of the root.
    virtual bool FireTicklerVisitor(void* now);
    virtual bool IsNotTodo(void*);
    virtual bool ApplyFilterVisitor(void* search);
    virtual bool ApplyViewFilterVisitor(void* search);
    virtual bool SearchStepVisitor(void* search);
    virtual bool CollectInfoVisitor(void* list);
    virtual bool CanDeleteVisitor(void* answer);
    virtual bool CanMoveVisitor(void* answer);
    virtual bool MarkSearchScopeVisitor(void* search);
    virtual bool CollectLinkedVisitor(std::vector<CElementData*>* list);
    virtual bool DeCloneVisitor(void*);
    virtual bool RegisterClonesVisitor(void*);
    virtual bool SetTodoVisitor(void*); // clears the to-do mark (an undo step)

    // ---- Current element and drawing ------------------------------------------------------------
    virtual bool IsCurrentForSave();
    virtual bool IsCurrent() const;
    virtual void MakeCurrent(bool force, bool keepPrevious, int mainWindowValue);
    virtual void OnSelected() {}
    virtual void UpdateCollapse() {}
    virtual void FillStampMarkers(const CStampValues& values);
    virtual void DrawCaption(void* dc) { (void)dc; }
    virtual void DrawEmptyText(void* dc) { (void)dc; }
    virtual void ClearFilterMark() { SetFilterMark(false); }
    virtual void OnDrawn() {}

    // ---- Deletion, permissions and sums ---------------------------------------------------------------
    // Asks whether to delete the item (prompt null: "Delete " and the type name); true on yes.
    virtual bool DeleteItem(const char* prompt = nullptr, bool noByDefault = false);
    virtual bool PrepareForDeletion(bool reentering = false);
    virtual bool CanJoinWith(CElementData* other);
    virtual bool CanReorderInParent();
    virtual bool CanReorderInParent(int direction) { (void)direction; return CanReorderInParent(); }
    virtual int DeleteWithConfirm(bool silent);
    virtual void OnBeforeDelete() {}
    // Opens the caption (or the caption column under the Selector's) as a web address.
    virtual bool DetectWebAddress();
    // Hands an address to the desktop: plain web and mail addresses directly, anything else
    // after a question; false when nothing was opened.
    bool StartBrowser(const std::string& address, bool forceBrowser);
    virtual void OnAfterDelete() {}
    // The conversion of this item into the kind of a target type code (49: a data file made
    // from a topic); non-zero when done or refused with a message. Kinds that convert override.
    virtual int ConvertInto(int typeCode, int arg);
    virtual bool CanBecomeDataFile() { return false; }
    virtual bool CanBecomeAttachment() { return false; }
    virtual void OnChangedInto() {}
    virtual int GetJoinMode() { return 0; }
    virtual void OnJoined() {}
    virtual bool IsOperationAllowed(const COperationQuery& query, bool* answered);
    virtual bool CanDo(int action, CElementData* item = nullptr, int arg = 0);
    virtual bool AllowsChildOperations() const { return true; }
    virtual bool MaximizeInParent();
    virtual void OnSiblingsChanged() {}
    virtual double SumSiblingValues(int column);
    virtual bool CanPrint() const { return true; }
    virtual void OnPrintBegin() {}
    virtual void OnPrintEnd() {}
    virtual int GetPrintCopies() const { return 1; }
    // The heading PrintCaption prints: the outline number and the caption; empty for the
    // kinds that print none (fields and columns).
    std::string GetPrintCaptionText();

    // ---- Printing (ElemDataPrint.cpp) ------------------------------------------------------------
    // Prints the item into the running job; false on failure (the job is then aborted).
    virtual bool Print(CPrintContext& context) { return PrintItem(context) != 0; }
    // The kind's print operation: 0 when printing must stop. Kinds without one print nothing.
    virtual int PrintItem(CPrintContext& context) { (void)context; return 1; }
    // The caption as a heading with a rule below it: 1 when done (or nothing to print), 0 when
    // the page ran out. With height the caption is only measured and its height added.
    int PrintCaption(CPrintContext& context, int* height);
    // The caption's font on paper (the caption print font at the resolution, in the item's text
    // style) and its colour (black when the job prints in black; the default colours black).
    LOGFONT GetCaptionPrintFont(int pixelsPerInchY);
    COLORREF GetCaptionPrintColor();
    // The heading before the body: the caption; false when printing failed.
    virtual bool PrintHeading(CPrintContext& context, int* height) { return PrintCaption(context, height) != 0; }
    // The number of items printing this one prints (a topic counts its shown children).
    virtual int CountPrintItems(bool all) { (void)all; return 1; }
    // The print dialog's range buttons for this item.
    virtual void InitPrintScope(CPrintScope& scope) { (void)scope; }
    // A short label of the item: its display caption, at most maxLength characters.
    std::string GetPrintLabel(int maxLength, bool decorated);
    // The printing environment last used for the item (0-15), kept in the upper half of the
    // icon byte; the icon uses the lower half.
    int GetPrintEnvironmentIndex() const { return m_nIcon >> 4; }
    void SetPrintEnvironmentIndex(int index) { m_nIcon = uint8_t((m_nIcon & 0x0F) | ((index & 0x0F) << 4)); }
    // A database column or a calendar stores what its view is editing; the others do nothing.
    virtual void CommitPendingEdit() {}

    // ---- Export (bodies belong to the export subsystems) --------------------------------------
    // Appends the item as plain text with the text-export flags (ExportFlag); false when it
    // could not be written.
    virtual bool ExportAsText(std::string& out, uint32_t flags);
    virtual bool GetExportRecord(std::string& out);
    virtual bool ExportHtmlFile(const std::string& path);
    virtual bool ExportHtmlRow(std::string& out);
    virtual bool ExportHtmlTable(std::string& out);
    // A new note of the item's own settings as text, for merging it into another item; null
    // when the kind has none.
    virtual CElementData* MakeDetailsNote() { return nullptr; }
    // Whether merging the item into another may add its details note.
    virtual bool WantsDetailsNote() { return true; }
    virtual bool HasHtmlExportOfItsOwn() const { return false; }
    virtual int GetExportLevel() const { return 1; }

    // ---- Notifications, paste, external files, GUIDs, delete locks and clones ----------
    virtual void NotifyParentChanged();
    virtual void NotifyParentChangedEx(int contentChanged);
    virtual CCollectionData* GetParent() const;
    virtual CElementData* FindBoundAncestor();
    // Why data from elsewhere may not go in at the drop code on the item's line (empty: it
    // may); a level code climbs to the parents as a drop does.
    virtual std::string GetPasteRefusal(const COleDataSource& data, int dropCode);
    // Makes items from the data at the drop code's place (the format requested, 0 for the
    // data's own choice); answers the first item made, null when none was.
    virtual CElementData* FindPasteTarget(const COleDataSource& data, int dropCode, UINT format, int mode);
    // A topic's making of items from the data directly below its child (none: at its top);
    // other items make none.
    virtual CElementData* CreateItemsAtChild(const COleDataSource& data, CElementData* child, UINT format, int mode)
    {
        (void)data, (void)child, (void)format, (void)mode;
        return nullptr;
    }
    virtual int GetPasteMode() { return 0; }
    virtual void OnPasted() {}
    virtual void MarkAttachmentContent(bool on);
    virtual int AttachFile(void* attachment);
    virtual void* GetSelectorFile();
    virtual bool HasSelectorFile() const { return m_nSelectorFileId != -1; }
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
    // Kind hooks of the external binding: read the body from the file, write it back, drop it
    // (false refuses), after a load or a drop, whether the kind binds at all, write the body
    // to a newly bound file.
    virtual bool LoadExternalFile();
    virtual bool SaveExternalFile();
    virtual bool CloseForExternalFile();
    virtual void OnExternalFileLoaded() {}
    virtual bool CanUseExternalFile() const { return false; }
    virtual bool CreateExternalFile(const std::string& path);
    // Why the last load of the bound file failed, empty after a good one (kinds that say).
    virtual std::string GetExternalLoadError() const { return std::string(); }
    virtual void FlushExternalFile(bool force);
    virtual void FreeRecycleInfo();
    virtual void OnMovedToRecycleBin();
    virtual void OnRestoredFromRecycleBin() {}
    virtual const GUID& GetElementUuid() { return GetUuid(); }
    virtual void AddToGuidMap(void* guidMap);
    virtual void JournalChange(int kind);
    virtual void RegisterGuid(CElementData* element);
    virtual bool ReplaceInTree(CElementData* other);
    virtual CElementData* FindByGuid(const GUID& guid);
    virtual void ClearDeleteLock();
    virtual int InitDeleteLockCount();
    virtual void FillCloneContent(const CElementData* source); // clone content
    virtual bool IsCloneContentShared() const { return true; }
    virtual bool MarkIfCloneOf(CElementData* other);
    virtual void OnClonesChanged() {}
    virtual bool HasLiveCloneVisitor(void*);
    virtual CElementData* GetUnwritableParent();
    // The first item of the subtree whose parent is missing or read-only, null when none.
    virtual CElementData* FindUnwritablePlace();
    // A topic replaces its children by clones of the source topic's children; items do nothing.
    virtual void MirrorClonesOf(CElementData* source) { (void)source; }
    virtual void RegisterIfClonesLive();

    // ---- Non-virtual API -------------------------------------------------------------------------

    // Tree (the parent is set by topics when they insert or remove a child).
    CElementData* GetParentElement() const { return m_pParent; }
    void SetParentElement(CElementData* parent) { m_pParent = parent; }
    int GetIndexInParent() const { return m_nIndexInParent; }
    void SetIndexInParent(int index) { m_nIndexInParent = index; }
    int GetDepth() const;
    bool IsBelow(const CElementData* ancestor) const;
    bool IsBelowRoot() const;
    // Child access for walks; topics override through these kind hooks.
    virtual int GetChildCount() const { return 0; }
    virtual CElementData* GetChildAt(int index) const { (void)index; return nullptr; }
    virtual int IndexOfChild(const CElementData* child) const { (void)child; return -1; }
    virtual void ResetLayoutArrays() {}
    virtual void SetContainsMarked(bool on) { (void)on; }
    virtual void AddFilterMarkedChildren(int delta) { (void)delta; }
    virtual void AddHotSpot(CElementData* child) { (void)child; }
    virtual void RemoveHotSpot(CElementData* child) { (void)child; }
    virtual bool MoveChild(int from, int to) { (void)from; (void)to; return false; }
    virtual void InvalidateCurrentChild() {}
    // The item the Selector shows for a child (a collapsed grid topic stands for its children).
    virtual CElementData* ResolveGridChild(CElementData* child) { return child; }
    // A topic's parts of making a child current: its activation (false stops), and what a forced
    // change does to it (a database selects the record, a collapsed topic expands).
    virtual bool ActivateTopic() { return true; }
    virtual void OnChildMadeCurrent(CElementData* child, bool force) { (void)child; (void)force; }
    // A topic's reorder block (topic flag bit 6).
    virtual bool BlocksReorder() const { return false; }
    // The number of children the topic shows, and a child's caption change (a database rebuilds
    // its column layout).
    virtual int GetShownChildCount() { return GetChildCount(); }
    virtual void OnChildCaptionChanged(CElementData* child) { (void)child; }
    // The topic's deletion of a child after confirmation; 1 when deleted or moved to a Recycle Bin.
    virtual int DeleteChildWithConfirm(CElementData* child, bool silent) { (void)child; (void)silent; return 0; }
    // The next visible sibling after a child (the Selector's next line), null when none.
    virtual CElementData* GetNextVisibleSibling(CElementData* child) { (void)child; return nullptr; }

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
    CContexts m_Contexts;
    CContextIDs* m_pContextIDs = nullptr;
    RECT m_Rect;
    POINT m_SavedPos;
    CElementView* m_pView = nullptr;
    CElementData* m_pParent = nullptr;
    int32_t m_nArchiveSize = 0;
    int32_t m_nMemorySize = 0;
    const GUID* m_pCloneKey = nullptr;
    const GUID* m_pCloneMemberKey = nullptr;
    uint32_t m_dwClipboardValue = 0;
    CTime m_MovedToBinTime;
    CRecycleInfo* m_pRecycleInfo = nullptr;
    GUID m_Guid;
    CTime m_ModifiedTime;
    CTime m_CreatedTime;
    uint32_t m_dwLayoutFlags = 0; // upper half unused in memory: see m_nDeleteLockCount
    uint8_t m_nIcon = 0;
    uint32_t m_dwAttributes = 0;
    uint8_t m_nRecordFlags = 0;
    uint8_t m_nExternalFileType = EXTERNAL_FILE_NONE;
    std::atomic<uint32_t> m_dwState{0};
    std::string m_strFolders;
    std::string m_strCaption;
    int32_t m_nIndexInParent = -1;
    uint32_t m_dwLinkId = 0;
    uint32_t m_dwShortcutId = 0;
    std::atomic<uint32_t> m_dwStamp{0};
    CObject* m_pSyncPrefs = nullptr;
    CObject* m_pAttachedObject = nullptr;
    CObject* m_pTickler = nullptr;
    CObject* m_pSyncItem = nullptr;
    int32_t m_nCaptionCommand = 0;
    CKorvaneMenu* m_pItemMenu = nullptr;
    int32_t m_nSelectorFileId = -1;
    std::string m_strExternalPath;
    // The delete-lock count of the subtree, wider than the 16 bits the record stores.
    int32_t m_nDeleteLockCount = 0;
    // Distinguishes this element from a later one built at the same address.
    uint64_t m_nSerial = 0;
    uint16_t m_nSearchCounter = 0;
};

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

// One item's look in one numbered context.
class CElementData::CElementContext
{
public:
    enum : uint32_t {
        WasCurrent = 1u << 16,
        CurrentForSave = 1u << 17,
        NamedBySelectorPos = 1u << 18,
        NamedBySelectorPosForSave = 1u << 19,
    };

    CElementContext() = default;
    virtual ~CElementContext() = default;
    virtual void CopyFrom(const CElementContext& other);
    virtual void Serialize(CArchive& ar, CElementData* item, int version);
    virtual int32_t GetArchiveSize() const;
    virtual int32_t GetMemorySize(bool countSelf) const;
    virtual void Restore(CElementData* item);
    virtual void Capture(CElementData* item);

    int16_t left = 0, top = 0, right = 0, bottom = 0;
    int16_t x = 0, y = 0;
    uint32_t flags = 0;
};

// A Selector position: the path of GUIDs from an item up to the root's child, with the top and
// bottom lines of the Selector.
class CElementData::CGuidPath
{
public:
    std::vector<GUID> guids;
    int16_t topLine = -1;
    int16_t bottomLine = -1;

    void RemoveAll();
    void CopyFrom(const CGuidPath& other) { *this = other; }
    void SetTo(CElementData* item, int top, int bottom);
    // The current item's place (the line that stands for it) with the Selector's top line and
    // bottom line; false when there is no current item or the stored place is the same.
    bool Capture();
    // Makes the item the path names current (in filter mode the nearest marked item on the way)
    // and hands the Selector the stored lines; false when the path is empty or names nothing.
    bool Restore() const;
    void Serialize(CArchive& ar);
    int32_t GetArchiveSize() const;
    int32_t GetMemorySize(bool countSelf) const;
    bool operator==(const CGuidPath& other) const;
};

// A context-id record: the name and identity of one context of a data file.
class CElementData::CContextID
{
public:
    enum : uint8_t { FilterMode = 1, NotCapturedAutomatically = 2, Kept = 4 };

    std::string name;
    std::string filterText;
    GUID guid{};
    uint8_t flags = 0;
    CGuidPath filterPosition;
    CGuidPath normalPosition;
    bool searchFilterActive = false;
    CRegularExpression searchFilter; // stored from version 93

    void Serialize(CArchive& ar, int version);
    int32_t GetArchiveSize() const;
    int32_t GetMemorySize() const;
    void EnsureGuid();
};

class CElementData::CContextIDs
{
public:
    static constexpr int MaxRecords = 32767;

    CContextIDs() = default;
    CContextIDs(const CContextIDs& other);
    CContextIDs& operator=(const CContextIDs&) = delete;
    ~CContextIDs() { RemoveAll(); }

    int GetCount() const { return int(m_records.size()); }
    CContextID* GetAt(int i) const { return m_records[size_t(i)]; }
    int Find(const GUID& guid) const;
    int Add(CContextID* record); // takes ownership; -1 beyond the limit
    // Takes ownership; an index outside the list appends. The record's index, -1 beyond the limit.
    int InsertAt(int index, CContextID* record);
    void RemoveAt(int index); // deletes the record
    // Moves the record at from before the one at before (before may be the count); false when
    // nothing moves.
    bool Move(int from, int before);
    void TakeOver(CContextIDs& other);
    void RemoveAll();
    void Serialize(CArchive& ar, int version);
    int32_t GetArchiveSize() const;
    int32_t GetMemorySize() const;

private:
    std::vector<CContextID*> m_records;
};

// Suspends change marking on the calling thread for its lifetime.
class CModificationLocker : public CObject
{
public:
    CModificationLocker() = default;
    ~CModificationLocker() override;
    CModificationLocker(const CModificationLocker&) = delete;
    CModificationLocker& operator=(const CModificationLocker&) = delete;

    virtual int Lock();
    virtual void Unlock();

    // The calling thread's suppression depth.
    static int GetDepth();

private:
    static void DecrementDepth();
    int m_nCount = 0;
};

// Scoped lock of one element; refuses an element that is no longer live.
class CElementLocker : public CObject
{
public:
    explicit CElementLocker(CElementData* element);
    ~CElementLocker() override;
    CElementLocker(const CElementLocker&) = delete;
    CElementLocker& operator=(const CElementLocker&) = delete;

    virtual void* Lock(int milliseconds = -1);
    virtual bool Unlock(bool release = true);
    bool IsHeld() const { return m_bHeld; }

private:
    bool IsStillLive() const;
    CElementData* m_pElement;
    uint64_t m_nSerial;
    bool m_bHeld = false;
};

// Lighter scoped lock: locks with the default wait, unlocks with release.
class CElementAutoLock
{
public:
    explicit CElementAutoLock(CElementData* element);
    ~CElementAutoLock();
    CElementAutoLock(const CElementAutoLock&) = delete;
    CElementAutoLock& operator=(const CElementAutoLock&) = delete;

private:
    CElementData* m_pElement;
    bool m_bLocked = false;
};

// Live-element set.
bool IsLiveElement(const CElementData* element);
bool IsLiveElement(const CElementData* element, uint64_t serial);
void RegisterLiveElement(CElementData* element);
size_t GetLiveElementCount();

// Lock exemption of one thread for one element (the worker removal hand-off).
bool IsLockExempt(const CElementData* element);
void AddLockExemption(const CElementData* element);    // for the calling thread
void RemoveLockExemption(const CElementData* element); // for the calling thread
// Whether the calling thread holds any element lock (it must then not wait for another thread
// that may need one).
bool ThreadHoldsElementLock();
// Whether another thread holds the element's lock (a lock of the calling thread's own does not
// count: it would not wait for it).
bool IsElementLockedElsewhere(const CElementData* element);

// Element-lock diagnostics: the first wait of an unlimited lock and the slice of the waits after
// it (3000 ms and 60000 ms; tests shorten them).
void SetElementLockWaits(int firstWaitMs, int sliceMs);
// Use count of the pool slot an element holds, 0 when it holds none (for tests).
int GetElementLockUseCount(const CElementData* element);

// A weak element pointer: registered in ElementReferenceRegistry for its lifetime and set to
// null when its element is destroyed.
class CElementRef
{
public:
    CElementRef(CElementData* element = nullptr);
    CElementRef(const CElementRef& other);
    CElementRef& operator=(const CElementRef& other);
    CElementRef& operator=(CElementData* element);
    ~CElementRef();

    CElementData* Get() const;
    operator CElementData*() const { return Get(); }
    CElementData* operator->() const { return Get(); }

private:
    friend class CaElementReferenceAccess;
    CElementData* m_pElement = nullptr;
};

// The registry of weak element pointers.
class CElementData::CaElementReference
{
public:
    // Sets every registered reference to the element to null.
    void ElementDestroyed(CElementData* element);
    size_t GetCount() const;
};
extern CElementData::CaElementReference ElementReferenceRegistry;

// Stamps: the next stamp is above every stamp issued or loaded in this process.
uint32_t IssueElementStamp(); // a new stamp (items' stamps, list identifiers of notes)
void NoteLoadedStamp(uint32_t stamp);
uint32_t GetLastStampIssued();
void SetLastStampIssued(uint32_t stamp); // a fresh process starts at 0 (tests)

// Ids that must be unique in the loaded tree (link ids and shortcut ids); 0 is never answered.
// Each carrier of an id counts one use; a new id is one not in use, with one use taken.
uint32_t NewUniqueElementId();
void AddElementIdUse(uint32_t id);
void ReleaseElementId(uint32_t id);
bool IsElementIdInUse(uint32_t id);

// Raised while items move between files in bulk: contexts are then not mapped.
void SuspendContextMapping(bool suspend);
bool IsContextMappingSuspended();

// Clone registry: interned GUIDs and the live members of each clone group.
const GUID* InternGuid(const GUID& guid);
const GUID* NewInternedGuid();
std::vector<CElementData*> GetCloneList(const CElementData* element);
// The members of the group of an interned key (empty for null or a key without a group), and
// the keys of every group.
std::vector<CElementData*> GetCloneGroup(const GUID* key);
std::vector<const GUID*> GetCloneGroupKeys();
void AddToCloneGroup(CElementData* element);
void RemoveFromCloneGroup(CElementData* element);
bool SubtreeHasLiveClones(CElementData* element);
// The largest size estimate of one item on the clipboard.
constexpr int64_t kMaxClipboardElementSize = 0xF00000;

// While one lives on this thread, the roles that records read there ask for (the current item
// with its filter mode, a default template) wait; Commit gives them, the scope's end without it
// drops them. Outside data is read under one, so that a refused read changes nothing.
class CLoadedRolesScope
{
public:
    CLoadedRolesScope();
    ~CLoadedRolesScope();
    CLoadedRolesScope(const CLoadedRolesScope&) = delete;
    CLoadedRolesScope& operator=(const CLoadedRolesScope&) = delete;
    void Commit();

    // Called by TakeLoadedRoles: false when no scope waits (the roles are taken at once).
    static bool Wait(CElementData* element, bool current, bool filterMode, bool defaultTemplate);
    // An item deleted while its roles wait.
    static void Forget(const CElementData* element);

private:
    struct Role {
        CElementData* element;
        bool current, filterMode, defaultTemplate;
    };
    std::vector<Role> m_roles;
    CLoadedRolesScope* m_previous;
};
