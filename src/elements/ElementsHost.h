#pragma once
// What the element model asks of the folders above it: one slot a concern, named by who answers it
// (the main window, Recycle Bins, calendars, Selector, views, undo, data files, menus, ...),
// installed by the program (InstallProgramModelHosts, InstallProgramHosts) or by the folder that
// answers it. The root data file is the model's own (elements/ElementModel.h).
// Every method is a MAY: its stated default holds until a provider is installed, the least
// behaviour that works without a display. Messages and questions go through the message host
// (foundation/Messages.h).

#include <cstdint>
#include <string>
#include <vector>

#include "elements/ElemData.h"
#include "elements/PrintContext.h"
#include "foundation/Messages.h"
#include "platform/HostSlot.h"

class CKorvaneMenu;

// The delete confirmation: what the dialog shows, and what the user chose besides the button.
struct CDeleteDialogRequest {
    CElementData* item = nullptr;
    std::string text;
    bool recycleBinPreselected = false; // "Send to &Recycle Bin"
    std::vector<CMessageButton> buttons;
    bool createRecycleBin = false; // out: the user asked for a new Recycle Bin
};

// The application and its main window.
class IElementHost
{
public:
    virtual ~IElementHost() = default;

    // MAY: forgets the item's pointer and its place in the pending-items list; by default none
    // is kept.
    virtual void ForgetElement(CElementData*) {}
    // MAY: the filter mode of the main window and its flag; by default off, and the flag is
    // not kept.
    virtual bool IsFilterModeOn() { return false; }
    virtual void SetFilterModeFlag(bool) {}
    // MAY: a system colour as 0x00BBGGRR; by default black.
    virtual uint32_t GetSystemColor(int /*index*/) { return 0x00000000; }
    // MAY: the clone follow-up, which brings the other members of the element's group in line;
    // by default nothing is mirrored.
    virtual void MirrorClonesOf(CElementData*) {}
    // MAY: the default beep; by default silent.
    virtual void Beep() {}
    // MAY: whether the main window shows full screen; by default not.
    virtual bool IsFullScreenMode() { return false; }
    // MAY: the active pane (1 Selector, 2 item window); by default the one last set, first the
    // Selector.
    virtual int GetActivePane() { return m_activePane; }
    // MAY: sets the active pane; by default it is kept, and the edit-mode request that would
    // lead there becomes moot.
    virtual void SetActivePane(int pane);
    // MAY: the keyboard focus to the Selector or to the view of the current item; by default
    // there is no focus to move.
    virtual void FocusActivePane() {}
    // MAY: sets the active pane back after a command; by default nothing changes.
    virtual void ResetActivePane() {}
    // MAY: leaves the filter mode, keeping the Selector's position or not; by default there is
    // none to leave.
    virtual void LeaveFilterMode(bool /*keepPosition*/) {}
    // MAY: the hand-over of a new current element (the value the caller passed on); by default
    // nobody is told.
    virtual void OnCurrentElementChanged(CElementData* /*element*/, int /*value*/) {}
    // MAY: posts a command to the main window; by default it is dropped.
    virtual void PostCommand(int /*command*/) {}
    // MAY: whether the main window converts all children of a topic; by default not.
    virtual bool IsConvertingAllChildren() { return false; }
    // MAY: whether rich text and HTML pasted or dropped into a note come as their plain text;
    // by default not.
    virtual bool PasteRichTextAsPlainText() { return false; }
    // MAY: the text of the status bar (the program's pane or the item's); by default not shown.
    virtual void SetStatusText(const std::string& /*text*/, bool /*programStatus*/) {}

    // MAY: the delete confirmation dialog; by default Cancel.
    virtual int ShowDeleteDialog(CDeleteDialogRequest& /*request*/) { return Msg::IdCancel; }
    // MAY: the tickler manager on the item (a click on its tickler icon); by default none is shown.
    virtual void EditTickler(CElementData* /*item*/) {}

