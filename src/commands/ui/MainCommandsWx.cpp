#include "commands/ui/MainCommandsWx.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/ui/MainFRM.h"
#include "commands/CommandFrame.h"
#include "commands/ClipboardCommands.h"
#include "commands/CommandSupport.h"
#include "commands/DeleteCommands.h"
#include "commands/FilterCommands.h"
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
        DeleteItemsSilently(GetSelectedItems(), mode);
        ClearSelection();
    }
    int ChooseColumnMode(const CColumnModeRequest& request) override
    {
        wxArrayString choices;
        choices.Add("&Item");
        choices.Add("C&olumn");
        if (!request.hideCell)
            choices.Add("C&ell");
        wxDialog dialog(wxTheApp->GetTopWindow(), wxID_ANY, CodePageToWx(request.title));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* box = new wxRadioBox(&dialog, wxID_ANY, CodePageToWx(request.group), wxDefaultPosition, wxDefaultSize,
                                   choices, 1, wxRA_SPECIFY_COLS);
        sizer->Add(box, 0, wxALL | wxEXPAND, 10);
        if (!request.typeName.empty())
            sizer->Add(new wxStaticText(&dialog, wxID_ANY, CodePageToWx(request.typeName)), 0, wxLEFT | wxRIGHT, 10);
        sizer->Add(dialog.CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
        dialog.SetSizerAndFit(sizer);
        dialog.CentreOnParent();
        return dialog.ShowModal() == wxID_OK ? box->GetSelection() : -1;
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
