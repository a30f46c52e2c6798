/*
 * Builds the product box and the technical information dialog by hand from sizers; the first opens
 * the second from a button. Technical facts are gathered, completed with the screen's size and
 * colours, turned into display texts and laid out as one centred label each. The help topic is set
 * when a dialog is built, and the technical dialog's Help button changes it before showing help.
 */
#include "dialogs/ui/AboutDlg.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <cstdio>

#include "app/UpdateCheck.h"
#include "app/ui/KvIcons.h"
#include "foundation/HelpTopic.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/Desktop.h"
#include "platform/ui/WxText.h"

namespace {

wxStaticText* CentredText(wxWindow* parent, int id, const std::string& text)
{
    return new wxStaticText(parent, id, CodePageToWx(text), wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
}

} // namespace

CAboutDlg::CAboutDlg(wxWindow* parent) : wxDialog(parent, IDD, "About Korvane")
{
    SetHelpTopic(kHelpTopic);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(this, IDC_ICON, ProgramIconBitmap()), 0, wxALL, 10);
    auto* names = new wxBoxSizer(wxVERTICAL);
    char product[64];
    // The bounded print cuts a long edition name so that the whole line keeps to 63 characters and
    // the terminator.
    std::snprintf(product, sizeof product, "Korvane %s for Linux", kProductEdition);
    names->Add(new wxStaticText(this, IDC_PRODUCT, product), 0, wxBOTTOM, 4);
    auto* versionRow = new wxBoxSizer(wxHORIZONTAL);
    versionRow->Add(new wxStaticText(this, wxID_ANY, "Version: "));
    versionRow->Add(new wxStaticText(this, IDC_VERSION, kProductVersion));
    names->Add(versionRow, 0, wxBOTTOM, 8);
    names->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("Copyright \u00a9 1996-2007 Quellmark")), 0,
               wxBOTTOM, 4);
    names->Add(new wxStaticText(this, wxID_ANY, "Spelling checked by Hunspell, free software under the GNU LGPL"), 0,
               wxBOTTOM, 8);
    names->Add(new wxStaticText(this, wxID_ANY, "For technical support see\nTroubleshooting in on-line help (F1)."), 0,
               wxBOTTOM, 8);
    names->Add(new wxStaticText(this, wxID_ANY, "To order visit:\n" + CodePageToWx(GetUpdateSite())), 0, wxBOTTOM, 8);
    names->Add(new wxStaticText(this, wxID_ANY, "The item mapping feature is patented by Quellmark."));
    top->Add(names, 1, wxALL, 10);
    column->Add(top);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_MORE_PRODUCTS, "&More Products..."), 0, wxALL, 5);
    buttons->Add(new wxButton(this, IDC_TECHNICAL, "&Technical ..."), 0, wxALL, 5);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    buttons->Add(ok, 0, wxALL, 5);
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 5);
    // Fitting measures the controls already in the sizer, so it has to follow the last Add.
    SetSizerAndFit(column);
    ok->SetDefault();
    ok->SetFocus();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoreProducts(); }, IDC_MORE_PRODUCTS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTechnical(); }, IDC_TECHNICAL);
    CenterWindowOn(this, nullptr);
}

void CAboutDlg::OnMoreProducts() { OpenWithDesktop(GetUpdateSite()); }

void CAboutDlg::OnTechnical()
{
    CTechnicalDlg technical(this);
    technical.ShowModal();
}

void AddScreenFacts(CTechnicalFacts& facts)
{
    const wxSize screen = wxGetDisplaySize();
    facts.screenWidth = screen.GetWidth();
    facts.screenHeight = screen.GetHeight();
    const int depth = wxDisplayDepth();
    // Only palette depths have a count worth showing: 8 bits give 1 << 8 = 256 colours, while 24
    // bits, or a depth reported as 0, give -1.
    facts.screenColors = depth > 0 && depth <= 8 ? 1 << depth : -1;
}

CTechnicalDlg::CTechnicalDlg(wxWindow* parent) : CTechnicalDlg(parent, GatherTechnicalFacts()) {}

// The facts come by value, so the screen fields are written into this dialog's own copy and the
// caller's facts stay as they were. The other constructor delegates here, which gives gathered and
// supplied facts the same treatment.
CTechnicalDlg::CTechnicalDlg(wxWindow* parent, CTechnicalFacts facts)
    : wxDialog(parent, IDD, "Technical Information")
{
    SetHelpTopic(kHelpTopicOnOpening);
    AddScreenFacts(facts);
    const CTechnicalTexts texts = MakeTechnicalTexts(facts);
    // The table holds pointers into texts, so texts has to stay alive until the loop below has
    // made the labels.
    const std::pair<int, const std::string*> lines[] = {
        {IDC_COMPILATION, &texts.compilation},     {IDC_COMPILATION_DATE, &texts.compilationDate},
        {IDC_SERIAL_VERSION, &texts.serialVersion}, {IDC_ENVIRONMENT, &texts.environment},
        {IDC_OS_INFO, &texts.osInfo},               {IDC_MACHINE, &texts.machine},
        {IDC_ASSERTIONS, &texts.assertions}};
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (const auto& [id, text] : lines)
        column->Add(CentredText(this, id, *text), 0, wxALL | wxALIGN_CENTRE_HORIZONTAL, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_HELP, "&Help"), 0, wxALL, 5);
    column->Add(buttons, 0, wxALL | wxALIGN_CENTRE_HORIZONTAL, 5);
    SetSizerAndFit(column);
    FitDialogToTitle(this);
    ok->SetDefault();
    ok->SetFocus();
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        // ShowHelpTopic takes no argument and relies on the topic set before it. The dialog opens
        // with topic 270, and this button moves it to 271 first.
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    }, wxID_HELP);
    CenterWindowOn(this, nullptr);
}
