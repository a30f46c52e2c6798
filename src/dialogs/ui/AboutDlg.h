#pragma once
// The About box and the Technical Information dialog, run by the About command and Shift+F9.

#include <wx/dialog.h>

#include "dialogs/TechnicalInfo.h"

class CAboutDlg : public wxDialog
{
public:
    enum {
        IDD = 47, IDC_VERSION = 235, IDC_PRODUCT = 1716, IDC_ICON = 1090, IDC_MORE_PRODUCTS = 1069,
        IDC_TECHNICAL = 20
    };
    static constexpr int kHelpTopic = 2;

    explicit CAboutDlg(wxWindow* parent);

private:
    void OnMoreProducts();
    void OnTechnical();
};

class CTechnicalDlg : public wxDialog
{
public:
    enum {
        IDD = 193, IDC_COMPILATION = 367, IDC_COMPILATION_DATE = 372, IDC_SERIAL_VERSION = 380,
        IDC_ENVIRONMENT = 390, IDC_OS_INFO = 471, IDC_MACHINE = 401, IDC_ASSERTIONS = 417
    };
    static constexpr int kHelpTopicOnOpening = 270;
    static constexpr int kHelpTopic = 271;

    explicit CTechnicalDlg(wxWindow* parent);
    // With the facts given, for tests; the screen's size and colours are filled in all the same.
    CTechnicalDlg(wxWindow* parent, CTechnicalFacts facts);
};

// Screen size and colour count as the technical dialog shows them.
void AddScreenFacts(CTechnicalFacts& facts);
