#pragma once
// The main window's Insert > File > Attachment (1042): attachment items made from chosen files,
// in the topic that receives new items (into the e-mail itself when its text is HTML).

class CMainFrame;

void InstallInsertAttachmentCommand(CMainFrame& frame);
