/*
 * Exercises list and check-box fields inside forms, together with the cell property that holds
 * their value, choice and font. Fields are put into a form of the fixture, then saved and read,
 * cloned, merged, edited, converted or asked for their menu, and the outcome is read back from the
 * form's children. A conversion or an undo can replace objects in the tree, so the tests fetch the
 * child again instead of trusting the old pointer. Lookups, note conversions, messages and menus
 * are swapped through hosts for the length of a scope.
 */
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "cells/CellsHost.h"
#include "document/DocData.h"
#include "document/DocumentHost.h"
#include "elements/ElementsHost.h"
#include "elements/ContextMenu.h"
#include "forms/CellFields.h"
#include "forms/CheckBoxField.h"
#include "forms/FormFixture.h"
#include "forms/ListField.h"
#include "foundation/ColorPalette.h"
#include "foundation/RtfString.h"
#include "support/RecordBytes.h"
#include "support/ScopedHost.h"
#include "support/ScriptMessageHost.h"
#include "topics/Undo.h"

namespace {

// Not in alphabetical order, so a list re-sorted on the way through a file would differ from it.
const CStringList kColours = {"red", "green", "blue"};
// A font command as the cells write it.
std::string FontText(const char* face)
{
    CCellProperty property;
    LOGFONT font = property.GetFontStruct();
    // snprintf cuts a long face name to the size of the field and always ends it with a null.
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face);
    // A COLORREF keeps red in its lowest byte, so this is pure red.
    property.SetFont(font, 0x0000FF);
    return property.GetFontDescription();
}
// Built before main runs, so FontText can rely on no fixture or host.
const std::string kFont = FontText("Arial");

class CellFieldTest : public FormTest
{
protected:
    // Puts the list into the form first, then gives it values and a choice. The values must come
    // before the index, which points into them; -1 means no choice.
    CComboBoxField* AddList(CFormData* form, const std::string& caption, const CStringList& values, int chosen)
    {
        auto* list = static_cast<CComboBoxField*>(CreateElementOfType(ET_LIST_FIELD));
        EXPECT_GE(list->InsertIntoForm(form, caption, 20, 2, -2), 0);
        list->SetListValues(values);
        list->SetListIndex(chosen);
        return list;
    }
    CCheckBoxField* AddCheck(CFormData* form, const std::string& caption, bool checked)
    {
        auto* box = static_cast<CCheckBoxField*>(CreateElementOfType(ET_CHECKBOX_FIELD));
        EXPECT_GE(box->InsertIntoForm(form, caption, 20, 2, -2), 0);
        // For false nothing is set at all, so the box keeps the unresolved value of a new one
        // instead of an explicit "not ticked".
        if (checked)
            box->GetProperty().SetCheck(true, false);
        return box;
    }
    // Reads through the field's own accessors, so it also shows the entries that a lookup list
    // takes from its column.
    static CStringList ValuesOf(CComboBoxField* list)
    {
        CStringList out;
        for (int i = 0; i < list->GetListCount(); ++i)
            out.push_back(list->GetListItem(i));
        return out;
    }
    static void ExpectSameBytes(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
    {
        // The sizes must agree before the loop indexes both vectors. A failed ASSERT leaves only
        // this helper, not the calling test, and the first differing byte ends the comparison.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(int(a[i]), int(b[i])) << "byte " << i << " of " << a.size();
    }
};

// A column of the lookup map, as the database answers it.
class CFakeLookups : public ICellLookups
{
public:
    explicit CFakeLookups(const CStringList& values)
    {
        m_column.SetListValues(values, true);
    }
    // Every call for the known column returns the same property with its choice moved: cell 102
    // selects entry 2, and cell 0 selects nothing (-1). A pointer from an earlier call therefore
    // shows the choice of the latest one.
    CCellProperty* FindLookupProperty(std::uint32_t columnId, std::uint32_t sourceCellId) override
    {
        if (columnId != kColumnId)
            return nullptr;
        m_column.SetListIndex(sourceCellId == 0 ? -1 : int(sourceCellId - kFirstCell), false);
        return &m_column;
    }
    // The reverse mapping: entry 2 gives cell 102. An unknown column or an entry out of range
    // gives 0, which FindLookupProperty takes as no choice.
    std::uint32_t GetLookupCellId(std::uint32_t columnId, int entry) override
    {
        return columnId == kColumnId && entry >= 0 && entry < m_column.GetListCount() ? kFirstCell + uint32_t(entry) : 0;
    }
    static constexpr std::uint32_t kColumnId = 0x5150;
    // Must not be 0, because that id stands for no cell.
    static constexpr std::uint32_t kFirstCell = 100;

private:
    CCellProperty m_column;
};

// The parameter is the format version, a character passed as int.
class ListRecordTest : public CellFieldTest, public ::testing::WithParamInterface<int>
{
};

} // namespace

