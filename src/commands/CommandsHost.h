#pragma once
// What the commands ask of the windows above them: one slot a concern, installed by the program
// (InstallProgramHosts, and the main window's parts where it is made). MUST methods have no
// default: the program cannot work without them. MAY methods state the default that holds
// until a provider is installed, the least behaviour that works without a display.

#include <string>
#include <vector>

#include "commands/ExternalFileItems.h"
#include "platform/HostSlot.h"

struct CItemCommandState;

class CBuiltMenu;
class CElementData;
class CFileData;
class CRemoteFile;
class CSelectorLines;
class CTime;
struct CColumnModeRequest;
struct CFileReleaseRequest;
struct COpenChoice;
struct CPasteSpecialEntry;
struct CSaveAsRequest;
struct CSendToFileRequest;
struct CSummarySettings;

// The selector of the main window, as the commands see it.
class ICommandSelector
{
public:
    virtual ~ICommandSelector() = default;
    // MUST: the items of the selected lines, top line first, when more than one line is selected.
    virtual std::vector<CElementData*> GetSelectedItems() = 0;
    // MUST: whether a caption is being edited in place.
    virtual bool IsEditingInPlace() = 0;
    // MUST: ends the caption edit, keeping its text.
    virtual void EndEdit() = 0;
    // MUST: starts editing the current line's caption.
    virtual void BeginEdit() = 0;
    // MUST: forgets the multi-selection.
    virtual void ClearSelection() = 0;
    // MUST: takes the item's line out of the multi-selection.
    virtual void RemoveFromSelection(CElementData* item) = 0;
    // MUST: deletes the selected items (mode 0), the current column (1), the current cell text (2)
    // or only their links (3).
    virtual void DeleteSelection(int mode) = 0;
    // MUST: copies, or cuts as one undo step, the selected lines: items (mode 0), the current
    // column's texts (1) or cells (2). False when nothing went to the clipboard.
    virtual bool CopySelection(int mode) = 0;
    virtual bool CutSelection(int mode) = 0;
    // MUST: moves the current line to the item at once and starts editing its caption.
    virtual void BeginCaptionEdit(CElementData* item) = 0;
};

// The main window around the commands: its menus and the keyboard.
class ICommandWindow
{
public:
    virtual ~ICommandWindow() = default;
    // MAY: the Template menu as built now; by default none, so no template entry is enabled.
    virtual const CBuiltMenu* GetTemplatesMenu() { return nullptr; }
    // MAY: the "Link to" popup as completed when it last opened; by default none.
    virtual const CBuiltMenu* GetLinkToMenu() { return nullptr; }
    // MAY: whether Shift or Ctrl is held now; by default neither is.
    virtual bool IsShiftHeld() { return false; }
    virtual bool IsCtrlHeld() { return false; }
    // MAY: the default beep of a refused command; by default silent.
    virtual void Beep() {}
    // MAY: the selector's lines with the multi-selection; by default none, so the commands see
    // no selector.
    virtual CSelectorLines* GetSelectorLines() { return nullptr; }
    // MAY: the colour index (0 to 17) chosen in the toolbar's palette; by default there is no
    // palette (-1) and the palette command changes nothing.
    virtual int GetPaletteColor() { return -1; }
    // MAY: the time chosen in the toolbar's tickler box: true with due, or with none set for no
    // time. By default there is no box (false) and the tickler command changes nothing.
    virtual bool GetTicklerBoxTime(CTime& /*due*/, bool& /*none*/) { return false; }
    // MAY: shows the current item's caption colour (-1: none) in the palette and its tickler
    // (null: none) in the tickler box; by default nothing is shown.
    virtual void ShowPaletteColor(int /*colour*/) {}
    virtual void ShowTicklerTime(const CTime* /*due*/) {}
};

// Files: the File commands' dialogs and items, the site browser and the recipients of Send to
// File.
class ICommandFiles
{
public:
    virtual ~ICommandFiles() = default;
    // MAY: the open dialog, several files, each must exist; by default cancelled (false).
    virtual bool ChooseFilesToOpen(COpenChoice& /*choice*/) { return false; }
    // MAY: the Save As dialog of an item bound to an external file; by default cancelled (false).
    virtual bool ChooseSaveAsPath(CSaveAsRequest& /*request*/) { return false; }
    // MAY: a new item bound to the file, of the kind that shows its type, its body read; by default
    // the model's item (null when none shows the type or the file cannot be read).
    virtual CElementData* CreateItemForExternalFile(const std::string& path, int fileType)
    {
        return MakeItemForExternalFile(path, fileType, true);
    }
    // MAY: the folder a new file manager shows; folder holds the one chosen last before and the
    // chosen one after. By default cancelled (false).
    virtual bool ChooseFolderToManage(std::string& /*folder*/) { return false; }
    // MAY: the site browser titled title for a new file with the default extension; true for OK
    // with the chosen address and login in the record. By default cancelled (false).
    virtual bool ChooseRemoteFile(const char* /*title*/, const char* /*extension*/, CRemoteFile& /*record*/)
    {
        return false;
    }
    // MAY: the "New File" dialog, a path to save at with the data-file kinds and the other kinds
    // an item can be bound to; true with the path and the chosen filter's file type (FT_UNKNOWN
    // for "All files"). By default cancelled (false).
    virtual bool ChooseNewFile(std::string& /*path*/, int& /*fileType*/) { return false; }
    // MAY: the "Send to File" dialog; false when cancelled or nothing was chosen. By default
    // cancelled (false).
    virtual bool ChooseRecipients(CSendToFileRequest& /*request*/) { return false; }
    // MAY: the "Insert Image" dialog, several picture files, each must exist; false when
    // cancelled or nothing was chosen, as by default.
    virtual bool ChooseImageFiles(std::vector<std::string>& /*paths*/) { return false; }
};

