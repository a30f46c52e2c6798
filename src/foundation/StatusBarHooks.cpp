#include "foundation/StatusBarHooks.h"

#include <atomic>

namespace {
std::atomic<IMainStatusBar*> g_mainStatusBar{nullptr};
}

void RegisterMainStatusBar(IMainStatusBar* bar) { g_mainStatusBar = bar; }
IMainStatusBar* GetMainStatusBar() { return g_mainStatusBar.load(); }
