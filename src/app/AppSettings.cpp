/*
 * Moves the program's settings between one record, an INI-style file, a few registry values and
 * the live parts that act on them. One set of exchange functions serves both directions: the file
 * object's mode decides whether a key is read into the record or written from it, so loading and
 * saving go through the same keys in the same order. Loading picks the file to read, exchanges it
 * against defaults built from the environment, holds some numbers to their ranges and then applies
 * the record to the live parts. Saving first copies the existing file to a backup, collects the
 * live values back into the record, writes the sections and carries over lines of the old file
 * that were not exchanged. A shared state record tells both paths whether the file is disabled,
 * whether it may be written and whether another instance uses it.
 */
#include "app/AppSettings.h"

#include "app/MainLayout.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/AppHost.h"
#include "app/AppRegistry.h"
#include "app/BarSettings.h"
#include "app/ViewOptions.h"
#include "datafiles/Backup.h"
#include "datafiles/FileSaving.h"
#include "datafiles/Journal.h"
#include "datafiles/RemoteLock.h"
#include "datafiles/RemoteSites.h"
#include "document/DocCmd.h"
#include "document/DocData.h"
#include "document/DocSettings.h"
#include "document/DocStamps.h"
#include "document/DocViewIface.h"
#include "elements/CustomContextMenu.h"
#include "elements/ElemOptions.h"
#include "elements/ElemTickler.h"
#include "elements/ElementsHost.h"
#include "elements/RegularExpression.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorPalette.h"
#include "foundation/DateUtil.h"
#include "foundation/FontUtil.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "platform/SafeFile.h"
#include "topics/TopicsHost.h"
#include "views/Speller.h"

CAppSettings theAppSettings;

namespace {

// Colour slots of "ColorSet" with their default palette index (16: the slot's system colour).
struct ColorSlot
{
    // Doubles as the key in the "ColorSet" section and as the text GetColorSlotName returns, so
    // changing a name makes values saved under the old one unreadable.
    const char* name;
    int defaultIndex;
};
// The row number is the index into colorSlots, and ApplyAppSettings picks rows 28 and 29 by
// number. Inserting or moving a row shifts those two and every caller that holds a row number.
constexpr ColorSlot kColorSlots[kColorSlotCount] = {
    {"Selector Background", 16},         {"Selector Text", 16},
    {"Selector Highlight", 16},          {"Selector Highlight Text", 16},
    {"Selector Filtered Items", 16},     {"Selector Closed File", 16},
    {"Selector Size Bar", 9},            {"Selector Size Bar Background", 16},
    {"Search Map Boxes", 9},             {"Search Map Boxes Not Found", 0},
    {"Folder Empty Background", 16},     {"Folder Empty Text", 16},
    {"Folder Active Background", 9},     {"Folder Active Text", 16},
    {"Calendar Background", 16},         {"Calendar Monthly Text", 16},
    {"Calendar Daily Text", 16},         {"Calendar Highlight", 16},
    {"Calendar Highlight Text", 16},     {"Calendar Inactive Highlight", 16},
    {"Calendar Inactive Highlight Text", 16}, {"Calendar Button Background", 16},
    {"Calendar Button Outline", 16},     {"Calendar Hot Button", 16},
    {"Calendar Tickler Background", 16}, {"Calendar Holiday", 1},
    {"Calendar Default Task Color", 16}, {"Calendar Text Disabled", 16},
    {"Markup Mode Deleted Text", 8},     {"Markup Mode Inserted Text", 9},
    {"Hypertext Links", 16},
};

// The sixteen standard colours as 0x00BBGGRR.
// The framework's default window rectangle: the "use default" position, no size.
constexpr LONG kUseDefault = static_cast<LONG>(0x80000000u);

// Every key of a warning group carries the group's one flag.
constexpr const char* kWrongDataNumbersKeys[] = {
    "ColData_showWrongDataNumbers",         "ColData_answerWrongDataNumbers",
    "ColData_offendFilterShowWrongDataNumbers", "ColData_showWrongDataNumbersCurrency",
    "ColData_answerWrongDataNumbersCurrency", "ColData_offendFilterShowWrongDataNumbersCurrency"};
// Paired with the keys by position; Group takes both arrays with the same length, so a missing
// entry does not compile. With none of the six keys in a file the last default decides and the
// flag loads as 1, although two keys have the default 0.
constexpr int kWrongDataNumbersDefaults[] = {1, 0, 1, 1, 0, 1};
constexpr const char* kSkipKeys[] = {
    "CollectionData_warningAnnotationSkip",      "CollectionData_answerAnnotationSkip",
    "CollectionData_warningIntegrationOnlySkip", "CollectionData_answerIntegrationOnlySkip",
    "CollectionData_warningIntegrationSkip",     "CollectionData_answerIntegrationSkip"};
constexpr int kSkipDefaults[] = {1, 1, 1, 1, 1, 1};

LOGFONT MakeFont(const char* face, int points, int pixelsPerInch)
{
    LOGFONT font;
    MakeLogFont(font, face, points, pixelsPerInch);
    return font;
}

// The font made larger by points at the screen's resolution.
LOGFONT EnlargedFont(LOGFONT font, int points, int pixelsPerInch)
{
    // MulDiv rounds to the nearest whole number: 2 points at 96 pixels per inch give 192 / 72,
    // rounded to 3 pixels.
    const int step = MulDiv(points, pixelsPerInch, 72);
    // A negative lfHeight means character height and a positive one cell height, so growing must
    // move away from zero on either side: -13 becomes -16, while 13 becomes 16.
    font.lfHeight += font.lfHeight < 0 ? -step : step;
    return font;
}

// The low number counts only when the high numbers are equal, so a file with a smaller high number
// is not newer, however large its low number is. An equal version is not newer either.
bool IsNewerThanThisVersion(int high, int low)
{
    return high > kSettingsVersionHigh || (high == kSettingsVersionHigh && low > kSettingsVersionLow);
}

// Replaces the first occurrence of from.
void ReplaceFirst(std::string& text, const char* from, const char* to)
{
    std::size_t at = text.find(from);
    // A text without the searched part stays as it is, so a migration rule does nothing to a list
    // the user has already changed at that place.
    if (at != std::string::npos) text.replace(at, std::strlen(from), to);
}

// The defaults in force for an exchange with this environment.
CAppSettings DefaultsFor(const CSettingsEnvironment& env)
{
    // The constructor and the member initialisers supply the fixed defaults; the lines below
    // replace those that depend on the machine, the moment or the fonts in use. A new setting with
    // such a default needs its line here, for loading and saving both compare with this record.
    CAppSettings d;
    // A program file time of 0 means the time could not be found out, and the current time stands
    // in for it.
    d.showMakerSiteTime = env.programFileTime.GetTime() ? env.programFileTime : env.now;
    d.lastUpdateMessageTime = static_cast<int>(env.now.GetTime());
    d.updatesDir = env.dataFolder;
    d.previewWindow = RECT{kUseDefault, kUseDefault, 0, 0};
    d.defaultLogFont = env.defaultFont;
    d.formsLogFont = env.formsFont;
    d.windowCaptionsFont = env.captionsFont;
    d.appFont = env.appFont;
    d.taskFont = env.taskFont;
    d.defaultFontColor = env.windowTextColor;
    d.formsFontColor = env.windowTextColor;
    d.windowCaptionsColor = env.buttonTextColor;
    d.mapperFont = MakeFont("Arial", 7, env.screenPixelsPerInch);
    d.lastBackupTime = env.now;
    d.dictionaries = env.programFolder + "Personal.pfw";
    return d;
}

// One exchange call per key, the default taken from the defaults record.
class CExchanger
{
public:
    using S = CAppSettings;
    // Keeps references to all three arguments, so the file, the settings and the defaults must
    // outlive the exchanger. ExchangeAppSettings has them all in scope for its whole run.
    CExchanger(CSettingsIniFile& file, S& settings, const S& defaults) : f(file), s(settings), d(defaults) {}

    // The direction comes from the file object alone. Code that must differ between reading and
    // writing asks here, so the two can't disagree.
    bool Loading() const { return !f.IsWriteMode(); }
    // The member pointer picks the same field in the settings and in the defaults, so a key cannot
    // be given another field's default by mistake.
    void Bool(const char* key, bool S::*m) { f.ExchangeBool(key, s.*m, d.*m); }
    // Form "i" kept as a switch: any number but 0 reads as on.
    void Switch(const char* key, bool S::*m)
    {
        int value = s.*m ? 1 : 0;
        f.ExchangeInt(key, value, d.*m ? 1 : 0);
        // Runs when saving too, where the number came from the field itself and leaves it
        // unchanged. When loading, a stored 7 becomes true and is saved as 1 the next time.
        s.*m = value != 0;
    }
    void Int(const char* key, int S::*m) { f.ExchangeInt(key, s.*m, d.*m); }
    void UInt(const char* key, unsigned S::*m) { f.ExchangeUInt(key, s.*m, d.*m); }
    void Word(const char* key, std::uint16_t S::*m) { f.ExchangeWord(key, s.*m, d.*m); }
    void Char(const char* key, char S::*m) { f.ExchangeChar(key, s.*m, d.*m); }
    void Str(const char* key, std::string S::*m) { f.ExchangeString(key, s.*m, (d.*m).c_str()); }
    void List(const char* key, std::string S::*m, char separator)
    {
        f.ExchangeSplitString(key, s.*m, separator, (d.*m).c_str());
    }
    void Strings(const char* key, std::vector<std::string> S::*m)
    {
        // Emptied before reading so that entries held from before the load can't mix with those of
        // the file. When saving, the list is what gets written and must stay.
        if (Loading()) (s.*m).clear();
        f.ExchangeStringList(key, s.*m);
    }
    void Time(const char* key, CTime S::*m) { f.ExchangeTime(key, s.*m, d.*m); }
    void Float(const char* key, float S::*m) { f.ExchangeFloat(key, s.*m, d.*m); }
    void Double(const char* key, double S::*m) { f.ExchangeDouble(key, s.*m, d.*m); }
    void Rect(const char* key, RECT S::*m) { f.ExchangeRect(key, s.*m, d.*m); }
    void Point(const char* key, POINT S::*m) { f.ExchangePoint(key, s.*m, d.*m); }
    void Font(const char* key, LOGFONT S::*m) { f.ExchangeFont(key, s.*m, d.*m); }