    // MAY: the width in pixels of a caption; by default 8 a byte.
    virtual int MeasureCaptionText(const std::string& text, bool /*formFont*/) { return int(text.size()) * 8; }

private:
    int m_activePane = 1;
};

// The Recycle Bin items, answered by the attachments.
class IElementRecycleBinHost
{
public:
    virtual ~IElementRecycleBinHost() = default;

    // MAY: the current Recycle Bin; by default none (null).
    virtual CElementData* GetRecycleBin() { return nullptr; }
    // MAY: whether a deleted item goes to a Recycle Bin; by default not.
    virtual bool CanUseRecycleBin(CElementData* /*item*/) { return false; }
    // MAY: the current Recycle Bin, made when asked; by default GetRecycleBin().
    virtual CElementData* CreateRecycleBin(bool /*create*/) { return GetRecycleBin(); }
    // MAY: whether Recycle Bin items are deleted automatically; by default not.
    virtual bool IsAutoRecycleBinOn() { return false; }
    // MAY: whether a Recycle Bin item is due for automatic deletion; by default not.
    virtual bool IsRecycleBinItemExpired(CElementData* /*item*/) { return false; }
    // MAY: the take-in of a deleted item at its former place; by default nothing is recorded.
    virtual void TakeIntoRecycleBin(CElementData* /*bin*/, CElementData* /*item*/, CElementData* /*formerParent*/,
                                    int /*index*/)
    {
    }
    // MAY: the Recycle Bin item with the stamp, never the holding bin; by default none (null).
    virtual CElementData* FindRecycleBinByStamp(uint32_t /*stamp*/) { return nullptr; }
    // MAY: restores an item of a Recycle Bin to its former place (1 restored, 2 stop, 7 skipped);
    // by default it stops (2).
    virtual int RestoreFromRecycleBin(CElementData* /*bin*/, CElementData* /*item*/, bool /*several*/) { return 2; }
    // MAY: forgets the "Yes To All" answer of the last run of restores; by default none is kept.
    virtual void ClearRestoreAnswer() {}
    // MAY: deletes the expired items of every Recycle Bin; by default none expire.
    virtual void PurgeExpiredRecycleBinItems() {}
    // MAY: the caption of a new Recycle Bin by the count of bins; by default it keeps its own.
    virtual void NameNewRecycleBin(CElementData* /*bin*/) {}
};

// The main calendar, answered by the calendars.
class IElementCalendarHost
{
public:
    virtual ~IElementCalendarHost() = default;

    // MAY: whether there is a main calendar; by default not.
    virtual bool HasMainCalendar() { return false; }
    // MAY: a calendar the user inserted becomes the main calendar when there is none; by
    // default nothing changes.
    virtual void OnCalendarInserted(CElementData* /*calendar*/) {}
    // MAY: makes the task of an item's tickler in the main calendar, linked by the id; by
    // default none is made.
    virtual void AddTicklerTask(CElementData* /*item*/, const std::string& /*text*/, CTime /*due*/,
                                uint32_t /*linkId*/)
    {
    }
};

// The e-mail grid of a topic's children, answered by the grid header's dialog.
class IElementEMailGridHost
{
public:
    virtual ~IElementEMailGridHost() = default;

    // MAY: the topic's "E-mail Selector Grid" dialog and its answer applied, false when cancelled;
    // by default none is shown (false).
    virtual bool EditEMailGrid(CElementData* /*topic*/) { return false; }
    // MAY: the tabs an e-mail grid header puts before a sibling's caption; by default none.
    virtual int GetGridHeaderTabs(CElementData* /*parent*/, CElementData* /*element*/) { return 0; }
};

// The files on disk that items name, answered by the application.
class IElementDiskFiles
{
public:
    virtual ~IElementDiskFiles() = default;

