/*
 * Takes the answer from GLib's default network monitor, which GLib owns, and offers one fixed
 * connection name.
 */
#include "mail_protocols/DialUp.h"

#include <gio/gio.h>

#include "mail_protocols/MailAccount.h"

bool IsConnectionActive(const std::string& /*name*/)
{
    GNetworkMonitor* monitor = g_network_monitor_get_default();
    return monitor && g_network_monitor_get_network_available(monitor);
}

std::vector<std::string> GetDialUpEntryNames() { return {kNoDialUpConnection}; }
