#pragma once
// The application object: the start-up in its fixed order, the root data file, the crash
// marker and safe mode, the single-instance decision and the idle stages. The windows it shows
// are the window code's (IAppUi); the registry values it keeps go through IAppRegistry.

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/NewMailIndicator.h"
#include "elements/ElemData.h"
#include "foundation/Messages.h"

class CCollectionData;
class CElementData;
class CFileData;
class CRootFileData;
class CInstanceChannel;
class CInstanceLock;
struct CInstanceMessage;
class CExternalMessagesHandler;
class IGlobalHotKeys;
struct CWindowPlacement;

// Values under "Software\Quellmark\Korvane\General" of the registry.
class IAppRegistry
{
public:
    virtual ~IAppRegistry() = default;
    virtual std::uint32_t ReadDword(const std::string& name, std::uint32_t def) = 0;
    virtual void WriteDword(const std::string& name, std::uint32_t value) = 0;
    virtual void DeleteValue(const std::string& name) = 0;
    virtual std::string ReadString(const std::string& name, const std::string& def) = 0;
    virtual void WriteString(const std::string& name, const std::string& value) = 0;
    // A value that only has to outlive the program, not a power loss (the crash record of the
    // message being received, written several times a message).
    virtual void WriteStringVolatile(const std::string& name, const std::string& value) { WriteString(name, value); }
    // Such values written together (one write of the store where it can).
    virtual void WriteStringsVolatile(const std::vector<std::pair<std::string, std::string>>& values)
    {
        for (const auto& [name, value] : values)
            WriteStringVolatile(name, value);
    }
    // One-byte binary values; def when missing.
    virtual int ReadByte(const std::string& name, int def) = 0;
    virtual void WriteByte(const std::string& name, int value) = 0;
};

// Registry values kept in memory only.
class CMemoryAppRegistry : public IAppRegistry
{
public:
    std::uint32_t ReadDword(const std::string& name, std::uint32_t def) override;
    void WriteDword(const std::string& name, std::uint32_t value) override;
    void DeleteValue(const std::string& name) override;
    std::string ReadString(const std::string& name, const std::string& def) override;
    void WriteString(const std::string& name, const std::string& value) override;
    int ReadByte(const std::string& name, int def) override;
    void WriteByte(const std::string& name, int value) override;
    bool Has(const std::string& name) const { return m_values.count(name) != 0; }

private:
    std::map<std::string, std::string> m_values;
};

// The values in the user's registry store (the program's own).
class CRegistryAppValues : public IAppRegistry
{
public:
    std::uint32_t ReadDword(const std::string& name, std::uint32_t def) override;
    void WriteDword(const std::string& name, std::uint32_t value) override;
    void DeleteValue(const std::string& name) override;
    std::string ReadString(const std::string& name, const std::string& def) override;
    void WriteString(const std::string& name, const std::string& value) override;
    void WriteStringVolatile(const std::string& name, const std::string& value) override;
    void WriteStringsVolatile(const std::vector<std::pair<std::string, std::string>>& values) override;
    int ReadByte(const std::string& name, int def) override;
    void WriteByte(const std::string& name, int value) override;
};

constexpr const char* kAnotherInstanceText =
    "This application is already running.\nAre you sure you want to run another instance?";

// What the start-up asks of the windows. The defaults are those of a program without windows:
// no splash, no SHIFT held, no crash report wanted.
class IAppUi
{
public:
    virtual ~IAppUi() = default;
    virtual void ShowSplash() {}
    virtual void SetSplashText(const std::string& /*text*/) {}
    virtual bool HasSplash() { return false; }
    virtual void CloseSplash() {}
    // Creates the main window hidden; false ends the start-up.
    virtual bool CreateMainWindow() { return true; }
    // Gives the hidden main window its normal rectangle and the show command the start uses.
    virtual void PlaceMainWindow(const CWindowPlacement& /*placement*/) {}
    virtual void ShowMainWindow() {}
    virtual void FocusSelector() {}
    virtual void StartHousekeepingTimer() {}
    virtual void BringToFront() {}
    // The SHIFT probe: whether SHIFT is held now, and a pause between the two looks.
    virtual bool IsShiftHeld() { return false; }
    virtual void Pause(int /*milliseconds*/) {}
    // Window work that needs neither the settings nor the data files (fonts, pictures), done
    // during the SHIFT probe's first second.
    virtual void PrepareDuringShiftProbe() {}
    // When this start began: the SHIFT probe's first second counts from it.
    virtual std::chrono::steady_clock::time_point StartBegan() { return std::chrono::steady_clock::now(); }
    // The crash-report question with its description box: true for Yes.
    virtual bool AskForCrashReport(std::string& /*description*/) { return false; }
    // kAnotherInstanceText: true for Yes; stopAsking comes back set when the user ticked the box
    // that stops the question and answered Yes or No (never for Cancel).
    virtual bool AskAnotherInstance(bool& stopAsking);
    // The display the program shows on: copies on other displays are not this one's concern.
    virtual std::string GetSessionDisplay();
    // Opens a "mailto:" address in the user's mail program (the crash report).
    virtual bool OpenMailUrl(const std::string& url);
    // The tip-of-the-day dialog on the tips file; both values come back as the user left them.
    virtual void ShowTipDialog(const std::string& /*path*/, bool& /*showAtStartup*/, int& /*tipIndex*/) {}
    // The backup reminder, started with the stored choice (0 backed up, 1 remind in `days`, 2 never)
    // and days; true with the user's choice after OK.
    virtual bool ShowBackupReminder(int& /*choice*/, int& /*days*/) { return false; }
    // The start-up guide, modeless; nothing when it is open already.
    virtual void ShowStartupGuide() {}
    // The skill level set without asking, and the dialog that asks for it (the first start).
    virtual void ApplyUserLevel(int /*level*/) {}
    virtual void ShowStartOptions() {}
};

