// Entering and leaving edit mode: the document undo stack, the element-level undo step of the
// whole edit and the armoured-text flag.
#include "DocEditSupport.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"
#include "support/ElementHosts.h"
#include "topics/TopicsUndoHost.h"
#include "topics/Undo.h"

#include <utility>
#include <vector>

namespace {

// Unlike EditTest, this fixture makes no document undo stack: theDocUndoRedo has to come from
// OnEnterEdit, and the tests below check that it does and that it is gone after OnExitEdit. The
// note sits in a collection so that it is edited as an element of a tree, with both global undo
// lists emptied beforehand.
class EditModeTest : public DocTest
{
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        InstallElementHosts(&m_host);
        SetThreadContext(&m_context);
        DocumentHost().editor.Install(&host);
        ClearUndoList();
        ClearRedoList();
        RegisterDocumentModel();
        root = new CCollectionData;
        note = new TestDoc;
        ASSERT_EQ(root->InsertChild(0, note), INSERT_OK);
    }
    void TearDown() override
    {
        // The undo records go first, while the tree and the installed hosts still exist.
        ClearUndoList();
        ClearRedoList();
        // A test that stops between entering and leaving leaves a stack behind; deleting null is
        // harmless.
        delete theDocUndoRedo;
        theDocUndoRedo = nullptr;
        delete root;
        DocumentHost().editor.Uninstall();
        SetThreadContext(nullptr);
        RestoreElementHosts();
        DocTest::TearDown();
    }

    CTopicsUndoHost m_host;
    CGlobalData m_context;
    FixedWidthHost host;
    CCollectionData* root = nullptr;
    // A child of root once inserted, so TearDown deletes root alone.
    TestDoc* note = nullptr;
};

TEST_F(EditModeTest, TheNoteInEditModeIsKnownUntilTheEditEndsAndTheEndIsJournalled)
{
    struct JournalHost : IElementDataFileHost {
        void JournalChange(CElementData* element, int kind) override { changes.push_back({element, kind}); }
        std::vector<std::pair<CElementData*, int>> changes;
    } journal;
    // Install hands back the host it replaces. It is put back at the end because journal lives on
    // this test's stack.
    IElementDataFileHost* previous = ElementsHost().dataFiles.Install(&journal);
    note->Set("ab^c$");
    EXPECT_EQ(GetDocumentInEditMode(), nullptr);
    note->OnEnterEdit();
    EXPECT_EQ(GetDocumentInEditMode(), note);
    note->OnChar('x');
    // Fatal on purpose, since back() on an empty vector is undefined.
    ASSERT_FALSE(journal.changes.empty());
    EXPECT_EQ(journal.changes.back(), (std::pair<CElementData*, int>{note, 0})) << "typing is a plain change";
    note->OnExitEdit();
    EXPECT_EQ(GetDocumentInEditMode(), nullptr);
    EXPECT_EQ(journal.changes.back(), (std::pair<CElementData*, int>{note, 1})) << "the end of the edit";

    auto* other = new TestDoc;
    ASSERT_EQ(root->InsertChild(1, other), INSERT_OK);
    other->OnEnterEdit();
    root->RemoveChild(other, true);
    EXPECT_EQ(GetDocumentInEditMode(), nullptr) << "a note destroyed while edited is forgotten";
    // OnExitEdit did not run for the destroyed note, so the test disposes of the edit's stack
    // itself.
    delete theDocUndoRedo;
    theDocUndoRedo = nullptr;
    ElementsHost().dataFiles.Install(previous);
}

TEST_F(EditModeTest, AnEditWithoutChangesLeavesNoElementUndoStep)
{
    note->Set("ab^c$");
    // The record made on entering is provisional: the count goes from before to before + 1 and
    // returns to before when nothing was typed.
    const int before = GetUndoRecordCount();
    note->OnEnterEdit();
    ASSERT_NE(theDocUndoRedo, nullptr);
    EXPECT_EQ(theDocUndoRedo->GetOwner(), note);
    EXPECT_EQ(GetUndoRecordCount(), before + 1);
    EXPECT_TRUE(note->OnExitEdit());
    EXPECT_EQ(theDocUndoRedo, nullptr);
    EXPECT_EQ(GetUndoRecordCount(), before);
}

