#pragma once
// The "E-mail Accounts" page of the Options dialog (page 30): the accounts listed, added, edited,
// deleted, made the default and imported from other programs, all on copies that the live
// accounts take on OK. And the "Import E-mail Accounts" dialog.

#include <wx/dialog.h>

#include "mail_protocols/MailAccountImport.h"

class wxCheckBox;

class CImportMailAccountsDialog : public wxDialog
{
public:
    // The sources in the order their accounts are added.
    enum Source { Outlook, OutlookExpress, Netscape, WindowsMessaging, SourceCount };
    enum { IDC_OUTLOOK = 1215, IDC_OUTLOOK_EXPRESS = 1214, IDC_WINDOWS_MESSAGING = 1217, IDC_NETSCAPE = 1218, IDC_HELP = 9 };

    // A source with no account has its box disabled; every box starts unchecked.
    CImportMailAccountsDialog(wxWindow* parent, const bool offered[SourceCount]);
    bool IsChosen(Source source) const;

private:
    wxCheckBox* m_boxes[SourceCount];
};

constexpr int kEMailAccountsPage = 30;
void RegisterAccountsOptionsPage();
