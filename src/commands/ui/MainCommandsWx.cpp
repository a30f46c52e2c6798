#include "commands/ui/MainCommandsWx.h"

#include <wx/utils.h>

#include "app/ui/MainFRM.h"
#include "commands/CommandFrame.h"
#include "commands/ClipboardCommands.h"
#include "commands/CommandSupport.h"
#include "commands/DeleteCommands.h"
#include "commands/FilterCommands.h"
#include "commands/SummaryCommands.h"
#include "commands/ui/FileCommandsWx.h"
#include "commands/ui/ProtectCommandsWx.h"
#include "commands/ui/RemoteFileCommandsWx.h"
#include "commands/ui/SendToFileWx.h"
#include "commands/ui/SummaryDialogWx.h"
#include "commands/ui/TemplateCommandsWx.h"
#include "platform/ui/WxText.h"
#include "selector/ui/Selector.h"

namespace {

// The selector of the main window, as the commands see it.
class CWxCommandSelectorHost : public ICommandSelectorHost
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
    int ChooseColumnMode(const CColumnModeRequest& request) override { return RunColumnModeDialog(request); }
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
    }

private:
    static CSelector* Selector()
    {
        CSelectorBox* box = GetMainSelectorBox();
        return box ? &box->Selector() : nullptr;
    }
};

} // namespace

void InstallMainCommands(CMainFrame& frame)
{
    static CWxCommandSelectorHost selectorHost;
    RegisterPastedNotes();
    RegisterTopicToNote();
    SetCommandSelectorHost(&selectorHost);
    InstallFileCommandsUi(frame);
    InstallSummaryDialogUi();
    InstallSendToFileUi();
    InstallProtectCommandsUi();
    InstallTemplateCommandsUi(frame);
    SetShiftStateSource([] { return wxGetKeyState(WXK_SHIFT); });
    InstallRemoteFileCommandsUi();
    frame.SetSelectionSource([] { return selectorHost.GetSelectedItems(); });
    SetCommandLinesSource([]() -> CSelectorLines* {
        CSelectorBox* box = GetMainSelectorBox();
        return box ? &box->Selector().Lines() : nullptr;
    });
    for (const CMainCommand& entry : GetMainCommands()) {
        const CMainCommand* command = &entry;
        frame.SetCommandHandler(
            entry.command, [command] { RunMainCommand(*command); },
            [command](wxUpdateUIEvent& event) {
                const CItemCommandState state = UpdateMainCommand(*command);
                event.Enable(state.enabled);
                if (command->toggle)
                    event.Check(state.checked);
                if (!state.text.empty())
                    event.SetText(CodePageToWx(state.text));
            });
    }
}
