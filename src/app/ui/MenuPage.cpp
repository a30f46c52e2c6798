/*
 * Builds an Options page that edits which menu entries are visible. The rows come from a menu
 * table; m_checks holds the check state, and m_items maps each row index to its tree item. A click
 * or the space bar toggles a row and posts a message, on which ApplyTree makes a new table from
 * the checks and rebuilds the frame's menu bar. Cancel rebuilds it from the table copied when the
 * page was made.
 */
#include "app/ui/MenuPage.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <memory>
#include <vector>

#include "app/BarSettings.h"
#include "app/MenuMgr.h"
#include "app/MenusInfo.h"
#include "app/MenusInfoChecks.h"
#include "app/ui/MainFRM.h"
#include "app/ui/OptionsDlg.h"
#include "foundation/AppUtil.h"
#include "foundation/TipBox.h"
#include "foundation/ui/TipBoxDlg.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kGap = 6;
constexpr int kPageNumber = 24;
constexpr int kUnchecked = 1;
constexpr int kChecked = 2;

// The tree text of a row: separators as a dashed line; tabs as four blanks, "&&" as one "&" and
// every other "&" dropped.
wxString RowText(const MENU_ROW& row)
{
    if (row.kind == MENU_SEPARATOR)
        return "--------------";
    std::string text;
    const std::string caption = row.text ? row.text : "";
    // "Cu&t" followed by a tab and "Ctrl+X" gives "Cut    Ctrl+X", and "R&&D" gives "R&D". A lone
    // "&" at the very end is dropped as well.
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '\t')
            text += "    ";
        else if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                text += '&';
                ++i;
            }
        } else
            text += caption[i];
    }
    return CodePageToWx(text);
}

// Draws a box with a blue-grey frame and, when checked, a green tick made of two strokes that meet
// at (6, 10).
wxBitmap CheckImage(bool checked)
{
    wxBitmap bitmap(15, 15);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(28, 81, 128)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(1, 1, 13, 13);
    if (checked) {
        dc.SetPen(wxPen(wxColour(33, 161, 33), 2));
        dc.DrawLine(4, 7, 6, 10);
        dc.DrawLine(6, 10, 11, 4);
    }
    // The bitmap must be released from the DC before the mask is made from it and before it is
    // returned.
    dc.SelectObject(wxNullBitmap);
    // White turns transparent, so the inside of the box shows the background of the tree.
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    return bitmap;
}

// The tip box's text, wrapped to the box's width when the tip changes.
class CWrappedTip : public wxStaticText
{
public:
    CWrappedTip(wxWindow* parent, int id, const wxSize& size)
        : wxStaticText(parent, id, CTipBoxTips::kGeneralHint, wxDefaultPosition, size, wxST_NO_AUTORESIZE)
    {
    }
    void SetLabel(const wxString& label) override
    {
        // Wrap calls SetLabel again with the line breaks put in. The flag sends that inner call
        // straight to the base class; without it the two would call each other without end.
        if (m_wrapping) { // Wrap sets the wrapped text
            wxStaticText::SetLabel(label);
            return;
        }
        m_wrapping = true;
        wxStaticText::SetLabel(label);
        Wrap(GetClientSize().x);
        m_wrapping = false;
    }

private:
    bool m_wrapping = false;
};

class CCustMenuDlg : public COptionsPage
{
public:
    enum { IDD = 1265, IDC_TIP = 1052, IDC_TREE = 1007, IDC_RESTORE = 1006, IDC_ENABLE_ALL = 1008,
           IDC_MENU_TEXT = 1625, IDC_RESTORE_TEXT = 1624, IDC_ENABLE_TEXT = 1627 };

    CCustMenuDlg(wxWindow* parent, CMainFrame& frame)
        : COptionsPage(parent, IDD, "Customize Menu"), m_frame(frame), m_tipBox(this, IDC_TIP),
          m_saved(frame.GetMenuMgr().GetTable())
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* intro = new wxBoxSizer(wxHORIZONTAL);
        intro->Add(new wxStaticText(this, wxID_ANY, "Check the entries of the"), 0, wxRIGHT, 4);
        intro->Add(BoldText(IDC_MENU_TEXT, "Korvane Menu. "));
        intro->Add(new wxStaticText(this, wxID_ANY, "that you want to see."));
        sizer->Add(intro, 0, wxALL, kGap);

