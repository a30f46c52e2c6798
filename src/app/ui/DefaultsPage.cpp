// The "Defaults" page of the Options dialog (page 2). Its button acts at once; OK and Cancel of
// the dialog do nothing for it.
#include "app/ui/DefaultsPage.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "app/AppHost.h"
#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "app/OptionsPages.h"
#include "app/ui/AppWindowUtil.h"
#include "app/ui/OptionsDlg.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/ui/WindowUtilWx.h"
#include "datafiles/Journal.h"

namespace {

constexpr int kGap = 6;
constexpr int kPageNumber = 2;

// The format must take an unsigned number and then a string, in that order, as both callers'
// formats do. Error 13, for instance, is printed by 0x%x as 0xd, followed by the system's text for
// it. Text beyond 159 characters is cut off.
std::string ErrorText(const char* format, int error)
{
    char text[160];
    std::snprintf(text, sizeof text, format, unsigned(error), std::strerror(error));
    return text;
}

// Asks before the settings file is deleted; the file goes at once, and this run writes it no
// more, so that the next start takes the defaults.
void ResetSettings()
{
    if (SafeMessageBox("Warning: All your program settings, like fonts, colors, toolbar buttons, e-mail and news "
                       "accounts, folders, etc. will be cleared. Do you wish to proceed?",
                       Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
        return;
    // ENOENT counts as success: with no settings file there is nothing left to delete. Any other
    // error is reported and leaves the function before writing is stopped, so this run goes on
    // saving its settings as usual.
    if (const int error = DeleteSettingsFile(); error && error != ENOENT) {
        SafeMessageBox(ErrorText("Could not reset Program Settings to defaults. Error code: 0x%x (%s).", error),
                       Msg::Ok | Msg::IconExclamation);
        return;
    }
    // The old settings are still in memory; if they were written again, they would bring back what
    // was just deleted.
    StopWritingSettings();
    SafeMessageBox("System Settings were successfully reset. Please exit and restart Korvane to apply settings.",
                   Msg::Ok | Msg::IconInformation);
}

// Three ways out: "Yes" copies the backup back, "No" goes on to the reset, and "Cancel" changes
// nothing. Without a backup only the reset is offered.
void RestoreProgramSettings()
{
    const std::string backup = GetSettingsBackupPath();
    struct stat info {};
    // Any failure of stat, not just a missing file, is treated as having no backup.
    if (::stat(backup.c_str(), &info) != 0) {
        if (SafeMessageBox("Saved Program Settings were not found.\nReset settings to defaults?",
                           Msg::YesNo | Msg::IconQuestion) == Msg::IdYes)
            ResetSettings();
        return;
    }
    char when[96] = {};
    std::tm local {};
    // The file's modification time stands for the moment the settings were saved, shown in the
    // user's local time.
    localtime_r(&info.st_mtime, &local);
    // The text ends with the question mark and a line break, so that it closes the sentence begun
    // in the message and puts the hint about "No" on a line of its own.
    std::strftime(when, sizeof when, "%B %d, %Y at %H:%M ?\n", &local);
    const int answer = SafeMessageBox(std::string("Would you like to restore program settings to saved on ") + when +
                                          "Choose \"No\" to reset program settings to defaults.",
                                      Msg::YesNoCancel | Msg::IconQuestion);
    if (answer == Msg::IdNo) {
        // ResetSettings asks its own question first, so "No" here does not yet delete anything.
        ResetSettings();
        return;
    }
    if (answer != Msg::IdYes)
        return;
    // Zero means success. After a failure the function leaves early, and settings go on being
    // written in this run.
    if (const int error = RestoreSettingsFromBackup()) {
        SafeMessageBox(ErrorText("Can not restore Saved Program Settings. Error code: 0x%x (%s).", error),
                       Msg::Ok | Msg::IconExclamation);
        return;
    }
    // As after a reset, the values in memory are older than the file on disk and must not be
    // written over it; the restored ones take effect at the next start.
    StopWritingSettings();
    SafeMessageBox("System Settings were successfully restored. Please exit and restart Korvane to apply your "
                   "settings.",
                   Msg::Ok | Msg::IconInformation);
}

void RestoreDialogStatesAndTell()
{
    RestoreDefaultDialogStates();
    SafeMessageBox("Default dialogs state were successfully restored.", Msg::Ok | Msg::IconInformation);
}

void RestorePrinterSettingsAndTell()
{
    // Nothing is shown when the host returns false, so the user gets the message only for a reset
    // that was done.
    if (AppHost().printerSettings.Get().ResetPrinterSettings())
        SafeMessageBox("Printer settings were successfully restored to default values.", Msg::Ok | Msg::IconInformation);
}

class CDefaultsPage : public COptionsPage
{
public:
    enum { IDD = 23152, IDC_RESTORE_SETTINGS = 379, IDC_DIALOG_STATES = 1034, IDC_PRINTER_SETTINGS = 1035,
           IDC_DONT_SHOW_LABEL = 1625 };

    // Each button is bound straight to a free function and nothing is kept in members, so the page
    // has no state to store on OK or to drop on Cancel.
    explicit CDefaultsPage(wxWindow* parent) : COptionsPage(parent, IDD, "Defaults")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY,
                                    "Restore the program settings saved before the last change,\n"
                                    "or reset them to the defaults:"),
                   0, wxALL, kGap);
        auto* restore = new wxButton(this, IDC_RESTORE_SETTINGS, "Restore program settings");
        sizer->Add(restore, 0, wxLEFT | wxRIGHT | wxBOTTOM, kGap);
        auto* dontShow = new wxStaticText(this, IDC_DONT_SHOW_LABEL, "\"Don't show me again\"");
        MakeLabelBold(dontShow);
        sizer->Add(dontShow, 0, wxLEFT | wxRIGHT | wxTOP, kGap);
        sizer->Add(new wxStaticText(this, wxID_ANY, "Ask again every question that was answered for good:"), 0, wxALL,
                   kGap);
        auto* states = new wxButton(this, IDC_DIALOG_STATES, "Restore default dialogs state");
        sizer->Add(states, 0, wxLEFT | wxRIGHT | wxBOTTOM, kGap);
        auto* printer = new wxButton(this, IDC_PRINTER_SETTINGS, "Restore default printer settings");
        sizer->Add(printer, 0, wxALL, kGap);
        SetSizerAndFit(sizer);
        // The pointer is captured by value because the local variable is gone when the button is
        // pressed. The handler may show several message boxes, and afterwards the focus is put
        // back on the button.
        restore->Bind(wxEVT_BUTTON, [restore](wxCommandEvent&) {
            RestoreProgramSettings();
            restore->SetFocus();
        });
        states->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { RestoreDialogStatesAndTell(); });
        printer->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { RestorePrinterSettingsAndTell(); });
    }

    void OnSetActive() override
    {
        SetHelpTopic(247);
        ShowNewFeatureMarks(this);
    }
};

} // namespace