    // Loading keeps the group's last key; saving writes the flag into every key.
    template <std::size_t N>
    void Group(const char* const (&keys)[N], const int (&defaults)[N], int S::*flag)
    {
        // Loading six keys that read 0, 0, 0, 0, 0, 1 ends with the flag at 1. Saving passes a
        // local copy of the flag each time, so the keys agree from then on.
        for (std::size_t i = 0; i < N; ++i) {
            int value = s.*flag;
            f.ExchangeInt(keys[i], value, defaults[i]);
            if (Loading()) s.*flag = value;
        }
    }

    CSettingsIniFile& f;
    S& s;
    // Taken as const, so an exchange can't alter the defaults that later keys still compare with.
    const S& d;
};

// Sections whose name is the stem followed by a number ("Folder3"), in the file's order.
std::vector<std::string> NumberedSections(const CSettingsIniFile* file, const char* stem)
{
    // A null file gives an empty list, which lets callers pass the previous file without testing
    // it. For the stem "Folder" the name must be longer than the stem and end in digits only, so
    // "Folder12" is taken while "Folder" and "Folders" are not.
    std::vector<std::string> names;
    if (!file) return names;
    const std::size_t length = std::strlen(stem);
    for (const std::string& name : file->GetSectionNames())
        if (name.size() > length && name.compare(0, length, stem) == 0 &&
            name.find_first_not_of("0123456789", length) == std::string::npos)
            names.push_back(name);
    return names;
}

// The sections a component that is not built here would select: in place in the order, so that
// their carried lines stay where they belong.
void SelectCarriedSections(CSettingsIniFile& file, const CSettingsIniFile* previous,
                           std::initializer_list<const char*> names, const char* numberedStem = nullptr)
{
    // Selecting is done only for its effect on the order of the written file. When loading there
    // is no order to keep, so nothing is selected.
    if (!file.IsWriteMode()) return;
    for (const char* name : names) file.SelectSection(name);
    // The numbered names come from the previous file, since the file being written has none of
    // them yet.
    if (numberedStem)
        for (const std::string& name : NumberedSections(previous, numberedStem)) file.SelectSection(name.c_str());
}

// The section the news settings leave current: the last news account's, else "News".
std::string LastNewsSection(const CSettingsIniFile* file)
{
    // Counts up from 0 and stops at the first missing number: with NewsAccount0, NewsAccount1 and
    // NewsAccount3 the answer is "NewsAccount1". A null file or one without accounts gives "News".
    std::string last = "News";
    for (int i = 0;; ++i) {
        std::string name = "NewsAccount" + std::to_string(i);
        if (!file || !file->HasSection(name.c_str())) break;
        last = name;
    }
    return last;
}

// Expects "Misc" to be the current section; ExchangeMisc selects it. The complexity level goes
// into the bar settings rather than into the settings record.
void ExchangeMainWindowAndEditing(CExchanger& x, int fileHigh, CBarSettings& bars)
{
    using S = CAppSettings;
    x.Bool("maximized", &S::maximized);
    x.Bool("minimized", &S::minimized);
    x.Rect("restored", &S::restored);
    x.Int("LastOptionPropSheet", &S::lastOptionPropSheet);
    x.Str("DataMarker", &S::dataMarker);
    x.Int("ReportsToSingleNote", &S::reportsToSingleNote);
    x.Bool("AllowSizableTopics", &S::allowSizableTopics);
    x.Switch("ExpandNotes", &S::expandNotes);
    x.Switch("ContractNotes", &S::contractNotes);
    x.Rect("Mapper", &S::mapper);

    x.Bool("AutoLookUp", &S::autoLookUp);
    x.Int("LookUpRange", &S::lookUpRange);
    x.Bool("AutoHyperlinking", &S::autoHyperlinking);
    x.Bool("CtrlEnterEmailSending", &S::ctrlEnterEmailSending);
    // A file of versions 1 to 899 that lacks the level gets 4, while a newer file, a high number
    // of 0 and any saving get 1. The version thus changes the default only and does not replace a
    // stored level.
    const int levelDefault = x.Loading() && fileHigh >= 1 && fileHigh <= 899 ? 4 : 1;
    ExchangeComplexityLevel(x.f, bars, levelDefault);
    x.Int("ShowIconsTips", &S::showIconsTips);
    x.Int("RedEnvelopeTogglesMailFilterUnread", &S::redEnvelopeTogglesMailFilterUnread);
    x.Bool("CallBrowserOnWebPage", &S::callBrowserOnWebPage);
    x.Bool("AllowJScript", &S::allowJScript);
    x.Bool("PasteURLAsWebPage", &S::pasteUrlAsWebPage);
    x.Bool("PasteHTMLAsWebPage", &S::pasteHtmlAsWebPage);
    x.Int("m_bLockEncryptedText", &S::lockEncryptedText);
}

void ExchangeSiteAndUpdate(CExchanger& x, const CSettingsEnvironment& env)
{
    using S = CAppSettings;
    x.Int("ShowQuellmarkSiteQuartely", &S::showMakerSiteQuarterly);
    x.Time("ShowQuellmarkSiteTime", &S::showMakerSiteTime);
    x.Int("LastUpdateMessageTime", &S::lastUpdateMessageTime);
    x.Int("LastMessageIndex", &S::lastMessageIndex);
    x.Int("HelpFileCreationTime", &S::helpFileCreationTime);
    x.Int("HelpFileAutoDownload", &S::helpFileAutoDownload);
    x.Time("LastCheckForUpdate", &S::lastCheckForUpdate);
    x.Int("CheckUpdatesOnStart", &S::checkUpdatesOnStart);
    x.Int("AutoUpdatePeriod", &S::autoUpdatePeriod);
    x.Str("UpdatesDir", &S::updatesDir);
    // With an update to be installed at exit, the key is written empty from a local string, so the
    // saved file names no update file while settings.updateFile keeps its value for the rest of
    // this run.
    if (!x.Loading() && env.installUpdateAtExit) {
        std::string none;
        x.f.ExchangeString("UpdateFile", none, "");
    } else {
        x.Str("UpdateFile", &S::updateFile);
    }
    x.UInt("UpdateVersion", &S::updateVersion);
    x.Rect("PreviewWindowSizeAndPosition", &S::previewWindow);
    x.Double("NumberWidth", &S::numberWidth);

    x.Int("UseHTTPProxy", &S::useHttpProxy);
    x.Str("HTTPProxy", &S::httpProxy);
    x.Str("HTTPProxyPort", &S::httpProxyPort);
    x.Int("UseFTPProxy", &S::useFtpProxy);
    x.Str("FTPProxy", &S::ftpProxy);
    x.Str("FTPProxyPort", &S::ftpProxyPort);
    x.Int("PWD_GEN_LettersOnly", &S::pwdGenLettersOnly);
    x.Int("PWD_GEN_LowerCase", &S::pwdGenLowerCase);

    x.Int("ImageCompression", &S::imageCompression);
    x.Bool("ShowUIAfterScan", &S::showUiAfterScan);
    x.Bool("InsertImageAsThumbnail", &S::insertImageAsThumbnail);
    x.Double("ThumbnailSize", &S::thumbnailSize);
}

void ExchangeTextAndSelectorOptions(CExchanger& x, int fileHigh, bool foldersFound)
{
    using S = CAppSettings;
    x.Str("Shortcuts", &S::shortcuts);
    // Lists saved before version 4 have four entries changed or dropped. "E=EE;" becomes
    // "E=EE\EE;", which no longer contains the searched text. The rules look for the closing
    // semicolon too, so an entry with a longer value such as "T=TEX;" is not touched.
    if (x.Loading() && fileHigh < 4) {
        ReplaceFirst(x.s.shortcuts, "E=EE;", "E=EE\\EE;");
        ReplaceFirst(x.s.shortcuts, "G=TST;", "G=TS;");
        ReplaceFirst(x.s.shortcuts, "T=TE;", "");
        ReplaceFirst(x.s.shortcuts, "OD=TD;", "");
    }
    x.Str("QuickText", &S::quickText);
    // The older folder list, read for the smart folders only when they have no section yet.
    if (x.Loading() && !foldersFound) x.List("AllFolderNames", &S::legacyFolderNames, '\x01');

    x.Int("LiteralCaptions", &S::literalCaptions);
    x.Int("DoubleEscape", &S::doubleEscape);
    x.Int("PlaceOnTop", &S::placeOnTop);
    x.Int("TabType", &S::tabType);
    x.Float("BasicTabInches", &S::basicTabInches);
    x.Int("nSpacesPerTab", &S::spacesPerTab);
    x.UInt("SortType", &S::sortType);
    x.Int("bAscending", &S::ascending);
    x.Str("DataMarkerString", &S::dataMarkerString);

    // This switch lives in two places. On loading, the registry value, or 1 when there is none,
    // serves as the default for the file's key, so the file wins when it has the key. On saving
    // both places get the same value.
    if (x.Loading()) {
        bool registryValue = ReadRegDword(kRegGeneralKey, "ShowBasics", 1) != 0;
        x.f.ExchangeBool("ShowBasics", x.s.showBasics, registryValue);
    } else {
        WriteRegDword(kRegGeneralKey, "ShowBasics", x.s.showBasics ? 1 : 0);
        x.f.ExchangeBool("ShowBasics", x.s.showBasics, false);
    }

    x.Bool("TOTD", &S::tipOfTheDay);
    x.Int("idxTip", &S::tipIndex);
    x.Str("LastColorizeKeywords", &S::lastColorizeKeywords);
    x.Bool("ColorizeCountUniqueKeywords", &S::colorizeCountUniqueKeywords);
    x.List("ColorizeKeywordsHistory", &S::colorizeKeywordsHistory, '\x01');
    x.Int("SendToRecycleBin", &S::sendToRecycleBin);
    x.Int("RecycleBinIsReadOnly", &S::recycleBinIsReadOnly);
    x.Str("RemoteSharedFileAccesID", &S::remoteSharedFileAccessId);
    x.Int("ShowScreenLabels", &S::showScreenLabels);
    x.Int("AssertLogEnabled", &S::assertLogEnabled);
    x.Int("AssertEnabled", &S::assertEnabled);
    x.Int("AssertDialogEnabled", &S::assertDialogEnabled);
    x.Int("AssertStackEnabled", &S::assertStackEnabled);
    x.Int("DefaultAttributes", &S::defaultAttributes);
    x.Int("CurrentSpecialSymbol", &S::currentSpecialSymbol);
}

void ExchangeFilesAndSaving(CExchanger& x)
{
    using S = CAppSettings;
    struct Folder { const char* key; std::string S::*member; };
    // Each entry ties a key to the field that holds it, so a new remembered folder needs only a
    // row here. The table is static and is built once, not per exchange.
    static const Folder kFolders[] = {
        {"LastNewDir", &S::lastNewDir},       {"LastOpenDir", &S::lastOpenDir},     {"LastSaveDir", &S::lastSaveDir},
        {"LastWriteDir", &S::lastWriteDir},   {"LastMoveDir", &S::lastMoveDir},     {"LastExportDir", &S::lastExportDir},
        {"LastImportDir", &S::lastImportDir}, {"LastSaveAllAttachmentsDir", &S::lastSaveAllAttachmentsDir}};
    for (const Folder& folder : kFolders) x.Str(folder.key, folder.member);
    struct Type { const char* key; int S::*member; };
    static const Type kTypes[] = {{"LastOpenExt", &S::lastOpenExt},   {"LastSaveExt", &S::lastSaveExt},
                                  {"LastWriteExt", &S::lastWriteExt}, {"LastMoveExt", &S::lastMoveExt},
                                  {"LastExportExt", &S::lastExportExt}, {"LastImportExt", &S::lastImportExt}};
    for (const Type& type : kTypes) x.Int(type.key, type.member);

    x.Switch("AutoSaveActive", &S::autoSaveActive);
    x.Switch("SkipCaptionEditForNotes", &S::skipCaptionEditForNotes);
    x.Int("Async", &S::async);
    x.Int("AutoSaveMinutes", &S::autoSaveMinutes);
    x.Str("SharedDirs", &S::sharedDirs);
    x.Int("MaxFileLength", &S::maxFileLength);
    x.Int("MaxFileLengthMeasure", &S::maxFileLengthMeasure);
    // A measure of 0 marks a length stored without a unit. It is divided by 1024 and given the
    // measure 1048576, so a stored 10240 becomes 10. Both fields change together, and because the
    // measure is no longer 0, the next load leaves the length alone.
    if (x.Loading() && x.s.maxFileLengthMeasure == 0) {
        x.s.maxFileLengthMeasure = 1048576;
        x.s.maxFileLength /= 1024;
    }

    x.Bool("CreateBAKs", &S::createBaks);
    x.Int("AutoBakOnExit", &S::autoBakOnExit);
    x.Int("AskAutoArchive", &S::askAutoArchive);
    x.Str("SeriesBackupPath", &S::seriesBackupPath);
    x.Int("NumberOfBAKsInSeries", &S::numberOfBaksInSeries);
    x.Int("OldestBAKAgeInSeries", &S::oldestBakAgeInSeries);
    x.Bool("AutoFileRecovery", &S::autoFileRecovery);
    x.Str("LastBackupDlgDir", &S::lastBackupDlgDir);
}

void ExchangeSummaryImportAndFonts(CExchanger& x, const CSettingsEnvironment& env)
{
    using S = CAppSettings;
    x.Switch("SummaryByPointSize", &S::summaryByPointSize);
    x.Int("SummaryPageBreakIncr", &S::summaryPageBreakIncr);
    x.Int("SummaryDefaultTabs", &S::summaryDefaultTabs);
    x.Int("SummaryBullets", &S::summaryBullets);
    x.Float("SummaryTabInches", &S::summaryTabInches);
    x.Int("SummaryTabType", &S::summaryTabType);
    x.Int("SummaryCaptionsOnly", &S::summaryCaptionsOnly);
    x.Bool("SelectorIconsTips", &S::selectorIconsTips);
    x.Int("SummaryDoClosedTopics", &S::summaryDoClosedTopics);
    x.Int("SummaryDoCaptions", &S::summaryDoCaptions);
    x.Int("SummaryDoBodyText", &S::summaryDoBodyText);
    x.Int("SummaryMaxIndentLevel", &S::summaryMaxIndentLevel);
    x.Int("SummaryLineFrom", &S::summaryLineFrom);
    x.Int("SummaryLineThru", &S::summaryLineThru);
    x.Str("SummaryMarker", &S::summaryMarker);
    x.Int("SummarySummaryByMarker", &S::summarySummaryByMarker);
    x.Int("SummaryIncludeMarker", &S::summaryIncludeMarker);

    x.Str("FileDelimiter", &S::fileDelimiter);
    x.Char("FieldMarker", &S::fieldMarker);
    x.Char("TicklerMarker", &S::ticklerMarker);
    x.Int("ImportSubfolders", &S::importSubfolders);
    x.UInt("ImportFolderOptions", &S::importFolderOptions);

    // The default font and default colour must be exchanged before the summary's loops further
    // down, which use the values just read as their defaults.
    x.Font("DefaultLogFont", &S::defaultLogFont);
    x.Font("FormsLogFont", &S::formsLogFont);
    x.Font("lfWindowCaptions", &S::windowCaptionsFont);
    x.Font("AppFont", &S::appFont);
    x.UInt("DefaultFontColor", &S::defaultFontColor);
    x.UInt("FormsFontColor", &S::formsFontColor);
    x.UInt("crWindowCaptions", &S::windowCaptionsColor);
    x.Font("MapperFont", &S::mapperFont);
    // The summary's fonts and colours default to the default font and colour as they now stand.
    for (int i = 0; i < kSummaryFontCount; ++i) {
        // Keys count from 1 while the array counts from 0, so summaryFonts[0] is "SummaryFont1"
        // with a default 2 points larger than the default font, and summaryFonts[2] is
        // "SummaryFont3" with one 6 points larger.
        const std::string key = "SummaryFont" + std::to_string(i + 1);
        x.f.ExchangeFont(key.c_str(), x.s.summaryFonts[i],
                         EnlargedFont(x.s.defaultLogFont, 2 * (i + 1), env.screenPixelsPerInch));
    }
    for (int i = 0; i < kSummaryFontCount; ++i) {
        const std::string key = "SummaryColor" + std::to_string(i + 1);
        x.f.ExchangeUInt(key.c_str(), x.s.summaryColors[i], x.s.defaultFontColor);
    }
}

void ExchangeSelectorAndQuestions(CExchanger& x)
{
    using S = CAppSettings;
    x.Int("SelectorLocation", &S::selectorLocation);
    if (x.Loading()) {
        x.Int("SelectorWidth", &S::selectorWidth);
        // The loaded width also becomes the user's width, which is the value saving looks at
        // first.
        UserSelectorWidth() = x.s.selectorWidth;
    } else {
        // The width the user set in this run is what gets saved. With kNoUserSelectorWidth there
        // is none, and the record's own width is written instead.
        int stored = UserSelectorWidth() == kNoUserSelectorWidth ? x.s.selectorWidth : UserSelectorWidth();
        x.f.ExchangeInt("SelectorWidth", stored, x.d.selectorWidth);
    }
    x.Int("AnimatedSelector", &S::animatedSelector);
    x.Int("StillSelectorWidth", &S::stillSelectorWidth);
    x.Int("ShortSelectorType", &S::shortSelectorType);
    x.Int("LongSelectorType", &S::longSelectorType);
    x.Int("StillSelectorType", &S::stillSelectorType);
    x.Int("ShortSelectorWidth", &S::shortSelectorWidth);
    x.Int("LongSelectorWidth", &S::longSelectorWidth);
    x.Int("ShowSelectorSizeBar", &S::showSelectorSizeBar);
    x.Int("SelectorSizeBarRecurse", &S::selectorSizeBarRecurse);
    x.Int("EditCaptionBySingleClick", &S::editCaptionBySingleClick);
    x.Int("MinWorkspaceWidth", &S::minWorkspaceWidth);
    x.Int("ShowPinUpInTaskbar", &S::showPinUpInTaskbar);
    x.Int("DatabaseShowWarningOnChangeLastRecord", &S::databaseShowWarningOnChangeLastRecord);
    // Set to 1 in both directions and tied to no key here, so a value put into the record before
    // an exchange doesn't survive it.
    x.s.secondPinupOption = 1;

    x.Group(kWrongDataNumbersKeys, kWrongDataNumbersDefaults, &S::warnWrongDataNumbers);
    x.Int("FieldData_warningInvalidText", &S::warnInvalidFieldText);
    x.Int("FieldData_answerInvalidText", &S::answerInvalidFieldText);
    x.Group(kSkipKeys, kSkipDefaults, &S::warnSkippedWhenJoining);

    if (x.Loading()) {
        std::string byte;
        // Only a stored value whose first byte is 0 turns the question off; a missing or empty
        // value leaves it on. The test for empty must stand before byte[0], because the byte is
        // looked at only when there is one.
        x.s.warningAnotherInstance = !ReadRegBinary(kRegGeneralKey, "WarningAnotherInstance", byte) || byte.empty() || byte[0] != 0;
        x.s.answerAnotherInstance = !ReadRegBinary(kRegGeneralKey, "AnswerAnotherInstance", byte) || byte.empty() || byte[0] != 0;
    } else {
        // These two answers are kept in the registry and not in the settings file, so copying or
        // deleting the file does not change them. Each is written as a single byte, 1 or 0, the
        // form the reading branch tests.
        WriteRegBinary(kRegGeneralKey, "WarningAnotherInstance", std::string(1, x.s.warningAnotherInstance ? 1 : 0));
        WriteRegBinary(kRegGeneralKey, "AnswerAnotherInstance", std::string(1, x.s.answerAnotherInstance ? 1 : 0));
    }

    x.Int("MonthlyBackupWarning", &S::monthlyBackupWarning);
    x.Int("MonthlyBackupMode", &S::monthlyBackupMode);
    x.Int("MonthlyBackupTimeout", &S::monthlyBackupTimeout);
    x.Time("Last Backup Time", &S::lastBackupTime);

    x.Int("AskAboutAddressInsideDelivery", &S::askAboutAddressInsideDelivery);
    x.Int("UseAddressCaptionInsideDelivery", &S::useAddressCaptionInsideDelivery);
    x.Int("RemoteFile_askToSave", &S::remoteFileAskToSave);
    x.Int("RemoteFile_answerToSave", &S::remoteFileAnswerToSave);
    x.Int("AskDownloadHelp", &S::askDownloadHelp);
    x.Int("ExportWarnFileExists", &S::exportWarnFileExists);
    x.Int("AskSavingIfBackupQueueIsTooLarge", &S::askSavingIfBackupQueueIsTooLarge);
    x.Int("UseSavingIfBackupQueueIsTooLarge", &S::useSavingIfBackupQueueIsTooLarge);
    x.UInt("DontAskMeAgain", &S::dontAskMeAgain);
    x.UInt("OverstuffingThreshold", &S::overstuffingThreshold);
    x.Int("DoNotArchiveToDosEtc", &S::doNotArchiveToDosEtc);
}

void ExchangeMisc(CExchanger& x, const CSettingsEnvironment& env, int fileHigh, bool foldersFound)
{
    using S = CAppSettings;
    // The functions called below exchange keys in whichever section is current, so this selection
    // must come first and the order of the calls is the order of the keys in the section.
    x.f.SelectSection("Misc");
    ExchangeMainWindowAndEditing(x, fileHigh, theBarSettings);
    ExchangeSiteAndUpdate(x, env);
    ExchangeTextAndSelectorOptions(x, fileHigh, foldersFound);
    ExchangeMarkNewFeatures(x.f, theBarSettings);
    x.Switch("MonthBeforeDay", &S::monthBeforeDay);
    x.Int("SkipNonAlpha", &S::skipNonAlpha);
    ExchangeDocumentSettings(x.f);
    // The document settings get the file object itself and may leave another section current. The
    // keys that follow belong to "Misc", so it is selected once more.
    x.f.SelectSection("Misc");
    ExchangeFilesAndSaving(x);
    ExchangeSummaryImportAndFonts(x, env);
    ExchangeSelectorAndQuestions(x);
}

// AskForDefaultNewsProgram has no fixed section: it sits in the last news account's section or,
// without accounts, in "News". Most of this function works out which section that is in the file
// at hand.
void ExchangeTicklerAndNews(CExchanger& x, const CSettingsEnvironment& env, const CSettingsIniFile* previous)
{
    using S = CAppSettings;
    x.f.SelectSection("Tickler");
    x.Int("Hide", &S::ticklerHide);
    x.Int("MoveTop", &S::ticklerMoveTop);
    x.Int("IncludeInCalendar", &S::ticklerIncludeInCalendar);
    x.Int("TicklerShowTime", &S::ticklerShowTime);
    // The question lands in the section the news settings leave; unanswered, they are kept as
    // they stand.
    const bool newsExchanged = AppHost().newsSettings.Get().ExchangeNewsSettings(x.f, previous, env.otherInstanceUses);
    if (!newsExchanged) SelectCarriedSections(x.f, previous, {"News"}, "NewsAccount");
    // When loading, or when the news part has just written its sections, the file at hand shows
    // which accounts exist. When the news part wrote nothing, its sections are still only in the
    // previous file, so the accounts are counted there.
    const CSettingsIniFile* sections = x.Loading() || newsExchanged ? &x.f : previous;
    const std::string newsSection = LastNewsSection(sections);
    if (!x.Loading()) {
        // The key moves when accounts come or go. If the previous file had it in NewsAccount2 and
        // only NewsAccount0 is left, marking it as exchanged in each old place keeps
        // KeepUnexchangedLinesOf from carrying the old line along beside the new one.
        x.f.MarkExchanged("News", "AskForDefaultNewsProgram");
        for (const std::string& name : NumberedSections(previous, "NewsAccount"))
            x.f.MarkExchanged(name.c_str(), "AskForDefaultNewsProgram");
    }
    x.f.SelectSection(newsSection.c_str());
    x.Int("AskForDefaultNewsProgram", &S::askForDefaultNewsProgram);
}

// The "EMail" section's checking, reply and sending keys.
void ExchangeMailReplyAndSending(CExchanger& x, const CSettingsEnvironment& env)
{
    using S = CAppSettings;
    x.Int("CheckEMail", &S::checkEMail);
    // While another instance uses the settings, this one starts with mail checking off whatever
    // the file says. The override must follow the read, which would otherwise put the stored value
    // back.
    if (x.Loading() && env.otherInstanceUses) x.s.checkEMail = 0;
    x.Int("CheckEMailFreq", &S::checkEMailFreq);
    x.Str("EMailStack", &S::eMailStack);
    x.Int("AutoLoad", &S::autoLoad);
    x.Int("PlayEMailSound", &S::playEMailSound);
    x.Str("EMailSound", &S::eMailSound);
    x.Int("MarkLinesInReply", &S::markLinesInReply);
    // The default hangs on the key read just before: 4 when reply lines are marked, otherwise 1.
    // Moving this line above MarkLinesInReply would take the default from a value not yet loaded.
    x.f.ExchangeInt("ReplyStyle", x.s.replyStyle, x.s.markLinesInReply ? 4 : 1);
    x.Int("SortIntoDeliveries", &S::sortIntoDeliveries);
    x.Int("CreateNewDeliveries", &S::createNewDeliveries);
    x.Int("CreateNewDeliveriesInFiter", &S::createNewDeliveriesInFilter);
    x.Str("TextBeforeReply", &S::textBeforeReply);
    x.Str("TextAfterReply", &S::textAfterReply);
    x.Int("UseReplyTextInDeliveries", &S::useReplyTextInDeliveries);
    x.Int("SendDroppedIntoDelivery", &S::sendDroppedIntoDelivery);
    x.Int("WhereToIncludeEmbeddedData", &S::whereToIncludeEmbeddedData);
    x.Int("IncludeAttachmentAsText", &S::includeAttachmentAsText);
    x.Int("AlwaysSendAndStay", &S::alwaysSendAndStay);
    x.Int("EnableDefaultFooter", &S::enableDefaultFooter);
    x.Int("SendInVersion", &S::sendInVersion);
    if (!x.Loading() && x.s.sendInVersion < 8) x.s.sendInVersion = 8;
}

// The "EMail" section's keys of receiving and of the icons that show new mail.
void ExchangeMailReceiving(CExchanger& x)
{
    using S = CAppSettings;
    x.Int("ProcessHTMLAsAttachment", &S::processHtmlAsAttachment);
    x.Int("ShowVirusWarning", &S::showVirusWarning);
    x.Str("ExtentionsForVirusWarning", &S::extensionsForVirusWarning);
    x.Int("ShowNewMailIconForIncomingMail", &S::showNewMailIconForIncomingMail);
    x.Int("ShowNewMailIconForOutgoingMail", &S::showNewMailIconForOutgoingMail);
    x.Int("SortIntoFilterDeliveries", &S::sortIntoFilterDeliveries);
    x.Int("ShowHeaderBeforeDownloading", &S::showHeaderBeforeDownloading);
    x.Int("ShowHeaderForBigMessages", &S::showHeaderForBigMessages);
    x.UInt("MessageSizeToShowTitle", &S::messageSizeToShowTitle);
    x.Int("bAddAttachNameToMessageText", &S::addAttachNameToMessageText);
    x.Int("ShowABForNewMessages", &S::showAbForNewMessages);
    x.Int("ABSortingOrder", &S::abSortingOrder);
    x.Int("AutoShowReceivingProgress", &S::autoShowReceivingProgress);
    x.Int("AutoShowSendingProgress", &S::autoShowSendingProgress);
    x.Int("ShowRedIconOnNewDelivery", &S::showRedIconOnNewDelivery);
    x.Int("RedIconTimeoutForNewMail", &S::redIconTimeoutForNewMail);
    x.Int("RetryReceiveWhenBroken", &S::retryReceiveWhenBroken);
    x.Int("RetrySendWhenBroken", &S::retrySendWhenBroken);
    x.Int("AskForDefaultMailProgram", &S::askForDefaultMailProgram);
}

// The "EMail" section's keys of editing, warnings, attachments and imported messages.
void ExchangeMailEditingAndWarnings(CExchanger& x)
{
    using S = CAppSettings;
    x.Int("AllowToEditSentAndIncomingMessages", &S::allowToEditSentAndIncomingMessages);
    x.Int("ShowWarningOnEditSendOrIncomingEMail", &S::showWarningOnEditSendOrIncomingEMail);
    x.Int("ShowSendEncryptedHTMLWarning", &S::showSendEncryptedHtmlWarning);
    x.Int("ShowEmptySubjectWarning", &S::showEmptySubjectWarning);
    x.Int("SendEmailWithEmptySubject", &S::sendEmailWithEmptySubject);
    x.Int("MoveToDeliveryWhenForward", &S::moveToDeliveryWhenForward);
    x.Int("AutoJoinSimilarEMail", &S::autoJoinSimilarEMail);
    x.Int("SaveMailSorting", &S::saveMailSorting);
    x.Int("SaveSentMailLocation", &S::saveSentMailLocation);
    x.Int("StoreAttachmentsOnDisk", &S::storeAttachmentsOnDisk);
    x.Str("AttachmentDiectory", &S::attachmentDirectory);
    x.Int("SendDeliveryConfirmation", &S::sendDeliveryConfirmation);
    // A list of texts under one key, kept in a vector, unlike the other keys here, which hold a
    // single number, switch or text.
    x.Strings("Messages from Netscape", &S::messagesFromNetscape);
    x.Strings("Messages from OE5", &S::messagesFromOe5);
    x.Strings("Messages from Outlook", &S::messagesFromOutlook);
    x.Int("SendToFile_LeaveCopy", &S::sendToFileLeaveCopy);
    x.Int("DefaultEMailFormat", &S::defaultEMailFormat);
    x.Int("ShowABWhenForward", &S::showAbWhenForward);
    x.Int("EditSentNReceived", &S::editSentAndReceived);
    x.Int("UseDefAccountForNewMessages", &S::useDefAccountForNewMessages);
    x.Int("ReplyToHtmlAsText", &S::replyToHtmlAsText);
    x.Int("InsertDateIntoReply", &S::insertDateIntoReply);
    x.Int("ReplaceAttachmentWithPathAfterSending", &S::replaceAttachmentWithPathAfterSending);
    x.Int("DownloadImagesForHTMLEMail", &S::downloadImagesForHtmlEMail);
    x.Int("RemoveAttachmentsFromReply", &S::removeAttachmentsFromReply);
    x.Bool("ShowUnsentWarningOnStartup", &S::showUnsentWarningOnStartup);
    x.Bool("ShowUnsentWarningOnExit", &S::showUnsentWarningOnExit);
    x.Bool("UnsentWarningOnStartup_Result", &S::unsentWarningOnStartupResult);
    x.Bool("UnsentWarningOnExit_Result", &S::unsentWarningOnExitResult);
    x.Bool("ShowExternallyReferencedImages", &S::showExternallyReferencedImages);
    x.Bool("ShowMoveMessageWarning", &S::showMoveMessageWarning);
    x.Bool("MoveSentMessage", &S::moveSentMessage);
    x.Int("ListAllMessagesBeforeDownloading", &S::listAllMessagesBeforeDownloading);
}

void ExchangeTicklerAndMail(CExchanger& x, const CSettingsEnvironment& env, const CSettingsIniFile* previous)
{
    ExchangeTicklerAndNews(x, env, previous);
    // The three mail functions below select no section themselves and rely on this one. They are
    // split by subject only and together fill one section.
    x.f.SelectSection("EMail");
    ExchangeMailReplyAndSending(x, env);
    ExchangeMailReceiving(x);
    ExchangeMailEditingAndWarnings(x);
    AppHost().gridHeaderSettings.Get().ExchangeGridHeaderSettings(x.f);
    AppHost().emailItemSettings.Get().ExchangeEMailItemSettings(x.f);
}

void ExchangeColorsAndBars(CExchanger& x)
{
    using S = CAppSettings;
    x.f.SelectSection("ColorSet");
    for (int i = 0; i < kColorSlotCount; ++i) {
        x.f.ExchangeInt(kColorSlots[i].name, x.s.colorSlots[i], kColorSlots[i].defaultIndex);
        // A slot holds a palette index from 0 to 15 or 16 for the system colour. Anything else
        // falls back to the slot's default, so a stored 20 for "Selector Size Bar" becomes 9, and
        // later code can index the palette without meeting a number from the file that is out of
        // range.
        if (x.s.colorSlots[i] < 0 || x.s.colorSlots[i] > 16) x.s.colorSlots[i] = kColorSlots[i].defaultIndex;
    }
    for (int i = 0; i < kPaletteColorCount; ++i) {
        // Builds the key letter by letter with its closing zero: i = 0 gives "ColorA" and i = 2
        // gives "ColorC". The scheme needs consecutive letters, so the palette can't grow past 26
        // colours without another way to name them.
        const char key[] = {'C', 'o', 'l', 'o', 'r', static_cast<char>('A' + i), '\0'};
        x.f.ExchangeUInt(key, x.s.paletteColors[i], GetStandardColor(i));
    }
    ExchangePaletteDescriptions(x.f);

    x.f.SelectSection("Menu");
    ExchangeMenuChoices(x.f, theBarSettings);
    x.f.SelectSection("Custom Context Menu");
    theCustomContextMenu.ExchangeSettings(x.f);

    x.f.SelectSection("Bars");
    const bool ticklerBandAdded = ExchangeBars(x.f, theBarSettings);
    x.Bool("TicklerBar_Show", &S::ticklerBarShow);
    // Must come after the TicklerBar_Show exchange, which would overwrite it with the stored value
    // when loading. A band that ExchangeBars has just added is thus shown even if the file says
    // otherwise.
    if (ticklerBandAdded) x.s.ticklerBarShow = true;
    x.Point("TicklerBar_SizeDimension", &S::ticklerBarSizeDimension);
    x.Int("TicklerBar_DayPerDivision", &S::ticklerBarDayPerDivision);
    x.Bool("TicklerBar_First8Hour", &S::ticklerBarFirst8Hour);
    x.Bool("TicklerBar_Logarithmic", &S::ticklerBarLogarithmic);
    x.Int("ShowContextBar", &S::showContextBar);
    x.Int("DisplayTimeOnStatusBar", &S::displayTimeOnStatusBar);
    x.Int("DisplayDateOnStatusBar", &S::displayDateOnStatusBar);
    x.Int("DisplayContextPane", &S::displayContextPane);
    x.Int("ShowRuler", &S::showRuler);
    x.Bool("RulerSnap", &S::rulerSnap);
}

void ExchangeToolSections(CExchanger& x, int fileHigh, int fileLow, const CSettingsIniFile* previous)
{
    using S = CAppSettings;
    AppHost().searchSettings.Get().ExchangeSearchSettings(x.f);
    g_regExpForView.ExchangeSettings(x.f, "RegExpForView");
    // Applies to saving only, when there is a previous file to compare with. An expression that is
    // not compiled counts as having 0 terms; otherwise the number of its terms is passed on.
    if (previous && !x.Loading())
        ForgetStaleExpressionSections(x.f, *previous, "RegExpForView",
                                      g_regExpForView.IsCompiled() ? int(g_regExpForView.GetTerms().size()) : 0);
    // When loading, a file without a "Find" section leaves g_findKey as it is. When saving, the
    // exchange goes ahead whatever SelectSection returns.
    if (x.f.SelectSection("Find") >= 0 || !x.Loading())
        g_findKey.ExchangeSettings(x.f);
    AppHost().searchSettings.Get().ExchangeReplaceSettings(x.f);

    x.f.SelectSection("Speller");
    if (x.Loading()) {
        x.List("Dictionaries", &S::dictionaries, '\r');
        // The list as the file had it is kept beside the working one, so that saving can fall back
        // on it after the working list is marked as failed.
        x.s.loadedDictionaries = x.s.dictionaries;
    } else {
        // With dictionariesFailed set, the list remembered from loading is written instead of the
        // current one. A dictionary that could not be used in this run therefore stays named in
        // the file and can be tried again at the next start.
        std::string& list = x.s.dictionariesFailed ? x.s.loadedDictionaries : x.s.dictionaries;
        x.f.ExchangeSplitString("Dictionaries", list, '\r', x.d.dictionaries.c_str());
    }
    x.Str("DefaultDictionary", &S::defaultDictionary);
    x.Int("CheckDocCaptions", &S::checkDocCaptions);
    x.Int("CheckTopicCaptions", &S::checkTopicCaptions);
    x.Int("Speller Language", &S::spellerLanguage);
    x.Point("ptSpellChecker", &S::spellCheckerPosition);
    x.Int("AlwaysHighlightMisspelledWords", &S::alwaysHighlightMisspelledWords);
    x.Bool("WarnMisspelledWords", &S::warnMisspelledWords);

    x.f.SelectSection("Dialer");
    x.Bool("Enabled", &S::dialerEnabled);
    x.Bool("Expand phones", &S::dialerExpandPhones);
    // The dialer's own settings object is called while "Dialer" is still current, so the two
    // switches above have to be exchanged before control passes to it.
    AppHost().dialerSettings.Get().ExchangeDialerSettings(x.f);

    x.f.SelectSection("Calendar");
    x.Int("ShouldTicklersGoOnTop", &S::shouldTicklersGoOnTop);
    const bool alarmDefault = x.Loading() && fileHigh != 0 && fileHigh + fileLow <= 707;
    x.f.ExchangeBool("TicklerAlarmOnStartup", x.s.ticklerAlarmOnStartup, alarmDefault);
    x.Font("mvTaskFont", &S::taskFont);
    x.Int("ShowCalendarOnAlarm", &S::showCalendarOnAlarm);
    x.Word("ActivateHotKey", &S::activateHotKey);
    AppHost().calendarSettings.Get().ExchangeCalendarSettings(x.f);
}

void ExchangeRemainingSections(CExchanger& x, const CSettingsEnvironment& env, const CSettingsIniFile* previous)
{
    using S = CAppSettings;
    x.f.SelectSection("Shooter");
    x.Bool("ShowShooter", &S::showShooter);
    // As with mail checking, a second instance overrides the stored value after reading it. On
    // saving the field is written as it stands.
    if (x.Loading() && env.otherInstanceUses) x.s.showShooter = false;
    x.Bool("SetToDoToTransportedItems", &S::setToDoToTransportedItems);
    x.Word("TransporterHotKey", &S::transporterHotKey);
    x.Bool("ShooterPasteAsPlainText", &S::shooterPasteAsPlainText);
    x.Int("AlwaysPasteAsNote", &S::alwaysPasteAsNote);
    x.Int("TransporterMode", &S::transporterMode);

    x.f.SelectSection("SSysTray");
    x.Bool("RunInSysTray", &S::runInSysTray);
    if (x.Loading())
        x.s.minimizeAlertDoNotShowAgain = ReadRegDword(kRegGeneralKey, "MinimizeAlert_DoNotShowAgain", 0) != 0;
    else
        WriteRegDword(kRegGeneralKey, "MinimizeAlert_DoNotShowAgain", x.s.minimizeAlertDoNotShowAgain ? 1 : 0);

    ElementsHost().printing.Get().ExchangePrintSettings(x.f);

    // Saved as "Scaner"; the spelling "Scanner" is read first when a file has it.
    if (x.Loading()) {
        x.f.SelectSection(x.f.HasSection("Scanner") ? "Scanner" : "Scaner");
    } else {
        // Marks the key under the other spelling as dealt with, so that saving does not carry an
        // old "Scanner" line over. Otherwise the next load, which prefers "Scanner", would read
        // the stale value instead of the one saved here.
        x.f.MarkExchanged("Scanner", "Enable");
        x.f.SelectSection("Scaner");
    }
    x.Bool("Enable", &S::scannerEnable);

    x.f.SelectSection("SYNC settings");
    x.Int("SyncApprovalMode", &S::syncApprovalMode);
    x.Int("SyncCheckTicklers", &S::syncCheckTicklers);
    x.Int("SyncExitAppIfAutoRunned", &S::syncExitAppIfAutoRunned);
    x.Bool("AutoConvertToPP", &S::autoConvertToPP);
    x.Int("AskForWorkgroupSyncStart", &S::askForWorkgroupSyncStart);
    x.Int("WarnSyncbaseNotFound", &S::warnSyncbaseNotFound);
    x.Int("AskForSelectorSyncStart", &S::askForSelectorSyncStart);
    x.Str("HandheldFolders", &S::handheldFolders);
    AppHost().recycleBinSettings.Get().ExchangeRecycleBinSettings(x.f);
    // Only holds the section's place in the written order; no key of it is exchanged here, and its
    // lines come from the previous file at the end of the save.
    SelectCarriedSections(x.f, nullptr, {"Quellmark News"});

    AppHost().privacySettings.Get().ExchangePrivacySettings(x.f);
    // Selected after the privacy settings' own exchange, which is free to move to other sections;
    // the two warning keys must land in "Privacy".
    x.f.SelectSection("Privacy");
    x.Bool("ShowNoPrivateKeyWarningsDlg", &S::showNoPrivateKeyWarningsDlg);
    x.Bool("ShowNoPrivateKeyWarnings", &S::showNoPrivateKeyWarnings);
    x.f.SelectSection("File Topics");
    // Works on the value behind ShowFilePathInSelector() directly, not on a field of the record.
    // ApplyAppSettings reads it from the same place, so the exchange has to run before it.
    x.f.ExchangeInt("ShowFilePathInSelector", ShowFilePathInSelector(), 1);

    x.f.SelectSection("Html Data");
    x.Bool("IncludeHtmlDataIntoFind", &S::includeHtmlDataIntoFind);
    AppHost().mailAccountSettings.Get().ExchangeMailAccountSettings(x.f);
    ExchangeRemoteConnections(theRemoteConnections, x.f);

    x.f.SelectSection("Presentation");
    x.Int("PresentationTimeout", &S::presentationTimeout);
    x.Int("ManualPresentationMode", &S::manualPresentationMode);
    x.Int("CyclePresentationMode", &S::cyclePresentationMode);
    AppHost().importDlgSettings.Get().ExchangeImportDlgSettings(x.f);
    (void)previous;
}

} // namespace

