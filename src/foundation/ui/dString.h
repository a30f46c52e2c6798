#pragma once
// The one-line input: a prompt with one text field, a combo box with a remembered history, or two
// labelled fields (user and password style).

#include <functional>
#include <string>

#include "foundation/ui/FixPosDialog.h"

class wxComboBox;
class wxStaticText;
class wxTextCtrl;

class CdString : public CFixPosDialog
{
public:
    enum { IDD = 78, IDC_PROMPT = 30, IDC_LABEL1 = 1165, IDC_EDIT1 = 22, IDC_COMBO = 963, IDC_LABEL2 = 1168,
           IDC_EDIT2 = 24, IDC_OK = 1, IDC_CANCEL = 2, IDC_HELP = 5009, // wxID_HELP: wx ids stop at 32767
           IDC_SKIP = 1578, IDC_SKIP_ALL = 1579 };

    // Combo form.
    CdString(const std::string& prompt, const std::string& value, const std::string& history, char separator,
             const char* title, wxWindow* parent);
    // Single-edit form.
    CdString(const std::string& prompt, const std::string& value, const char* title, bool hideInput, wxWindow* parent);
    // Two-value form.
    CdString(const std::string& prompt, const std::string& firstLabel, const std::string& firstValue,
             const std::string& secondLabel, const std::string& secondValue, wxWindow* parent, bool hideSecond);

    // The buttons of the password question during a search: OK, Skip, Skip All and Cancel, no Help.
    // Call before DoModal.
    void UseSearchButtons() { m_searchButtons = true; }

    const std::string& GetString() const { return m_value; }
    const std::string& GetSecondString() const { return m_secondValue; }
    const std::string& GetHistory() const { return m_history; }

    // Tests: called on every input once it is on screen.
    static void SetShowHook(std::function<void(CdString&)> hook);
    // Types text into the (first) field and presses a button as a click would.
    void EnterValue(const std::string& text);
    bool PressButton(int id);

protected:
    // Dialogs that add controls of their own call these first.
    void PrepareDialog() override;
    virtual void OnOk(wxCommandEvent& event);

private:
    enum class Form { Single, Combo, TwoValues };
    CdString(Form form, wxWindow* parent);
    void PlaceByDefault() override;

    Form m_form;
    std::string m_prompt;
    std::string m_value;
    std::string m_secondValue;
    std::string m_firstLabel;
    std::string m_secondLabel;
    std::string m_title;
    std::string m_history;
    char m_separator = '\n';
    bool m_hideFirst = false;
    bool m_hideSecond = false;
    bool m_searchButtons = false;
    wxTextCtrl* m_edit1 = nullptr;
    wxTextCtrl* m_edit2 = nullptr;
    wxComboBox* m_combo = nullptr;
};
