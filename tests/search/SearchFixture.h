#pragma once
// A small tree of topics and notes under a root, with a host that answers the root and the
// filter mode, for the search tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "search/Search.h"
#include "search/SearchHost.h"
#include "support/ElementHosts.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

class CSearchTestHost : public IElementHost
{
public:
    bool IsFilterModeOn() override { return filterMode; }
    void SetFilterModeFlag(bool on) override { filterMode = on; }

    CTestRootFile root;
    bool filterMode = false;
};

// A key poll that asks for a pause at every n-th question.
class CPausingPoll : public ISearchKeyPoll
{
public:
    explicit CPausingPoll(int every) : m_every(every) {}
    bool ShouldPause() override { return m_every > 0 && ++m_asked % m_every == 0; }

private:
    int m_every;
    int m_asked = 0;
};

class SearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallElementHosts(&host);
        SetThreadContext(&m_context);
        RegisterDocumentModel();
        CCollectionData::ClearSpecialTopics();
        root = new CCollectionData;
        root->SetCaption("Root");
        host.root = root;
    }
    void TearDown() override
    {
        SearchHost().keyPoll.Uninstall();
        ClearUndoList();
        ClearRedoList();
        CElementData::CurrentElement = nullptr;
        delete root;
        host.root = nullptr;
        CCollectionData::ClearSpecialTopics();
        RestoreElementHosts();
        SetThreadContext(nullptr);
    }

    static CDocData* Note(CCollectionData* parent, const std::string& caption, const std::string& text = "")
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        if (!text.empty()) note->SetText(text, false);
        parent->AppendChild(note);
        return note;
    }
    static CCollectionData* Topic(CCollectionData* parent, const std::string& caption)
    {
        auto* topic = new CCollectionData;
        topic->SetCaption(caption);
        parent->AppendChild(topic);
        return topic;
    }
    static bool IsHit(CElementData* item) { return item->HasState(State::SearchHit1); }
    // The captions of the notes below the topic that the last search found, in walk order.
    static std::vector<std::string> Hits(CCollectionData* topic)
    {
        std::vector<std::string> out;
        for (int i = topic->GetChildCount(1) - 1; i >= 0; --i) {
            CElementData* child = topic->GetChild(i, 1);
            if (CCollectionData* sub = child->AsCollection()) {
                for (const std::string& s : Hits(sub)) out.push_back(s);
            } else if (IsHit(child)) {
                out.push_back(child->GetCaption());
            }
        }
        return out;
    }

    CSearchTestHost host;
    CGlobalData m_context;
    CCollectionData* root = nullptr;
};