// A row outside the table gives an empty text rather than an access past its end, so callers may
// try rows without knowing the count. GetColorSlotDefault answers 16 in the same case.
const char* GetColorSlotName(int row) { return row >= 0 && row < kColorSlotCount ? kColorSlots[row].name : ""; }

int GetColorSlotDefault(int row) { return row >= 0 && row < kColorSlotCount ? kColorSlots[row].defaultIndex : 16; }

// Fills the two arrays from the same tables the exchange takes its defaults from, so a record that
// was never loaded agrees with one loaded from an empty file.
CAppSettings::CAppSettings()
{
    for (int i = 0; i < kColorSlotCount; ++i) colorSlots[i] = kColorSlots[i].defaultIndex;
    for (int i = 0; i < kPaletteColorCount; ++i) paletteColors[i] = GetStandardColor(i);
}

CSettingsEnvironment DefaultSettingsEnvironment()
{
    CSettingsEnvironment env;
    env.dataFolder = GetDataFolder();
    if (const std::string path = GetProgramFilePath(); !path.empty()) {
        // Keeps the closing slash, because file names are appended directly: "/opt/app/prog" gives
        // "/opt/app/". Without any slash, rfind returns npos, adding 1 wraps to 0 and the folder
        // is empty, a case OfferProgramFolderSettings tests for.
        env.programFolder = path.substr(0, path.rfind('/') + 1);
        struct stat info {};
        // If the time can't be read, programFileTime stays as it was constructed, and DefaultsFor
        // uses the current time when that is 0.
        if (::stat(path.c_str(), &info) == 0 && info.st_mtime > 0)
            env.programFileTime = CTime(static_cast<DWORD>(info.st_mtime));
    }
    env.now = CTime::GetCurrentTime();
    env.defaultFont = MakeFont("Arial", 10, env.screenPixelsPerInch);
    env.captionsFont = MakeFont("Arial", 8, env.screenPixelsPerInch);
    env.formsFont = MakeFont("Arial", 8, env.screenPixelsPerInch);
    env.appFont = MakeFont("Arial", 9, env.screenPixelsPerInch);
    env.taskFont = MakeFont("Arial", 8, env.screenPixelsPerInch);
    return env;
}

