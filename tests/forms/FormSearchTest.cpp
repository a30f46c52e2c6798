/*
 * Checks how searching and filtering treat a form: its fields count as the form's own text, and
 * filter marks go to the form and its fields together. Some tests call the form's matching methods
 * directly, others run the whole engine with Start and then ApplyResults, which turns the hits
 * into marks. The hit flags, the filter marks and the host's root and filter mode outlast a single
 * search, so tests that loop over cases or change the host put these back.
 */
#include <memory>
#include <string>
#include <vector>

#include "datafiles/FileData.h"
#include "forms/FormFixture.h"
#include "forms/HtmlField.h"
#include "search/Search.h"
#include "topics/TopicFilter.h"

namespace {

class FormSearchTest : public FormTest
{
protected:
    // A form "Order" with a text, a numeric, a currency and a date field (shown in that order).
    CFormData* OrderForm()
    {
        CFormData* form = AddForm("Order");
        const struct {
            int typeCode;
            const char* caption;
            const char* text;
        } fields[] = {{ET_TEXT_FIELD, "Name", "Ann Lee"},
                      {ET_NUMERIC_FIELD, "Count", "42"},
                      {ET_CURRENCY_FIELD, "Price", "12.5"},
                      {ET_DATE_FIELD, "Due", "3/14/2025"}};
        for (const auto& f : fields) {
            CElementData* field = CreateElementOfType(f.typeCode);
            EXPECT_GE(field->AsField()->InsertIntoForm(form, f.caption, 20, 2, -2), 0);
            SetFieldText(field, f.text);
        }
        return form;
    }
    // The order form with an HTML field "Notes" holding html.
    CHTMLField* AddHtmlField(CFormData* form, const std::string& html)
    {
        // The cast is not checked at run time; it relies on ET_HTML_FIELD creating a CHTMLField.
        // The field is appended as an ordinary child here, not through InsertIntoForm, so its
        // caption is set by hand.
        auto* field = static_cast<CHTMLField*>(CreateElementOfType(ET_HTML_FIELD));
        EXPECT_NE(field, nullptr);
        field->SetCaption("Notes");
        EXPECT_GE(form->AppendChild(field), 0);
        field->SetHtml(html);
        return field;
    }
    // Makes a search that has not run yet. Counting all occurrences, type masks and combining keep
    // their defaults, so a test that needs others sets them before it matches or starts.
    static std::unique_ptr<CSearch> NewSearch(CElementData* base, uint16_t type, uint16_t lookIn, const char* key)
    {
        auto search = std::make_unique<CSearch>(base, nullptr);
        search->SetLookIn(lookIn);
        search->SetSearchType(type);
        search->SetSearchString(key);
        return search;
    }
    // Collects the marks of the form's children from the highest index down. Callers compare with
    // a vector of equal values, so the comparison checks the number of children as well as their
    // marks.
    static std::vector<bool> Marks(CFormData* form)
    {
        std::vector<bool> out;
        for (int i = form->GetChildCount(1) - 1; i >= 0; --i) out.push_back(form->GetChild(i, 1)->IsFilterMarked());
        return out;
    }
};

} // namespace

TEST_F(FormSearchTest, MatchSearchTreatsTheFieldsAsTheFormsText)
{
    CFormData* form = OrderForm();
    constexpr uint16_t kBoth = CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS;
    // With countAll false, hits is 1 or 0 however often the key occurs; with it true, hits is the
    // sum over the form's caption and fields, as far as lookIn admits them.
    struct Case {
        uint16_t type;
        uint16_t lookIn;
        bool countAll;
        const char* key;
        int hits;
    } const cases[] = {
        {CSearchQuery::SF_EXACT, kBoth, false, "Lee", 1},            // a field's text
        {CSearchQuery::SF_EXACT, CSearchQuery::SF_TEXTS, false, "Order", 0}, // caption not searched
        {CSearchQuery::SF_EXACT, kBoth, false, "Order", 1},
        {CSearchQuery::SF_EXACT, kBoth, false, "nothing", 0},
        {CSearchQuery::SF_EXACT, kBoth, true, "e", 6},               // Order, Name, Ann Lee (2), Price, Due
        {CSearchQuery::SF_REGEXP, kBoth, false, "Count", 1},         // a field's caption in whole-text mode
        {CSearchQuery::SF_REGEXP, CSearchQuery::SF_TEXTS, false, "Count", 0},
        {CSearchQuery::SF_REGEXP, kBoth, false, "Ann & 42", 1},      // terms met in two fields
        {CSearchQuery::SF_REGEXP, CSearchQuery::SF_TEXTS, true, "2", 4}, // 42, 12.5, 2025 (2)
    };
    for (const Case& c : cases) {
        // A new search for each case keeps settings and counts of one row out of the next.
        auto search = NewSearch(root, c.type, c.lookIn, c.key);
        search->SetCountAll(c.countAll);
        EXPECT_EQ(form->MatchSearch(search.get()), c.hits) << c.key << " type " << c.type;
    }
}

