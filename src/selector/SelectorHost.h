#pragma once
// What the Selector's windows ask of the dialogs above them: one slot a concern, installed by
// the program (InstallProgramHosts). Every method is a MAY: its stated default holds until a
// provider is installed, the least behaviour that works without a display.

#include "elements/ElemData.h"
#include "platform/HostSlot.h"
#include "platform/Types.h"
#include "selector/SmartFolders.h"

class CFileData;
struct LOGFONT;
class wxWindow;

// The context dialog of the context pane.
class ISelectorContextDialog
{
public:
    virtual ~ISelectorContextDialog() = default;
    // MAY: edits a new or an existing context (file: the root data file for the name check),
    // true after OK; by default cancelled (false).
    virtual bool EditContext(wxWindow* /*parent*/, CElementData::CContextID& /*context*/, bool /*isNew*/,
                             const CFileData* /*file*/)
    {
        return false;
    }
};

// The font dialog of the Fonts options page.
class ISelectorFontChooser
{
public:
    virtual ~ISelectorFontChooser() = default;
    // MAY: lets the user choose the font and its colour (flags as the desktop's font dialog
    // takes them), true after OK; by default cancelled (false).
    virtual bool ChooseFont(LOGFONT& /*font*/, COLORREF& /*color*/, unsigned /*flags*/, wxWindow* /*parent*/)
    {
        return false;
    }
};

// The smart-folder dialogs.
class ISmartFolderDialogs
{
public:
    virtual ~ISmartFolderDialogs() = default;
    // MAY: the properties dialog on a folder, true after OK; by default cancelled (false).
    virtual bool EditFolder(wxWindow* /*parent*/, CFolderData& /*folder*/, bool /*isNew*/) { return false; }
    // MAY: the chooser of the folder a command acts on, which carries the command out; by
    // default nothing is chosen.
    virtual void ChooseFolder(wxWindow* /*parent*/, int /*command*/) {}
    // MAY: the "Update Folders" dialog over the 0x01-separated names; by default nothing.
    virtual void UpdateFolders(wxWindow* /*parent*/, const std::string& /*names*/) {}
};

struct CSelectorHost {
    CHostSlot<ISelectorContextDialog> contextDialog{"selector: context dialog"};
    CHostSlot<ISelectorFontChooser> fontChooser{"selector: font chooser"};
    CHostSlot<ISmartFolderHost> smartFolders{"selector: smart folders"};
    CHostSlot<ISmartFolderDialogs> folderDialogs{"selector: smart-folder dialogs"};
};

CSelectorHost& SelectorHost();