// Counts with a range of their own: a value out of it would make the program work on it
// unbounded (one Tab inserting as many blanks as the file says).
struct SettingRange
{
    // A member pointer to an int field; a setting of another type can't be put into this table
    // without changing it.
    int CAppSettings::*member;
    int lowest;
    int highest;
};
// The lowest value of a row must not exceed its highest, since std::clamp is undefined otherwise.
// An imageCompression of 250 becomes 100 and one of 3 becomes 10, while an autoUpdatePeriod of 0
// becomes 1.
constexpr SettingRange kSettingRanges[] = {
    {&CAppSettings::spacesPerTab, kFewestSpacesPerTab, kMostSpacesPerTab},
    {&CAppSettings::imageCompression, 10, 100},
    {&CAppSettings::autoUpdatePeriod, 1, 100},
    {&CAppSettings::summaryPageBreakIncr, 0, kMostPageBreakLevel},
};

// Called on loading, after the exchange and before the record reaches the live parts. It corrects
// silently: the user is not told, and the corrected number is what the next save writes unless the
// setting changes in between.
void HoldToRanges(CAppSettings& settings)
{
    for (const SettingRange& range : kSettingRanges)
        settings.*range.member = std::clamp(settings.*range.member, range.lowest, range.highest);
}

// The order of the calls is the order of the sections in a saved file. The previous file is given
// when saving, so that lines nobody exchanged can be carried over; without it, unknown sections
// and keys are left out of the written file.
void ExchangeAppSettings(CSettingsIniFile& file, CAppSettings& settings, const CSettingsEnvironment& env,
                         const CSettingsIniFile* previous)
{
    const CAppSettings defaults = DefaultsFor(env);
    CExchanger x(file, settings, defaults);
    // When saving, both numbers stay at the current version, so the rules for older files below
    // apply to loading alone.
    int high = kSettingsVersionHigh, low = kSettingsVersionLow;
    if (x.Loading())
        file.GetVersion(high, low);
    else
        file.WriteVersion(kSettingsVersionHigh, kSettingsVersionLow);

    // The smart folders keep their own sections; they come first.
    const bool foldersFound = x.Loading() ? file.HasSection("Folders") : true;
    // foldersFound is settled before this call, so it tells what the file held before the folders'
    // own exchange.
    ISmartFolderSettings& folders = AppHost().smartFolders.Get();
    // A negative result means the folder sections were not exchanged. Their names are then
    // selected in place, so that the lines carried over at the end keep their position ahead of
    // "Misc".
    if (folders.ExchangeFolders(file, previous) < 0) SelectCarriedSections(file, previous, {"Folders"}, "Folder");

    ExchangeMisc(x, env, high, foldersFound);
    // Needs the legacy list, which is read within "Misc", and so can't be done together with the
    // folder exchange above. Files that already have a "Folders" section skip it, which prevents
    // the old names from being added beside the stored folders.
    if (x.Loading() && !foldersFound && !settings.legacyFolderNames.empty())
        folders.CreateFoldersFromNames(settings.legacyFolderNames);
    SelectCarriedSections(file, nullptr, {"ArchiveData"});
    file.SelectSection("ArchiveData");
    x.Bool("ReencryptItemWhenLeaving", &CAppSettings::reencryptItemWhenLeaving);
    x.Bool("ReencryptItemWhenLeaving_ShowUI", &CAppSettings::reencryptItemWhenLeavingShowUi);
    x.Bool("CopyData", &CAppSettings::archiveCopyData);
    x.Bool("IncludeEnclosedFiles", &CAppSettings::archiveIncludeEnclosedFiles);
    x.Bool("DontIncludeTicklers", &CAppSettings::archiveDontIncludeTicklers);
    x.UInt("dateFrom", &CAppSettings::archiveDateFrom);
    x.UInt("dateTo", &CAppSettings::archiveDateTo);
    ExchangeTicklerAndMail(x, env, previous);
    ExchangeColorsAndBars(x);
    ExchangeToolSections(x, high, low, previous);
    ExchangeRemainingSections(x, env, previous);
    if (x.Loading()) HoldToRanges(settings);
    // Has to be the last step: a line counts as unexchanged only once every part has had its turn.
    // Called earlier, it would carry over old lines for keys still to be written.
    if (previous && !x.Loading()) file.KeepUnexchangedLinesOf(*previous);
}

