#pragma once
// What the application's window hosts share with the folders above: the items' right-click
// menus and the Sort question's settings.

// The items' right-click menus as native popups of the main window.
void InstallContextMenuUi();
// The pin-up frames' item toolbar, command routing and taskbar setting.
void InstallPinWindowHost();

struct CSortDialogRequest;
// The topics' "Sort" question through the given dialog: it starts from the settings file's last
// choice, which OK replaces.
using SortDialog = bool (*)(CSortDialogRequest&);
bool AskSortSettingsOfProgram(CSortDialogRequest& request, SortDialog dialog);
