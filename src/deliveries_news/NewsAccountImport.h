#pragma once
// News accounts read from other programs for the import of the news accounts page: the news
// servers of Thunderbird's profiles, through the mail import's preferences reader.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CNewsAccount;
using CImportedNewsAccounts = std::vector<std::unique_ptr<CNewsAccount>>;

// The news (nntp) servers of a Thunderbird prefs.js text, each with its account's first identity.
CImportedNewsAccounts ReadThunderbirdNewsPrefs(std::string_view text);
// The news accounts of every profile of home's ".thunderbird" folder.
CImportedNewsAccounts FindThunderbirdNewsAccounts(const std::string& home);
// Appends the accounts found for the user ($HOME); true when it added at least one.
bool ImportSystemNewsAccounts(CImportedNewsAccounts& list);