    // MAY: renames a file on disk, false on failure; by default a plain rename.
    virtual bool RenameDiskFile(const std::string& from, const std::string& to);
    // MAY: deletes a file through the shell to the system recycle bin (silent: without
    // confirmation), false on failure or abort; by default it fails (false).
    virtual bool DeleteDiskFile(const std::string& /*path*/, bool /*silent*/) { return false; }
    // MAY: the file type code of a path by its extension (0 text, 7 RTF, ...); by default
    // unknown (-2).
    virtual int GetFileTypeOfPath(const std::string& /*path*/) { return -2; }
};

// The smart-folders pane, answered by the Selector's window.
class IElementFolderPaneHost
{
public:
    virtual ~IElementFolderPaneHost() = default;

    // MAY: asks for the folder pane to be built anew; by default nothing to rebuild.
    virtual void RequestFolderPaneRebuild() {}
    // MAY: whether a folder pane rebuild is pending; by default not.
    virtual bool IsFolderPaneRebuildDue() { return false; }
};

// The Selector (the outline of items).
class IElementSelectorHost
{
public:
    virtual ~IElementSelectorHost() = default;

    // MAY: repaints the element's line; by default there is none.
    virtual void RefreshSelectorLine(CElementData*) {}
    // MAY: drops the element's lines; by default there are none.
    virtual void ForgetSelectorLine(CElementData*) {}
    // MAY: holds back or lets go the Selector's redrawing; by default nothing is drawn.
    virtual void LockSelectorRedraw(bool /*lock*/) {}
    // MAY: redraws the Selector; by default nothing is drawn.
    virtual void RedrawSelector() {}
    // MAY: ends what a press in the Selector began (a drag or a caption edit it may still
    // become); by default there is no Selector.
    virtual void CancelSelectorMouseMode() {}
    // MAY: builds the outline's lines anew; by default there are none.
    virtual void RefreshOutline() {}
    // MAY: the line of the folder with this name; by default none (-1).
    virtual int FindFolderByName(const std::string&) { return -1; }
    // MAY: shows the smart folder of that name again (a selected context names it), on the scope
    // (null: the whole tree); by default there are no folders (false).
    virtual bool ActivateFolderNamed(const std::string& /*name*/, CElementData* /*scope*/) { return false; }
    // MAY: the flag that the Selector must be updated, and its setter; by default clear, and
    // the flag is not kept.
    virtual bool GetSelectorUpdateFlag() { return false; }
    virtual void SetSelectorUpdateFlag(bool /*on*/) {}
    // MAY: gives the element a line (expanding its ancestors) and scrolls it to the middle; by
    // default there is no Selector.
    virtual void ShowInSelector(CElementData* /*element*/) {}
    // MAY: whether several lines are selected; by default not.
    virtual bool SelectorHasMultiSelection() { return false; }
    // MAY: the source path of a Selector file attachment that the global list still holds; by
    // default none (empty).
    virtual std::string GetSelectorFilePath(CElementData* /*element*/) { return std::string(); }
    // MAY: the longest caption the Selector edits; by default 255.
    virtual int GetSelectorCaptionLimit() { return 255; }
    // MAY: a child just inserted into a topic gets its lines; by default there are none.
    virtual void AddChildLines(CElementData* /*child*/) {}
    // MAY: a topic's children changed their order; by default there are no lines to move.
    virtual void ChildrenReordered(CElementData* /*topic*/) {}
    // MAY: the Selector's line position, which the Back and Forward moves restore; by default
    // it is not kept, and none (-1).
    virtual void SetSelectorPosition(int /*position*/) {}
    virtual int GetSelectorPosition() { return -1; }
    // MAY: the current caption column; by default the first (0), and it is not kept.
    virtual int GetCurrentColumn() { return 0; }
    // MAY: the text of the caption being edited in place and the start of its selection (a
    // byte offset); false when no caption is being edited, as by default.
    virtual bool GetCaptionEditText(std::string& /*text*/, int& /*selectionStart*/) { return false; }
    // MAY: the width in pixels of a text in the Selector's font with the style bits (DLF_*);
    // by default 8 a byte.
    virtual int MeasureSelectorText(const std::string& text, uint8_t /*style*/) { return int(text.size()) * 8; }
    // MAY: the width in pixels of a Selector line; by default 300.
    virtual int GetSelectorLineWidth() { return 300; }
    // MAY: the colour of captions that the last filter found (0x00BBGGRR); by default none
    // (CLR_NONE), the caption keeps its own colour.
    virtual uint32_t GetFilterHitColor() { return 0xFFFFFFFF; }
    // MAY: the colour of the captions of items whose external file is detached or failed
    // (0x00BBGGRR); by default none (CLR_NONE), they are drawn in the Selector's text colour.
    virtual uint32_t GetClosedFileColor() { return 0xFFFFFFFF; }
    virtual void SetCurrentColumn(int /*column*/) {}
};

