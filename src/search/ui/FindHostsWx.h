#pragma once
// The Find dialog behind the items' Find command, and what the Find walk reads of the windows
// (focus, Escape) and of the search options.

// Installs both hosts (false: the defaults, no dialog).
void InstallFindHosts(bool install);
