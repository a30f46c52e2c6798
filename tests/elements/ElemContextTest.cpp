// Numbered contexts, context-id records and Selector positions.

#include "ElemFixture.h"

namespace {

// Tests the numbered looks an element can keep, the list of named context ids, and the bytes both
// are stored as. The first tests select, move and reorder contexts on a note and follow them by
// the left edge of their rectangles. The others write records to a memory file at a given version,
// read them back and compare, with most of the detail on the search filter that a record carries
// from version 93.
class ContextTest : public ElementTest
{
};

TEST_F(ContextTest, SelectCreatesMissingContextsFromThePresentLook)
{
    TestNote e;
    e.SetRectRaw(RECT{1, 2, 3, 4});
    e.Context_Select(0, false);
    e.SetRectRaw(RECT{5, 6, 7, 8});
    // Contexts 1 to 3 do not exist yet and are made from the present rectangle, so the result is
    // the new count 4. Context 0 was made earlier and keeps its left edge of 1.
    EXPECT_EQ(e.Context_Select(3, false), 4);
    EXPECT_EQ(e.GetContexts()[1]->left, 5);
    EXPECT_EQ(e.GetContexts()[0]->left, 1);

    // With true the stored look is put on the element, so the rectangle goes back from 5 to 1;
    // false above left the rectangle alone.
    e.Context_Select(0, true);
    EXPECT_EQ(e.GetRect().left, 1);
}

TEST_F(ContextTest, MoveContexts)
{
    TestNote e;
    e.Context_Select(3, false);
    // The pointer is kept to show that a move shifts the same object to another place and does not
    // make a new one.
    auto* c2 = e.GetContexts()[2];
    // The second number is the place to insert before, counted with the context still in the list.
    // Going before 3 or before itself would change nothing, so both give false, as does an index
    // past the end.
    EXPECT_FALSE(e.Context_Move(2, 3)); // already before 3
    EXPECT_FALSE(e.Context_Move(2, 2));
    EXPECT_TRUE(e.Context_Move(2, 0));
    EXPECT_EQ(e.GetContexts()[0], c2);
    EXPECT_FALSE(e.Context_Move(9, 0));
}

TEST_F(ContextTest, RecordOfContextWithoutSavedPosition)
{
    CElementData::CElementContext context;
    context.right = 20;
    context.bottom = 20;
    context.x = context.y = NO_SAVED_POS;
    // The computed size has to agree with what Serialize writes; the file length below confirms
    // the 6 bytes.
    EXPECT_EQ(context.GetArchiveSize(), 3 + 3);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        context.Serialize(ar, nullptr, 93);
        // An archive buffers its output, so the length of the file is right only after Close.
        ar.Close();
    }
    EXPECT_EQ(file.GetLength(), 6u);
}

TEST_F(ContextTest, ReorderFollowsTheNewFileOrder)
{
    TestNote e;
    e.SetRectRaw(RECT{1, 0, 20, 20});
    e.Context_Select(0, false);
    e.SetRectRaw(RECT{2, 0, 20, 20});
    e.Context_Select(1, false);
    e.ReorderContexts({1, 0});
    EXPECT_EQ(e.GetContexts()[0]->left, 2);
    EXPECT_EQ(e.GetContexts()[1]->left, 1);
    // The left edges are 2, 1 before this call. An entry of -1 names no context, yet none gets
    // lost: the one with left edge 1 comes first and the count stays 2.
    e.ReorderContexts({1, -1});
    ASSERT_EQ(e.GetContexts().size(), 2u);
    EXPECT_EQ(e.GetContexts()[0]->left, 1);
}