// The image items of the Insert menu, answered by the image kind.
class ICommandImages
{
public:
    virtual ~ICommandImages() = default;
    // MAY: a new image item (the caller owns it) holding the picture of the file at path, its
    // caption the file's name; null when the file is no picture that can be read, as by default.
    virtual CElementData* NewImageFromFile(const std::string& /*path*/) { return nullptr; }
};

// The password dialogs of Encrypt and Decrypt.
class ICommandPasswords
{
public:
    virtual ~ICommandPasswords() = default;
    // MAY: the new password of a file, entered twice; by default cancelled (false).
    virtual bool AskNewPassword(std::string& /*password*/) { return false; }
    // MAY: the present password of a file before its protection is removed; by default
    // cancelled (false).
    virtual bool AskCurrentPassword(const std::string& /*path*/, std::string& /*password*/) { return false; }
};

// The dialogs the commands open. Without them each command does nothing, or what its dialog's
// Cancel does.
class ICommandDialogs
{
public:
    virtual ~ICommandDialogs() = default;
    // MAY: the Create Summary dialog edits the options; by default cancelled (false).
    virtual bool EditSummaryOptions(CSummarySettings& /*options*/) { return false; }
    // MAY: runs the Send to HotSpots dialog on the items; true when it ended with Send. By
    // default cancelled (false).
    virtual bool SendToHotSpots(const std::vector<CElementData*>& /*items*/) { return false; }
    // MAY: the "Release the File" dialog; by default cancelled (false).
    virtual bool AskReleaseSettings(CFileReleaseRequest& /*request*/) { return false; }
    // MAY: the Archive Data dialog for the item; by default nothing is shown.
    virtual void ShowArchiveData(CElementData* /*item*/) {}
    // MAY: the automatic-archiving options of an open data file; by default nothing is shown.
    virtual void ShowAutoArchiveOptions(CFileData* /*file*/) {}
    // MAY: the Backup dialog, run modally; by default nothing is shown.
    virtual void ShowBackupDialog() {}
    // MAY: the Paste Special dialog: the index of the entry chosen, -1 when cancelled. By default
    // cancelled (-1).
    virtual int ChoosePasteSpecial(const std::vector<CPasteSpecialEntry>& /*entries*/) { return -1; }
    // MAY: the "View by type" dialog: true with the filter commands chosen after OK. By default
    // cancelled (false).
    virtual bool ChooseViewByType(std::vector<int>& /*commands*/) { return false; }
    // MAY: the Remove Formatting dialog for the item (null: the selected items); true after OK.
    // By default cancelled (false).
    virtual bool EditRemoveFormatting(CElementData* /*item*/) { return false; }
    // MAY: what a cut, copy or delete of items with caption columns takes: 0 the items, 1 the
    // current column, 2 its cells, 3 only the links; -1 when cancelled. By default the items (0),
    // as without caption columns.
    virtual int ChooseColumnMode(const CColumnModeRequest& /*request*/) { return 0; }
    // MAY: names holds each template name followed by a carriage return; answers the chosen
    // name's position, or -1 when cancelled. By default cancelled (-1).
    virtual int ChooseTemplate(const std::string& /*prompt*/, const std::string& /*names*/) { return -1; }
};

// The topic space map window.
class ICommandMap
{
public:
    virtual ~ICommandMap() = default;
    // MAY: whether the map is open; by default it is not.
    virtual bool IsMapOpen() { return false; }
    // MAY: opens the map of the tree under root with focus filling it; false when it could not.
    // By default there is no map (false).
    virtual bool OpenMap(CElementData* /*root*/, CElementData* /*focus*/) { return false; }
    // MAY: closes the map when it is open. By default there is none to close.
    virtual void CloseMap() {}
};

