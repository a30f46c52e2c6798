/*
 * Edits a task's recurrence on a private copy, which EditRecurrence assigns back only after OK.
 * Data runs from the copy into a CRecurrenceSelection and on into the controls; ReadControls
 * brings it back and also writes the selection's record into the copy. Handlers that change or
 * check the rule call ReadControls first, so that the conflict search, the exception dates and the
 * checks work with what is on screen. One side list serves both conflicts and exceptions, of which
 * at most one is open.
 */
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>

#include "calendar/CalDataTask.h"
#include "calendar/RecurrenceSelection.h"
#include "calendar/ui/SelectDateDlg.h"
#include "calendar/ui/TaskDlgs.h"
#include "foundation/DateUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "platform/ui/WxText.h"

namespace {

enum : int {
    IDC_REPEAT = 294,
    IDC_INTERVAL = 615,
    IDC_KIND = 657,
    IDC_ON_LABEL = 644,
    IDC_ON_THE_LABEL = 643,
    IDC_FIRST_WEEK = 1345,
    IDC_LAST_WEEK = 1346,
    IDC_FIRST_DAY = 1347,
    IDC_LAST_DAY = 1348,
    IDC_ON_DATE_TEXT = 650,
    IDC_ON_DATE = 655,
    IDC_UNTIL_TEXT = 645,
    IDC_UNTIL = 646,
    IDC_CONFLICTS = 648,
    IDC_EXCEPTIONS = 1133,
    IDC_SIDE_LIST = 652,
    IDC_UPDATE = 653,
    IDC_ADD = 1135,
    IDC_REMOVE = 1137,
    IDC_RESET = 1139,
    IDC_HELP = wxID_HELP, // 57670 lies above the toolkit's id range
};

// The ids are not consecutive, so each is listed. The order is that of m_selection.weekdays and
// must match the names below, since one index addresses all three.
constexpr std::array<int, 7> kWeekdayIds = {634, 627, 628, 630, 632, 637, 638};
constexpr std::array<const char*, 7> kWeekdayNames = {"S&un", "&Mon", "&Tue", "&Wed", "T&hu", "&Fri", "&Sat"};
constexpr std::array<int, 5> kWeekIds = {639, 640, 641, 642, 649};
constexpr std::array<const char*, 5> kWeekNames = {"&1st", "&2nd", "&3rd", "&4th", "&5th"};

// Only tells the user; the caller must return or ask again by itself, and the dialog stays open.
void Refuse(const std::string& text)
{
    CQuestion question = CQuestion::FromStyle(text, Msg::Ok | Msg::IconStop);
    question.options.title = "Event Recurrence";
    FoundationHost().messages.Get().Ask(question);
}

// Exception dates are added to and removed from m_working at once, not at OK. Cancel still undoes
// them, because the whole copy is dropped with the dialog.
class CRecuranceDlg : public wxDialog
{
public:
    CRecuranceDlg(wxWindow* parent, const CTask& task, const CTask* edited, CTaskList* list, bool handheld)
        : wxDialog(parent, 142, "Event Recurrence"), m_working(task), m_list(list), m_handheld(handheld),
          m_edited(edited)
    {
        CCalDate today;
        today.SetFromTime(std::time(nullptr));
        m_selection.Fill(m_working, today);

        auto* main = new wxBoxSizer(wxHORIZONTAL);
        auto* column = new wxBoxSizer(wxVERTICAL);
        // The three steps create every control that FillControls, ReadControls and ShowPanels use,
        // so they must come before those calls.
        AddRuleRows(column);
        wxButton* ok = AddUntilAndButtons(column);
        main->Add(column);
        AddSidePanel(main);
        SetSizer(main);

        SetHelpTopic(144);

        Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); }, IDC_HELP);
        // The box starts ticked whatever Fill found. FillControls does not set it, so the
        // ReadControls call below carries the tick into the selection.
        m_repeat->SetValue(true);
        FillControls();
        ReadControls();
        // This button is the only way to open the conflicts panel, so hiding it when there is no
        // task list keeps FindConflictLines from being called with a null one.
        m_conflictsButton->Show(m_list != nullptr);
        ShowPanels();
        ok->SetDefault();
        m_interval->SetFocus();

        // Bound last, so that the filling above runs without any of these handlers.
        BindEvents();
        CentreOnParent();
    }

    const CTask& GetWorking() const { return m_working; }

