#pragma once
// Send to File and Move to File: the selected items go as copies into other data files that
// allow sending; a move then deletes them here. An open target takes clones as new children
// (and is saved before a move deletes anything), a closed one gets records appended on disk.

#include <span>
#include <string>
#include <vector>

#include "foundation/CommandIds.h"

class CFileData;
struct CItemCommandState;
struct CMainCommand;

// Images of the recipients list.
constexpr int kRecipientImageLocalMail = 84;
constexpr int kRecipientImageDataFile = 25;

// One line of the recipients list.
struct CSendRecipient {
    std::string recipient; // the file's caption, or its file name up to the first "."
    std::string path;      // full path of the data file
    int image = kRecipientImageDataFile;
};

// The dialog's question and answer.
struct CSendToFileRequest {
    std::vector<CSendRecipient> recipients;
    bool leaveCopy = false;          // in: the box's first state; out: its state at OK
    std::vector<std::string> chosen; // out: the paths of the chosen lines, in list order
};

// The open data files that allow sending and are not read-only, each path once.
std::vector<CSendRecipient> ListSendRecipients();

// The routine of both commands; true when every item went out without a data-file error.
bool SendItemsToFiles(bool move);
// The remembered state of "&Leave copy in Selector" for Send to File (clear at start).
bool GetSendLeaveCopy();
void SetSendLeaveCopy(bool on);

void OnSendToFile();
void OnMoveToFile();
void OnUpdateSendToFile(int command, CItemCommandState& state);
void OnUpdateMoveToFile(int command, CItemCommandState& state);

std::span<const CMainCommand> SendToFileCommands();
