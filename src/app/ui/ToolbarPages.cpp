// The Toolbars pages of the Options dialog. Every change reaches the main window at once;
// Cancel puts back what the page found.
#include "app/ui/ToolbarPages.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/time.h>

#include <algorithm>

#include <tuple>
#include <vector>

#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/ToolbarButtons.h"
#include "app/ui/ItemToolBarMgr.h"
#include "app/ui/MainFRM.h"
#include "app/ui/OptionsDlg.h"
#include "app/ui/ToolBarMgr.h"
#include "foundation/CommandIds.h"
#include "foundation/ui/WindowUtilWx.h"

namespace {

constexpr int kGap = 6;
// Keys under which RegisterToolbarPages registers the two page factories.
constexpr int kGeneralPage = 19;
constexpr int kButtonsPage = 20;

// Null when there is no application object, no top window, or a top window of another class, so
// callers must test the result.
CMainFrame* MainFrame() { return wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr; }

// The selector pane is fetched after the layout, not before, and may be null.
void RepaintSelector(CMainFrame& frame)
{
    frame.LayoutPanes();
    if (wxWindow* selector = frame.GetSelectorPane())
        selector->Refresh();
}

// Edits the toolbar's button list. The working copy is m_lists and the two list boxes only mirror
// it: a handler passes the selection to m_lists, runs one edit there, refills the boxes with
// ShowLists and sends the active list to the manager with Apply.
class CdToolPage : public COptionsPage
{
public:
    enum {
        IDD = 689, IDC_AVAILABLE = 445, IDC_ACTIVE = 331, IDC_ADD = 461, IDC_SEPARATOR = 497, IDC_UP = 485,
        IDC_DOWN = 490, IDC_DEFAULTS = 335, IDC_AVAILABLE_LABEL = 1625, IDC_ACTIVE_LABEL = 1624
    };

