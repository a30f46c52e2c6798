// The Defaults page's two other buttons by real clicks: every question answered for good is asked
// again (twice gives the same), and the printing environments and page header go back to their
// built-in settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "app/OptionsPages.h"
#include "app/ui/DefaultsPage.h"
#include "app/ui/OptionsDlg.h"
#include "datafiles/Journal.h"
#include "elements/ElementsHost.h"
#include "elements/PrintContext.h"
#include "printing/PageHeader.h"
#include "printing/PrintEnvironments.h"
#include "printing/PrintingInstall.h"
#include "support/DialogSteps.h"
#include "support/ScratchDataFolder.h"
#include "support/TestMessageHost.h"
#include "views/ui/DocDialogs.h"

namespace {

constexpr int kDefaultsPage = 2;

class DefaultsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        ASSERT_TRUE(m_scratch.Create("kvdefaults"));
        theAppSettings = CAppSettings{};
        m_fileState = GetSettingsFileState();
        GetSettingsFileState() = CSettingsFileState{};
        m_env = DefaultSettingsEnvironment();
        m_env.dataFolder = m_scratch.Path() + "/";
        for (int page = 0; page < kOptionsPageCount; ++page)
            RegisterOptionsPage(page, {});
        RegisterDefaultsPage();
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
    }
    void TearDown() override
    {
        RegisterOptionsPage(kDefaultsPage, {});
        GetSettingsFileState() = m_fileState;
        m_scratch.Remove();
    }
    std::string WrittenSettings()
    {
        EXPECT_TRUE(SaveIniSettings(theAppSettings, &m_env));
        return ReadText(m_env.dataFolder + "KV.INI");
    }
    static std::string ReadText(const std::string& path)
    {
        std::string text;
        EXPECT_EQ(ReadWholeFile(path, text), 0) << path;
        return text;
    }
    // Clicks the page's button once for each id, each after the message of the one before.
    int ClickInTurn(CGlobalOptionsDialog& dialog, const std::vector<int>& ids)
    {
        std::vector<DialogStep> steps;
        for (size_t i = 0; i < ids.size(); ++i) {
            const int id = ids[i];
            steps.push_back(DialogStep([this, i] { return shown.size() == i; },
                                       [&dialog, id] { return ClickCentreOf(dialog.GetPage(kDefaultsPage)->FindWindow(id)); }));
        }
        const size_t count = ids.size();
        steps.push_back(DialogStep([this, count] { return shown.size() == count; },
                                   [&dialog] { return ClickCentreOf(dialog.FindWindow(IDC_DIALOG_CANCEL)); }));
        return RunDialogSteps(dialog, std::move(steps));
    }

    CScratchDataFolder m_scratch;
    CSettingsEnvironment m_env;
    CSettingsFileState m_fileState;
    CTestMessageHost m_messages;
    std::vector<std::string> shown;
};

