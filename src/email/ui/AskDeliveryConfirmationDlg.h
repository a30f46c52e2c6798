#pragma once
// The question whether to send a delivery or reading confirmation: "&Send", "Don't Send", and
// the two answers that also keep a rule for the sender's delivery or filter.

#include <wx/dialog.h>

#include <string>

#include "email/EMailHost.h"

class CAskDeliveryConfirmationDlg : public wxDialog
{
public:
    enum { IDD = 1573, IDC_QUESTION = 343, IDC_ALWAYS = 1129, IDC_NEVER = 1585 };

    CAskDeliveryConfirmationDlg(wxWindow* parent, const CDeliveryConfirmationQuestion& question);

    // Set by "&Always send confirmation to this sender" and "N&ever send confirmation to this sender".
    bool m_remember = false;

    // The answer of a run that ended with result.
    ConfirmationAnswer GetAnswer(int result) const;

private:
    void OnAlways(wxCommandEvent& event);
    void OnNever(wxCommandEvent& event);
};

// Runs the dialog modally and answers what the user chose (closing it is "Don't Send").
ConfirmationAnswer RunAskDeliveryConfirmationDlg(const CDeliveryConfirmationQuestion& question);
