#pragma once
// The questions of the mail threads, on the user-interface thread while the thread waits: the
// user name and password of a server (dialog 1243), what to do when a server cannot be reached
// (dialog 1342) and whether to accept a certificate the program refused.

#include <wx/dialog.h>

#include <string>

#include "foundation/ui/dString.h"
#include "mail_protocols/MailIncoming.h"

class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

class CdAskPOP3UserAndPassword : public CdString
{
public:
    enum { IDD = 1243, IDC_REMEMBER = 1007 };
    CdAskPOP3UserAndPassword(const CMailPasswordQuestion& question, wxWindow* parent);
    bool GetRemember() const { return m_remember; }

protected:
    void PrepareDialog() override;
    void OnOk(wxCommandEvent& event) override;

private:
    bool m_remember;
    bool m_userGiven;
    wxCheckBox* m_rememberBox = nullptr;
};

// True on OK, with the user, password and remember flag from the dialog; the dialog's copies of
// the password are wiped.
bool AskUserAndPassword(CMailPasswordQuestion& question, wxWindow* parent);

class CEMailErrorDlg : public wxDialog
{
public:
    enum { IDD = 1342, IDC_SERVER = 1333, IDC_TEXT = 1338, IDC_WAIT = 1339, IDC_TRY_AGAIN = 1340,
           IDC_OTHER_SERVER = 1341, IDC_SECONDS = 1342, IDC_SKIP = 1348, IDC_HELP = 5009 };

    // Caption, error text and the fields from error; receiving picks the text of the skip choice.
    CEMailErrorDlg(const CMailServerError& error, wxWindow* parent);
    // On OK: the choice, the time-out for "Wait" and the server for another server; Cancel (the
    // close box, Escape) is the choice Skip. True on OK.
    bool Run(CMailServerError& error);
    EMailErrorChoice GetChoice() const;

private:
    void ApplyChoice(EMailErrorChoice choice);
    void OnOk();

    wxTextCtrl* m_text = nullptr;
    wxTextCtrl* m_seconds = nullptr;
    wxTextCtrl* m_server = nullptr;
    wxRadioButton* m_choices[4] = {};
};

// Which edit boxes a choice enables: the seconds for Wait, the server for another server.
struct CErrorChoiceBoxes
{
    bool seconds;
    bool server;
};
CErrorChoiceBoxes EnabledBoxesOfChoice(EMailErrorChoice choice);

bool RunEMailErrorDialog(CMailServerError& error, wxWindow* parent);

// A certificate the program refused: why, its subject, issuer, dates and fingerprint; "&Accept
// certificate" accepts it for the account, "Do &not connect" (Escape, the close box) refuses it.
class CCertificateDlg : public wxDialog
{
public:
    enum { IDC_TEXT = 1350 };
    CCertificateDlg(const CMailCertificateQuestion& question, wxWindow* parent);
};

// True when the user accepted the certificate.
bool AskAcceptCertificate(const CMailCertificateQuestion& question, wxWindow* parent);