TEST_F(FormSearchTest, CaptionDatesOfAFormOfFields)
{
    CFormData* form = OrderForm();
    auto search = NewSearch(root, CSearchQuery::SF_DATES, CSearchQuery::SF_CAPTIONS, "");
    // CCalDate takes day, month, year, while the caption is written month first. March 14 lies
    // between 1 and 31 March but not in April, and the form's own caption "Order" holds no date,
    // so the match has to come from the field.
    form->GetChildAt(0)->SetCaption("Due 3/14/2025");
    EXPECT_TRUE(form->MatchCaptionDate(search.get(), CCalDate(1, 3, 2025), CCalDate(31, 3, 2025)));
    EXPECT_FALSE(form->MatchCaptionDate(search.get(), CCalDate(1, 4, 2025), CCalDate(30, 4, 2025)));
    // A form holding a note is a topic for it: its children's captions do not count.
    auto* note = new CDocData;
    // The field's caption still holds the March date; adding this note is all that changes, and it
    // turns the same query from true to false.
    note->SetCaption("Other");
    form->AppendChild(note);
    EXPECT_FALSE(form->MatchCaptionDate(search.get(), CCalDate(1, 3, 2025), CCalDate(31, 3, 2025)));
}

TEST_F(FormSearchTest, FilterMarksReachEveryField)
{
    CFormData* form = OrderForm();
    form->SetFilterMark(true);
    EXPECT_EQ(Marks(form), std::vector<bool>(4, true));
    form->SetFilterMark(false);
    EXPECT_EQ(Marks(form), std::vector<bool>(4, false));

    // The marks were cleared just above, so those found afterwards come from MarkVisitor, which
    // must reach the fields as well as the form.
    EXPECT_TRUE(form->MarkVisitor(nullptr));
    EXPECT_TRUE(form->IsFilterMarked());
    EXPECT_EQ(Marks(form), std::vector<bool>(4, true));

    ClearFilterMarks(root);
    EXPECT_FALSE(form->IsFilterMarked());
    EXPECT_EQ(Marks(form), std::vector<bool>(4, false));
}

TEST_F(FormSearchTest, ApplyingAFilterMarksTheFormAndItsFields)
{
    CFormData* form = OrderForm();
    auto* note = new CDocData;
    note->SetCaption("Remark");
    // Makes the form a mixed one, with four fields and a note that is found and marked on its own.
    ASSERT_GE(form->AppendChild(note), 0);
    struct Case {
        const char* key;
        bool formMarked;
        bool noteMarked;
        bool expanded;
    } const cases[] = {
        {"Lee", true, false, false},   // a field's hit: the form and its fields, not the note
        {"Remark", true, true, true},  // the note's own hit expands the form in filter mode
        {"zzz", false, false, false},
    };
    for (const Case& c : cases) {
        auto search = NewSearch(root, CSearchQuery::SF_EXACT, CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS, c.key);
        // Start has to come before ApplyResults, which turns the hits it found into marks.
        search->Start(true, false);
        search->ApplyResults(true, false, false);
        EXPECT_EQ(form->IsFilterMarked(), c.formMarked) << c.key;
        for (int i = 0; i < form->GetChildCount(1); ++i) {
            CElementData* child = form->GetChild(i, 1);
            // Fields follow the form's mark wherever the hit was: "Remark" occurs only in the
            // note, yet the four fields are marked too.
            if (form->IsFormField(child)) {
                EXPECT_EQ(child->IsFilterMarked(), c.formMarked) << c.key;
            }
        }
        EXPECT_EQ(note->IsFilterMarked(), c.noteMarked) << c.key;
        EXPECT_EQ((form->GetDisplayState() & CCollectionData::DS_EXPANDED_FILTER) != 0, c.expanded) << c.key;
        // Takes the filter off before the next key. The "zzz" row expects no marks at all and
        // comes right after a row that sets them everywhere.
        search->ApplyResults(false, false, false);
    }
}