    // The snapshot is a copy of the manager's list, not a reference, because later edits replace
    // that list while the page is still open and Cancel needs the earlier one.
    CdToolPage(wxWindow* parent, CMainFrame& frame)
        : COptionsPage(parent, IDD, "Toolbar buttons"), m_frame(frame),
          m_snapshot(frame.GetToolBarMgr().GetButtonList()), m_toolbarWasShown(frame.GetToolBarMgr().IsToolbarShown())
    {
        m_lists.Fill(m_snapshot);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_available = AddList(row, IDC_AVAILABLE_LABEL, "A&vailable Buttons", IDC_AVAILABLE);
        auto* buttons = new wxBoxSizer(wxVERTICAL);
        buttons->AddSpacer(20);
        m_add = AddButton(buttons, IDC_ADD, "A&dd ----->");
        m_separator = AddButton(buttons, IDC_SEPARATOR, "&Separator ----->");
        m_up = AddButton(buttons, IDC_UP, "&Up");
        m_down = AddButton(buttons, IDC_DOWN, "Do&wn");
        buttons->AddStretchSpacer();
        AddButton(buttons, IDC_DEFAULTS, "Restore De&faults");
        row->Add(buttons, 0, wxEXPAND | wxTOP | wxBOTTOM, kGap);
        m_active = AddList(row, IDC_ACTIVE_LABEL, "&Active Buttons", IDC_ACTIVE);
        SetSizerAndFit(row);
        // Fills both boxes, so it has to come after both AddList calls.
        ShowLists();
        // Moving applies to the active list alone; SetRemoving enables the two buttons once that
        // list gets the focus.
        m_up->Disable();
        m_down->Disable();
        for (wxListBox* list : {m_available, m_active})
            list->Bind(wxEVT_CHAR, [this, list](wxKeyEvent& event) { FindByLetters(list, event); });

        // The list that last had the focus decides what the Add button does. Clicking the button
        // moves the focus but leaves m_removing as it was, so the click still refers to that list.
        // Skip lets the list box do its own focus handling.
        m_available->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) { SetRemoving(false); event.Skip(); });
        m_active->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) { SetRemoving(true); event.Skip(); });
        m_available->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { m_lists.SelectAvailable(m_available->GetSelection()); });
        m_active->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { m_lists.SelectActive(m_active->GetSelection()); });
        // Among the edits, adding a button also switches a hidden toolbar on, so that the new
        // button can be seen; removing, moving and adding a separator leave the toolbar's
        // visibility alone.
        m_available->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Edit(&CToolButtonLists::Add, true); });
        m_active->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Edit(&CToolButtonLists::Remove, false); });
        // One button with two roles: the flag is read at the click, matching the label that
        // SetRemoving last gave it.
        m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            if (m_removing)
                Edit(&CToolButtonLists::Remove, false);
            else
                Edit(&CToolButtonLists::Add, true);
        });
        m_separator->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Edit(&CToolButtonLists::AddSeparator, false); });
        m_up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Edit(&CToolButtonLists::MoveUp, false); });
        m_down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Edit(&CToolButtonLists::MoveDown, false); });
        // Bound on the page by id, since no pointer to this button is kept; button events travel
        // up to the parent window.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RestoreDefaults(); }, IDC_DEFAULTS);
    }

    // Edits were already applied as they were made, so OK reloads the list the manager holds now
    // and applies that. A list changed elsewhere meanwhile therefore wins over the one in the
    // boxes.
    bool OnOK() override
    {
        m_lists.Fill(Manager().GetButtonList());
        ShowLists();
        Apply();
        return true;
    }
    void OnCancel() override
    {
        m_lists.Fill(m_snapshot);
        Apply();
        CToolBarMgr& manager = Manager();
        // Folders and palette are passed with their current values, so cancelling this page does
        // not undo what was changed for those two bars.
        manager.SetShownBars(m_toolbarWasShown, manager.IsFolderBandShown(), manager.IsPaletteShown());
        ShowLists();
    }
    // RestoreDefaults reads the level from theBarSettings, so the new level must be stored there
    // before this message is sent.
    void OnOptionsMessage(int message) override
    {
        if (message == MSG_OPTIONS_LEVEL_CHANGED)
            RestoreDefaults();
    }

