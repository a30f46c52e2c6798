/*
 * Offers commands and dialogs shared access to the main window: its parent role, Edit menu, target
 * view, two remembered questions and the new-feature marks. The main window is looked up through
 * wxTheApp at each call and may be absent, so the lookups have a null or -1 answer. The questions
 * read and write theAppSettings or report back through a parameter.
 */
#include "app/ui/AppWindowUtil.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/uiaction.h>

#include <vector>

#include "app/App.h"
#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/MenusInfo.h"
#include "app/CommandRouting.h"
#include "app/ui/KvIcons.h"
#include "app/ui/MainFRM.h"
#include "elements/ElemData.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "foundation/ui/GenericDialog.h"
#include "foundation/ui/ReencryptDlg.h"
#include "platform/ui/WxCommandId.h"
#include "topics/CollData.h"

namespace {

// Null without an application object, and also when the top window is of another class.
CMainFrame* MainFrame() { return wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr; }

// The window name that tells a new-feature mark from other static pictures.
constexpr const char* kNewFeatureMarkName = "NewFeatureMark";

// Answers whether a mark changed its visibility.
bool ShowMarksUnder(wxWindow* window, bool show)
{
    bool changed = false;
    for (wxWindow* child : window->GetChildren()) {
        // Show returns true only when the visibility really changes. It stands left of the || so
        // that it runs for each mark even after changed is set; the recursive call below is placed
        // the same way.
        if (dynamic_cast<wxStaticBitmap*>(child) && child->GetName() == kNewFeatureMarkName)
            changed = child->Show(show) || changed;
        changed = ShowMarksUnder(child, show) || changed;
    }
    return changed;
}

} // namespace

wxWindow* DialogParentWindow()
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && !top->IsBeingDeleted() ? top : nullptr;
}

int GetEditMenuItemCount()
{
    CMainFrame* frame = MainFrame();
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    const int index = bar ? bar->FindMenu("Edit") : wxNOT_FOUND;
    if (index == wxNOT_FOUND)
        return -1;
    const wxMenu* edit = bar->GetMenu(size_t(index));
    int count = int(edit->GetMenuItemCount());
    // The trailing entry is recognized by its command, not its text, so the count holds whether or
    // not it is present.
    if (count > 0 && WxIdToCommand(edit->FindItemByPosition(size_t(count - 1))->GetId()) == ID_MORE_MENU_ITEMS)
        --count;
    return count;
}

void PostMenuKeys(char first, char second)
{
    wxUIActionSimulator keys;
    keys.Char(static_cast<unsigned char>(first), wxMOD_ALT);
    if (second)
        keys.Char(static_cast<unsigned char>(second), wxMOD_ALT);
}

CElementView* GetCommandTargetView()
{
    CElementData* item = nullptr;
    if (CMainFrame* frame = MainFrame()) {
        const std::vector<CElementData*> selected = frame->GetSelection();
        // A single selected item is passed over here, so that the context item, if there is one,
        // takes precedence over it.
        if (selected.size() >= 2)
            item = selected.front();
    }
    if (!item)
        item = GetContextElement();
    if (!item)
        item = CElementData::CurrentElement;
    return item ? item->GetView() : nullptr;
}

bool AskForReencryption()
{
    if (IsTopicRemovingChild())
        return true;
    CAppSettings& settings = theAppSettings;
    // With the question switched off, the last stored answer is used.
    if (!settings.reencryptItemWhenLeavingShowUi)
        return settings.reencryptItemWhenLeaving;
    CAskForReencryptionDlg dialog(MainFrame());
    const bool yes = dialog.DoModal() == wxID_YES;
    // Both are stored even for No, so a ticked box makes that answer the lasting one. Closing the
    // dialog any other way than Yes counts as No.
    settings.reencryptItemWhenLeavingShowUi = !dialog.m_dontAsk;
    settings.reencryptItemWhenLeaving = yes;
    return yes;
}

bool AskForAnotherInstance(bool& stopAsking)
{
    bool shown = true;
    // The dialog reads and writes shown through these two functions; ticking its box makes shown
    // false.
    CGenericDialog dialog(kAnotherInstanceText, [&] { return shown; }, [&](bool show) { shown = show; },
                          Msg::YesNo | Msg::IconQuestion);
    const int answer = dialog.DoModal();
    // Ticked and No gives stopAsking true and a false result; ticked and Cancel leaves stopAsking
    // false.
    stopAsking = answer != Msg::IdCancel && !shown;
    return answer == Msg::IdYes;
}

wxStaticBitmap* NewFeatureMark(wxWindow* parent, int id)
{
    // The parent window owns the picture and deletes it. The name is what ShowMarksUnder finds it
    // by, so a mark made without it would stay visible.
    return new wxStaticBitmap(parent, id, MenuIconBitmap(kNewFeatureIcon), wxDefaultPosition, wxSize(16, 16), 0,
                              kNewFeatureMarkName);
}

void ShowNewFeatureMarks(wxWindow* window)
{
    const bool show = theBarSettings.markNewFeatures;
    if (window) {
        // The layout is redone only if a mark appeared or vanished, since that shifts its
        // neighbours.
        if (ShowMarksUnder(window, show))
            window->Layout();
        return;
    }
    for (wxWindow* top : wxTopLevelWindows)
        if (ShowMarksUnder(top, show))
            top->Layout();
}
