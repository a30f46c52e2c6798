// The saving pages of the Options dialog: automatic saving, the file-size warning, the
// power-failure journal and backups, and the folder of the series backups.
#include "app/ui/OptionsDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <climits>
#include <string>

#include "app/App.h"
#include "app/OptionsPages.h"
#include "app/SavingOptions.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/ui/FileDlg.h"
#include "foundation/ui/TipBoxDlg.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kGap = 6;
constexpr int kTipId = 1052;

// The tip box at the foot of a page: the tip of the control under the mouse.
void AddTipText(wxWindow* page, wxSizer* sizer)
{
    auto* tip = new wxStaticText(page, kTipId, CTipBoxTips::kGeneralHint, wxDefaultPosition, wxSize(360, 64),
                                wxST_NO_AUTORESIZE);
    sizer->AddStretchSpacer();
    sizer->Add(tip, 0, wxEXPAND | wxALL, kGap);
}


wxTextCtrl* NumberField(wxWindow* page, int id, int value)
{
    return new wxTextCtrl(page, id, wxString::Format("%d", value), wxDefaultPosition, wxSize(60, -1));
}

class CSavingPage : public COptionsPage
{
public:
    enum {
        IDD = 23061, IDC_MAX_LENGTH = 278, IDC_AUTO_SAVE = 721, IDC_MINUTES = 36, IDC_ASYNC = 397,
        IDC_RECOVERY = 414, IDC_BAKS = 413, IDC_BAK_ON_EXIT = 1609, IDC_SIZE_LABEL = 1625, IDC_MB = 1624,
        IDC_BAK_ON_EXIT_MORE = 1627
    };

