/*
 * Keeps one replaceable function pointer and calls it when set.
 */
#include "views/SelectorFitHook.h"

namespace {
SelectorFitFunc g_fit = nullptr;
} // namespace

void SetSelectorFitFunc(SelectorFitFunc func) { g_fit = func; }

bool FitSelectorForViews(bool checkOnly) { return g_fit && g_fit(checkOnly); }
