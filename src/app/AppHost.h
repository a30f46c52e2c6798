#pragma once
// What the application asks of the main window and of the folders above it: one slot a concern,
// installed by the program (InstallProgramModelHosts, InstallProgramHosts, and the main window
// where it is made). Every method is MAY: its default is the least that works without a display.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/Closing.h"
#include "app/LetterCommands.h"
#include "app/NewMailIndicator.h"
#include "app/SelectorSize.h"
#include "app/UpdateDialogs.h"
#include "platform/HostSlot.h"
#include "platform/Types.h"

class CElementData;
class CSettingsIniFile;
class wxBitmap;
class wxMenu;
class wxWindow;
struct LOGFONT;

// The choice among the versions of a clone group that disagree after a data file was read.
class ICloneVersionChooser
{
public:
    virtual ~ICloneVersionChooser() = default;
    // MAY: the index of the version to keep among the representatives, or -1 to leave the group
    // as it is; by default every group is left as it is (-1).
    virtual int ChooseCloneVersion(const std::vector<CElementData*>& /*versions*/) { return -1; }
};

// The search dialogs' sections ("Search", "SearchDlgHistory").
class ISearchSettings
{
public:
    virtual ~ISearchSettings() = default;
    // MAY: reads or writes those sections; by default a file written whole keeps them as they were.
    virtual void ExchangeSearchSettings(CSettingsIniFile& file);
    // MAY: reads or writes section "Replace"; by default a file written whole keeps it in place.
    virtual void ExchangeReplaceSettings(CSettingsIniFile& file);
};

// The keys of the settings' "Privacy" section that the encryption code keeps.
class IPrivacySettings
{
public:
    virtual ~IPrivacySettings() = default;
    // MAY: reads or writes those keys in the settings file; by default they are left alone.
    virtual void ExchangePrivacySettings(CSettingsIniFile& /*file*/) {}
};

// The smart folders' sections ("Folders", "Folder%d", "%sC%d") and the older name list.
class ISmartFolderSettings
{
public:
    virtual ~ISmartFolderSettings() = default;
    // MAY: reads or writes the folders' sections (previous: the file read before, whose extra
    // sections this writing replaces); reading answers 0 when there is no "Folders" section.
    // By default the sections are carried over as they were (-1).
    virtual int ExchangeFolders(CSettingsIniFile& /*file*/, const CSettingsIniFile* /*previous*/) { return -1; }
    // MAY: the folders made from the older 0x01-separated name list; by default none are.
    virtual void CreateFoldersFromNames(const std::string& /*names*/) {}
};

// The printing environments and the page header, put back by the Defaults page.
class IPrinterSettings
{
public:
    virtual ~IPrinterSettings() = default;
    // MAY: the sixteen printing environments and the page header to their built-in settings;
    // true when done. Without printing there is nothing to put back (false).
    virtual bool ResetPrinterSettings() { return false; }
};

// The section "Recycled Bin settings" that the Recycle Bins keep.
class IRecycleBinSettings
{
public:
    virtual ~IRecycleBinSettings() = default;
    // MAY: selects the section and reads or writes its keys; by default the section is carried
    // over as it was.
    virtual void ExchangeRecycleBinSettings(CSettingsIniFile& file);
    // MAY: the days after which items of a bin are deleted (0: never); false, and no days, by
    // default, where there are no bins.
    virtual bool GetAutoDeleteDays(unsigned& /*days*/) { return false; }
    // MAY: stores the days; by default there are no bins to clean.
    virtual void SetAutoDeleteDays(unsigned /*days*/) {}
};

// The keys of the section "EMail" that the e-mail items keep (which header fields are shown).
class IEMailItemSettings
{
public:
    virtual ~IEMailItemSettings() = default;
    // MAY: reads or writes those keys in the selected section; by default they are left alone.
    virtual void ExchangeEMailItemSettings(CSettingsIniFile& /*file*/) {}
};

// The keys "EMailGridHeader" and "MaxColumnLen" of the section "EMail" that the grid headers keep.
class IGridHeaderSettings
{
public:
    virtual ~IGridHeaderSettings() = default;
    // MAY: reads or writes those keys in the selected section; by default they are left alone.
    virtual void ExchangeGridHeaderSettings(CSettingsIniFile& /*file*/) {}
    // MAY: the default column text and column width; by default there are none (false), and
    // nothing offers to change them.
    virtual bool GetDefaultGridColumns(std::string& /*columns*/, int& /*maxColumnLen*/) { return false; }
    // MAY: replaces them; by default there is nothing to replace.
    virtual void SetDefaultGridColumns(const std::string& /*columns*/, int /*maxColumnLen*/) {}
};

