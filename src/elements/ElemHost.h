#pragma once
// What the element model asks of the subsystems above it, one interface per provider: the
// application and main window, the Selector, the item views, the undo records (topics) and the
// data files. Each provider installs its implementation at start-up; until then the defaults give
// the least behaviour (nothing to refresh, no root, no Recycle Bin, no journal). Messages and
// questions go through the message host (foundation/Messages.h).

#include <cstdint>
#include <string>
#include <vector>

#include "elements/ElemData.h"
#include "foundation/Messages.h"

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

    virtual CElementData* GetRootFile() { return nullptr; }
    virtual CElementData* GetRecycleBin() { return nullptr; }
    virtual void RequestFolderPaneRebuild() {}
    virtual bool IsFolderPaneRebuildDue() { return false; }
    virtual void ForgetElement(CElementData*) {} // item pointer and pending-items list
    virtual bool IsFilterModeOn() { return false; }
    virtual void SetFilterModeFlag(bool) {}
    virtual uint32_t GetSystemColor(int /*index*/) { return 0x00000000; }
    // Clone follow-up: brings the other members of the element's group in line.
    virtual void MirrorClonesOf(CElementData*) {}
    virtual void Beep() {}
    // Modes of the main window: full screen, the active pane (1 Selector, 2 item window) and the
    // hand-over of a new current element (the value the caller passed on).
    virtual bool IsFullScreenMode() { return false; }
    virtual int GetActivePane() { return m_activePane; }
    // Setting a pane makes the edit-mode request that would lead there moot.
    virtual void SetActivePane(int pane);
    // The keyboard focus to the Selector or to the view of the current item.
    virtual void FocusActivePane() {}
    virtual void ResetActivePane() {}
    virtual void LeaveFilterMode(bool /*keepPosition*/) {}
    virtual void OnCurrentElementChanged(CElementData* /*element*/, int /*value*/) {}
    virtual void PostCommand(int /*command*/) {}
    // The main window converts all children of a topic.
    virtual bool IsConvertingAllChildren() { return false; }
    // Rich text and HTML pasted or dropped into a note come as their plain text.
    virtual bool PasteRichTextAsPlainText() { return false; }
    virtual void SetStatusText(const std::string& /*text*/, bool /*programStatus*/) {}

    // The delete confirmation dialog; Cancel without one.
    virtual int ShowDeleteDialog(CDeleteDialogRequest& /*request*/) { return Msg::IdCancel; }

    // Recycle Bin services: whether a deleted item goes to a Recycle Bin, the current Recycle
    // Bin (made when asked), whether a Recycle Bin item is due for automatic deletion, and the
    // take-in of a deleted item at its former place.
    virtual bool CanUseRecycleBin(CElementData* /*item*/) { return false; }
    virtual CElementData* CreateRecycleBin(bool /*create*/) { return GetRecycleBin(); }
    virtual bool IsAutoRecycleBinOn() { return false; }
    virtual bool IsRecycleBinItemExpired(CElementData* /*item*/) { return false; }
    virtual void TakeIntoRecycleBin(CElementData* /*bin*/, CElementData* /*item*/, CElementData* /*formerParent*/,
                                    int /*index*/)
    {
    }

    // Files on disk: renames a file (false on failure), deletes one through the shell (to the
    // system recycle bin; silent without confirmation; false on failure or abort).
    virtual bool RenameDiskFile(const std::string& from, const std::string& to);
    virtual bool DeleteDiskFile(const std::string& /*path*/, bool /*silent*/) { return false; }

    // The main calendar, and the task made there for an item's tickler (linked by the id).
    virtual bool HasMainCalendar() { return false; }
    virtual void AddTicklerTask(CElementData* /*item*/, const std::string& /*text*/, CTime /*due*/,
                                uint32_t /*linkId*/)
    {
    }

    // Caption decorations of later subsystems: the tabs an e-mail grid header puts before a
    // sibling's caption, the text width in pixels of a caption.
    virtual int GetGridHeaderTabs(CElementData* /*parent*/, CElementData* /*element*/) { return 0; }
    virtual int MeasureCaptionText(const std::string& text, bool /*formFont*/) { return int(text.size()) * 8; }
    // The file type code of a path by its extension (0 text, 7 RTF, ...), -2 when unknown.
    virtual int GetFileTypeOfPath(const std::string& /*path*/) { return -2; }

private:
    int m_activePane = 1;
};

// The Selector (the outline of items).
class IElementSelectorHost
{
public:
    virtual ~IElementSelectorHost() = default;

    virtual void RefreshSelectorLine(CElementData*) {}
    virtual void ForgetSelectorLine(CElementData*) {}
    virtual void LockSelectorRedraw(bool /*lock*/) {}
    virtual void RedrawSelector() {}
    virtual void RefreshOutline() {}
    virtual int FindFolderByName(const std::string&) { return -1; }
    virtual bool GetSelectorUpdateFlag() { return false; }
    virtual void SetSelectorUpdateFlag(bool /*on*/) {}
    // Gives the element a Selector line (expanding its ancestors) and scrolls it to the middle.
    virtual void ShowInSelector(CElementData* /*element*/) {}
    virtual bool SelectorHasMultiSelection() { return false; }
    // The source path of a Selector file attachment that the global list still holds.
    virtual std::string GetSelectorFilePath(CElementData* /*element*/) { return std::string(); }
    virtual int GetSelectorCaptionLimit() { return 255; }
    // A child just inserted into a topic gets its lines; a topic's children changed their order.
    virtual void AddChildLines(CElementData* /*child*/) {}
    virtual void ChildrenReordered(CElementData* /*topic*/) {}
    // The Selector's line position (the Back and Forward moves restore it) and its current
    // caption column.
    virtual void SetSelectorPosition(int /*position*/) {}
    virtual int GetSelectorPosition() { return -1; }
    virtual int GetCurrentColumn() { return 0; }
    virtual void SetCurrentColumn(int /*column*/) {}
};

