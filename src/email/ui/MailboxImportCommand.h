#pragma once
// "Import E-mail Messages..." (1027): the mail folders of other mail programs as topics of read
// e-mails in the current topic.

class CMainFrame;

inline constexpr int kImportEMailMessagesCommand = 1027;

void InstallMailboxImportCommand(CMainFrame& frame);
