/*
 * Edits a data file's automatic archiving options and asks before an automatic run starts. The
 * options dialog works on its own copy of the settings, and ShowAutoArchiveOptions writes that
 * copy back to the file only after OK. The confirmation can open the same options from its
 * Preferences button. Its "Don't show again" tick clears theAppSettings.askAutoArchive, after
 * which ConfirmAutoArchiveWithDialog answers yes without asking.
 */
#include "dialogs/ui/AutoArchiveDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <cstdio>
#include <cstdlib>

#include "app/AppSettings.h"
#include "dialogs/ui/DataFileDialogs.h"
#include "datafiles/ItemArchiver.h"
#include "foundation/HelpTopic.h"
#include "foundation/UtilFiles.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kIdHelp = wxID_HELP;

wxTextCtrl* NumberEdit(wxWindow* parent, int id, int32_t value)
{
    // The digit filter refuses letters and a minus sign as they are typed, so NumberOf needs no
    // error path for them.
    auto* edit = new wxTextCtrl(parent, id, wxString::Format("%d", int(value)), wxDefaultPosition, wxSize(60, -1), 0,
                                wxTextValidator(wxFILTER_DIGITS));
    return edit;
}

// An empty box reads as 0. Base 10 is given outright, so "010" is ten and not an octal eight.
int32_t NumberOf(wxTextCtrl* edit) { return int32_t(std::strtol(WxToCodePage(edit->GetValue()).c_str(), nullptr, 10)); }

// "label [edit] unit" on one line.
wxSizer* NumberRow(wxWindow* parent, const char* label, wxTextCtrl* edit, const char* unit)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    row->Add(edit, 0, wxLEFT | wxRIGHT, 6);
    row->Add(new wxStaticText(parent, wxID_ANY, unit), 0, wxALIGN_CENTER_VERTICAL);
    return row;
}

} // namespace