private:
    CToolBarMgr& Manager() { return m_frame.GetToolBarMgr(); }

    // The label is created before its list because tab order follows creation order, and on
    // Windows a label's access key moves the focus to the control after it.
    wxListBox* AddList(wxSizer* row, int labelId, const char* label, int id)
    {
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* text = new wxStaticText(this, labelId, label);
        MakeLabelBold(text);
        column->Add(text, 0, wxBOTTOM, 2);
        auto* list = new wxListBox(this, id, wxDefaultPosition, wxSize(190, 260), 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL);
        column->Add(list, 1, wxEXPAND);
        row->Add(column, 1, wxEXPAND | wxALL, kGap);
        return list;
    }
    wxButton* AddButton(wxSizer* column, int id, const char* label)
    {
        auto* button = new wxButton(this, id, label);
        column->Add(button, 0, wxEXPAND | wxBOTTOM, kGap);
        return button;
    }

    void SetRemoving(bool removing)
    {
        m_removing = removing;
        m_add->SetLabel(removing ? "&Remove" : "&Add");
        m_up->Enable(removing);
        m_down->Enable(removing);
    }

    // Typed letters select the next line that starts with them, as list boxes do elsewhere; a
    // pause of a second starts a new search.
    void FindByLetters(wxListBox* list, wxKeyEvent& event)
    {
        // Keys without a character, such as the arrows, give 0 here and fall below the space along
        // with Enter and Tab; they go on to the list box. HasModifiers covers Ctrl and Alt but not
        // Shift, so capitals still search.
        const wxChar typed = static_cast<wxChar>(event.GetUnicodeKey());
        if (typed < ' ' || event.HasModifiers()) {
            event.Skip();
            return;
        }
        const wxLongLong now = wxGetLocalTimeMillis();
        // The second is counted from the previous letter, not from the first. For example, "s" at
        // 0 ms and "e" at 600 ms search for "se"; a "p" at 1700 ms comes 1100 ms later and
        // searches for "p" alone.
        m_typed = now - m_typedAt < 1000 ? m_typed + typed : wxString(typed);
        m_typedAt = now;
        const int count = static_cast<int>(list->GetCount());
        // One letter moves on from the selected line; more letters refine the line found.
        const int start = std::max(0, list->GetSelection()) + (m_typed.length() == 1 ? 1 : 0);
        // Visits every line once, wrapping at the end: with 5 lines and start 3 the order is 3, 4,
        // 0, 1, 2. After a single letter the selected line comes last, so it stays selected when
        // it is the sole match. An empty list skips the loop and so never divides by zero; without
        // a match the selection stays.
        for (int step = 0; step < count; ++step) {
            const int line = (start + step) % count;
            if (list->GetString(static_cast<unsigned>(line)).Lower().StartsWith(m_typed.Lower())) {
                list->SetSelection(line);
                // SetSelection from code sends no wxEVT_LISTBOX, so m_lists has to be told of the
                // new line here.
                if (list == m_available)
                    m_lists.SelectAvailable(line);
                else
                    m_lists.SelectActive(line);
                return;
            }
        }
    }

    static wxString NameOf(int index)
    {
        return wxString::FromUTF8(IsSeparatorButton(index) ? "---- Separator" : GetToolbarButton(index).name);
    }
    // Refills both boxes from m_lists. The tuples hold pointers to the index lists, which avoids
    // copying them.
    void ShowLists()
    {
        for (auto [box, list, selection] : {std::tuple{m_available, &m_lists.Available(), m_lists.AvailableSelection()},
                                            std::tuple{m_active, &m_lists.Active(), m_lists.ActiveSelection()}}) {
            wxArrayString names;
            for (int index : *list)
                names.Add(NameOf(index));
            // Set replaces all lines and drops the box's selection, so the selection is put back
            // afterwards from m_lists; -1 or an index past the end leaves nothing selected.
            box->Set(names);
            if (selection >= 0 && selection < static_cast<int>(names.size()))
                box->SetSelection(selection);
        }
    }

    // Takes the edit as a member pointer, so all edits share one sequence. The boxes' selections
    // are copied into m_lists first because the edit works on the selections held there.
    void Edit(bool (CToolButtonLists::*edit)(), bool showToolbar)
    {
        m_lists.SelectAvailable(m_available->GetSelection());
        m_lists.SelectActive(m_active->GetSelection());
        // False means the edit changed nothing; the boxes, the toolbar and the kept list are then
        // left alone.
        if (!(m_lists.*edit)())
            return;
        ShowLists();
        if (showToolbar)
            ShowToolbar();
        Apply();
    }
    void RestoreDefaults()
    {
        m_lists.RestoreDefaults(theBarSettings.complexityLevel);
        ShowLists();
        ShowToolbar();
        Apply();
    }
    // SetShownBars sets three flags together, so the two that are not meant to change are passed
    // back as they are.
    void ShowToolbar()
    {
        CToolBarMgr& manager = Manager();
        manager.SetShownBars(true, manager.IsFolderBandShown(), manager.IsPaletteShown());
    }
    // The repaint comes last, so the panes are laid out with the new button list already in place.
    void Apply()
    {
        Manager().SetButtonList(m_lists.Active());
        RepaintSelector(m_frame);
    }

    CMainFrame& m_frame;
    CToolButtonLists m_lists;
    // Set once in the constructor and not updated by edits, so Cancel goes back to the state at
    // opening however many edits were applied.
    std::vector<int> m_snapshot;
    bool m_toolbarWasShown;
    bool m_removing = false;
    wxString m_typed;
    wxLongLong m_typedAt = 0;
    // The page is the parent of these controls and wxWidgets deletes them with it; the pointers do
    // not own them.
    wxListBox *m_available, *m_active;
    wxButton *m_add, *m_separator, *m_up, *m_down;
};

