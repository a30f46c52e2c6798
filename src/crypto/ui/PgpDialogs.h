#pragma once
// The dialogs of PGP: the key chooser (recipients, ticked, or one signing key) with each key's
// validity, and the masked passphrase dialog that gpg-agent asks through.

#include <wx/dialog.h>

#include <string>
#include <vector>

#include "crypto/Pgp.h"

class wxListCtrl;
class wxTextCtrl;

class CPgpKeysDlg : public wxDialog
{
public:
    enum { IDC_KEYS = 1001 };
    // several: recipients are ticked; otherwise one key is selected.
    CPgpKeysDlg(wxWindow* parent, const std::string& title, const std::vector<CPgpKey>& keys,
                const std::vector<std::string>& chosen, bool several);
    // The fingerprints chosen after OK.
    std::vector<std::string> GetChosen() const;

private:
    void OnOk();
    bool IsChosen(long row) const;

    std::vector<CPgpKey> m_keys;
    bool m_several;
    wxListCtrl* m_list;
};

class CPgpPassphraseDlg : public wxDialog
{
public:
    enum { IDC_PASSPHRASE = 1001 };
    CPgpPassphraseDlg(wxWindow* parent, const CPgpPassphraseRequest& request);
    ~CPgpPassphraseDlg() override;
    // What was typed, in UTF-8 (the caller wipes its copy).
    std::string TakePassphrase();

private:
    wxTextCtrl* m_edit;
};

// Installs the dialogs as the PGP host; called at start-up.
void InstallPgpUi();
