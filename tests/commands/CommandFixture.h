#pragma once
// Shared set-up of the command tests: the topic fixture with the selector's lines over a plain
// vector, and trees written the way the selector shows them.
//
// A tree is written in line order: "A B+(b2 b1) C" puts A on the top line (the highest index)
// and C on the bottom line (index 0). A name with parentheses is a topic, "+" expanded and "-"
// collapsed; a name without is a file link.

#include <string>

#include "commands/CommandFrame.h"
#include "commands/CommandSupport.h"
#include "commands/TestCommandSelector.h"
#include "document/DocData.h"
#include "document/DocReadable.h"
#include "selector/SelectorLines.h"
#include "support/TestMessageHost.h"
#include "support/VectorSelectorList.h"
#include "topics/TopicFixture.h"

// Records the group questions of topic-wide commands and answers them.
class CRecordingTopicHost : public ITopicDialogs
{
public:
    int AskGroupConfirm(const std::string& question, const std::string&, const std::string&, uint32_t,
                        uint32_t& checks) override
    {
        questions.push_back(question);
        if (ticks)
            checks = ticks;
        return answer;
    }
    std::vector<std::string> questions;
    int answer = 1;
    uint32_t ticks = 0; // the choices the user ticks; 0 keeps those offered as ticked
};

class TreeCommandTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
        previousTopicHost = TopicsHost().dialogs.Install(&topicHost);
        InstallSelectorLines(&lines);
        root->SetExpanded(true);
        scope.lines = &lines;
        questions.showMessage = [this](const std::string& text, unsigned) {
            asked.push_back(text);
            return answer;
        };
    }
    void TearDown() override
    {
        ClearContextMenuElement();
        InstallSelectorLines(nullptr);
        TopicsHost().dialogs.Install(previousTopicHost);
        TopicTest::TearDown();
    }

    // Fills the root from a tree text and shows it.
    void Build(const std::string& text)
    {
        size_t at = 0;
        ReadChildren(root, text, at);
        lines.Rebuild(root);
    }
    // The tree below the root in the same notation.
    std::string Tree() { return Describe(root); }
    // The same without the expand marks.
    std::string Structure() { return Shape(Tree()); }
    static std::string Shape(std::string tree)
    {
        std::erase_if(tree, [](char c) { return c == '+' || c == '-'; });
        return tree;
    }

    // Adds notes ("caption=text", readable) below the topic's lines, in line order.
    void AddNotes(CCollectionData* topic, std::initializer_list<const char*> notes)
    {
        for (const char* entry : notes) {
            const std::string text = entry;
            auto* note = new CDocData;
            note->SetCaption(text.substr(0, text.find('=')));
            note->InsertTextAt(0, D(text.substr(text.find('=') + 1)));
            topic->InsertChild(0, note);
        }
        lines.Rebuild(root);
    }
    // The items of a topic in line order, "caption=text" (readable) for a note.
    static std::string Notes(CCollectionData* topic)
    {
        std::string out;
        for (int i = topic->GetChildCount(1) - 1; i >= 0; --i) {
            CElementData* child = topic->GetChild(i, 1);
            out += out.empty() ? "" : " | ";
            out += child->GetCaption();
            if (CDocData* note = child->AsDocument())
                out += "=" + R(note->GetTextRef());
        }
        return out;
    }

    CElementData* Find(const std::string& caption) { return FindIn(root, caption); }
    void MakeCurrent(const std::string& caption)
    {
        CElementData* e = Find(caption);
        ASSERT_NE(e, nullptr) << caption;
        e->MakeCurrent(false, false, 0);
        CElementData::CurrentElement = e;
    }
    // Selects the lines of the items named (two or more: a multi-selection).
    void Select(std::initializer_list<const char*> captions)
    {
        bool first = true;
        for (const char* caption : captions) {
            const int line = lines.FindElementLine(Find(caption), 2);
            ASSERT_GE(line, 0) << caption;
            if (first)
                lines.MultiSelection().SelectSingle(line);
            else
                lines.MultiSelection().Extend(line, false);
            first = false;
        }
    }
    std::string Current() { return CElementData::CurrentElement ? CElementData::CurrentElement->GetCaption() : "-"; }
    std::string Selected()
    {
        std::string out;
        for (const auto& entry : lines.MultiSelection().Entries())
            out += (out.empty() ? "" : " ") + entry.element.Get()->GetCaption();
        return out;
    }

    CTestUiLoop ui;
    CVectorSelectorList list;
    CSelectorLines lines{list};
    CCommandScope scope;
    CTestMessageHost questions;
    std::vector<std::string> asked;
    int answer = Msg::IdOk;
    CRecordingTopicHost topicHost;
    ITopicDialogs* previousTopicHost = nullptr;
    CInstalledTestSelector commandSelector;

private:
    static void ReadChildren(CCollectionData* topic, const std::string& text, size_t& at)
    {
        std::vector<CElementData*> shown; // line order: the first is the top child
        while (at < text.size() && text[at] != ')') {
            if (text[at] == ' ') {
                ++at;
                continue;
            }
            size_t end = at;
            while (end < text.size() && std::string(" ()+-").find(text[end]) == std::string::npos)
                ++end;
            const std::string name = text.substr(at, end - at);
            at = end;
            if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
                const bool expanded = text[at] == '+';
                ++at; // the "("
                ++at;
                CCollectionData* child = NewTopic(name);
                ReadChildren(child, text, at);
                ++at; // the ")"
                child->SetExpanded(expanded);
                shown.push_back(child);
            } else {
                shown.push_back(NewLink(name));
            }
        }
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            topic->AppendChild(*it);
    }
    static std::string Describe(CCollectionData* topic)
    {
        std::string out;
        for (int i = topic->GetChildCount(1) - 1; i >= 0; --i) {
            CElementData* child = topic->GetChild(i, 1);
            out += out.empty() ? "" : " ";
            out += child->GetCaption();
            if (CCollectionData* sub = child->AsCollection())
                out += std::string(sub->IsExpanded() ? "+" : "-") + "(" + Describe(sub) + ")";
        }
        return out;
    }
    static CElementData* FindIn(CCollectionData* topic, const std::string& caption)
    {
        for (int i = 0; i < topic->GetChildCount(1); ++i) {
            CElementData* child = topic->GetChild(i, 1);
            if (child->GetCaption() == caption)
                return child;
            if (CCollectionData* sub = child->AsCollection())
                if (CElementData* found = FindIn(sub, caption))
                    return found;
        }
        return nullptr;
    }
};
