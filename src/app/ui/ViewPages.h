#pragma once
// The View group's pages of the Options dialog: General (page 14) and Selector (page 15). Both
// apply each click to the main window at once and put back what they found on Cancel.

// Offers the pages while there is a main window.
void RegisterViewPages();
