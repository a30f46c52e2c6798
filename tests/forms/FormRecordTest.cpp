/*
 * Writes forms and fields as record bytes, reads them back and compares both the values and the
 * bytes of a second write. The round trip runs once per format version, given as a character code,
 * because the layout changes between versions. Other tests cover the list of plain forms, how new
 * fields are added, and the repair of damaged font descriptions and texts on reading. Elements
 * that are read back belong to the test, which holds them in unique_ptr.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "forms/FormFixture.h"
#include "document/DocText.h"
#include "email/EMailData.h"
#include "topics/CollData.h"
#include "support/RecordBytes.h"

namespace {

struct FieldCase {
    int typeCode;
    const char* caption;
    const char* text;
};

// The round trip inserts these in order and compares child i with entry i, so the order counts.
// Each text must be spelled as the field gives it back: the currency entry is expected as "12.5",
// not "12.50".
const FieldCase kFields[] = {
    {ET_TEXT_FIELD, "Name", "Ann Lee"},
    {ET_NUMERIC_FIELD, "Count", "42"},
    {ET_CURRENCY_FIELD, "Price", "12.5"},
    {ET_DATE_FIELD, "Due", "3/14/2025"},
    {ET_TIME_FIELD, "At", "12:30:00"},
};

class FormRoundTripTest : public FormTest, public ::testing::WithParamInterface<int>
{
};

} // namespace

// Below '7' no flag byte, below 'S' no field record, 'S'-'U' a zero flag word, from 'V' on the
// text-only choice, up to the current format.
INSTANTIATE_TEST_SUITE_P(Versions, FormRoundTripTest, ::testing::Values('6', 'R', 'S', 'U', 'V', ']'));

TEST_P(FormRoundTripTest, FormWithFieldsIsRewrittenByteForByteAndKeepsItsValues)
{
    const int version = GetParam();
    CFormData* form = AddForm("Order");
    for (const FieldCase& c : kFields) {
        CElementData* field = CreateElementOfType(c.typeCode);
        ASSERT_NE(field, nullptr);
        ASSERT_GE(field->AsField()->InsertIntoForm(form, c.caption, 20, 2, -2), 0);
        SetFieldText(field, c.text);
    }
    const std::vector<BYTE> first = Write(form, version);
    std::unique_ptr<CElementData> back(Read(first, version));
    ASSERT_NE(back, nullptr);
    CFormData* read = back->AsForm();
    ASSERT_NE(read, nullptr);
    // Stops the test on a wrong count, because the loop below uses the child index on kFields and
    // would run past the table if there were more children.
    ASSERT_EQ(read->GetChildCount(), int(std::size(kFields)));
    for (int i = 0; i < read->GetChildCount(); ++i) {
        CElementData* field = read->GetChildAt(i);
        EXPECT_EQ(field->GetTypeCode(), kFields[i].typeCode) << i;
        EXPECT_EQ(field->GetCaption(), kFields[i].caption);
        EXPECT_EQ(TextOf(field), kFields[i].text) << kFields[i].caption;
    }
    // The form was never told to print as boxes, so a true value can only come from reading. Of
    // the versions listed, '6' alone lies below '7' and expects it.
    EXPECT_EQ(read->GetPrintAsBoxes(), version < '7') << "old forms print as boxes";
    const std::vector<BYTE> again = Write(read, version);
    // Equal sizes are required first so that the byte loop cannot index past the end of again.
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(int(again[i]), int(first[i])) << "byte " << i << " of " << first.size();
}

TEST_F(FormTest, FormFlagsTravelInTheFlagByte)
{
    CFormData* form = AddForm("F");
    form->SetFieldMoving(true);
    form->SetPrintAsBoxes(true);
    std::unique_ptr<CElementData> back(Read(Write(form, ']'), ']'));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->AsForm()->GetFieldMoving());
    EXPECT_TRUE(back->AsForm()->GetPrintAsBoxes());
    EXPECT_EQ(back->AsForm()->GetTopicFlags() & CCollectionData::TF_AUTO_SORT, 0u) << "a form is never sorted";
}

// In an e-mail item from 'V' on the text goes in place of the cell value; the copy in the
// field record is the one that counts.
TEST_F(FormTest, FieldOfAnEMailCarriesItsTextOnlyFromV)
{
    struct Case {
        int version;
        bool textOnly;
    } const cases[] = {{'U', false}, {'V', true}, {']', true}};
    for (const Case& c : cases) {
        CEMailData mail;
        auto* field = new CStringField;
        ASSERT_GE(field->InsertIntoForm(&mail, "Subject", 20, 2, -2), 0);
        SetFieldText(field, "Hello there");
        const std::vector<BYTE> bytes = WriteRecordBytes(*field, c.version);
        // This field is in no form, which is why writing it again below gives the record as it
        // looks outside an e-mail.
        CStringField back;
        ReadRecordBytes(back, bytes, c.version);
        EXPECT_EQ(TextOf(&back), "Hello there") << char(c.version);
        const std::vector<BYTE> plain = WriteRecordBytes(back, c.version); // outside the e-mail
        // A size difference shows that the e-mail changed the layout: for 'U' both records must be
        // equally long, for 'V' and ']' they must differ.
        EXPECT_EQ(plain.size() != bytes.size(), c.textOnly) << char(c.version);
    }
}

TEST_F(FormTest, OnlyPlainFormsAreListed)
{
    CFormData* form = AddForm("Listed");
    EXPECT_NE(std::find(theFormList.begin(), theFormList.end(), form), theFormList.end());
    // Despite its name the call works both ways here: false takes the form off theFormList and
    // true puts it back.
    form->PrepareForDeletion(false);
    EXPECT_EQ(std::find(theFormList.begin(), theFormList.end(), form), theFormList.end());
    form->PrepareForDeletion(true);
    EXPECT_NE(std::find(theFormList.begin(), theFormList.end(), form), theFormList.end());

    // An e-mail and a kind built on it.
    class CEMailKind : public CEMailData
    {
    };
    CEMailData mail;
    CEMailKind article;
    // The call that put the plain form back on the list must leave an e-mail, or a class derived
    // from it, off it.
    for (CFormData* other : {static_cast<CFormData*>(&mail), static_cast<CFormData*>(&article)}) {
        other->PrepareForDeletion(true);
        EXPECT_EQ(std::find(theFormList.begin(), theFormList.end(), other), theFormList.end());
    }
    // From here on form serves only as an address to look for in the list and is not dereferenced.
    root->RemoveChild(form, true);
    EXPECT_EQ(std::find(theFormList.begin(), theFormList.end(), form), theFormList.end());
}

TEST_F(FormTest, NewFieldsAreAppendedAndShownFirst)
{
    CFormData* form = AddForm("F");
    ASSERT_NE(form->NewStringField(false, "A"), nullptr);
    ASSERT_NE(form->NewDateField(false, "B"), nullptr);
    ASSERT_EQ(form->GetChildCount(), 2);
    // The newer field has the higher index; display runs from the highest index down, so "B" is
    // shown before "A".
    EXPECT_EQ(form->GetChildAt(1)->GetCaption(), "B");
    EXPECT_EQ(form->GetChildAt(1)->GetTypeCode(), ET_DATE_FIELD);
    EXPECT_TRUE(form->HasOnlyFields());
    CCollectionData topic;
    EXPECT_EQ(topic.NewStringField(false, "A"), nullptr) << "a plain topic holds no fields";
}

TEST_F(FormTest, NewCurrencyFieldHoldsZero)
{
    CCurrencyField field;
    EXPECT_EQ(TextOf(&field), "0.00");
    EXPECT_EQ(field.GetProperty().GetKind(), FK_CURRENCY);
}

// A field whose cell carries a damaged font description (an unclosed command, or one with zero
// bytes, as fuzzing found in a date field's record) put that description before its text at every
// read: from the second write on, the record is the same and the text is a valid note text.
TEST_F(FormTest, AFieldWithADamagedFontReadsToTheSameRecordFromItsSecondWrite)
{
    // The literals are split after \x01 because F is a hex digit and would be taken into the
    // escape. The second string needs its explicit length, as construction from a plain pointer
    // would stop at the first zero byte; 11 counts the ten bytes written plus the literal's own
    // terminator.
    const std::string damaged[] = {std::string("\x01" "F"), std::string("\x01" "F\0\0\0\x06\0\0\x01\x02", 11),
                                   std::string("\x01" "F12-:Arial")};
    for (int typeCode : {ET_TEXT_FIELD, ET_CURRENCY_FIELD, ET_DATE_FIELD}) {
        for (const std::string& font : damaged) {
            SCOPED_TRACE(std::to_string(typeCode) + " " + std::to_string(font.size()));
            std::unique_ptr<CElementData> field(CreateElementOfType(typeCode));
            ASSERT_NE(field, nullptr);
            SetFieldText(field.get(), typeCode == ET_DATE_FIELD ? "3/14/2025" : "12");
            field->AsField()->GetProperty().SetFontDescription(font);
            // 93 is the character code of ']', the version the other tests write as a character.
            std::unique_ptr<CElementData> back(Read(Write(field.get(), 93), 93));
            ASSERT_NE(back, nullptr);
            // The first read may still change the record, so the comparison starts with the bytes
            // written after it.
            const std::vector<BYTE> second = Write(back.get(), 93);
            std::unique_ptr<CElementData> again(Read(second, 93));
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(Write(again.get(), 93), second);
            std::string text = again->AsDocument()->GetTextRef();
            // RepairDocumentText works on text in place, so the copy taken before it shows whether
            // anything had to be repaired.
            const std::string read = text;
            int32_t caret = 0, anchor = -1;
            DocText::RepairDocumentText(text, nullptr, caret, anchor, true);
            EXPECT_EQ(text, read) << "the field's text is a valid note text";
        }
    }
}

// A "Korvane Element" block from another program whose texts hold zero bytes and the end marker
// in the middle (patched into the bytes): the notes and fields it brings hold valid note texts,
// the field's cell text included, a field inside a form too.
TEST_F(FormTest, AnOutsideElementBlockBringsValidTextsInNotesAndFields)
{
    const std::string sound = "ABCDEFGH";
    // Exactly as long as sound, eight bytes, so patching it in shifts nothing and any length
    // stored in the block still fits. The literal is split after \x17 because E and F are hex
    // digits.
    const std::string damaged("A\0C\x17" "EF\x01H", 8);
    const auto valid = [](const std::string& text) {
        std::string repaired = text;
        int32_t caret = 0, anchor = -1;
        DocText::RepairDocumentText(repaired, nullptr, caret, anchor, true);
        return repaired == text;
    };
    for (int kind : {ET_NOTE, ET_TEXT_FIELD, ET_FORM}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<CElementData> item;
        // A plain pointer to whichever element is written: item owns the note or single field, but
        // stays empty for the form, which AddForm supplies.
        CElementData* holder = nullptr;
        if (kind == ET_FORM) {
            CFormData* form = AddForm("Order");
            CElementData* field = CreateElementOfType(ET_TEXT_FIELD);
            ASSERT_GE(field->AsField()->InsertIntoForm(form, "Name", 20, 2, -2), 0);
            SetFieldText(field, sound);
            holder = form;
        } else {
            item.reset(CreateElementOfType(kind));
            SetFieldText(item.get(), sound);
            holder = item.get();
        }
        std::vector<BYTE> block;
        ASSERT_TRUE(WriteElementBlock(holder, 0, block));
        int patched = 0;
        // Replaces each copy of the text in the block. std::copy returns the position after the
        // patch, so the next search goes on from there.
        for (auto at = block.begin(); (at = std::search(at, block.end(), sound.begin(), sound.end())) != block.end();
             ++patched)
            at = std::copy(damaged.begin(), damaged.end(), at);
        // Without at least one replacement the block would be undamaged and the checks below would
        // prove nothing.
        ASSERT_GT(patched, 0);
        std::unique_ptr<CElementData> read(ReadElementFromGlobalMemory(block, 93));
        ASSERT_NE(read, nullptr);
        CElementData* note = kind == ET_FORM ? read->GetChildAt(0) : read.get();
        ASSERT_NE(note, nullptr);
        ASSERT_NE(note->AsDocument(), nullptr);
        EXPECT_TRUE(valid(note->AsDocument()->GetTextRef()));
        if (note->AsField()) {
            // The end marker is added for the check because the cell's text is fetched on its own,
            // unlike the document text above.
            EXPECT_TRUE(valid(note->AsField()->GetProperty().GetText(1) + '\x17')) << "the cell's text";
        }
    }
}
