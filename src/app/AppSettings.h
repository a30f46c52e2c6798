#pragma once
// The application's settings in "KV.INI": every value the application keeps there, the one
// exchange that moves them between the file and memory in either direction (same keys, same
// order, same defaults), and the loading and saving around it (the ".VBK" side copy, the backup
// "kv_ini.bak", the offer to import the program folder's file, and who may write the file).
// Sections of components that are not built here are carried over line by line when the file is
// written, so no setting of the file is lost.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/LogFont.h"
#include "platform/Time.h"
#include "platform/Types.h"
#include "foundation/ProductVersion.h"

class CSettingsIniFile;

constexpr int kColorSlotCount = 31;
constexpr int kPaletteColorCount = 16;

// A "ColorSet" row's key and default palette index; rows outside 0-30 answer "" and 16.
const char* GetColorSlotName(int row);
int GetColorSlotDefault(int row);
constexpr int kSummaryFontCount = 8;

struct CAppSettings
{
    // ---- "Misc": main window and dialogs
    bool maximized = true;
    bool minimized = false;
    RECT restored{0, 0, 0, 0};
    int lastOptionPropSheet = 0;
    std::string dataMarker = "--";
    int reportsToSingleNote = 0;
    bool allowSizableTopics = false;
    bool expandNotes = false;
    bool contractNotes = false;
    RECT mapper{50, 50, 700, 500};
    // editing and web
    bool autoLookUp = true;
    int lookUpRange = 3;
    bool autoHyperlinking = true;
    bool ctrlEnterEmailSending = false;
    int showIconsTips = 1;
    int redEnvelopeTogglesMailFilterUnread = 0;
    bool callBrowserOnWebPage = true;
    bool allowJScript = false;
    bool pasteUrlAsWebPage = true;
    bool pasteHtmlAsWebPage = false;
    int lockEncryptedText = 1;
    // maker's site, messages, help and update
    int showMakerSiteQuarterly = 1;
    CTime showMakerSiteTime;          // default: the program file's time
    int lastUpdateMessageTime = 0;    // default: now
    int lastMessageIndex = 0;
    int helpFileCreationTime = 0;
    int helpFileAutoDownload = 1;
    CTime lastCheckForUpdate;
    int checkUpdatesOnStart = 0;
    int autoUpdatePeriod = 7;
    std::string updatesDir;           // default: the data folder
    std::string updateFile;
    unsigned updateVersion = 0;
    RECT previewWindow{};             // default: the default window rectangle
    double numberWidth = 0.25;
    // proxies
    int useHttpProxy = 0;
    std::string httpProxy;
    std::string httpProxyPort;
    int useFtpProxy = 0;
    std::string ftpProxy;
    std::string ftpProxyPort;
    // password generator
    int pwdGenLettersOnly = 0;
    int pwdGenLowerCase = 0;
    // images
    int imageCompression = 75; // 10..100
    bool showUiAfterScan = false;
    bool insertImageAsThumbnail = true;
    double thumbnailSize = 2.0;
    std::string shortcuts = "DL=FO;DS=FS;P=FP;CY=FX;G=TS;N=IN;F=M;OJ=SJ;OS=SI;E=EE\\EE;DC=FC;L=IT;R=IDR;DW=AO;DM=AO";
    std::string quickText;
    // captions, tabs
    int literalCaptions = 1;
    int doubleEscape = 0;
    int placeOnTop = 0;
    int tabType = 0;
    float basicTabInches = 0.5f;
    int spacesPerTab = 4;
    // selector order
    unsigned sortType = 0;
    int ascending = 1;
    std::string dataMarkerString;
    bool showBasics = true; // also the registry value "ShowBasics"
    // tip of the day, keyword colouring
    bool tipOfTheDay = true;
    int tipIndex = 0;
    std::string lastColorizeKeywords;
    bool colorizeCountUniqueKeywords = false;
    std::string colorizeKeywordsHistory; // items joined with 0x01
    // Recycle Bin, shared files, screen labels
    int sendToRecycleBin = 0;
    int recycleBinIsReadOnly = 0;
    std::string remoteSharedFileAccessId;
    int showScreenLabels = 1;
    // diagnostics
    int assertLogEnabled = 1;
    int assertEnabled = 1;
    int assertDialogEnabled = 0;
    int assertStackEnabled = 0;
    int defaultAttributes = 0x08000000;
    int currentSpecialSymbol = 0;
    bool monthBeforeDay = true;
    int skipNonAlpha = 1;
    // last folders and file types of file dialogs
    std::string lastNewDir, lastOpenDir, lastSaveDir, lastWriteDir, lastMoveDir, lastExportDir, lastImportDir,
        lastSaveAllAttachmentsDir;
    int lastOpenExt = 0, lastSaveExt = 0, lastWriteExt = 0, lastMoveExt = 0, lastExportExt = 0, lastImportExt = 0;
    // saving
    bool autoSaveActive = true;
    bool skipCaptionEditForNotes = false;
    int async = 1;
    int autoSaveMinutes = 5;
    std::string sharedDirs;
    int maxFileLength = 5120;
    int maxFileLengthMeasure = 0; // 0 (kilobytes, older files) becomes 1,048,576 after loading
    // backups
    bool createBaks = true;
    int autoBakOnExit = 1;
    int askAutoArchive = 1;
    std::string seriesBackupPath;
    int numberOfBaksInSeries = 10;
    int oldestBakAgeInSeries = 180;
    bool autoFileRecovery = false;
    std::string lastBackupDlgDir;
    // summary
    bool summaryByPointSize = false;
    int summaryPageBreakIncr = 10;
    int summaryDefaultTabs = 0;
    int summaryBullets = 0;
    float summaryTabInches = 0.2f;
    int summaryTabType = 0;
    int summaryCaptionsOnly = 0;
    bool selectorIconsTips = false;
    int summaryDoClosedTopics = 0;
    int summaryDoCaptions = 1;
    int summaryDoBodyText = 1;
    int summaryMaxIndentLevel = 10;
    int summaryLineFrom = 1;
    int summaryLineThru = 1;
    std::string summaryMarker;
    int summarySummaryByMarker = 0;
    int summaryIncludeMarker = 1;
    // import markers
    std::string fileDelimiter = "\r--";
    char fieldMarker = '[';
    char ticklerMarker = '*';
    int importSubfolders = 1;
    unsigned importFolderOptions = 60;
    // fonts and colours (defaults from the environment)
    LOGFONT defaultLogFont{}, formsLogFont{}, windowCaptionsFont{}, appFont{}, mapperFont{};
    unsigned defaultFontColor = 0, formsFontColor = 0, windowCaptionsColor = 0;
    LOGFONT summaryFonts[kSummaryFontCount]{};
    unsigned summaryColors[kSummaryFontCount]{};
    // selector and workspace
    int selectorLocation = 0;
    int selectorWidth = -1;
    int animatedSelector = 1;
    int stillSelectorWidth = -1;
    int shortSelectorType = -3;
    int longSelectorType = -3;
    int stillSelectorType = -3;
    int shortSelectorWidth = -1;
    int longSelectorWidth = -1;
    int showSelectorSizeBar = 0;
    int selectorSizeBarRecurse = 0;
    int editCaptionBySingleClick = 1;
    int minWorkspaceWidth = 10;
    int showPinUpInTaskbar = 0;
    int databaseShowWarningOnChangeLastRecord = 0;
    int secondPinupOption = 0; // set to 1 by every exchange
    // warning groups: one flag per question, written into every key of its group
    int warnWrongDataNumbers = 1;
    // the date-field question: asked while on; the kept answer (1 go ahead) decides while off
    int warnInvalidFieldText = 1;
    int answerInvalidFieldText = 0;
    int warnSkippedWhenJoining = 1;
    // registry values kept with the settings
    bool warningAnotherInstance = true;
    bool answerAnotherInstance = true;
    bool minimizeAlertDoNotShowAgain = false;
    // monthly backup reminder
    int monthlyBackupWarning = 1;
    int monthlyBackupMode = 0;
    int monthlyBackupTimeout = 7;
    CTime lastBackupTime; // default: now
    // questions with remembered answers
    int askAboutAddressInsideDelivery = 1;
    int useAddressCaptionInsideDelivery = 1;
    int remoteFileAskToSave = 1;
    int remoteFileAnswerToSave = 1;
    int askDownloadHelp = 1;
    int exportWarnFileExists = 1;
    int askSavingIfBackupQueueIsTooLarge = 1;
    int useSavingIfBackupQueueIsTooLarge = 1;
    unsigned dontAskMeAgain = 0xFFFFFFFFu;
    unsigned overstuffingThreshold = 50;
    int doNotArchiveToDosEtc = 0;
    // ---- "ArchiveData"
    bool archiveCopyData = true;             // "Copy data to archive" was chosen last
    bool archiveIncludeEnclosedFiles = false; // "Do not archive children files" was chosen last
    bool archiveDontIncludeTicklers = true;
    unsigned archiveDateFrom = 0;            // compact dates (CCalDate values), 0 for none
    unsigned archiveDateTo = 0;
    bool reencryptItemWhenLeaving = true;
    bool reencryptItemWhenLeavingShowUi = true;

