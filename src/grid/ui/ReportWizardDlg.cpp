/*
 * Puts windows around a CReportWizardModel, which holds the answers and decides the order of the
 * pages. A page fills its controls from the model in Enter when it is shown and hands them back in
 * Leave or NextPage when it is left. Pages name each other by the model's page numbers, which the
 * sheet maps to page windows. The two insert dialogs serve the pattern page, and
 * InstallReportCommands connects the wizard and the report commands to the main frame.
 */
#include "grid/ui/ReportWizardDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/ui/MainFRM.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/ui/ToolTipListBox.h"
#include "database/DatabaseData.h"
#include "grid/ReportCommands.h"
#include "grid/ui/WizardPageTitle.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"
#include "views/ItemCommands.h"

namespace {

// The position in this list is the destination number exchanged with the model, so Selector is 1;
// reordering the entries would change the meaning of the number.
const char* const kDestinations[] = {"Printer", "Selector", "Clipboard", "E-Mail"};
// The position is also the field type that CInsertFieldDlg returns, so Date is 3.
const char* const kFieldTypes[] = {"Text", "Numeric", "Currency", "Date", "Combo"};
constexpr int kInsertFieldHelp = 195;
constexpr int kInsertMarkerHelp = 196;

wxStaticText* HelpText(wxWindow* parent, const char* text, int id = wxID_ANY)
{
    auto* help = new wxStaticText(parent, id, text);
    help->Wrap(440);
    return help;
}

void Refuse(const char* text) { SafeMessageBox(text, Msg::IconStop); }

} // namespace

// ---- the page base -----------------------------------------------------------------------------

CReportWizardPage::CReportWizardPage(CReportWizard_PropertySheet* sheet, int dialog)
    : wxWizardPage(sheet), m_sheet(sheet)
{
    // The dialog number doubles as the window id, which the sheet reads back as the key of its
    // page map.
    SetId(dialog);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CReportWizardPage::OnChanging, this);
}

CReportWizardModel& CReportWizardPage::Model() const { return m_sheet->GetModel(); }

// A number without a page gives null, which wxWizard takes as no page to go back to.
wxWizardPage* CReportWizardPage::GetPrev() const { return m_sheet->PageOf(PrevPage()); }

// Before the page's Next is pressed its button must read "Next >": any page will do until the
// press decides.
wxWizardPage* CReportWizardPage::GetNext() const { return m_next ? m_sheet->PageOf(m_next) : nullptr; }

// The wizard asks the forward move's page after this, so the rules that may ask questions run here.
bool CReportWizardPage::TransferDataFromWindow()
{
    // Leave has to come first: it stores the controls in the model, and some pages choose their
    // m_next there, which NextPage then only returns.
    Leave(true);
    // Zero marks a last page: NextPage is not asked, GetNext stays null and the wizard shows
    // Finish.
    if (m_next)
        m_next = NextPage();
    return true;
}

void CReportWizardPage::OnChanging(wxWizardEvent& event)
{
    // Only a backward move is stored here, with false so that the page can tell the directions
    // apart; TransferDataFromWindow covers the forward move.
    if (!event.GetDirection())
        Leave(false);
    event.Skip();
}

// ---- select page -------------------------------------------------------------------------------

CPage_ReportWizardSelect::CPage_ReportWizardSelect(CReportWizard_PropertySheet* sheet)
    : CReportWizardPage(sheet, CReportWizardModel::kSelectPage)
{
    // Any page number other than zero serves here, since NextFromSelect picks the real one when
    // Next is pressed.
    m_next = CReportWizardModel::kPatternPage;
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(NewWizardPageTitle(this, "Select Data Source for the Report", 1), 0, wxBOTTOM, 8);
    all->Add(HelpText(this,
                      "Select the type of the Report data source. If you choose Note, enter a Data Marker. In "
                      "\"Destination\" enter where you want to direct the Reportoutput."),
             0, wxBOTTOM, 10);
    auto* fields = new wxFlexGridSizer(2, 6, 8);
    fields->Add(new wxStaticText(this, wxID_ANY, "Destination"), 0, wxALIGN_CENTER_VERTICAL);
    m_destination = new wxChoice(this, IDC_RW_DESTINATION);
    for (const char* entry : kDestinations)
        m_destination->Append(entry);
    fields->Add(m_destination);
    fields->Add(new wxStaticText(this, wxID_ANY, "Marker"), 0, wxALIGN_CENTER_VERTICAL);
    m_marker = new wxTextCtrl(this, IDC_RW_MARKER, wxEmptyString, wxDefaultPosition, wxSize(200, -1));
    fields->Add(m_marker);
    all->Add(fields, 0, wxBOTTOM, 10);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Data Source");
    m_note = new wxRadioButton(group->GetStaticBox(), IDC_RW_NOTE, "Note", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_database = new wxRadioButton(group->GetStaticBox(), IDC_RW_DATABASE, "Database (Grid)");
    m_form = new wxRadioButton(group->GetStaticBox(), IDC_RW_FORM, "Form");
    for (wxRadioButton* button : {m_note, m_database, m_form}) {
        group->Add(button, 0, wxALL, 3);
        // All three buttons share one handler, which reads the group's state afresh instead of
        // relying on which button sent the event.
        button->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateMarker(); });
    }
    all->Add(group, 0, wxEXPAND);
    SetSizerAndFit(all);
}