// The mail accounts' sections ("MailAccounts", "MailAccount_" and a name).
class IMailAccountSettings
{
public:
    virtual ~IMailAccountSettings() = default;
    // MAY: reads or writes those sections; by default a file written whole keeps them as they were.
    virtual void ExchangeMailAccountSettings(CSettingsIniFile& file);
};

// The news settings' sections ("News", "NewsAccount" and a number).
class INewsSettings
{
public:
    virtual ~INewsSettings() = default;
    // MAY: reads or writes those sections (previous: the file read before, whose account
    // sections past the written ones this writing drops; otherInstance: another copy runs on the
    // data folder). By default the sections are carried over as they were (false).
    virtual bool ExchangeNewsSettings(CSettingsIniFile& /*file*/, const CSettingsIniFile* /*previous*/,
                                      bool /*otherInstance*/)
    {
        return false;
    }
};

// The calendar keys of the section "Calendar".
class ICalendarSettings
{
public:
    virtual ~ICalendarSettings() = default;
    // MAY: reads or writes the calendar's keys in the selected section; by default they are left
    // alone.
    virtual void ExchangeCalendarSettings(CSettingsIniFile& /*file*/) {}
};

// The dialer's keys of the section "Dialer" beside "Enabled" and "Expand phones".
class IDialerSettings
{
public:
    virtual ~IDialerSettings() = default;
    // MAY: reads or writes the recent numbers, the location and the formats in the selected
    // section; by default they are left alone.
    virtual void ExchangeDialerSettings(CSettingsIniFile& /*file*/) {}
};

// The import-files dialog's keys of the section "Presentation".
class IImportDlgSettings
{
public:
    virtual ~IImportDlgSettings() = default;
    // MAY: reads or writes the mask history, the folder and the subfolder switch in the selected
    // section; by default they are left alone.
    virtual void ExchangeImportDlgSettings(CSettingsIniFile& /*file*/) {}
};

// The Revert file dialog with the list of a data file and its backups.
struct CRevertLine;
class IRevertFileChooser
{
public:
    virtual ~IRevertFileChooser() = default;
    // MAY: the index of the line chosen, -1 for Cancel; by default nothing is chosen (-1).
    virtual int ChooseRevertFile(const std::vector<CRevertLine>& /*lines*/) { return -1; }
};

// The colour popups of the menu bar.
class IColorMenus
{
public:
    virtual ~IColorMenus() = default;
    // MAY: a new colour popup whose entries start at firstCommand, owned by the caller; by
    // default none (null), and the menu bar shows an empty popup.
    virtual wxMenu* CreateColorMenu(std::uint32_t /*firstCommand*/, int /*extra*/) { return nullptr; }
};

// The pictures of the items that run-time entries of the menu bar name (the "Link to" popup).
class IMenuItemIcons
{
public:
    virtual ~IMenuItemIcons() = default;
    // MAY: the 16 x 16 picture of a selector icon (from 1); by default none (false), and the entry
    // shows no picture.
    virtual bool GetItemIcon(int /*icon*/, wxBitmap& /*picture*/) { return false; }
};

// The pictures of an item kind's own button strip in the item toolbar.
class IItemToolbarStrips
{
public:
    virtual ~IItemToolbarStrips() = default;
    // MAY: picture number image (16 x 16) of an item toolbar strip other than the main one; by
    // default none (false), and the button shows the main strip's picture of that number.
    virtual bool GetStripPicture(int /*strip*/, int /*image*/, wxBitmap& /*picture*/) { return false; }
};

class CBuiltMenu;

// The top block of the main window's E-mail menu, which follows the mail state.
class IEMailMenuUpdate
{
public:
    virtual ~IEMailMenuUpdate() = default;
    // MAY: the block brought up to date in the built E-mail menu; true when it changed. By
    // default there is no mail and nothing changes (false).
    virtual bool UpdateEMailMenu(CBuiltMenu& /*menu*/) { return false; }
};

// The font dialog of the outline page's "Text Fonts" rows.
class IOutlineFonts
{
public:
    virtual ~IOutlineFonts() = default;
    // MAY: lets the user choose the font and colour over parent; false when cancelled. By
    // default cancelled (false).
    virtual bool ChooseOutlineFont(wxWindow* /*parent*/, LOGFONT& /*font*/, COLORREF& /*color*/) { return false; }
};