    // ---- "Tickler"
    int ticklerHide = 0;
    int ticklerMoveTop = 0;
    int ticklerIncludeInCalendar = 0;
    int ticklerShowTime = 0;
    int askForDefaultNewsProgram = 1;

    // ---- "EMail"
    int checkEMail = 0;
    int checkEMailFreq = 1;
    std::string eMailStack;
    int autoLoad = 1;
    int playEMailSound = 1;
    std::string eMailSound = "MailBeep";
    int markLinesInReply = 1;
    int replyStyle = 4; // default 4 with markLinesInReply, else 1
    int sortIntoDeliveries = 1;
    int createNewDeliveries = 1;
    int createNewDeliveriesInFilter = 0;
    std::string textBeforeReply;
    std::string textAfterReply;
    int useReplyTextInDeliveries = 1;
    int sendDroppedIntoDelivery = 0;
    int whereToIncludeEmbeddedData = 0;
    int includeAttachmentAsText = 0;
    int alwaysSendAndStay = 0;
    // Off: a footer the editor does not show is not added to the user's messages unasked.
    int enableDefaultFooter = 0;
    int sendInVersion = 9;
    int processHtmlAsAttachment = 0;
    int showVirusWarning = 1;
    std::string extensionsForVirusWarning =
        "386;acm;acv;adt;ax;bat;bin;btm;cla;com;cpl;csc;csh;dll;do?;drv;exe;hlp;ht?;js?;jt;mdb;mp?;mso;ob?;ocx;"
        "ov?;pdf;pif;pl;pm;pot;pp?;rtf;scr;sh;sh?;smm;sys;vb?;vsd;vss;vst;vxd;ws?;xl?;";
    int showNewMailIconForIncomingMail = 1;
    int showNewMailIconForOutgoingMail = 1;
    int sortIntoFilterDeliveries = 1;
    int showHeaderBeforeDownloading = 0;
    int showHeaderForBigMessages = 0;
    unsigned messageSizeToShowTitle = 1000;
    int addAttachNameToMessageText = 0;
    int showAbForNewMessages = 1;
    int abSortingOrder = 0;
    int autoShowReceivingProgress = 0;
    int autoShowSendingProgress = 0;
    int showRedIconOnNewDelivery = 1;
    int redIconTimeoutForNewMail = 0;
    int retryReceiveWhenBroken = 0;
    int retrySendWhenBroken = 0;
    int askForDefaultMailProgram = 1;
    int allowToEditSentAndIncomingMessages = 0;
    int showWarningOnEditSendOrIncomingEMail = 1;
    int showSendEncryptedHtmlWarning = 1;
    int showEmptySubjectWarning = 1;
    int sendEmailWithEmptySubject = 1;
    int moveToDeliveryWhenForward = 0;
    int autoJoinSimilarEMail = 0;
    int saveMailSorting = 0;
    int saveSentMailLocation = 0;
    int storeAttachmentsOnDisk = 0;
    std::string attachmentDirectory;
    int sendDeliveryConfirmation = 1;
    std::vector<std::string> messagesFromNetscape, messagesFromOe5, messagesFromOutlook;
    int sendToFileLeaveCopy = 1;
    int defaultEMailFormat = 0;
    int showAbWhenForward = 1;
    int editSentAndReceived = 1;
    int useDefAccountForNewMessages = 0;
    int replyToHtmlAsText = 1;
    int insertDateIntoReply = 0;
    int replaceAttachmentWithPathAfterSending = 0;
    int downloadImagesForHtmlEMail = 1;
    int removeAttachmentsFromReply = 1;
    bool showUnsentWarningOnStartup = true;
    bool showUnsentWarningOnExit = true;
    bool unsentWarningOnStartupResult = false;
    bool unsentWarningOnExitResult = false;
    bool showExternallyReferencedImages = false;
    bool showMoveMessageWarning = true;
    bool moveSentMessage = true;
    int listAllMessagesBeforeDownloading = 0;

