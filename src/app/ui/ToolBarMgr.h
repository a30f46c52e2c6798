#pragma once
// The rebar below the menu bar, a band container of our own, with the main toolbar and the
// overflow toolbars that take the buttons that do not fit; the toolbar window draws its buttons.

#include <wx/panel.h>
#include <wx/bitmap.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/RebarBands.h"
#include "app/TicklerBarData.h"
#include "platform/Time.h"
#include "foundation/CommandIds.h"

struct CBarSettings;
class CColorPalette;
class CToolBarMgr;

// Insert Button's choice among the offered table indices (ButtonsOffToolbar): the index chosen, or
// -1. The dialog lies above this folder; without a chooser nothing is inserted.
using InsertButtonChooser = std::function<int(wxWindow* parent, const std::vector<int>& offered)>;

// The smart-folders pane as its band sees it; the pane's folder lies above this one, so the
// program gives the manager the function that makes it.
class IFolderBandPane
{
public:
    virtual ~IFolderBandPane() = default;
    virtual wxWindow* GetPaneWindow() = 0;
    virtual int GetIdealWidth() = 0;
    virtual int GetBandHeight() = 0;
    // The band exists: the pane counts its folders.
    virtual void OnBandCreated() = 0;
};
// Makes the pane as a child of the rebar with the band id 94; null on failure.
using FolderPaneFactory = std::function<IFolderBandPane*(CToolBarMgr& manager, wxWindow* rebar)>;


// The tickler bar as its band sees it; the bar's folder lies above this one, so the program gives
// the manager the function that makes it.
class ITicklerBandPane
{
public:
    virtual ~ITicklerBandPane() = default;
    virtual wxWindow* GetPaneWindow() = 0;
    virtual void SetData(const TicklerBarData& data) = 0;
    virtual const TicklerBarData& GetData() const = 0;
    // The band's size for the bar's record: its width follows the horizontal cells.
    virtual wxSize GetBandSize() const = 0;
    // The time the bar holds (0: none), and the active item's tickler reported to it.
    virtual CTime GetTicklerTime() const = 0;
    virtual void ShowTicklerTime(CTime time) = 0;
    // The command's read of the clicked time; until then reports leave it alone.
    virtual CTime TakeSelectedTime() = 0;
};
// Makes the bar as a child of the rebar with the control id 1548 from the settings record; null
// on failure.
using TicklerPaneFactory = std::function<ITicklerBandPane*(wxWindow* rebar, const TicklerBarData& data)>;

// A toolbar; without a manager it is an item toolbar, whose right-click menu only hides it.
class XToolBar : public wxWindow
{
public:
    XToolBar(wxWindow* parent, CToolBarMgr* manager, int bandId);

    int GetBandId() const { return m_bandId; }
    void DeleteAllButtons();
    // Command 0 adds a separator; name is the tip (the main toolbar's table names it otherwise).
    void AddButton(std::uint32_t command, int image, const char* name = nullptr);
    void RemoveLastButton();
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    int CommandToIndex(std::uint32_t command) const;
    void SetButtonImage(int position, int image);
    int GetButtonImage(int position) const;
    wxSize GetNeededSize() const;
    wxRect GetButtonRect(int position) const;
    bool IsButtonEnabled(int position) const;
    // Position of this toolbar's first button within the whole button list.
    int GetListOffset() const { return m_listOffset; }
    void SetListOffset(int offset) { m_listOffset = offset; }

    void UpdateWindowUI(long flags = wxUPDATE_UI_NONE) override;
    // The pictures of an item's own strip by picture number; none: the main strip's.
    void SetPictures(std::function<wxBitmap(int image)> pictures) { m_pictures = std::move(pictures); }

private:
    struct Button
    {
        std::uint32_t command;
        int image;
        const char* name;
        bool enabled = true;
        int check = 0;
    };

    int HitTest(const wxPoint& point) const;
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnContextCommand(wxCommandEvent& event);

    const char* NameOf(const Button& button) const;
    // The string table's tip of the button's command, else the button's name.
    std::string TipOf(const Button& button) const;

    CToolBarMgr* m_manager;
    int m_bandId;
    int m_listOffset = 0;
    std::vector<Button> m_buttons;
    int m_hot = -1;
    int m_pressed = -1;
    int m_menuPosition = -1;  // list position of the last right-click
    std::function<wxBitmap(int image)> m_pictures;
};

// The band container: bands in rows, each with a gripper and one child window. A band dragged
// by its gripper moves to another place or row; the drag-end handler hears of it.
class CRebar : public wxPanel
{
public:
    explicit CRebar(wxWindow* parent);

    void AddBand(wxWindow* child, int bandId, int height, bool newRow, bool atFront = false);
    void DeleteBand(int bandId);
    void SetBandSize(int bandId, int minWidth, int height);
    // A band that keeps its own width also as the last of its row (the rest of the row stays empty).
    void KeepBandWidth(int bandId, bool keep);
    bool HasBand(int bandId) const;
    int GetBandCount() const { return static_cast<int>(m_bands.size()); }
    void LayoutBands();

