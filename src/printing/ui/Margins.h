#pragma once
// The "Layout" dialog: edits one printing environment's name, margins, layout type, label or
// column geometry, the rules for several items per page and three rendering switches, over a
// live picture of the page that is also the check of the values.

#include <wx/dialog.h>

#include <string>

#include "printing/LayoutValues.h"

class wxChoice;
class wxRadioButton;
class wxCheckBox;
class wxSizer;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;
class CLayoutPicture;

class CMarginsDlg : public wxDialog
{
public:
    enum {
        IDD = 137,
        IDC_NORMAL = 1154, IDC_LABELS = 1155, IDC_COLUMNS = 1156,
        IDC_LEFT = 66, IDC_RIGHT = 73, IDC_TOP = 83, IDC_BOTTOM = 89, IDC_GUTTER = 1011,
        IDC_VPITCH = 1008, IDC_HPITCH = 1009, IDC_HEIGHT = 1012, IDC_WIDTH = 1013,
        IDC_ACROSS = 1014, IDC_ACROSS_SPIN = 1016, IDC_DOWN = 1017, IDC_DOWN_SPIN = 1018,
        IDC_AVERY = 1151, IDC_NAME = 435,
        IDC_MULTIPLE = 29, IDC_RESIST = 180, IDC_SPACING = 37, IDC_SPACING_CAPTION = 44, IDC_EXPAND = 57,
        IDC_EXPAND_CAPTION = 54,
        IDC_BLACK = 179, IDC_WHITE_FORMS = 237, IDC_TEXT_BACKGROUND = 239, IDC_PICTURE = 1313,
        IDC_OK = 1, IDC_CANCEL = 2, IDC_HELP = 5009, // wxID_HELP: wx ids stop at 32767
    };
    static constexpr int kHelpTopic = 122;

    // values: in inches; metric: the dialog shows centimetres.
    CMarginsDlg(wxWindow* parent, const CLayoutValues& values, bool metric);
    ~CMarginsDlg() override;

    // The paper's physical size in inches; set before the dialog runs.
    void SetPaperSize(double height, double width);
    // IDC_OK or IDC_CANCEL.
    int DoModal();
    // The values in inches after OK (negative lengths as 0).
    const CLayoutValues& GetValues() const { return m_result; }

    // Redraws the picture and answers whether the values are valid.
    bool DrawLayoutPicture();
    bool IsValid() const { return m_valid; }
    // The values as the dialog holds them now (the shown unit).
    const CLayoutValues& ShownValues() const { return m_values; }
    double PaperWidth() const { return m_paperWidth; }
    double PaperHeight() const { return m_paperHeight; }
    bool Metric() const { return m_metric; }

private:
    void CreateControls();
    void AddLayoutTypeBox(wxSizer* left);
    void AddSizesBox(wxSizer* left, const wxString& unitText);
    void AddMultipleItemsBox(wxSizer* left, const wxString& unitText);
    void AddButtonRow(wxSizer* top);
    void LoadControls();
    // Reads the controls into the values; false when a field that needs a number holds none
    // (the user has been told).
    bool ReadControls();
    void ApplyLayoutType();
    void EnableMultipleItems();
    void OnLayoutType(wxCommandEvent& event);
    void OnMultiple(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnSpin(int edit, int position);
    void OnSheet(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    wxTextCtrl* Edit(int id) const;

    CLayoutValues m_values; // in the shown unit
    CLayoutValues m_result;
    bool m_metric;
    double m_paperHeight = 0, m_paperWidth = 0;
    bool m_valid = false;
    bool m_loading = false;
    int m_previousHelpTopic = 0;
    CLayoutPicture* m_picture = nullptr;
    wxChoice* m_sheets = nullptr;
    wxStaticText* m_sheetsCaption = nullptr;
    wxSpinButton* m_acrossSpin = nullptr;
    wxSpinButton* m_downSpin = nullptr;
};