    // ---- "ColorSet": palette indexes of the colour slots (16: the slot's system colour), then
    // the sixteen palette colours
    int colorSlots[kColorSlotCount];
    unsigned paletteColors[kPaletteColorCount];

    // ---- "Bars" (the toolbar and rebar values live in the bar settings)
    bool ticklerBarShow = true;
    POINT ticklerBarSizeDimension{30, 1};
    int ticklerBarDayPerDivision = 1;
    bool ticklerBarFirst8Hour = false;
    bool ticklerBarLogarithmic = false;
    int showContextBar = 1;
    int displayTimeOnStatusBar = 0;
    int displayDateOnStatusBar = 1;
    int displayContextPane = 1;
    int showRuler = 1;
    bool rulerSnap = true;

    // ---- "Speller"
    std::string dictionaries; // items joined with "\r"; default: "Personal.pfw" in the program folder
    std::string loadedDictionaries; // the list as loaded, saved instead while opening them fails
    bool dictionariesFailed = false;
    std::string defaultDictionary;
    int checkDocCaptions = 1;
    int checkTopicCaptions = 1;
    int spellerLanguage = 1;
    POINT spellCheckerPosition{0, 0};
    int alwaysHighlightMisspelledWords = 1;
    bool warnMisspelledWords = false;