// Start-up state that other parts read.
struct CStartupState
{
    bool closingGuard = false;     // CloseDown does nothing while set
    bool startupFilesOpened = false;
    bool firstInstance = false;    // the first instance for its settings file
    bool settingsFileMissing = false;
    bool rootLoading = false;
    bool suppliedTopicsTaken = false;
    bool improperEnd = false;
    bool textTicklersFound = false; // the start-up's tickler search put items in the filter
    bool enteredByShift = false;
    bool safeModeChosen = false;
    bool newEmptyRoot = false;
    bool settingsFileSkipped = false;
    bool shiftProbeArmed = true;
    // When the SHIFT probe's first second began (the start's): the work since counts as part of it.
    std::chrono::steady_clock::time_point shiftProbeStart{};
    bool crashReportWanted = false;
    bool handedOff = false; // the start's request went to the copy that runs, and this one ends
    std::string crashDescription;
    std::string pendingMail; // the "MAILTO:" of the command line, or the crash-report mail
    std::string pendingNews; // the news URL of the command line
    std::string crashedEMailId, crashedEMailFrom, crashedEMailSubject;
    int editStringHeight = 23;
};

class CApp
{
public:
    CApp(IAppUi& ui, IAppRegistry& registry);
    ~CApp();
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    // The whole start-up; false ends the program without a message loop. commandLine is the
    // arguments joined (JoinArguments); currentFolder ends in "/".
    bool InitInstance(const std::string& commandLine, const std::string& currentFolder);

    // ---- What the start-up keeps ----
    CRootFileData* GetRootFile() const { return m_root.get(); }
    CCollectionData* GetRootCompanion() const { return m_companion.get(); }
    const std::string& GetDataFolder() const { return m_dataFolder; }
    const std::string& GetRootFilePath() const { return m_rootFilePath; }
    const CCommandLine& GetCommandLine() const { return m_commandLine; }
    // Whether files named at a later start go to this instance (OpenFileInSecondInstance).
    bool GetOpenFileInSecondInstance() const { return m_openFileInSecondInstance; }
    void SetOpenFileInSecondInstance(bool on) { m_openFileInSecondInstance = on; }
    // After the Options dialog, whatever its result: the open files' size marks checked again
    // and the hand-off switch written to the registry.
    void AfterOptionsDialog();
    // The start-up's registry values for companion programs: this program's file, its
    // "sync.log" and the root file.
    void WriteRegistryValues();
    // Whether the autostart entry starts this program on this root file; switching it on
    // writes the entry, off removes it (a failure is an assertion).
    bool IsStartWithWindows() const;
    void SetStartWithWindows(bool on);
    CStartupState& State() { return m_state; }
    const CStartupState& State() const { return m_state; }
    std::string GetIniPath() const; // the data folder's "KV.INI"

    // The show command the program was started with; the desktop gives none, so it starts
    // with SW_SHOWNORMAL.
    void SetShowCommand(int showCommand) { m_showCommand = showCommand; }
    // The saved placement applied to the hidden main window, as the start will show it.
    void RestoreWindowPlacement();

    // ---- Root data file ----
    bool LoadRootFile(bool upgradeOffer);
    // Saves every open data file, the root included; true when all were saved.
    bool SaveAll();
    // The folder whose "Supplied Topics.kvb" a new root takes in (the program's resources).
    void SetSuppliedTopicsFolder(const std::string& folder) { m_suppliedFolder = folder; }

