/*
 * Declares a dialog that searches while its criteria are edited and a second, modal one that asks
 * about a single hit. CdReplace owns its CSearch by value and is also the search's owner through
 * CdSearch, so key edits call OnKeyText and the engine calls ShowResult on the same object. A
 * caller reads the outcome through the getters, whose references stay valid only while the dialog
 * lives. CdAlter gets its strings, the rectangle to avoid and the selection up front and gives
 * back a button number and the replacement text.
 */
#pragma once
// The Replace command's windows: the dialog that counts the hits live ("Search and Replace"),
// the confirmation of each hit ("Replace") kept clear of the hit, and the command's install.

#include <wx/dialog.h>
#include <wx/timer.h>

#include <memory>
#include <string>

#include "platform/Types.h"
#include "search/Replace.h"
#include "search/Search.h"
#include "search/ui/SearchDialogBase.h"

class wxCheckBox;
class wxSizer;
class wxChoice;
class wxRadioButton;
class wxStaticText;
class wxButton;
class CColorPalette;
class CMainFrame;

class CdReplace : public CdSearch
{
public:
    // Start, Cancel and Replace All have the numbers 1, 2 and 10, which CdAlter uses for Replace,
    // Close and Replace All, so a result number has a meaning only together with its dialog.
    enum : int {
        IDD = 954,
        IDC_KEY = 43,
        IDC_FIND_FONT = 44,
        IDC_REPLACEMENT = 45,
        IDC_NEW_FONT = 47,
        IDC_CAPTION = 101,
        IDC_MATCHES = 146,
        IDC_TEXT = 148,
        IDC_FIND_BOLD = 150,
        IDC_FIND_ITALIC = 151,
        IDC_FIND_STRIKEOUT = 152,
        IDC_FIND_UNDERLINE = 153,
        IDC_FIND_COLOR = 154,
        IDC_MAP_PLACE = 169,
        IDC_AFFECTED = 295,
        IDC_FIND_HINT = 376,
        IDC_CASE = 966,
        IDC_SMART = 1122,
        IDC_WHOLE = 1125,
        IDC_DEFAULT = 1323,
        IDC_COPY = 1324,
        IDC_REPLACE_STYLES = 1333,
        IDC_MODE_ADD = 1334,
        IDC_MODE_SET = 1336,
        IDC_MODE_CLEAR = 1337,
        IDC_FIND_PALETTE = 1431,
        // The order differs from the find ids: from 150 they run bold, italic, strikeout,
        // underline, here bold, strikeout, italic, underline. Offset 1 is italic there (151) and
        // strikeout here (1435), so one offset cannot serve both groups.
        IDC_NEW_BOLD = 1434,
        IDC_NEW_STRIKEOUT = 1435,
        IDC_NEW_ITALIC = 1436,
        IDC_NEW_UNDERLINE = 1437,
        IDC_NEW_HINT = 1438,
        IDC_NEW_COLOR = 1439,
        IDC_NEW_PALETTE = 1440,
        IDC_START = 1,
        IDC_CANCEL = 2,
        IDC_REPLACE_ALL = 10,
        IDC_HELP = wxID_HELP, // 57670 lies outside the window ids
    };

    explicit CdReplace(wxWindow* parent);
    ~CdReplace() override;

    // Hands out the dialog's own engine, not a copy, so a change made through the reference acts
    // on the dialog's search.
    CSearch& GetEngine() { return m_search; }
    const CReplaceRequest& GetRequest() const { return m_request; }
    int GetOccurrences() const { return m_nOccurrences; }
    bool IsSelectionOnly() const { return m_bSelection; }

    // CdSearch
    void OnKeyText(int controlId, const std::string& text) override;
    void ShowResult(int occurrences, int hits) override;