int CPage_ReportWizardSelect::ChosenKind() const
{
    if (m_database->GetValue())
        return CReportWizardModel::kDatabaseSource;
    if (m_form->GetValue())
        return CReportWizardModel::kFormSource;
    // Note is also the answer when no button is set.
    return CReportWizardModel::kNoteSource;
}

// The marker applies to a note source only, so the other sources grey it out.
void CPage_ReportWizardSelect::UpdateMarker() { m_marker->Enable(ChosenKind() == CReportWizardModel::kNoteSource); }

void CPage_ReportWizardSelect::Enter()
{
    const CReportWizardModel& model = Model();
    wxRadioButton* buttons[] = {m_note, m_database, m_form};
    // The array order gives the source numbers: 0 note, 1 database, 2 form. The clamp keeps a
    // stray number inside the array, so 7 would select the form.
    buttons[std::clamp(model.sourceKind, 0, 2)]->SetValue(true);
    m_destination->SetSelection(std::clamp(model.destination, 0, 3));
    // ChangeValue, unlike SetValue, sends no text event.
    m_marker->ChangeValue(CodePageToWx(model.marker));
    // Setting a radio button from code sends no event, so the marker box is brought up to date by
    // hand.
    UpdateMarker();
}

int CPage_ReportWizardSelect::NextPage()
{
    // No selection is -1 and counts as the first entry, Printer.
    const int destination = std::max(0, m_destination->GetSelection());
    // The question is passed as a function, so the model decides whether it is asked at all.
    return Model().NextFromSelect(ChosenKind(), destination, WxToCodePage(m_marker->GetValue()), [] {
        return AskYesNo("Do you want to select a pattern for the Report?", Msg::IdiQuestion);
    });
}

// ---- source page -------------------------------------------------------------------------------

CPage_ReportWizardSelectDB::CPage_ReportWizardSelectDB(CReportWizard_PropertySheet* sheet)
    : CReportWizardPage(sheet, CReportWizardModel::kSourcePage)
{
    m_next = CReportWizardModel::kDataPage;
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(NewWizardPageTitle(this, "Select Pattern", 1), 0, wxBOTTOM, 8);
    m_help = HelpText(this, "", IDC_RW_HELP_TEXT);
    all->Add(m_help, 0, wxEXPAND | wxBOTTOM, 10);
    m_group = new wxStaticBoxSizer(wxVERTICAL, this, "Databases");
    m_group->GetStaticBox()->SetId(1332);
    m_list = new CODListBox(m_group->GetStaticBox(), IDC_RW_DESTINATION, wxDefaultPosition, wxSize(420, 180));
    m_group->Add(m_list, 1, wxEXPAND | wxALL, 4);
    all->Add(m_group, 1, wxEXPAND);
    SetSizerAndFit(all);
}

