/*
 * Pins down how the settings file KV.INI is written, read back, converted, held to its ranges and
 * carried over from earlier runs. ExchangeAppSettings works in both directions: the mode of the
 * CSettingsIniFile it gets decides whether settings are stored or filled. The fixture wraps it as
 * Write, Read and SaveOver on a file in the scratch folder, while some tests go through
 * LoadIniSettings and SaveIniSettings, which add the side copy, the backup and the rules for
 * several instances. Global state is involved as well, among it theBarSettings, theDocSettings and
 * the palette, so the fixture resets these around a test.
 */
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "AppFixture.h"
#include "app/AppHost.h"
#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/TicklerBarData.h"
#include "app/ViewOptions.h"
#include "elements/ElemOptions.h"
#include "elements/RegularExpression.h"
#include "document/DocSettings.h"
#include "foundation/ColorPalette.h"
#include "foundation/IniFile.h"
#include "foundation/UtilFiles.h"
#include "platform/Registry.h"
#include "support/ScratchDataFolder.h"
#include "support/TestMessageHost.h"
#include "KvTestPaths.h"
#include "attachments/GridHeader.h"
#include "program/ProgramHosts.h"
#include "selector/SelectorHost.h"
#include "topics/ElementFactory.h"

namespace {

// font{} zeroes the whole structure and strncpy copies at most LF_FACESIZE - 1 characters, so the
// last byte stays zero and a name that is too long still ends properly.
LOGFONT Font(const char* face, int height)
{
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = 700;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// Every value of the exchange set off its default.
CAppSettings OffDefaults()
{
    // As a rule a key equal to its default is left out of the file, so a member left alone here
    // would have no line in every-key.ini, and its key, place and form would go unchecked. A new
    // setting needs a value here that differs from its default, together with its line in that
    // fixture.
    CAppSettings s;
    s.maximized = false; s.minimized = true; s.restored = RECT{10, 20, 630, 470}; s.lastOptionPropSheet = 5;
    s.dataMarker = "##"; s.reportsToSingleNote = 1; s.allowSizableTopics = true; s.expandNotes = true;
    s.contractNotes = true; s.mapper = RECT{1, 2, 3, 4};
    s.autoLookUp = false; s.lookUpRange = 8; s.autoHyperlinking = false; s.ctrlEnterEmailSending = true;
    s.showIconsTips = 0; s.redEnvelopeTogglesMailFilterUnread = 1; s.callBrowserOnWebPage = false;
    s.allowJScript = true; s.pasteUrlAsWebPage = false; s.pasteHtmlAsWebPage = true; s.lockEncryptedText = 0;
    s.showMakerSiteQuarterly = 0; s.showMakerSiteTime = CTime(1000000); s.lastUpdateMessageTime = 2000000;
    s.lastMessageIndex = 3; s.helpFileCreationTime = 4000000; s.helpFileAutoDownload = 0;
    s.lastCheckForUpdate = CTime(5000000); s.checkUpdatesOnStart = 1; s.autoUpdatePeriod = 14;
    s.updatesDir = "/updates/"; s.updateFile = "setup.bin"; s.updateVersion = 90100;
    s.previewWindow = RECT{5, 6, 7, 8}; s.numberWidth = 0.5;
    s.useHttpProxy = 1; s.httpProxy = "proxy"; s.httpProxyPort = "8080"; s.useFtpProxy = 1; s.ftpProxy = "ftp";
    s.ftpProxyPort = "21"; s.pwdGenLettersOnly = 1; s.pwdGenLowerCase = 1;
    s.imageCompression = 50; s.showUiAfterScan = true; s.insertImageAsThumbnail = false; s.thumbnailSize = 3.5;
    s.shortcuts = "DL=FO"; s.quickText = "qt"; s.literalCaptions = 0; s.doubleEscape = 1; s.placeOnTop = 1;
    s.tabType = 2; s.basicTabInches = 0.75f; s.spacesPerTab = 8; s.sortType = 3; s.ascending = 0;
    s.dataMarkerString = "dm"; s.showBasics = false; s.tipOfTheDay = false; s.tipIndex = 12;
    // The literal is split after \x01 because b is a hexadecimal digit: written in one piece, the
    // escape would run on and swallow it, giving the single character 1B in place of 01 followed
    // by b.
    s.lastColorizeKeywords = "kw"; s.colorizeCountUniqueKeywords = true; s.colorizeKeywordsHistory = "a\x01" "b";
    s.sendToRecycleBin = 1; s.recycleBinIsReadOnly = 1; s.remoteSharedFileAccessId = "id"; s.showScreenLabels = 0;
    s.assertLogEnabled = 0; s.assertEnabled = 0; s.assertDialogEnabled = 1; s.assertStackEnabled = 1;
    s.defaultAttributes = 7; s.currentSpecialSymbol = 2; s.monthBeforeDay = false; s.skipNonAlpha = 0;
    s.lastNewDir = "/n/"; s.lastOpenDir = "/o/"; s.lastSaveDir = "/s/"; s.lastWriteDir = "/w/";
    s.lastMoveDir = "/m/"; s.lastExportDir = "/e/"; s.lastImportDir = "/i/"; s.lastSaveAllAttachmentsDir = "/a/";
    s.lastOpenExt = 1; s.lastSaveExt = 2; s.lastWriteExt = 3; s.lastMoveExt = 4; s.lastExportExt = 5; s.lastImportExt = 6;
    s.autoSaveActive = false; s.skipCaptionEditForNotes = true; s.async = 0; s.autoSaveMinutes = 9;
    s.sharedDirs = "/shared/"; s.maxFileLength = 7; s.maxFileLengthMeasure = 1048576;
    s.createBaks = false; s.autoBakOnExit = 0; s.askAutoArchive = 0; s.seriesBackupPath = "/series/";
    s.numberOfBaksInSeries = 4; s.oldestBakAgeInSeries = 30; s.autoFileRecovery = true; s.lastBackupDlgDir = "/b/";
    s.summaryByPointSize = true; s.summaryPageBreakIncr = 11; s.summaryDefaultTabs = 1; s.summaryBullets = 1;
    s.summaryTabInches = 0.25f; s.summaryTabType = 1; s.summaryCaptionsOnly = 1; s.selectorIconsTips = true;
    s.summaryDoClosedTopics = 1; s.summaryDoCaptions = 0; s.summaryDoBodyText = 0; s.summaryMaxIndentLevel = 3;
    s.summaryLineFrom = 2; s.summaryLineThru = 3; s.summaryMarker = "sm"; s.summarySummaryByMarker = 1;
    s.summaryIncludeMarker = 0;
    s.fileDelimiter = "--"; s.fieldMarker = '{'; s.ticklerMarker = '+'; s.importSubfolders = 0;
    s.importFolderOptions = 61;
    s.defaultLogFont = Font("Serif", -20); s.formsLogFont = Font("Forms", -11); s.windowCaptionsFont = Font("Caps", -12);
    s.appFont = Font("App", -13); s.mapperFont = Font("Map", -14);
    s.defaultFontColor = 0x112233; s.formsFontColor = 0x223344; s.windowCaptionsColor = 0x334455;
    for (int i = 0; i < kSummaryFontCount; ++i) {
        // The index goes into both values, so two summary entries that change places show up as
        // different text: entry 0 gets height -30 and colour 0x010101, entry 1 gets -31 and
        // 0x020202.
        s.summaryFonts[i] = Font("Sum", -30 - i);
        s.summaryColors[i] = 0x010101u * static_cast<unsigned>(i + 1);
    }
    s.selectorLocation = 1; s.selectorWidth = 200; s.animatedSelector = 0; s.stillSelectorWidth = 150;
    s.shortSelectorType = 1; s.longSelectorType = 2; s.stillSelectorType = 3; s.shortSelectorWidth = 100;
    s.longSelectorWidth = 300; s.showSelectorSizeBar = 1; s.selectorSizeBarRecurse = 1;
    s.editCaptionBySingleClick = 0; s.minWorkspaceWidth = 40; s.showPinUpInTaskbar = 1;
    s.databaseShowWarningOnChangeLastRecord = 1;
    s.warnWrongDataNumbers = 0; s.warnInvalidFieldText = 0; s.answerInvalidFieldText = 1; s.warnSkippedWhenJoining = 0;
    s.monthlyBackupWarning = 0; s.monthlyBackupMode = 1; s.monthlyBackupTimeout = 30; s.lastBackupTime = CTime(6000000);
    s.askAboutAddressInsideDelivery = 0; s.useAddressCaptionInsideDelivery = 0; s.remoteFileAskToSave = 0;
    s.remoteFileAnswerToSave = 0; s.askDownloadHelp = 0; s.exportWarnFileExists = 0;
    s.askSavingIfBackupQueueIsTooLarge = 0; s.useSavingIfBackupQueueIsTooLarge = 0; s.dontAskMeAgain = 3;
    s.overstuffingThreshold = 80; s.doNotArchiveToDosEtc = 1;
    s.reencryptItemWhenLeaving = false; s.reencryptItemWhenLeavingShowUi = false;
    s.ticklerHide = 1; s.ticklerMoveTop = 1; s.ticklerIncludeInCalendar = 1; s.ticklerShowTime = 1;
    s.askForDefaultNewsProgram = 0;
    s.checkEMail = 1; s.checkEMailFreq = 10; s.eMailStack = "stack"; s.autoLoad = 0; s.playEMailSound = 0;
    s.eMailSound = "Ding"; s.markLinesInReply = 0; s.replyStyle = 2; s.sortIntoDeliveries = 0;
    s.createNewDeliveries = 0; s.createNewDeliveriesInFilter = 1; s.textBeforeReply = "before";
    s.textAfterReply = "after"; s.useReplyTextInDeliveries = 0; s.sendDroppedIntoDelivery = 1;
    s.whereToIncludeEmbeddedData = 1; s.includeAttachmentAsText = 1; s.alwaysSendAndStay = 1;
    s.enableDefaultFooter = 1; s.sendInVersion = 8; s.processHtmlAsAttachment = 1; s.showVirusWarning = 0;
    s.extensionsForVirusWarning = "exe;"; s.showNewMailIconForIncomingMail = 0; s.showNewMailIconForOutgoingMail = 0;
    s.sortIntoFilterDeliveries = 0; s.showHeaderBeforeDownloading = 1; s.showHeaderForBigMessages = 1;
    s.messageSizeToShowTitle = 2000; s.addAttachNameToMessageText = 1; s.showAbForNewMessages = 0;
    s.abSortingOrder = 1; s.autoShowReceivingProgress = 1; s.autoShowSendingProgress = 1;
    s.showRedIconOnNewDelivery = 0; s.redIconTimeoutForNewMail = 60; s.retryReceiveWhenBroken = 1;
    s.retrySendWhenBroken = 1; s.askForDefaultMailProgram = 0; s.allowToEditSentAndIncomingMessages = 1;
    s.showWarningOnEditSendOrIncomingEMail = 0; s.showSendEncryptedHtmlWarning = 0; s.showEmptySubjectWarning = 0;
    s.sendEmailWithEmptySubject = 0; s.moveToDeliveryWhenForward = 1; s.autoJoinSimilarEMail = 1;
    s.saveMailSorting = 1; s.saveSentMailLocation = 1; s.storeAttachmentsOnDisk = 1; s.attachmentDirectory = "/att/";
    s.sendDeliveryConfirmation = 0; s.messagesFromNetscape = {"n1"}; s.messagesFromOe5 = {"o1", "o2"};
    s.messagesFromOutlook = {"x"}; s.sendToFileLeaveCopy = 0; s.defaultEMailFormat = 1; s.showAbWhenForward = 0;
    s.editSentAndReceived = 0; s.useDefAccountForNewMessages = 1; s.replyToHtmlAsText = 0; s.insertDateIntoReply = 1;
    s.replaceAttachmentWithPathAfterSending = 1; s.downloadImagesForHtmlEMail = 0; s.removeAttachmentsFromReply = 0;
    s.showUnsentWarningOnStartup = false; s.showUnsentWarningOnExit = false; s.unsentWarningOnStartupResult = true;
    s.unsentWarningOnExitResult = true; s.showExternallyReferencedImages = true; s.showMoveMessageWarning = false;
    s.moveSentMessage = false; s.listAllMessagesBeforeDownloading = 1;
    // Adding one modulo 17 changes a slot and keeps it within 0 to 16: slot 6, by default 9,
    // becomes 10, and a slot at 16 becomes 0. Flipping bits with a constant other than zero
    // likewise changes a palette colour whatever it was, so 0x0000FF becomes 0x0102FC.
    for (int i = 0; i < kColorSlotCount; ++i) s.colorSlots[i] = (s.colorSlots[i] + 1) % 17;
    for (int i = 0; i < kPaletteColorCount; ++i) s.paletteColors[i] ^= 0x010203u;
    s.ticklerBarShow = false; s.ticklerBarSizeDimension = POINT{40, 2}; s.ticklerBarDayPerDivision = 2;
    s.ticklerBarFirst8Hour = true; s.ticklerBarLogarithmic = true; s.showContextBar = 0; s.displayTimeOnStatusBar = 1;
    s.displayDateOnStatusBar = 0; s.displayContextPane = 0; s.showRuler = 0; s.rulerSnap = false;
    s.dictionaries = "/d/one.pfw\r/d/two.pfw"; s.defaultDictionary = "one"; s.checkDocCaptions = 0;
    s.checkTopicCaptions = 0; s.spellerLanguage = 2; s.spellCheckerPosition = POINT{100, 200};
    s.alwaysHighlightMisspelledWords = 0; s.warnMisspelledWords = true;
    s.dialerEnabled = true; s.dialerExpandPhones = false;
    s.shouldTicklersGoOnTop = 0; s.ticklerAlarmOnStartup = true; s.taskFont = Font("Task", -9);
    s.showCalendarOnAlarm = 0; s.activateHotKey = 0x0241;
    s.showShooter = false; s.setToDoToTransportedItems = false; s.transporterHotKey = 0x0242;
    s.shooterPasteAsPlainText = true; s.alwaysPasteAsNote = 1; s.transporterMode = 1;
    s.runInSysTray = true; s.scannerEnable = false; s.askForWorkgroupSyncStart = 0; s.warnSyncbaseNotFound = 0;
    s.askForSelectorSyncStart = 0; s.showNoPrivateKeyWarningsDlg = false; s.showNoPrivateKeyWarnings = false;
    s.includeHtmlDataIntoFind = true; s.presentationTimeout = 20; s.manualPresentationMode = 1;
    s.cyclePresentationMode = 1;
    return s;
}

}  // namespace

// Gives a test its own KV.INI, registry store and environment, and puts the global settings that
// the exchange works on at their defaults. The helpers use one and the same file, so a later call
// replaces what an earlier one left there: text wanted for a comparison has to be kept in a
// string, as Write returns it.
class AppSettingsTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        // Loading can ask whether to take the program folder's file and keeps the answer in the
        // registry, so the store is moved into the scratch folder, where an answer cannot reach
        // another test or the user's own registry.
        SetRegistryStorePath(m_scratch.Path() + "config/korvane/registry");
        m_env.dataFolder = m_scratch.Path();
        m_env.programFolder = m_scratch.Path() + "program/";
        m_env.now = CTime(1700000000);
        m_env.programFileTime = CTime(1600000000);
        // The exchange fills these two globals directly, besides the CAppSettings it is given.
        // They are set aside and put at their defaults here, and TearDown brings the earlier
        // values back.
        m_savedBars = theBarSettings;
        m_savedDoc = theDocSettings;
        theBarSettings = CBarSettings();
        theDocSettings = CDocSettings();
        GetSettingsFileState() = CSettingsFileState();
    }
    void TearDown() override
    {
        theBarSettings = m_savedBars;
        theDocSettings = m_savedDoc;
        GetSettingsFileState() = CSettingsFileState();
        SetRegistryStorePath("");
        ResetPaletteColors();
        AppModelTest::TearDown();
    }

    std::string IniPath() const { return m_scratch.Path() + "KV.INI"; }

    // The exchange takes its settings by reference because the same call fills them when reading,
    // so a copy is passed and the caller's object stays as it was. With previous given, lines of
    // that earlier file that the exchange does not own are carried over into the new one.
    std::string Write(CAppSettings settings, const CSettingsIniFile* previous = nullptr)
    {
        {
            CSettingsIniFile file(true, IniPath().c_str());
            ExchangeAppSettings(file, settings, m_env, previous);
        }
        return CScratchDataFolder::ReadFile(IniPath());
    }
    CAppSettings Read(const std::string& text)
    {
        CScratchDataFolder::WriteFile(IniPath(), text);
        CSettingsIniFile file(false, IniPath().c_str());
        // Reading starts from default-constructed settings, so a result cannot come from an
        // earlier Read. The globals that the exchange fills are not reset here, which is why a
        // loop that checks theBarSettings clears it itself.
        CAppSettings settings;
        ExchangeAppSettings(file, settings, m_env);
        return settings;
    }
    // Saves settings over a file of text, the way the program saves (earlier lines carried).
    std::string SaveOver(const std::string& text, CAppSettings settings)
    {
        CScratchDataFolder::WriteFile(IniPath(), text);
        CSettingsIniFile previous(false, IniPath().c_str());
        return Write(settings, &previous);
    }

    CSettingsEnvironment m_env;
    CBarSettings m_savedBars;
    CDocSettings m_savedDoc;
};

