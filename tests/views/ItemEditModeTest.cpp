// Edit mode of items: entering and leaving, read-only items, and the question before an item
// bound to an external file inside a folder link is edited.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/DocData.h"
#include "document/DocViewIface.h"
#include "elements/ElementsHost.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"
#include "topics/ElementKinds.h"
#include "views/DocViewHosts.h"
#include "topics/TopicStandIns.h"
#include "support/ElementHosts.h"

namespace {

class EditHosts : public IElementHost, public IElementViewHost, public IMessageHost
{
public:
    CTestRootFile root;
    int pane = 1;
    int answer = Msg::IdNo;
    std::vector<std::string> questions;
    int entered = 0, left = 0;

    int GetActivePane() override { return pane; }
    void SetActivePane(int p) override { pane = p; }
    CAnswer Ask(const CQuestion& question) override
    {
        if (question.style < 0)
            return IMessageHost::Ask(question);
        questions.push_back(question.text);
        return {answer, false};
    }
    // A window of its own for every item that asks for one.
    CElementView* CreateView(CElementData* element) override
    {
        element->SetView(reinterpret_cast<CElementView*>(&m_views[m_next++ % 8]));
        return element->GetView();
    }
    bool IsKnownView(CElementView*) override { return true; }
    void DestroyView(CElementData* element) override { element->SetView(nullptr); }
    void OnViewEnterEdit(CElementView*) override { ++entered; }
    void OnViewExitEdit(CElementView*) override { ++left; }
    // The workspace update carries the edit-mode requests out.
    void RefreshActiveView() override
    {
        ++refreshes;
        CarryOutEditModeRequest();
    }
    int refreshes = 0;

private:
    int m_views[8] = {};
    int m_next = 0;
};

class ItemEditMode : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterDocumentModel();
        m_hosts.root = &m_root;
        ElementsHost().application.Install(&m_hosts);
        ElementsHost().views.Install(&m_hosts);
        FoundationHost().messages.Install(&m_hosts);
        m_note = new CDocData;
        ASSERT_EQ(m_root.AppendChild(m_note), 0);
    }
    void TearDown() override
    {
        // A note left in edit mode holds its undo list.
        if (CElementData* current = CElementData::CurrentElement)
            current->ExitEditMode();
        for (CElementData* e : {static_cast<CElementData*>(m_note), static_cast<CElementData*>(m_linked)})
            if (e)
                e->SetView(nullptr);
        CElementData::CurrentElement = nullptr;
        CarryOutEditModeRequest(); // without a current item: only forgets a request
        CElementData::ConfirmedExternalItem = nullptr;
        ElementsHost().application.Uninstall();
        ElementsHost().views.Uninstall();
        FoundationHost().messages.Uninstall();
    }

    // A note bound to an external file inside a folder link (the root of a tree of its own).
    CDocData* ExternalNote()
    {
        m_link = std::make_unique<CTestFolderLink>();
        m_hosts.root = m_link.get();
        auto* note = new CDocData;
        note->SetExternalFileRaw("/home/u/notes/plan.txt", 0);
        EXPECT_EQ(m_link->AppendChild(note), 0);
        m_linked = note;
        return note;
    }

    EditHosts m_hosts;
    CCollectionData m_root;
    CDocData* m_note = nullptr;
    CDocData* m_linked = nullptr;
    std::unique_ptr<CTestFolderLink> m_link;
};

TEST_F(ItemEditMode, EnteringTwiceDoesNothingTheSecondTime)
{
    EXPECT_TRUE(m_note->EnterEditMode());
    EXPECT_EQ(CElementData::CurrentElement, m_note);
    EXPECT_EQ(m_hosts.pane, 2);
    EXPECT_NE(m_note->GetView(), nullptr);
    EXPECT_FALSE(m_note->EnterEditMode());
    EXPECT_EQ(m_hosts.entered, 1);
    EXPECT_TRUE(m_note->ExitEditMode());
    EXPECT_EQ(m_hosts.pane, 1);
    EXPECT_EQ(m_hosts.left, 1);
    EXPECT_FALSE(m_note->ExitEditMode()); // not in edit mode any more
}

