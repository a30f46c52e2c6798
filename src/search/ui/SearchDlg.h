#pragma once
// The Search dialog: a live search over the items in scope that follows every key and option;
// OK makes the found items the search filter. CFilterConditionDlg reuses it without the live
// walk (trial mode).

#include <wx/timer.h>

#include <memory>
#include <string>

#include "search/SearchHistory.h"
#include "search/ui/SearchDialogBase.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxStaticBox;
class wxStaticText;
class CColorPalette;
class CSearchOptionsTree;

class CSearchDlg : public CdSearch
{
public:
    enum { IDD = 658 };
    enum ControlId : int {
        IDC_MATCHES_LABEL = 1598, IDC_MATCHES = 146, IDC_STATUS_LABEL = 439, IDC_STATUS = 147,
        IDC_MAP_PLACEHOLDER = 169, IDC_FIELDS = 381, IDC_DESCRIPTION = 373, IDC_KEY_LABEL = 1117, IDC_KEY = 43,
        IDC_FILE_NAME = 1606, IDC_TYPE = 1578, IDC_OPTIONS_FRAME = 58, IDC_CASE = 934, IDC_WHOLE_WORDS = 1114,
        IDC_TEXT = 148, IDC_CAPTION = 101, IDC_PASS_BARRIERS = 158, IDC_ALL_TOPICS = 162, IDC_WITHIN_FILTER = 164,
        IDC_CLOSED_FILES = 159, IDC_TREE = 1579, IDC_FONT = 1334, IDC_BOLD = 150, IDC_ITALIC = 151,
        IDC_STRIKEOUT = 152, IDC_UNDERLINE = 153, IDC_COLOR = 154, IDC_COLOR_HINT = 376, IDC_PALETTE = 1432,
        IDC_OK = 1, IDC_CANCEL = 2, IDC_HELP = wxID_HELP, // 57670 is beyond the toolkit's ids
        IDC_LESS_MORE = 271, IDC_DEFAULT = 1323, IDC_WEB_CACHE = 1188,
        IDC_TRIAL_SEARCH = 1129,
    };
    static constexpr int kTimerId = 1;
    static constexpr int kHelpTopic = 101;

    explicit CSearchDlg(wxWindow* parent);
    ~CSearchDlg() override;

    // After OK the caller reads these.
    bool IsWebCache() const { return m_bWebCache; }
    const std::string& GetKeyText() const { return m_strKey; }

    void OnKeyText(int controlId, const std::string& text) override;
    bool CanSetMode(int mode) override;
    void ShowNeuralLevel(int value, int words) override;
    void ShowResult(int occurrences, int hits) override;
    void ShowQueryError(int position, int code) override;
    void OnFieldSearchEnd() override;
    void SetFieldList(const std::vector<std::string>& columns, const std::vector<uint8_t>& selected) override;

    CSearch& GetSearch() { return *m_pSearch; }
    CSearchOptionsTree* GetTree() const { return m_pTree; }
    CSearchMap* GetMap() const { return m_pMap; }
    int GetItemTotal() const { return m_nTotal; }
    bool IsCollapsed() const { return GetSearchDlgSettings().collapsed != 0; }
    // The trace of the last key-range flash: the selections shown, in order.
    const std::vector<std::pair<long, long>>& GetFlashTrace() const { return m_flashTrace; }

protected:
    CSearchDlg(wxWindow* parent, int id, const std::string& className, bool trial);

    void PrepareDialog() override;
    void PlaceByDefault() override;
    void SetupTips() override;
    virtual void OnInitDialog();
    virtual void OnOK();
    // The start of OK: an invalid key keeps the dialog open (false); else the controls are read
    // and the walk stops.
    bool BeginClosingByOk();
    virtual void OnCancel();
    // The item the search base is worked out from.
    virtual CElementData* GetStartItem();

    // Shared pieces.
    void BuildControls();
    void SetupEngine();
    bool CountItems();
    // The engine and its map made, the items counted and the key shown; false when the count was
    // cancelled.
    bool StartEngine();
    void ShowTotal();
    void ShowDescription();
    void UpdateControlStates();
    void ApplyType(int row, bool restart);
    void ApplyStyleCriteria();
    void EnableStyleControls(bool on);
    void ReadControls();
    void OnScopeChanged();
    void OnTreeChanged();
    void OnLessMore();
    void OnDefault();
    void OnStyleChanged(int id);
    void OnFieldSelection();
    void OnLookIn(int id);
    void Restart();
    void ContinueWalk();
    void StopWalk();
    void FlashKeyRange(long start, long end);
    void KeepStyles();
    void KeepFileMask();
    int StyleBits() const;
    std::string FontName() const;
    bool IsLive() const { return !m_bTrial; }

    bool m_bTrial;
    std::string m_strKey;
    std::string m_strDescription;
    std::unique_ptr<CSearch> m_pSearch;
    CSearchMap* m_pMap = nullptr;
    CSearchEdit* m_pKey = nullptr;
    std::string m_strFileName;
    CSearchEdit* m_pFileName = nullptr;
    bool m_bLocked = true;
    wxChoice* m_pFont = nullptr;
    wxCheckBox* m_pStyle[4] = {};
    wxCheckBox* m_pColor = nullptr;
    CColorPalette* m_pPalette = nullptr;
    wxStaticText* m_pHint = nullptr;
    bool m_bWebCache = false;
    // A restored entry's web-cache value, carried into the next captured entry.
    bool m_bWebCacheHistory = false;
    int m_nOccurrences = 0;
    int m_nTotal = 0;
    bool m_bWithinFilter = false;
    wxChoice* m_pType = nullptr;
    CSearchOptionsTree* m_pTree = nullptr;
    wxListBox* m_pFields = nullptr;
    wxStaticText* m_pDescription = nullptr;
    wxStaticText* m_pMatches = nullptr;
    wxStaticText* m_pStatus = nullptr;
    wxStaticText* m_pStatusLabel = nullptr;
    wxStaticBox* m_pFrame = nullptr;
    wxButton* m_pLessMore = nullptr;
    wxTimer m_timer;
    bool m_bClosing = false;
    std::vector<std::pair<long, long>> m_flashTrace;

private:
    // The controls by group, placed in dialog units.
    wxCheckBox* AddCheck(int id, const char* text, int x, int y, int w);
    void OnCheck(int id);
    void AddKeyAndResults();
    void AddButtonRows();
    void AddOptionsFrame();
    void AddStylesBox();
    void BindControls();
    void OnTimer(wxTimerEvent& event);
    void OnKeyListChosen();
    void AddSearchToHistory();
    CSearchParams CaptureParams() const;
    void RestoreParams(const CSearchParams& entry);
    void FillKeyList();
    void OnWebCache();
};
