#pragma once
// Window, control and drawing helpers that many windows and dialogs share.

#include <wx/dc.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/Types.h"
#include "foundation/DrawContext.h"

class wxBitmap;
class wxIcon;
class wxItemContainer;
class wxSizer;
class wxTopLevelWindow;
class wxWindow;

// Centres the window on the reference (null: the main window; none: the screen) and keeps it on
// the screen.
// Widens a laid-out dialog to what the window manager's title bar needs for its title: the
// title in bold beside the window's icon and buttons.
void FitDialogToTitle(wxWindow* dialog);
void CenterWindowOn(wxWindow* window, wxWindow* reference);
void CenterWindowOnScreen(wxWindow* window, bool repaint);

// A labelled control (a headline, a check box, a radio button) in bold, widened by what the bold
// text needs: GTK measures a control with its first font until it is shown, and a check or radio
// button laid out narrower than its label needs is refused by GTK.
void MakeLabelBold(wxWindow* window);

// Explanation lines that name a button in bold: each line is `before`, `word` in bold, `after`,
// added to `sizer` one row a line.
struct BoldWordLine {
    const char *before, *word, *after;
};
void AddBoldWordLines(wxWindow* parent, wxSizer* sizer, std::initializer_list<BoldWordLine> lines, int gap);

// Clicks a button as the user would: its wxEVT_BUTTON event through its own handler.
void ClickButton(wxWindow* button);

// A test's hook on a dialog about to be shown modally: it runs once the event loop is back, if it
// is still set then. The hook is a long-lived variable of the dialog's file.
template <class Dialog>
void CallShowHookAfter(Dialog& dialog, const std::function<void(Dialog&)>& hook)
{
    if (hook)
        dialog.CallAfter([&dialog, &hook] {
            if (hook)
                hook(dialog);
        });
}

void FillComboFromList(wxItemContainer* combo, const std::string& text, char separator);
void ListFromCombo(const wxItemContainer* combo, std::string& text, char separator);

// Sets range, page and position of a window's scroll bar (wxHORIZONTAL or wxVERTICAL) at once.
void SetScrollInfoAll(wxWindow* window, int bar, int minimum, int maximum, int page, int position);

// 0 task bar at the bottom (or unknown), 1 top, 2 right, 3 left.
int GetTaskbarEdge();

// True while the user holds Esc, so that long loops can stop between steps.
bool IsEscapePending(bool peekFirst);

// The small shortcut arrow that linked attachments draw over their icon.
const wxBitmap& GetLinkOverlayIcon();

// The notification-area icon of the main window. Operations as the shell's; clicks reach the main
// window as kTrayNotifyEventId commands whose int is the icon id and extra long the mouse event type.
enum TrayOperation { NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2 };
constexpr int kTrayNotifyEventId = 0x8064;
bool NotifyTrayIcon(TrayOperation operation, unsigned iconId, unsigned flags, const wxIcon* icon,
                    const std::string& tip);

// The index in `controlIds` of the focused control, or of the first listed control met on the dialog's
// tab order from it; -1 when the focus is outside the dialog or none is met. `exact`: the focused
// window itself is listed.
int FindFocusedControl(wxWindow* dialog, const int* controlIds, int count, bool& exact);

void ScaleToDC(POINT& point, const wxDC& source, const wxDC& target);
void SetClipRect(wxDC& dc, const RECT& rect);
// Stretches the bitmap to (x, y, width, height), -1 meaning the bitmap's own size; the size drawn,
// (0, 0) when nothing could be drawn.
SIZE DrawBitmap(wxDC& dc, const wxBitmap& bitmap, int x, int y, wxRasterOperationMode operation,
                int width = -1, int height = -1);
// An arrow from `from` to `to` (sharing x or y) with the pen's colour, or the brush's when inverting.
void DrawArrowLine(wxDC& dc, POINT from, POINT to, unsigned options, int headSize, int thickness);
// A raised edge (light above and left, shadow below and right) on the given sides of the rectangle.
enum EdgeSides { BF_LEFT = 1, BF_TOP = 2, BF_RIGHT = 4, BF_BOTTOM = 8, BF_RECT = 15 };
void DrawRaisedEdge(wxDC& dc, const wxRect& rect, int sides = BF_RECT);
// The abort procedure keeps the windows alive between the pages: it handles the waiting events
// until none is left or the job is cancelled (PrintCancelled), and answers whether printing goes on.
bool PrintAbortProc(wxDC* dc, int error);
// Printer escapes do not exist with this printing system: always false.
bool QueryEscapeSupport(const wxDC& dc, int escape);
