#pragma once
// The folder's install entry, run from the program's table in building order after every model
// entry: it answers the hosts of lower folders with windows.

void InstallSelectorWindows();