TEST_F(DefaultsPageTest, DialogStatesAskEveryQuestionAgainAndTwiceChangesNothingMore)
{
    CAppSettings& s = theAppSettings;
    s.warnWrongDataNumbers = 0;
    s.warnInvalidFieldText = 0;
    s.warnSkippedWhenJoining = 0;
    s.monthlyBackupWarning = 0;
    s.monthlyBackupMode = 2;
    s.monthlyBackupTimeout = 30;
    s.askAboutAddressInsideDelivery = 0;
    s.askDownloadHelp = 0;
    s.tipOfTheDay = false;
    s.showBasics = false;
    s.minimizeAlertDoNotShowAgain = true;
    s.askForDefaultMailProgram = 0;
    s.askForWorkgroupSyncStart = 0;
    s.askForDefaultNewsProgram = 0;
    s.askForSelectorSyncStart = 0;
    s.remoteFileAskToSave = 0;
    s.exportWarnFileExists = 0;
    s.reencryptItemWhenLeavingShowUi = false;
    s.showSendEncryptedHtmlWarning = 0;
    s.sendEmailWithEmptySubject = 1;
    s.showEmptySubjectWarning = 0;
    s.showNoPrivateKeyWarningsDlg = false;
    s.showMoveMessageWarning = false;
    s.moveSentMessage = false;
    s.showUnsentWarningOnStartup = false;
    s.showUnsentWarningOnExit = false;
    s.unsentWarningOnStartupResult = false;
    s.unsentWarningOnExitResult = false;
    s.askAutoArchive = 0;
    s.dontAskMeAgain = 2;
    JournalOptions journal = GetJournalOptions();
    journal.askIfQueueTooLarge = false;
    SetJournalOptions(journal);
    WriteRegDword(kRegGeneralKey, "AskMainINI", 0);
    const std::string before = WrittenSettings();

    std::string once;
    {
        CGlobalOptionsDialog dialog(nullptr, kDefaultsPage);
        EXPECT_EQ(ClickInTurn(dialog, {1034}), wxID_CANCEL);
        once = WrittenSettings();
    }
    const std::vector<std::pair<const char*, bool>> flags = {
        {"column number warnings", s.warnWrongDataNumbers == 1},
        {"invalid field text", s.warnInvalidFieldText == 1},
        {"skipped annotations", s.warnSkippedWhenJoining == 1},
        {"monthly backup", s.monthlyBackupWarning == 1 && s.monthlyBackupMode == 0 && s.monthlyBackupTimeout == 7},
        {"address inside a delivery", s.askAboutAddressInsideDelivery == 1},
        {"download help", s.askDownloadHelp == 1},
        {"tip of the day and guide", s.tipOfTheDay && s.showBasics && !s.minimizeAlertDoNotShowAgain},
        {"default programs and sync starts", s.askForDefaultMailProgram == 1 && s.askForWorkgroupSyncStart == 1 &&
                                                 s.askForDefaultNewsProgram == 1 && s.askForSelectorSyncStart == 1},
        {"remote save and export", s.remoteFileAskToSave == 1 && s.exportWarnFileExists == 1},
        {"privacy and sending", s.reencryptItemWhenLeavingShowUi && s.showSendEncryptedHtmlWarning == 1 &&
                                    s.sendEmailWithEmptySubject == 0 && s.showEmptySubjectWarning == 1 &&
                                    s.showNoPrivateKeyWarningsDlg && s.showMoveMessageWarning && s.moveSentMessage},
        {"unsent mail", s.showUnsentWarningOnStartup && s.showUnsentWarningOnExit && s.unsentWarningOnStartupResult &&
                            s.unsentWarningOnExitResult},
        {"archiving and the word of flags", s.askAutoArchive == 1 && s.dontAskMeAgain == 0xFFFFFFFFu},
        {"the journal's queue", GetJournalOptions().askIfQueueTooLarge},
        {"the settings file question", ReadRegDword(kRegGeneralKey, "AskMainINI", 1) == 1},
    };
    for (const auto& [name, restored] : flags)
        EXPECT_TRUE(restored) << name;
    EXPECT_NE(once, before);
    EXPECT_EQ(shown, std::vector<std::string>{"Default dialogs state were successfully restored."});

    shown.clear();
    {
        CGlobalOptionsDialog dialog(nullptr, kDefaultsPage);
        EXPECT_EQ(ClickInTurn(dialog, {1034}), wxID_CANCEL);
    }
    EXPECT_EQ(shown, std::vector<std::string>{"Default dialogs state were successfully restored."}) << "told again";
    EXPECT_EQ(WrittenSettings(), once) << "the second time changes nothing";
}

TEST_F(DefaultsPageTest, PrinterSettingsGoBackToTheBuiltInEnvironmentsAndPageHeader)
{
    IPrintingHost* previousPrinting = ElementsHost().printing.Uninstall();
    IPrinterSettings* previousReset = AppHost().printerSettings.Uninstall();
    InstallPrinting();
    ElementsHost().printing.Get().CreatePrintEnvironments();
    const float builtInMargin = GetPrintEnvironment(0)->leftMargin;
    GetPrintEnvironment(0)->leftMargin = builtInMargin + 2.0f;
    GetPrintEnvironment(3)->name = "Mine";
    CPageHeaderSettings& header = ThePageHeader();
    header.printPageHeader = 1;
    header.onTop = true;
    header.format = "%D";
    header.fontSize = 22;
    header.align = PAGE_HEADER_RIGHT;
    {
        CGlobalOptionsDialog dialog(nullptr, kDefaultsPage);
        EXPECT_EQ(ClickInTurn(dialog, {1035}), wxID_CANCEL);
    }
    EXPECT_EQ(shown, std::vector<std::string>{"Printer settings were successfully restored to default values."});
    EXPECT_FLOAT_EQ(GetPrintEnvironment(0)->leftMargin, builtInMargin);
    EXPECT_EQ(GetPrintEnvironment(3)->name, GetDefaultEnvironmentName(3));
    EXPECT_EQ(header.printPageHeader, 0);
    EXPECT_FALSE(header.onTop);
    EXPECT_EQ(header.format, "page %p");
    EXPECT_EQ(header.fontSize, 10);
    EXPECT_EQ(header.align, PAGE_HEADER_CENTER);
    ElementsHost().printing.Get().DeletePrintEnvironments();
    ElementsHost().printing.Install(previousPrinting);
    AppHost().printerSettings.Install(previousReset);
}

} // namespace
