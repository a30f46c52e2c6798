#pragma once
// Applying the news accounts page's copy of the news options to the live ones.

#include <string>
#include <vector>

class CNewsOptions;

// Renames the account in the newsgroup items of every live account the copy renamed, takes
// every field of the copy into live, and deletes the newsgroup list file of every server of
// oldServers that no account of the copy uses (exact comparison).
void ApplyNewsAccountsCopy(const CNewsOptions& copy, CNewsOptions& live, const std::vector<std::string>& oldServers);
