#pragma once
// The main window's "Encoding" entries (4010 to 4061): the e-mail that stands for the active
// item converted to the row's character set; the rows of its current code page checked.

class CMainFrame;

void InstallEMailCharsetCommands(CMainFrame& frame);
