#pragma once
// The message host of the program: questions as dlgMessage boxes (CGenericDialog for a style's
// buttons with a "don't ask again" key), notices as non-modal popup windows.

#include <wx/dialog.h>

#include "foundation/Messages.h"

class CWxMessageHost : public IMessageHost
{
public:
    CAnswer Ask(const CQuestion& question) override;
    void ShowNotice(NoticeKind kind, const std::string& text) override;
    void HideNotices() override;
};

// A non-modal notice: icon, text and an OK button that closes it.
class CPopupNotice : public wxDialog
{
public:
    enum { IDC_TEXT = 498, IDC_OK = 1 };
    CPopupNotice(wxWindow* parent, NoticeKind kind, const std::string& text);

    NoticeKind GetKind() const { return m_kind; }
    const std::string& GetText() const { return m_textValue; }

private:
    NoticeKind m_kind;
    std::string m_textValue;
};

// Installs the one CWxMessageHost; call once the wx application object exists.
void InstallWxMessageHost();
