#pragma once
// The site browser of the commands for data files on web sites.

class CRemoteFile;

// The browser titled title for a new file with the default extension; true for OK with the
// chosen address and login in the record.
bool ChooseRemoteFileInDialog(const char* title, const char* extension, CRemoteFile& record);