// The calendar's alarms as the housekeeping tick and the main window reach them.
class IAlarmChecks
{
public:
    virtual ~IAlarmChecks() = default;
    // MAY: one alarm pass at the tick's time; by default none.
    virtual void CheckAlarms(std::int64_t /*now*/) {}
    // MAY: every tick, the blink and the pending beeps of a fired alarm; by default nothing.
    virtual void ToggleAlarmBlink() {}
    // MAY: a click on the alarm pane or icon; by default nothing.
    virtual void OnAlarmIconClick(std::int64_t /*now*/) {}
    // MAY: closing: the current alarm is cleared; by default nothing.
    virtual void ClearCurrentAlarm() {}
};

// A task's alarm e-mail, answered by the mail folder.
class IAlarmMail
{
public:
    virtual ~IAlarmMail() = default;
    // MAY: a plain-text message (lines broken by CR alone) queued for sending; false when it
    // cannot. By default false: nothing sends mail (logged once).
    virtual bool BuildPlainMessage(const std::string& to, const std::string& subject, const std::string& body);
};

// The local mail file of a shared folder, answered by the e-mail folder.
class ILocalMailChecks
{
public:
    virtual ~ILocalMailChecks() = default;
    // MAY: the housekeeping timer's check; true when local mail waits. Default: none waits.
    virtual bool CheckLocalMail() { return false; }
    // MAY: whether the last check found local mail. Default: no.
    virtual bool IsLocalMailWaiting() { return false; }
    // MAY: takes the waiting local mail into the InBox; how many items the file held, -1 when it
    // could not be read. Default: 0.
    virtual int ReceiveLocalMail(bool /*quiet*/) { return 0; }
    // MAY: starts the automatic receive a due account asked for when no send or receive runs.
    // Default: there are no accounts.
    virtual void StartRequestedReceive() {}
};

// New outgoing e-mails, answered by the e-mail folder.
class INewEMailMaker
{
public:
    virtual ~INewEMailMaker() = default;
    // MAY: the e-mail made and placed (CApp::CreateEMailMessage); by default there is no mail
    // and nothing is made (false).
    virtual bool CreateEMailMessage(const std::string& /*recipients*/, const std::string& /*cc*/,
                                    const std::string& /*subject*/, const std::string& /*account*/,
                                    CElementData* /*source*/, std::uint32_t /*options*/,
                                    CElementData* /*dataTopic*/, bool /*sendNow*/)
    {
        return false;
    }
};

// The desktop's mail program (the start-up offer), answered by the e-mail folder.
class IDefaultMailProgram
{
public:
    virtual ~IDefaultMailProgram() = default;
    // MAY: whether this program on this data folder handles mailto links; by default it does not
    // (false).
    virtual bool IsDefaultMailClient() { return false; }
    // MAY: registers (or unregisters) the program; true when done. By default nothing is (false).
    virtual bool RegisterAsMailClient(bool /*reg*/) { return false; }
    // MAY (user-interface thread): the start-up question; true for OK, dontAsk gets its box. By
    // default nobody answers (false, box clear).
    virtual bool AskToBecomeDefault(bool& dontAsk)
    {
        dontAsk = false;
        return false;
    }
};

// The desktop's news reader (the start-up offer), answered by the news folder.
class IDefaultNewsProgram
{
public:
    virtual ~IDefaultNewsProgram() = default;
    // MAY: whether this program on this data folder handles news links; by default it does not
    // (false).
    virtual bool IsDefaultNewsReader() { return false; }
    // MAY: registers the program as the news reader; true when done. By default nothing is (false).
    virtual bool RegisterAsNewsClient() { return false; }
    // MAY (user-interface thread): the start-up question; true for Yes, dontAsk gets its box. By
    // default nobody answers (false, box clear).
    virtual bool AskToBecomeDefault(bool& dontAsk)
    {
        dontAsk = false;
        return false;
    }
};

// News URLs of the command line and of other programs, answered by the news part.
class INewsUrls
{
public:
    virtual ~INewsUrls() = default;
    // MAY (user-interface thread): opens the URL ("news:..." or "nntp:..."); by default there is
    // no news part and nothing is done.
    virtual void OpenNewsUrl(const std::string& /*url*/) {}
};

// The Workgroup Syncbases' starts from the main window's timer and at exit (the sync folder
// answers it).
class IAppWorkgroups
{
public:
    virtual ~IAppWorkgroups() = default;
    // MAY: starts the due workgroup synchronisations; by default there are none.
    virtual void SyncDue() {}
    // MAY: synchronises the workgroups that do so on closing; by default there are none.
    virtual void SyncAtExit() {}
};