// Before 'H' values and choice only, 'H' to 'R' also the font text, from 'S' the cell record.
INSTANTIATE_TEST_SUITE_P(Versions, ListRecordTest, ::testing::Values('6', 'G', 'H', 'R', 'S', ']'));

TEST_P(ListRecordTest, ListFieldIsRewrittenByteForByteAndKeepsValuesChoiceAndFont)
{
    const int version = GetParam();
    CFormData* form = AddForm("Paint");
    CComboBoxField* list = AddList(form, "Colour", kColours, 1);
    list->GetProperty().SetFontDescription(kFont);
    // Differs from the choice of 1, so mixing up default and choice would be noticed.
    list->GetProperty().SetListDefault(2);
    // New lists are sorted, so the flag has to be cleared to tell a stored value from the initial
    // one.
    list->SetSorted(false);
    AddCheck(form, "Glossy", true);

    const std::vector<BYTE> first = Write(form, version);
    // The form that was read hangs in no tree, so the test owns it.
    std::unique_ptr<CElementData> back(Read(first, version));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->AsCollection()->GetChildCount(), 2);
    CComboBoxField* read = back->AsCollection()->GetChildAt(0)->AsListField();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(ValuesOf(read), kColours);
    EXPECT_EQ(read->GetListIndex(), 1);
    EXPECT_EQ(read->GetCaption(), "Colour");
    // Versions '6' and 'G' carry no font text and come back with an empty one.
    EXPECT_EQ(read->GetFontDescription(), version >= 'H' ? kFont : std::string());
    EXPECT_EQ(read->GetProperty().GetListDefault(), version >= 'S' ? 2 : -1) << "old formats keep no default";
    EXPECT_EQ(read->GetProperty().GetListSorted(), version < 'S') << "old formats come back sorted";
    CCheckBoxField* box = back->AsCollection()->GetChildAt(1)->AsCheckBoxField();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->GetCheck());
    EXPECT_EQ(box->GetProperty().GetValueType(), CVT_CHECK);
    // Writing the read form again must give the same bytes, so nothing this version stores was
    // lost or altered in reading.
    ExpectSameBytes(Write(back.get(), version), first);
}

TEST_F(CellFieldTest, LookupListSavedBeforeSReadsBackAsItsOwnListOfThatMoment)
{
    CFakeLookups lookups({"Ann", "Bob", "Cy"});
    // Declared after the lookups, so it is destroyed first and the host no longer points at them
    // when they go.
    CScopedHost scoped(CellsHost().lookups, static_cast<ICellLookups*>(&lookups));
    CFormData* form = AddForm("Contact");
    CComboBoxField* list = AddList(form, "Who", {}, -1);
    // The list was made with no values of its own; from here its entries come from the column.
    list->GetProperty().SetLookupColumn(CFakeLookups::kColumnId);
    list->SetListIndex(2);
    ASSERT_EQ(ValuesOf(list), (CStringList{"Ann", "Bob", "Cy"}));
    ASSERT_EQ(list->GetListIndex(), 2);
    // The choice is remembered as a cell of the column: index 2 is cell 100 + 2.
    ASSERT_EQ(list->GetProperty().GetLookupRecord(), CFakeLookups::kFirstCell + 2);

    // The same form is saved in the last version before 'S' and in the newest one tested, to
    // compare what is left of the lookup.
    std::unique_ptr<CElementData> old(Read(Write(form, 'R'), 'R'));
    std::unique_ptr<CElementData> now(Read(Write(form, ']'), ']'));
    ASSERT_TRUE(old && now);
    CComboBoxField* own = old->AsCollection()->GetChildAt(0)->AsListField();
    // The old format has no place for the link, so the three names become ordinary values and the
    // choice an ordinary index.
    EXPECT_FALSE(own->GetProperty().IsLookupList());
    EXPECT_EQ(ValuesOf(own), (CStringList{"Ann", "Bob", "Cy"}));
    EXPECT_EQ(own->GetListIndex(), 2);
    CComboBoxField* lookup = now->AsCollection()->GetChildAt(0)->AsListField();
    EXPECT_TRUE(lookup->GetProperty().IsLookupList());
    EXPECT_EQ(lookup->GetProperty().GetLookupRecord(), CFakeLookups::kFirstCell + 2);
}

