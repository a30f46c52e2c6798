/*
 * Answers the element code's requests that need the main window, the item views or the status bar.
 * Every request arrives through the host interface. Only ApplyWindowCaptionSettings stands apart:
 * it pushes the caption settings into the item views and then lays them out again.
 */
#include "app/ui/ItemWindowHost.h"

#include <wx/app.h>

#include "app/AppSettings.h"
#include "app/ui/MainFRM.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/FontUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/StatusBarHooks.h"
#include "foundation/WaitCursor.h"
#include "foundation/ui/FontDialog.h"
#include "views/ui/ElemView.h"

namespace {

// Null without an application, while the top window is being deleted, or when that window is not a
// CMainFrame.
CMainFrame* MainFrame()
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && !top->IsBeingDeleted() ? dynamic_cast<CMainFrame*>(top) : nullptr;
}

constexpr int kSelectorPane = 1;

} // namespace

void CWxItemWindowHost::FocusActivePane()
{
    if (GetActivePane() == kSelectorPane) {
        CMainFrame* frame = MainFrame();
        wxWindow* pane = frame ? frame->GetSelectorPane() : nullptr;
        if (!pane)
            return;
        // The pane may only wrap the real control, so its first child takes the focus; a childless
        // pane takes it itself.
        wxWindow* selector = pane->GetChildren().empty() ? pane : pane->GetChildren().front();
        selector->SetFocus();
        return;
    }
    if (!FocusElementView(CElementData::CurrentElement))
        ASSERT_FAILED();
}

void CWxItemWindowHost::OnCurrentElementChanged(CElementData*, int)
{
    // The workspace update of the idle work opens the item's window.
    wxWakeUpIdle();
}

int CWxItemWindowHost::MeasureCaptionText(const std::string& text, bool formFont)
{
    return CElementView::MeasureCaptionText(text, formFont);
}

void CWxItemWindowHost::SetStatusText(const std::string& text, bool programStatus)
{
    // With no status bar host installed, the text is dropped.
    if (!FoundationHost().statusBar.IsAnswered())
        return;
    if (programStatus)
        ::SetStatusText(text);
    else
        FoundationHost().statusBar.Get().SetPaneText(0, text);
}

void ApplyWindowCaptionSettings()
{
    const LOGFONT& font = theAppSettings.windowCaptionsFont;
    CElementView::SetCaptionFont(IsBuiltInFont(font, "Arial", 8) ? wxNullFont
                                                                  : FontFromLogFont(font, GetScreenPixelsPerInch()));
    const COLORREF color = theAppSettings.windowCaptionsColor;
    // CLR_INVALID stands for the automatic colour, so picking exactly the built-in colour also
    // means automatic.
    CElementView::SetAutomaticCaptionColor(color == CSettingsEnvironment{}.buttonTextColor ? CLR_INVALID : color);
    // Comes after both setters, so one pass applies font and colour.
    CElementView::RelayoutAllViews();
}
