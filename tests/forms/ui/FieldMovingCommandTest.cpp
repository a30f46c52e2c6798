// Disable Field Moving/Deleting (1341): its state for each item and the lock it toggles, with a
// caption edit in the selector ended around it and begun again.
#include "forms/FormFixture.h"

#include "commands/TestCommandSelector.h"
#include "forms/ui/FieldMovingCommand.h"

namespace {

// Puts a counting selector in place of the real one, so the tests can tell how often a caption
// edit was ended and begun.
class FieldMovingCommandTest : public FormTest
{
protected:
    CInstalledTestSelector installed;
    // Refers into the member above, which must therefore be declared first.
    CTestCommandSelector& selector = installed.selector;
};

} // namespace

TEST_F(FieldMovingCommandTest, OnForAnEditableFormCheckedWhileItsFieldsAreLocked)
{
    CFormData* form = AddForm("Form");
    auto* note = new CDocData;
    root->AppendChild(note);
    CFormData* locked = AddForm("Locked");
    // True means locked, as the expected check mark below shows, although the name reads the other
    // way.
    locked->SetFieldMoving(true);
    CFormData* readOnly = AddForm("Read-only");
    readOnly->SetReadOnly(true);
    struct Case {
        CElementData* item;
        bool enabled;
        bool checked;
    } const cases[] = {
        {form, true, false}, {locked, true, true}, {readOnly, false, false}, {note, false, false}, {nullptr, false, false},
    };
    for (const Case& c : cases) {
        CItemCommandState state;
        // The state starts as the opposite of what is expected, so a value the update leaves unset
        // makes the case fail, also for the note and for no item.
        state.enabled = !c.enabled;
        state.checked = !c.checked;
        UpdateFieldMovingCommand(c.item, state);
        EXPECT_EQ(state.enabled, c.enabled) << (c.item ? c.item->GetCaption() : "none");
        EXPECT_EQ(state.checked, c.checked) << (c.item ? c.item->GetCaption() : "none");
    }
}

TEST_F(FieldMovingCommandTest, TogglesTheLockAndPausesACaptionEdit)
{
    CFormData* form = AddForm("Form");
    RunFieldMovingCommand(form);
    EXPECT_TRUE(form->GetFieldMoving());
    EXPECT_EQ(selector.endEdits + selector.beginEdits, 0) << "no edit to pause";

    // With an edit open, the command must end it once and begin it once around the change.
    selector.editing = true;
    RunFieldMovingCommand(form);
    EXPECT_FALSE(form->GetFieldMoving());
    EXPECT_EQ(selector.endEdits, 1);
    EXPECT_EQ(selector.beginEdits, 1);

    auto* note = new CDocData;
    root->AppendChild(note);
    RunFieldMovingCommand(note);
    // The edit still counts as open, so an unchanged count shows that a note is turned away before
    // the selector is touched.
    EXPECT_EQ(selector.endEdits, 1) << "not a form: nothing happens";
}