// The Find dialog that an item's Find command shows.
class IFindDialogHost
{
public:
    virtual ~IFindDialogHost() = default;
    // MAY: the text selected where the user works (the caption being edited in the Selector,
    // else the active note's selection); by default none.
    virtual std::string GetSelectedFindText() { return std::string(); }
    // MAY: runs the Find dialog with the initial text; true when it ended with Find and Text or
    // Caption checked. By default there is no dialog (false).
    virtual bool RunFindDialog(const std::string& /*initialText*/) { return false; }
};

// The item views.
class IElementViewHost
{
public:
    virtual ~IElementViewHost() = default;

    // MAY: whether the view is one of the open views; by default none is.
    virtual bool IsKnownView(CElementView*) { return false; }
    // MAY: shows the view's state anew; by default there is no window.
    virtual void RefreshViewState(CElementView*) {}
    // MAY: repaints the view; by default there is no window.
    virtual void RedrawView(CElementView*) {}
    // MAY: the view of a collapsed item keeps the picture of what lies beneath it, or drops it
    // when the item is expanded; by default there is no window.
    virtual void UpdateTransparencyBuffer(CElementView*) {}
    virtual void ReleaseTransparencyBuffer(CElementView*) {}
    // MAY: destroys the item's view; by default there is none.
    virtual void DestroyView(CElementData*) {}
    // MAY: the item window shows a new caption (it gets the old one), and a form parent stops
    // moving its fields meanwhile; by default there is no window.
    virtual void UpdateViewCaption(CElementData* /*element*/, const std::string& /*oldCaption*/) {}

    // MAY: makes the item's view with its window inside the parent's view (a pin-up: a window
    // of its own); by default none (null).
    virtual CElementView* CreateView(CElementData* /*element*/) { return nullptr; }
    // MAY: the view's maximised flag (the view fills its parent and has no frame); by default
    // clear, and it is not kept.
    virtual bool IsViewMaximized(CElementView*) { return false; }
    virtual void SetViewMaximized(CElementView*, bool /*on*/) {}
    // MAY: moves and sizes the item's window to its display rectangle and shows its state; by
    // default there is no window.
    virtual void UpdateViewGeometry(CElementData* /*element*/) {}
    // MAY: the window rectangle of a view, in its parent's content coordinates (scroll offsets
    // added), on the screen for a pin-up; by default empty.
    virtual RECT GetViewWindowRect(CElementView*) { return RECT{0, 0, 0, 0}; }
    // MAY: the client area of the window the item is shown in (its parent's view, the
    // workspace at the root), in that window's coordinates; by default 640 by 480.
    virtual RECT GetParentClientRect(CElementData* /*element*/) { return RECT{0, 0, 640, 480}; }
    // MAY: the main window's rectangle on the screen; by default 800 by 600.
    virtual RECT GetMainWindowRect() { return RECT{0, 0, 800, 600}; }
    // MAY: half the line height of the item caption font (the form caption font), at least 1;
    // by default 8.
    virtual int GetCaptionUnit(bool /*formFont*/) { return 8; }
    // MAY: the window's parts of entering and leaving edit mode; by default there are none.
    virtual void OnViewEnterEdit(CElementView*) {}
    virtual void OnViewExitEdit(CElementView*) {}
    // MAY: restores a minimised item window and brings it to the top; by default there is none.
    virtual void BringViewToTop(CElementView*) {}
    // MAY: the workspace update at once: the windows of the open items and the edit-mode
    // requests; by default nothing is updated.
    virtual void RefreshActiveView() {}
    // MAY: a topic's view arranges its children's windows side by side; by default there are
    // none.
    virtual void RetileView(CElementView*) {}
};

