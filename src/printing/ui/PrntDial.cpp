/*
 * Shows the print dialog of a job and its Page Header dialog, and hands the dialog to the print
 * host through a maker object. Choices move in a cycle: LoadControls copies them from m_choices
 * and the shared page header settings into the controls, and ReadControls copies them back, so a
 * handler that reloads must read first or lose what was typed. Preview and Print read, take the
 * report's environment, recompute its screen metrics and store, in that order. CheckMargins
 * decides which of the two buttons is usable, and Finish is the single way out of the modal loop.
 */
#include "printing/ui/PrntDial.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmndata.h>
#include <wx/listbox.h>
#include <wx/printdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/ui/OptionsDlg.h"
#include "commands/CommandFrame.h"
#include "elements/ElemData.h"
#include "foundation/HelpTopic.h"
#include "foundation/ui/FontDialog.h"
#include "foundation/ui/ToolTipListBox.h"
#include "foundation/Messages.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"
#include "printing/LayoutValues.h"
#include "printing/PageHeader.h"
#include "printing/PrintEnvironments.h"
#include "printing/PrintHost.h"
#include "foundation/ui/HelpButton.h"
#include "printing/ui/Margins.h"
#include "printing/ui/GtkPrinters.h"
#include "printing/ui/PrintPreview.h"

namespace {

// The Options dialog's page of the outline settings.
constexpr int kOutlineOptionsPage = 4;

// Finds a child by id at any depth, so controls inside the group boxes are found too. The cast is
// unchecked: T must be the type, or a base of the type, that was created under that id.
template <class T>
T* Control(wxWindow* dialog, int id)
{
    return static_cast<T*>(dialog->FindWindow(id));
}


} // namespace

// The help topic in force is remembered before the dialog sets its own, so that the destructor can
// put it back. The job is held by reference and must outlive the dialog.
CPrintDlg::CPrintDlg(CPrintContext& job, CPrintEnvironment& environment, wxWindow* parent)
    : wxDialog(parent, IDD, "Print"), m_job(job), m_choices(environment), m_previousHelpTopic(GetHelpTopic())
{
    CreateControls();
}

CPrintDlg::~CPrintDlg()
{
    // A previous topic of zero is not restored; the current topic then stays as it is.
    if (m_previousHelpTopic)
        SetHelpTopic(m_previousHelpTopic);
}