// ---- The program's parts ------------------------------------------------------------------------

void ApplyAppSettings(const CAppSettings& s)
{
    // The record keeps these switches as numbers while the live flags are plain on or off, so any
    // number but 0 turns one on. CollectAppSettings brings them back as 1 or 0.
    AssertEnabled = s.assertEnabled != 0;
    AssertLogEnabled = s.assertLogEnabled != 0;
    AssertDialogEnabled = s.assertDialogEnabled != 0;
    AssertStackEnabled = s.assertStackEnabled != 0;

    // The options are fetched, changed and set back as a whole, so members without a setting here
    // keep their live value. A fresh ElementOptions would reset them. The saving and journal
    // options below are handled the same way.
    ElementOptions elementOptions = GetElementOptions();
    elementOptions.recycleBinIsReadOnly = s.recycleBinIsReadOnly != 0;
    elementOptions.sendToRecycleBin = s.sendToRecycleBin != 0;
    elementOptions.nestWindows = s.allowSizableTopics;
    elementOptions.sizeWithChildFiles = s.selectorSizeBarRecurse != 0;
    elementOptions.showExternalPaths = ShowFilePathInSelector() != 0;
    elementOptions.fillCaptionsFromContent = s.literalCaptions != 0;
    elementOptions.skipNonAlpha = s.skipNonAlpha != 0;
    SetElementOptions(elementOptions);
    // A marker of 0 means that none is set, and '*' takes its place, so the tickler code doesn't
    // get a zero character to look for.
    GetTicklerOptions().textMarker = s.ticklerMarker ? s.ticklerMarker : '*';
    GetTicklerOptions().syncCheckTicklers = s.syncCheckTicklers != 0;
    SetMonthFirstOption(s.monthBeforeDay);
    // The setting is unsigned but the receiver takes an int, so larger values are cut to
    // 0x7FFFFFFF instead of turning negative. CollectAppSettings does the reverse and raises a
    // negative threshold to 0.
    SetOverstuffingThreshold(static_cast<int>(std::min<unsigned>(s.overstuffingThreshold, 0x7FFFFFFF)));
    // The inserted text's colour, row 29 of the slot table, goes first and the deleted text's, row
    // 28, second, which is the reverse of the table order.
    SetMarkupColorIndexes(s.colorSlots[29], s.colorSlots[28]);
    for (int i = 0; i < kPaletteColorCount; ++i)
        SetPaletteColor(i, s.paletteColors[i]);

    SavingOptions saving = GetSavingOptions();
    saving.async = s.async != 0;
    saving.autoSaveMinutes = s.autoSaveMinutes;
    saving.createBaks = s.createBaks;
    saving.autoBakOnExit = s.autoBakOnExit != 0;
    saving.maxFileLength = s.maxFileLength;
    saving.maxFileLengthMeasure = s.maxFileLengthMeasure;
    SetSavingOptions(saving);

    JournalOptions journal = GetJournalOptions();
    journal.autoFileRecovery = s.autoFileRecovery;
    journal.autoSaveActive = s.autoSaveActive;
    journal.askIfQueueTooLarge = s.askSavingIfBackupQueueIsTooLarge != 0;
    journal.saveIfQueueTooLarge = s.useSavingIfBackupQueueIsTooLarge != 0;
    SetJournalOptions(journal);
    SetSecondaryBackupSettings(s.seriesBackupPath, s.numberOfBaksInSeries, s.oldestBakAgeInSeries);

    theDocEditSettings.tabType = s.tabType;
    theDocEditSettings.spacesPerTab = s.spacesPerTab;
    theDocEditSettings.basicTabInches = s.basicTabInches;
    theDocEditSettings.showRuler = s.showRuler != 0;
    theDocEditSettings.lockEncryptedText = s.lockEncryptedText != 0;
    ShareStampMarkers();
    theDocEditSettings.rulerSnap = s.rulerSnap;
    theDocEditSettings.defaultAttributes = static_cast<uint32_t>(s.defaultAttributes);

    CSpellerSettings& speller = theSpellerSettings;
    speller.language = s.spellerLanguage;
    speller.dictionaries = s.dictionaries;
    speller.defaultDictionary = s.defaultDictionary;
    // Handed over with the dictionaries and read back by CollectAppSettings, since saving decides
    // by it which of the two dictionary lists to write.
    speller.dictionariesFailed = s.dictionariesFailed;
    speller.checkDocCaptions = s.checkDocCaptions;
    speller.checkTopicCaptions = s.checkTopicCaptions;
    speller.alwaysHighlightMisspelledWords = s.alwaysHighlightMisspelledWords;
    speller.warnMisspelledWords = s.warnMisspelledWords;
    speller.dialogPosition = s.spellCheckerPosition;

    CDocDefaultFonts& fonts = DocumentDefaultFonts();
    fonts.note = s.defaultLogFont;
    fonts.noteColor = s.defaultFontColor;
    fonts.form = s.formsLogFont;
    fonts.formColor = s.formsFontColor;
    SetRemoteIdentificationName(s.remoteSharedFileAccessId);
}