TEST_F(FormSearchTest, AFormOutsideTheScopeLosesItsMarksUnlessTheFilterAdds)
{
    CFormData* form = OrderForm();
    for (const bool adds : {false, true}) {
        // Both rounds start from a marked form, so the outcome shows what ApplyFilter did: without
        // SF_ADD the marks go, with it they stay.
        form->SetFilterMark(true);
        auto search = NewSearch(root, CSearchQuery::SF_EXACT, CSearchQuery::SF_TEXTS, "Lee");
        // Clearing this bit leaves forms out of the types searched for, while the other types keep
        // their default.
        search->SetTypeMasks(CSearchQuery::kDefaultMask1 & ~64u, CSearchQuery::kDefaultMask2);
        if (adds) search->SetCombine(CSearchQuery::SF_ADD);
        form->ApplyFilter(true, search.get());
        EXPECT_EQ(form->IsFilterMarked(), adds);
        EXPECT_EQ(Marks(form), std::vector<bool>(4, adds));
        // The hit flag is expected in both rounds, since "Lee" is in a field's text; only the
        // marks depend on the scope and on SF_ADD.
        EXPECT_TRUE(form->HasState(State::SearchHit1));
    }
}

TEST_F(FormSearchTest, AFormOfFieldsIsInAFolderByItself)
{
    CFormData* form = OrderForm();
    form->GetChildAt(0)->AddToFolder("Work");
    EXPECT_FALSE(form->IsInFolderNamed("Work", false)) << "a field's folder is not the form's";
    form->AddToFolder("Home");
    const uint32_t state = form->GetDisplayState();
    // Sets the filter expansion by hand, keeping the other state bits, so that its absence at the
    // end shows it was removed.
    form->SetDisplayState(state | CCollectionData::DS_EXPANDED_FILTER);
    // More than a query: after a match the form and its four fields are expected to be marked and
    // the filter expansion to be gone.
    EXPECT_TRUE(form->IsInFolderNamed("Home", false));
    EXPECT_TRUE(form->IsFilterMarked());
    EXPECT_EQ(Marks(form), std::vector<bool>(4, true));
    EXPECT_EQ(form->GetDisplayState() & CCollectionData::DS_EXPANDED_FILTER, 0u);
}

TEST_F(FormSearchTest, AFieldStandsForItsFormWhileTheFormIsCollapsed)
{
    CFormData* form = OrderForm();
    CElementData* field = form->GetChildAt(1);
    form->SetExpanded(false);
    EXPECT_EQ(form->ResolveGridChild(field), form);
    // CurrentElement is static and shared beyond this test. It is set back to null at the end so
    // that it does not point to a field that no longer exists; the checks between are EXPECTs, so
    // that line is reached.
    CElementData::CurrentElement = field;
    EXPECT_FALSE(form->ActivateTopic());
    form->SetExpanded(true);
    EXPECT_EQ(form->ResolveGridChild(field), field);
    EXPECT_TRUE(form->ActivateTopic());
    CElementData::CurrentElement = nullptr;
}

// The search engine over a data file: a value typed into a field finds the form, and the
// filter marks the form with its fields.
TEST_F(FormSearchTest, TheEngineFindsAFieldValueInADataFile)
{
    RegisterDataFileKinds();
    const std::string path = m_folder + "/Search.kvb";
    {
        // The inner block saves, closes and destroys this object, so what is searched below was
        // loaded from disk and not left over in memory.
        CFileData made;
        made.SetCaption("Search");
        ASSERT_EQ(made.CreateNew(true, path.c_str()), 0);
        auto* form = static_cast<CFormData*>(CreateElementOfType(ET_FORM));
        form->SetCaption("Card");
        ASSERT_GE(made.AppendChild(form), 0);
        // Both fields get the caption "City", so only the value can tell them apart.
        for (const char* value : {"Oslo", "Bergen"}) {
            CElementData* field = CreateElementOfType(ET_TEXT_FIELD);
            ASSERT_GE(field->AsField()->InsertIntoForm(form, "City", 20, 2, -2), 0);
            SetFieldText(field, value);
        }
        auto* note = new CDocData;
        note->SetCaption("Elsewhere");
        ASSERT_GE(made.AppendChild(note), 0);
        ASSERT_EQ(made.Save(true), 0);
        made.Close(false);
    }
    CFileData file;
    file.SetPath(path);
    ASSERT_EQ(file.LoadWithProgress(OF_NO_CREATE), 0);
    CFormData* form = nullptr;
    CElementData* note = nullptr;
    // The loaded elements are new objects, so they are found again by kind and caption. Entries of
    // the child array may be null.
    for (CElementData* child : file.GetChildArray()) {
        if (child && child->AsForm()) form = child->AsForm();
        if (child && child->GetCaption() == "Elsewhere") note = child;
    }
    ASSERT_NE(form, nullptr);
    ASSERT_NE(note, nullptr);
    CElementData* saved = host.root;
    // The host now points to a local object, so the old root must be back before file is
    // destroyed. Up to that line only EXPECT is used, because a failing ASSERT would return early
    // and leave the pointer dangling.
    host.root = &file;
    for (const uint16_t type : {uint16_t(CSearchQuery::SF_EXACT), uint16_t(CSearchQuery::SF_REGEXP)}) {
        auto search = NewSearch(&file, type, CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS, "Bergen");
        EXPECT_GE(search->Start(true, false), 1) << type;
        EXPECT_TRUE(form->HasState(State::SearchHit1)) << type;
        search->ApplyResults(true, false, false);
        EXPECT_TRUE(form->IsFilterMarked()) << type;
        // Only one of the two fields holds "Bergen", but both are marked along with their form.
        EXPECT_EQ(Marks(form), std::vector<bool>(2, true)) << type;
        EXPECT_FALSE(note->IsFilterMarked()) << type;
        search->ApplyResults(false, false, false);
        ClearFilterMarks(&file);
    }
    host.root = saved;
    file.Close(false);
}