namespace {

// A name counts when its bracket follows a line break, so a section on the very first characters
// of the text would be missed. For a text beginning with a line break and [Misc], at is 0 and the
// closing bracket stands at 7, so four characters from 3 on give Misc.
std::vector<std::string> SectionsOf(const std::string& text)
{
    std::vector<std::string> names;
    for (std::size_t at = text.find("\r\n["); at != std::string::npos; at = text.find("\r\n[", at + 1))
        names.push_back(text.substr(at + 3, text.find(']', at) - at - 3));
    return names;
}

}  // namespace

// The file of every key off its default is kept as a fixture: the keys, their order, sections
// and forms as the program writes them, read back into the same values.
TEST_F(AppSettingsTest, EveryKeyOffItsDefaultIsWrittenInOrderAndReadBack)
{
    const std::string expected = CScratchDataFolder::ReadFile(KV_FIXTURES "/settings/every-key.ini");
    ASSERT_FALSE(expected.empty());
    theBarSettings.complexityLevel = 3;
    theBarSettings.markNewFeatures = false;
    theBarSettings.menuItems = "1,2,";
    theBarSettings.existentMenuItems = "3,";
    theBarSettings.buttons = {1, 2};
    theDocSettings.caretMarker = "~";
    const std::string written = Write(OffDefaults());
    EXPECT_EQ(written, expected);

    CAppSettings read = Read(written);
    // Writing the read settings once more checks the whole set in one comparison: a value lost or
    // changed on reading would give a different text or drop its key.
    EXPECT_EQ(Write(read), expected);
    EXPECT_EQ(theBarSettings.complexityLevel, 3);
    EXPECT_EQ(theDocSettings.caretMarker, "~");
    EXPECT_EQ(read.dictionaries, "/d/one.pfw\r/d/two.pfw");
    EXPECT_EQ(read.messagesFromOe5, (std::vector<std::string>{"o1", "o2"}));
    EXPECT_EQ(read.fieldMarker, '{');
    EXPECT_EQ(read.activateHotKey, 0x0241);
    EXPECT_STREQ(read.summaryFonts[7].lfFaceName, "Sum");

    EXPECT_EQ(SectionsOf(written),
              (std::vector<std::string>{"Version", "Misc", "ArchiveData", "Tickler", "News", "EMail", "ColorSet",
                                        "Menu", "Bars", "Speller", "Dialer", "Calendar", "Shooter", "SSysTray",
                                        "Scaner", "SYNC settings", "Privacy", "Html Data", "Presentation"}));
}