// Takes back the values that live parts can change while the program runs; SaveIniSettings calls
// it just before writing. Fields that ApplyAppSettings hands out but that are not read back here,
// such as rulerSnap and ticklerMarker, keep the record's value, so code that changes one of them
// has to change the record. A live option added to this function needs its counterpart in
// ApplyAppSettings.
void CollectAppSettings(CAppSettings& s)
{
    s.assertEnabled = AssertEnabled ? 1 : 0;
    s.assertLogEnabled = AssertLogEnabled ? 1 : 0;
    s.assertDialogEnabled = AssertDialogEnabled ? 1 : 0;
    s.assertStackEnabled = AssertStackEnabled ? 1 : 0;
    for (int i = 0; i < kPaletteColorCount; ++i)
        s.paletteColors[i] = GetPaletteColor(i);

    // The ruler's close box, the Tabulation dialog and the Editor options change these.
    s.showRuler = theDocEditSettings.showRuler ? 1 : 0;
    // The live value is converted to the float the record holds, which is also the type its key is
    // exchanged as.
    s.basicTabInches = static_cast<float>(theDocEditSettings.basicTabInches);
    s.tabType = theDocEditSettings.tabType;
    s.spacesPerTab = theDocEditSettings.spacesPerTab;
    s.lockEncryptedText = theDocEditSettings.lockEncryptedText ? 1 : 0;
    const CSpellerSettings& speller = theSpellerSettings;
    s.spellerLanguage = speller.language;
    s.dictionaries = speller.dictionaries;
    s.defaultDictionary = speller.defaultDictionary;
    s.dictionariesFailed = speller.dictionariesFailed;
    s.checkDocCaptions = speller.checkDocCaptions;
    s.checkTopicCaptions = speller.checkTopicCaptions;
    s.alwaysHighlightMisspelledWords = speller.alwaysHighlightMisspelledWords;
    s.warnMisspelledWords = speller.warnMisspelledWords;
    s.spellCheckerPosition = speller.dialogPosition;

    const ElementOptions& elementOptions = GetElementOptions();
    s.recycleBinIsReadOnly = elementOptions.recycleBinIsReadOnly ? 1 : 0;
    s.sendToRecycleBin = elementOptions.sendToRecycleBin ? 1 : 0;
    s.selectorSizeBarRecurse = elementOptions.sizeWithChildFiles ? 1 : 0;
    s.monthBeforeDay = GetMonthFirstOption();
    s.overstuffingThreshold = static_cast<unsigned>(std::max(GetOverstuffingThreshold(), 0));

    const SavingOptions saving = GetSavingOptions();
    s.async = saving.async ? 1 : 0;
    s.autoSaveMinutes = saving.autoSaveMinutes;
    s.createBaks = saving.createBaks;
    s.autoBakOnExit = saving.autoBakOnExit ? 1 : 0;
    s.maxFileLength = saving.maxFileLength;
    s.maxFileLengthMeasure = saving.maxFileLengthMeasure;

    const JournalOptions journal = GetJournalOptions();
    s.autoFileRecovery = journal.autoFileRecovery;
    s.autoSaveActive = journal.autoSaveActive;
    s.askSavingIfBackupQueueIsTooLarge = journal.askIfQueueTooLarge ? 1 : 0;
    s.useSavingIfBackupQueueIsTooLarge = journal.saveIfQueueTooLarge ? 1 : 0;

    const CDocDefaultFonts& fonts = DocumentDefaultFonts();
    s.defaultLogFont = fonts.note;
    s.defaultFontColor = fonts.noteColor;
    s.formsLogFont = fonts.form;
    s.formsFontColor = fonts.formColor;
    s.remoteSharedFileAccessId = GetRemoteIdentificationName();
}

