#pragma once
// The Create Summary dialog (115) of the Summary command.

#include <wx/dialog.h>

#include "views/ItemSummary.h"

class wxCheckBox;
class wxSpinCtrl;
class wxTextCtrl;

class CSummaryDialog : public wxDialog
{
public:
    enum { IDD = 115 };
    CSummaryDialog(wxWindow* parent, const CSummarySettings& options);

    // The options as the controls hold them.
    CSummarySettings GetOptions() const;

private:
    void UpdatePhrase();

    CSummarySettings m_options;
    wxSpinCtrl* m_lineFrom = nullptr;
    wxSpinCtrl* m_lineThru = nullptr;
    wxCheckBox* m_doCaptions = nullptr;
    wxCheckBox* m_doBodyText = nullptr;
    wxCheckBox* m_byMarker = nullptr;
    wxTextCtrl* m_marker = nullptr;
    wxCheckBox* m_includeMarker = nullptr;
    wxSpinCtrl* m_maxIndentLevel = nullptr;
};

// Runs the dialog over the main window on the options; false on Cancel.
bool EditSummaryOptionsInDialog(CSummarySettings& options);
