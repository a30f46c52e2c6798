#pragma once
// Editing tests: a fixture that gives the note of DocEditDoubles.h an undo stack and replays
// undo and redo step by step.

#include <string>
#include <vector>

#include "document/DocEditDoubles.h"
#include "document/DocTestSupport.h"
#include "document/DocUndo.h"
#include "document/DocViewIface.h"
#include "platform/Types.h"

class EditTest : public DocTest
{
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        DocumentHost().editor.Install(&host);
        theDocEditSettings = CDocEditSettings();
        theOverwriteMode = false;
        theDragStepOpen = false;
        theDocUndoRedo = new doc_undo_redo(&doc);
    }
    void TearDown() override
    {
        delete theDocUndoRedo;
        theDocUndoRedo = nullptr;
        theOverwriteMode = false;
        DocumentHost().editor.Uninstall();
        DocTest::TearDown();
    }

    size_t UndoCount() const { return theDocUndoRedo->GetUndoList().operations.size(); }
    size_t RedoCount() const { return theDocUndoRedo->GetRedoList().operations.size(); }

    void Type(const std::string& keys)
    {
        for (char c : keys) {
            doc.OnChar(static_cast<unsigned char>(c));
            Snap();
        }
    }
    void Key(int vk, bool shift = false, bool ctrl = false)
    {
        const CDocKeyState keys{shift, ctrl};
        if (!doc.PreTranslateKey(vk, false, 0, keys))
            doc.OnKeyDown(vk, keys);
        Snap();
    }
    void Char(int ch, const CDocKeyState& keys = {})
    {
        doc.OnChar(ch, keys);
        Snap();
    }

    // Remembers the text after each action that recorded undo operations, so that the actions
    // can be undone and redone one by one.
    void Start(const std::string& readable)
    {
        delete theDocUndoRedo;
        theDocUndoRedo = new doc_undo_redo(&doc);
        doc.Set(readable);
        m_states = {{0, doc.Text()}};
    }
    void Snap()
    {
        if (m_states.empty())
            return;
        const size_t n = UndoCount();
        if (n > m_states.back().first)
            m_states.push_back({n, doc.Text()});
        else if (n == m_states.back().first && n > 0)
            m_states.back().second = doc.Text();
    }
    // Undoes every action, checking each intermediate text, then redoes them all.
    void ReplayUndoRedo()
    {
        ASSERT_EQ(m_states.back().first, UndoCount());
        const std::string final = doc.Text();
        for (size_t i = m_states.size() - 1; i > 0; --i) {
            for (size_t k = m_states[i - 1].first; k < m_states[i].first; ++k)
                ASSERT_TRUE(theDocUndoRedo->Undo()) << i;
            EXPECT_EQ(doc.Text(), m_states[i - 1].second) << "after undoing action " << i;
        }
        EXPECT_FALSE(theDocUndoRedo->Undo());
        for (size_t i = 1; i < m_states.size(); ++i) {
            for (size_t k = m_states[i - 1].first; k < m_states[i].first; ++k)
                ASSERT_TRUE(theDocUndoRedo->Redo()) << i;
            EXPECT_EQ(doc.Text(), m_states[i].second) << "after redoing action " << i;
        }
        EXPECT_EQ(doc.Text(), final);
        EXPECT_FALSE(theDocUndoRedo->Redo());
    }

    TestDoc doc;
    FixedWidthHost host;

private:
    std::vector<std::pair<size_t, std::string>> m_states; // undo count and text
};
