#pragma once
// CElementView: the window of every item. It paints the item's frame (caption, edge, grip bar)
// around a client window of the item kind, answers the frame's hit codes with its own move and
// size loops snapped to the parent's grid, stores the rectangle back into the item, and keeps
// the live-view set, the pin-up chain and the active mark.

#include <memory>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

#include "platform/Types.h"
#include "views/TransparentViewBuffer.h"
#include "views/ElemViewTag.h"
#include "views/ItemFrame.h"
#include "views/ui/Dnd.h"

class CDocData;
class CElementData;
class wxDC;
class wxFrame;
class CPinView;

class CElementView : public wxWindow, public CViewTagKinds, public CDnd, public ITransparentView
{
public:
    CElementView();
    ~CElementView() override;

    // Binds the view to its item before the window exists; false when it cannot be placed.
    virtual bool AttachElement(CElementData* element);
    // Creates the window in the parent view's child area (the workspace or a pin-up frame
    // without a parent view); true when the window exists.
    virtual bool CreateViewWindow(CElementView* parentView, bool show);

    virtual void OnUpdateView(int flags) { (void)flags; }
    virtual void OnIdleUpdate() { OnUpdateView(0); }
    virtual void OnEnterEdit();
    virtual void OnExitEdit();
    virtual void SetViewFocus();
    virtual void RefreshContents() {}
    virtual void CloseChildViews(int flags) { (void)flags; }
    // Asked before and told after a child window moves or sizes; false stops the child's own
    // adjustment or follow-up.
    virtual bool OnChildPosChanging(CElementView* child, CWindowPos& pos);
    virtual bool OnChildPosChanged(CElementView* child);
    // Whether the view lays its children out itself right now (their moves are not the user's).
    virtual bool IsArrangingChildren() const { return false; }
    virtual bool HasFrameEdge() const { return true; }
    virtual COLORREF GetBackgroundColor();
    virtual std::string GetCaptionText();
    // Whether Create Link and the "Link to" entries may link what the view's commands act on now.
    virtual bool CanCreateLink();
    // The window that holds the views of the item's children, and its scroll offset.
    virtual wxWindow* GetChildArea() { return m_client ? m_client : this; }
    virtual POINT GetScrollOffset() const { return POINT{0, 0}; }

    CElementData* GetElement() const { return m_element; }
    CElementView* GetParentView() const;
    wxWindow* GetClientWindow() const { return m_client; }
    bool IsMaximized() const { return m_maximized; }
    void SetMaximized(bool on) { m_maximized = on; }
    bool HasActiveMark() const { return m_activeMark; }
    void SetActiveMark(bool on);
    void UpdateCaption(bool reposition);
    // Copies the window's place back into the item's rectangle.
    void StoreWindowRect();
    // Moves and sizes the window to the item's display rectangle, with its current state
    // (maximised, collapsed or rolled up to the caption).
    void ApplyGeometry();
    // The frame as the hit test and painting see it, in window coordinates.
    CFrameShape GetFrameShape() const;
    CFrameGrid GetFrameGrid() const;
    virtual int HitTestAt(const wxPoint& windowPoint) const;
    // The window's rectangle in the child area of the parent view (scroll offsets added), or
    // on the screen for a pin-up.
    RECT GetItemWindowRect() const;
    wxFrame* GetPinWindow() const;
    CPinView* GetPinView() const { return m_pinWindow; }
    // Moves the view into a pin-up frame with or without a taskbar button.
    void SetPinFrameInTaskbar(bool inTaskbar);

