#pragma once
// Archive Data and the automatic-archiving options: the dialogs are the dialogs folder's, which
// installs the host.

#include <span>

class CElementData;
class CFileData;
struct CItemCommandState;
struct CMainCommand;

constexpr int ID_AUTO_ARCHIVE_OPTIONS = 61543;
constexpr int ID_ARCHIVE_DATA = 61673;

class IArchiveCommandsHost
{
public:
    virtual ~IArchiveCommandsHost() = default;
    // The Archive Data dialog for the item.
    virtual void ShowArchiveData(CElementData* /*item*/) {}
    // The automatic-archiving options of an open data file.
    virtual void ShowAutoArchiveOptions(CFileData* /*file*/) {}
};
IArchiveCommandsHost& GetArchiveCommandsHost();
IArchiveCommandsHost* SetArchiveCommandsHost(IArchiveCommandsHost* host);

void OnArchiveData();
void OnAutoArchiveOptions();

std::span<const CMainCommand> ArchiveCommands();
