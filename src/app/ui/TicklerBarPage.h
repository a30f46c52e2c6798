#pragma once
// The Tickler Bar page of the Options dialog (page 22, under Toolbars).

// Offers the page while there is a main window, whose tickler bar it edits.
void RegisterTicklerBarPage();