void CPage_ReportWizardSelectDB::Enter()
{
    const bool databases = Model().sourceKind == CReportWizardModel::kDatabaseSource;
    m_help->SetLabel(databases ? "Please select a Database from the list. Fields from this Database will be used in "
                                 "the Report."
                               : "Please select a Form from the list. Fields from this Form will be used in the Report.");
    // A new label loses the earlier line breaks and has to be wrapped again.
    m_help->Wrap(440);
    m_group->GetStaticBox()->SetLabel(databases ? "Databases" : "Forms");
    // The items are kept in the order of the list lines, because Leave passes the selected
    // position together with this vector.
    m_items = Model().SourceItems();
    m_list->Clear();
    // A caption the line cuts shows whole in the list's title tip.
    for (CElementData* item : m_items)
        m_list->Append(CReportWizardModel::SourceCaption(item));
    // Both pointers are brought to the base type so that they can be compared with the listed
    // items.
    CElementData* chosen = databases ? static_cast<CElementData*>(Model().database)
                                     : static_cast<CElementData*>(Model().form);
    // Nothing is selected when the model has no source yet or its source is not in the list.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == chosen)
            m_list->SetSelection(int(i));
    // Selecting from code sends no event, so the list is told of the change directly.
    m_list->OnSelectionChanged();
    Layout();
}

void CPage_ReportWizardSelectDB::Leave(bool forward)
{
    // The position may be wxNOT_FOUND, and it is the model that deals with that case. Its answer
    // becomes the next page.
    m_next = Model().LeaveSource(m_items, m_list->GetSelection(), forward);
}

// Leave has already made the choice, so this only reports it.
int CPage_ReportWizardSelectDB::NextPage() { return m_next; }

// ---- pattern page ------------------------------------------------------------------------------

CPage_ReportWizardDB::CPage_ReportWizardDB(CReportWizard_PropertySheet* sheet)
    : CReportWizardPage(sheet, CReportWizardModel::kPatternPage)
{
    m_next = CReportWizardModel::kDataPage;
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(NewWizardPageTitle(this, "Prepare the Report template", 1), 0, wxBOTTOM, 8);
    all->Add(HelpText(this,
                      "Please, select fields of the source Database and click \"Insert\" to add them to Report, "
                      "or,if you use Note as the Report source, then enter the data you need to insert into "
                      "report text.",
                      IDC_RW_HELP_TEXT),
             0, wxBOTTOM, 10);
    auto* group = new wxStaticBoxSizer(wxHORIZONTAL, this, "Result");
    m_list = new wxListBox(group->GetStaticBox(), IDC_RW_RESULT, wxDefaultPosition, wxSize(320, 180));
    group->Add(m_list, 1, wxEXPAND | wxALL, 4);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* insert = new wxButton(group->GetStaticBox(), IDC_RW_INSERT, "&Insert");
    auto* remove = new wxButton(group->GetStaticBox(), IDC_RW_REMOVE, "&Remove");
    buttons->Add(insert, 0, wxBOTTOM, 6);
    buttons->Add(remove);
    group->Add(buttons, 0, wxALL, 4);
    all->Add(group, 1, wxEXPAND);
    SetSizerAndFit(all);
    insert->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsert(); });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); });
}

void CPage_ReportWizardDB::Enter()
{
    m_list->Clear();
    for (const auto& field : Model().patternFields) {
        const int at = m_list->Append(CodePageToWx(field.name));
        // The type number is stored in the pointer value itself; nothing is allocated, so removing
        // a line needs no clean-up.
        m_list->SetClientData(at, reinterpret_cast<void*>(intptr_t(field.type)));
    }
}

void CPage_ReportWizardDB::OnInsert()
{
    const int selected = m_list->GetSelection();
    // The position is worked out before the dialog opens; the dialog is modal, so the list cannot
    // be edited by the user in between.
    const int at = Model().InsertPosition(selected, int(m_list->GetCount()));
    // A note source has markers instead of typed fields, so it asks for a name only, and the line
    // gets a fixed data value in place of a type.
    if (Model().sourceKind == CReportWizardModel::kNoteSource) {
        CInsertMarkerDlg dialog(this);
        if (dialog.ShowModal() != wxID_OK)
            return;
        m_list->Insert(dialog.name, unsigned(at));
        m_list->SetClientData(unsigned(at), reinterpret_cast<void*>(intptr_t(CReportWizardModel::kNoteMarkerData)));
        return;
    }
    CInsertFieldDlg dialog(this);
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_list->Insert(dialog.name, unsigned(at));
    m_list->SetClientData(unsigned(at), reinterpret_cast<void*>(intptr_t(dialog.type)));
}

