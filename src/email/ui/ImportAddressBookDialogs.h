#pragma once
// The dialogs of the address-book import: the source of the book (only comma-separated text can
// be read here: the other two sources stay disabled) and, for each comma-separated file, the two
// columns that give the names and the addresses.

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxChoice;
class wxRadioButton;

class CImportAddressBookDialog : public wxDialog
{
public:
    enum {
        IDD = 1256,
        IDC_WINDOWS_ADDRESS_BOOK = 1216,
        IDC_MESSAGING = 1217,
        IDC_PROFILES = 1218,
        IDC_COMMA_SEPARATED = 1219,
    };
    // What OK chose.
    enum Choice { ChoiceNone = 0, ChoiceExternal = 1, ChoiceCommaSeparated = 2 };

    explicit CImportAddressBookDialog(wxWindow* parent);
    int ShowModal() override;
    Choice GetChoice() const { return m_choice; }

private:
    void UpdateProfiles();

    wxRadioButton* m_windowsBook = nullptr;
    wxRadioButton* m_messaging = nullptr;
    wxChoice* m_profiles = nullptr;
    wxRadioButton* m_commaSeparated = nullptr;
    Choice m_choice = ChoiceNone;
};

class CdImportAddressBookFromCommaSeparatedText : public wxDialog
{
public:
    enum { IDD = 23066, IDC_NAME_FIELD = 1315, IDC_ADDRESS_FIELD = 1316 };

    // The captions are model text, in display order.
    CdImportAddressBookFromCommaSeparatedText(wxWindow* parent, const std::vector<std::string>& captions);
    int ShowModal() override;
    // -1 while nothing is chosen.
    int GetNameIndex() const { return m_nameIndex; }
    int GetAddressIndex() const { return m_addressIndex; }

private:
    void UpdateOk();

    std::vector<std::string> m_captions;
    wxChoice* m_name = nullptr;
    wxChoice* m_address = nullptr;
    int m_nameIndex = -1;
    int m_addressIndex = -1;
    bool m_initialised = false;
};
