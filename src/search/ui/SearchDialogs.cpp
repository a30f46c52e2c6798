/*
 * Builds each dialog on the stack, runs it modally and turns the result into a bool, and gives the
 * search host an editor object through which it can open the filter popup and the conditions
 * dialog.
 */
#include "search/ui/SearchDialogs.h"

#include <wx/menu.h>
#include <wx/utils.h>

#include <memory>
#include <string>

#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "platform/ui/WxText.h"
#include "search/Filter.h"
#include "search/SearchHost.h"
#include "search/ui/FilterConditionDlg.h"
#include "search/ui/SearchDlg.h"

bool RunSearchDialog(wxWindow* parent)
{
    CSearchDlg dialog(parent);
    return dialog.DoModal() == Msg::IdOk;
}

bool RunFilterConditionDialog(wxWindow* parent, CFilterCondition& condition)
{
    CFilterConditionDlg dialog(condition, parent);
    return dialog.DoModal() == Msg::IdOk;
}

namespace {

class CWxFilterConditionEditor final : public IFilterConditionEditor
{
public:
    unsigned ChooseFilterCommand(wxWindow* parent, POINT point) override
    {
        // Without a parent no menu can pop up; 0 is also the answer for a dismissed menu.
        if (!parent) return 0;
        wxMenu menu;
        // The command number serves as the menu item's id, so the choice needs no table to
        // translate it back. Commands without a name are left out.
        for (unsigned command : FilterCommandIds())
            if (const char* name = FilterCommandName(command)) menu.Append(int(command), CodePageToWx(std::string("Filter all ") + name));
        const int chosen = parent->GetPopupMenuSelectionFromUser(menu, wxPoint(point.x, point.y));
        return chosen == wxID_NONE ? 0 : unsigned(chosen);
    }
    bool EditFilterCondition(wxWindow* parent, CFilterCondition& condition) override
    {
        return RunFilterConditionDialog(parent, condition);
    }
    void ShowPreparing(bool on, const char* text) override
    {
        // The wait cursor lives from the call with on to the call without it; switching off twice
        // only resets a null pointer.
        if (on) {
            m_wait = std::make_unique<COurWaitCursor>(text ? text : "");
        } else {
            m_wait.reset();
        }
    }

private:
    std::unique_ptr<COurWaitCursor> m_wait;
};

} // namespace

void InstallFilterConditionEditor(bool install)
{
    // The host receives a pointer, so the editor is static and stays valid after this function
    // returns.
    static CWxFilterConditionEditor editor;
    SearchHost().filterEditor.Install(install ? &editor : nullptr);
}
