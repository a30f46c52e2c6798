#pragma once
// The start-up guide: a modeless window of tasks and how to do them, shown after the start-up
// while ShowBasics is on and by the Startup Guide command.

#include "foundation/ui/FixPosDialog.h"

class wxButton;
class wxCheckBox;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

class CdBasics : public CFixPosDialog
{
public:
    enum { IDD = 1088, IDC_TASKS = 1091, IDC_HOW = 1146, IDC_DONT_SHOW = 1243, IDC_MORE_HELP = 1129 };
    static constexpr int kHelpTopic = 12;

    explicit CdBasics(wxWindow* parent);
    ~CdBasics() override;

    // Shows the guide where it was left last, else at the main window's top right corner.
    void Open();
    // Places the controls from the dialog base units.
    void LayoutControls();

private:
    void PlaceByDefault() override;
    void ShowInstructions();
    void OnClose();

    wxStaticText* m_taskLabel;
    wxListBox* m_tasks;
    wxStaticText* m_howLabel;
    wxTextCtrl* m_how;
    wxCheckBox* m_dontShow;
    wxButton* m_moreHelp;
};

// The open guide, or null.
CdBasics* GetStartupGuide();
// Opens the guide with the first task selected, unless one is open.
void ShowStartupGuide();
