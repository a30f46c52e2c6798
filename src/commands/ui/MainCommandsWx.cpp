#include "app/ui/FrameBoundHost.h"
#include "commands/ui/MainCommandsWx.h"

#include <wx/menu.h>
#include <wx/utils.h>

#include <memory>

#include "app/MenuMgr.h"
#include "app/ui/ItemToolBarMgr.h"
#include "app/ui/MainFRM.h"
#include "app/ui/ToolBarMgr.h"
#include "commands/ClipboardCommands.h"
#include "commands/CommandFrame.h"
#include "commands/CommandSupport.h"
#include "commands/CommandsHost.h"
#include "commands/DeleteCommands.h"
#include "commands/SelectionOps.h"
#include "commands/SummaryCommands.h"
#include "commands/ui/FileCommandsWx.h"
#include "commands/ui/FolderCommandsWx.h"
#include "commands/ui/PrintCommandWx.h"
#include "commands/ui/ProtectCommandsWx.h"
#include "foundation/ui/ColorPalette.h"
#include "foundation/ui/MenuCheck.h"
#include "platform/ui/WxText.h"
#include "selector/ui/Selector.h"

namespace {

// The selector of the main window, as the commands see it.
class CWxCommandSelector : public ICommandSelector
{
public:
    std::vector<CElementData*> GetSelectedItems() override
    {
        std::vector<CElementData*> items;
        CSelector* selector = Selector();
        if (!selector || !selector->MultiSelection().HasMultiSelection())
            return items;
        for (const CMultieSelection::CSingleSelection& entry : selector->MultiSelection().Entries())
            if (CElementData* item = entry.element.Get())
                items.push_back(item);
        return items;
    }
    bool IsEditingInPlace() override { return Selector() && Selector()->IsEditing(); }
    void EndEdit() override
    {
        if (IsEditingInPlace())
            Selector()->EndEdit();
    }
    void BeginEdit() override
    {
        if (CSelector* selector = Selector(); selector && !selector->IsEditing())
            selector->BeginEdit();
    }
    void ClearSelection() override
    {
        if (CSelector* selector = Selector())
            selector->MultiSelection().Clear();
    }
    void RemoveFromSelection(CElementData* item) override
    {
        CSelector* selector = Selector();
        if (!selector)
            return;
        for (const CMultieSelection::CSingleSelection& entry : selector->MultiSelection().Entries())
            if (entry.element.Get() == item) {
                const int line = entry.line;
                selector->MultiSelection().Remove(line);
                selector->InvalidateLine(line);
                return;
            }
    }
    void DeleteSelection(int mode) override
    {
        // The column and cell texts of the selected lines, or of the current line alone.
        if (mode == 1 || mode == 2) {
            if (CSelector* selector = Selector())
                selector->DeleteSelectionTexts(mode);
        } else {
            DeleteItemsSilently(GetSelectedItems(), mode);
        }
        ClearSelection();
    }
    bool CopySelection(int mode) override { return Selector() && Selector()->CopySelection(mode); }
    bool CutSelection(int mode) override { return Selector() && Selector()->CutSelection(mode); }
    void BeginCaptionEdit(CElementData* item) override
    {
        CSelectorBox* box = GetMainSelectorBox();
        if (!box || !item)
            return;
        box->SyncSelection();
        CSelector& selector = box->Selector();
        const int line = selector.FindElementLine(item, 2);
        if (line < 0)
            return;
        if (selector.GetCurLine() != line)
            selector.SetCurLineQuiet(line);
        selector.BeginEdit();
        selector.SelectWholeEdit();
    }

private:
    static CSelector* Selector()
    {
        CSelectorBox* box = GetMainSelectorBox();
        return box ? &box->Selector() : nullptr;
    }
};

// The main window's menus and the keyboard.
class CWxCommandWindow : public ICommandWindow
{
public:
    explicit CWxCommandWindow(CMainFrame& frame) : m_frame(frame) {}

    const CBuiltMenu* GetTemplatesMenu() override { return m_frame.GetMenuMgr().GetTemplateMenu(); }
    const CBuiltMenu* GetLinkToMenu() override { return m_frame.GetMenuMgr().GetLinkToMenu(); }
    bool IsShiftHeld() override { return wxGetKeyState(WXK_SHIFT); }
    bool IsCtrlHeld() override { return wxGetKeyState(WXK_CONTROL); }
    void Beep() override { wxBell(); }
    CSelectorLines* GetSelectorLines() override
    {
        CSelectorBox* box = GetMainSelectorBox();
        return box ? &box->Selector().Lines() : nullptr;
    }
    // The item toolbar's palette holds the colour choice while it is shown.
    int GetPaletteColor() override
    {
        const CColorPalette* palette = Palette();
        return palette ? palette->GetSelection() : -1;
    }
    void ShowPaletteColor(int colour) override
    {
        if (CColorPalette* palette = Palette())
            palette->SetSelection(colour);
        if (CColorPalette* band = m_frame.GetToolBarMgr().GetPalette())
            band->SetSelection(colour);
    }
    // The tickler bar holds the time its command sets; the enabling reports the item's to it.
    bool GetTicklerBoxTime(CTime& due, bool& none) override
    {
        ITicklerBandPane* bar = m_frame.GetToolBarMgr().GetTicklerPane();
        if (!bar)
            return false;
        due = bar->TakeSelectedTime();
        none = due.GetTime() == 0;
        return true;
    }
    void ShowTicklerTime(const CTime* due) override
    {
        if (ITicklerBandPane* bar = m_frame.GetToolBarMgr().GetTicklerPane())
            bar->ShowTicklerTime(due ? *due : CTime());
    }

private:
    // The main palette band while its pick runs the command, else the item toolbar's.
    CColorPalette* Palette() const
    {
        if (CColorPalette* band = m_frame.GetToolBarMgr().GetCommandPalette())
            return band;
        CItemToolBarMgr* manager = m_frame.GetItemToolBarMgr();
        return manager ? manager->GetPalette() : nullptr;
    }

    CMainFrame& m_frame;
};

} // namespace

void InstallCommandsUi()
{
    static CWxCommandSelector selector;
    CommandsHost().selector.Install(&selector);
    InstallSelectionFilterUndo();
    InstallFileCommandsUi();
    InstallProtectCommandsUi();
    InstallPrintCommandUi();
}

void InstallMainCommands(CMainFrame& frame)
{
    static std::unique_ptr<CWxCommandWindow> window;
    InstallForFrame(frame, CommandsHost().window, window, std::make_unique<CWxCommandWindow>(frame));
    InstallSelectorSizeUi(frame);
    InstallFolderCommands(frame);
    frame.SetSelectionSource([] { return CommandsHost().selector.Get().GetSelectedItems(); });
    for (const CMainCommand& entry : GetMainCommands()) {
        const CMainCommand* command = &entry;
        frame.SetCommandHandler(
            entry.command, [command] { RunMainCommand(*command); },
            [command](wxUpdateUIEvent& event) {
                const CItemCommandState state = UpdateMainCommand(*command);
                event.Enable(state.enabled);
                if (command->toggle && CanShowCheck(event))
                    event.Check(state.checked);
                if (!state.text.empty())
                    event.SetText(CodePageToWx(state.text));
            });
    }
}