        m_tree = new wxTreeCtrl(this, IDC_TREE, wxDefaultPosition, wxSize(360, 260),
                                wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
        // AssignStateImageList hands the list to the tree, which deletes it. Without images the
        // tree still works, only without visible boxes.
        if (wxImageList* images = NewMenuCheckImages())
            m_tree->AssignStateImageList(images);
        else
            TraceOut("CCustMenuTree::PreSubclassWindow failed\n");
        sizer->Add(m_tree, 1, wxEXPAND | wxLEFT | wxRIGHT, kGap);

        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto* restore = new wxButton(this, IDC_RESTORE, "&Restore Defaults");
        auto* enableAll = new wxButton(this, IDC_ENABLE_ALL, "Enable &All");
        buttons->Add(restore, 0, wxRIGHT, kGap);
        buttons->Add(enableAll, 0);
        sizer->Add(buttons, 0, wxALL, kGap);
        auto* notes = new wxBoxSizer(wxHORIZONTAL);
        notes->Add(BoldText(IDC_RESTORE_TEXT, "Restore Defaults"), 0, wxRIGHT, 4);
        notes->Add(new wxStaticText(this, wxID_ANY, "shows the menu of your skill level;"), 0, wxRIGHT, 4);
        notes->Add(BoldText(IDC_ENABLE_TEXT, "Enable All"), 0, wxRIGHT, 4);
        notes->Add(new wxStaticText(this, wxID_ANY, "shows every entry."));
        sizer->Add(notes, 0, wxLEFT | wxRIGHT | wxBOTTOM, kGap);
        auto* tip = new CWrappedTip(this, IDC_TIP, wxSize(360, 48));
        sizer->Add(tip, 0, wxEXPAND | wxALL, kGap);
        SetSizerAndFit(sizer);

        // The tree is filled from the saved copy, so its row order is that of the table the frame
        // had when the page was made.
        FillTree(m_saved);
        m_tree->Bind(wxEVT_TREE_STATE_IMAGE_CLICK, [this](wxTreeEvent& event) { ToggleCheck(event.GetItem()); });
        // The space bar acts like a click on the box. Skipping the other keys leaves the tree its
        // own keyboard navigation.
        m_tree->Bind(wxEVT_TREE_KEY_DOWN, [this](wxTreeEvent& event) {
            if (event.GetKeyCode() == WXK_SPACE && m_tree->GetSelection().IsOk())
                ToggleCheck(m_tree->GetSelection());
            else
                event.Skip();
        });
        restore->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RestoreDefaults(); });
        enableAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EnableAll(); });

        m_tipBox.SetTip(IDC_TREE, "Here you can customize the Korvane Menu. Check or uncheck a Menu item to show or "
                                  "hide it. This tree contains all available Menu items");
        m_tipBox.SetTip(IDC_RESTORE, "Click this button to restore the default Menu settings");
        m_tipBox.SetTip(IDC_ENABLE_ALL, "Click this button to enable all Menu items");
        m_tipBox.Attach();
    }

    void OnCancel() override
    {
        // Set before the rebuild, because a check change posted by PostToSelf may still be
        // waiting; ApplyTree then returns at once and cannot overwrite the restored menu.
        m_cancelled = true;
        BuildMenuBar(m_saved);
    }
    // A new skill level discards the marks and loads that level's defaults; a check change only
    // applies the marks as they stand.
    void OnOptionsMessage(int message) override
    {
        if (message == MSG_OPTIONS_LEVEL_CHANGED)
            RestoreDefaults();
        else if (message == MSG_OPTIONS_CHECK_CHANGED)
            ApplyTree();
    }

