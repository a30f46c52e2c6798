#pragma once
// Windows and frames of an item: caption styles and bars, its view, frame geometry,
// pin-ups and collapse, edit mode and the context menu.

#include "elements/ElemFolderOps.h"

class CElemWindowOps : public CElemFolderOps
{
public:
    // ---- Caption styles and window bars -----------------------------------------------------
    virtual void SetBold(bool on);
    virtual bool IsBold() const;
    virtual void SetUnderline(bool on);
    virtual bool IsUnderline() const;
    virtual void SetItalic(bool on);
    virtual bool IsItalic() const;
    virtual void SetStrikeout(bool on);
    virtual bool IsStrikeout() const;
    virtual void SetSubscript(bool on);
    virtual bool IsSubscript() const;
    virtual void SetSuperscript(bool on);
    virtual bool IsSuperscript() const;
    virtual void SetRetainEditState(bool on);
    virtual bool GetRetainEditState() const;
    virtual uint32_t SetHorzScrollBar(bool on);
    virtual bool HasHorzScrollBar() const;
    virtual uint32_t SetVertScrollBar(bool on);
    virtual bool HasVertScrollBar() const;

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
    virtual bool HasView() const;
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
    virtual bool CanPinUp() const;
    virtual bool PinUp();
    virtual void OnPinnedUp() {}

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
    virtual bool HasContextMenu() const { return true; }
    virtual bool ShowContextMenu(int x, int y);
    virtual bool BuildContextMenu(CKorvaneMenu* menu);
    virtual int GetDefaultItemMenuCommands() { return 0; }
};