    // Opens the data files of the list into the topic that receives new items; relative names
    // are taken against this instance's current folder.
    void OpenCommandLineFiles(const std::vector<std::string>& files);

    // ---- Single instance ----
    // The hand-off channel of this user; the program's own one unless a test gives another.
    void SetInstanceFolder(const std::string& folder) { m_instanceFolder = folder; }
    // True to go on with the start-up (no instance runs, or the user wants another one).
    bool CheckOtherInstance(bool ask);
    // Whether another copy runs on this display (this one's own channel not counted).
    bool IsAnotherCopyRunning() const;
    // Gives the files, as full paths, to the running instance; false (after a message) when that
    // failed.
    bool HandOffFiles(const std::vector<std::string>& files);
    // A "mailto:" of the command line given to the copy that runs on this data folder as a mail
    // request; true when such a copy runs (and this start ends), also when the hand-off failed
    // (after a message).
    bool HandOffMailTo(const std::string& mail);
    // The news URL to the copy that runs on this data folder; false when none runs.
    bool HandOffNewsUrl(const std::string& url);
    // Listens for hand-offs of later starts (after the main window exists).
    bool StartInstanceChannel();
    void StopInstanceChannel();
    // The external requests (mailto, conduit command, news URL, open a file) that reach this
    // instance; the main window answers them.
    using ExternalRequestHandler = std::function<void(std::uint32_t code, const std::string& data)>;
    void SetExternalRequestHandler(ExternalRequestHandler handler);
    // A message of another start, on the user-interface thread.
    void OnInstanceMessage(const CInstanceMessage& message);

    // ---- Settings file ownership ----
    // Takes the settings file's instance lock; answers whether this instance is the first for
    // it (a lock that cannot be made is not "first": two instances never both write the file).
    bool ClaimSettingsFile();
    bool MayWriteSettings() const { return m_state.firstInstance && !m_state.settingsFileSkipped; }
    // The settings file is neither read again nor written for the rest of the run.
    void DisableSettingsFile();
    // Whether another running instance holds this data folder's settings file.
    bool IsSettingsFileInUse() const;

    // ---- Crash marker and safe mode ----
    std::string GetCrashMarkerName() const;
    void RecordCrashMarker();
    void ClearCrashMarker();
    bool RunSafeModeCheck();
    bool IsSafeModeOrShift();
    void RequestSafeModeNextStart(bool on); // "CRASHDETECT ON/OFF"

    // The message being received, remembered so that a crash while receiving it is known at the
    // next start (the mail receiving sets it around each download; null empties it).
    void SetCrashEMailID(const char* id);
    void SetCrashEMailSender(const std::string& from, const std::string& subject);
    // The three at once, in one write: with an empty id only the id is emptied.
    void SetCrashEMail(const std::string& id, const std::string& from, const std::string& subject);
    // Once per run, when a crashed message is remembered: true when the user wants it skipped and
    // deleted from the server; otherwise the message is forgotten and downloaded as usual.
    bool AskSkipCrashedEMail();
    // A failure during the run: the open files backed up and/or copied, then the crash report
    // offered.
    void OnCrashRecovery(bool backUp, bool copy);
    bool AskForCrashReport();
    void SendCrashReport();

    // The crash-report mail as a "mailto:" address (the start-up form, or the form after a
    // failure during the run); the description is used up.
    std::string BuildCrashReportMail(bool atStartup);

    // The one road to a new outgoing e-mail: made from the recipients (a mailto: text with
    // option 0x20), the body source and the data topic, placed in the current topic and opened
    // or sent. False when none could be made.
    bool CreateEMailMessage(const std::string& recipients, const std::string& cc, const std::string& subject,
                            const std::string& account, CElementData* source, std::uint32_t options,
                            CElementData* dataTopic, bool sendNow);

    // ---- Newly received mail ----
    // An e-mail received from a server (any thread): listed, and counted as new mail.
    void AddReceivedEMail(CElementData* email);
    // The listed e-mails that still exist, oldest first, and the count of new mail.
    std::vector<CElementData*> GetReceivedEMails() const;
    int GetNewMailCount() const;
    // The messages not read yet and the signs that show them.
    CNewMailIndicator& NewMail() { return m_newMail; }

    // ---- The Sorting Bin ----
    // The tree's Sorting Bin; with create, a new one at the end of the root when there is none.
    CElementData* GetSortingBin(bool create);
    void SetSortingBin(CElementData* bin);
    // The command that brings it into view as a pinup.
    void OnShowSortingBin();