// ---- The settings file ------------------------------------------------------------------------

namespace {

// Copies source over target (written whole through a file beside it); 0 or the system's error.
int CopySettingsFile(const std::string& source, const std::string& target)
{
    std::string data;
    // An unreadable source ends the copy before the target is touched, and the caller gets the
    // read error itself.
    if (int error = ReadWholeFile(source, data)) return error;
    CSafeFile out(target);
    CFileException failure;
    try {
        if (out.Create(&failure)) {
            out.File().Write(data.data(), static_cast<UINT>(data.size()));
            // Commit is the step that makes the copy count, so 0 is returned only after it
            // succeeds. A failure of Create or Commit leads to the last line, and one thrown by
            // Write to the handler.
            if (out.Commit(&failure)) return 0;
        }
    } catch (const CFileException& e) {
        return e.m_lOsError ? static_cast<int>(e.m_lOsError) : EIO;
    }
    // The failure may carry no system error. EIO is returned then, because 0 would tell the caller
    // that the copy had worked.
    return failure.m_lOsError ? static_cast<int>(failure.m_lOsError) : EIO;
}

void ReadVersionOf(const std::string& path, int& high, int& low)
{
    // Opened for reading only. The caller sets both numbers before the call, as LoadIniSettings
    // does with 0 and 0.
    CSettingsIniFile file(false, path.c_str());
    file.GetVersion(high, low);
}

// The program folder's settings file taken into the data folder when the user agrees (asked
// until the user stops the question).
bool OfferProgramFolderSettings(const CSettingsEnvironment& env, const std::string& iniPath)
{
    // No question is asked when the program folder is unknown, when it is the data folder itself,
    // when it has no settings file, or when AskMainINI was set to 0 by an earlier answer.
    const std::string mainPath = env.programFolder + kSettingsFileName;
    if (env.programFolder.empty() || mainPath == iniPath || !FileExists(mainPath) ||
        ReadRegDword(kRegGeneralKey, "AskMainINI", 1) == 0)
        return false;
    // Escape and the close box answer Cancel: that is No for this start, and the question stays.
    constexpr int kStopAsking = 100;
    const std::vector<CMessageButton> buttons = {{"&Yes", Msg::IdYes, true}, {"&No", Msg::IdNo, false},
                                                 {"Do&n't ask again", kStopAsking, false}};
    int answer = SafeAsk(
        "The INI file is not found in current directory.\nDo you want to import settings from main Korvane "
        "directory?\nIf No, a new INI file will be created in the current directory.",
        buttons);
    if (answer == kStopAsking) {
        WriteRegDword(kRegGeneralKey, "AskMainINI", 0);
        return false;
    }
    // The settings file is looked for again after the question, because it may have come into
    // being while the dialog was open, and an existing file must not be replaced by the import.
    if (answer != Msg::IdYes || FileExists(iniPath)) return false;
    return CopySettingsFile(mainPath, iniPath) == 0;
}

} // namespace

