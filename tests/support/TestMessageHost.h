#pragma once
// A message host whose answers a test chooses; an answer left empty is the default's. It is
// installed for its lifetime.

#include <functional>
#include <string>
#include <vector>

#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"

class CTestMessageHost : public IMessageHost
{
public:
    CTestMessageHost() : m_previous(FoundationHost().messages.Install(this)) {}
    ~CTestMessageHost() override { FoundationHost().messages.Install(m_previous); }
    CTestMessageHost(const CTestMessageHost&) = delete;
    CTestMessageHost& operator=(const CTestMessageHost&) = delete;

    std::function<int(const std::string&, unsigned)> showMessage;
    std::function<int(const std::string&, const std::vector<CMessageButton>&)> askWithButtons;

    // A question made from a style goes to showMessage, one with buttons of its own to
    // askWithButtons.
    CAnswer Ask(const CQuestion& question) override
    {
        if (question.style >= 0 && showMessage)
            return {showMessage(question.text, static_cast<unsigned>(question.style)), false};
        if (question.style < 0 && askWithButtons)
            return {askWithButtons(question.text, question.buttons), false};
        return IMessageHost::Ask(question);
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