TEST_F(CellFieldTest, NewFieldsStartEmptyWithTheirCaptionAtTheLeft)
{
    CComboBoxField list;
    EXPECT_EQ(list.GetListCount(), 0);
    EXPECT_EQ(list.GetListIndex(), -1);
    EXPECT_EQ(list.GetProperty().GetListDefault(), -1);
    EXPECT_TRUE(list.GetProperty().GetListSorted());
    EXPECT_EQ(list.GetCaptionPosition(), 2);
    list.SetInGridEditor(true);
    // While the list serves as a grid's editor it offers no toolbar items; leaving that mode below
    // brings them back.
    EXPECT_EQ(list.GetItemToolbarFlags(), 0);
    CCheckBoxField box;
    EXPECT_FALSE(box.GetCheck());
    // A new box reads as not ticked, but it has not been given a value yet.
    EXPECT_FALSE(box.GetProperty().HasValueResolved());
    EXPECT_EQ(box.GetCaptionPosition(), 2);
    // 25 is the 0x19 expected of the list further down: both fields offer the same items.
    EXPECT_EQ(box.GetItemToolbarFlags(), 25 | ITB_PALETTE);
    list.SetInGridEditor(false);
    EXPECT_EQ(list.GetItemToolbarFlags(), 0x19 | ITB_PALETTE);
}

