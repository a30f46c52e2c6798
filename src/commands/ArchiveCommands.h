#pragma once
// Archive Data and the automatic-archiving options: the dialogs are the dialogs folder's, which
// installs the host.

#include <span>

#include "foundation/CommandIds.h"

class CElementData;
class CFileData;
struct CItemCommandState;
struct CMainCommand;

void OnArchiveData();
void OnAutoArchiveOptions();

std::span<const CMainCommand> ArchiveCommands();
