#pragma once
// The message host of the program: message boxes and questions as dlgMessage boxes, notices as
// non-modal popup windows.

#include <wx/dialog.h>

#include "foundation/Messages.h"

class CWxMessageHost : public IMessageHost
{
public:
    int ShowMessage(const std::string& text, unsigned style) override;
    int AskWithButtons(const std::string& text, const std::vector<CMessageButton>& buttons,
                       const CMessageOptions& options) override;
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

// The buttons, default and icon of a message-box style word.
struct CStyleButtons {
    std::vector<CMessageButton> buttons;
    int icon = 0;
};
CStyleButtons ButtonsOfStyle(unsigned style);

// Installs the one CWxMessageHost; call once the wx application object exists.
void InstallWxMessageHost();
