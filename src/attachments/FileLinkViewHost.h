#pragma once
// What folder links and file managers ask of their windows, which the window code installs: the
// right-click menu that works through the item's window.

#include "platform/HostSlot.h"
#include "platform/Types.h"

class CFolderLinkData;

class IFolderViewHost
{
public:
    virtual ~IFolderViewHost() = default;
    // MAY: the right-click menu of a folder link or file manager at the screen point, through
    // the item's window: for a file manager its list's view modes and the program's Cut, Copy,
    // Paste and Delete, for another folder link the menu of its folder. Answers the program
    // command chosen for the main window to run, 0 when none (also when the menu ran its own
    // entry). By default there is no window to show it: 0.
    virtual int ShowFolderMenu(CFolderLinkData* /*link*/, POINT /*screen*/) { return 0; }
};

CHostSlot<IFolderViewHost>& FolderViewHost();