private:
    wxStaticText* BoldText(int id, const char* text)
    {
        // The label starts empty because the text is set as markup, which the constructor would
        // show literally. The text must therefore be valid markup itself.
        auto* label = new wxStaticText(this, id, wxEmptyString);
        label->SetLabelMarkup("<b>" + wxString(text) + "</b>");
        return label;
    }

    void FillTree(const CMenusInfo& table)
    {
        // The checks must be filled first, as GetParent and ShowMark below read them for the same
        // rows.
        m_checks.Fill(table);
        m_tree->Freeze();
        m_tree->DeleteAllItems();
        const wxTreeItemId root = m_tree->AddRoot(wxEmptyString);
        // Resets each slot, so no item id of the deleted tree survives in the vector.
        m_items.assign(static_cast<std::size_t>(table.GetCount()), wxTreeItemId());
        for (int i = 0; i < table.GetCount(); ++i) {
            // A parent must come before its children in the table, since its tree item is looked
            // up in m_items. A negative parent puts the row under the hidden root.
            const int parent = m_checks.GetParent(i);
            const wxTreeItemId item =
                m_tree->AppendItem(parent >= 0 ? m_items[static_cast<std::size_t>(parent)] : root, RowText(table.GetRows()[i]));
            m_items[static_cast<std::size_t>(i)] = item;
            ShowMark(i);
        }
        m_tree->Thaw();
    }
    void ShowMark(int row)
    {
        m_tree->SetItemState(m_items[static_cast<std::size_t>(row)], m_checks.IsChecked(row) ? kChecked : kUnchecked);
    }
    int RowOf(const wxTreeItemId& item) const
    {
        // A linear search from item to row, the reverse of m_items; -1 means that the item is not
        // a row of the table.
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i] == item)
                return static_cast<int>(i);
        return -1;
    }
    void ShowMarks(const std::vector<int>& rows)
    {
        for (int row : rows)
            ShowMark(row);
    }

    void ToggleCheck(const wxTreeItemId& item)
    {
        const int row = RowOf(item);
        if (row < 0)
            return;
        // Toggle may change more rows than the one clicked, so the marks of each row it returns
        // are redrawn.
        ShowMarks(m_checks.Toggle(row));
        PostToSelf();
    }
    void EnableAll()
    {
        const std::vector<int> changed = m_checks.EnableAll();
        // With nothing changed there is no reason to rebuild the menu bar.
        if (changed.empty())
            return;
        ShowMarks(changed);
        PostToSelf();
    }
    void RestoreDefaults()
    {
        // The defaults go into a fresh table; m_saved stays untouched, so Cancel can still undo
        // this.
        CMenusInfo table;
        table.ResetToLevel(theBarSettings.complexityLevel);
        FillTree(table);
        ApplyTree();
    }
    // The check change reaches the page as a message of its own, after the click has run its course.
    void PostToSelf()
    {
        // CallAfter queues the call for the event loop, so the menu bar is not rebuilt inside the
        // tree's own event handler.
        CallAfter([this] { OnOptionsMessage(MSG_OPTIONS_CHECK_CHANGED); });
    }
    void ApplyTree()
    {
        if (m_cancelled)
            return;
        const CMenusInfo table = m_checks.MakeTable();
        BuildMenuBar(table);
        // A row that stays in the menu whatever its mark shows as checked.
        ShowMarks(m_checks.CheckShownRows(table));
    }
    void BuildMenuBar(const CMenusInfo& table)
    {
        // The manager's model has to be rebuilt before the frame shows it, and the panes are laid
        // out last because the new bar may differ in height.
        m_frame.GetMenuMgr().BuildMenu(&table);
        m_frame.ShowMenuBar();
        m_frame.LayoutPanes();
    }

    CMainFrame& m_frame;
    CTipBoxHelper m_tipBox;
    CMenusInfo m_saved; // the menu as the page found it, for Cancel
    CMenuChecks m_checks;
    wxTreeCtrl* m_tree = nullptr;
    std::vector<wxTreeItemId> m_items; // by row index
    bool m_cancelled = false;
};

} // namespace

wxImageList* NewMenuCheckImages()
{
    auto* images = new wxImageList(15, 15, true, 3);
    // The first image only fills index 0, so that the unchecked box gets index 1 and the checked
    // one index 2, as kUnchecked and kChecked expect.
    images->Add(CheckImage(false));
    images->Add(CheckImage(false));
    images->Add(CheckImage(true));
    // A missing image would shift or remove a state, so an incomplete list is given up and the
    // caller gets null.
    if (images->GetImageCount() != 3) {
        delete images;
        return nullptr;
    }
    return images;
}

void RegisterMenuPage()
{
    RegisterOptionsPage(kPageNumber, [](wxWindow* parent) -> COptionsPage* {
        auto* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
        // Null means that the page is not offered: the top window is no main frame, or its menu
        // has not been built, so there would be no table to edit.
        return frame && frame->GetMenuMgr().IsBuilt() ? new CCustMenuDlg(parent, *frame) : nullptr;
    });
}
