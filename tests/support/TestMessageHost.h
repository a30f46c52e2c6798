#pragma once
// A message host whose answers a test chooses; an answer left empty is the default's. It is
// installed for its lifetime.

#include <functional>
#include <string>
#include <vector>

#include "foundation/Messages.h"

class CTestMessageHost : public IMessageHost
{
public:
    CTestMessageHost() : m_previous(SetMessageHost(this)) {}
    ~CTestMessageHost() override { SetMessageHost(m_previous); }
    CTestMessageHost(const CTestMessageHost&) = delete;
    CTestMessageHost& operator=(const CTestMessageHost&) = delete;

    std::function<int(const std::string&, unsigned)> showMessage;
    std::function<int(const std::string&, const std::vector<CMessageButton>&)> askWithButtons;

    int ShowMessage(const std::string& text, unsigned style) override
    {
        return showMessage ? showMessage(text, style) : IMessageHost::ShowMessage(text, style);
    }
    int AskWithButtons(const std::string& text, const std::vector<CMessageButton>& buttons,
                       const CMessageOptions& options) override
    {
        return askWithButtons ? askWithButtons(text, buttons) : IMessageHost::AskWithButtons(text, buttons, options);
    }
    void ShowNotice(NoticeKind kind, const std::string& text) override
    {
        notices.push_back({kind, text});
    }
    void HideNotices() override { ++hidden; }

    std::vector<std::pair<NoticeKind, std::string>> notices;
    int hidden = 0;

private:
    IMessageHost* m_previous;
};