// Builds the window once, with placeholder values; DoModal fills in the real state afterwards. The
// ids given here are the ones the other methods look controls up by, so a changed id or control
// type must be followed there.
void CPrintDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* printerRow = new wxBoxSizer(wxHORIZONTAL);
    printerRow->Add(new wxStaticText(this, IDC_PRINTER_CAPTION, "Printer:"), 0, wxRIGHT, 6);
    m_printerName = new wxStaticText(this, IDC_PRINTER_NAME, "");
    printerRow->Add(m_printerName, 1);
    top->Add(printerRow, 0, wxEXPAND | wxALL, 8);

    auto* environmentBox = new wxStaticBoxSizer(wxVERTICAL, this, "&Environment");
    // The group box gets its own id because ShowReportChoices replaces its label while a report is
    // chosen.
    environmentBox->GetStaticBox()->SetId(IDC_ENVIRONMENT_GROUP);
    // The group's controls are children of the static box, not of the dialog, as wxWidgets advises
    // for controls inside a wxStaticBoxSizer.
    wxWindow* box = environmentBox->GetStaticBox();
    auto* environmentRow = new wxBoxSizer(wxHORIZONTAL);
    m_environments = new wxChoice(box, IDC_ENVIRONMENT);
    m_environments->Bind(wxEVT_CHOICE, &CPrintDlg::OnEnvironment, this);
    environmentRow->Add(m_environments, 1, wxRIGHT, 6);
    auto* printer = new wxButton(box, IDC_PRINTER, "P&rinter");
    printer->Bind(wxEVT_BUTTON, &CPrintDlg::OnPrinter, this);
    environmentRow->Add(printer, 0, wxRIGHT, 6);
    auto* layout = new wxButton(box, IDC_LAYOUT, "La&yout...");
    layout->Bind(wxEVT_BUTTON, &CPrintDlg::OnLayout, this);
    environmentRow->Add(layout);
    environmentBox->Add(environmentRow, 0, wxEXPAND | wxALL, 4);
    environmentBox->Add(new wxStaticText(box, wxID_ANY,
                                         "Environment: a printer configuration for printing in a specific format."),
                        0, wxALL, 4);
    // Shown while "Print Re&port" is ticked.
    auto* reports = new CODListBox(box, IDC_REPORTS, wxDefaultPosition, wxSize(-1, 80));
    // Picking another report runs the same handler as the report check box, since the preview
    // permission depends on which report is selected.
    reports->Bind(wxEVT_LISTBOX, &CPrintDlg::OnReportSwitch, this);
    environmentBox->Add(reports, 0, wxEXPAND | wxALL, 4);
    environmentBox->Add(new wxCheckBox(box, IDC_SINGLE_NOTE, "As &Single Note"), 0, wxALL, 4);
    environmentBox->Add(new wxCheckBox(box, IDC_REPORT_FONT, "Use Report font settings instead of source's font"), 0,
                        wxALL, 4);
    top->Add(environmentBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    auto* rangeBox = new wxStaticBoxSizer(wxVERTICAL, this, "Range");
    rangeBox->GetStaticBox()->SetId(IDC_RANGE_GROUP);
    // wxRB_GROUP starts a new radio group here; the next button joins it, so setting one of the
    // two clears the other.
    rangeBox->Add(new wxRadioButton(rangeBox->GetStaticBox(), IDC_SELECTION, "Se&lection", wxDefaultPosition,
                                    wxDefaultSize, wxRB_GROUP),
                  0, wxALL, 4);
    rangeBox->Add(new wxRadioButton(rangeBox->GetStaticBox(), IDC_ITEMS, "Selected &Item(s)"), 0, wxALL, 4);
    middle->Add(rangeBox, 0, wxEXPAND | wxRIGHT, 8);

    auto* switches = new wxBoxSizer(wxVERTICAL);
    switches->Add(new wxCheckBox(this, IDC_CAPTIONS, "Print C&aptions"), 0, wxBOTTOM, 4);
    auto* headerRow = new wxBoxSizer(wxHORIZONTAL);
    auto* pageNumbers = new wxCheckBox(this, IDC_PAGE_NUMBERS, "Print Page Numbers");
    pageNumbers->Bind(wxEVT_CHECKBOX, &CPrintDlg::OnPageNumbers, this);
    headerRow->Add(pageNumbers, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* header = new wxButton(this, IDC_PAGE_HEADER, "&Page Header");
    header->Bind(wxEVT_BUTTON, &CPrintDlg::OnPageHeader, this);
    headerRow->Add(header);
    switches->Add(headerRow, 0, wxBOTTOM, 4);
    auto* report = new wxCheckBox(this, IDC_REPORT, "Print Re&port");
    report->Bind(wxEVT_CHECKBOX, &CPrintDlg::OnReportSwitch, this);
    switches->Add(report, 0, wxBOTTOM, 4);
    switches->Add(new wxCheckBox(this, IDC_FIT_IMAGE, "Fit image to page"), 0, wxBOTTOM, 4);
    auto* copiesRow = new wxBoxSizer(wxHORIZONTAL);
    copiesRow->Add(new wxStaticText(this, IDC_COPIES_CAPTION, "&Copies:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    copiesRow->Add(new wxTextCtrl(this, IDC_COPIES, "1", wxDefaultPosition, wxSize(60, -1)));
    switches->Add(copiesRow, 0, wxBOTTOM, 4);
    middle->Add(switches, 1);
    top->Add(middle, 0, wxEXPAND | wxALL, 8);

    // The text is only a placeholder; DoModal replaces it with m_message and hides the line when
    // that is empty.
    m_messageText = new wxStaticText(this, IDC_MESSAGE, "Static label");
    top->Add(m_messageText, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* outline = new wxButton(this, IDC_OUTLINE, "Outline");
    outline->Bind(wxEVT_BUTTON, &CPrintDlg::OnOutline, this);
    buttons->Add(outline, 0, wxRIGHT, 6);
    m_previewButton = new wxButton(this, IDC_PREVIEW, "Pre&view");
    m_previewButton->Bind(wxEVT_BUTTON, &CPrintDlg::OnPreview, this);
    buttons->Add(m_previewButton, 0, wxRIGHT, 18);
    m_print = new wxButton(this, IDC_PRINT, "Pri&nt");
    m_print->SetDefault();
    m_print->Bind(wxEVT_BUTTON, &CPrintDlg::OnPrint, this);
    buttons->Add(m_print, 0, wxRIGHT, 6);
    auto* close = new wxButton(this, IDC_CLOSE, "&Close");
    close->Bind(wxEVT_BUTTON, &CPrintDlg::OnClose, this);
    buttons->Add(close, 0, wxRIGHT, 6);
    AddHelpButton(this, buttons, IDC_HELP, kHelpTopic);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(top);

    // Enter stands for Print and Esc for Close, so the keyboard goes through the same handlers as
    // the buttons.
    SetAffirmativeId(IDC_PRINT);
    SetEscapeId(IDC_CLOSE);
    // The window's own close control also goes through Finish, which keeps the choices. Its result
    // differs from IDC_PRINT, so DoModal reports a cancel.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(Msg::IdCancel); });
    // The group's mnemonic moves the focus to the list inside it, as a group box's does.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // The modifiers must be exactly Alt: Alt+Shift+E is passed on. Skipping every other key is
        // needed, or the dialog would lose its normal keyboard handling.
        if (event.GetModifiers() == wxMOD_ALT && (event.GetKeyCode() == 'E' || event.GetKeyCode() == 'e'))
            m_environments->SetFocus();
        else
            event.Skip();
    });
}

// Copies m_choices into the controls and overwrites whatever they show. It changes values without
// raising the handlers bound in CreateControls, so it can be called from within them. It does not
// show or hide the report controls; that is left to ShowReportChoices.
void CPrintDlg::LoadControls()
{
    // Refilled only when a name changed: refilling the list takes the keyboard away from it.
    wxArrayString names;
    for (int slot = 0; slot < kPrintEnvironmentCount; ++slot)
        if (const CPrintEnvironment* environment = GetPrintEnvironment(slot))
            names.Add(CodePageToWx(environment->name));
    if (m_environments->GetStrings() != names)
        m_environments->Set(names);
    m_environments->SetSelection(m_choices.EnvironmentIndex());
    m_printerName->SetLabel(CodePageToWx(m_choices.PrinterName()));
    // ChangeValue, unlike SetValue, sends no text event.
    Control<wxTextCtrl>(this, IDC_COPIES)->ChangeValue(wxString::Format("%d", m_choices.copies));
    // Only the chosen button is set; the radio group clears the other one.
    Control<wxRadioButton>(this, m_choices.range == PRINT_RANGE_SELECTION ? IDC_SELECTION : IDC_ITEMS)->SetValue(true);
    Control<wxWindow>(this, IDC_SELECTION)->Enable(m_choices.SelectionEnabled());
    Control<wxCheckBox>(this, IDC_CAPTIONS)->SetValue(m_choices.printCaptions);
    Control<wxCheckBox>(this, IDC_FIT_IMAGE)->SetValue(m_choices.fitImageToPage);
    Control<wxCheckBox>(this, IDC_REPORT)->SetValue(m_choices.printReport);
    Control<wxCheckBox>(this, IDC_SINGLE_NOTE)->SetValue(m_choices.asSingleNote);
    Control<wxCheckBox>(this, IDC_REPORT_FONT)->SetValue(m_choices.useReportFont);
    // Page numbering comes from the shared page header settings, not from m_choices, so it stays
    // the same when another environment is chosen.
    const bool pageNumbers = ThePageHeader().printPageHeader != 0;
    Control<wxCheckBox>(this, IDC_PAGE_NUMBERS)->SetValue(pageNumbers);
    Control<wxWindow>(this, IDC_PAGE_HEADER)->Enable(pageNumbers);
}

// Copies the controls into m_choices and also into two shared objects, the report choice and the
// page header settings. These shared values change at once, before StoreIntoEnvironment is called.
void CPrintDlg::ReadControls()
{
    const std::string copies = WxToCodePage(Control<wxTextCtrl>(this, IDC_COPIES)->GetValue());
    const long count = std::strtol(copies.c_str(), nullptr, 10);
    // Keeps the copies within 1 to 9999. Text without a leading number parses as 0 and gives 1,
    // "12x" gives 12, and "20000" gives 9999, as does a number too large for long.
    m_choices.copies = count < 1 ? 1 : count > 9999 ? 9999 : int(count);
    m_choices.range = Control<wxRadioButton>(this, IDC_SELECTION)->GetValue() ? PRINT_RANGE_SELECTION : PRINT_RANGE_ITEMS;
    m_choices.printCaptions = Control<wxCheckBox>(this, IDC_CAPTIONS)->GetValue();
    m_choices.fitImageToPage = Control<wxCheckBox>(this, IDC_FIT_IMAGE)->GetValue();
    m_choices.printReport = Control<wxCheckBox>(this, IDC_REPORT)->GetValue();
    m_choices.asSingleNote = Control<wxCheckBox>(this, IDC_SINGLE_NOTE)->GetValue();
    m_choices.useReportFont = Control<wxCheckBox>(this, IDC_REPORT_FONT)->GetValue();
    const int selected = Control<CODListBox>(this, IDC_REPORTS)->GetSelection();
    // With no report selected the earlier index is kept, so the last choice is not replaced by
    // wxNOT_FOUND.
    if (selected != wxNOT_FOUND)
        m_choices.reportIndex = selected;
    CReportChoice& report = ThePrintReportChoice();
    // A report is printed only if reports are offered, the box is ticked and a list entry is
    // selected. The other fields are filled in regardless.
    report.print = m_reportsOffered && m_choices.printReport && selected != wxNOT_FOUND;
    report.join = m_choices.asSingleNote;
    report.plain = m_choices.useReportFont;
    report.index = m_choices.reportIndex;
    ThePageHeader().printPageHeader = Control<wxCheckBox>(this, IDC_PAGE_NUMBERS)->GetValue() ? 1 : 0;
}

// Sets both buttons from the current margins, so it has to run after anything that can alter the
// environment, the paper or the report. Only the verdict of ComputeMargins is used; the rectangle
// is dropped. Print also stays disabled while a preview is open, and Preview needs the permission
// of the selected report.
void CPrintDlg::CheckMargins()
{
    RECT margins{};
    const bool fits = m_job.ComputeMargins(margins, true);
    m_print->Enable(fits && !m_preview);
    m_previewButton->Enable(fits && m_previewAllowed && ReportPreviewAllowed());
}

// Reads the check box itself rather than m_choices.printReport, so the answer is right even before
// ReadControls has run. The const_cast is there only because Control takes a non-const window.
bool CPrintDlg::ReportChosen() const
{
    return m_reportsOffered && Control<wxCheckBox>(const_cast<CPrintDlg*>(this), IDC_REPORT)->GetValue();
}

bool CPrintDlg::ReportPreviewAllowed() const
{
    // Without a report there is nothing to restrict, so the preview is allowed as far as this
    // check goes.
    if (!ReportChosen())
        return true;
    const int selected = Control<CODListBox>(const_cast<CPrintDlg*>(this), IDC_REPORTS)->GetSelection();
    // The selection is tested first, so the host is never asked about index wxNOT_FOUND. A ticked
    // report box with no selected entry therefore disables Preview.
    return selected != wxNOT_FOUND && PrintHost().reports.Get().ReportDestination(selected) == 1;
}

// Switches to the environment that the selected report asks for. Callers run it after ReadControls
// and before they use m_choices.Environment(), so that the metrics and the preview work with the
// report's environment and not with the one selected before.
void CPrintDlg::TakeReportEnvironment()
{
    const int selected = Control<CODListBox>(this, IDC_REPORTS)->GetSelection();
    if (!ReportChosen() || selected == wxNOT_FOUND)
        return;
    const int slot = PrintHost().reports.Get().ReportEnvironment(selected);
    // A negative slot means the report names no environment; the current one stays in use.
    if (slot < 0)
        return;
    m_choices.UseEnvironment(slot);
    // Only the list and the printer name are refreshed. A full LoadControls would also rewrite the
    // other controls.
    m_environments->SetSelection(m_choices.EnvironmentIndex());
    m_printerName->SetLabel(CodePageToWx(m_choices.PrinterName()));
}

// Brings the dialog into its report or its normal form, according to the check box. With a report
// the environment list, Layout and the captions box are disabled, and the report list with its two
// options appears. Showing and hiding changes the space needed, so the window is sized again at
// the end.
void CPrintDlg::ShowReportChoices()
{
    const bool chosen = ReportChosen();
    auto* list = Control<CODListBox>(this, IDC_REPORTS);
    // Ticking the box with nothing selected picks the first report, so that report.print can
    // become true. An empty list is left without a selection.
    if (chosen && list->GetSelection() == wxNOT_FOUND && list->GetCount() > 0) {
        list->SetSelection(0);
        // Selecting from code sends no list event, so the list is told about the change directly.
        list->OnSelectionChanged();
    }
    for (int id : {IDC_REPORTS, IDC_SINGLE_NOTE, IDC_REPORT_FONT}) {
        Control<wxWindow>(this, id)->Show(chosen);
        Control<wxWindow>(this, id)->Enable(chosen);
    }
    auto* captions = Control<wxCheckBox>(this, IDC_CAPTIONS);
    if (chosen)
        captions->SetValue(false);
    captions->Enable(!chosen);
    m_environments->Enable(!chosen);
    Control<wxWindow>(this, IDC_LAYOUT)->Enable(!chosen);
    Control<wxWindow>(this, IDC_ENVIRONMENT_GROUP)
        ->SetLabel(chosen ? "To set print layout choose the appropriate Report item" : "&Environment");
    // The message gives way to the report controls and comes back when the box is cleared, unless
    // it is empty.
    m_messageText->Show(!chosen && !m_message.empty());
    if (GetSizer()) {
        GetSizer()->SetSizeHints(this);
        Layout();
    }
}

void CPrintDlg::OnReportSwitch(wxCommandEvent&)
{
    // This comes before CheckMargins because it may select the first report, and the preview
    // permission depends on the selection.
    ShowReportChoices();
    CheckMargins();
}

// Prepares the dialog for the current item and runs it. The steps build on each other: the choices
// are opened, then loaded into the controls, then the report list is filled, and only then can
// ShowReportChoices and CheckMargins judge the result. Any end other than IDC_PRINT is returned as
// Msg::IdCancel.
int CPrintDlg::DoModal()
{
    // The active item may offer its text selection (a note) or the outline options (a topic).
    CElementData* item = GetCurrentTarget();
    CPrintScope scope;
    // Without an active item the scope keeps its default values, and those decide about the
    // selection and the outline button.
    if (item)
        item->InitPrintScope(scope);
    // The text selection is proposed only when the item both offers it and wants it checked.
    m_choices.Open(scope.selectionEnabled && scope.selectionChecked);
    LoadControls();
    m_previewAllowed = true;
    Control<wxWindow>(this, IDC_OUTLINE)->Enable(scope.outlineEnabled);
    m_previewButton->Enable(m_previewAllowed);
    m_messageText->SetLabel(CodePageToWx(m_message));
    m_messageText->Show(!m_message.empty());
    // The reports the active item can feed; without any "Print Re&port" stays hidden and keeps
    // its value.
    const std::vector<std::string> reports = PrintHost().reports.Get().OfferedReports();
    m_reportsOffered = !reports.empty();
    auto* list = Control<CODListBox>(this, IDC_REPORTS);
    // The list is rebuilt for each showing, because the reports depend on the active item.
    list->Clear();
    for (const std::string& title : reports)
        list->Append(title.empty() ? std::string("Untitled") : title);
    // The remembered index may come from a longer list: index 4 is ignored when only three reports
    // are offered, and nothing is selected here.
    if (m_reportsOffered && m_choices.reportIndex >= 0 && m_choices.reportIndex < int(reports.size()))
        list->SetSelection(m_choices.reportIndex);
    list->OnSelectionChanged();
    Control<wxWindow>(this, IDC_REPORT)->Show(m_reportsOffered);
    Control<wxWindow>(this, IDC_REPORT)->Enable(m_reportsOffered);
    if (!m_reportsOffered)
        Control<wxCheckBox>(this, IDC_REPORT)->SetValue(false);
    ShowReportChoices();
    // Image fitting is offered only for an image item, and only when there are no reports to
    // choose from.
    Control<wxWindow>(this, IDC_FIT_IMAGE)->Show(!m_reportsOffered && item && item->AsImage());
    SetHelpTopic(kHelpTopic);
    SetTitle("Print");
    GetSizer()->SetSizeHints(this);
    Layout();
    CentreOnParent();
    // This sets the final state of Print and Preview, overriding the earlier enabling of Preview
    // if the margins do not fit.
    CheckMargins();
    // Finish sets this flag, so it must be cleared before each run or the dialog could not be
    // closed.
    m_closing = false;
    return ShowModal() == IDC_PRINT ? Msg::IdOk : Msg::IdCancel;
}

void CPrintDlg::EnablePrintButton(bool enable) { m_print->Enable(enable); }

// The controls are read before the environment changes, since LoadControls then overwrites them
// with the values of the new choice.
void CPrintDlg::OnEnvironment(wxCommandEvent&)
{
    ReadControls();
    m_choices.ChooseEnvironment(m_environments->GetSelection());
    LoadControls();
    CheckMargins();
}

// Lets the user change printer and paper in the system's page setup dialog, working on a copy of
// the environment's print data; a cancel leaves the environment untouched. Only the printer's name
// is refreshed afterwards, so unsaved entries in the other controls survive.
void CPrintDlg::OnPrinter(wxCommandEvent&)
{
    CPrintEnvironment& environment = m_choices.Environment();
    wxPageSetupDialogData setup(PrintDataOf(environment));
    wxPageSetupDialog dialog(this, &setup);
    if (dialog.ShowModal() != wxID_OK)
        return;
    TakePrintData(environment, dialog.GetPageSetupDialogData().GetPrintData());
    // The metrics are recomputed from the new print data before CheckMargins judges the buttons
    // again.
    ComputeScreenMetrics(environment);
    m_printerName->SetLabel(CodePageToWx(m_choices.PrinterName()));
    CheckMargins();
}

void CPrintDlg::OnLayout(wxCommandEvent&)
{
    CPrintEnvironment& environment = m_choices.Environment();
    float height = 0, width = 0;
    // The paper size goes from the job to the layout dialog in inches, height first.
    m_job.GetPaperSizeInches(height, width);
    CMarginsDlg layout(this, LayoutValuesOf(environment), IsMetricDisplay());
    layout.SetPaperSize(height, width);
    if (layout.DoModal() == CMarginsDlg::IDC_OK) {
        StoreLayoutValues(layout.GetValues(), environment);
        // Reading before loading keeps entries not yet stored, such as a typed number of copies.
        // The reload itself picks up an environment name that has changed.
        ReadControls();
        LoadControls();
        ComputeScreenMetrics(environment);
    }
    CheckMargins();
    // The layout dialog may have set its own help topic, so this dialog's topic is set again, as
    // after the other nested dialogs.
    SetHelpTopic(kHelpTopic);
}

// Writes the shared setting at once instead of waiting for ReadControls, so it already holds while
// the Page Header dialog is open.
void CPrintDlg::OnPageNumbers(wxCommandEvent&)
{
    const bool on = Control<wxCheckBox>(this, IDC_PAGE_NUMBERS)->GetValue();
    ThePageHeader().printPageHeader = on ? 1 : 0;
    Control<wxWindow>(this, IDC_PAGE_HEADER)->Enable(on);
}

void CPrintDlg::OnPageHeader(wxCommandEvent&)
{
    CPageHeaderSettings& settings = ThePageHeader();
    // Font and size are saved because the Page Header dialog writes them as soon as a font is
    // picked. The other settings are written only by its OK, so a cancel needs nothing more
    // undone.
    const LOGFONT font = settings.font;
    const int size = settings.fontSize;
    CPageHeaderDlg dialog(this);
    if (dialog.DoModal() != CPageHeaderDlg::IDC_OK) {
        settings.font = font;
        settings.fontSize = size;
    }
    SetHelpTopic(kHelpTopic);
}

void CPrintDlg::OnOutline(wxCommandEvent&)
{
    // A result of -1 skips the reload; after any other result the settings are read again.
    if (ShowOptionsDialog(kOutlineOptionsPage, this) != -1)
        LoadIniSettings(false);
    SetHelpTopic(kHelpTopic);
}

// Runs the preview modally on the stack, so the call returns only once the preview has closed.
// m_preview points to it for just that time and marks it as open for CheckMargins.
void CPrintDlg::OnPreview(wxCommandEvent&)
{
    // A second request while the preview is open brings it to the front instead of starting
    // another pass.
    if (m_preview) {
        m_preview->Iconize(false);
        m_preview->Raise();
        return;
    }
    ReadControls();
    TakeReportEnvironment();
    ComputeScreenMetrics(m_choices.Environment());
    m_choices.StoreIntoEnvironment();
    CPreviewWnd preview(this);
    m_preview = &preview;
    EnablePrintButton(false);
    const bool print = preview.Run(m_choices.Environment()) == CPreviewWnd::IDC_PRINT;
    // Must be cleared before PreviewClosed, because CheckMargins keeps Print disabled as long as
    // the pointer is set.
    m_preview = nullptr;
    PreviewClosed();
    if (print)
        PrintFromPreview();
}

void CPrintDlg::PreviewClosed()
{
    // The enabling is provisional: CheckMargins follows and disables Print again if the margins do
    // not fit.
    EnablePrintButton(true);
    CheckMargins();
    Raise();
}

void CPrintDlg::PrintFromPreview()
{
    // The event only satisfies the handler's signature. OnPrint is called directly and repeats the
    // whole read and store sequence, then ends this dialog too.
    wxCommandEvent press(wxEVT_BUTTON, IDC_PRINT);
    OnPrint(press);
}

// Stores everything before Finish, which for IDC_PRINT neither reads nor stores again.
void CPrintDlg::OnPrint(wxCommandEvent&)
{
    ReadControls();
    TakeReportEnvironment();
    ComputeScreenMetrics(m_choices.Environment());
    m_choices.StoreIntoEnvironment();
    Finish(IDC_PRINT);
}

void CPrintDlg::OnClose(wxCommandEvent&) { Finish(IDC_CLOSE); }

// Ends the modal loop once; a further call during closing does nothing. Closing without printing
// still reads and stores the choices, so a cancel drops the print job but not the settings.
void CPrintDlg::Finish(int result)
{
    if (m_closing)
        return;
    m_closing = true;
    if (result != IDC_PRINT) {
        ReadControls();
        m_choices.StoreIntoEnvironment();
    }
    // EndModal is valid only for a dialog that is being shown modally.
    if (IsModal())
        EndModal(result);
}

// Builds the dialog and fills it from the shared page header settings. Position, alignment and
// format stay in the controls until OnOk, while a font is stored as soon as it is picked.
CPageHeaderDlg::CPageHeaderDlg(wxWindow* parent) : wxDialog(parent, IDD, "Page Header")
{
    const CPageHeaderSettings& settings = ThePageHeader();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    auto* position = new wxStaticBoxSizer(wxVERTICAL, this, "Position");
    position->Add(new wxRadioButton(position->GetStaticBox(), IDC_TOP, "Top", wxDefaultPosition, wxDefaultSize,
                                    wxRB_GROUP),
                  0, wxALL, 4);
    position->Add(new wxRadioButton(position->GetStaticBox(), IDC_BOTTOM, "Bottom"), 0, wxALL, 4);
    groups->Add(position, 0, wxEXPAND | wxRIGHT, 8);
    auto* alignment = new wxStaticBoxSizer(wxVERTICAL, this, "Alignment");
    alignment->Add(new wxRadioButton(alignment->GetStaticBox(), IDC_LEFT, "Left", wxDefaultPosition, wxDefaultSize,
                                     wxRB_GROUP),
                   0, wxALL, 4);
    alignment->Add(new wxRadioButton(alignment->GetStaticBox(), IDC_CENTER, "Center"), 0, wxALL, 4);
    alignment->Add(new wxRadioButton(alignment->GetStaticBox(), IDC_RIGHT, "Right"), 0, wxALL, 4);
    groups->Add(alignment, 0, wxEXPAND | wxRIGHT, 8);
    auto* font = new wxButton(this, IDC_FONT, "&Font");
    font->Bind(wxEVT_BUTTON, &CPageHeaderDlg::OnFont, this);
    groups->Add(font, 0, wxALIGN_TOP);
    top->Add(groups, 0, wxALL, 8);

    auto* formatRow = new wxBoxSizer(wxHORIZONTAL);
    formatRow->Add(new wxStaticText(this, wxID_ANY, "Format string"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    formatRow->Add(new wxTextCtrl(this, IDC_FORMAT, CodePageToWx(settings.format)), 1);
    top->Add(formatRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    // The resource's tab stops are shown as line breaks.
    top->Add(new wxStaticText(this, wxID_ANY,
                              "The following macro substitutions can be used\n%D - current date\n%T - current time\n"
                              "%P - page number"),
             0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* buttons = NewOkCancelRow(this, {.okId = IDC_OK, .cancelId = IDC_CANCEL, .helpId = IDC_HELP, .okText = "&OK",
                                          .cancelText = "&Cancel"});
    FindWindow(IDC_OK)->Bind(wxEVT_BUTTON, &CPageHeaderDlg::OnOk, this);
    BindHelpButton(FindWindow(IDC_HELP), kHelpTopic);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    SetSizerAndFit(top);
    SetAffirmativeId(IDC_OK);
    SetEscapeId(IDC_CANCEL);

    SetHelpTopic(CPrintDlg::kHelpTopic);
    Control<wxRadioButton>(this, settings.onTop ? IDC_TOP : IDC_BOTTOM)->SetValue(true);
    // The position in this array is the stored alignment: 0 is left, 1 center and 2 right. OnOk
    // uses the same order, so both arrays must be changed together.
    const int alignIds[] = {IDC_LEFT, IDC_CENTER, IDC_RIGHT};
    for (int i = 0; i < 3; ++i)
        Control<wxRadioButton>(this, alignIds[i])->SetValue(settings.align == i);
    CentreOnParent();
}

int CPageHeaderDlg::DoModal() { return ShowModal(); }

void CPageHeaderDlg::OnFont(wxCommandEvent&)
{
    CPageHeaderSettings& settings = ThePageHeader();
    LOGFONT font = settings.font;
    // The size is kept apart from the font and travels in lfHeight only for the font dialog. With
    // fontSize 10 the dialog starts at 10; if it returns 12, fontSize becomes 12 and the stored
    // font has lfHeight 0.
    font.lfHeight = settings.fontSize;
    // The font dialog requires a colour, but the result is not kept.
    COLORREF colour = 0;
    if (!ChooseFontDialog(font, colour, 0, this))
        return;
    // The change takes effect at once; the print dialog puts it back after Cancel.
    settings.fontSize = font.lfHeight;
    font.lfHeight = 0;
    settings.font = font;
}

// Copies position, alignment and format into the shared settings. The font is already there, put
// in by OnFont.
void CPageHeaderDlg::OnOk(wxCommandEvent&)
{
    CPageHeaderSettings& settings = ThePageHeader();
    settings.onTop = Control<wxRadioButton>(this, IDC_TOP)->GetValue();
    const int alignIds[] = {IDC_LEFT, IDC_CENTER, IDC_RIGHT};
    for (int i = 0; i < 3; ++i)
        if (Control<wxRadioButton>(this, alignIds[i])->GetValue()) {
            // The index is stored, not the control id: Right is saved as 2.
            settings.align = i;
            break;
        }
    settings.format = WxToCodePage(Control<wxTextCtrl>(this, IDC_FORMAT)->GetValue());
    EndModal(IDC_OK);
}

namespace {

// A job's print dialog: the window is made only when the job shows it.
class CPrintDialogOfJob : public IPrintDialog
{
public:
    explicit CPrintDialogOfJob(CPrintJob& job) : m_job(job) {}
    int DoModal() override
    {
        CPrintEnvironment* environment = GetCurrentEnvironment();
        // Without a current environment there is nothing to edit, so the job gets a cancel and no
        // window appears.
        if (!environment)
            return Msg::IdCancel;
        // The dialog lives only for this call. Its parent is the application's top window, or none
        // if there is no application object.
        CPrintDlg dialog(m_job, *environment, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
        // Published only while the dialog runs, so that EnablePrintButton reaches a living window
        // and is ignored before and after.
        m_shown = &dialog;
        const int result = dialog.DoModal();
        m_shown = nullptr;
        return result;
    }
    void EnablePrintButton(bool enable) override
    {
        if (m_shown)
            m_shown->EnablePrintButton(enable);
    }

private:
    CPrintJob& m_job;
    CPrintDlg* m_shown = nullptr;
};

// Lets the host create print dialogs through an interface, without depending on the window
// classes. Each job gets its own object, which refers to the job and must not outlive it.
class CPrintDialogMaker final : public IPrintDialogMaker
{
public:
    std::unique_ptr<IPrintDialog> NewPrintDialog(CPrintJob& job) override
    {
        return std::make_unique<CPrintDialogOfJob>(job);
    }
};

} // namespace

void InstallPrintDialog()
{
    // The host is given a plain pointer, so the maker is static and stays valid after this
    // function returns.
    static CPrintDialogMaker maker;
    PrintHost().printDialog.Install(&maker);
}
