#pragma once
// The notice that closing the main window only hides it in the notification area.

class wxWindow;

// Shows the notice modally unless "Don't show me again" switched it off; OK keeps the box.
void ShowMinimizeAlert(wxWindow* parent);
