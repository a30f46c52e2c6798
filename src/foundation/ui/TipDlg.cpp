#include "foundation/ui/TipDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <fstream>
#include <iterator>

#include "foundation/AppUtil.h"
#include "foundation/TipLines.h"
#include "platform/ui/WxText.h"

CTipDlg::CTipDlg(const std::string& path, bool showAtStartup, int tipIndex, wxWindow* parent)
    : CFixPosDialog(parent, wxID_ANY, "Tip of the day", "CTipDlg"), m_tipIndex(tipIndex),
      m_showAtStartup(showAtStartup), m_path(path)
{
}

void CTipDlg::ReadFile()
{
    std::ifstream file(m_path, std::ios::binary);
    if (!file) {
        ReportAssertFailure("TipDlg", 93);
        return;
    }
    m_contents.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) {
        m_contents.clear();
        m_tipText = "Error reading the " + m_path + " file.\n\nTips are not available.";
        return;
    }
    if (m_contents.size() >= 64000)
        ReportAssertFailure("TipDlg", 104);
    m_canGoOn = true;
    TakeTip();
}

void CTipDlg::TakeTip()
{
    if (m_tipIndex < 0)
        m_tipIndex = 0;
    m_tipText = GetTipLine(m_contents, m_tipIndex);
    if (m_tipText.empty()) {
        if (m_tipIndex == 0)
            ReportAssertFailure("TipDlg", 125);
        m_tipIndex = 0;
        m_tipText = GetTipLine(m_contents, 0);
        if (m_tipText.empty())
            ReportAssertFailure("TipDlg", 129);
    }
}

void CTipDlg::PrepareDialog()
{
    ReadFile();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_TIP, wxART_MESSAGE_BOX)), 0,
              wxALL, 10);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, "Did you know..."), 0, wxTOP, 10);
    column->Add(new wxStaticLine(this), 0, wxEXPAND | wxTOP | wxBOTTOM, 6);
    m_text = new wxStaticText(this, IDC_TIP_TEXT, wxEmptyString, wxDefaultPosition, wxSize(FromDIP(320), FromDIP(90)));
    column->Add(m_text, 1, wxEXPAND | wxRIGHT, 10);
    body->Add(column, 1, wxEXPAND);
    top->Add(body, 1, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_startup = new wxCheckBox(this, IDC_STARTUP, "&Show tips at startup");
    row->Add(m_startup, 0, wxALIGN_CENTRE_VERTICAL);
    row->AddStretchSpacer();
    auto* next = new wxButton(this, IDC_NEXT_TIP, "&Next Tip");
    next->Enable(m_canGoOn);
    row->Add(next, 0, wxRIGHT, 6);
    auto* close = new wxButton(this, wxID_OK, "&Close");
    close->SetDefault();
    row->Add(close);
    top->Add(row, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    SetEscapeId(wxID_OK);
    next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNextTip(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        ReadControls();
        event.Skip();
    }, wxID_OK);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        ReadControls();
        event.Skip();
    });
    FillControls();
}

void CTipDlg::PlaceByDefault() { CentreOnScreen(); }

void CTipDlg::FillControls()
{
    m_text->SetLabelText(CodePageToWx(m_tipText));
    m_text->Wrap(FromDIP(320));
    m_startup->SetValue(m_showAtStartup);
    Layout();
}

void CTipDlg::ReadControls() { m_showAtStartup = m_startup->GetValue(); }

void CTipDlg::OnNextTip()
{
    ReadControls();
    ++m_tipIndex;
    TakeTip();
    FillControls();
}