// The undo records of item-level edits.
class IElementUndoHost
{
public:
    virtual ~IElementUndoHost() = default;

    // MAY: records an edit of the item for Undo; by default nothing is recorded.
    virtual void RecordUndo(int /*kind*/, CElementData*) {}
    // MAY: the records stop pointing at the item; by default there are none.
    virtual void DetachUndoRecords(CElementData*) {}
    // MAY: drops every undo and redo record of the item with this stamp; by default there are
    // none.
    virtual void RemoveUndoRecordsOf(uint32_t /*stamp*/) {}
};

// The data files: the power-loss journal, the secondary backups, the saving threads and the
// contexts of data-file elements.
class IElementDataFileHost
{
public:
    virtual ~IElementDataFileHost() = default;

    // MAY: writes a change of the element to the power-loss journal; by default there is none.
    virtual void JournalChange(CElementData*, int /*kind*/) {}
    // MAY: whether secondary backups are set up; by default not.
    virtual bool IsBackupConfigured() { return false; }
    // MAY: marks the data file as not backed up since its change; by default nothing is kept.
    virtual void ClearBackedUpFlag(CElementData* /*file*/) {}
    // MAY: nudges a saving thread that is saving the data file of the element, true while it
    // saves; by default none saves (false).
    virtual bool RaiseSavingPriority(CElementData* /*element*/) { return false; }
    // MAY: the current context number of a data-file element; by default none (-1).
    virtual int GetFileContextNumber(CElementData* /*file*/) { return -1; }
    // MAY: a data-file element's context-id list, and the setter that takes it over; by
    // default none (null), and the list given is deleted.
    virtual CElementData::CContextIDs* GetFileContextIDs(CElementData* /*file*/) { return nullptr; }
    virtual void SetFileContextIDs(CElementData* /*file*/, CElementData::CContextIDs* ids) { delete ids; }
};

// What the menus ask of the program.
class IContextMenuHost
{
public:
    virtual ~IContextMenuHost() = default;
    // MAY: shows the menu at the screen point and answers the command chosen; by default none
    // (0).
    virtual int TrackContextMenu(const CKorvaneMenu& /*menu*/, POINT /*screen*/) { return 0; }
    // MAY: the user's per-kind choice of the "Custom Context Menu" settings; by default every
    // command is shown.
    virtual bool IsContextCommandShown(int /*settingsType*/, int /*command*/) { return true; }
    // MAY: the text of a command in the main window's menus; by default empty, as for a
    // command no menu holds.
    virtual std::string GetMainMenuText(int /*command*/) { return std::string(); }
};

// What a topic adds to the item's menu and to its information text.
class ITopicPresentation
{
public:
    virtual ~ITopicPresentation() = default;
    // MAY: the topic's own entries around the item's; by default none.
    virtual void AddTopicEntries(CElementData* /*topic*/, CKorvaneMenu& /*menu*/) {}
    // MAY: the topic's lines of the information text; by default none.
    virtual void AppendTopicInfo(CElementData* /*topic*/, std::string& /*text*/) {}
    // MAY: whether the topic's children are frames placed freely in its window (desktop
    // publishing); by default not.
    virtual bool IsDesktopPublishing(CElementData* /*topic*/) { return false; }
};

