/*
 * Declares a dialog built around one CFindChoices record, which its private handlers fill from the
 * controls and show again after a change. A caller runs it modally and reads GetChoices while the
 * dialog object still exists, since the reference points into it.
 */
#pragma once
// The Find dialog: edits the Find key, its styles and where Find looks; it searches nothing
// itself.

#include <functional>
#include <string>

#include "search/FindChoices.h"
#include "search/ui/SearchDialogBase.h"

class wxCheckBox;
class wxButton;
class wxChoice;
class wxStaticText;
class CColorPalette;

class CFindDlg : public CdSearch
{
public:
    // Controls are looked up and events bound by these numbers, so each must stay unique within
    // the dialog.
    enum {
        IDD = 23069,
        IDC_KEY = 43,
        IDC_FONT = 1334,
        IDC_COLOR = 154,
        IDC_TEXT = 148,
        IDC_CAPTION = 101,
        IDC_CASE = 966,
        IDC_WHOLE_WORDS = 1125,
        IDC_BOLD = 150,
        IDC_ITALICS = 151,
        IDC_STRIKEOUT = 152,
        IDC_UNDERLINE = 153,
        IDC_HINT = 376,
        IDC_OPTIONS = 58,
        IDC_INCLUDE_WEB = 1613,
        IDC_DEFAULT = 1324,
        IDC_PALETTE = 1431,
    };
    static constexpr int kHelpTopic = 233;

    CFindDlg(const std::string& initialText, wxWindow* parent);

    void OnKeyText(int controlId, const std::string& text) override;

    const CFindChoices& GetChoices() const { return m_choices; }
    bool IsFindEnabled() const;

    // Tests: called once the dialog is on screen.
    static void SetShowHook(std::function<void(CFindDlg&)> hook);

protected:
    void PrepareDialog() override;
    void PlaceByDefault() override;

private:
    void ReadControls();
    void ShowChoices();
    void UpdateFindButton();
    void ShowPaletteOrHint();
    void OnCheck(wxCommandEvent& event);
    void OnFont(wxCommandEvent& event);
    void OnDefault(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    CFindChoices m_choices;
    // Set once OnOK has accepted the choices; from then on the key in m_choices is frozen.
    bool m_bClosing = false;
    // The window tree owns the controls; these pointers are null until PrepareDialog has built
    // them.
    CSearchEdit* m_key = nullptr;
    wxChoice* m_font = nullptr;
    wxStaticText* m_hint = nullptr;
    // Also null when the palette could not be created.
    CColorPalette* m_palette = nullptr;
    wxButton* m_find = nullptr;
};