void CPage_ReportWizardDB::OnRemove()
{
    const int selected = m_list->GetSelection();
    // Without a selected line there is nothing to remove, and the question is not asked.
    if (selected == wxNOT_FOUND)
        return;
    const bool note = Model().sourceKind == CReportWizardModel::kNoteSource;
    if (!AskYesNo(note ? "Remove marker?" : "Remove field?", Msg::IdiQuestion))
        return;
    m_list->Delete(unsigned(selected));
}

void CPage_ReportWizardDB::Leave(bool forward)
{
    // The list is the working copy: inserted and removed lines reach the model only here, in list
    // order, each as a name with its type number.
    std::vector<std::pair<std::string, int>> entries;
    for (unsigned i = 0; i < m_list->GetCount(); ++i)
        entries.emplace_back(WxToCodePage(m_list->GetString(i)), int(reinterpret_cast<intptr_t>(m_list->GetClientData(i))));
    // The entries are handed over in both directions, so going back does not lose them.
    m_next = Model().LeavePattern(entries, forward);
}

int CPage_ReportWizardDB::NextPage() { return m_next; }

// ---- report data pages -------------------------------------------------------------------------

CPage_ReportWizardFinish::CPage_ReportWizardFinish(CReportWizard_PropertySheet* sheet, bool email)
    : CReportWizardPage(sheet, email ? CReportWizardModel::kEMailDataPage : CReportWizardModel::kDataPage),
      m_email(email)
{
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(NewWizardPageTitle(this, "Report Data", 1), 0, wxBOTTOM, 8);
    all->Add(HelpText(this, email ? "Please, enter the text to be used in your Report. If you want to insert some "
                                    "specific data from your data source, pick the Field name from the list and "
                                    "click \"Insert Marker\"."
                                  : "Enter your report text here. To insert some specific data from your data "
                                    "source, pick a Field name and click \"Insert Marker\"."),
             0, wxBOTTOM, 8);
    auto* insertGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, "Insert Marker");
    wxWindow* insertBox = insertGroup->GetStaticBox();
    insertGroup->Add(new wxStaticText(insertBox, wxID_ANY, "Field name"), 0, wxALL, 4);
    m_fields = new wxListBox(insertBox, IDC_RW_FIELDS, wxDefaultPosition, wxSize(220, email ? 70 : 100));
    insertGroup->Add(m_fields, 1, wxEXPAND | wxALL, 4);
    auto* insert = new wxButton(insertBox, IDC_RW_INSERT_MARKER, "&Insert Marker");
    insertGroup->Add(insert, 0, wxALL, 4);
    all->Add(insertGroup, 0, wxEXPAND | wxBOTTOM, 8);
    // The address and subject boxes exist only on the e-mail variant; Enter and Leave test m_email
    // before they touch them.
    if (email) {
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Report E-mail parameters");
        wxWindow* box = group->GetStaticBox();
        auto* grid = new wxFlexGridSizer(2, 4, 6);
        grid->AddGrowableCol(1);
        // Adds one labelled line and returns its edit box for the member that keeps it.
        auto row = [&](const char* label, int id) {
            grid->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
            auto* edit = new wxTextCtrl(box, id);
            grid->Add(edit, 1, wxEXPAND);
            return edit;
        };
        m_to = row("&To:", IDC_RW_TO);
        m_cc = row("&CC:", IDC_RW_CC);
        m_bcc = row("&BCC:", IDC_RW_BCC);
        m_subject = row("&Subject:", IDC_RW_SUBJECT);
        grid->Add(new wxStaticText(box, wxID_ANY, "&Message:"));
        m_text = new wxTextCtrl(box, IDC_RW_TEXT, wxEmptyString, wxDefaultPosition, wxSize(-1, 100), wxTE_MULTILINE);
        grid->Add(m_text, 1, wxEXPAND);
        group->Add(grid, 1, wxEXPAND | wxALL, 4);
        all->Add(group, 1, wxEXPAND);
    } else {
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Report Text");
        m_text = new wxTextCtrl(group->GetStaticBox(), IDC_RW_TEXT, wxEmptyString, wxDefaultPosition, wxSize(440, 160),
                                wxTE_MULTILINE);
        group->Add(m_text, 1, wxEXPAND | wxALL, 4);
        all->Add(group, 1, wxEXPAND);
    }
    SetSizerAndFit(all);
    insert->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsertMarker(); });
}