    // The picture beneath a collapsed item: made (for kinds that collapse) and captured again,
    // or dropped. Invalidating marks the own picture stale and the pictures of the sibling
    // views above that overlap this window.
    void UpdateTransparencyBuffer();
    void ReleaseTransparencyBuffer();
    void InvalidateTransparency();
    void InvalidateCoveredBuffers();
    bool HasTransparencyBuffer() const { return m_transparencyBuffer != nullptr; }
    bool IsTransparencyBufferValid() const;
    CTransparentViewBuffer* GetTransparencyBuffer() const { return m_transparencyBuffer; }
    // Whether the view draws the coverage of its content into its buffer right now.
    bool IsDrawingAlphaPass() const { return m_transparencyBuffer && m_transparencyBuffer->IsAlphaPass(); }
    // Whether the view draws its content into its buffer right now (no backgrounds).
    bool IsDrawingTransparencyBuffer() const { return m_drawingContent; }

    // Drops: a link only of the program's own items; data over the view is marked, not taken.
    bool CanLink(const COleDataSource& data) override;
    int DragEnter(const COleDataSource& data, const POINT& point) override;
    void DragLeave() override;
    bool IsDataOver() const { return m_dataOver; }

    static bool IsLiveView(const CElementView* view);
    static CElementView* GetIdleView();
    static CElementView* GetActiveMarkView();
    // The head of the chain of pin-up views (newest first) and its links.
    static CElementView* GetFirstPinnedView();
    CElementView* GetNextPinnedView() const { return m_nextPinned; }
    // The window that holds the root item's view, set by the main window; the maximised views
    // in it follow its size.
    static void SetWorkspaceWindow(wxWindow* window);
    // The maximised views among the window's children take its client area again.
    static void FitMaximizedViews(wxWindow* area);
    static wxWindow* GetWorkspaceWindow();
    // GTK draws every sibling in a damaged region, bottom first, even where others cover it
    // whole: the item views among the window's children that the ones above cover wholly are
    // taken off the screen (still shown to wx) and put back the moment a part of them shows.
    // `leaving` is a child about to go.
    static void UpdateCoveredViews(wxWindow* area, const wxWindow* leaving = nullptr);
    // Whether the view is off the screen because the views above cover it.
    bool IsCoveredOff() const;
    void Raise() override;
    bool Show(bool show = true) override;
    // Shown as the program left it, covered or not.
    bool IsShown() const override { return m_isShown; }

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

public:
    // The measures every frame uses (set at start-up and when fonts change).
    static int GetCaptionUnit(bool inForm = false);
    // The font captions draw in, the form's for items inside forms. Setting the item caption font
    // measures the caption units again; an invalid font stands for the desktop's.
    static wxFont GetCaptionFont(bool inForm);
    static void SetCaptionFont(const wxFont& font);
    // The width in pixels of a caption text (code-page bytes) in that font.
    static int MeasureCaptionText(const std::string& text, bool inForm);
    // The colour of captions of the automatic colour index; CLR_INVALID: white or black by the
    // background.
    static void SetAutomaticCaptionColor(COLORREF color);
    static COLORREF GetAutomaticCaptionColor();
    // Every open item window laid out again in the frame's measures and repainted.
    static void RelayoutAllViews();
    static void SetGripWidth(int width);

protected:
    // Makes the item kind's client window (a child of this window); none in the base.
    virtual wxWindow* CreateClientWindow() { return nullptr; }
    virtual void DrawClient(wxDC& dc, const wxRect& update);
    virtual void LayoutClient();
    // Draws the client window's content into the see-through buffer (origin at the client).
    virtual void DrawClientContent(wxDC& dc) { (void)dc; }

    CElementData* m_element = nullptr;
    wxWindow* m_client = nullptr;

private:
    struct Track {
        int hit = Hit::Nowhere;
        wxPoint startScreen;
        CRect startRect; // in the parent's child area
    };

