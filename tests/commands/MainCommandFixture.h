/*
 * Gives each test a fresh tree and a known set of hosts, and takes both away again. SetUp
 * registers the document model, installs the hosts and the thread context, and only then creates
 * the root; TearDown empties the undo lists and drops the pointers to items before it deletes the
 * root, and restores the hosts last. Between the two, a test fills the tree with AddTopic and
 * AddNote, picks an item with MakeCurrent and reads what the host and the selector recorded.
 */
#pragma once
// Shared set-up of the command tests: a root topic with hosts that answer the questions and
// record what the commands asked of the selector.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/CommandFrame.h"
#include "commands/TestCommandSelector.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "support/ElementHosts.h"
#include "support/TestMessageHost.h"
#include "topics/CollData.h"
#include "topics/TopicsUndoHost.h"
#include "topics/Undo.h"

// One object plays several host roles, so a test sets all answers and reads all records in one
// place. The answers are plain fields that may be changed in the middle of a test.
class CMainCommandTestHost : public IElementHost,
                             public CTopicsUndoHost,
                             public IElementRecycleBinHost,
                             public IElementEMailGridHost
{
public:
    CElementData* GetRecycleBin() override { return recycleBin; }
    bool IsFilterModeOn() override { return filterMode; }
    void Beep() override { ++beeps; }
    // Never blocks for input. The texts of all questions are kept, but the buttons only of the
    // latest one.
    int ShowDeleteDialog(CDeleteDialogRequest& request) override
    {
        deleteQuestions.push_back(request.text);
        deleteButtons = request.buttons;
        return deleteAnswer;
    }

    // With useRecycleBin on, deleted items are offered to the Recycle Bin (only counted here).
    bool CanUseRecycleBin(CElementData*) override { return useRecycleBin && recycleBin; }
    // Depends on the flag alone, whereas CanUseRecycleBin also needs a recycleBin: with the flag
    // on and no bin set, this says true and the other false.
    bool IsAutoRecycleBinOn() override { return useRecycleBin; }
    void TakeIntoRecycleBin(CElementData*, CElementData*, CElementData*, int) override { ++recycleBinTakes; }
    bool PasteRichTextAsPlainText() override { return richTextAsPlainText; }
    bool EditEMailGrid(CElementData* topic) override
    {
        gridEdits.push_back(topic);
        return true;
    }

    CTestRootFile root;
    CElementData* recycleBin = nullptr;
    bool useRecycleBin = false;
    int recycleBinTakes = 0;
    bool filterMode = false;
    bool richTextAsPlainText = false;
    int beeps = 0;
    std::vector<CElementData*> gridEdits;
    int deleteAnswer = 6; // Yes
    std::vector<std::string> deleteQuestions;
    std::vector<CMessageButton> deleteButtons;
};

class MainCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterDocumentModel();
        InstallElementHosts(&host);
        SetThreadContext(&m_context);
        // The selector is reached through a global host, so the previous one is kept and put back
        // in TearDown.
        m_previousSelector = CommandsHost().selector.Install(&selector);
        root = new CCollectionData;
        root->SetCaption("Overview");
        root->SetExpanded(true);
        host.root = root;
    }
    void TearDown() override
    {
        // Undo and redo steps may refer to items of the tree, so they go while the tree still
        // exists.
        ClearUndoList();
        ClearRedoList();
        ClearContextMenuElement();
        // This pointer is static and outlives the test; left alone, it would point into the
        // deleted tree when the next test starts.
        CElementData::CurrentElement = nullptr;
        delete root;
        host.root = nullptr;
        CommandsHost().selector.Install(m_previousSelector);
        RestoreElementHosts();
        SetThreadContext(nullptr);
    }

    // The new topic belongs to the tree once it is appended. TearDown deletes only the root, so
    // tests must not delete what this or AddNote returns.
    CCollectionData* AddTopic(CCollectionData* parent, const std::string& caption, bool expanded = true)
    {
        auto* topic = new CCollectionData;
        topic->SetCaption(caption);
        topic->SetExpanded(expanded);
        EXPECT_EQ(parent->AppendChild(topic), INSERT_OK);
        return topic;
    }
    CDocData* AddNote(CCollectionData* parent, const std::string& caption)
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        EXPECT_EQ(parent->AppendChild(note), INSERT_OK);
        return note;
    }
    static void MakeCurrent(CElementData* item) { item->MakeCurrent(true, false, 0); }

    // The captions of a topic's children as the selector shows them, top line first.
    static std::vector<std::string> Lines(CCollectionData* topic)
    {
        std::vector<std::string> out;
        // Child indexes run from the bottom line up: of three children, index 2 is the top line
        // and 0 the bottom one, hence the backward loop.
        for (int i = topic->GetChildCount(1) - 1; i >= 0; --i)
            out.push_back(topic->GetChild(i, 1)->GetCaption());
        return out;
    }

    // These are members, so they are constructed before SetUp installs their addresses and
    // destroyed only after TearDown has withdrawn them.
    CMainCommandTestHost host;
    CTestCommandSelector selector;
    CTestMessageHost messages;
    CGlobalData m_context;
    CCollectionData* root = nullptr;

private:
    ICommandSelector* m_previousSelector = nullptr;
};