void CPage_ReportWizardFinish::Enter()
{
    CReportWizardModel& model = Model();
    // This must run before the controls are filled, because the fields and the text are read from
    // the model right after it.
    model.PrepareDataPage();
    m_fields->Clear();
    // The lines follow the order of patternFields, so a selected position can be passed straight
    // to MarkerFor.
    for (const auto& field : model.patternFields)
        m_fields->Append(CodePageToWx(field.name));
    m_text->ChangeValue(CodePageToWx(model.patternText));
    if (m_email) {
        m_to->ChangeValue(CodePageToWx(model.to));
        m_cc->ChangeValue(CodePageToWx(model.cc));
        m_bcc->ChangeValue(CodePageToWx(model.bcc));
        m_subject->ChangeValue(CodePageToWx(model.subject));
    }
}

void CPage_ReportWizardFinish::OnInsertMarker()
{
    const int entry = m_fields->GetSelection();
    if (entry == wxNOT_FOUND)
        return;
    long from = 0, to = 0;
    // With no text selected both ends are the caret position.
    m_text->GetSelection(&from, &to);
    const wxString inserted = CodePageToWx(Model().MarkerFor(entry));
    // The marker goes in front of the selected text and does not replace it, as moving the
    // insertion point clears the selection first.
    m_text->SetInsertionPoint(from);
    m_text->WriteText(inserted);
    m_text->SetFocus();
    // The selection is put back around the same characters: with 5 to 9 selected and a marker of 8
    // characters it becomes 13 to 17. Without a selection the caret ends up right behind the
    // marker, ready for the next one.
    m_text->SetSelection(from + long(inserted.length()), to + long(inserted.length()));
}

void CPage_ReportWizardFinish::Leave(bool forward)
{
    (void)forward;
    CReportWizardModel& model = Model();
    // The edit's line ends are the note's carriage returns.
    wxString text = m_text->GetValue();
    // The text control reports its line ends as "\n", so this one replacement covers them: "a\nb"
    // becomes "a\rb".
    text.Replace("\n", "\r");
    model.patternText = WxToCodePage(text);
    if (m_email) {
        model.to = WxToCodePage(m_to->GetValue());
        model.cc = WxToCodePage(m_cc->GetValue());
        model.bcc = WxToCodePage(m_bcc->GetValue());
        model.subject = WxToCodePage(m_subject->GetValue());
    }
}

// ---- the sheet ---------------------------------------------------------------------------------

CReportWizard_PropertySheet::CReportWizard_PropertySheet(wxWindow* parent)
    : wxWizard(parent, wxID_ANY, "Report Wizard")
{
    // The pages are child windows of the sheet, which destroys them; the array is needed only
    // while they are registered.
    CReportWizardPage* pages[] = {
        new CPage_ReportWizardSelect(this),
        new CPage_ReportWizardSelectDB(this),
        new CPage_ReportWizardDB(this),
        new CPage_ReportWizardFinish(this, false),
        new CPage_ReportWizardFinish(this, true),
    };
    for (CReportWizardPage* page : pages) {
        m_pages[page->GetId()] = page;
        // The pages are not linked in a fixed chain, so each is added here to make the wizard
        // large enough for the biggest one.
        GetPageAreaSizer()->Add(page);
    }
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &CReportWizard_PropertySheet::OnPageChanged, this);
}

wxWizardPage* CReportWizard_PropertySheet::PageOf(int dialog) const
{
    // A lookup with find leaves the map unchanged for an unknown number, and the null result tells
    // the wizard that there is no such page.
    const auto found = m_pages.find(dialog);
    return found == m_pages.end() ? nullptr : found->second;
}

void CReportWizard_PropertySheet::OnPageChanged(wxWizardEvent& event)
{
    // This runs for moves in both directions, so a page shown again is refilled from the model and
    // picks up what other pages changed.
    if (auto* page = dynamic_cast<CReportWizardPage*>(event.GetPage()))
        page->Enter();
    event.Skip();
}

bool CReportWizard_PropertySheet::Run()
{
    // The start page depends on the model, so the model has to be filled in before Run is called.
    auto* first = static_cast<CReportWizardPage*>(PageOf(m_model.StartPage()));
    return RunWizard(first);
}

// ---- insert dialogs ----------------------------------------------------------------------------

