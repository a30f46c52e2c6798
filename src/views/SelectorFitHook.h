#pragma once
// The selector's part in the views' global update: while the selector's size follows the active
// item, the update asks whether the size must change and makes the change. The selector
// installs the function.

using SelectorFitFunc = bool (*)(bool checkOnly);
void SetSelectorFitFunc(SelectorFitFunc func);
// The installed function's answer; false while none is installed.
bool FitSelectorForViews(bool checkOnly);