// What the element model needs of the kinds above it, which the topics know by type code.
class IElementMakers
{
public:
    virtual ~IElementMakers() = default;
    // MAY: an empty element of the type code, for a clone; by default none (null), and the
    // clone is a copy.
    virtual CElementData* CreateForClone(int /*typeCode*/) { return nullptr; }
    // MAY: writes the element's portable archive (marker, write version, type code and record);
    // by default nothing is written, a programming fault.
    virtual void WritePortableArchive(CArchive& ar, CElementData* element);
    // MAY: writes the element's clipboard block (its object record in the program's archive)
    // into block, reserving sizeHint bytes first, false on failure; by default it fails, a
    // programming fault.
    virtual bool WriteClipboardBlock(CElementData* element, size_t sizeHint, std::vector<BYTE>& block);
    // MAY: moves the item into "Tickler Items"; by default it stays (false).
    virtual bool MoveToTicklerItems(CElementData* /*item*/) { return false; }
    // MAY: moves a due item to the top line of the root; by default it stays.
    virtual void MoveToRootTop(CElementData* /*item*/) {}
};

// The markers of an item made from a template beyond its caption, which the kind that holds a
// body (notes) fills.
class IStampBodyFiller
{
public:
    virtual ~IStampBodyFiller() = default;
    // MAY: fills the markers of the item's body; by default the body is left alone.
    virtual void FillBodyMarkers(CElementData& /*item*/, const CStampValues& /*values*/) {}
};

// The sources of stamps and ids, which tests replace.
class IElementSources
{
public:
    virtual ~IElementSources() = default;
    // MAY: the clock's seconds that new stamps follow; by default the system clock.
    virtual uint32_t CurrentSeconds();
    // MAY: a candidate for a new unique id (0 and ids in use are passed over); by default a
    // random number.
    virtual uint32_t NextRandomId();
};

// The desktop that the browser start hands addresses to (one argument, no shell).
class IElementDesktop
{
public:
    virtual ~IElementDesktop() = default;
    // MAY: opens the address with the program the desktop chooses, false when it could not; by
    // default the desktop's opener.
    virtual bool OpenAddress(const std::string& address);
    // MAY: whether this program is the desktop's mail program (it handles mailto: links). By
    // default it is not (false).
    virtual bool IsDefaultMailClient() { return false; }
    // MAY: a new e-mail made inside the program from a "mailto:" link; false when none was made,
    // as by default.
    virtual bool CreateEMailTo(const std::string& /*mailto*/) { return false; }
};