CInsertFieldDlg::CInsertFieldDlg(wxWindow* parent) : wxDialog(parent, 1330, "Insert Field")
{
    auto* all = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, "Field Name"), 0, wxALIGN_CENTER_VERTICAL);
    m_name = new wxTextCtrl(this, IDC_RW_FIELD_NAME, wxEmptyString, wxDefaultPosition, wxSize(200, -1));
    grid->Add(m_name);
    grid->Add(new wxStaticText(this, wxID_ANY, "Field Type"), 0, wxALIGN_CENTER_VERTICAL);
    m_type = new wxChoice(this, IDC_RW_FIELD_TYPE);
    for (const char* type : kFieldTypes)
        m_type->Append(type);
    grid->Add(m_type);
    all->Add(grid, 0, wxALL, 10);
    all->Add(NewOkCancelRow(this, {.helpId = wxID_HELP, .okText = "&OK", .cancelText = "&Cancel"}), 0,
             wxALIGN_RIGHT | wxALL, 6);
    SetSizerAndFit(all);
    // The topic is set when the dialog opens, and the Help button shows the topic that is current
    // at that moment.
    SetHelpTopic(kInsertFieldHelp);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); }, wxID_HELP);
}

void CInsertFieldDlg::OnOK()
{
    // A refused entry returns before EndModal, so the dialog stays open with what was typed.
    if (m_name->GetValue().empty()) {
        Refuse("Please enter the Field name.");
        return;
    }
    if (m_type->GetSelection() == wxNOT_FOUND) {
        Refuse("Please select the Field type.");
        return;
    }
    // The caller reads these members after wxID_OK; they are set only once both checks have
    // passed.
    name = m_name->GetValue();
    // The position in kFieldTypes is the type, so Currency gives 2.
    type = m_type->GetSelection();
    EndModal(wxID_OK);
}

CInsertMarkerDlg::CInsertMarkerDlg(wxWindow* parent) : wxDialog(parent, 23055, "Insert Note Marker")
{
    auto* all = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Marker"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_name = new wxTextCtrl(this, IDC_RW_MARKER_NAME, wxEmptyString, wxDefaultPosition, wxSize(200, -1));
    row->Add(m_name);
    all->Add(row, 0, wxALL, 10);
    all->Add(NewOkCancelRow(this, {.helpId = wxID_HELP, .okText = "&OK", .cancelText = "&Cancel"}), 0,
             wxALIGN_RIGHT | wxALL, 6);
    SetSizerAndFit(all);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        // Here the topic is set at the press of the button, just before it is shown.
        SetHelpTopic(kInsertMarkerHelp);
        ShowHelpTopic();
    }, wxID_HELP);
}

void CInsertMarkerDlg::OnOK()
{
    // Only an empty name is refused; a name made of spaces passes.
    if (m_name->GetValue().empty()) {
        Refuse("Please enter marker name.");
        return;
    }
    name = m_name->GetValue();
    EndModal(wxID_OK);
}

// ---- the commands ------------------------------------------------------------------------------

void InstallReportCommands(CMainFrame& frame)
{
    // The runner keeps a reference to the frame as parent of each wizard, so the frame must exist
    // whenever the runner is called.
    SetReportWizardRunner([&frame](CReportWizardModel& model) {
        CReportWizard_PropertySheet wizard(&frame);
        // The wizard works on a copy. Cancelling returns false before the copy back, which leaves
        // the caller's model as it was.
        wizard.GetModel() = model;
        if (!wizard.Run())
            return false;
        model = wizard.GetModel();
        return true;
    });
    // The second function is asked for the enabled state at each interface update, so the menu
    // follows the current state of the program.
    frame.SetCommandHandler(ID_INSERT_REPORT, [] { OnInsertReport(); }, [](wxUpdateUIEvent& event) {
        CItemCommandState state;
        OnUpdateInsertReport(state);
        event.Enable(state.enabled);
    });
    // Both functions copy the command number, since the loop variable no longer exists when they
    // are called.
    for (int command : {ID_REPORT_FROM_DATABASE, ID_REPORT_FROM_FORM})
        frame.SetCommandHandler(command, [command] { OnMakeReport(command); }, [command](wxUpdateUIEvent& event) {
            CItemCommandState state;
            OnUpdateReportCommands(command, state);
            event.Enable(state.enabled);
        });
}