private:
    // The steps of the constructor: the rule, the end and the buttons, the side panel, the handlers.
    void AddRuleRows(wxSizer* column)
    {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_repeat = new wxCheckBox(this, IDC_REPEAT, "&Repeat Every");
    m_interval = new wxTextCtrl(this, IDC_INTERVAL, wxString(), wxDefaultPosition, wxSize(50, -1));
    m_kind = new wxChoice(this, IDC_KIND);
    // The position in this list is the kind itself: FillControls selects m_selection.kind as an
    // index and ReadControls stores the index back. The entries must therefore keep the order of
    // the RK_ constants.
    for (const char* name : {"Days", "Weeks", "Months", "Months On The", "Years"}) m_kind->Append(name);
    top->Add(m_repeat, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    top->Add(m_interval, 0, wxALL, 4);
    top->Add(m_kind, 0, wxALL, 4);
    column->Add(top);

    auto* frame = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    m_frame = frame->GetStaticBox();
    m_onLabel = new wxStaticText(this, IDC_ON_LABEL, "On");
    m_onTheLabel = new wxStaticText(this, IDC_ON_THE_LABEL, "On the");
    frame->Add(m_onLabel, 0, wxALL, 2);
    frame->Add(m_onTheLabel, 0, wxALL, 2);
    auto* weekRow = new wxBoxSizer(wxHORIZONTAL);
    for (size_t i = 0; i < 5; ++i) {
        m_weeks[i] = new wxCheckBox(this, kWeekIds[i], kWeekNames[i]);
        weekRow->Add(m_weeks[i], 0, wxALL, 2);
    }
    frame->Add(weekRow);
    auto* dayRow = new wxBoxSizer(wxHORIZONTAL);
    for (size_t i = 0; i < 7; ++i) {
        m_weekdays[i] = new wxCheckBox(this, kWeekdayIds[i], kWeekdayNames[i]);
        dayRow->Add(m_weekdays[i], 0, wxALL, 2);
    }
    frame->Add(dayRow);
    auto* extraRow = new wxBoxSizer(wxHORIZONTAL);
    m_firstWeek = new wxCheckBox(this, IDC_FIRST_WEEK, "First week of the month");
    m_lastWeek = new wxCheckBox(this, IDC_LAST_WEEK, "Last week of the month");
    m_firstDay = new wxCheckBox(this, IDC_FIRST_DAY, "1st Day");
    m_lastDay = new wxCheckBox(this, IDC_LAST_DAY, "Last Day");
    for (wxCheckBox* box : {m_firstWeek, m_lastWeek, m_firstDay, m_lastDay}) extraRow->Add(box, 0, wxALL, 2);
    frame->Add(extraRow);
    auto* onDateRow = new wxBoxSizer(wxHORIZONTAL);
    m_onDateText = new wxStaticText(this, IDC_ON_DATE_TEXT, "[On Date Text]", wxDefaultPosition, wxSize(260, -1));
    m_onDateButton = new wxButton(this, IDC_ON_DATE, "...", wxDefaultPosition, wxSize(44, -1));
    onDateRow->Add(m_onDateText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    onDateRow->Add(m_onDateButton, 0, wxALL, 2);
    frame->Add(onDateRow, 0, wxEXPAND);
    column->Add(frame, 0, wxEXPAND | wxALL, 4);
    }

    // Returns the OK button so that the constructor can make it the default once everything is
    // built.
    wxButton* AddUntilAndButtons(wxSizer* column)
    {
    auto* untilGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, "Until");
    m_untilText = new wxStaticText(this, IDC_UNTIL_TEXT, "[Date Text]", wxDefaultPosition, wxSize(260, -1));
    m_untilButton = new wxButton(this, IDC_UNTIL, "...", wxDefaultPosition, wxSize(44, -1));
    untilGroup->Add(m_untilText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    untilGroup->Add(m_untilButton, 0, wxALL, 2);
    column->Add(untilGroup, 0, wxEXPAND | wxALL, 4);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    buttons->Add(ok, 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
    // The mark after the name is not ASCII, hence FromUTF8. It points towards the closed side
    // panel, and ShowPanels turns it round while the panel is open.
    m_conflictsButton = new wxButton(this, IDC_CONFLICTS, wxString::FromUTF8("&Conflicts \xC2\xBB"));
    m_exceptionsButton = new wxButton(this, IDC_EXCEPTIONS, wxString::FromUTF8("E&xceptions \xC2\xBB"));
    buttons->Add(m_conflictsButton, 0, wxALL, 4);
    buttons->Add(m_exceptionsButton, 0, wxALL, 4);
    buttons->Add(new wxButton(this, IDC_HELP, "&Help"), 0, wxALL, 4);
    column->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
        return ok;
    }

    void AddSidePanel(wxSizer* main)
    {
    // Kept as a member because ShowPanels shows and hides the list and its buttons together
    // through this sizer.
    m_side = new wxBoxSizer(wxVERTICAL);
    m_sideList = new wxListBox(this, IDC_SIDE_LIST, wxDefaultPosition, wxSize(220, 240));
    m_side->Add(m_sideList, 1, wxEXPAND | wxALL, 4);
    auto* sideButtons = new wxBoxSizer(wxHORIZONTAL);
    m_update = new wxButton(this, IDC_UPDATE, "U&pdate");
    m_add = new wxButton(this, IDC_ADD, "&Add...");
    m_remove = new wxButton(this, IDC_REMOVE, "Remo&ve");
    m_reset = new wxButton(this, IDC_RESET, "R&eset");
    for (wxButton* button : {m_update, m_add, m_remove, m_reset}) sideButtons->Add(button, 0, wxALL, 2);
    m_side->Add(sideButtons, 0, wxRIGHT, 15);
    main->Add(m_side, 0, wxEXPAND);
    }

    void BindEvents()
    {
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ReadControls(); ShowKindControls(); }, IDC_REPEAT);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ReadControls(); ShowKindControls(); }, IDC_KIND);
    m_interval->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        // The field is empty for a moment while a number is being retyped. Skipping that state
        // keeps the last interval and summary instead of falling back to 1.
        if (!m_interval->GetValue().empty()) {
            ReadControls();
            m_onDateText->SetLabel(CodePageToWx(m_selection.Summary()));
        }
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseUntil(); }, IDC_UNTIL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseOnDate(); }, IDC_ON_DATE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TogglePanel(true); }, IDC_CONFLICTS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TogglePanel(false); }, IDC_EXCEPTIONS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Update(); }, IDC_UPDATE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddException(); }, IDC_ADD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveException(); }, IDC_REMOVE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ReadControls();
        ResetExceptionDates(m_working);
        // m_exceptionDates keeps its old dates until the next FillExceptions, but RemoveException
        // cannot reach them, as an empty list has no selection.
        m_sideList->Clear();
    }, IDC_RESET);
    // Handled without Skip, so the toolkit's own closing on OK does not run and a refused rule can
    // keep the dialog open.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Ok(); }, wxID_OK);
    }

    void FillControls()
    {
        // ChangeValue sends no text event, unlike SetValue. A refill thus cannot set off
        // ReadControls while the other controls still hold old values.
        m_interval->ChangeValue(wxString::Format("%d", m_selection.interval));
        m_kind->SetSelection(m_selection.kind);
        for (size_t i = 0; i < 7; ++i) m_weekdays[i]->SetValue(m_selection.weekdays[i]);
        for (size_t i = 0; i < 5; ++i) m_weeks[i]->SetValue(m_selection.weeks[i]);
        m_firstWeek->SetValue(m_selection.firstWeek);
        m_lastWeek->SetValue(m_selection.lastWeek);
        m_firstDay->SetValue(m_selection.firstDay);
        m_lastDay->SetValue(m_selection.lastDay);
        m_untilText->SetLabel(CodePageToWx(m_selection.UntilText()));
        ShowKindControls();
    }
    // The controls into the selection, and the selection into the working copy's record.
    void ReadControls()
    {
        m_selection.repeat = m_repeat->GetValue();
        long interval = 0;
        // Text that is no number, zero and negative numbers count as 1, and larger ones stop at
        // 999: "abc" and "-3" give 1, "1500" gives 999. The limit is applied to the long, before
        // it is narrowed to int. The field itself keeps what was typed.
        if (!m_interval->GetValue().ToLong(&interval) || interval <= 0) interval = 1;
        m_selection.interval = int(std::min(interval, 999L));
        // Without a selection the choice returns -1, which becomes the first kind.
        m_selection.kind = std::max(0, m_kind->GetSelection());
        for (size_t i = 0; i < 7; ++i) m_selection.weekdays[i] = m_weekdays[i]->GetValue();
        for (size_t i = 0; i < 5; ++i) m_selection.weeks[i] = m_weeks[i]->GetValue();
        m_selection.firstWeek = m_firstWeek->GetValue();
        m_selection.lastWeek = m_lastWeek->GetValue();
        m_selection.firstDay = m_firstDay->GetValue();
        m_selection.lastDay = m_lastDay->GetValue();
        // Each read also changes the working copy, so code that calls ReadControls may use
        // m_working straight afterwards.
        m_selection.WriteRecord(m_working);
    }
    // Works from m_selection, not from the controls, so after a user's change ReadControls has to
    // run first. The kind decides which controls are visible: weeks show the weekdays with the
    // first and last week boxes, "Months On The" shows the weekdays with the numbered weeks and
    // the first and last day boxes, and the two date kinds show the date text with its button.
    void ShowKindControls()
    {
        const bool on = m_selection.repeat;
        const int kind = m_selection.kind;
        m_onLabel->Show(on && kind == RK_WEEKS);
        m_firstWeek->Show(on && kind == RK_WEEKS);
        m_lastWeek->Show(on && kind == RK_WEEKS);
        for (wxCheckBox* box : m_weekdays) box->Show(on && (kind == RK_WEEKS || kind == RK_MONTHS_BY_WEEK));
        m_onTheLabel->Show(on && kind == RK_MONTHS_BY_WEEK);
        for (wxCheckBox* box : m_weeks) box->Show(on && kind == RK_MONTHS_BY_WEEK);
        m_firstDay->Show(on && kind == RK_MONTHS_BY_WEEK);
        m_lastDay->Show(on && kind == RK_MONTHS_BY_WEEK);
        m_onDateText->Show(on && (kind == RK_MONTHS_ON_DAY || kind == RK_YEARS_ON_DATE));
        m_onDateButton->Show(on && (kind == RK_MONTHS_ON_DAY || kind == RK_YEARS_ON_DATE));
        m_onDateText->SetLabel(CodePageToWx(m_selection.Summary()));
        // These are greyed when the repeat box is cleared. OK stays usable, since OK with a
        // cleared box is how a recurrence is removed.
        for (wxWindow* control : {static_cast<wxWindow*>(m_interval), static_cast<wxWindow*>(m_frame),
                                  static_cast<wxWindow*>(m_untilButton), static_cast<wxWindow*>(m_conflictsButton),
                                  static_cast<wxWindow*>(m_sideList), static_cast<wxWindow*>(m_update),
                                  static_cast<wxWindow*>(m_kind)})
            control->Enable(on);
        // Showing or hiding rows changes the room needed, so the window is sized anew.
        Fit();
    }
    void ShowPanels()
    {
        const bool any = m_conflictsOpen || m_exceptionsOpen;
        // Showing the sizer shows everything in it, so this has to come before the buttons are
        // picked; in the reverse order Update would appear beside Add, Remove and Reset.
        m_side->Show(any);
        if (any) {
            m_update->Show(m_conflictsOpen);
            for (wxButton* button : {m_add, m_remove, m_reset}) button->Show(m_exceptionsOpen);
        }
        m_conflictsButton->SetLabel(m_conflictsOpen ? wxString::FromUTF8("&Conflicts \xC2\xAB") : wxString::FromUTF8("&Conflicts \xC2\xBB"));
        m_exceptionsButton->SetLabel(m_exceptionsOpen ? wxString::FromUTF8("&Exceptions \xC2\xAB") : wxString::FromUTF8("&Exceptions \xC2\xBB"));
        Fit();
    }
    void TogglePanel(bool conflicts)
    {
        // A click on the open panel's button closes it, and opening one closes the other. With
        // conflicts open, a click on Exceptions leaves only the exceptions open.
        if (conflicts) {
            m_conflictsOpen = !m_conflictsOpen;
            m_exceptionsOpen = false;
        } else {
            m_exceptionsOpen = !m_exceptionsOpen;
            m_conflictsOpen = false;
        }
        ShowPanels();
        // The list box is shared, so it is refilled for the panel just opened; otherwise it would
        // still hold the other panel's lines.
        if (m_conflictsOpen) Update();
        if (m_exceptionsOpen) FillExceptions();
    }
    void Update()
    {
        ReadControls();
        if (!m_conflictsOpen) return;
        // A rule that fails this check leaves the earlier lines in the list, because the list is
        // cleared only after it.
        const std::string refusal = m_selection.CheckForUpdate();
        if (!refusal.empty()) {
            Refuse(refusal);
            return;
        }
        m_sideList->Clear();
        for (const std::string& line : FindConflictLines(m_working, m_edited, m_list)) m_sideList->Append(CodePageToWx(line));
    }
    void FillExceptions()
    {
        m_sideList->Clear();
        // Kept in the order of the lines added below, so that a line's index in the list box is
        // also its index here.
        m_exceptionDates = ExceptionDates(m_working);
        for (const CCalDate& date : m_exceptionDates) m_sideList->Append(CodePageToWx(FormatDate(date, false)));
    }
    void AddException()
    {
        if (!m_exceptionsOpen) return;
        ReadControls();
        // The date dialog opens on the task's start date. A date on which the task does not occur
        // is refused, and the user has to press Add again.
        CCalDate date = m_working.GetStartDate();
        if (!SelectDate(date, this)) return;
        if (!AddExceptionDate(m_working, date)) {
            Refuse(FormatDate(date, false) + "\n\nThe task does not occur on this date.\nPlease try again.");
            return;
        }
        FillExceptions();
    }
    void RemoveException()
    {
        ReadControls();
        const int selected = m_sideList->GetSelection();
        // Covers both no selection and an index beyond the stored dates.
        if (selected == wxNOT_FOUND || size_t(selected) >= m_exceptionDates.size()) return;
        m_working.SetExceptionDate(m_exceptionDates[size_t(selected)], false);
        FillExceptions();
    }
    void ChooseUntil()
    {
        ReadControls();
        for (;;) {
            // An end that is empty or "for ever" is no useful day to open the date dialog on, so
            // the start date takes its place.
            CCalDate date = (m_selection.until.IsEmpty() || m_selection.until == ForEverDate()) ? m_working.GetStartDate()
                                                                                               : m_selection.until;
            if (!SelectDate(date, this)) return;
            // Replaced before the comparison below, so that a choice without an end is not
            // measured against the start as an empty date.
            if (date.IsEmpty()) date = ForEverDate(); // "For Ever"
            // The start day itself is allowed: with a start on 10 May, 9 May is refused and the
            // date dialog opens again, while 10 May is taken. Cancelling the date dialog leaves
            // the old end in place.
            if (date < m_working.GetStartDate()) {
                Refuse("Until date can not be before the Begin date. Please enter the valid date.");
                continue;
            }
            m_selection.until = date;
            break;
        }
        m_untilText->SetLabel(CodePageToWx(m_selection.UntilText()));
        // ReadControls wrote the record before the new end was known, so it is written once more.
        m_selection.WriteRecord(m_working);
    }
    void ChooseOnDate()
    {
        ReadControls();
        // A day after the end is drawn back to it before the date dialog opens: with an end on 1
        // June, 15 June becomes 1 June.
        if (!m_selection.until.IsEmpty() && m_selection.until < m_selection.onDate) m_selection.onDate = m_selection.until;
        CCalDate date = m_selection.onDate;
        // An empty date, which means "for ever" for the end, has no meaning as the day of the rule
        // and changes nothing.
        if (!SelectDate(date, this) || date.IsEmpty()) return;
        m_selection.onDate = date;
        m_selection.WriteRecord(m_working);
        m_onDateText->SetLabel(CodePageToWx(m_selection.Summary()));
    }
    void Ok()
    {
        ReadControls();
        const std::string refusal = m_selection.CheckForOk(m_working, m_handheld);
        if (!refusal.empty()) {
            Refuse(refusal);
            return;
        }
        // ReadControls has just written a record into the copy, so a cleared box has to take the
        // recurrence out after it. This waits until the checks have passed.
        if (!m_selection.repeat) m_working.SetRecurrence(nullptr);
        EndModal(wxID_OK);
    }

    CTask m_working;
    // Borrowed from the caller and possibly null; it serves the conflict search and decides
    // whether its button is shown.
    CTaskList* m_list;
    bool m_handheld;
    // Borrowed as well, and only handed on to FindConflictLines.
    const CTask* m_edited;
    CRecurrenceSelection m_selection;
    std::vector<CCalDate> m_exceptionDates;
    bool m_conflictsOpen = false, m_exceptionsOpen = false;
    // Plain pointers, since the dialog owns its child windows and the main sizer owns m_side;
    // wxWidgets deletes them with the dialog.
    wxCheckBox* m_repeat;
    wxTextCtrl* m_interval;
    wxChoice* m_kind;
    wxStaticBox* m_frame;
    wxStaticText *m_onLabel, *m_onTheLabel, *m_onDateText, *m_untilText;
    std::array<wxCheckBox*, 7> m_weekdays{};
    std::array<wxCheckBox*, 5> m_weeks{};
    wxCheckBox *m_firstWeek, *m_lastWeek, *m_firstDay, *m_lastDay;
    wxButton *m_onDateButton, *m_untilButton, *m_conflictsButton, *m_exceptionsButton;
    wxBoxSizer* m_side;
    wxListBox* m_sideList;
    wxButton *m_update, *m_add, *m_remove, *m_reset;
};

} // namespace

// True means that the task was replaced as a whole, exception dates included; false leaves it as
// it was. A null parent is replaced by the application's top window.
bool EditRecurrence(wxWindow* parent, CTask& task, const CTask* edited, CTaskList* list, bool handheld)
{
    CRecuranceDlg dialog(parent ? parent : wxTheApp->GetTopWindow(), task, edited, list, handheld);
    if (dialog.ShowModal() != wxID_OK) return false;
    task = dialog.GetWorking();
    return true;
}
