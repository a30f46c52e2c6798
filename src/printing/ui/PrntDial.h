#pragma once
// The program's print dialog ("Print"): the environment, its printer and layout, the range, the
// copies, captions, page numbers and the page header, and the preview; and the "Page Header"
// dialog it opens.

#include <wx/dialog.h>

#include <memory>
#include <string>

#include "printing/PrintChoices.h"
#include "printing/PrintJob.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class CPreviewWnd;

class CPrintDlg : public wxDialog
{
public:
    enum {
        IDD = 667,
        IDC_PRINTER_CAPTION = 656, IDC_PRINTER_NAME = 649, IDC_ENVIRONMENT_GROUP = 255, IDC_ENVIRONMENT = 444,
        IDC_PRINTER = 600, IDC_LAYOUT = 259, IDC_RANGE_GROUP = 635, IDC_SELECTION = 619, IDC_ITEMS = 621,
        IDC_CAPTIONS = 347, IDC_PAGE_NUMBERS = 1261, IDC_PAGE_HEADER = 1129, IDC_COPIES_CAPTION = 654,
        IDC_COPIES = 56, IDC_REPORT = 1228, IDC_SINGLE_NOTE = 1232, IDC_REPORT_FONT = 1716, IDC_REPORTS = 1230,
        IDC_FIT_IMAGE = 1229, IDC_OUTLINE = 1109, IDC_PREVIEW = 1240, IDC_MESSAGE = 1244,
        IDC_PRINT = 1, IDC_CLOSE = 2, IDC_HELP = 5009, // wxID_HELP: wx ids stop at 32767
    };
    static constexpr int kHelpTopic = 120;

    CPrintDlg(CPrintContext& job, CPrintEnvironment& environment, wxWindow* parent);
    ~CPrintDlg() override;

    // The text shown under the choices (empty: none).
    void SetMessage(const std::string& text) { m_message = text; }
    // Msg::IdOk for "Pri&nt", Msg::IdCancel for "&Close".
    int DoModal();
    void EnablePrintButton(bool enable);

    CPrintChoices& Choices() { return m_choices; }
    CPrintContext& Job() { return m_job; }
    // The preview's "&Print": the dialog ends as if "Pri&nt" was pressed.
    void PrintFromPreview();
    // The preview is gone: the dialog takes over again.
    void PreviewClosed();

private:
    void CreateControls();
    void LoadControls();
    void ReadControls();
    void CheckMargins();
    void OnEnvironment(wxCommandEvent& event);
    void OnPrinter(wxCommandEvent& event);
    void OnLayout(wxCommandEvent& event);
    void OnPageNumbers(wxCommandEvent& event);
    void OnPageHeader(wxCommandEvent& event);
    void OnOutline(wxCommandEvent& event);
    void OnReportSwitch(wxCommandEvent& event);
    // "Print Re&port" is offered and ticked; the list, its options and the other controls follow.
    bool ReportChosen() const;
    // With "Print Re&port" the chosen report's own environment becomes the dialog's and current.
    void TakeReportEnvironment();
    bool ReportPreviewAllowed() const;
    void ShowReportChoices();
    void OnPreview(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void Finish(int result);

    CPrintContext& m_job;
    CPrintChoices m_choices;
    std::string m_message;
    bool m_previewAllowed = false;
    bool m_reportsOffered = false;
    bool m_closing = false;
    int m_previousHelpTopic = 0;
    CPreviewWnd* m_preview = nullptr;
    wxChoice* m_environments = nullptr;
    wxStaticText* m_printerName = nullptr;
    wxStaticText* m_messageText = nullptr;
    wxButton* m_print = nullptr;
    wxButton* m_previewButton = nullptr;
};

// The "Page Header" dialog: position, alignment, format and font of the page header line.
class CPageHeaderDlg : public wxDialog
{
public:
    enum {
        IDD = 1289, IDC_TOP = 1256, IDC_BOTTOM = 1257, IDC_LEFT = 1254, IDC_CENTER = 1255, IDC_RIGHT = 1253,
        IDC_FONT = 1129, IDC_FORMAT = 1262, IDC_OK = 1, IDC_CANCEL = 2, IDC_HELP = 5009,
    };
    static constexpr int kHelpTopic = 131;

    explicit CPageHeaderDlg(wxWindow* parent);
    // IDC_OK stores the choices into the page-header settings.
    int DoModal();

private:
    void OnFont(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
};

// Installs the print dialog as the dialog of every print job (made when the job shows it).
void InstallPrintDialog();
