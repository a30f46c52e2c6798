#pragma once
// The main window's address-book commands: Address Book (919), Import Address Book (1248) with
// its comma-separated import, and the Address Book database of the correspondents (1487).

class CMainFrame;

inline constexpr int kAddressBookCommand = 919;
inline constexpr int kImportAddressBookCommand = 1248;
inline constexpr int kAddressBookGridCommand = 1487;

void InstallAddressBookCommands(CMainFrame& frame);