TEST_F(FormSearchTest, TheFirstFilteredItemIsNotAFieldOfAForm)
{
    CFormData* form = OrderForm();
    auto* note = new CDocData;
    note->SetCaption("Remark");
    // Index 0 is shown last, so the walk meets the four marked fields before it reaches the note.
    // An appended note would be shown first and be found even if fields were not stepped over.
    ASSERT_GE(form->InsertChild(0, note), 0); // shown below the fields
    form->SetFilterMark(true); // the form without a hit of its own, marked with its children
    // The mode belongs to the shared host, so it is switched off again once the selection is
    // checked.
    host.filterMode = true;
    EXPECT_EQ(SelectFirstFilteredItem(), note) << "the walk steps over the form's fields";
    host.filterMode = false;
}

// The page's text as the reader sees it is the field's text; names and values in its tags are not.
constexpr const char* kBudgetPage = "<html><body><p class=\"ledger\">quarterly budget and "
                                    "<a href=\"http://x/budget-forecast\">the budget</a></p></body></html>";

TEST_F(FormSearchTest, AnHtmlFieldsTextIsTheFormsText)
{
    CFormData* form = OrderForm();
    AddHtmlField(form, kBudgetPage);
    // Captions are left out, so a hit can come only from the fields' texts.
    constexpr uint16_t kTexts = CSearchQuery::SF_TEXTS;
    // The page's source contains "budget" three times, once of them in the link's address. The
    // rows that count every occurrence expect 2, which a search over the raw markup would miss by
    // one.
    struct Case {
        uint16_t type;
        bool countAll;
        const char* key;
        int hits;
    } const cases[] = {
        {CSearchQuery::SF_EXACT, false, "quarterly budget", 1},
        {CSearchQuery::SF_EXACT, false, "ledger", 0},   // an attribute's value
        {CSearchQuery::SF_EXACT, false, "forecast", 0}, // inside a link's address
        {CSearchQuery::SF_EXACT, false, "href", 0},     // an attribute's name
        {CSearchQuery::SF_EXACT, true, "budget", 2},    // the body's two, not the address's
        {CSearchQuery::SF_REGEXP, false, "Lee & quarterly", 1}, // terms in a text and the HTML field
        {CSearchQuery::SF_REGEXP, false, "ledger", 0},
        {CSearchQuery::SF_REGEXP, true, "budget", 2},
    };
    for (const Case& c : cases) {
        auto search = NewSearch(root, c.type, kTexts, c.key);
        search->SetCountAll(c.countAll);
        EXPECT_EQ(form->MatchSearch(search.get()), c.hits) << c.key << " type " << c.type;
    }
}

TEST_F(FormSearchTest, AnHtmlFieldIsSearchedInItsChangedText)
{
    CFormData* form = OrderForm();
    CHTMLField* field = AddHtmlField(form, kBudgetPage);
    // Builds a new search for each key and does not count all occurrences, so "budget" gives 1
    // although the page shows it twice.
    const auto hits = [&](const char* key) {
        auto search = NewSearch(root, CSearchQuery::SF_EXACT, CSearchQuery::SF_TEXTS, key);
        return form->MatchSearch(search.get());
    };
    ASSERT_EQ(hits("budget"), 1);
    field->SetHtml("<html><body>annual plan</body></html>");
    EXPECT_EQ(hits("budget"), 0) << "the old page's text is not searched";
    EXPECT_EQ(hits("annual"), 1);
    // Replaces the body alone. The next key, "revised figures", runs across the closing tag, so it
    // matches only if the tags are dropped and the text on both sides is joined.
    field->SetBody("<b>revised</b> figures");
    EXPECT_EQ(hits("annual"), 0);
    EXPECT_EQ(hits("revised figures"), 1);
}