CSettingsFileState& GetSettingsFileState()
{
    // Created at the first call and shared by all callers for the rest of the run, so a change
    // such as the one StopWritingSettings makes is seen by every later load and save.
    static CSettingsFileState state;
    return state;
}

std::string GetIniPath() { return GetDataFolder() + kSettingsFileName; }

// The backup lies in the same folder as the settings file. Each save that finds a settings file
// copies it here first, so it holds the state before the latest save and not an older history.
std::string GetSettingsBackupPath() { return GetFolderPart(GetIniPath()) + "kv_ini.bak"; }

// Replaces the file only; the record in memory stays as it is. A later SaveIniSettings would write
// that record over the restored file unless StopWritingSettings was called first. The result is 0
// or the error of the copy.
int RestoreSettingsFromBackup() { return CopySettingsFile(GetSettingsBackupPath(), GetIniPath()); }

// Returns errno when the removal fails, so a file that was not there counts as an error and not as
// success.
int DeleteSettingsFile() { return ::unlink(GetIniPath().c_str()) == 0 ? 0 : errno; }

// From here on SaveIniSettings returns false without touching the file, and LoadIniSettings no
// longer removes a side copy it has read. Nothing in this code turns writing back on.
void StopWritingSettings() { GetSettingsFileState().mayWrite = false; }

std::string GetSideCopyPath(const std::string& iniPath)
{
    std::size_t dot = iniPath.rfind('.');
    std::size_t slash = iniPath.rfind('/');
    // A dot counts as the start of an extension only after the last slash. "/data/kv.ini" gives
    // "/data/kv.VBK", while "/data.d/kv" keeps its whole path and gives "/data.d/kv.VBK".
    std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? iniPath.substr(0, dot)
                                                                                               : iniPath;
    return stem + ".VBK";
}

int LoadIniSettings(bool load, CAppSettings& settings, const CSettingsEnvironment* environment)
{
    // With load false the call is a save, and 0 is returned even when nothing was written. A
    // caller that needs to know must use SaveIniSettings directly.
    if (!load) {
        SaveIniSettings(settings, environment);
        return 0;
    }
    CSettingsFileState& state = GetSettingsFileState();
    CSettingsEnvironment env = environment ? *environment : DefaultSettingsEnvironment();
    // The shared state decides this flag, even over an environment passed in by the caller.
    env.otherInstanceUses = state.otherInstanceUses;
    const std::string iniPath = state.disabled ? std::string() : GetIniPath();
    std::string readPath = iniPath;
    state.sideCopyRead = false;
    if (!state.disabled) {
        const std::string sidePath = GetSideCopyPath(iniPath);
        // A side copy is made below when this program meets a file from a newer version. It is
        // read in place of the settings file once the running version is at least as new as the
        // copy, so going back to an older program and then forward again brings the newer settings
        // back.
        if (FileExists(sidePath)) {
            int high = 0, low = 0;
            ReadVersionOf(sidePath, high, low);
            if (!IsNewerThanThisVersion(high, low)) {
                readPath = sidePath;
                state.sideCopyRead = true;
            }
        }
        // The import is offered only when there is neither a usable side copy nor a settings file,
        // so existing settings are never put in question. The answer needs no handling here,
        // because the test that follows looks at the file itself.
        if (!state.sideCopyRead && !FileExists(iniPath)) OfferProgramFolderSettings(env, iniPath);
    }
    // Tested after the offer, so an accepted import counts as a file that was there. A disabled
    // file isn't reported as missing.
    state.fileWasMissing = !state.disabled && !FileExists(readPath);
    // A disabled file reads as empty: every key takes its default.
    CSettingsIniFile file(false, state.disabled ? "" : readPath.c_str());
    // Removed only after the file object has been built from it, and only when writing is allowed.
    // If it stayed, the next load would read it again and pass over the settings saved since.
    if (state.sideCopyRead && state.mayWrite) ::unlink(readPath.c_str());
    int high = 0, low = 0;
    file.GetVersion(high, low);
    // A newer file is set aside before this version can save over it and drop what it doesn't
    // know. This is skipped when the side copy itself was read, and a failed copy doesn't stop the
    // load.
    if (!state.disabled && !state.sideCopyRead && IsNewerThanThisVersion(high, low))
        CopySettingsFile(iniPath, GetSideCopyPath(iniPath));
    ExchangeAppSettings(file, settings, env);
    // The live parts get the values only after the whole exchange, when the ranges are held and
    // the defaults filled in.
    ApplyAppSettings(settings);
    return 0;
}

bool SaveIniSettings(CAppSettings& settings, const CSettingsEnvironment* environment)
{
    const CSettingsFileState& state = GetSettingsFileState();
    // Returns before the backup and before the live values are collected, so a save that isn't
    // allowed leaves both the files and the record unchanged.
    if (state.disabled || !state.mayWrite) return false;
    const std::string iniPath = GetIniPath();
    if (FileExists(iniPath)) {
        const std::string backup = GetSettingsBackupPath();
        // A failed backup is shown and logged but does not stop the save. The code is printed in
        // hexadecimal, so error 13 appears as 0xd.
        if (int error = CopySettingsFile(iniPath, backup)) {
            char text[96];
            std::snprintf(text, sizeof text, "Can't create backup for system settings. Error code: 0x%x", error);
            SafeMessageBox(text, Msg::IconExclamation);
            WriteLogText(text);
        }
    }
    // Must come before the exchange, which writes what the record holds. Without it, changes made
    // through the live parts since the load would be lost.
    CollectAppSettings(settings);
    CSettingsEnvironment env = environment ? *environment : DefaultSettingsEnvironment();
    env.otherInstanceUses = state.otherInstanceUses;
    env.installUpdateAtExit = state.installUpdateAtExit;
    // The old file is opened for reading beside the one to be written, under the same path, and
    // has to be read before Save replaces its contents. It supplies the unknown lines and the
    // numbered section names.
    CSettingsIniFile previous(false, iniPath.c_str());
    CSettingsIniFile file(true, iniPath.c_str());
    ExchangeAppSettings(file, settings, env, &previous);
    // The caller learns from this result whether the file was written. The record keeps the
    // collected values either way, so a failed save can be tried again.
    return file.Save();
}