    // ---- Start-up dialogs ----
    // Once, at the first later idle stage: closes the splash, shows the start-up guide and the tip
    // of the day when they are on, the backup reminder, then the new-features question. Nothing
    // without a splash (started with NOSPLASH or minimised).
    void ShowStartupDialogs();
    // The start-up's tickler search: the items with a text tickler due today become the filter.
    // Only with "TicklerAlarmOnStartup" and after a proper end.
    void FilterTextTicklers();
    // "You have ticklers." while the filter still holds what that search put there.
    void AnnounceStartupTicklers();
    // The backup reminder when its time has come: 30 days after the last one, or the chosen number
    // of days with "Remind me in"; never after "Don't show this message again".
    void RemindBackup();
    // The question about the new features (bits 0 and 1 of DontAskMeAgain); Yes posts What's New.
    void OfferNewFeatures();
    // Asks to become the desktop's mail program while AskForDefaultMailProgram is on and the
    // program is not it.
    void OfferDefaultMailProgram();
    // The same for the news reader while AskForDefaultNewsProgram is on.
    void OfferDefaultNewsProgram();
    // The tip of the day from "totd.txt" in the program's folder; nothing when there is none.
    void ShowTipOfTheDay();

    // ---- Workers ----
    // A worker's message (a thread-safe message box text): an error, information or warning
    // notice by its style; an empty text shows nothing.
    void OnWorkerMessage(const std::string& text, unsigned style);

    // ---- Pending requests of the command line ----
    void SendPendingMailTo(bool crashReport);

    // ---- Global hot keys: 1 the transporter, 2 bring the program forward ----
    // The desktop's hot keys (the main window's; null for none).
    void SetGlobalHotKeys(IGlobalHotKeys* keys) { m_hotKeys = keys; }
    IGlobalHotKeys* GetGlobalHotKeys() const { return m_hotKeys; }
    // Registers or unregisters both from the settings; only the first instance for its settings
    // file has hot keys.
    void RegisterHotKeys();
    void UnregisterHotKeys();
    // A new hot-key word from the options: stored and registered anew when it changed.
    void SetTransporterHotKey(std::uint16_t value);
    void SetActivateHotKey(std::uint16_t value);

private:
    void TakeInSuppliedTopics();
    std::string InstanceFolder() const;
    // Where the copies on this display meet (the hand-off channels), and the group of those on
    // this data folder.
    std::string ChannelFolder() const;
    std::string DataFolderGroup() const;
    std::string CurrentFolder() const; // the start's current folder, ending in "/"
    void RunShiftProbe();
    // The root data file: the one given on the command line, else "Overview.kvb" in the data folder.
    std::string GetRootFilePathOrDefault() const;
    void HandleOpenFilesMessage(const std::string& list);
    void ChangeHotKey(int id, std::uint16_t& stored, std::uint16_t value);

    IAppUi& m_ui;
    IAppRegistry& m_registry;
    bool m_openFileInSecondInstance = true;
    CStartupState m_state;
    CCommandLine m_commandLine;
    std::string m_dataFolder;
    std::string m_rootFilePath;
    std::string m_suppliedFolder;
    std::string m_currentFolder;
    std::string m_instanceFolder;
    std::unique_ptr<CRootFileData> m_root;
    std::unique_ptr<CCollectionData> m_companion;
    std::unique_ptr<CInstanceLock> m_settingsLock;
    std::unique_ptr<CInstanceChannel> m_channel;
    std::unique_ptr<CExternalMessagesHandler> m_instanceList;
    CElementRef m_sortingBin;
    mutable std::mutex m_receivedLock;
    std::list<CElementRef> m_receivedEMails;
    int m_newMailCount = 0;
    CNewMailIndicator m_newMail;
    ExternalRequestHandler m_externalHandler;
    bool m_crashReportOffered = false;
    bool m_anotherInstanceRead = false;
    bool m_warnAnotherInstance = true;
    bool m_answerAnotherInstance = true;
    bool m_crashDetectRequested = false;
    bool m_crashedMailQuestionPending = true;
    IGlobalHotKeys* m_hotKeys = nullptr;
    int m_showCommand = 1; // SW_SHOWNORMAL, WindowPlacement.h
};

// The notice a worker's message-box style asks for: an error (style 0 too), information, warning.
NoticeKind WorkerNoticeKind(unsigned style);

// The name of a settings file's instance lock: "kv " and the path in small letters.
std::string SettingsLockName(const std::string& iniPath);

// The one application object of the program (null before it is made and in tests without one).
CApp* GetApp();
void SetApp(CApp* app);

// Whether local mail is checked and received: CheckEMail on and a local mail file named, outside
// safe mode (which keeps it off for the whole run and leaves the setting as it is).
bool LocalMailOn();