TEST_F(CellFieldTest, NoteTextIsCutAtCarriageReturnsIntoValues)
{
    struct Case {
        std::string text;
        CStringList values;
    };
    // A carriage return ends a value, so one at the end adds no empty entry, while two in a row do
    // leave an empty one between them. A leading font command is not part of the first value.
    const Case cases[] = {
        {"a\rb\r", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\r\rb\r", {"a", "", "b"}},
        {"", {}},
        {kFont + "x\ry\r", {"x", "y"}},
    };
    for (const Case& c : cases) {
        CDocData note;
        note.SetText(c.text, false);
        note.SetCaption("Note");
        CComboBoxField list(note);
        EXPECT_EQ(ValuesOf(&list), c.values) << c.text;
        EXPECT_EQ(list.GetCaption(), "Note");
    }
}

TEST_F(CellFieldTest, ListFieldBecomesANoteOfItsValuesUnderItsFont)
{
    CFormData* form = AddForm("F");
    CComboBoxField* list = AddList(form, "L", {"x", "y"}, 0);
    list->GetProperty().SetFontDescription(kFont);
    // From here the form holds a note in the list's place, so the result is fetched from the form
    // and not through list.
    ASSERT_NE(list->ChangeInto(ET_NOTE, 0), 0);
    CDocData* note = form->GetChildAt(0)->AsDocument();
    ASSERT_NE(note, nullptr);
    std::string text = note->GetTextRef();
    EXPECT_EQ(GetFirstFontCommand(text, true), kFont);
    // Each value is closed by a carriage return, the last one too, which is the form
    // NoteTextIsCutAtCarriageReturnsIntoValues splits again.
    EXPECT_NE(text.find("x\ry\r"), std::string::npos) << text;
    ASSERT_TRUE(DoUndo());
    EXPECT_NE(form->GetChildAt(0)->AsListField(), nullptr);
}

TEST_F(CellFieldTest, MergingAppendsTheOtherValuesAndKeepsTheChoice)
{
    CFormData* form = AddForm("F");
    CComboBoxField* a = AddList(form, "A", {"one", "two"}, 1);
    CComboBoxField* b = AddList(form, "B", {"three"}, 0);
    ASSERT_TRUE(a->MergeFrom(b));
    EXPECT_EQ(ValuesOf(a), (CStringList{"one", "two", "three"}));
    // The values of b went behind those of a, so index 1 still means "two".
    EXPECT_EQ(a->GetListIndex(), 1);
    EXPECT_EQ(a->GetText(), "two");
}

// Entering and leaving edit mode leaves one undo step only when the mark or choice changed.
TEST_F(CellFieldTest, EditModeLeavesAnUndoStepOnlyForAChange)
{
    CFormData* form = AddForm("F");
    CCheckBoxField* box = AddCheck(form, "Done", false);
    CComboBoxField* list = AddList(form, "Pick", kColours, 0);
    ClearUndoList();
    struct Step {
        const char* name;
        std::function<void()> edit;
        int records;
    };
    // The steps share one box and build on each other: the first two leave it clear, and the last
    // leaves it ticked, which the check after the undo counts on.
    const Step steps[] = {
        {"box untouched", [&] {}, 0},
        {"box clicked twice", [&] { box->SetCheckByUser(true); box->SetCheckByUser(false); }, 0},
        {"box clicked", [&] { box->SetCheckByUser(true); }, 1},
    };
    for (const Step& s : steps) {
        // Clears what the previous step left, so the count below speaks for this step alone.
        ClearUndoList();
        box->OnEnterEditMode();
        s.edit();
        box->OnExitEditMode();
        // Compared as none or some, because one undo step may consist of several records.
        EXPECT_EQ(GetUndoRecordCount() > 0, s.records > 0) << s.name;
    }
    ClearUndoList();
    list->OnEnterEditMode();
    // Setting the choice it already has is an edit call without a change.
    list->SetListIndex(0);
    list->OnExitEditMode();
    EXPECT_EQ(GetUndoRecordCount(), 0) << "same choice";
    list->OnEnterEditMode();
    list->SetListIndex(2);
    list->OnExitEditMode();
    EXPECT_GT(GetUndoRecordCount(), 0) << "new choice";
    ASSERT_TRUE(DoUndo());
    // Undo puts a snapshot of the whole form back, so form, box and list are not used any more and
    // the tree is walked again from root.
    ASSERT_EQ(root->GetChildCount(), 1);
    CCollectionData* restored = root->GetChildAt(0)->AsCollection();
    ASSERT_NE(restored, nullptr) << "the form's snapshot comes back";
    CComboBoxField* back = restored->GetChildAt(1)->AsListField();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetListIndex(), 0) << "undo gives the choice back";
    EXPECT_TRUE(restored->GetChildAt(0)->AsCheckBoxField()->GetCheck()) << "one step: the box stays as it was left";
}

TEST_F(CellFieldTest, ReadOnlyBoxKeepsItsMark)
{
    CFormData* form = AddForm("F");
    CCheckBoxField* box = AddCheck(form, "Done", false);
    // The attribute is set on the form, not on the box, and the box obeys it.
    form->SetAttributesRaw(form->GetAttributes() | Attr::ReadOnly);
    EXPECT_FALSE(box->SetCheckByUser(true));
    EXPECT_FALSE(box->GetCheck());
}

// The entry after the sixteen palette colours gives the field font's own colour back.
TEST_F(CellFieldTest, SeventeenthColourResetsToTheFieldFontColour)
{
    CCheckBoxField box;
    CComboBoxField list;
    // Taken before any colour is applied, as the value that the reset must reach.
    const COLORREF fontColour = box.GetProperty().GetTextColor();
    ASSERT_TRUE(box.ApplyColorCommand(3));
    ASSERT_TRUE(list.ApplyColorCommand(3));
    EXPECT_EQ(box.GetProperty().GetTextColor(), COLORREF(GetPaletteColor(3)));
    // 0 to 15 pick a palette colour and 16 is the reset; 17 and -1 lie outside and are refused.
    EXPECT_TRUE(box.ApplyColorCommand(16));
    EXPECT_TRUE(list.ApplyColorCommand(16));
    EXPECT_EQ(box.GetProperty().GetTextColor(), fontColour);
    EXPECT_EQ(list.GetProperty().GetTextColor(), fontColour);
    EXPECT_FALSE(box.ApplyColorCommand(17));
    EXPECT_FALSE(box.ApplyColorCommand(-1));
}

