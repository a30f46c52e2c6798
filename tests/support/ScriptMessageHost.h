#pragma once
// A message host that answers from a script: an ordered list of (part of the text expected,
// answer). A question the script does not expect next, an answer that is not among the
// question's buttons and a line left unasked fail the test. Every question asked is recorded.
// CTestKeptAnswers keeps "don't ask again" answers in memory in place of the settings.
// Both are installed for their lifetime.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/AppServices.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"

class CScriptMessageHost : public IMessageHost
{
public:
    struct Line {
        std::string textPart;
        int answer = Msg::IdCancel;
        bool dontAskAgain = false; // the box's "Don't show me again." ticked
    };

    explicit CScriptMessageHost(std::vector<Line> script = {}) : m_script(std::move(script)), m_previous(FoundationHost().messages.Install(this)) {}
    ~CScriptMessageHost() override
    {
        FoundationHost().messages.Install(m_previous);
        for (size_t i = m_next; i < m_script.size(); ++i)
            ADD_FAILURE() << "question never asked: \"" << m_script[i].textPart << "\"";
    }
    CScriptMessageHost(const CScriptMessageHost&) = delete;
    CScriptMessageHost& operator=(const CScriptMessageHost&) = delete;

    void Expect(const std::string& textPart, int answer, bool dontAskAgain = false)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_script.push_back({textPart, answer, dontAskAgain});
    }

    CAnswer Ask(const CQuestion& question) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        asked.push_back(question);
        if (m_next >= m_script.size()) {
            ADD_FAILURE() << "question not in the script: \"" << question.text << "\"";
            return {question.escapeAnswer, false};
        }
        const Line& line = m_script[m_next++];
        if (question.text.find(line.textPart) == std::string::npos) {
            ADD_FAILURE() << "expected a question with \"" << line.textPart << "\", asked \"" << question.text << "\"";
            return {question.escapeAnswer, false};
        }
        if (!question.HasAnswer(line.answer) && line.answer != question.escapeAnswer)
            ADD_FAILURE() << "answer " << line.answer << " is not a button of \"" << question.text << "\"";
        if (line.dontAskAgain && question.dontAskKey.empty())
            ADD_FAILURE() << "no \"don't ask again\" box on \"" << question.text << "\"";
        return {line.answer, line.dontAskAgain};
    }
    void ShowNotice(NoticeKind kind, const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        notices.push_back({kind, text});
    }

    std::vector<CQuestion> asked;
    std::vector<std::pair<NoticeKind, std::string>> notices;

private:
    std::mutex m_mutex;
    std::vector<Line> m_script;
    size_t m_next = 0;
    IMessageHost* m_previous;
};

class CTestKeptAnswers : public IAppServicesHost
{
public:
    CTestKeptAnswers() : m_previous(FoundationHost().appServices.Install(this)) {}
    ~CTestKeptAnswers() override { FoundationHost().appServices.Install(m_previous); }
    CTestKeptAnswers(const CTestKeptAnswers&) = delete;
    CTestKeptAnswers& operator=(const CTestKeptAnswers&) = delete;

    bool GetKeptAnswer(const std::string& key, int& answer) override
    {
        const auto found = kept.find(key);
        if (found == kept.end())
            return false;
        answer = found->second;
        return true;
    }
    void KeepAnswer(const std::string& key, int answer) override { kept[key] = answer; }

    std::map<std::string, int> kept;

private:
    IAppServicesHost* m_previous;
};