    explicit CSavingPage(wxWindow* parent) : COptionsPage(parent, IDD, "Saving"), m_tipBox(this, kTipId)
    {
        const CSavingPageValues values = CSavingPageValues::Read();
        auto* sizer = new wxBoxSizer(wxVERTICAL);

        auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
        auto* sizeLabel = new wxStaticText(this, IDC_SIZE_LABEL, "Warn me if my files grow larger than");
        m_maxLength = NumberField(this, IDC_MAX_LENGTH, values.maxFileMegabytes);
        auto* mb = new wxStaticText(this, IDC_MB, "MB");
        sizeRow->Add(sizeLabel, 0, wxALIGN_CENTER_VERTICAL);
        sizeRow->Add(m_maxLength, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        sizeRow->Add(mb, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        sizer->Add(sizeRow, 0, wxALL, kGap);

        auto* saveRow = new wxBoxSizer(wxHORIZONTAL);
        m_autoSave = Check(IDC_AUTO_SAVE, "Auto Save every", values.autoSave);
        m_minutes = NumberField(this, IDC_MINUTES, values.autoSaveMinutes);
        saveRow->Add(m_autoSave, 0, wxALIGN_CENTER_VERTICAL);
        saveRow->Add(m_minutes, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        saveRow->Add(new wxStaticText(this, wxID_ANY, "minutes"), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        sizer->Add(saveRow, 0, wxALL, kGap);

        m_async = Check(IDC_ASYNC, "Allow me to continue working while saving files", values.async);
        sizer->Add(m_async, 0, wxALL, kGap);
        m_recovery = Check(IDC_RECOVERY, "Allow automatic data file recovery after power failure", values.autoFileRecovery);
        sizer->Add(m_recovery, 0, wxALL, kGap);
        m_baks = Check(IDC_BAKS, "Create &backup (BAK) files for data safety", values.createBaks);
        sizer->Add(m_baks, 0, wxALL, kGap);
        m_bakOnExit = Check(IDC_BAK_ON_EXIT, "Create backup when closing application if changes were ", values.autoBakOnExit);
        sizer->Add(m_bakOnExit, 0, wxLEFT | wxRIGHT | wxTOP, kGap);
        auto* more = new wxStaticText(this, IDC_BAK_ON_EXIT_MORE, "made and no manual save was performed");
        sizer->Add(more, 0, wxLEFT | wxRIGHT | wxBOTTOM, kGap * 4);
        for (wxWindow* label : {static_cast<wxWindow*>(sizeLabel), static_cast<wxWindow*>(mb), static_cast<wxWindow*>(more)})
            MakeLabelBold(label);
        AddTipText(this, sizer);
        SetSizerAndFit(sizer);

        m_tipBox.SetTip(IDC_MAX_LENGTH, "Korvane will warn you if your files grow too large. Enter the desired maximum "
                                        "file size in units of 1,048,576 bytes.");
        const char* autoSaveTip =
            "Check this option to activate the Auto-Save feature. Enter the number of minutes between each "
            "Auto-Save. If this box is not checked and this feature is not active, a Save will only be performed "
            "when you issue a File | Save command or when you exit the program.";
        m_tipBox.SetTip(IDC_AUTO_SAVE, autoSaveTip);
        m_tipBox.SetTip(IDC_MINUTES, autoSaveTip);
        m_tipBox.SetTip(IDC_ASYNC, "The Auto-Save feature can cause a delay while you work. Check this option to allow "
                                   "Korvane save your data simultaneously while you work.");
        m_tipBox.SetTip(IDC_BAKS, "When this option is checked, the backup data files with a .bak extension will be "
                                  "automatically created  in addition to the .kvb files. The .bak files take "
                                  "additional hard disk space, but add an important measure of safety for your data.");
        m_tipBox.SetTip(IDC_RECOVERY, "Check this option to let Korvane automatically save changed items to recover them "
                                      "in the event of an error, power-failure or system crash");
        m_tipBox.SetTip(IDC_BAK_ON_EXIT, "Check this option to have Korvane automatically create backups for all files "
                                         "which were modified on closing the application");
        m_tipBox.Attach();
    }

    bool OnValidate() override
    {
        CSavingPageValues values;
        return ReadNumbers(values);
    }

    bool OnOK() override
    {
        CSavingPageValues values;
        if (!ReadNumbers(values))
            return false;
        values.autoSave = m_autoSave->GetValue();
        values.async = m_async->GetValue();
        values.autoFileRecovery = m_recovery->GetValue();
        values.createBaks = m_baks->GetValue();
        values.autoBakOnExit = m_bakOnExit->GetValue();
        const bool journalStarts = values.autoFileRecovery && !CSavingPageValues::Read().autoFileRecovery;
        values.Store();
        // A journal replays onto the saved file: what was changed before it started is saved
        // first, or a replay would drop the changes of items the saved file does not hold.
        if (journalStarts)
            wxTheApp->CallAfter([] {
                if (CApp* app = GetApp())
                    app->SaveAll();
            });
        return true;
    }

private:
    bool ReadNumbers(CSavingPageValues& values)
    {
        return ReadIntegerField(m_maxLength, INT_MIN, INT_MAX, values.maxFileMegabytes) &&
               ReadIntegerField(m_minutes, kMinAutoSaveMinutes, kMaxAutoSaveMinutes, values.autoSaveMinutes);
    }
    wxCheckBox* Check(int id, const char* text, bool value)
    {
        auto* box = new wxCheckBox(this, id, text);
        box->SetValue(value);
        MakeLabelBold(box);
        return box;
    }

    CTipBoxHelper m_tipBox;
    wxTextCtrl *m_maxLength, *m_minutes;
    wxCheckBox *m_autoSave, *m_async, *m_recovery, *m_baks, *m_bakOnExit;
};

class CSecondaryBackupPage : public COptionsPage
{
public:
    enum { IDD = 23149, IDC_FOLDER = 1319, IDC_BROWSE = 1130, IDC_COUNT = 1318, IDC_AGE = 1316 };

    explicit CSecondaryBackupPage(wxWindow* parent)
        : COptionsPage(parent, IDD, "Secondary Backup options"), m_values(CSeriesBackupPageValues::Read()),
          m_tipBox(this, kTipId)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, "Create secondary backups in this directory"), 0,
                   wxLEFT | wxRIGHT | wxTOP, kGap);
        auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
        m_folder = new wxTextCtrl(this, IDC_FOLDER, CodePageToWx(m_values.folder), wxDefaultPosition, wxSize(300, -1));
        auto* browse = new wxButton(this, IDC_BROWSE, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        folderRow->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL);
        folderRow->Add(browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        sizer->Add(folderRow, 0, wxEXPAND | wxALL, kGap);

        m_count = NumberField(this, IDC_COUNT, m_values.count);
        AddNumberRow(sizer, "Number of backups to make for each KVB file (each backup will have a different age)", m_count);
        sizer->Add(new wxStaticText(this, wxID_ANY,
                                    "For example, if you enter \"5\", five backup files will be created for each data "
                                    "file. These additional backup files will have the following extensions: "
                                    "filename.ba1...filename.ba5"),
                   0, wxLEFT | wxRIGHT | wxBOTTOM, kGap);
        m_age = NumberField(this, IDC_AGE, m_values.oldestDays);
        AddNumberRow(sizer, "Age of oldest backup in days", m_age);
        sizer->Add(new wxStaticText(this, wxID_ANY,
                                    "For example, if you want to store backups on your disk for 3 months enter \"90\". "
                                    "Korvane will automatically check for the age of the oldest backup file and delete "
                                    "the outdated file creating the new backup instead."),
                   0, wxLEFT | wxRIGHT | wxBOTTOM, kGap);
        for (wxWindow* child : GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabel().length() > 60)
                text->Wrap(360);
        AddTipText(this, sizer);
        SetSizerAndFit(sizer);
        EnableNumbers();

        m_folder->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { EnableNumbers(); });
        browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
        m_tipBox.SetTip(IDC_FOLDER, "Enter the path where the secondary backup files will be stored, or click the "
                                    "ellipsis button to browse for the desired location.");
        m_tipBox.SetTip(IDC_BROWSE, "Browse for path of the extra Backup Files.");
        m_tipBox.SetTip(IDC_COUNT, "Enter the number of backups to be created in the secondary location. For example, "
                                   "if you enter \"5\", five backup files will be created for each data file. These "
                                   "additional backup files will have the following extensions: "
                                   "filename.ba1...filename.ba5");
        m_tipBox.SetTip(IDC_AGE, "Enter the age of the oldest backup file in the series of backups created in the "
                                 "secondary location. For example, if you want to store backups on your disk for 3 "
                                 "months enter \"90\". Korvane will automatically check for the age of the oldest "
                                 "backup file and delete the outdated file creating the new backup instead.");
        m_tipBox.Attach();
    }

    // A number that is no integer keeps the dialog open on the page; nothing is stored.
    bool OnValidate() override
    {
        CSeriesBackupPageValues values = m_values;
        return ReadFields(values);
    }
    bool OnOK() override
    {
        CSeriesBackupPageValues values = m_values;
        if (!ReadFields(values))
            return false;
        m_values = values;
        m_values.Store();
        return true;
    }

private:
    void AddNumberRow(wxSizer* sizer, const char* text, wxTextCtrl* field)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* label = new wxStaticText(this, wxID_ANY, text);
        label->Wrap(300);
        row->Add(label, 1, wxALIGN_CENTER_VERTICAL);
        row->Add(field, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        sizer->Add(row, 0, wxEXPAND | wxALL, kGap);
    }
    bool ReadFields(CSeriesBackupPageValues& values)
    {
        values.folder = WxToCodePage(m_folder->GetValue().Trim().Trim(false));
        return ReadIntegerField(m_count, INT_MIN, INT_MAX, values.count) &&
               ReadIntegerField(m_age, INT_MIN, INT_MAX, values.oldestDays);
    }
    void EnableNumbers()
    {
        const bool on = !m_folder->GetValue().Trim().Trim(false).empty();
        m_count->Enable(on);
        m_age->Enable(on);
    }
    void Browse()
    {
        std::string folder = WxToCodePage(m_folder->GetValue().Trim().Trim(false));
        if (!BrowseForFolder(folder, "Select Series Backup Path:", this))
            return;
        m_folder->ChangeValue(CodePageToWx(folder));
        EnableNumbers();
    }

    CSeriesBackupPageValues m_values;
    CTipBoxHelper m_tipBox;
    wxTextCtrl *m_folder, *m_count, *m_age;
};

} // namespace

void RegisterSavingOptionsPages()
{
    RegisterOptionsPage(OPTIONS_PAGE_SAVING, [](wxWindow* parent) { return new CSavingPage(parent); });
    RegisterOptionsPage(OPTIONS_PAGE_SECONDARY_BACKUP, [](wxWindow* parent) { return new CSecondaryBackupPage(parent); });
}

bool ReadIntegerField(wxTextCtrl* field, int least, int most, int& value)
{
    std::string message;
    if (ReadPageInteger(WxToCodePage(field->GetValue()), least, most, value, message))
        return true;
    FoundationHost().messages.Get().ShowMessage(message, Msg::Ok | Msg::IconExclamation);
    field->SetFocus();
    field->SelectAll();
    for (wxWindow* up = field->GetParent(); up; up = up->GetParent())
        if (auto* page = dynamic_cast<COptionsPage*>(up)) {
            page->SetRefusedField(field);
            break;
        }
    return false;
}
