/*
 * Keeps the program's single set of slots, shared by reference.
 */
#include "selector/SelectorHost.h"

namespace {

CSelectorHost g_selectorHost;

} // namespace

CSelectorHost& SelectorHost() { return g_selectorHost; }
