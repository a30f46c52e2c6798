/*
 * Implements the questions an import puts to the user: which files, which delimiter, which entry
 * of a list, which folder options. CWxImportDialogs is the host the import code calls; it opens a
 * modal dialog for each question and turns the outcome into plain values. The delimiter dialog and
 * the list chooser are built here, the others are only opened. Texts are converted between the
 * program's code page and wxWidgets strings on the way in and out.
 */
#include "import_export/ui/ImportDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/ui/MainFRM.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/ui/RemoteSiteDlg.h"
#include "foundation/CommandIds.h"
#include "foundation/HelpTopic.h"
#include "foundation/ui/FileDlg.h"
#include "import_export/DelimitedText.h"
#include "import_export/FileImport.h"
#include "import_export/ImportExportHost.h"
#include "import_export/ui/ImportFilesDlg.h"
#include "import_export/ui/ImportFolderDlg.h"
#include "platform/ui/WxText.h"

namespace {

// The entries of a "delimiter text|...|" list: the delimiters and the display texts.
void SplitDelimiterList(const std::string& list, std::vector<char>& delimiters, std::vector<std::string>& names)
{
    // The first character of an entry is the delimiter itself and the rest its name:
    // ",Comma|;Semicolon|" gives ',' with "Comma" and ';' with "Semicolon". An empty entry or one
    // without a closing bar ends the list. Both vectors grow together, so an index fits either.
    for (size_t start = 0; start < list.size();) {
        const size_t end = list.find('|', start);
        if (end == std::string::npos || end == start)
            break;
        delimiters.push_back(list[start]);
        names.push_back(list.substr(start + 1, end - start - 1));
        start = end + 1;
    }
}

} // namespace

// The list needs at least one entry, as the first is shown at once. The last entry is the one
// whose symbol the user may type; for the others the edit field only displays the delimiter.
CdDelimiterChoose::CdDelimiterChoose(wxWindow* parent)
    : wxDialog(parent, IDD, "Choose separation symbol", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    std::vector<char> delimiters;
    std::vector<std::string> names;
    SplitDelimiterList(kDelimiterList, delimiters, names);
    wxArrayString shown;
    for (size_t i = 0; i < delimiters.size(); ++i) {
        shown.Add(CodePageToWx(names[i]));
        m_texts.push_back(EscapeDelimiter(delimiters[i]));
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_list = new wxChoice(this, IDC_DELIMITERS, wxDefaultPosition, wxDefaultSize, shown);
    sizer->Add(m_list, 0, wxEXPAND | wxALL, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "User symbol:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_edit = new wxTextCtrl(this, IDC_USER_SYMBOL, wxEmptyString, wxDefaultPosition, wxSize(60, -1));
    m_edit->SetMaxLength(2);
    row->Add(m_edit, 0);
    sizer->Add(row, 0, wxLEFT | wxRIGHT, 8);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);

    m_list->SetSelection(0);
    m_edit->ChangeValue(CodePageToWx(m_texts[0]));
    m_edit->SetEditable(false);
    m_list->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSelectDelimiter(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    }, wxID_HELP);
    SetHelpTopic(kHelpTopic);
    m_list->SetFocus();
}

void CdDelimiterChoose::OnSelectDelimiter()
{
    // On entry m_selected still names the entry being left. If that is the last one, its typed
    // text is saved before the field is overwritten, so it comes back when the user returns to it.
    const int last = int(m_texts.size()) - 1;
    if (m_selected == last)
        m_texts[size_t(last)] = WxToCodePage(m_edit->GetValue());
    // GetSelection gives -1 when nothing is selected; the index then falls back to the first
    // entry.
    m_selected = std::max(0, m_list->GetSelection());
    m_edit->ChangeValue(CodePageToWx(m_texts[size_t(m_selected)]));
    m_edit->SetEditable(m_selected == last);
    if (m_selected == last)
        m_edit->SetFocus();
}

void CdDelimiterChoose::OnOK()
{
    const int last = int(m_texts.size()) - 1;
    // While the last entry is current, what the user typed is only in the edit field; m_texts gets
    // it when another entry is picked.
    const std::string text = m_selected == last ? WxToCodePage(m_edit->GetValue()) : m_texts[size_t(m_selected)];
    char delimiter = 0;
    // Text that does not decode to a delimiter keeps the dialog open, and m_delimiter stays as it
    // was.
    if (!DecodeDelimiterText(text, delimiter)) {
        wxBell();
        m_edit->SetFocus();
        return;
    }
    m_delimiter = delimiter;
    EndModal(wxID_OK);
}

