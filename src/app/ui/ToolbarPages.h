#pragma once
// The Toolbars pages of the Options dialog: General (page 19), the bars of the main window and
// the clock pane, and Toolbar buttons (page 20), the main toolbar's buttons.

// Offers both pages while there is a main window, whose bars they edit.
void RegisterToolbarPages();