TEST_F(CellFieldTest, FieldsCopyCompareAndTakeAttributes)
{
    CFormData* form = AddForm("F");
    CComboBoxField* list = AddList(form, "L", kColours, 2);
    list->SetEmptyFirstEntry(true);
    // Sets a second flag beside the empty first entry, to show that the clone leaves this one out.
    list->SetInGridEditor(true);
    std::unique_ptr<CElementData> copy(list->Clone());
    CComboBoxField* clone = copy->AsListField();
    EXPECT_EQ(ValuesOf(clone), kColours);
    EXPECT_EQ(clone->GetListIndex(), 2);
    EXPECT_EQ(clone->GetFlags(), uint32_t(CComboBoxField::LF_EMPTY_FIRST)) << "only the empty first entry is copied";
    // The two still count as equal although their flags differ in the grid editor bit; a different
    // choice makes them unequal.
    EXPECT_TRUE(list->IsSameAs(clone));
    clone->SetListIndex(0);
    EXPECT_FALSE(list->IsSameAs(clone));

    CCheckBoxField* box = AddCheck(form, "B", true);
    CCheckBoxField other;
    // Besides the looks, the mark itself is taken over.
    other.CopyAttributes(box);
    EXPECT_TRUE(other.GetCheck());
}

// A check box and a list follow the fields' one date rule; a list's choice carries over.
TEST_F(CellFieldTest, ConversionsTakeTheValueAndFollowTheDateRule)
{
    CAppSettings saved = theAppSettings;
    // The question about invalid dates is asked under this setting, so it is switched on here and
    // all settings are put back at the end.
    theAppSettings.warnInvalidFieldText = 1;
    CFormData* form = AddForm("F");
    CCheckBoxField* box = AddCheck(form, "Done", true);
    {
        CScriptMessageHost messages;
        // The scripted answer to the question that a ticked box raises, since its value is no
        // date.
        messages.Expect("is not a valid date", Msg::IdCancel, false);
        EXPECT_EQ(box->ChangeInto(ET_DATE_FIELD, 0), 0) << "Cancel keeps the box";
    }
    // A refused conversion leaves the very same object in the form.
    EXPECT_EQ(form->GetChildAt(0), box);
    ASSERT_NE(box->ChangeInto(ET_LIST_FIELD, 0), 0);
    CComboBoxField* list = form->GetChildAt(0)->AsListField();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCaption(), "Done");
    EXPECT_EQ(list->GetProperty().GetValueType(), CVT_LIST);

    // Only the chosen entry is judged: "soon" is no date either, but it is not selected.
    CComboBoxField* dates = AddList(form, "When", {"3/14/2025", "soon"}, 0);
    ASSERT_NE(dates->ChangeInto(ET_DATE_FIELD, 0), 0) << "a date converts without a question";
    CElementData* date = form->GetChildAt(1);
    EXPECT_EQ(date->GetTypeCode(), ET_DATE_FIELD);
    EXPECT_EQ(TextOf(date), "3/14/2025");
    // Third child of the form, after the list made from the box and the date field.
    CComboBoxField* words = AddList(form, "Word", {"soon"}, 0);
    {
        CScriptMessageHost messages;
        messages.Expect("is not a valid date", Msg::IdOk, false);
        EXPECT_NE(words->ChangeInto(ET_DATE_FIELD, 0), 0) << "OK goes ahead";
    }
    CComboBoxField* text = AddList(form, "Pick", kColours, 1);
    ASSERT_NE(text->ChangeInto(ET_TEXT_FIELD, 0), 0);
    // Entry 1 of the colours becomes the text of the new field.
    EXPECT_EQ(TextOf(form->GetChildAt(3)), "green");
    EXPECT_FALSE(form->GetChildAt(3)->CanChangeInto(ET_DATABASE));
    theAppSettings = saved;
}