// The search engine over the topic: the form is the hit and the filter marks it; the HTML field
// is no hit of its own (its hits are counted once, as the form's).
TEST_F(FormSearchTest, TheEngineFindsAFormByItsHtmlFieldsText)
{
    CFormData* form = OrderForm();
    AddHtmlField(form, kBudgetPage);
    struct Case {
        const char* key;
        bool countAll;
        bool found;
        int occurrences;
    } const cases[] = {
        {"quarterly budget", false, true, 1},
        {"budget", true, true, 2},
        {"ledger", false, false, 0},
    };
    for (const Case& c : cases) {
        auto search = NewSearch(root, CSearchQuery::SF_EXACT, CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS, c.key);
        search->SetCountAll(c.countAll);
        EXPECT_EQ(search->Start(true, false) >= 1, c.found) << c.key;
        // Start's result is only required to be at least 1 for a hit, but this count is exact: if
        // the HTML field were counted beside its form, "budget" would give 4 instead of 2.
        EXPECT_EQ(search->GetOccurrences(), c.occurrences) << c.key;
        EXPECT_EQ(form->HasState(State::SearchHit1), c.found) << c.key;
        search->ApplyResults(true, false, false);
        EXPECT_EQ(form->IsFilterMarked(), c.found) << c.key;
        search->ApplyResults(false, false, false);
        // Clears the marks from the root down, so that the "ledger" row, which must find nothing,
        // does not see those of the row before.
        ClearFilterMarks(root);
    }
}

// A word met once in a field is one hit and one occurrence: the form's, not the field's again.
TEST_F(FormSearchTest, AWordInAFieldCountsOnceForTheForm)
{
    CFormData* form = OrderForm();
    // This field's text, "Ann Lee", is the one place in the form where the key "Lee" occurs.
    CElementData* name = form->FindChildByCaption("Name", 1, 1, false);
    ASSERT_NE(name, nullptr);
    struct Case {
        const char* name;
        uint16_t type;
        uint16_t lookIn;
        bool countAll;
        bool formOutOfScope;
    } const cases[] = {
        {"exact, texts", CSearchQuery::SF_EXACT, CSearchQuery::SF_TEXTS, false, false},
        {"exact, captions and texts", CSearchQuery::SF_EXACT, CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS, false, false},
        {"exact, every occurrence", CSearchQuery::SF_EXACT, CSearchQuery::SF_TEXTS, true, false},
        {"regular expression", CSearchQuery::SF_REGEXP, CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS, true, false},
        {"forms left out: the field alone", CSearchQuery::SF_EXACT, CSearchQuery::SF_TEXTS, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto search = NewSearch(root, c.type, c.lookIn, "Lee");
        search->SetCountAll(c.countAll);
        // With forms out of scope the field has to supply the hit itself, and the totals below
        // must still be 1.
        if (c.formOutOfScope) search->SetTypeMasks(CSearchQuery::kDefaultMask1 & ~64u, CSearchQuery::kDefaultMask2);
        EXPECT_EQ(search->Start(true, false), 1);
        // Counting both the form and its field would give 2 here.
        EXPECT_EQ(search->GetHits(), 1);
        EXPECT_EQ(search->GetOccurrences(), 1);
        // The field carries the hit flag in every row, even where the hit is counted for the form.
        EXPECT_TRUE(name->HasState(State::SearchHit1));
        // With forms out of scope this test makes no claim about the form's own flag or mark.
        if (!c.formOutOfScope) {
            EXPECT_TRUE(form->HasState(State::SearchHit1));
            search->ApplyResults(true, false, false);
            EXPECT_TRUE(form->IsFilterMarked());
        }
        search->ApplyResults(false, false, false);
        ClearFilterMarks(root);
    }
    // Started at the form, the search tests its fields alone.
    auto inForm = NewSearch(form, CSearchQuery::SF_EXACT, CSearchQuery::SF_TEXTS, "Lee");
    // The form is the base of this search and not an item below it, so the one hit comes from the
    // field "Name".
    EXPECT_EQ(inForm->Start(true, false), 1);
    EXPECT_EQ(inForm->GetOccurrences(), 1);
    inForm->ApplyResults(false, false, false);
}
