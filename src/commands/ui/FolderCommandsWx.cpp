#include "commands/ui/FolderCommandsWx.h"

#include <wx/event.h>

#include <mutex>

#include "app/ui/MainFRM.h"
#include "app/ui/ToolBarMgr.h"
#include "commands/CommandFrame.h"
#include "elements/ElemData.h"
#include "selector/SelectorHost.h"
#include "selector/SmartFolders.h"
#include "selector/ui/FolderPane.h"

namespace {

constexpr int kToggleFolder = 813;
constexpr int kAddToFolder = 61705;
constexpr int kRemoveFromFolder = 61706;

// The commands that go through the folder command rule, and the two that the pane always takes.
constexpr int kRuleCommands[] = {811, 808, 61693, 61508, 806, 61557, kAddToFolder, kRemoveFromFolder};
constexpr int kPaneCommands[] = {815, 809};

int FolderCount()
{
    std::lock_guard<std::recursive_mutex> lock(theFolderListLock);
    return int(theFolderList.size());
}

CFolderPane* ShowBandPane(CMainFrame& frame)
{
    CToolBarMgr& manager = frame.GetToolBarMgr();
    if (!manager.IsFolderBandShown() || !manager.GetFolderPane()) manager.ShowFolderBand();
    return GetFolderPane();
}

// The command reaches the pane after the menu that sent it has closed.
void PostToPane(CFolderPane* pane, int command)
{
    pane->CallAfter([command] {
        if (CFolderPane* current = GetFolderPane()) current->RunCommand(command);
    });
}

void RunFolderCommand(CMainFrame& frame, int command)
{
    // While the pane has the keyboard its own handlers serve the ids it knows.
    if (CFolderPane* pane = GetFolderPane(); pane && pane->HasFocus() && command != kAddToFolder &&
                                             command != kRemoveFromFolder) {
        PostToPane(pane, command);
        return;
    }
    CFolderPane* pane = ShowBandPane(frame);
    if (!pane) return;
    if (FolderCount() == 1) {
        pane->SetCurrentFolder(0);
        if (command == kAddToFolder || command == kRemoveFromFolder) command = kToggleFolder;
        PostToPane(pane, command);
        return;
    }
    SelectorHost().folderDialogs.Get().ChooseFolder(&frame, command);
}

bool IsFolderCommandEnabled(int command)
{
    if (FolderCount() == 0) return false;
    if (command != kAddToFolder && command != kRemoveFromFolder) return true;
    CElementData* item = FolderTargetItem(CElementData::CurrentElement);
    return !item || !item->IsInForeignRecycleBin();
}

} // namespace

void InstallFolderCommands(CMainFrame& frame)
{
    frame.GetToolBarMgr().SetFolderPaneFactory(MakeFolderPaneFactory());
    for (int command : kRuleCommands)
        frame.SetCommandHandler(
            command, [&frame, command] { RunFolderCommand(frame, command); },
            [command](wxUpdateUIEvent& event) { event.Enable(IsFolderCommandEnabled(command)); });
    for (int command : kPaneCommands)
        frame.SetCommandHandler(
            command,
            [&frame, command] {
                if (CFolderPane* pane = ShowBandPane(frame)) PostToPane(pane, command);
            },
            [](wxUpdateUIEvent& event) { event.Enable(true); });
}
