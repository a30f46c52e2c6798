#include "calendar/ui/SelectDateDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include "foundation/CalDate.h"
#include "platform/ui/WxDialogButtons.h"

namespace {

constexpr int IDC_FOREVER = 1001;
constexpr int IDC_CALENDAR = 1002;

class CSelectDateDlg : public wxDialog
{
public:
    CSelectDateDlg(wxWindow* parent, const CCalDate& date)
        : wxDialog(parent, wxID_ANY, "Select date", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
    {
        const CCalDate shown = date.IsEmpty() ? CCalDate::Today() : date;
        m_calendar = new wxCalendarCtrl(this, IDC_CALENDAR,
                                        wxDateTime(wxDateTime::wxDateTime_t(shown.Day()),
                                                   wxDateTime::Month(shown.Month() - 1), shown.Year()));
        auto* buttons = NewOkCancelRow(this);
        buttons->Add(new wxButton(this, IDC_FOREVER, "For &Ever"), 0, wxALL, 4);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(m_calendar, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 8);
        column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 4);
        SetSizerAndFit(column);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(IDC_FOREVER); }, IDC_FOREVER);
        // A double click on a day chooses it.
        Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent&) { EndModal(wxID_OK); });
        CentreOnParent();
    }

    CCalDate Chosen() const
    {
        const wxDateTime day = m_calendar->GetDate();
        return CCalDate(day.GetDay(), int(day.GetMonth()) + 1, day.GetYear());
    }

private:
    wxCalendarCtrl* m_calendar;
};

} // namespace

bool SelectDate(CCalDate& date, wxWindow* parent)
{
    CSelectDateDlg dialog(parent ? parent : wxTheApp->GetTopWindow(), date);
    const int answer = dialog.ShowModal();
    if (answer == wxID_OK)
        date = dialog.Chosen();
    else if (answer == IDC_FOREVER)
        date = CCalDate();
    return answer == wxID_OK || answer == IDC_FOREVER;
}