TEST_F(CellFieldTest, FormsGiveNewListAndCheckBoxFields)
{
    CFormData* form = AddForm("F");
    CElementData* list = form->NewComboBoxField(false, "L");
    CElementData* box = form->NewCheckBoxField(false, "C");
    ASSERT_TRUE(list && box);
    EXPECT_EQ(list->GetParent(), form);
    EXPECT_EQ(box->GetParent(), form);
    EXPECT_EQ(list->GetTypeCode(), ET_LIST_FIELD);
    EXPECT_EQ(box->GetTypeCode(), ET_CHECKBOX_FIELD);
    // The form counts what it made as one of its own fields.
    EXPECT_TRUE(form->IsFormField(list));
}

TEST_F(CellFieldTest, FormatCommandsChangeTheCellFont)
{
    CCellProperty cell;
    cell.SetValueType(CVT_LIST, false);
    struct Weight {
        LONG before;
        LONG after;
    };
    // A weight of 600 or 700 counts as bold and goes to 400; 100 and 400 count as not bold and go
    // to 700. The result is one of two weights, not the one from before.
    for (const Weight w : {Weight{400, 700}, Weight{700, 400}, Weight{600, 400}, Weight{100, 700}}) {
        LOGFONT font = cell.GetFontStruct();
        font.lfWeight = w.before;
        cell.SetFontStruct(font);
        ASSERT_TRUE(ToggleCellFontStyle(cell, 702));
        EXPECT_EQ(cell.GetFontStruct().lfWeight, w.after) << w.before;
    }
    ASSERT_TRUE(ToggleCellFontStyle(cell, 698));
    EXPECT_EQ(cell.GetFontStruct().lfItalic, 1);
    // This command is no style the function knows, so it reports false.
    EXPECT_FALSE(ToggleCellFontStyle(cell, 700));

    struct Size {
        const char* text;
        bool changes;
        LONG height; // at 96 pixels per inch
    };
    // The height is minus points times 96 / 72: 12 points give -16. Sizes stop at 99, so "150" and
    // "99" both give -132. Text without a number and a size of 0 are refused and leave the font
    // alone.
    const Size sizes[] = {{"12", true, -16}, {"150", true, -132}, {"99", true, -132}, {"abc", false, 0}, {"0", false, 0}};
    for (const Size& s : sizes) {
        const LONG before = cell.GetFontStruct().lfHeight;
        EXPECT_EQ(SetCellFontSize(cell, s.text, 96), s.changes) << s.text;
        EXPECT_EQ(cell.GetFontStruct().lfHeight, s.changes ? s.height : before) << s.text;
    }
    // 13 points are 17.33 pixels, and a whole height of 17 is 12.75 points, so the size text has
    // to round to show 13 again.
    ASSERT_TRUE(SetCellFontSize(cell, "13", 96));
    EXPECT_EQ(CellFontSizeText(cell, 96), "13") << "the size box shows what it set";
    EXPECT_FALSE(SetCellFontFace(cell, ""));
    // lfFaceName holds 32 characters with the closing null, so 31 of the 40 remain.
    ASSERT_TRUE(SetCellFontFace(cell, std::string(40, 'x')));
    EXPECT_EQ(std::string(cell.GetFontStruct().lfFaceName), std::string(31, 'x'));
}

TEST_F(CellFieldTest, CurrentListFieldOffersEditValuesAtTheTop)
{
    CFormData* form = AddForm("F");
    CComboBoxField* list = AddList(form, "L", kColours, 0);
    CCheckBoxField* box = AddCheck(form, "B", false);
    CElementData* saved = CElementData::CurrentElement;
    // Edit Values depends on the field being the current element. The pointer is global, so the
    // old one is put back at the end.
    CElementData::CurrentElement = list;
    CKorvaneMenu menu;
    list->BuildContextMenu(&menu);
    ASSERT_FALSE(menu.IsEmpty());
    EXPECT_EQ(menu.Entries().front().command, 1352);
    EXPECT_TRUE(menu.HasCommand(697));
    CKorvaneMenu other;
    box->BuildContextMenu(&other);
    EXPECT_FALSE(other.HasCommand(1352)) << "not current";
    CElementData::CurrentElement = saved;
}