    // ---- "Dialer"
    bool dialerEnabled = false;
    bool dialerExpandPhones = true;

    // ---- "Calendar"
    int shouldTicklersGoOnTop = 1;
    bool ticklerAlarmOnStartup = false;
    LOGFONT taskFont{};
    int showCalendarOnAlarm = 1;
    std::uint16_t activateHotKey = 0x0349;

    // ---- "Shooter"
    bool showShooter = true;
    bool setToDoToTransportedItems = true;
    std::uint16_t transporterHotKey = 0x0354;
    bool shooterPasteAsPlainText = false;
    int alwaysPasteAsNote = 0;
    int transporterMode = 2;

    // ---- "SSysTray", "Scaner", "SYNC settings", "Privacy", "Html Data", "Presentation"
    bool runInSysTray = false;
    bool scannerEnable = true;
    int syncApprovalMode = 1;
    int syncCheckTicklers = 1;
    int syncExitAppIfAutoRunned = 1;
    bool autoConvertToPP = true; // convert for the handheld at a sync without asking
    int askForWorkgroupSyncStart = 1;
    int warnSyncbaseNotFound = 1;
    int askForSelectorSyncStart = 1;
    // The folders where the handheld conduit's files may lie, each followed by "~"; empty:
    // $XDG_DATA_HOME/korvane/handheld.
    std::string handheldFolders;
    bool showNoPrivateKeyWarningsDlg = true;
    bool showNoPrivateKeyWarnings = true;
    bool includeHtmlDataIntoFind = false;
    int presentationTimeout = 10;
    int manualPresentationMode = 0;
    int cyclePresentationMode = 0;

