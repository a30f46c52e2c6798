/*
 * Puts the unfinished tasks of the global list g_UnfinishedTasks into a modeless window where they
 * can be stopped, snoozed or found in their calendar. The constructor fills m_rows and then
 * registers the window as the list's listener; later additions and removals arrive as entry
 * indexes, change m_rows, and have ShowRows build the list control anew. Each line carries the
 * index of its entry, so a selection leads back to the global list whatever the sort order.
 * theUnfinishedTaskDialog marks the one live window, and Forget clears it together with the
 * listener before the object goes.
 */
#include "dialogs/ui/UnfinishedTaskDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "calendar/CalAlarmState.h"
#include "calendar/CalAlarms.h"
#include "calendar/CalData.h"
#include "dialogs/UnfinishedTasks.h"
#include "foundation/HelpTopic.h"
#include "platform/ui/WxText.h"

namespace {

enum : int {
    IDD_UNFINISHED_TASKS = 23123,
    IDC_UNFINISHED_LIST = 1599,
    IDC_TASK_TIP = 1602,
    IDC_STOP = 1131,
    IDC_STOP_ALL = 1132,
    IDC_SNOOZE = 1601,
    IDC_SHOW_CALENDAR = 1600,
    IDC_DONT_SHOW_AGAIN = 1603,
};

class CUnfinishedTaskWnd;
// User-interface thread only.
CUnfinishedTaskWnd* theUnfinishedTaskDialog = nullptr;

class CUnfinishedTaskWnd final : public wxDialog, public IUnfinishedTaskListener
{
public:
    explicit CUnfinishedTaskWnd(wxWindow* parent)
        : wxDialog(parent, IDD_UNFINISHED_TASKS, "Unfinished tasks", wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
    {
        SetHelpTopic(141);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(this, wxID_ANY,
                                     "You have tasks which were not completed when due. You can review them in the "
                                     "list below."),
                    0, wxALL, 8);
        m_list = new wxListCtrl(this, IDC_UNFINISHED_LIST, wxDefaultPosition, wxSize(480, 200), wxLC_REPORT);
        column->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        m_stop = new wxButton(this, IDC_STOP, "&Stop");
        m_snooze = new wxButton(this, IDC_SNOOZE, "Snooze...");
        m_show = new wxButton(this, IDC_SHOW_CALENDAR, "Show Calendar");
        buttons->Add(m_stop, 0, wxRIGHT, 4);
        buttons->Add(new wxButton(this, IDC_STOP_ALL, "Stop &All"), 0, wxRIGHT, 4);
        buttons->Add(m_snooze, 0, wxRIGHT, 4);
        buttons->Add(m_show, 0, wxRIGHT, 4);
        buttons->AddStretchSpacer();
        m_dontShow = new wxCheckBox(this, IDC_DONT_SHOW_AGAIN, "Don't show again");
        buttons->Add(m_dontShow, 0, wxALIGN_CENTER_VERTICAL);
        column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
        column->Add(new wxStaticText(this, IDC_TASK_TIP, wxEmptyString), 0);
        SetSizerAndFit(column);
        SetMinSize(ConvertDialogToPixels(wxSize(50, 25)));
        // The width is taken after the sizer has laid the list out, so the columns share its real
        // client width: 474 pixels give three columns of 158.
        const int third = m_list->GetClientSize().GetWidth() / 3;
        for (const char* caption : {"Task Note", "Date/Time", "Calendar"})
            m_list->AppendColumn(caption, wxLIST_FORMAT_LEFT, third);
        // Sorting changes the order held in m_rows only; ShowRows then redraws it, which also
        // drops the selection.
        m_list->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) {
            m_rows.SortBy(event.GetColumn());
            ShowRows();
        });
        // By default a modeless wxDialog is only hidden on closing. Dismiss destroys it and clears
        // the pointer, so that the window can be opened again.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Dismiss(); });
        m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
        m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Stop(SelectedEntries()); }, IDC_STOP);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Stop(m_rows.Rows()); }, IDC_STOP_ALL);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSnooze(); }, IDC_SNOOZE);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnShowCalendar(); }, IDC_SHOW_CALENDAR);
        // The box says the opposite of the setting, hence the negation here and in the handler. A
        // click is stored at once, as the window has no OK button.
        m_dontShow->SetValue(!CalendarSettings().showUnfinishedTaskOnStartup);
        m_dontShow->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            CalendarSettings().showUnfinishedTaskOnStartup = !m_dontShow->GetValue();
        });
        PlaceAtTopRight(parent);
        m_rows.Fill();
        ShowRows();
        if (m_list->GetItemCount() > 0) m_list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        UpdateButtons();
        // Registered last, when rows and controls exist, because a notification uses both.
        g_UnfinishedTasks.SetListener(this);
        theUnfinishedTaskDialog = this;
    }
    // Covers destruction that did not come through Dismiss, as when the parent window takes this
    // one with it.
    ~CUnfinishedTaskWnd() override { Forget(); }

    void OnUnfinishedTaskAdded(int index) override
    {
        m_rows.InsertEntry(index);
        ShowRows();
    }
    void OnUnfinishedTaskRemoved(int index) override
    {
        m_rows.RemoveEntry(index);
        ShowRows();
        // Dismiss clears theUnfinishedTaskDialog, which tells a Stop still running further up the
        // stack that the window is going.
        if (m_rows.Rows().empty()) Dismiss();
    }

