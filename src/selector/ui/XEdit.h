#pragma once
// XEdit: the in-place edit of an owner-drawn list line. It knows its owner list, sends its keys
// there first and ends the edit when the focus goes back to the list.

#include <wx/textctrl.h>

#include <string>

#include "foundation/CommandIds.h"

class XListBox;

class XEdit : public wxTextCtrl
{
public:
    XEdit() = default;
    bool Create(const wxRect& rect, XListBox* owner, int initialKey, bool keyIsKeyDown, const std::string& text,
                bool multiLine, wxWindowID id);
    virtual long GetCreateStyle(bool multiLine) const;
    virtual void OnEditStarted() {}
    virtual void OnEditEnd() {}
    virtual bool EndsEditOnFocusTo(wxWindow* window) const;

    XListBox* GetOwnerList() const { return m_owner; }
    // The edit's text in the code page, and its selection in bytes.
    std::string GetCodePageText() const;
    void SetCodePageText(const std::string& text);
    void GetCodePageSelection(size_t& start, size_t& end) const;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnCommand(wxCommandEvent& event);

    XListBox* m_owner = nullptr;
    bool m_multiLine = false;
};
