#pragma once
// A top-level window's first allocation: on a desktop that tells the frame's borders, wx realizes
// a window in 2 by 1 pixels, and GTK would lay its menu bar and scroll bars out in them (and
// complain). Giving the window its own size first avoids that.

#include <functional>

#include <wx/gdicmn.h>

class wxEvent;
class wxTopLevelWindow;
class wxWindow;

void GiveFirstAllocation(wxTopLevelWindow& window);
// The same for every top-level window as the toolkit makes it: the application's event filter
// hands each event here, and a top-level window's creation event gives it its allocation.
void GiveFirstAllocationOnCreate(const wxEvent& event);
// Whether the event is a size event of a top-level window in the few pixels the toolkit passes
// through before the desktop gives the window its size: laid out in them, every control would be
// squeezed below its least size.
bool IsPassingTinySize(const wxEvent& event);
// The least size a window with scroll bars is laid out in: room for the length of each bar shown
// and the thickness of the other; sized below it, GTK complains. (0, 0) without shown bars.
wxSize ScrollBarsLeastSize(wxWindow& window);
// Asks the toolkit to lay out the window's top-level window at its next frame. GTK can leave
// resizes queued under it waiting for a layout that nothing asks for (until, say, a menu opens).
void QueueTopLevelLayout(wxWindow& window);
// Calls back on every change of the window's maximised state as the desktop reports it. The
// toolkit's own event tells only the way in, and a restore may come after the last size event.
void BindMaximizedChange(wxTopLevelWindow& window, std::function<void(bool maximized)> changed);
// Asks the desktop once more for the place the window was given, right after its first show.
// A first show that waits for the desktop's frame extents realizes the window before mapping it,
// and GTK then maps it without that place: the window manager would put it where it likes.
void AskGivenPlaceAfterShow(wxTopLevelWindow& window);
