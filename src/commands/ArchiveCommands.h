#pragma once
// Archive Data and the automatic-archiving options: the dialogs are the dialogs folder's, which
// installs the host.

#include <span>

#include "foundation/CommandIds.h"

class CElementData;
class CFileData;
struct CItemCommandState;
struct CMainCommand;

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
