#pragma once
// The "Downloading" dialog that waits while the news thread fetches a server's list of
// newsgroups into a list.

class CNewsAccount;
class CNewsgroupsArray;
class wxWindow;

// Empties the list and runs the dialog for the account's server until the download's request
// has ended; true when the download ended well.
bool DownloadNewsgroupsList(wxWindow* parent, CNewsAccount& account, CNewsgroupsArray& list);