    void DrawNonClient(wxDC& dc, bool active);
    void DrawTopCaption(wxDC& dc, const CRect& rect, bool active);
    void DrawSideCaption(wxDC& dc, const CRect& rect);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDouble(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnPinFrameClose(wxCloseEvent& event);
    void OnPinFrameMove(wxMoveEvent& event);
    void OnPinFrameSize(wxSizeEvent& event);
    void OnPinFrameMoved();
    void ApplyPinFrameMinimum();
    void OnRightUp(wxMouseEvent& event);
    void OfferToClient(wxEvent& event);
    // The move of the window through the snapping of a user move or size.
    void MoveByUser(const CRect& rect, bool moved, bool sized);
    void SetCursorFor(int hit);
    CRect ParentRectOf(const wxRect& windowRect) const;
    // What the see-through buffer asks of the view.
    RECT GetWindowRectInParent() override { return GetItemWindowRect(); }
    void DrawContent(CPixelPicture& picture, bool alphaPass) override;
    uint32_t GetParentBackground() override;
    RECT GetParentPage() override;
    std::vector<CTransparentViewBuffer*> GetBuffersBeneath() override;
    void OnMove(wxMoveEvent& event);
    // The colour itself, or white while drawing the alpha pass.
    wxColour Ink(const wxColour& colour) const { return IsDrawingAlphaPass() ? *wxWHITE : colour; }

    std::string m_caption;
    int m_displayNumber = -1;
    bool m_windowCreated = false;
    bool m_activeMark = false;
    bool m_maximized = false;
    bool m_frameFixed = false;
    bool m_applying = false;
    CElementView* m_nextPinned = nullptr;
    CPinView* m_pinWindow = nullptr;
    Track m_track;
    int m_pressedButton = -1;
    // An Alt press on the caption, waiting for the mouse to move far enough to drag the item.
    bool m_dragCandidate = false;
    wxPoint m_dragPress;
    bool m_dataOver = false;
    CTransparentViewBuffer* m_transparencyBuffer = nullptr;
    // Set while the frame draws into the buffer: no background, and white ink in the alpha pass.
    bool m_drawingContent = false;
};

// Item kinds of the folders above make views of their own: the maker of a type code's view.
using ElementViewMaker = CElementView* (*)();
void RegisterElementViewMaker(int typeCode, ElementViewMaker maker);
ElementViewMaker FindElementViewMaker(int typeCode);
// Kinds that share a type code: the maker is given the item and picks the class by it.
using ElementViewMakerFor = CElementView* (*)(CElementData* element);
void RegisterElementViewMakerFor(int typeCode, ElementViewMakerFor maker);

// A note's view: the frame around the note's text editor.
class CDocView;

class CDocElementView : public CElementView
{
public:
    CDocElementView();
    ~CDocElementView() override;
    CDocView* GetDocView() const { return m_docView; }
    // Shows a note text (no end marker) in place of the note's own until the note is edited or
    // the text is taken back (empty); the note itself is left as it is.
    void ShowTextInPlace(const std::string& text);
    // The note shown in place of the item's own, or null.
    const CDocData* GetTextInPlace() const { return m_inPlace.get(); }
    void OnUpdateView(int flags) override;
    void OnEnterEdit() override;
    void OnExitEdit() override;
    void SetViewFocus() override;

protected:
    wxWindow* CreateClientWindow() override;
    void DrawClientContent(wxDC& dc) override;

private:
    void OnEditorClick(wxMouseEvent& event);

    CDocView* m_docView = nullptr;
    std::unique_ptr<CDocData> m_inPlace;
};

// The workspace follows the tree: the root item's view made when missing, the topic views laid
// out around the current item, the current item's view brought up to date. Called by the
// application's idle work.
void UpdateWorkspaceViews();

// Asks the item of every item view among the window's descendants to redraw its window.
void RefreshAllItemViews(wxWindow* window);

// Gives the keyboard focus to the view of the item, or of its nearest ancestor with a view;
// false when none has one.
bool FocusElementView(CElementData* element);

// Installs the item views' hosts: the element model's view host, the note views' hosts and the
// measuring of the screen; measures the layout cell and the caption unit.
void InstallItemViewHosts();
