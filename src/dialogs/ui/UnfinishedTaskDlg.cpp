#include "dialogs/ui/UnfinishedTaskDlg.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "calendar/CalAlarmState.h"
#include "dialogs/UnfinishedTasks.h"
#include "foundation/HelpTopic.h"
#include "platform/ui/WxText.h"

namespace {

enum : int {
    IDD_UNFINISHED_TASKS = 23123,
    IDC_UNFINISHED_LIST = 1599,
    IDC_TASK_TIP = 1602,
};

class CUnfinishedTaskWnd;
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
        column->Add(new wxStaticText(this, IDC_TASK_TIP, wxEmptyString), 0);
        SetSizerAndFit(column);
        SetMinSize(ConvertDialogToPixels(wxSize(50, 25)));
        const int third = m_list->GetClientSize().GetWidth() / 3;
        for (const char* caption : {"Task Note", "Date/Time", "Calendar"})
            m_list->AppendColumn(caption, wxLIST_FORMAT_LEFT, third);
        m_list->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) {
            m_rows.SortBy(event.GetColumn());
            ShowRows();
        });
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Dismiss(); });
        PlaceAtTopRight(parent);
        m_rows.Fill();
        ShowRows();
        if (m_list->GetItemCount() > 0) m_list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        g_UnfinishedTasks.SetListener(this);
        theUnfinishedTaskDialog = this;
    }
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
        if (m_rows.Rows().empty()) Dismiss();
    }

private:
    // The window goes at once for the list; the toolkit deletes it later.
    void Dismiss()
    {
        Forget();
        Destroy();
    }
    void Forget()
    {
        if (theUnfinishedTaskDialog != this) return;
        g_UnfinishedTasks.SetListener(nullptr);
        theUnfinishedTaskDialog = nullptr;
    }
    void PlaceAtTopRight(wxWindow* parent)
    {
        if (!parent) return;
        const wxPoint corner = parent->ClientToScreen(wxPoint(parent->GetClientSize().GetWidth(), 0));
        Move(corner.x - GetSize().GetWidth(), corner.y);
    }
    // The list control shows the rows in their order, each line carrying its entry's index.
    void ShowRows()
    {
        m_list->DeleteAllItems();
        const auto& rows = m_rows.Rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const long line = m_list->InsertItem(long(i), CodePageToWx(CUnfinishedTaskRows::CellText(rows[i], 0)));
            for (int c = 1; c < CUnfinishedTaskRows::kColumns; ++c)
                m_list->SetItem(line, c, CodePageToWx(CUnfinishedTaskRows::CellText(rows[i], c)));
            m_list->SetItemData(line, rows[i]);
        }
    }

    wxListCtrl* m_list;
    CUnfinishedTaskRows m_rows;
};

} // namespace

void ShowUnfinishedTasks()
{
    if (!CollectUnfinishedTasks() || theUnfinishedTaskDialog) return;
    // Over the main window, which it goes with.
    auto* window = new CUnfinishedTaskWnd(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    window->Show();
}

bool IsUnfinishedTaskWindowOpen() { return theUnfinishedTaskDialog != nullptr; }