// The item views.
class IElementViewHost
{
public:
    virtual ~IElementViewHost() = default;

    virtual bool IsKnownView(CElementView*) { return false; }
    virtual void RefreshViewState(CElementView*) {}
    virtual void RedrawView(CElementView*) {}
    virtual void DestroyView(CElementData*) {}
    // The item window shows a new caption (it gets the old one); a form parent stops moving its
    // fields meanwhile.
    virtual void UpdateViewCaption(CElementData* /*element*/, const std::string& /*oldCaption*/) {}

    // Makes the item's view with its window inside the parent's view (a pin-up: a window of its
    // own); null when there is none.
    virtual CElementView* CreateView(CElementData* /*element*/) { return nullptr; }
    // The view's maximised flag (the view fills its parent and has no frame).
    virtual bool IsViewMaximized(CElementView*) { return false; }
    virtual void SetViewMaximized(CElementView*, bool /*on*/) {}
    // Moves and sizes the item's window to its display rectangle and shows its state.
    virtual void UpdateViewGeometry(CElementData* /*element*/) {}
    // The window rectangle of a view: in its parent's content coordinates (scroll offsets
    // added), on the screen for a pin-up.
    virtual RECT GetViewWindowRect(CElementView*) { return RECT{0, 0, 0, 0}; }
    // The client area of the window the item is shown in (its parent's view, the workspace at
    // the root), in that window's coordinates.
    virtual RECT GetParentClientRect(CElementData* /*element*/) { return RECT{0, 0, 640, 480}; }
    // The main window's rectangle on the screen.
    virtual RECT GetMainWindowRect() { return RECT{0, 0, 800, 600}; }
    // Half the line height of the item caption font (the form caption font), at least 1.
    virtual int GetCaptionUnit(bool /*formFont*/) { return 8; }
    // The window's parts of entering and leaving edit mode.
    virtual void OnViewEnterEdit(CElementView*) {}
    virtual void OnViewExitEdit(CElementView*) {}
    // Restores a minimised item window and brings it to the top.
    virtual void BringViewToTop(CElementView*) {}
    // The workspace update at once: the windows of the open items and the edit-mode requests.
    virtual void RefreshActiveView() {}
    // A topic's view arranges its children's windows side by side.
    virtual void RetileView(CElementView*) {}
};

// The undo records of item-level edits.
class IElementUndoHost
{
public:
    virtual ~IElementUndoHost() = default;

    virtual void RecordUndo(int /*kind*/, CElementData*) {}
    virtual void DetachUndoRecords(CElementData*) {}
    // Drops every undo and redo record of the item with this stamp.
    virtual void RemoveUndoRecordsOf(uint32_t /*stamp*/) {}
};

// The data files: the power-loss journal, the secondary backups, the saving threads and the
// contexts of data-file elements.
class IElementDataFileHost
{
public:
    virtual ~IElementDataFileHost() = default;

    virtual void JournalChange(CElementData*, int /*kind*/) {}
    virtual bool IsBackupConfigured() { return false; }
    virtual void ClearBackedUpFlag(CElementData* /*file*/) {}
    // Nudges a saving thread that is saving the data file of the element; true while it saves.
    virtual bool RaiseSavingPriority(CElementData* /*element*/) { return false; }
    // The current context number of a data-file element and its context-id list.
    virtual int GetFileContextNumber(CElementData* /*file*/) { return -1; }
    virtual CElementData::CContextIDs* GetFileContextIDs(CElementData* /*file*/) { return nullptr; }
    virtual void SetFileContextIDs(CElementData* /*file*/, CElementData::CContextIDs* ids) { delete ids; }
};

// Edit-mode requests, at most one pending: the next workspace update lets the current item
// enter or leave edit mode (with refreshNow the update runs at once). The update carries the
// request out and clears it.
void RequestEnterEditMode(bool refreshNow);
void RequestExitEditMode();
void CarryOutEditModeRequest();
bool IsEnterEditModeRequested();
bool IsExitEditModeRequested();

// The installed hosts (never null); installing null restores the defaults. Each answers the
// host it replaces.
IElementHost& GetElementHost();
IElementHost* SetElementHost(IElementHost* host);
IElementSelectorHost& GetElementSelectorHost();
IElementSelectorHost* SetElementSelectorHost(IElementSelectorHost* host);
IElementViewHost& GetElementViewHost();
IElementViewHost* SetElementViewHost(IElementViewHost* host);
IElementUndoHost& GetElementUndoHost();
IElementUndoHost* SetElementUndoHost(IElementUndoHost* host);
IElementDataFileHost& GetElementDataFileHost();
IElementDataFileHost* SetElementDataFileHost(IElementDataFileHost* host);