// The settings are copied into m_settings, and the caller's stay untouched. After OK the caller
// picks up the edited values from m_settings.
CAutoArchiveOptionsDlg::CAutoArchiveOptionsDlg(wxWindow* parent, const CFileData::AutoArchiveSettings& settings)
    : wxDialog(parent, IDD, "Automatic Archiving Options"), m_settings(settings)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* explanation = new wxStaticText(
        this, wxID_ANY,
        "Korvane can automatically archive your old data. Items, which were not viewed or edited during the specified "
        "period will be moved to the archive files created at the specified location. Check the option below to allow "
        "automatic archiving of your old data.");
    // The wrap width is in dialog units, so it follows the font. It has to be set before the
    // dialog is fitted, or the unbroken text would dictate the dialog's width.
    explanation->Wrap(ConvertDialogToPixels(wxSize(240, 0)).x);
    column->Add(explanation, 0, wxALL, 8);
    m_allow = new wxCheckBox(this, IDC_ALLOW, "Allow automatic archiving");
    column->Add(m_allow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    m_size = NumberEdit(this, IDC_SIZE, settings.sizeMb);
    column->Add(NumberRow(this, "Start archiving when the file grows larger than", m_size, "Mb"), 0, wxLEFT | wxBOTTOM, 16);
    m_age = NumberEdit(this, IDC_AGE, settings.ageDays);
    column->Add(NumberRow(this, "Archive items which were not viewed or modified within last", m_age, "days"), 0,
                wxLEFT | wxBOTTOM, 16);
    m_every = NumberEdit(this, IDC_EVERY, settings.everyDays);
    column->Add(NumberRow(this, "Run automatic archiving every", m_every, "days"), 0, wxLEFT | wxBOTTOM, 16);
    m_keepMarked = new wxCheckBox(this, IDC_KEEP_MARKED, "Do not place items marked as ToDo or Ticklers into archive.");
    column->Add(m_keepMarked, 0, wxLEFT | wxBOTTOM, 16);
    auto* group = new wxStaticBoxSizer(wxHORIZONTAL, this, "Have my old items moved to:");
    m_path = new wxTextCtrl(this, IDC_PATH, CodePageToWx(settings.location));
    group->Add(m_path, 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    group->Add(new wxButton(this, IDC_BROWSE, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0, wxALL, 4);
    column->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    m_noRunAfterLoad = new wxCheckBox(this, IDC_NO_RUN_AFTER_LOAD, "Don't run archiving immediately after loading the file");
    // The hidden box still carries its value: it is loaded below and read back on OK, so the
    // file's setting survives an edit. Hidden before the fitting, it takes up no room.
    m_noRunAfterLoad->Hide();
    column->Add(m_noRunAfterLoad, 0, wxLEFT, 16);
    column->Add(NewOkCancelRow(this, kIdHelp), 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizerAndFit(column);

    m_allow->SetValue(settings.allow);
    m_keepMarked->SetValue(settings.keepMarked);
    m_noRunAfterLoad->SetValue(settings.noRunAfterLoad);
    // SetValue sends no checkbox event, so the first enabling is done by hand, after m_allow has
    // its value.
    EnableOptions();
    m_allow->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableOptions(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, IDC_BROWSE);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    }, kIdHelp);
    CentreOnParent();
}

void CAutoArchiveOptionsDlg::EnableOptions()
{
    const bool on = m_allow->GetValue();
    // The allow box is not in the list, since disabling it would leave no way to switch the
    // options back on. Disabled controls keep their contents, which OK still stores.
    for (int id : {IDC_SIZE, IDC_EVERY, IDC_AGE, IDC_KEEP_MARKED, IDC_NO_RUN_AFTER_LOAD, IDC_PATH, IDC_BROWSE})
        if (wxWindow* control = FindWindow(id))
            control->Enable(on);
}

void CAutoArchiveOptionsDlg::OnBrowse() { BrowseForArchiveFile(m_path); }

// The constructor binds no OK handler, so wxDialog's own calls this after validation and closes
// the dialog on true. Cancel does not come through here and leaves m_settings as it was.
bool CAutoArchiveOptionsDlg::TransferDataFromWindow()
{
    m_settings.allow = m_allow->GetValue();
    m_settings.sizeMb = NumberOf(m_size);
    m_settings.ageDays = NumberOf(m_age);
    m_settings.everyDays = NumberOf(m_every);
    m_settings.keepMarked = m_keepMarked->GetValue();
    m_settings.noRunAfterLoad = m_noRunAfterLoad->GetValue();
    m_settings.location = WxToCodePage(m_path->GetValue());
    return true;
}

CdAutoArchivingConfirm::CdAutoArchivingConfirm(wxWindow* parent, CFileData* file)
    : wxDialog(parent, IDD, "Automatic Archiving"), m_file(file)
{
    // The file's base name: its full path without folder and extension.
    std::string name = GetFileNamePart(file->GetFullPath());
    StripExtension(name);
    char text[1024];
    // The bounded print shortens the question if a very long file name would overrun the buffer.
    snprintf(text, sizeof text, "Start automatic archiving of the %s file now?", name.c_str());
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, IDC_TEXT, CodePageToWx(text)), 0, wxALL, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "To change the Auto Archiving settings click"), 0, wxALIGN_CENTER_VERTICAL);
    row->Add(new wxButton(this, IDC_PREFERENCES, "&Preferences"), 0, wxLEFT, 6);
    column->Add(row, 0, wxLEFT | wxRIGHT, 10);
    m_dontShow = new wxCheckBox(this, IDC_DONT_SHOW, "&Don't show again");
    column->Add(m_dontShow, 0, wxALL, 10);
    column->Add(NewOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizerAndFit(column);
    // Opens the options on top and leaves this question open. Options accepted there are stored at
    // once and remain even if the archiving is then declined.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowAutoArchiveOptions(m_file); }, IDC_PREFERENCES);
    CentreOnParent();
}

// Reads the live check box, so it has to be called while the dialog still exists.
bool CdAutoArchivingConfirm::DontShowAgain() const { return m_dontShow->GetValue(); }

// Answers true only when the user accepted the options; a null file and a cancelled dialog both
// give false and change nothing.
bool ShowAutoArchiveOptions(CFileData* file)
{
    if (!file)
        return false;
    CFileData::AutoArchiveSettings settings = file->GetAutoArchiveSettings();
    // The location shown comes from GetArchiveLocation and replaces the one in the settings just
    // read, so OK stores the displayed path even if the user did not touch it.
    settings.location = file->GetArchiveLocation();
    CAutoArchiveOptionsDlg dialog(DataFileDialogParent(), settings);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    file->SetAutoArchiveSettings(dialog.m_settings);
    // Marks the file changed after the new settings are in place; a cancelled dialog returns
    // earlier and sets no mark.
    file->SetChanged(true, false);
    return true;
}

bool ConfirmAutoArchiveWithDialog(CFileData* file)
{
    // With the question switched off the answer is yes, so archiving goes ahead unasked.
    if (!theAppSettings.askAutoArchive)
        return true;
    CdAutoArchivingConfirm dialog(DataFileDialogParent(), file);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The tick counts only together with OK. After Cancel it is dropped and the question comes
    // again next time, because switching it off means yes from then on.
    if (dialog.DontShowAgain())
        theAppSettings.askAutoArchive = 0;
    return true;
}
