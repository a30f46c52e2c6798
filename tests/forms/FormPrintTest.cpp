/*
 * Prints small forms into a recording draw context and checks the text calls it collected: which
 * labels and values were drawn, where, and in which font weight. The fixture sets up print
 * environments and a test printing host, and a test then builds a form, starts a job, prints the
 * form and looks the drawn strings up in the recording.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "forms/FormFixture.h"
#include "support/ScopedHost.h"
#include "support/TestPrintContext.h"
#include "views/DocViewHosts.h"

namespace {

class FormPrintTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        AllocatePrintEnvironments();
        RegisterNoteViews();
    }
    // Works backwards through SetUp, with the base fixture last because the rest was built on top
    // of it.
    void TearDown() override
    {
        DocumentHost().viewLink.Uninstall();
        DocumentHost().editor.Uninstall();
        FreePrintEnvironments();
        FormTest::TearDown();
    }
    // A failed insertion is reported but does not stop the test, so the text is still set and the
    // field still returned.
    CElementData* Field(CFormData* form, int typeCode, const std::string& caption, const std::string& text)
    {
        CElementData* field = CreateElementOfType(typeCode);
        EXPECT_GE(field->AsField()->InsertIntoForm(form, caption, 20, 2, -2), 0);
        SetFieldText(field, text);
        return field;
    }
    // Finds the first text call whose whole string equals text, so "Name" does not find "Name:".
    // The result points into job.dc.calls, so job must outlive it; it is null when nothing
    // matches.
    static const CRecordingDrawContext::Call* Drawn(const CTestPrintContext& job, const std::string& text)
    {
        for (const auto& call : job.dc.calls)
            if (call.kind == CRecordingDrawContext::Call::Text && call.text == text)
                return &call;
        return nullptr;
    }

    CTestPrintingHost printing;
    // Must stay declared after printing: members are destroyed in reverse order, so this holder of
    // its address goes first.
    CScopedHost<IPrintingHost> installed{ElementsHost().printing, &printing};
};

} // namespace

// Labels end with one ":", are right-aligned on one edge in weights no heavier than 1000, and a
// label at the left has its value on its line, a label above has it below.
TEST_F(FormPrintTest, LabelsLineUpRightAlignedBesideOrAboveTheirValues)
{
    CFormData* form = AddForm("Order");
    Field(form, ET_TEXT_FIELD, "Name", "Ann");
    CElementData* phone = Field(form, ET_NUMERIC_FIELD, "Phone number:", "555");
    phone->SetBold(true);
    CElementData* note = Field(form, ET_TEXT_FIELD, "Note", "later");
    note->SetCaptionPosition(1);

    CTestPrintContext job(*GetPrintEnvironment(0));
    ASSERT_TRUE(job.StartJob("form", false));
    ASSERT_EQ(form->PrintItem(job), 1);
    EXPECT_EQ(form->CountPrintItems(true), 1);

    const auto* name = Drawn(job, "Name:");
    const auto* number = Drawn(job, "Phone number:");
    const auto* noteLabel = Drawn(job, "Note:");
    ASSERT_TRUE(name && number && noteLabel) << job.AllText();
    EXPECT_EQ(Drawn(job, "Phone number::"), nullptr);
    // Extents depend on the selected font, so each label is measured in the font it was drawn
    // with.
    job.dc.SelectFont(name->font);
    const int nameRight = name->x + job.dc.TextExtent("Name:");
    job.dc.SelectFont(number->font);
    EXPECT_EQ(number->x + job.dc.TextExtent("Phone number:"), nameRight) << "one right edge";
    EXPECT_EQ(name->font.lfWeight, 800);
    EXPECT_EQ(number->font.lfWeight, 1000) << "a bold caption's doubled weight stops at 1000";

    const auto* ann = Drawn(job, "Ann");
    const auto* later = Drawn(job, "later");
    ASSERT_TRUE(ann && later) << job.AllText();
    EXPECT_GT(ann->x, nameRight) << "the value beside its label";
    EXPECT_GT(later->y, noteLabel->y) << "the value below a label above";
    EXPECT_LT(later->x, nameRight);
    // First shown first: the last field inserted is printed first.
    EXPECT_LT(noteLabel->y, number->y);
    EXPECT_LT(number->y, name->y);
}

TEST_F(FormPrintTest, AFormPrintedAsBoxesPrintsAsItsTopic)
{
    CFormData* form = AddForm("Order");
    Field(form, ET_TEXT_FIELD, "Name", "Ann");
    form->SetPrintAsBoxes(true);
    CTestPrintContext job(*GetPrintEnvironment(0));
    ASSERT_TRUE(job.StartJob("form", false));
    form->PrintItem(job);
    EXPECT_EQ(Drawn(job, "Name:"), nullptr) << job.AllText();
}