void RestoreDefaultDialogStates()
{
    // Works on the live settings at once, with no copy and no question. The fields do not all take
    // the same value: most warnings are switched on, but some fields take 0, 7 or false, so a new
    // one needs its own value and not its neighbour's.
    CAppSettings& s = theAppSettings;
    s.warnWrongDataNumbers = 1;
    s.warnInvalidFieldText = 1;
    s.warnSkippedWhenJoining = 1;
    s.monthlyBackupWarning = 1;
    s.monthlyBackupMode = 0;
    s.monthlyBackupTimeout = 7;
    s.askAboutAddressInsideDelivery = 1;
    s.askDownloadHelp = 1;
    s.tipOfTheDay = true;
    s.showBasics = true;
    // Named the other way round from the flags near it: false is what lets the alert appear again.
    s.minimizeAlertDoNotShowAgain = false;
    s.askForDefaultMailProgram = 1;
    s.askForWorkgroupSyncStart = 1;
    s.askForDefaultNewsProgram = 1;
    s.askForSelectorSyncStart = 1;
    s.remoteFileAskToSave = 1;
    s.exportWarnFileExists = 1;
    s.reencryptItemWhenLeavingShowUi = true;
    s.showSendEncryptedHtmlWarning = 1;
    s.sendEmailWithEmptySubject = 0;
    s.showEmptySubjectWarning = 1;
    s.showNoPrivateKeyWarningsDlg = true;
    s.showMoveMessageWarning = true;
    s.moveSentMessage = true;
    // This answer is kept as a value of its own under kRegGeneralKey and not in theAppSettings, so
    // it is deleted instead of set.
    DeleteRegValue(kRegGeneralKey, "AskMainINI");
    s.showUnsentWarningOnStartup = true;
    s.showUnsentWarningOnExit = true;
    s.unsentWarningOnStartupResult = true;
    s.unsentWarningOnExitResult = true;
    s.askAutoArchive = 1;
    // Sets all 32 bits at once. In spite of the field's name, the value that goes with asking
    // again here is all ones and not 0.
    s.dontAskMeAgain = 0xFFFFFFFFu;
    // The journal keeps its own copy of this question's flag.
    s.askSavingIfBackupQueueIsTooLarge = 1;
    // Reads the whole set, changes one flag and writes the set back, so the other journal options
    // keep their values.
    JournalOptions journal = GetJournalOptions();
    journal.askIfQueueTooLarge = true;
    SetJournalOptions(journal);
}

void RegisterDefaultsPage()
{
    RegisterOptionsPage(kPageNumber, [](wxWindow* parent) { return new CDefaultsPage(parent); });
}
