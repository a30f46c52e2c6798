#pragma once
// The news pages of the Options dialog (the accounts, receiving, posting and replying pages) and
// the windows' answers to news URLs.

void RegisterNewsOptionsPages();
void InstallNewsUrlWindows();
