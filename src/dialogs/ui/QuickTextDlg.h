#pragma once
// The quick-text popup: the matching quick texts in a list under the caret of a note's view.
// Typing narrows the list, Backspace widens it, Enter puts the chosen quick text in place of
// the typed prefix; Esc or losing the activation closes it.

#include <cstdint>
#include <string>

#include <wx/dialog.h>
#include <wx/weakref.h>

class CDocData;
class CDocView;
class wxListBox;

class CQuickTextDialog : public wxDialog
{
public:
    enum { IDD = 1586, IDC_LIST = 476 };

    // Modeless; the view keeps it as its popup until it goes.
    CQuickTextDialog(CDocView* view, CDocData* note, int32_t start, const std::string& prefix);
    ~CQuickTextDialog() override;

    wxListBox* GetList() const { return m_list; }

private:
    void FillList();
    void PlaceAtCaret();
    void TypeChar(char character);
    void Backspace();
    void AfterEdit(bool open);
    void OnOK();
    void OnCharHook(wxKeyEvent& event);
    void OnListChar(wxKeyEvent& event);
    // Gives the keyboard back to the view and destroys the popup, once.
    void CloseOnce();

    wxListBox* m_list = nullptr;
    std::string m_prefix;
    CDocData* m_note;
    int32_t m_start;
    int m_closing = 0;
    wxWeakRef<wxWindow> m_view; // the CDocView
};

// Alt+Shift+End and Alt+Shift with a character in the note views, from the setting QuickText.
void InstallQuickText();
