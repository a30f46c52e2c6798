#pragma once
// Connections for mail and news. Nothing is dialled here: the network is up or it is not, and
// the only connection an account can name is "Local Area Network".

#include <string>
#include <vector>

// Whether the computer reaches a network, whatever connection name is given.
bool IsConnectionActive(const std::string& name);

// The names a connection list offers.
std::vector<std::string> GetDialUpEntryNames();