// The handheld conduit's requests that reach this copy over its hand-off channel (the sync folder
// answers it).
class IAppConduit
{
public:
    virtual ~IAppConduit() = default;
    // MAY (user-interface thread): answers one request record through reply, at once or later;
    // by default there is no conduit part and every request is refused (4).
    virtual void OnConduitRequest(const std::string& /*record*/, std::function<void(std::uint32_t)> reply)
    {
        reply(4);
    }
    // MAY: whether a request is being handled now; by default none is.
    virtual bool IsRequestRunning() { return false; }
    // MAY: when the last request was handled (seconds since 1970, 0 none); by default none was.
    virtual std::int64_t GetLastRequestTime() { return 0; }
    // MAY: the housekeeping tick at its time; by default nothing is due.
    virtual void Tick(std::int64_t /*now*/) {}
    // MAY: the program closes: what the requests left behind in memory ends before the files are
    // saved; by default nothing is left.
    virtual void EndRequests() {}
};

struct CAppHost {
    CHostSlot<IClosingHost> closing{"app: closing"};
    CHostSlot<IMailExitQuestions> mailAtExit{"app: mail at exit"};
    CHostSlot<INewsExitQuestions> newsAtExit{"app: news at exit"};
    CHostSlot<ISelectorSizeHost> selectorSize{"app: selector size"};
    CHostSlot<ILetterKeys> letters{"app: letter commands"};
    CHostSlot<ICloneVersionChooser> cloneVersions{"app: clone versions"};
    CHostSlot<IPrivacySettings> privacySettings{"app: privacy settings"};
    CHostSlot<ISearchSettings> searchSettings{"app: search settings"};
    CHostSlot<IRecycleBinSettings> recycleBinSettings{"app: Recycle Bin settings"};
    CHostSlot<IPrinterSettings> printerSettings{"app: printer settings"};
    CHostSlot<IGridHeaderSettings> gridHeaderSettings{"app: grid header settings"};
    CHostSlot<IEMailItemSettings> emailItemSettings{"app: e-mail item settings"};
    CHostSlot<ISmartFolderSettings> smartFolders{"app: smart folders"};
    CHostSlot<ICalendarSettings> calendarSettings{"app: calendar settings"};
    CHostSlot<IDialerSettings> dialerSettings{"app: dialer settings"};
    CHostSlot<IImportDlgSettings> importDlgSettings{"app: import dialog settings"};
    CHostSlot<IRevertFileChooser> revertChooser{"app: revert file chooser"};
    CHostSlot<IMailAccountSettings> mailAccountSettings{"app: mail account settings"};
    CHostSlot<INewsSettings> newsSettings{"app: news settings"};
    CHostSlot<IColorMenus> colorMenus{"app: colour menus"};
    CHostSlot<IMenuItemIcons> menuItemIcons{"app: menu item icons"};
    CHostSlot<IItemToolbarStrips> itemToolbarStrips{"app: item toolbar strips"};
    CHostSlot<IEMailMenuUpdate> emailMenu{"app: e-mail menu"};
    CHostSlot<IOutlineFonts> outlineFonts{"app: outline fonts"};
    CHostSlot<IAlarmChecks> alarms{"app: alarms"};
    CHostSlot<IAlarmMail> alarmMail{"app: alarm e-mail"};
    CHostSlot<INewMailSigns> newMailSigns{"app: new-mail signs"};
    CHostSlot<INewMailSound> newMailSound{"app: new-mail sound"};
    CHostSlot<INewMailRules> newMailRules{"app: new-mail rules"};
    CHostSlot<ILocalMailChecks> localMail{"app: local mail"};
    CHostSlot<INewEMailMaker> newEMail{"app: new e-mail"};
    CHostSlot<IDefaultMailProgram> defaultMailProgram{"app: default mail program"};
    CHostSlot<IDefaultNewsProgram> defaultNewsProgram{"app: default news program"};
    CHostSlot<INewsUrls> newsUrls{"app: news URLs"};
    CHostSlot<IUpdateDialogs> updateDialogs{"app: update dialogs"};
    CHostSlot<IAppWebPages> webPages{"app: web pages"};
    CHostSlot<IAppWorkgroups> workgroups{"app: workgroups"};
    CHostSlot<IAppConduit> conduit{"app: handheld conduit"};
};

CAppHost& AppHost();
