/*
 * Converts a filled form into a database and checks that its fields become columns and their texts
 * the cells of a single record. FillForm builds the form for both tests: one goes through
 * ConvertInto with a converter installed in the forms host, the other calls ConvertFormToDatabase
 * directly. The result takes the form's place in the parent, so the tests fetch it again through
 * root and leave the old form pointer alone.
 */
#include <memory>
#include <string>
#include <vector>

#include "database/DatabaseConvert.h"
#include "database/DatabaseFixture.h"
#include "forms/FormsHost.h"

namespace {

class CConversionHost : public IFormConversions
{
public:
    bool ConvertToDatabase(CFormData& form, bool asGrid) override { return ConvertFormToDatabase(form, asGrid); }
};

struct FieldCase {
    int typeCode;
    const char* caption;
    const char* text;
};

// Fields shown top first: Name, Count, Due.
CFormData* FillForm(CFormData* form)
{
    const FieldCase fields[] = {{ET_TEXT_FIELD, "Name", "Ann Lee"}, {ET_NUMERIC_FIELD, "Count", "42"},
                                {ET_DATE_FIELD, "Due", "3/14/2025"}};
    for (const FieldCase& c : fields) {
        CElementData* field = CreateElementOfType(c.typeCode);
        EXPECT_GE(field->AsField()->InsertIntoForm(form, c.caption, 20, 2, -2), 0);
        field->AsDocument()->SetText(c.text, false);
    }
    return form;
}

TEST_F(DatabaseTest, FormBecomesADatabaseOfOneRecordInItsPlace)
{
    root->AppendChild(NewTopic("Before"));
    CFormData* form = FillForm(AddForm("Order"));
    root->AppendChild(NewTopic("After"));
    // Position, captions and texts are saved now, because the form is gone after the conversion.
    const int index = root->IndexOf(form, 1);
    std::vector<std::string> captions, texts;
    // The last child is shown first, so walking from index 2 down to 0 yields Name, Count, Due.
    for (int i = form->GetChildCount() - 1; i >= 0; --i) {
        captions.push_back(form->GetChildAt(i)->GetCaption());
        texts.push_back(TextOf(form->GetChildAt(i)));
    }

    CConversionHost host;
    // The converter is a local object, so the previous one is kept and put back before this one
    // goes out of scope.
    auto* previous = FormsHost().conversions.Install(&host);
    EXPECT_EQ(form->ConvertInto(ET_DATABASE, 0), 1);
    FormsHost().conversions.Install(previous);

    CDatabaseData* db = root->GetChildAt(index)->AsDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_FALSE(db->IsGrid());
    ASSERT_EQ(db->GetRecordCount(), 1);
    ASSERT_EQ(db->GetColumnCount(), int(captions.size()));
    std::vector<std::string> shown, values;
    for (int g = 1; g <= db->GetColumnCount(); ++g) {
        CColumnData* column = db->GetColumn(db->ColumnIndexFromGridColumn(g));
        shown.push_back(column->GetCaption());
        EXPECT_EQ(column->GetCellCount(), 1);
        values.push_back(column->GetCellText(db->GetRecordCellIndex(0)));
    }
    // The field shown first in the form is the leftmost grid column.
    EXPECT_EQ(shown, captions);
    EXPECT_EQ(values, texts);
    // Rules out a match between two empty lists.
    EXPECT_EQ(texts.size(), 3u);
    EXPECT_EQ(root->GetChildCount(), 3) << "the form is gone";
    for (int i = 0; i < root->GetChildCount(); ++i)
        EXPECT_NE(root->GetChildAt(i)->GetTypeCode(), ET_FORM);
}

TEST_F(DatabaseTest, FormBecomesAGridAndADatabaseStaysADatabase)
{
    CFormData* form = FillForm(AddForm("Order"));
    ASSERT_TRUE(ConvertFormToDatabase(*form, true));
    CDatabaseData* db = root->GetChildAt(0)->AsDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(db->IsGrid());
    EXPECT_EQ(db->GetTypeName(), "Grid");
    CFormData orphan;
    EXPECT_FALSE(ConvertFormToDatabase(orphan, false)) << "without a parent nothing happens";
}

} // namespace