private:
    std::vector<int> SelectedEntries() const
    {
        std::vector<int> entries;
        for (long line = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); line >= 0;
             line = m_list->GetNextItem(line, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            entries.push_back(int(m_list->GetItemData(line)));
        return entries;
    }
    // Null without a selection or when the index lies past the end of the list. The pointer leads
    // into the global list, so it must not be kept across a change of that list.
    const CUnfinishedTask* FirstSelected() const
    {
        const std::vector<int> entries = SelectedEntries();
        if (entries.empty() || entries.front() >= int(g_UnfinishedTasks.Entries().size())) return nullptr;
        return &g_UnfinishedTasks.Entries()[std::size_t(entries.front())];
    }
    // The tasks are taken before the first one changes: lines go as their tasks are replaced, and
    // the last one takes the window with it.
    void Stop(const std::vector<int>& entries)
    {
        const std::vector<CTask*> tasks = TasksOfRows(entries);
        StopUnfinishedTasks(tasks);
        // Removing the last row calls Dismiss from within StopUnfinishedTasks. Destroy defers the
        // deletion of a top-level window, so the comparison with this still works, but the buttons
        // are then left alone.
        if (theUnfinishedTaskDialog == this) UpdateButtons();
    }
    void OnSnooze()
    {
        const CUnfinishedTask* entry = FirstSelected();
        // With several lines selected only the first is snoozed; an entry without a calendar is
        // passed over.
        if (entry && entry->calendar) SnoozeTask(*entry->calendar, entry->task, CTime::GetCurrentTime());
    }
    void OnShowCalendar()
    {
        const CUnfinishedTask* entry = FirstSelected();
        if (entry && entry->calendar) entry->calendar->GoToTask(entry->task, true);
    }
    void UpdateButtons()
    {
        const bool any = m_list->GetSelectedItemCount() > 0;
        // Stop All is not in this group, since it needs no selection.
        for (wxButton* button : {m_stop, m_snooze, m_show}) button->Enable(any);
    }

    // The window goes at once for the list; the toolkit deletes it later.
    void Dismiss()
    {
        // The listener must be gone before Destroy, or changes to the list would still reach a
        // window waiting for its deletion.
        Forget();
        Destroy();
    }
    void Forget()
    {
        // A new window may open between Dismiss and the deletion of the old one. The old one's
        // destructor must then leave the new window's listener and pointer in place.
        if (theUnfinishedTaskDialog != this) return;
        g_UnfinishedTasks.SetListener(nullptr);
        theUnfinishedTaskDialog = nullptr;
    }
    void PlaceAtTopRight(wxWindow* parent)
    {
        if (!parent) return;
        // The dialog's right edge meets that of the parent's client area: with the corner at x =
        // 1200 and a dialog 500 wide, it moves to x = 700.
        const wxPoint corner = parent->ClientToScreen(wxPoint(parent->GetClientSize().GetWidth(), 0));
        Move(corner.x - GetSize().GetWidth(), corner.y);
    }
    // The list control shows the rows in their order, each line carrying its entry's index.
    void ShowRows()
    {
        // The whole list is rebuilt, so the selection is lost and the final UpdateButtons disables
        // the buttons that depend on it.
        m_list->DeleteAllItems();
        const auto& rows = m_rows.Rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const long line = m_list->InsertItem(long(i), CodePageToWx(CUnfinishedTaskRows::CellText(rows[i], 0)));
            for (int c = 1; c < CUnfinishedTaskRows::kColumns; ++c)
                m_list->SetItem(line, c, CodePageToWx(CUnfinishedTaskRows::CellText(rows[i], c)));
            m_list->SetItemData(line, rows[i]);
        }
        UpdateButtons();
    }

    wxListCtrl* m_list;
    wxButton* m_stop;
    wxButton* m_snooze;
    wxButton* m_show;
    wxCheckBox* m_dontShow;
    CUnfinishedTaskRows m_rows;
};

} // namespace

void ShowUnfinishedTasks()
{
    // Collecting stands first in the condition so that it runs even while a window is open.
    if (!CollectUnfinishedTasks() || theUnfinishedTaskDialog) return;
    // Over the main window, which it goes with.
    auto* window = new CUnfinishedTaskWnd(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    window->Show();
}

bool IsUnfinishedTaskWindowOpen() { return theUnfinishedTaskDialog != nullptr; }
