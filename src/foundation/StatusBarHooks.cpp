/*
 * Keeps the main window's status bar in one slot, which answers with a default bar while none is
 * installed.
 */
#include "foundation/StatusBarHooks.h"

#include "platform/HostSlot.h"

namespace {
CHostSlot<IMainStatusBar> g_mainStatusBar("foundation: status bar");
}

IMainStatusBar& GetMainStatusBar() { return g_mainStatusBar.Get(); }
IMainStatusBar* SetMainStatusBar(IMainStatusBar* bar) { return g_mainStatusBar.Install(bar); }
bool HasMainStatusBar() { return !g_mainStatusBar.HoldsDefault(); }
