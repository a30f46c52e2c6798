/*
 * Holds the one set of host slots the commands share.
 */
#include "commands/CommandsHost.h"

namespace {

CCommandsHost g_commandsHost;

} // namespace

CCommandsHost& CommandsHost() { return g_commandsHost; }