// The program-wide list of selector files: the files that items keep of their own (the
// attachment items), each under an id that its item keeps.
class IElementSelectorFiles
{
public:
    virtual ~IElementSelectorFiles() = default;
    // MAY: the selector file with the id; by default the list holds none (null).
    virtual void* FindSelectorFile(int32_t /*id*/) { return nullptr; }
    // MAY: the item that takes the element's place showing its selector file's contents, or a
    // preview's file back as an Attachment item; by default none (null).
    virtual CElementData* PreviewSelectorFile(CElementData& /*element*/) { return nullptr; }
    // MAY: the kind of item PreviewSelectorFile makes of the element; by default none (0).
    virtual int GetSelectorFilePreviewKind(CElementData& /*element*/) { return 0; }
    // MAY: the selector file's text, or a copy of the file, becomes the note's text; by default
    // nothing is filled (false).
    virtual bool FillNoteFromSelectorFile(CElementData& /*element*/, CElementData& /*note*/) { return false; }
    // MAY: the selector file kept as the attachment storage setting asks; by default there is
    // none (false).
    virtual bool ApplySelectorFileStorage(CElementData& /*element*/) { return false; }
    // MAY: the selector file written where the user chooses; by default not written (false).
    virtual bool SaveSelectorFileAs(CElementData& /*element*/) { return false; }
    // MAY: the file at path, dropped with move, leaves its place once the selector file holds
    // the same bytes; by default it stays (false).
    virtual bool ReleaseMovedFile(CElementData& /*element*/, const std::string& /*path*/) { return false; }
    // MAY: writes the record of the selector file with the id; by default there is none to write.
    virtual void WriteSelectorFile(CArchive& /*ar*/, int32_t /*id*/) {}
    // MAY: reads a selector file's record into a new selector file of the element and answers
    // its new id; by default such a record cannot be read (the archive's bad-class error).
    virtual int32_t ReadSelectorFile(CArchive& ar, CElementData& /*element*/)
    {
        ar.ThrowArchive(CArchiveException::badClass);
        return -1;
    }
    // MAY: the record size of the selector file with the id; by default 0.
    virtual int32_t GetSelectorFileArchiveSize(int32_t /*id*/) { return 0; }
    // MAY: a new selector file of the element with the file at path (its bytes from buffer when
    // given, the path naming it) and its id; by default none can be made (-1).
    virtual int32_t AttachFileFromPath(CElementData& /*element*/, const std::string& /*path*/,
                                       const void* /*buffer*/, size_t /*length*/)
    {
        return -1;
    }
    // MAY: takes the selector file with the id out of the list and deletes it; by default the
    // list holds none.
    virtual void DeleteSelectorFile(int32_t /*id*/) {}
    // MAY: marks the selector file with the id as given by another program (its opening warns);
    // by default there is none to mark.
    virtual void SetFromOutside(int32_t /*id*/) {}
};

// The synchronisation of Syncbases.
class IElementSyncHost
{
public:
    virtual ~IElementSyncHost() = default;
    // MAY: a click on a Syncbase's sync icon (asks, then synchronises it); by default nothing.
    virtual void OnSyncbaseIconClicked(CElementData* /*syncbase*/) {}
};

struct CElementsHost {
    CHostSlot<IElementHost> application{"elements: application"};
    CHostSlot<IElementRecycleBinHost> recycleBin{"elements: recycle bin"};
    CHostSlot<IElementCalendarHost> calendar{"elements: calendar"};
    CHostSlot<IElementEMailGridHost> emailGrid{"elements: e-mail grid"};
    CHostSlot<IElementDiskFiles> diskFiles{"elements: disk files"};
    CHostSlot<IElementFolderPaneHost> folderPane{"elements: folder pane"};
    CHostSlot<IElementSelectorHost> selector{"elements: selector"};
    CHostSlot<IFindDialogHost> findDialog{"elements: find dialog"};
    CHostSlot<IElementViewHost> views{"elements: views"};
    CHostSlot<IElementUndoHost> undo{"elements: undo"};
    CHostSlot<IElementDataFileHost> dataFiles{"elements: data files"};
    CHostSlot<IContextMenuHost> contextMenu{"elements: context menu"};
    CHostSlot<ITopicPresentation> topics{"elements: topic presentation"};
    CHostSlot<IElementMakers> makers{"elements: makers"};
    CHostSlot<IStampBodyFiller> stampBody{"elements: stamp body"};
    CHostSlot<IElementSources> sources{"elements: stamps and ids"};
    CHostSlot<IElementDesktop> desktop{"elements: desktop"};
    CHostSlot<IElementSelectorFiles> selectorFiles{"elements: selector files"};
    CHostSlot<IPrintingHost> printing{"elements: printing"};
    CHostSlot<IElementSyncHost> sync{"elements: sync"};
};

// A function's static, so that other folders' start-up code may install into it.
CElementsHost& ElementsHost();

// Edit-mode requests, at most one pending: the next workspace update lets the current item
// enter or leave edit mode (with refreshNow the update runs at once). The update carries the
// request out and clears it.
void RequestEnterEditMode(bool refreshNow);
void RequestExitEditMode();
void CarryOutEditModeRequest();
bool IsEnterEditModeRequested();
bool IsExitEditModeRequested();
