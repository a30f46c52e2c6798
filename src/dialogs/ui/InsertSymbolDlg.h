#pragma once
// CInsertSymbolDlg: the editors' "Symbol" picker. The table's characters with their names in
// "Courier New"; Insert gives the characters of every selected entry.

#include <string>

// Runs the picker over the main window; false when cancelled, else text holds the characters.
bool PickSymbols(std::string& text);