// Switches the bars, the context pane and the status bar's date and time. A click on a check box
// runs Apply, which reads all boxes into m_members and then brings the settings and the main
// window into line with it.
class CToolbarsPage : public COptionsPage
{
public:
    enum {
        IDD = 23143, IDC_TOOLBAR = 248, IDC_CONTEXT_BAR = 1612, IDC_FOLDERS = 176, IDC_PALETTE = 465,
        IDC_CONTEXT_PANE = 1613, IDC_DATE = 363, IDC_TIME = 355
    };
    // FromFrame and Apply fill this by position. All fields are bool, so changing their order here
    // without changing both lists would swap settings with no compile error.
    struct Members
    {
        bool toolbar, contextBar, folders, palette, contextPane, date, time;
    };

    CToolbarsPage(wxWindow* parent, CMainFrame& frame) : COptionsPage(parent, IDD, "General"), m_frame(frame)
    {
        m_members = FromFrame();
        m_snapshot = m_members;
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_toolbar = AddBoldCheck(sizer, IDC_TOOLBAR, "&Toolbar. ", m_members.toolbar);
        m_contextBar = AddBoldCheck(sizer, IDC_CONTEXT_BAR, "&Context bar. ", m_members.contextBar);
        m_folders = AddBoldCheck(sizer, IDC_FOLDERS, "&Folders. ", m_members.folders);
        m_palette = AddBoldCheck(sizer, IDC_PALETTE, "&Palette. ", m_members.palette);
        m_contextPane = AddBoldCheck(sizer, IDC_CONTEXT_PANE, "Context &pane. ", m_members.contextPane);
        m_date = AddBoldCheck(sizer, IDC_DATE, "Display Date in Status bar", m_members.date);
        m_time = AddBoldCheck(sizer, IDC_TIME, "Display Time in Status bar", m_members.time);
        SetSizerAndFit(sizer);
        // Bound after all boxes exist, since Apply reads every one of them. SetValue sends no
        // event, so refreshing the boxes from code does not come back here.
        for (wxCheckBox* box : Boxes())
            box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Apply(true, false); });
    }

    // The toolbar buttons page may have switched the toolbar on meanwhile.
    void OnSetActive() override
    {
        // Without this, the next click on any box would read the old unticked toolbar box and hide
        // the toolbar again.
        m_members.toolbar = m_frame.GetToolBarMgr().IsToolbarShown();
        m_toolbar->SetValue(m_members.toolbar);
    }
    bool OnOK() override
    {
        Apply(true, false);
        return true;
    }
    void OnCancel() override
    {
        m_members = m_snapshot;
        // No exchange: the boxes still show the cancelled values and would overwrite the snapshot
        // just put back. They are refreshed afterwards.
        Apply(false, true);
        ShowMembers();
    }
    void OnOptionsMessage(int message) override
    {
        if (message != MSG_OPTIONS_LEVEL_CHANGED)
            return;
        // The main window is taken as already set for the new level, so nothing is applied. Date
        // and time keep the page's values, and m_snapshot stays, so Cancel still returns to the
        // state at opening.
        const Members now = FromFrame();
        m_members.toolbar = now.toolbar;
        m_members.folders = now.folders;
        m_members.palette = now.palette;
        m_members.contextBar = now.contextBar;
        m_members.contextPane = now.contextPane;
        ShowMembers();
    }