    // The run-time replace state (not saved).
    static int s_styleMode;
    // Static like the mode above: what one dialog leaves here is what the next one finds.
    static uint32_t s_newStyles;

protected:
    void PrepareDialog() override;
    void PlaceByDefault() override;

private:
    void BuildControls();
    void AddFindBox(wxSizer* groups);
    void AddReplaceByBox(wxSizer* groups);
    void AddOptionsAndStatus(wxSizer* top);
    void AddButtonRow(wxSizer* top);
    void LoadControlValues();
    void BindControls();
    // Fills the controls and starts the live count, once, before the dialog shows (the name keeps
    // clear of the framework's InitDialog, which showing calls again).
    void SetUpDialog();
    void UpdateControlStates();
    void UpdateStart();
    bool HasFindCriterion() const;
    uint16_t LookInWord() const;
    void ApplyStyleCriteria();
    void StartWalk();
    void OnTimer(wxTimerEvent& event);
    void OnFindStyles(wxCommandEvent& event);
    void OnNewStyles(wxCommandEvent& event);
    void OnLookIn(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnDefault(wxCommandEvent& event);
    void OnStart(wxCommandEvent& event);
    void OnCancelButton(wxCommandEvent& event);
    void Store();
    void ReadRequest();
    std::string FontOf(wxChoice* choice) const;
    void CreatePalettes();

    // Declared before m_timer. Members are destroyed in reverse order, so the timer is gone before
    // the engine is.
    CSearch m_search;
    std::string m_strKey;
    std::string m_strReplacement;
    // Null until the controls are built. wxWidgets deletes child windows with their parent, so a
    // control made as a child of the dialog must not be deleted here as well.
    CSearchMap* m_map = nullptr;
    CSearchEdit* m_key = nullptr;
    CSearchEdit* m_replacement = nullptr;
    wxChoice* m_findFont = nullptr;
    wxCheckBox* m_findStyle[4] = {};
    wxCheckBox* m_findColor = nullptr;
    wxStaticText* m_findHint = nullptr;
    CColorPalette* m_findPalette = nullptr;
    wxCheckBox* m_replaceStyles = nullptr;
    // The ids of the three modes, 1334, 1336 and 1337, have a gap, so an index cannot be had by
    // subtracting the first id.
    wxRadioButton* m_mode[3] = {};
    wxChoice* m_newFont = nullptr;
    wxCheckBox* m_newStyle[4] = {};
    wxCheckBox* m_newColor = nullptr;
    wxStaticText* m_newHint = nullptr;
    CColorPalette* m_newPalette = nullptr;
    wxStaticText* m_affected = nullptr;
    wxStaticText* m_matches = nullptr;
    wxWindow* m_mapPlace = nullptr;
    wxCheckBox* m_smart = nullptr;
    wxCheckBox* m_case = nullptr;
    wxCheckBox* m_whole = nullptr;
    wxCheckBox* m_text = nullptr;
    wxCheckBox* m_caption = nullptr;
    wxButton* m_start = nullptr;
    wxButton* m_replaceAll = nullptr;
    wxTimer m_timer;
    // Starts true, unlike the flags beside it: code that tests it sees a closing dialog until
    // something clears it.
    bool m_bClosing = true;
    bool m_bReported = false;
    int m_nOccurrences = 0;
    int m_nHits = 0;
    bool m_bSelection = false;
    int32_t m_nTextStart = 0;
    CReplaceRequest m_request;
};

// The confirmation of one hit.
class CdAlter : public wxDialog
{
public:
    // The four button ids are the numbers DoModal is documented to return, so renumbering one
    // changes what callers have to compare with.
    enum : int { IDD = 51, IDC_FOUND = 26, IDC_TO = 33, IDC_REPLACE = 1, IDC_SKIP = 1132, IDC_ALL = 10, IDC_CLOSE = 2 };

    CdAlter(const std::string& found, const std::string& replacement, const RECT& avoid, wxWindow* parent,
            int32_t selStart, int32_t selEnd);

    // 1 Replace, 1132 Skip, 10 Replace All, 2 Close.
    int DoModal();
    // Refers to a member: copy the text if it is needed after the dialog is destroyed.
    const std::string& GetReplacement() const { return m_strReplacement; }
    // Where the dialog goes before it shows (screen coordinates).
    wxPoint PlannedPosition();

private:
    void OnButton(wxCommandEvent& event);

    std::string m_strFound;
    std::string m_strReplacement;
    // Held by value, so it is a fixed rectangle that does not follow later changes to the caller's
    // own.
    RECT m_avoid;
    int32_t m_selStart;
    int32_t m_selEnd;
    CFormatterEdit* m_found = nullptr;
    CFormatterEdit* m_to = nullptr;
};

// Command 57641 on the main window, with the hosts its run asks.
void InstallReplaceCommand(CMainFrame& frame);