TEST_F(ContextTest, ContextIdRecordsRoundTrip)
{
    CElementData::CContextIDs ids;
    auto* a = new CElementData::CContextID;
    a->name = "Work";
    a->flags = CElementData::CContextID::FilterMode;
    a->filterText = "Urgent";
    a->EnsureGuid();
    a->normalPosition.guids = {MakeGuid(1), MakeGuid(2)};
    a->normalPosition.topLine = 3;
    a->normalPosition.bottomLine = 9;
    ids.Add(a);
    auto* b = new CElementData::CContextID;
    b->name = "Home";
    b->EnsureGuid();
    ids.Add(b);

    // The three versions differ in what survives: names, filter text and guids come back from all
    // of them, the saved position just from 92 on.
    for (int version : {93, 92, 89}) {
        SCOPED_TRACE(version);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            ids.Serialize(ar, version);
            ar.Close();
        }
        // GetArchiveSize describes the record of version 93, so older layouts are not compared
        // with it.
        if (version == 93) {
            EXPECT_EQ(int(file.GetLength()), ids.GetArchiveSize());
        }
        auto bytes = file.Detach();
        CMemFile in(bytes.data(), bytes.size());
        CArchive ar(&in, CArchive::load);
        CElementData::CContextIDs back;
        back.Serialize(ar, version);
        ASSERT_EQ(back.GetCount(), 2);
        EXPECT_EQ(back.GetAt(0)->filterText, "Urgent");
        EXPECT_EQ(back.Find(b->guid), 1);
        // Both sides are truth values: for 89 the position read back must differ from the one
        // stored.
        EXPECT_EQ(back.GetAt(0)->normalPosition == a->normalPosition, version >= 92);
    }
}

TEST_F(ContextTest, ContextIdRecordCarriesTheSearchFilterFrom93)
{
    CElementData::CContextID record;
    record.name = "N";
    record.guid = MakeGuid(5);
    record.searchFilterActive = true;
    CRegularExpression& filter = record.searchFilter;
    ASSERT_TRUE(filter.Compile("a & b"));
    filter.m_bCaseSensitive = true;
    filter.m_nStyles = 3;
    filter.m_nColor = 0x0000FF00;
    // Index 1 is the term b; the settings of term a stay at their defaults, so the two term
    // records below differ.
    filter.GetTerms()[1].m_bWholeWords = true;
    filter.GetTerms()[1].m_strFontName = "Arial";

    // Captures by reference, so each call writes the record as it is at that moment, at the
    // version asked for.
    auto write = [&](int version) {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        record.Serialize(ar, version);
        ar.Close();
        return file.Detach();
    };
    const std::vector<BYTE> bytes = write(93);
    // Strings are stored as a length byte and their characters. The guid follows as its 16 bytes
    // in memory order.
    std::vector<BYTE> expected = {1, 'N'};
    const BYTE* g = reinterpret_cast<const BYTE*>(&record.guid);
    expected.insert(expected.end(), g, g + 16);
    expected.push_back(0x20); // bit 5: the filter is active
    // Numbers lie with the low byte first: the styles 3 as 3, 0, 0, 0, the colour 0x0000FF00 as 00
    // FF 00 00. The exits of a term are the next term on a hit and on a miss. For "a & b" a hit on
    // a goes to term 1; a hit on b ends with -1, the match, and a miss on either ends with -2.
    const std::vector<BYTE> state = {
        0x35, 3, 0, 0, 0, 0x00, 0xFF, 0x00, 0x00, 5, 'a', ' ', '&', ' ', 'b', 2, 0,  // options, source, count
        0x00, 1, 'a', 1, 0, 0xFE, 0xFF,                                            // term a: exits 1, -2
        0x0A, 5, 'A', 'r', 'i', 'a', 'l', 1, 'b', 0xFF, 0xFF, 0xFE, 0xFF};          // term b: exits -1, -2
    expected.insert(expected.end(), state.begin(), state.end());
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(record.GetArchiveSize(), int32_t(bytes.size()));

    CMemFile in(bytes.data(), bytes.size());
    CArchive ar(&in, CArchive::load);
    CElementData::CContextID back;
    back.Serialize(ar, 93);
    EXPECT_TRUE(back.searchFilterActive);
    EXPECT_TRUE(back.searchFilter.IsCompiled());
    EXPECT_TRUE(back.searchFilter.IsCompound());
    // The read has to stop exactly at the end of the record, or whatever follows in a file would
    // be read from the wrong place.
    EXPECT_EQ(in.GetPosition(), bytes.size());
    CMemFile again;
    CArchive againAr(&again, CArchive::store);
    // Writing the loaded record again compares all stored fields at once, including those not
    // named above.
    back.Serialize(againAr, 93);
    againAr.Close();
    EXPECT_EQ(again.Detach(), bytes);

    // Before 93 the record ends after the flag byte.
    EXPECT_EQ(write(92).size(), 2u + 16u + 1u);
    // A term count past the end of the record is an archive error.
    std::vector<BYTE> damaged(bytes.begin(), bytes.begin() + 19 + 15);
    // The 34 bytes kept are name, guid and flag (2 + 16 + 1) and then options and source (15).
    // These two bytes therefore land where the term count 2, 0 stood and claim far more terms than
    // there are.
    damaged.push_back(0xFF);
    damaged.push_back(0xFF);
    CMemFile bad(damaged.data(), damaged.size());
    CArchive badAr(&bad, CArchive::load);
    CElementData::CContextID refused;
    EXPECT_THROW(refused.Serialize(badAr, 93), CArchiveException);
}