// At their defaults only the version, the band layout and what the registry mirrors are written,
// and an empty file reads as those defaults.
TEST_F(AppSettingsTest, AMissingFileReadsAsDefaultsThatWriteAlmostNothing)
{
    CAppSettings defaults;
    {
        CSettingsIniFile missing(false, IniPath().c_str());
        ExchangeAppSettings(missing, defaults, m_env);
    }
    const std::string written = Write(defaults);
    // String lists are always written; a warning group writes its flag into keys of other
    // defaults (the date-field question keeps two keys of its own); the file-length measure of older files is converted when read.
    EXPECT_EQ(SectionsOf(written), (std::vector<std::string>{"Version", "Misc", "EMail", "Bars"}));
    EXPECT_NE(written.find("\r\n[Misc]\r\nShowBasics=1\r\nMaxFileLength=5\r\nMaxFileLengthMeasure=1048576\r\n"
                           "ColData_answerWrongDataNumbers=1\r\n"
                           "ColData_answerWrongDataNumbersCurrency=1\r\n\r\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("\r\nRebarV90=72616274"), std::string::npos) << written;
    // The constructor cannot know these values. The exchange derives them from the environment:
    // updatesDir from the data folder, the personal dictionary from the program folder, and the
    // two times from the fixed ones set in SetUp.
    EXPECT_EQ(defaults.updatesDir, m_scratch.Path());
    EXPECT_EQ(defaults.dictionaries, m_scratch.Path() + "program/Personal.pfw");
    EXPECT_EQ(defaults.showMakerSiteTime.GetTime(), 1600000000u);
    EXPECT_EQ(defaults.lastBackupTime.GetTime(), 1700000000u);
    EXPECT_EQ(defaults.defaultLogFont.lfHeight, m_env.defaultFont.lfHeight);
    EXPECT_EQ(defaults.colorSlots[6], 9);
    EXPECT_EQ(defaults.paletteColors[9], 0x0000FFu);
}

// Version-dependent defaults and the conversions that follow reading.
TEST_F(AppSettingsTest, DefaultsAndConversionsFollowTheFileVersion)
{
    struct Case
    {
        const char* file;
        int level;
        bool alarm;
        const char* shortcutsStart;
    };
    // The start-up alarm turns on for a file older than 700.8 and for one that names no version:
    // Low=7 gives true and Low=8 false. Both 700 files and the one without a version get
    // complexity level 4, while a missing file and one of 900.42 get 1. Without a version the
    // shortcuts are converted too: T=TE and OD=TD go, G=TST becomes G=TS, E=EE gains a second part
    // after a backslash, and X=Y stays.
    const Case cases[] = {
        {"", 1, false, "DL=FO;DS=FS;"},                                                   // missing file
        {"\r\n[Misc]\r\nShortcuts=<T=TE;E=EE;G=TST;OD=TD;X=Y>\r\n", 4, true, "E=EE\\EE;G=TS;X=Y"}, // no version: 3.0
        {"\r\n[Version]\r\nHigh=700\r\nLow=7\r\n", 4, true, "DL=FO;"},
        {"\r\n[Version]\r\nHigh=700\r\nLow=8\r\n", 4, false, "DL=FO;"},
        {"\r\n[Version]\r\nHigh=900\r\nLow=42\r\n", 1, false, "DL=FO;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        theBarSettings = CBarSettings();
        CAppSettings read = c.file[0] ? Read(c.file) : CAppSettings();
        if (!c.file[0]) {
            // Read would create an empty file, which is not the case meant here, so the file is
            // removed and the exchange runs on a path that does not exist.
            std::remove(IniPath().c_str());
            CSettingsIniFile missing(false, IniPath().c_str());
            ExchangeAppSettings(missing, read, m_env);
        }
        EXPECT_EQ(theBarSettings.complexityLevel, c.level);
        EXPECT_EQ(read.ticklerAlarmOnStartup, c.alarm);
        EXPECT_EQ(read.shortcuts.rfind(c.shortcutsStart, 0), 0u) << read.shortcuts;
    }

    struct Number
    {
        const char* line;
        int compression, maxLength, measure;
    };
    // Compression is held to 10 through 100, so 5 becomes 10 and 150 becomes 100, and it is 75
    // when the key is missing. A length of 2048 with its measure passes unchanged, and without
    // those keys the length is 5 with a measure of 1048576.
    for (const Number& n : {Number{"ImageCompression=5", 10, 5, 1048576}, Number{"ImageCompression=150", 100, 5, 1048576},
                            Number{"MaxFileLength=2048\r\nMaxFileLengthMeasure=1048576", 75, 2048, 1048576}}) {
        SCOPED_TRACE(n.line);
        CAppSettings read = Read(std::string("\r\n[Misc]\r\n") + n.line + "\r\n");
        EXPECT_EQ(read.imageCompression, n.compression);
        EXPECT_EQ(read.maxFileLength, n.maxLength);
        EXPECT_EQ(read.maxFileLengthMeasure, n.measure);
    }
}

// Counts out of their range in a hand-edited file are held to the range when read.
TEST_F(AppSettingsTest, CountsAreHeldToTheirRangesWhenRead)
{
    struct Case
    {
        const char* line;
        int CAppSettings::*member;
        int read;
    };
    // Tab spaces run from 1 to 10 and the update period from 1 to 100, and the page break step
    // ends at 11. A value outside moves to the nearer end rather than back to the default, so -5
    // gives 1, while 7 lies within the range and is kept.
    const Case cases[] = {
        {"nSpacesPerTab=2000000000", &CAppSettings::spacesPerTab, 10},
        {"nSpacesPerTab=-5", &CAppSettings::spacesPerTab, 1},
        {"nSpacesPerTab=7", &CAppSettings::spacesPerTab, 7},
        {"AutoUpdatePeriod=0", &CAppSettings::autoUpdatePeriod, 1},
        {"AutoUpdatePeriod=100000", &CAppSettings::autoUpdatePeriod, 100},
        {"SummaryPageBreakIncr=99", &CAppSettings::summaryPageBreakIncr, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CAppSettings read = Read(std::string("\r\n[Misc]\r\n") + c.line + "\r\n");
        EXPECT_EQ(read.*c.member, c.read);
    }
}

// Saving keeps what belongs to parts not built here, and drops what this exchange owns but no
// longer differs from its default.
TEST_F(AppSettingsTest, SavingCarriesForeignSettingsAndDropsStaleOwnKeys)
{
    const std::string before =
        "\r\n[Folders]\r\nCount=2\r\n[Folder0]\r\nName=<Inbox>\r\n[Folder1]\r\nName=<Work>\r\n"
        "[Misc]\r\nLookUpRange=7\r\nSomeFutureKey=5\r\n[Speller]\r\nDictionaries00=<x>\r\nDictionaries01=<y>\r\n"
        "[News]\r\nServer=<news>\r\nAskForDefaultNewsProgram=0\r\n"
        "[NewsAccount0]\r\nHost=<a>\r\n[NewsAccount1]\r\nHost=<b>\r\n"
        "[Printer Environments]\r\nDefault=<p>\r\n[Scanner]\r\nEnable=0\r\n[Unknown Part]\r\nKey=<v>\r\n";
    CAppSettings settings = Read(before);
    EXPECT_EQ(settings.lookUpRange, 7);
    EXPECT_FALSE(settings.scannerEnable);
    EXPECT_EQ(settings.askForDefaultNewsProgram, 1); // read from the last news account, where it is missing
    // lookUpRange and scannerEnable go back to their defaults, so their lines must disappear, and
    // with the second its whole section. The news flag leaves its default and must come out in the
    // last account. One dictionary in place of two must remove the key numbered 01.
    settings.lookUpRange = 3;
    settings.scannerEnable = true;
    settings.askForDefaultNewsProgram = 0;
    settings.dictionaries = "z";

    const std::string after = SaveOver(before, settings);
    EXPECT_EQ(SectionsOf(after),
              (std::vector<std::string>{"Version", "Folders", "Folder0", "Folder1", "Misc", "News", "NewsAccount0",
                                        "NewsAccount1", "EMail", "Bars", "Speller", "Calendar",
                                        "Printer Environments", "Unknown Part"}));
    // The flag that the old file had in [News] is gone from there and stands in NewsAccount1, the
    // last account. SomeFutureKey shows that an unknown key inside a section the exchange writes
    // is kept too, not just whole unknown sections.
    for (const char* kept : {"[Folder1]\r\nName=<Work>\r\n", "SomeFutureKey=5\r\n", "[News]\r\nServer=<news>\r\n\r\n[NewsAccount0]",
                             "[NewsAccount1]\r\nAskForDefaultNewsProgram=0\r\nHost=<b>\r\n", "Default=<p>",
                             "[Unknown Part]\r\nKey=<v>\r\n"})
        EXPECT_NE(after.find(kept), std::string::npos) << kept << "\n" << after;
    EXPECT_NE(after.find("[Speller]\r\nDictionaries00=<z>\r\n\r\n"), std::string::npos) << after;
    for (const char* dropped : {"LookUpRange", "Dictionaries01", "[Scanner]"})
        EXPECT_EQ(after.find(dropped), std::string::npos) << dropped << "\n" << after;

    CAppSettings again = Read(after);
    EXPECT_EQ(again.lookUpRange, 3);
    EXPECT_TRUE(again.scannerEnable);
    EXPECT_EQ(again.askForDefaultNewsProgram, 0);
}

// Damaged lines, numbers out of range and an enormous line: every other setting is still read,
// numbers are held to their range, and a save loses none of the user's lines.
TEST_F(AppSettingsTest, DamagedFilesKeepEverySettingThatCanBeRead)
{
    const std::string huge(50u << 20, 'x');
    const std::string text = "\r\n[Misc]\r\ngarbage without equals\r\nLookUpRange=99999999999\r\n=7\r\n"
                             "AutoSaveMinutes=-99999999999\r\nDontAskMeAgain=-1\r\nSortType=77777777777\r\n"
                             "QuickText=<" + huge + ">\r\nNumberWidth=abc\r\nrestored=1,2,3\r\n"
                             "[EMail\r\nCheckEMailFreq=4\r\n[Bars]\r\nTicklerBar_SizeDimension=12,zz\r\n"
                             "[ColorSet]\r\nSelector Text=40\r\n[Calendar]\r\nActivateHotKey=70000\r\n"
                             "[Shooter]\r\nTransporterMode=3" + huge + "\r\n";
    CAppSettings read = Read(text);
    // Both numbers have eleven digits and do not fit 32 bits, so they stop at the ends of int. The
    // smallest int is spelled as a subtraction because 2147483648 is itself too large to be an
    // int.
    EXPECT_EQ(read.lookUpRange, 2147483647);
    EXPECT_EQ(read.autoSaveMinutes, -2147483647 - 1);
    EXPECT_EQ(read.dontAskMeAgain, 0xFFFFFFFFu);
    EXPECT_EQ(read.sortType, 0xFFFFFFFFu);
    EXPECT_EQ(read.quickText.size(), kMaxSettingsLine - 1);
    EXPECT_EQ(read.numberWidth, 0.0);
    EXPECT_EQ(read.restored.right, 0); // a rectangle short of a value keeps the default
    EXPECT_EQ(read.ticklerBarSizeDimension.x, 30);
    // 40 is past 16, the highest value a colour slot takes, and 70000 is past 65535, the highest
    // for the hot key; both stop at the upper end.
    EXPECT_EQ(read.colorSlots[1], 16);
    EXPECT_EQ(read.activateHotKey, 65535);
    EXPECT_EQ(read.transporterMode, 3);
    // A damaged section name line still opens its section.
    EXPECT_EQ(read.checkEMailFreq, 4);

    CAppSettings settings = read;
    settings.lookUpRange = 3;
    // An over-long line in a foreign section must still be there after the save, and the settings
    // saved along with it must read back, which transporterMode shows.
    const std::string after = SaveOver("\r\n[Unknown]\r\nBig=" + huge + "\r\n", settings);
    EXPECT_NE(after.find("\r\n[Unknown]\r\nBig=x"), std::string::npos);
    EXPECT_EQ(Read(after).transporterMode, 3);
}

// ---- Loading and saving the file ----------------------------------------------------------------

TEST_F(AppSettingsTest, ANewerVersionsFileIsKeptAsItsSideCopyWhichAnOlderStartReads)
{
    // The program's own version is 900.42, so Low=43 marks a file from a newer one. Its settings
    // are still read, and the text is kept unchanged in KV.VBK before this program's own save can
    // replace it.
    const std::string newer = "\r\n[Version]\r\nHigh=900\r\nLow=43\r\n\r\n[Misc]\r\nLookUpRange=6\r\n";
    CScratchDataFolder::WriteFile(IniPath(), newer);
    CAppSettings settings;
    LoadIniSettings(true, settings, &m_env);
    EXPECT_EQ(settings.lookUpRange, 6);
    EXPECT_EQ(CScratchDataFolder::ReadFile(m_scratch.Path() + "KV.VBK"), newer);

    // This version's own save replaces the file; the side copy keeps the newer version's.
    settings.lookUpRange = 4;
    EXPECT_TRUE(SaveIniSettings(settings, &m_env));
    EXPECT_EQ(CScratchDataFolder::ReadFile(m_scratch.Path() + "kv_ini.bak"), newer);

    // A side copy of this version or older is read in place of the file, and then removed.
    CScratchDataFolder::WriteFile(m_scratch.Path() + "KV.VBK",
                                  "\r\n[Version]\r\nHigh=900\r\nLow=42\r\n\r\n[Misc]\r\nLookUpRange=9\r\n");
    CAppSettings again;
    LoadIniSettings(true, again, &m_env);
    // KV.INI itself holds 4 from the save above, so the 9 can have come from nowhere but the side
    // copy. Removing the copy keeps the next start from reading it again in place of later
    // changes.
    EXPECT_EQ(again.lookUpRange, 9);
    EXPECT_TRUE(GetSettingsFileState().sideCopyRead);
    EXPECT_FALSE(FileExists(m_scratch.Path() + "KV.VBK"));
}

TEST_F(AppSettingsTest, ThePaletteReachesTheProgramOnLoadingAndComesBackOnSaving)
{
    CScratchDataFolder::WriteFile(IniPath(), "\r\n[ColorSet]\r\nColorC=1193046\r\n");
    CAppSettings settings;
    LoadIniSettings(true, settings, &m_env);
    // The letter in the key gives the index, with A for 0, so ColorC is colour 2. 1193046 is
    // 0x123456 in decimal.
    EXPECT_EQ(GetPaletteColor(2), 0x123456u);
    EXPECT_EQ(GetPaletteColor(3), GetStandardColor(3));

    // A colour changed in a palette window is what the next save writes.
    SetPaletteColor(5, 0x00010203);
    // SetPaletteColor does not touch settings, so the save has to fetch the colours from the
    // program's palette. Colour 5 becomes ColorF=66051, which is 0x010203, while colour 3 is still
    // at its default and gets no ColorD line.
    EXPECT_TRUE(SaveIniSettings(settings, &m_env));
    const std::string saved = CScratchDataFolder::ReadFile(IniPath());
    EXPECT_NE(saved.find("ColorC=1193046\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("ColorF=66051\r\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("ColorD="), std::string::npos);
}

TEST_F(AppSettingsTest, OnlyTheFirstInstanceWritesAndALaterOneLeavesMailAndCaptureToIt)
{
    CScratchDataFolder::WriteFile(IniPath(), "\r\n[EMail]\r\nCheckEMail=1\r\n[Shooter]\r\nShowShooter=1\r\n");
    // Between them the two flags stop both save functions and turn checkEMail and showShooter off
    // in the loaded settings, although the file has both at 1. The last comparison shows that the
    // file keeps its own values for the first instance.
    GetSettingsFileState().mayWrite = false;
    GetSettingsFileState().otherInstanceUses = true;
    CAppSettings settings;
    LoadIniSettings(true, settings, &m_env);
    EXPECT_EQ(settings.checkEMail, 0);
    EXPECT_FALSE(settings.showShooter);
    settings.lookUpRange = 5;
    EXPECT_FALSE(SaveIniSettings(settings, &m_env));
    EXPECT_FALSE(SaveBarSettingsFile(IniPath().c_str()));
    EXPECT_EQ(CScratchDataFolder::ReadFile(IniPath()), "\r\n[EMail]\r\nCheckEMail=1\r\n[Shooter]\r\nShowShooter=1\r\n");

    // Safe mode's choice: every key at its default and nothing written, even by the first.
    GetSettingsFileState() = CSettingsFileState();
    // The file on disk still has CheckEMail=1, so the 0 below shows that it was not read. It is
    // also not reported as missing, and the save returns false although mayWrite is back at its
    // default.
    GetSettingsFileState().disabled = true;
    CAppSettings safe;
    LoadIniSettings(true, safe, &m_env);
    EXPECT_EQ(safe.checkEMail, 0);
    EXPECT_TRUE(safe.showShooter);
    EXPECT_FALSE(GetSettingsFileState().fileWasMissing);
    EXPECT_FALSE(SaveIniSettings(safe, &m_env));
}

TEST_F(AppSettingsTest, ABackupThatCannotBeMadeIsReportedAndTheSaveGoesOn)
{
    CScratchDataFolder::WriteFile(IniPath(), "\r\n[Misc]\r\nLookUpRange=6\r\n");
    ::mkdir((m_scratch.Path() + "kv_ini.bak").c_str(), 0700); // a folder where the backup goes
    CTestMessageHost messages;
    std::string shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown = text;
        return Msg::IdOk;
    };
    CAppSettings settings = Read("\r\n[Misc]\r\nLookUpRange=6\r\n");
    settings.lookUpRange = 8;
    EXPECT_TRUE(SaveIniSettings(settings, &m_env));
    // The number after 0x depends on the system's error, so the check stops before it. The failure
    // goes to the user and to the log, yet SaveIniSettings still returns true, since the new
    // settings do reach KV.INI.
    EXPECT_EQ(shown.rfind("Can't create backup for system settings. Error code: 0x", 0), 0u) << shown;
    EXPECT_NE(m_scratch.LogText().find("Can't create backup for system settings."), std::string::npos);
    EXPECT_EQ(Read(CScratchDataFolder::ReadFile(IniPath())).lookUpRange, 8);
}

TEST_F(AppSettingsTest, TheProgramFoldersFileIsOfferedWhenTheDataFolderHasNone)
{
    ::mkdir(m_env.programFolder.c_str(), 0700);
    CScratchDataFolder::WriteFile(m_env.programFolder + "KV.INI", "\r\n[Misc]\r\nLookUpRange=6\r\n");
    CTestMessageHost messages;
    int asked = 0;
    int answer = Msg::IdNo;
    std::string pressed; // a button's caption, else the answer
    messages.askWithButtons = [&](const std::string& text, const std::vector<CMessageButton>& buttons) {
        ++asked;
        EXPECT_EQ(text.rfind("The INI file is not found in current directory.", 0), 0u);
        for (const CMessageButton& button : buttons)
            if (button.caption == pressed)
                return button.id;
        return answer;
    };
    CAppSettings declined;
    LoadIniSettings(true, declined, &m_env);
    EXPECT_EQ(declined.lookUpRange, 3);
    EXPECT_TRUE(GetSettingsFileState().fileWasMissing);
    EXPECT_FALSE(FileExists(IniPath()));

    answer = Msg::IdYes;
    CAppSettings taken;
    LoadIniSettings(true, taken, &m_env);
    EXPECT_EQ(taken.lookUpRange, 6);
    EXPECT_EQ(CScratchDataFolder::ReadFile(IniPath()), "\r\n[Misc]\r\nLookUpRange=6\r\n");

    // Escape (Cancel) declines for this start only; stopping the question is remembered.
    std::remove(IniPath().c_str());
    answer = Msg::IdCancel;
    CAppSettings escaped;
    LoadIniSettings(true, escaped, &m_env);
    EXPECT_EQ(ReadRegDword(kRegGeneralKey, "AskMainINI", 1), 1u);
    pressed = "Do&n't ask again";
    CAppSettings stopped;
    LoadIniSettings(true, stopped, &m_env);
    LoadIniSettings(true, stopped, &m_env);
    // Five loads give four questions: declined, taken, escaped and the first of the two into
    // stopped. The last load finds AskMainINI at 0 and goes on without asking.
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(ReadRegDword(kRegGeneralKey, "AskMainINI", 1), 0u);
}

// The program's grid headers keep their default columns and widest column in the "EMail" section.
TEST_F(AppSettingsTest, TheGridHeaderDefaultsTravelInTheEMailSection)
{
    // The grid header keys are exchanged through a host that InstallProgramModelHosts puts into
    // the AppHost slot. It must be in place before Read, and it is uninstalled at the end so that
    // later tests run without it.
    InstallProgramModelHosts();
    CAppSettings read = Read("[EMail]\r\nEMailGridHeader=<+From|-Subject>\r\nMaxColumnLen=40\r\n");
    EXPECT_EQ(GetDefaultGridColumns(), "+From|-Subject");
    EXPECT_EQ(GetDefaultMaxColumnLen(), 40);
    const std::string written = Write(read);
    EXPECT_NE(written.find("EMailGridHeader=<+From|-Subject>\r\nMaxColumnLen=40\r\n"), std::string::npos) << written;
    EXPECT_LT(written.find("[EMail]"), written.find("EMailGridHeader=")) << written;

    // The columns are kept outside CAppSettings, so reading a file without the keys must put the
    // defaults back; values left from the earlier file would otherwise carry over.
    Read("");
    EXPECT_EQ(GetDefaultGridColumns(), "+Subject|+From|+To|-Cc|-Bcc|-Reply To|+Time|+Sent");
    EXPECT_EQ(GetDefaultMaxColumnLen(), 25);
    AppHost().gridHeaderSettings.Uninstall();
    // What else the program's hosts brought goes too: the smart folders' settings and the
    // Sorting Bin kind.
    AppHost().smartFolders.Uninstall();
    SelectorHost().smartFolders.Uninstall();
    RegisterElementCreator(ET_SORTING_BIN, nullptr);
}

// The view expression and the Find key are read from a file of an earlier run and written back
// where they were, between the search dialog's sections; terms no longer there stay away.
TEST_F(AppSettingsTest, TheSearchSectionsOfAnEarlierRunComeBackInTheirPlace)
{
    // Size=2 covers the terms 0 and 1, so the third term in the old file belongs to no expression
    // and must not return. Searching for sections and tail joined directly checks their order,
    // their spelling and that nothing stands between them in one go.
    const std::string sections =
        "\r\n[Search]\r\nFrom=<a>\r\n"
        "\r\n[SearchDlgHistory]\r\nLastOpMode=2\r\n"
        "\r\n[RegExpForView]\r\nSource=<red | blue>\r\nSize=2\r\n"
        "\r\n[RegExpForView0]\r\nSearchString=<red>\r\nNextTrue=-1\r\nNextFalse=1\r\n"
        "\r\n[RegExpForView1]\r\nSearchString=<blue>\r\nNextTrue=-1\r\n";
    const std::string tail = "\r\n[Find]\r\nWholeWords=1\r\nSearchString=<a?b>\r\n\r\n[Replace]\r\nptTopLeft=1,2\r\n";
    const std::string before = sections + "\r\n[RegExpForView2]\r\nSearchString=<stale>\r\n" + tail;
    CAppSettings settings = Read(before);
    // The question mark of the file is held in memory as the character 1F and goes out as a
    // question mark again. The literal is split because b would otherwise be read as part of the
    // hexadecimal escape.
    EXPECT_EQ(g_findKey.GetKey(), "a\x1F" "b");
    EXPECT_TRUE(g_findKey.m_bWholeWords);
    ASSERT_TRUE(g_regExpForView.IsCompiled());
    EXPECT_EQ(g_regExpForView.GetTerms().size(), 2u);

    const std::string after = SaveOver(before, settings);
    EXPECT_NE(after.find(sections + tail), std::string::npos) << after;
    EXPECT_EQ(after.find("RegExpForView2"), std::string::npos);
    // Both objects are global and TearDown does not touch them, so later tests would otherwise
    // start with this expression and key.
    g_regExpForView.Clear();
    g_findKey = CSearchKey();
}

// The tickler bar's record goes out under its "Bars" keys and comes back whole; a file without
// them gives the bar's defaults, shown.
TEST_F(AppSettingsTest, TheTicklerBarRecordTravelsThroughItsBarsKeys)
{
    const CAppSettings saved = theAppSettings;
    {
        CSettingsIniFile missing(false, IniPath().c_str());
        ExchangeAppSettings(missing, theAppSettings, m_env);
    }
    const TicklerBarData defaults = TicklerBarDataFromSettings();
    EXPECT_EQ(defaults.m_bShowBar, 1);
    EXPECT_EQ(defaults.horizontalCells, 30);
    EXPECT_EQ(defaults.verticalCells, 1);
    EXPECT_EQ(defaults.daysPerCell, 1);
    EXPECT_EQ(defaults.firstEightHours, 0);
    EXPECT_EQ(defaults.logarithmic, 0);

    // Each member differs from its default above, so the five keys all come out. Six members give
    // five keys because the two cell counts share TicklerBar_SizeDimension, the horizontal one
    // first: 365,8.
    TicklerBarData data;
    data.m_bShowBar = 0;
    data.horizontalCells = 365;
    data.verticalCells = 8;
    data.daysPerCell = 64;
    data.firstEightHours = 1;
    data.logarithmic = 1;
    StoreTicklerBarDataInSettings(data);
    const std::string written = Write(theAppSettings);
    EXPECT_NE(written.find("\r\nTicklerBar_Show=0\r\nTicklerBar_SizeDimension=365,8\r\nTicklerBar_DayPerDivision=64\r\n"
                           "TicklerBar_First8Hour=1\r\nTicklerBar_Logarithmic=1\r\n"),
              std::string::npos)
        << written;
    EXPECT_LT(written.find("[Bars]"), written.find("TicklerBar_Show"));

    theAppSettings = Read(written);
    EXPECT_EQ(TicklerBarDataFromSettings(), data);
    theAppSettings = saved;
}

// The file-path switch: on unless the file says otherwise, written only when off, and handed to the
// element model that draws the selector lines by it.
TEST_F(AppSettingsTest, TheFilePathSwitchReachesTheSelectorLinesAndIsWrittenWhenOff)
{
    const ElementOptions before = GetElementOptions();
    // Starting from 0 gives the next check its meaning: the 1 must come from reading a file
    // without the key, not from the value the switch had before.
    ShowFilePathInSelector() = 0;
    Read("");
    EXPECT_EQ(ShowFilePathInSelector(), 1);
    const CAppSettings read = Read("[File Topics]\r\nShowFilePathInSelector=0\r\n");
    EXPECT_EQ(ShowFilePathInSelector(), 0);
    // ApplyAppSettings takes this switch from the shared value behind ShowFilePathInSelector, not
    // from its argument: the same read is passed again below, after a file with the switch on, and
    // then turns the option on.
    ApplyAppSettings(read);
    EXPECT_FALSE(GetElementOptions().showExternalPaths);
    EXPECT_NE(Write(read).find("[File Topics]\r\nShowFilePathInSelector=0\r\n"), std::string::npos);
    Read("[File Topics]\r\nShowFilePathInSelector=1\r\n");
    ApplyAppSettings(read);
    EXPECT_TRUE(GetElementOptions().showExternalPaths);
    EXPECT_EQ(Write(read).find("ShowFilePathInSelector"), std::string::npos) << "on is the default";
    SetElementOptions(before);
}