// Notes and text-like fields change into list and check-box fields in their place; one Undo
// brings the item back.
TEST_F(CellFieldTest, NotesAndFieldsChangeIntoListsAndCheckBoxes)
{
    // Installs the real conversions for notes; the last test of conversions puts in a host that
    // refuses them and sees the note stay.
    CScopedHost conversions(DocumentHost().conversions, &GetNoteCellFieldConversions());
    struct Case {
        const char* name;
        int from;
        const char* text;
        int target;
        CStringList values; // of a list made
    };
    const Case cases[] = {
        {"note a CR b CR", ET_NOTE, "a\rb\r", ET_LIST_FIELD, {"a", "b"}},
        {"note a CR b", ET_NOTE, "a\rb", ET_LIST_FIELD, {"a", "b"}},
        {"note, empty line kept", ET_NOTE, "a\r\rb", ET_LIST_FIELD, {"a", "", "b"}},
        {"note into a box", ET_NOTE, "x", ET_CHECKBOX_FIELD, {}},
        {"text field into a list", ET_TEXT_FIELD, "green", ET_LIST_FIELD, {}},
        {"date field into a box", ET_DATE_FIELD, "3/14/2025", ET_CHECKBOX_FIELD, {}},
    };
    for (const Case& c : cases) {
        CFormData* form = AddForm(c.name);
        CElementData* item = CreateElementOfType(c.from);
        // Fields enter a form through their own insertion, which takes caption and place; a note
        // is simply appended and gets its caption below.
        if (CFieldData* field = item->AsField())
            ASSERT_GE(field->InsertIntoForm(form, "Was", 20, 2, -2), 0);
        else
            ASSERT_GE(form->AppendChild(item), 0);
        item->SetCaption("Was");
        SetFieldText(item, c.text);
        // Forgets the records made while building the form, so the single DoUndo below can only
        // concern the conversion.
        ClearUndoList();
        ASSERT_TRUE(item->CanChangeInto(c.target)) << c.name;
        ASSERT_NE(item->ChangeInto(c.target, 0), 0) << c.name;
        ASSERT_EQ(form->GetChildCount(), 1) << c.name;
        CElementData* made = form->GetChildAt(0);
        EXPECT_EQ(made->GetTypeCode(), c.target) << c.name;
        EXPECT_EQ(made->GetCaption(), "Was") << c.name;
        // A case with no values listed does not check them: the text field becomes a list, but its
        // entries are not compared.
        if (CComboBoxField* list = made->AsListField(); list && !c.values.empty())
            EXPECT_EQ(ValuesOf(list), c.values) << c.name;
        ASSERT_TRUE(DoUndo()) << c.name;
        EXPECT_EQ(form->GetChildAt(0)->GetTypeCode(), c.from) << c.name << ": one undo step";
    }
}

namespace {

// A program without the field kinds: no note converts.
class CNoNoteConversions final : public INoteConversions
{
public:
    bool ConvertsNote(CDocData&, int) override { return false; }
    // Leaves the result argument untouched.
    bool ConvertNote(CDocData&, int, int&) override { return false; }
};

} // namespace

TEST_F(CellFieldTest, NoteStaysANoteWithoutTheFieldKinds)
{
    CNoNoteConversions none;
    CScopedHost conversions(DocumentHost().conversions, static_cast<INoteConversions*>(&none));
    CFormData* form = AddForm("F");
    auto* note = static_cast<CDocData*>(CreateElementOfType(ET_NOTE));
    ASSERT_GE(form->AppendChild(note), 0);
    SetFieldText(note, "a\rb");
    // The return value is not looked at; what counts is that the form still holds the same object.
    note->ChangeInto(ET_LIST_FIELD, 0);
    EXPECT_EQ(form->GetChildAt(0), note) << "nothing made the list";
}