// Compiled expressions of every form keep their chain through a context-id record of version 93
// and match as before.
TEST_F(ContextTest, CompiledExpressionsRoundTripInContextRecords)
{
    // A source text with the way to compile it; the form picks one of three compile methods, which
    // read the same characters differently.
    struct Case
    {
        const char* source;
        int form; // 0 boolean, 1 any word, 2 exact
        bool caseSensitive;
    };
    const Case cases[] = {
        {"(red | \"dark blue\") & !green", 0, false},
        {"a and not (b or c) | >100", 0, true},
        {"<=1.2.2005 OR @d", 0, false},
        {"one two  three", 1, false},
        {"an exact & text", 2, true},
        {"", 0, false},
    };
    const std::string texts[] = {"red car", "dark blue sky", "red and green", "a x", "b a", "one", "an exact & text"};
    for (const Case& c : cases) {
        CElementData::CContextID record;
        record.name = "R";
        record.searchFilterActive = true;
        CRegularExpression& e = record.searchFilter;
        // Set before compiling, so that the expression is compiled and stored with it.
        e.m_bCaseSensitive = c.caseSensitive;
        ASSERT_TRUE(c.form == 0 ? e.Compile(c.source) : c.form == 1 ? e.CompileAnyWord(c.source) : e.CompileSingle(c.source));
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            record.Serialize(ar, 93);
            ar.Close();
        }
        const std::vector<BYTE> bytes = file.Detach();
        EXPECT_EQ(record.GetArchiveSize(), int32_t(bytes.size())) << c.source;
        CMemFile in(bytes.data(), bytes.size());
        CArchive ar(&in, CArchive::load);
        CElementData::CContextID back;
        back.Serialize(ar, 93);
        EXPECT_EQ(in.GetPosition(), bytes.size()) << c.source;
        CRegularExpression& read = back.searchFilter;
        EXPECT_EQ(read.GetSource(), e.GetSource());
        // Stops the test on a difference, because the loop below uses the same index on both
        // lists.
        ASSERT_EQ(read.GetTerms().size(), e.GetTerms().size()) << c.source;
        for (size_t i = 0; i < e.GetTerms().size(); ++i) {
            EXPECT_EQ(read.GetTerms()[i].GetKey(), e.GetTerms()[i].GetKey());
            // The exits are positions in the term list, so a term that changed its place would
            // send the match to the wrong one.
            EXPECT_EQ(read.GetTerms()[i].m_nNextTrue, e.GetTerms()[i].m_nNextTrue);
            EXPECT_EQ(read.GetTerms()[i].m_nNextFalse, e.GetTerms()[i].m_nNextFalse);
        }
        // The empty expression has no terms to keep: stored, it matches nothing.
        if (e.GetTerms().empty())
            continue;
        // The texts are not marked as hits or misses: what counts is that the loaded expression
        // gives the same answer as the one it was stored from.
        for (const std::string& text : texts)
            EXPECT_EQ(read.Match(text.data(), int32_t(text.size()), nullptr).matched,
                      e.Match(text.data(), int32_t(text.size()), nullptr).matched)
                << c.source << " on " << text;
    }
}

} // namespace