TEST_F(EditModeTest, TypingLeavesOneElementUndoStepThatRestoresTheNote)
{
    note->Set("ab^c$");
    note->SetRetainEditState(false);
    note->OnEnterEdit();
    note->OnChar('x');
    note->OnChar('y');
    // Consecutive characters join one operation, so two keys give a size of 1, not 2.
    EXPECT_EQ(theDocUndoRedo->GetUndoList().operations.size(), 1u);
    note->OnExitEdit();
    EXPECT_EQ(note->Text(), "abxyc$");
    // Typing moved the caret from 2 to 4; with the edit state not retained, leaving puts it at 0.
    EXPECT_EQ(note->GetCaret(), 0);
    ASSERT_EQ(GetUndoRecordCount(), 1);
    ASSERT_NE(GetUndoListHead()->GetKept(), nullptr);
    // The record keeps a copy of the note from before the edit, hence "abc$" without the typed
    // "xy".
    EXPECT_EQ(R(GetUndoListHead()->GetKept()->AsDocument()->GetTextRef()), "abc$");
}

TEST_F(EditModeTest, ArmouredTextIsMarkedOnlyWhenComplete)
{
    struct Case { const char* text; bool armoured; };
    // The second case has a BEGIN line without its END line, which is not enough for the flag.
    const Case cases[] = {
        {"x\r-----BEGIN KORVANE ENCRYPTED MESSAGE-----\rAAAA\r-----END KORVANE ENCRYPTED MESSAGE-----\r$", true},
        {"x\r-----BEGIN KORVANE ENCRYPTED MESSAGE-----\rAAAA\r$", false},
        {"-----BEGIN PGP MESSAGE-----\rq\r-----END PGP MESSAGE-----$", true},
    };
    for (const Case& c : cases) {
        note->Set(std::string("^") + c.text);
        note->OnEnterEdit();
        EXPECT_EQ((note->GetDocFlags() & DOCF_ARMOURED) != 0, c.armoured) << c.text;
        if (c.armoured) {
            const std::string& t = note->GetTextRef();
            // Puts the caret just behind the line end of the BEGIN line, inside the armoured
            // block. In the PGP case that line has 27 characters, so the caret lands on 28, the
            // 'q', where typing must change nothing.
            note->SetCaret(static_cast<int32_t>(t.find('\r', t.find("-----BEGIN"))) + 1);
            const std::string before = note->Text();
            note->OnChar('z');
            EXPECT_EQ(note->Text(), before) << c.text;
        }
        note->OnExitEdit();
    }
    // With the lock off, even the complete block of the first case gets no flag. The setting is
    // global and outlives the test, so it is set back below.
    theDocEditSettings.lockEncryptedText = false;
    note->Set(std::string("^") + cases[0].text);
    note->OnEnterEdit();
    EXPECT_EQ(note->GetDocFlags() & DOCF_ARMOURED, 0u);
    note->OnExitEdit();
    theDocEditSettings.lockEncryptedText = true;
}

TEST_F(EditModeTest, NoteWindowsGrowAndShrinkOnlyWhenAsked)
{
    note->Set("^ab$");
    note->OnEnterEdit();
    note->OnExitEdit();
    EXPECT_EQ(host.expanded + host.contracted, 0);
    theDocEditSettings.expandNotes = theDocEditSettings.contractNotes = true;
    note->OnEnterEdit();
    note->OnExitEdit();
    // Resets the global settings before the checks; the counters in host keep their values.
    theDocEditSettings = CDocEditSettings();
    EXPECT_EQ(host.expanded, 1);
    EXPECT_EQ(host.contracted, 1);
}

TEST_F(EditModeTest, TextFormsJumpToTheFirstFieldAndTrackChangesEndsOverwrite)
{
    note->Set("^ab$");
    note->SetRetainEditState(false);
    note->SetSupportTextForms(true);
    theOverwriteMode = true;
    note->SetTrackChanges(true);
    // Set again after SetTrackChanges, so that overwrite mode is surely on when the edit starts
    // and the false below comes from OnEnterEdit.
    theOverwriteMode = true;
    note->OnEnterEdit();
    EXPECT_EQ(host.posted, std::vector<int>{661});
    EXPECT_FALSE(theOverwriteMode);
    note->OnExitEdit();
}

} // namespace
