#pragma once
// The Dialer window (at most one, modeless), the format entry dialog and the Dialer options page.
// A number is handed to the desktop as a "tel:" address.

#include <functional>
#include <string>

#include "dialogs/PhoneSpec.h"
#include "foundation/ui/FixPosDialog.h"

class wxComboBox;
class wxStaticText;
class wxTextCtrl;
class wxButton;

class CDialer : public CFixPosDialog
{
public:
    enum { IDD = 669, IDC_NUMBER = 1235, IDC_TYPE = 614, IDC_DIAL = 606, IDC_CLOSE = 2, IDC_HELP = wxID_HELP,
           HelpTopic = 193 };

    explicit CDialer(wxWindow* parent);
    ~CDialer() override;

    // The open window, or null.
    static CDialer* Instance() { return s_instance; }
    // Recognises the number at caret in text; true when one was found (shown when initialised).
    bool FindPhoneNumber(const std::string& text, int caret);
    // False for an empty number or type; a request before initialisation is held and carried out
    // at its end.
    bool Dial(bool checkTelephony);
    // Shows the window and ends its initialisation.
    void Initialise();

    wxComboBox* GetNumberBox() const { return m_numberBox; }
    wxStaticText* GetTypeText() const { return m_typeText; }

    std::string number;
    CPhoneSpec spec;
    bool initialised = false;
    bool dialPending = false;

private:
    void FillRecentNumbers();
    void OnDialButton();
    void OnClose();

    wxComboBox* m_numberBox = nullptr;
    wxStaticText* m_typeText = nullptr;
    wxButton* m_closeButton = nullptr;
    static CDialer* s_instance;
};

// The Dial command: opens the Dialer when none is open, recognises the number and dials it.
void DialPhoneNumberInText(const std::string& text, int caret);

// Hands the number to the desktop; false (after the message) when no "tel:" handler is set.
// Tests replace the hand-over.
using PhoneHandOver = std::function<bool(const std::string& uri)>;
void SetPhoneHandOver(PhoneHandOver handOver);
bool HandPhoneNumberToDesktop(const std::string& number);

class CSTEntryDlg : public wxDialog
{
public:
    enum { IDD = 40, IDC_TYPE = 598, IDC_FORMAT = 601, HelpTopic = 192 };
    CSTEntryDlg(wxWindow* parent, const std::string& type, const std::string& format);
    std::string type;
    std::string format;

private:
    void OnOk();
    wxTextCtrl* m_type;
    wxTextCtrl* m_format;
};

// Edits spec with the entry dialog until its format is valid or the user cancels; answers the
// dialog's result (wxID_OK or wxID_CANCEL).
int EditPhoneSpecEntry(CPhoneSpec& spec, wxWindow* parent);

// Registers page 54 "Dialer" with the Options dialog.
void RegisterDialerOptionsPage();
