/*
 * Writes a form with four kinds of fields to a data file, closes it, loads it into a second file
 * object and compares the texts, so nothing can come from objects still in memory.
 */
#include <string>
#include <vector>

#include "datafiles/FileData.h"
#include "forms/FormFixture.h"

// A form kept in a data file: the fields' texts come back through their values.
TEST_F(FormTest, FieldsKeepTheirTextsInADataFile)
{
    RegisterDataFileKinds();
    const std::string path = m_folder + "/Forms.kvb";
    struct Case {
        int typeCode;
        const char* text;
    } const cases[] = {{ET_TEXT_FIELD, "Ann"}, {ET_NUMERIC_FIELD, "42"}, {ET_DATE_FIELD, "3/14/2025"},
                       {ET_CURRENCY_FIELD, "12.5"}};
    {
        CFileData made;
        made.SetCaption("Forms");
        ASSERT_EQ(made.CreateNew(true, path.c_str()), 0);
        auto* form = static_cast<CFormData*>(CreateElementOfType(ET_FORM));
        form->SetCaption("Order");
        ASSERT_GE(made.AppendChild(form), 0);
        for (const Case& c : cases) {
            CElementData* field = CreateElementOfType(c.typeCode);
            ASSERT_GE(field->AsField()->InsertIntoForm(form, "F", 20, 2, -2), 0);
            SetFieldText(field, c.text);
        }
        // Zero means success for CreateNew, Save and LoadWithProgress, while the insert calls
        // report failure with a negative number.
        ASSERT_EQ(made.Save(true), 0);
        made.Close(false);
    }
    CFileData file;
    file.SetPath(path);
    ASSERT_EQ(file.LoadWithProgress(OF_NO_CREATE), 0);
    CFormData* back = nullptr;
    // The child array may hold empty entries, and the form is found by its kind, not by position.
    for (CElementData* child : file.GetChildArray())
        if (child && child->AsForm())
            back = child->AsForm();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetChildCount(), int(std::size(cases)));
    for (int i = 0; i < back->GetChildCount(); ++i) {
        CFieldData* field = back->GetChildAt(i)->AsField();
        ASSERT_NE(field, nullptr);
        // The value is asked for before the text is read, so the comparison sees the text as it
        // stands after that call. Child i matches row i because fields keep their insertion order.
        field->GetProperty();
        EXPECT_EQ(TextOf(field), cases[i].text) << cases[i].typeCode;
    }
    file.Close(false);
}