private:
    std::vector<wxCheckBox*> Boxes() const
    {
        return {m_toolbar, m_contextBar, m_folders, m_palette, m_contextPane, m_date, m_time};
    }
    // Three values come from the toolbar manager's flags and four from theAppSettings, where any
    // nonzero number counts as on.
    Members FromFrame()
    {
        const CToolBarMgr& manager = m_frame.GetToolBarMgr();
        return {manager.IsToolbarShown(),          theAppSettings.showContextBar != 0,
                manager.IsFolderBandShown(),       manager.IsPaletteShown(),
                theAppSettings.displayContextPane != 0, theAppSettings.displayDateOnStatusBar != 0,
                theAppSettings.displayTimeOnStatusBar != 0};
    }
    void ShowMembers()
    {
        m_toolbar->SetValue(m_members.toolbar);
        m_contextBar->SetValue(m_members.contextBar);
        m_folders->SetValue(m_members.folders);
        m_palette->SetValue(m_members.palette);
        m_contextPane->SetValue(m_members.contextPane);
        m_date->SetValue(m_members.date);
        m_time->SetValue(m_members.time);
    }

    // With exchange the boxes are read into m_members first; cancelling forces the bar flags to be
    // sent even if they look unchanged.
    void Apply(bool exchange, bool cancelling)
    {
        if (exchange)
            m_members = {m_toolbar->GetValue(), m_contextBar->GetValue(),  m_folders->GetValue(), m_palette->GetValue(),
                         m_contextPane->GetValue(), m_date->GetValue(), m_time->GetValue()};
        // The clock pane: there while the date or the time is shown (the clock's update).
        const bool clockChanged = (theAppSettings.displayDateOnStatusBar != 0) != m_members.date ||
                                  (theAppSettings.displayTimeOnStatusBar != 0) != m_members.time;
        // Written after the comparison above, which needs the old values, and before UpdateClock,
        // so that the clock update finds the new ones.
        theAppSettings.displayDateOnStatusBar = m_members.date ? 1 : 0;
        theAppSettings.displayTimeOnStatusBar = m_members.time ? 1 : 0;
        if (clockChanged)
            m_frame.UpdateClock();
        CToolBarMgr& manager = m_frame.GetToolBarMgr();
        if (m_members.toolbar)
            manager.RebuildToolbars();
        theAppSettings.displayContextPane = m_members.contextPane ? 1 : 0;
        // One difference sends all three flags: with the toolbar shown and both other bars hidden,
        // ticking Folders gives true, true, false against true, false, false, and a single call
        // passes the whole set.
        if (cancelling || m_members.toolbar != manager.IsToolbarShown() ||
            m_members.folders != manager.IsFolderBandShown() || m_members.palette != manager.IsPaletteShown())
            manager.SetShownBars(m_members.toolbar, m_members.folders, m_members.palette);
        RepaintSelector(m_frame);
        // Compared first, so the item toolbar is updated only on a real change. The setting is
        // stored before the update calls, and the item bar's manager may be null.
        if (m_members.contextBar != (theAppSettings.showContextBar != 0)) {
            theAppSettings.showContextBar = m_members.contextBar ? 1 : 0;
            if (CItemToolBarMgr* itemBar = m_frame.GetItemToolBarMgr())
                itemBar->RequestUpdate();
            m_frame.UpdateItemToolBar(true);
        }
    }

    CMainFrame& m_frame;
    Members m_members{};
    Members m_snapshot{};
    wxCheckBox *m_toolbar, *m_contextBar, *m_folders, *m_palette, *m_contextPane, *m_date, *m_time;
};

} // namespace

// The main window is looked up when a page is made, not here, so registering does not need the
// window to exist yet. A factory returns null without one.
void RegisterToolbarPages()
{
    // The pages edit the main window's bars; without a main window there are none to edit.
    RegisterOptionsPage(kGeneralPage, [](wxWindow* parent) -> COptionsPage* {
        CMainFrame* frame = MainFrame();
        return frame ? new CToolbarsPage(parent, *frame) : nullptr;
    });
    RegisterOptionsPage(kButtonsPage, [](wxWindow* parent) -> COptionsPage* {
        CMainFrame* frame = MainFrame();
        return frame ? new CdToolPage(parent, *frame) : nullptr;
    });
}
