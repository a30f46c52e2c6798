#pragma once
// What the import and export ask of the folders above them: one slot a concern, installed by the
// program (InstallProgramModelHosts) and the main window where it is made. Every method is MAY:
// its default, the least behaviour without a user interface, holds until a provider is installed.

#include <string>
#include <vector>

#include "platform/HostSlot.h"

class CElementData;
class CRemoteFile;
struct CFolderImportChoice;

// Web-page items come with their own kind.
class IWebPageKind
{
public:
    virtual ~IWebPageKind() = default;
    // MAY: whether web-page items can be made; by default not, so nothing is imported and the
    // command is off.
    virtual bool CanMakeWebPages() { return false; }
    // MAY: a new web-page item of the address with the caption; by default none (null).
    virtual CElementData* MakeWebPage(const std::string& /*address*/, const std::string& /*caption*/)
    {
        return nullptr;
    }
};

// Where the favourites are: the bookmark files chosen by the user (one per browser profile) and
// the folder of Internet shortcuts.
class IFavoritesHost
{
public:
    virtual ~IFavoritesHost() = default;
    // MAY: the bookmark files the user chooses; false when the user chose none. By default none
    // are chosen (false).
    virtual bool ChooseBookmarkFiles(std::vector<std::string>& /*paths*/) { return false; }
    // MAY: the folder of Internet shortcuts; by default "Favorites" in the home folder, where a
    // Windows favourites folder is kept here.
    virtual std::string GetFavoritesFolder();
};

// Where an export goes: the file dialog of the Export command.
class IExportFileHost
{
public:
    virtual ~IExportFileHost() = default;
    // MAY: the target path and the filter line chosen (from 1) in a file dialog of the filter
    // list ("Name (*.ext)|*.ext|...||") proposing the name; false when cancelled. By default
    // nothing is chosen (false).
    virtual bool ChooseExportFile(const std::string& /*filters*/, const std::string& /*name*/, std::string& /*path*/,
                                  int& /*line*/)
    {
        return false;
    }
};

constexpr int kImportFilesOffered = -1;
constexpr int kImportFilesAdvanced = -2;

// The dialogs of the Import command.
class IImportDialogs
{
public:
    virtual ~IImportDialogs() = default;
    // MAY: the paths and the filter line chosen (from 1) in the import file dialog of the filter
    // list ("Name|*.ext|...|"), or a file on a remote site (the record confirmed, no paths);
    // false when cancelled. line kImportFilesOffered on entry offers "Advanced...";
    // kImportFilesAdvanced with a false answer tells it was pressed. By default nothing is chosen (false).
    virtual bool ChooseImportFiles(const std::string& /*filters*/, std::vector<std::string>& /*paths*/, int& /*line*/,
                                   CRemoteFile& /*remote*/)
    {
        return false;
    }
    // MAY: the delimiter chosen in the delimiter dialog; false when cancelled. By default none is
    // chosen (false).
    virtual bool ChooseDelimiter(char& /*delimiter*/) { return false; }
    // MAY: the line (from 0) chosen in the list chooser; -1 when cancelled. By default none (-1).
    virtual int ChooseFromList(const std::string& /*caption*/, const std::string& /*message*/,
                               const std::vector<std::string>& /*lines*/, int /*helpTopic*/)
    {
        return -1;
    }
    // MAY: the full paths chosen in the import-files dialog, in its list's order; false when
    // cancelled. By default cancelled (false).
    virtual bool ChooseFilesInFolders(std::vector<std::string>& /*paths*/) { return false; }
    // MAY: whether Shift is held now; by default not.
    virtual bool IsShiftHeld() { return false; }
    // MAY: the folder-import dialog on the choice; false when cancelled. By default cancelled
    // (false), so no folder is imported.
    virtual bool ChooseFolderImportOptions(CFolderImportChoice& /*choice*/) { return false; }
};

struct CImportExportHost {
    CHostSlot<IWebPageKind> webPages{"import_export: web pages"};
    CHostSlot<IFavoritesHost> favorites{"import_export: favorites"};
    CHostSlot<IExportFileHost> exportFiles{"import_export: export files"};
    CHostSlot<IImportDialogs> importDialogs{"import_export: import dialogs"};
};

CImportExportHost& ImportExportHost();