    // The bands in order with their laid-out widths and new-row bits, and a band's gripper.
    std::vector<CRebarBandState> GetBandStates() const;
    wxRect GetGripperRect(int bandId) const;
    void SetDragEndHandler(std::function<void()> handler) { m_dragEnd = std::move(handler); }

private:
    struct Band
    {
        wxWindow* child;
        int bandId;
        int minWidth;
        int height;
        bool newRow;
        bool keepWidth = false;
        int width = 0;  // as laid out, gripper included
    };
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);

    std::vector<Band> m_bands;
    std::vector<wxRect> m_grippers;
    std::vector<CRebarRow> m_rows;
    int m_dragBand = -1;
    bool m_sizing = false;
    std::function<void()> m_dragEnd;
};

class CToolBarMgr
{
public:
    CToolBarMgr(wxWindow* frame, CBarSettings& settings, InsertButtonChooser chooser = nullptr);
    virtual ~CToolBarMgr();

    void LayoutRebar();
    void RebuildToolbars();
    CRebar* GetRebar() const { return m_rebar; }
    XToolBar* GetMainToolbar() const { return m_toolbar; }
    const std::vector<XToolBar*>& GetOverflowToolbars() const { return m_overflow; }
    bool IsToolbarShown() const { return m_toolbarShown; }
    std::size_t GetButtonListSize() const;

    // The right-click edits at a list position, then the rebuild and the settings written.
    void EditButtonList(int command, int position);
    // The command's button on the main and overflow toolbars gets the picture.
    void SetButtonImage(std::uint32_t command, int image);
    void AppendViewMenu(wxMenu& menu) const;
    void OnShowCommand(int command);
    // The 'fldr' band: shown while its flag is set and the program gave a factory.
    void SetFolderPaneFactory(FolderPaneFactory factory);
    bool IsFolderBandShown() const { return m_foldersShown; }
    void ShowFolderBand();
    IFolderBandPane* GetFolderPane() const { return m_folderPane; }
    // Sizes the band from the pane's ideal width and height.
    void UpdateFolderBand();
    // The tickler band (1548): shown while the settings' show flag is set and the program gave a
    // factory; new settings reach the bar when they differ from its copy.
    void SetTicklerPaneFactory(TicklerPaneFactory factory);
    bool IsTicklerBandShown() const { return m_ticklerData.m_bShowBar != 0; }
    ITicklerBandPane* GetTicklerPane() const { return m_ticklerPane; }
    const TicklerBarData& GetTicklerBarData() const { return m_ticklerData; }
    // The one way the record changes: kept in the settings, the band shown, hidden or resized.
    void SetTicklerBarData(const TicklerBarData& data);
    // The enabling and check of the four bar switches (1565..1568).
    void UpdateShowCommand(int command, bool& enabled, bool& checked) const;
    // The toolbar's list of table indices; a new list rebuilds the toolbar and is kept.
    const std::vector<int>& GetButtonList() const;
    void SetButtonList(const std::vector<int>& list);
    // The three show flags together (the options pages, the skill level): the bands follow.
    void SetShownBars(bool toolbar, bool folders, bool palette);
    // The 'colr' band (1526): its picks run the colour command in the main window.
    bool IsPaletteShown() const { return m_paletteShown; }
    CColorPalette* GetPalette() const { return m_palette; }
    // The band's palette while its pick runs the colour command, else null.
    CColorPalette* GetCommandPalette() const { return m_paletteSending ? m_palette : nullptr; }
    // The rebar's client rectangle, empty without a rebar.
    wxRect GetRebarClientRect() const;
    // Called after every change of the bars that the settings file keeps.
    void SetChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    XToolBar* CreateToolbar(int bandId);
    void FitBand(XToolBar* toolbar);
    void AddToolbarBand(XToolBar* toolbar, int tableIndex);
    int AvailableWidth(const XToolBar* toolbar) const;
    void AddFolderBand(int tableIndex);
    void RemoveFolderBand();
    void RemoveToolbarBands();
    bool IsFolderBandWanted() const { return m_foldersShown && m_folderFactory; }
    bool IsTicklerBandWanted() const { return m_ticklerData.m_bShowBar && m_ticklerFactory; }
    void AddTicklerBand(int tableIndex);
    // The new-row flag of a band of the table (its entry, or a new one at the first free place).
    bool BandTableRow(std::uint32_t tag, int tableIndex, int width);
    void RemoveTicklerBand();
    void AddPaletteBand(int tableIndex);
    void RemovePaletteBand();
    void OnPalettePick();

    wxWindow* m_frame;
    CBarSettings& m_settings;
    CRebar* m_rebar = nullptr;
    XToolBar* m_toolbar = nullptr;
    std::vector<XToolBar*> m_overflow;
    bool m_toolbarShown = true;
    bool m_inLayout = false;
    bool m_inRebuild = false;
    int m_rebuildWidth = 0;
    std::function<void()> m_changed;
    InsertButtonChooser m_chooser;
    FolderPaneFactory m_folderFactory;
    IFolderBandPane* m_folderPane = nullptr;
    bool m_foldersShown = false;
    TicklerBarData m_ticklerData;
    TicklerPaneFactory m_ticklerFactory;
    ITicklerBandPane* m_ticklerPane = nullptr;
    bool m_paletteShown = false;
    CColorPalette* m_palette = nullptr;
    bool m_paletteSending = false;
};
