#pragma once
// The hosts the window code provides, installed after InstallProgramHosts: the message box, the
// data-file questions as dialogs and the delete confirmation.

void InstallProgramUiHosts();

// The items' right-click menus as native popups of the main window.
void InstallContextMenuUi();

struct CAutoSortRequest;
struct CSortDialogRequest;
// The topics' "Sort" and "Auto Sort" dialogs, registered by the program (without them the topics
// hear Cancel). The "Sort" dialog starts from the settings file's last choice, which OK replaces.
using SortDialog = bool (*)(CSortDialogRequest&);
using AutoSortDialog = bool (*)(CAutoSortRequest&);
void SetSortDialogs(SortDialog sortDialog, AutoSortDialog autoSortDialog);
bool AskSortSettingsOfProgram(CSortDialogRequest& request);

class CElementData;
// Told of every topic whose children were inserted, removed or reordered, on the thread that
// changed it, and of the begin (true) and end (false) of bulk changes (the topic space map listens).
using TreeChangeListener = void (*)(CElementData* item);
using TreeUpdateListener = void (*)(bool begin);
void SetTreeChangeListener(TreeChangeListener listener, TreeUpdateListener update = nullptr);
void TellTreeChange(CElementData* item);
void TellTreeUpdate(bool begin);