TEST_F(ItemEditMode, AReadOnlyItemBecomesCurrentWithoutEditMode)
{
    m_note->SetReadOnly(true);
    EXPECT_FALSE(m_note->EnterEditMode());
    EXPECT_EQ(CElementData::CurrentElement, m_note);
    EXPECT_EQ(m_hosts.pane, 1);
}

TEST_F(ItemEditMode, TheExternalFileQuestionIsAskedAgainAfterANo)
{
    CDocData* note = ExternalNote();
    m_hosts.answer = Msg::IdNo;
    EXPECT_FALSE(note->EnterEditMode());
    ASSERT_EQ(m_hosts.questions.size(), 1u);
    EXPECT_EQ(m_hosts.questions[0], "/home/u/notes/plan.txt\nAre you sure you want to edit the external file?");
    // The next edit is asked about again, not let through.
    m_hosts.answer = Msg::IdYes;
    EXPECT_TRUE(note->EnterEditMode());
    EXPECT_EQ(m_hosts.questions.size(), 2u);
    note->ExitEditMode();
    // The confirmed item is not asked about again.
    EXPECT_TRUE(note->EnterEditMode());
    EXPECT_EQ(m_hosts.questions.size(), 2u);
}

TEST_F(ItemEditMode, ItemsOutsideFolderLinksAreNeverAsked)
{
    m_note->SetExternalFileRaw("/home/u/other.txt", 0);
    EXPECT_TRUE(m_note->EnterEditMode());
    EXPECT_TRUE(m_hosts.questions.empty());
}

TEST_F(ItemEditMode, TheNextWorkspaceUpdateCarriesOutTheLastRequest)
{
    m_note->MakeCurrent(false, false, 0);
    RequestEnterEditMode(false);
    EXPECT_EQ(m_hosts.entered, 0) << "only asked";
    CarryOutEditModeRequest();
    EXPECT_EQ(m_hosts.entered, 1);
    EXPECT_EQ(m_hosts.pane, 2);
    EXPECT_FALSE(IsEnterEditModeRequested());

    // A later request replaces an earlier one.
    RequestEnterEditMode(false);
    RequestExitEditMode();
    EXPECT_FALSE(IsEnterEditModeRequested());
    CarryOutEditModeRequest();
    EXPECT_EQ(m_hosts.left, 1);
    EXPECT_EQ(m_hosts.pane, 1);

    // Asked with a refresh, the workspace updates at once.
    RequestEnterEditMode(true);
    EXPECT_EQ(m_hosts.refreshes, 1);
    EXPECT_EQ(m_hosts.entered, 2);
}

// Esc in a note without a selection leaves edit mode: at once, or at the second Esc with the
// ESC commands on.
TEST_F(ItemEditMode, EscInANoteLeavesEditMode)
{
    RegisterNoteViews();
    const bool savedDoubleEscape = theDocEditSettings.doubleEscape;
    for (const bool doubleEscape : {false, true}) {
        SCOPED_TRACE(doubleEscape ? "ESC commands on" : "ESC commands off");
        theDocEditSettings.doubleEscape = doubleEscape;
        m_hosts.left = 0;
        m_note->MakeCurrent(false, false, 0);
        RequestEnterEditMode(false);
        CarryOutEditModeRequest();
        ASSERT_EQ(m_hosts.pane, 2);
        m_note->OnChar(27);
        if (doubleEscape) {
            EXPECT_FALSE(IsExitEditModeRequested()) << "the first Esc only arms the ESC commands";
            m_note->OnChar(27);
        }
        EXPECT_TRUE(IsExitEditModeRequested());
        CarryOutEditModeRequest();
        EXPECT_EQ(m_hosts.left, 1);
        EXPECT_EQ(m_hosts.pane, 1);
    }
    theDocEditSettings.doubleEscape = savedDoubleEscape;
    DocumentHost().editor.Uninstall();
    DocumentHost().viewLink.Uninstall();
}

TEST(EditModeRequests, SettingThePaneTheRequestLeadsToLeavesNoneOpen)
{
    IElementHost host;
    RequestEnterEditMode(false);
    host.SetActivePane(1);
    EXPECT_TRUE(IsEnterEditModeRequested());
    host.SetActivePane(2);
    EXPECT_FALSE(IsEnterEditModeRequested());
    RequestExitEditMode();
    host.SetActivePane(1);
    EXPECT_FALSE(IsExitEditModeRequested());
}

} // namespace