CdLister::CdLister(wxWindow* parent, const std::string& caption, const std::string& message,
                   const std::string& lines, int helpTopic, const std::string& checkText)
    : wxDialog(parent, IDD, CodePageToWx(caption), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_helpTopic(helpTopic)
{
    wxArrayString items;
    // Splits at CR and leaves out empty parts: "A\r\rB" fills two rows. The selected index
    // therefore counts shown rows, not parts of the string.
    for (size_t start = 0; start <= lines.size();) {
        size_t end = lines.find('\r', start);
        if (end == std::string::npos)
            end = lines.size();
        if (end > start)
            items.Add(CodePageToWx(lines.substr(start, end - start)));
        start = end + 1;
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, IDC_MESSAGE, CodePageToWx(message)), 0, wxALL, 8);
    m_lines = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(260, 160), items, wxLB_SINGLE);
    sizer->Add(m_lines, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    if (!checkText.empty()) {
        m_check = new wxCheckBox(this, IDC_CHECK, CodePageToWx(checkText));
        sizer->Add(m_check, 0, wxALL, 8);
    }
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    if (!items.empty())
        m_lines->SetSelection(0);
    m_lines->SetFocus();
    // A double click has to do what the OK button does by default, validate and transfer, because
    // GetSelectedIndex reads what TransferDataFromWindow stored. Without the transfer it would
    // still give -1.
    m_lines->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        if (Validate() && TransferDataFromWindow())
            EndModal(wxID_OK);
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        SetHelpTopic(m_helpTopic);
        ShowHelpTopic();
    }, wxID_HELP);
    SetHelpTopic(helpTopic);
}

// wxDialog calls this for OK. The index is -1 when no row is selected, and without a check box
// m_bCheck becomes false.
bool CdLister::TransferDataFromWindow()
{
    m_selected = m_lines->GetSelection();
    m_bCheck = m_check && m_check->GetValue();
    return true;
}

namespace {

class CWxImportDialogs final : public IImportDialogs
{
public:
    explicit CWxImportDialogs(CMainFrame& frame) : m_frame(frame) {}
    // line works both ways. On entry kImportFilesOffered adds the Advanced choice; on return it
    // holds the chooser's result. A false return with kImportFilesAdvanced means the user asked
    // for the other dialog, and with 0 that nothing was chosen.
    bool ChooseImportFiles(const std::string& filters, std::vector<std::string>& paths, int& line,
                           CRemoteFile& remote) override
    {
        CFileChooser chooser("Import", false, wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST, 7, &m_frame);
        chooser.SetFilter(filters);
        // This test has to come before DoModal, whose result overwrites line.
        if (line == kImportFilesOffered)
            chooser.OfferAdvanced();
        chooser.OfferRemoteSite([this, &remote] {
            CFileFromRemoteSiteDlg site(&m_frame);
            site.m_strTitle = "Import";
            site.SetRemoteFile(&remote);
            return site.DoModal();
        });
        line = chooser.DoModal();
        if (line == 0) {
            if (chooser.AdvancedChosen())
                line = kImportFilesAdvanced;
            return false;
        }
        // Cleared before the remote case is handled, so a remote choice returns with no local
        // paths and its file is described by remote alone.
        paths.clear();
        if (chooser.RemoteChosen())
            return remote.m_bConfirmed != 0;
        // The chooser hands its paths out from the last listed to the first.
        for (std::string path; chooser.GetNextPathName(path);)
            paths.insert(paths.begin(), path);
        return !paths.empty();
    }
    bool ChooseDelimiter(char& delimiter) override
    {
        CdDelimiterChoose dialog(&m_frame);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        delimiter = dialog.GetDelimiter();
        return true;
    }
    // Gives the index of the chosen line from 0, or -1 after Cancel. The lines are joined with CR
    // for CdLister, so they must be non-empty and free of CR for the index to match the vector.
    int ChooseFromList(const std::string& caption, const std::string& message, const std::vector<std::string>& lines,
                       int helpTopic) override
    {
        std::string joined;
        for (const std::string& line : lines)
            joined += (joined.empty() ? "" : "\r") + line;
        CdLister dialog(&m_frame, caption, message, joined, helpTopic);
        return dialog.ShowModal() == wxID_OK ? dialog.GetSelectedIndex() : -1;
    }
    bool ChooseFilesInFolders(std::vector<std::string>& paths) override
    {
        CImportFilesDlg dialog(&m_frame);
        // The caller's vector is replaced only after OK; Cancel leaves it untouched.
        if (dialog.ShowModal() != wxID_OK)
            return false;
        paths = dialog.GetResult();
        return true;
    }
    bool IsShiftHeld() override { return wxGetKeyState(WXK_SHIFT); }
    bool ChooseFolderImportOptions(CFolderImportChoice& choice) override
    {
        // The dialog starts from the caller's choice, which is overwritten only after OK.
        CImportFolderDlg dialog(&m_frame, choice);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        choice = dialog.GetChoice();
        return true;
    }

private:
    CMainFrame& m_frame;
};

} // namespace

void InstallImportCommand(CMainFrame& frame)
{
    // The static pointer keeps the host alive after this function returns; a further call replaces
    // it with one for the new frame.
    static CWxImportDialogs* host = nullptr;
    delete host;
    host = new CWxImportDialogs(frame);
    ImportExportHost().importDialogs.Install(host);
    frame.SetCommandHandler(ID_IMPORT_FILE, &OnImportFile,
                            [](wxUpdateUIEvent& event) { event.Enable(OnUpdateImportFile()); });
}
