// A note changed into a text, numeric, date or currency field in its place: the text comes along
// as typed, also when it is no value of the kind, and keeps it over a write and read.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppSettings.h"
#include "forms/FormFixture.h"
#include "support/ScriptMessageHost.h"

namespace {

class NoteFieldTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        m_saved = theAppSettings;
        theAppSettings.warnInvalidFieldText = 1;
    }
    void TearDown() override
    {
        theAppSettings = m_saved;
        FormTest::TearDown();
    }
    CDocData* AddNote(CFormData* form, const std::string& caption, const std::string& text)
    {
        auto* note = static_cast<CDocData*>(CreateElementOfType(ET_NOTE));
        note->SetCaption(caption);
        note->SetText(text, false);
        EXPECT_GE(form->InsertChild(0, note, false), 0);
        return note;
    }

private:
    CAppSettings m_saved;
};

} // namespace

TEST_F(NoteFieldTest, TheFieldKeepsTheNotesTextAsTypedAndUndoesBack)
{
    struct Case {
        int target;
        const char* text;
        bool asksDate;
    } const cases[] = {
        {ET_TEXT_FIELD, "Ann Lee", false},    {ET_NUMERIC_FIELD, "42", false}, {ET_NUMERIC_FIELD, "abc", false},
        {ET_CURRENCY_FIELD, "abc", false},    {ET_DATE_FIELD, "3/14/2025", false},
        {ET_DATE_FIELD, "abc", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.target) + " " + c.text);
        CFormData* form = AddForm("F");
        form->SetStamp(0x1234 + c.target); // undo finds the form by its stamp
        AddNote(form, "Below", "b");
        CDocData* note = AddNote(form, "Converted", c.text);
        AddNote(form, "Above", "a");
        const uint32_t stamp = note->GetStamp();
        CScriptMessageHost messages;
        if (c.asksDate) messages.Expect("is not a valid date", Msg::IdOk);
        note->MakeCurrent(false, false, 0); // the item changed is the current one, as the user changes it
        ASSERT_TRUE(note->CanChangeInto(c.target));
        ASSERT_EQ(note->ChangeInto(c.target, 0), 1);
        CElementData* field = form->GetChildAt(1);
        ASSERT_NE(field, note);
        EXPECT_EQ(field->GetTypeCode(), c.target);
        EXPECT_EQ(field->GetCaption(), "Converted");
        EXPECT_EQ(field->GetStampRaw(), stamp);
        EXPECT_EQ(TextOf(field), c.text);
        // Written in the formats since storage flags; read back after the undo (the copies carry
        // the same stamps), the text is still as typed.
        std::vector<std::pair<int, std::vector<BYTE>>> written;
        for (int version : {'U', 'X', ']'})
            written.emplace_back(version, Write(form, version));
        ASSERT_TRUE(DoUndo());
        EXPECT_EQ(form->GetChildAt(1)->GetTypeCode(), ET_NOTE);
        EXPECT_EQ(TextOf(form->GetChildAt(1)), c.text);
        for (const auto& [version, bytes] : written) {
            std::unique_ptr<CElementData> back(Read(bytes, version));
            ASSERT_NE(back, nullptr) << char(version);
            CElementData* read = back->AsCollection()->GetChildAt(1);
            EXPECT_EQ(read->GetTypeCode(), c.target) << char(version);
            EXPECT_EQ(TextOf(read), c.text) << char(version);
        }
    }
}

TEST_F(NoteFieldTest, CancellingTheDateQuestionLeavesTheNote)
{
    CFormData* form = AddForm("F");
    form->SetStamp(0x1234);
    CDocData* note = AddNote(form, "When", "someday");
    CScriptMessageHost messages;
    messages.Expect("is not a valid date", Msg::IdCancel);
    EXPECT_EQ(note->ChangeInto(ET_DATE_FIELD, 0), 0);
    EXPECT_EQ(form->GetChildAt(0), note);
    EXPECT_EQ(TextOf(note), "someday");
}