// The item windows around a print run.
class ICommandPrinting
{
public:
    virtual ~ICommandPrinting() = default;
    // MAY: hides the item's window and closes its children's windows for the span of the run;
    // false when it has none. By default there are no windows (false).
    virtual bool HideWindowForPrint(CElementData* /*item*/) { return false; }
    // MAY: shows the window hidden for the run again; by default none was hidden.
    virtual void ShowWindowAfterPrint(CElementData* /*item*/) {}
    // MAY: the topic views stop following the Selector while items print (lock), and follow it
    // again; by default there are no topic views.
    virtual void LockViewSync(bool /*lock*/) {}
    // MAY: whether the item has an open browser view that prints its page (a web page's view);
    // by default there are no browser views (false).
    virtual bool HasBrowserView(CElementData* /*item*/) { return false; }
    // MAY: prints the page of the item's open browser view through the browser's own print
    // command with its default options; by default nothing is printed.
    virtual void PrintThroughBrowser(CElementData* /*item*/) {}
};

// The records of databases, for the record commands.
class ICommandRecords
{
public:
    virtual ~ICommandRecords() = default;
    // MAY: whether the database's records may be changed; by default they may not (false).
    virtual bool CanEditData(CElementData* /*database*/) { return false; }
    // MAY: record view for this and every other database; by default nothing switches.
    virtual void ShowRecordsOfAll(CElementData* /*database*/) {}
    // MAY: one new record, at the end (the grid's bottom) or above the current record; answers
    // the database's current record afterwards, null when none was made. By default none is.
    virtual CElementData* InsertRecord(CElementData* /*database*/, bool /*atEnd*/) { return nullptr; }
    // MAY: a new database joins the program's list of databases; by default there is no list.
    virtual void ListNewDatabase(CElementData* /*database*/) {}
    // MAY: a new database with its columns becomes a grid: three empty records at the start,
    // the top row current, shown as a grid; false when it could not (by default it cannot).
    virtual bool MakeNewGrid(CElementData* /*database*/) { return false; }
    // MAY: the database the totals of the item go to (the item itself, or the database of a
    // record or column; with grid only one shown as a grid); by default none (null).
    virtual CElementData* GetTotalsDatabase(CElementData* /*item*/, bool /*gridOnly*/) { return nullptr; }
    // MAY: inserts the database's totals note before it; by default nothing is made.
    virtual void CreateTotalsNote(CElementData* /*database*/) {}
};

// The list values and the whole-field font of fields and columns (their folders sit above).
class ICommandFieldValues
{
public:
    virtual ~ICommandFieldValues() = default;
    // MAY: whether the item is a list field or a list column; by default none is (false).
    virtual bool HasListValues(CElementData* /*item*/) { return false; }
    // MAY: the values editor on the item, its windows refreshed after OK; true after OK. By
    // default nothing opens (false).
    virtual bool EditListValues(CElementData* /*item*/) { return false; }
    // MAY: the font dialog on the field's or column's cells; true after OK. By default nothing
    // opens (false).
    virtual bool ChooseCellFont(CElementData* /*item*/) { return false; }
    // MAY: a format command (font, styles, text colours) of a list or check-box field being
    // edited; true when the field took it. By default none does (false).
    virtual bool RunFieldCommand(CElementData* /*item*/, int /*command*/) { return false; }
    // MAY: the enabling of such a command; true when the field answers it. By default none does.
    virtual bool UpdateFieldCommand(CElementData* /*item*/, int /*command*/, CItemCommandState& /*state*/)
    {
        return false;
    }
};

// The database commands of the main window: column options, record and field view, stepping
// through records and fields, the grid switches (their folder sits above).
class ICommandDatabases
{
public:
    virtual ~ICommandDatabases() = default;
    // MAY: runs command 1557, 1562, 1411, 1412, 1413, 1418, 1106 or 1427 on the target (the
    // command's target rule already applied); by default nothing runs.
    virtual void RunDatabaseCommand(CElementData* /*target*/, int /*command*/) {}
    // MAY: the command's enabling and check mark for the target, given disabled; by default it
    // stays so.
    virtual void UpdateDatabaseCommand(CElementData* /*target*/, int /*command*/, CItemCommandState& /*state*/) {}
};

// The Syncbase views the View by type dialog reaches that only the sync folder can run.
class ICommandSyncViews
{
public:
    virtual ~ICommandSyncViews() = default;
    // MAY: command 1241, the duplicate check of the current Syncbase with its question, filter
    // and message; by default there is no sync folder and so no Syncbase to check.
    virtual void CheckDuplicates() {}
};

struct CCommandsHost {
    CHostSlot<ICommandSelector> selector{"commands: selector"};
    CHostSlot<ICommandWindow> window{"commands: main window"};
    CHostSlot<ICommandFiles> files{"commands: files"};
    CHostSlot<ICommandPasswords> passwords{"commands: passwords"};
    CHostSlot<ICommandDialogs> dialogs{"commands: dialogs"};
    CHostSlot<ICommandMap> map{"commands: map"};
    CHostSlot<ICommandPrinting> printing{"commands: printing"};
    CHostSlot<ICommandRecords> records{"commands: database records"};
    CHostSlot<ICommandFieldValues> fieldValues{"commands: field values"};
    CHostSlot<ICommandDatabases> databases{"commands: databases"};
    CHostSlot<ICommandImages> images{"commands: images"};
    CHostSlot<ICommandSyncViews> syncViews{"commands: sync views"};
};

CCommandsHost& CommandsHost();
