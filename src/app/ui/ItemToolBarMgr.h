#pragma once
// The item toolbar above the workspace: a rebar of its own whose bands follow what the active
// item asks for (its buttons, the font-name and font-size boxes, a colour palette, an
// information text), made anew when an item of another kind becomes active.

#include <wx/combobox.h>
#include <wx/odcombo.h>

#include <functional>
#include <string>

#include "app/ItemToolbar.h"
#include "foundation/CommandIds.h"
#include "foundation/ui/FormatBarBoxes.h"

class CElementData;
class CRebar;
class XToolBar;
class CColorPalette;
class wxMenu;
class wxStaticText;

// The edit field of a font or size box: Enter sends the box's id to the main window and gives
// the focus back to where the user works; Escape first restores the text it had when it got
// the focus. A choice from the list does the same as Enter.
void AttachAttributeEdit(wxWindow* box, wxTextEntry* entry, wxItemContainer* items);

class CAttributeCombo : public wxComboBox
{
public:
    CAttributeCombo(wxWindow* parent, int id, int width);
};

// The font names, each drawn with a sample in its own font; the samples form a column.
class CFontCombo : public wxOwnerDrawnComboBox
{
public:
    CFontCombo(wxWindow* parent, int id, int width);
    void ShowPopup() override;

    static constexpr const char* kSample = "abcdeABCDE";

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;

private:
    wxFont SampleFont(size_t item) const;
    mutable int m_widestName = 0;
    mutable int m_widestSample = 0;
};

class CItemToolBarMgr
{
public:
    // item gives the item the owner names for the item toolbar.
    explicit CItemToolBarMgr(std::function<CElementData*()> item);
    virtual ~CItemToolBarMgr();
    CItemToolBarMgr(const CItemToolBarMgr&) = delete;
    CItemToolBarMgr& operator=(const CItemToolBarMgr&) = delete;

    void RequestUpdate() { m_updateRequest = 1; }
    // Lays the item toolbar out in owner at left, top, right.
    void Update(wxWindow* owner, int left, int top, int right);
    void DestroyAll();
    void SetElement(CElementData* item) { m_override = item; }
    void BeginUpdateLock() { ++m_updateLock; }
    void EndUpdateLock();
    int GetUpdateLock() const { return m_updateLock; }
    // The rebar's rectangle in its owner, empty without one.
    wxRect GetItemRebarRect() const;
    void SetInfoText(const std::string& text);

    const CItemToolbarShown& GetShown() const { return m_shown; }
    CRebar* GetRebar() const { return m_rebar; }
    XToolBar* GetToolbar() const { return m_toolbar; }
    wxWindow* GetFontNameBox() const { return m_fontName; }
    wxWindow* GetFontSizeBox() const { return m_fontSize; }
    // The font-name or font-size box by its control id, null when not shown.
    wxWindow* GetBox(int id) const
    {
        return id == kFontNameBoxId ? m_fontName : id == kFontSizeBoxId ? m_fontSize : nullptr;
    }
    CColorPalette* GetPalette() const { return m_palette; }
    wxStaticText* GetInfoBar() const { return m_infoBar; }

private:
    void BringToolbarInLine(CElementData* item, bool rebuild);
    void BringFontNameInLine();
    void BringFontSizeInLine();
    void BringBoxInLine(wxWindow*& box, int part, int id, const std::function<wxWindow*()>& create);
    void BringPaletteInLine();
    void BringInfoBarInLine();
    void RemoveBand(wxWindow*& window, int bandId);
    void BindHideMenu(wxWindow* window);

    int m_updateRequest = 0;
    CItemToolbarShown m_shown;
    CElementData* m_override = nullptr;
    bool m_inLayout = false;
    int m_updateLock = 0;
    CRebar* m_rebar = nullptr;
    XToolBar* m_toolbar = nullptr;
    wxWindow* m_fontName = nullptr;
    wxWindow* m_fontSize = nullptr;
    CColorPalette* m_palette = nullptr;
    wxStaticText* m_infoBar = nullptr;
    std::function<CElementData*()> m_item;
};

// A separator when the menu is not empty, then "&Hide Context Toolbar" (61679).
void AppendHideContextMenu(wxMenu& menu);
