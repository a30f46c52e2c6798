#pragma once
// The message host of the program: questions as dlgMessage boxes (CGenericDialog for a style's
// buttons with a "don't ask again" key), notices queued for the popup warnings (PopupWarning.h).

#include "foundation/Messages.h"

class CWxMessageHost : public IMessageHost
{
public:
    CAnswer Ask(const CQuestion& question) override;
    void ShowNotice(NoticeKind kind, const std::string& text) override;
    void HideNotices() override;
};

// Installs the one CWxMessageHost; call once the wx application object exists.
void InstallWxMessageHost();