    // ---- read only: the legacy folder list (items joined with 0x01) for the smart folders
    std::string legacyFolderNames;

    CAppSettings();
};

// What the exchange takes from the running program: defaults that depend on it, and the state
// that decides what loading forces and what saving writes.
struct CSettingsEnvironment
{
    std::string dataFolder;    // ends with '/'
    std::string programFolder; // ends with '/'
    CTime now;
    CTime programFileTime;     // 0: unknown (now is taken)
    LOGFONT defaultFont{}, formsFont{}, captionsFont{}, appFont{}, taskFont{};
    unsigned windowTextColor = 0x000000;
    unsigned buttonTextColor = 0x000000;
    int screenPixelsPerInch = 96;
    bool otherInstanceUses = false;      // another running copy uses this settings file
    bool installUpdateAtExit = false;    // saving writes "UpdateFile" empty
};

// The environment of this process (data folder, program folder, clock, built-in fonts).
CSettingsEnvironment DefaultSettingsEnvironment();

// Ranges of counts that the options pages take; reading the file holds the settings to them.
inline constexpr int kFewestSpacesPerTab = 1;
inline constexpr int kMostSpacesPerTab = 10;
inline constexpr int kMostPageBreakLevel = 11;

// Moves every setting between the file and memory in the file's direction. Writing, previous
// is the file as it stood before (its lines of sections and keys this exchange does not own are
// carried over); it may be null.
void ExchangeAppSettings(CSettingsIniFile& file, CAppSettings& settings, const CSettingsEnvironment& env,
                         const CSettingsIniFile* previous = nullptr);

// The values the program's parts keep themselves: handed to them after loading, taken from
// them before saving.

void ApplyAppSettings(const CAppSettings& settings);
void CollectAppSettings(CAppSettings& settings);

extern CAppSettings theAppSettings;

// ---- Loading and saving the settings file ----------------------------------------------------

// The state of this run's settings file. The start-up decides who may write: only the first
// running copy of the program that uses a settings file writes it (a copy that could not tell,
// for example because its instance lock could not be made, must not write).
struct CSettingsFileState
{
    bool disabled = false;      // safe mode: defaults only, nothing saved
    bool mayWrite = true;       // this copy is the first for this settings file
    bool otherInstanceUses = false;
    bool fileWasMissing = false; // set by loading
    bool sideCopyRead = false;   // set by loading: the ".VBK" copy was read
    bool installUpdateAtExit = false; // saving writes "UpdateFile" empty
};
CSettingsFileState& GetSettingsFileState();

// The settings file's path: the data folder followed by "KV.INI".
std::string GetIniPath();
// The copy "kv_ini.bak" that saving keeps beside the settings file.
std::string GetSettingsBackupPath();
// Copies the backup over the settings file, or deletes the settings file; 0 or the errno of
// the failure, the file then as it was.
int RestoreSettingsFromBackup();
int DeleteSettingsFile();
// This run writes the settings file no more: a restored or removed file takes effect at the
// next start.
void StopWritingSettings();
// The side copy kept for a newer version: the path with its extension cut and ".VBK" added.
std::string GetSideCopyPath(const std::string& iniPath);

// Loads (load set) or saves every setting; answers 0. Saving writes nothing when the file is
// disabled for this run or this copy may not write it.
// env null: DefaultSettingsEnvironment().
int LoadIniSettings(bool load, CAppSettings& settings = theAppSettings, const CSettingsEnvironment* env = nullptr);
// Saving answers whether the file was written.
bool SaveIniSettings(CAppSettings& settings = theAppSettings, const CSettingsEnvironment* env = nullptr);