namespace {

// The right-click menu as the window would show it, with the main window's Field menu.
class CMenuCapture : public IContextMenuHost
{
public:
    // Keeps a copy of the menu for the test to inspect after the call, and answers 0 so that no
    // command is carried out.
    int TrackContextMenu(const CKorvaneMenu& menu, POINT) override
    {
        shown = menu;
        return 0;
    }
    // With hidden at 0 all the entries used here are shown; a case sets it to the command it wants
    // switched off.
    bool IsContextCommandShown(int, int command) override { return command != hidden; }
    // Supplies captions for the two field commands; other commands get an empty text.
    std::string GetMainMenuText(int command) override
    {
        return command == 1351 ? "&Combo Box" : command == 1539 ? "C&heck Box" : std::string();
    }
    CKorvaneMenu shown;
    int hidden = 0;
};

// Gives the first entries as texts with "-" for a separator. A shorter menu gives a shorter
// result, so the comparison fails instead of reading past the end.
std::vector<std::string> TopOf(const CKorvaneMenu& menu, size_t count)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < count && i < menu.Entries().size(); ++i) {
        const CKorvaneMenu::CEntry& entry = menu.Entries()[i];
        out.push_back(entry.type == CKorvaneMenu::CEntry::Separator ? "-" : entry.text);
    }
    return out;
}

} // namespace

// The configured menu: the Insert Field popup, the font-and-colour entry and Edit Values on
// top, Font at the end, no text colours; entries the user switched off stay away.
TEST_F(CellFieldTest, ConfiguredMenuOfAListFieldPutsItsEntriesOnTop)
{
    CMenuCapture capture;
    CScopedHost menus(ElementsHost().contextMenu, static_cast<IContextMenuHost*>(&capture));
    CFormData* form = AddForm("F");
    CComboBoxField* list = AddList(form, "L", kColours, 0);
    CComboBoxField* other = AddList(form, "M", kColours, 0);
    CCheckBoxField* box = AddCheck(form, "B", false);
    CElementData* saved = CElementData::CurrentElement;
    // The words are joined by no-break spaces, and "&&" shows as one ampersand in a menu. The
    // literal is split after \xA0 where the next letter, f or c, would be read as another hex
    // digit.
    const std::string fieldFont = "Set\xA0" "font\xA0&&\xA0" "color\xA0" "for\xA0selected field...";
    struct Case {
        const char* name;
        CElementData* field;
        int hidden;
        std::vector<std::string> top;
        bool font;
    };
    const Case cases[] = {
        {"current list", list, 0, {"&Insert Field", fieldFont, "Edit &Values...", "-"}, true},
        {"list not current", other, 0, {"&Insert Field", fieldFont}, false},
        {"Edit Values switched off", list, 1352, {"&Insert Field", fieldFont}, true},
        {"font entry switched off", list, 1536, {"&Insert Field", "Edit &Values...", "-"}, true},
        {"check box", box, 0, {"&Insert Field", fieldFont, "-"}, false},
    };
    for (const Case& c : cases) {
        // For the case of the list that is not current, the first list is made current while the
        // menu of the other one is opened.
        CElementData::CurrentElement = c.field == other ? list : c.field;
        capture.hidden = c.hidden;
        // Emptied first, so that entries of the previous case cannot pass for this one's.
        capture.shown = CKorvaneMenu();
        c.field->ShowContextMenu(0, 0);
        // Compares just as many entries as the case lists; what follows them is left open.
        EXPECT_EQ(TopOf(capture.shown, c.top.size()), c.top) << c.name;
        const CKorvaneMenu::CEntry& last = capture.shown.Entries().back();
        // The Font command closes the menu of the current list only, even when one of its other
        // entries is switched off.
        EXPECT_EQ(last.type == CKorvaneMenu::CEntry::Command && last.command == 697, c.font) << c.name;
        for (const CKorvaneMenu::CEntry& entry : capture.shown.Entries())
            EXPECT_FALSE(entry.type == CKorvaneMenu::CEntry::ColorPopup && entry.text == "Te&xt Color") << c.name;
    }
    CElementData::CurrentElement = saved;
}
