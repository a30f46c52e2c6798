// The note's gap buffer: it reads and edits like the string it stands for wherever its gap is,
// and the changes it keeps rebuild the text from the state they were counted from.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "document/GapText.h"

namespace {

// Every read of the gap text against the plain string, around pos.
void ExpectSameReads(const CGapText& text, const std::string& model, size_t pos)
{
    // A fatal assertion in a helper leaves only the helper, so the size check stops the reads
    // below from indexing one text past its end, but the caller must ask for the failure itself.
    ASSERT_EQ(text.size(), model.size());
    // The window runs from three characters before pos to two after it, so pos 10 reads 7 to 12.
    // The test against 3 comes before the subtraction because size_t would wrap below zero.
    for (size_t i = pos >= 3 ? pos - 3 : 0; i < std::min(model.size(), pos + 3); ++i)
        ASSERT_EQ(text[i], model[i]) << "at " << i;
    for (size_t from : {size_t(0), pos, model.size()}) {
        ASSERT_EQ(text.find('\r', from), model.find('\r', from)) << "from " << from;
        ASSERT_EQ(text.rfind('\r', from), model.rfind('\r', from)) << "from " << from;
    }
    // Eleven characters from five before pos take in both sides of the last edit: pos 20 reads 15
    // to 25. Near the end both reads come out shorter, and they must shorten alike.
    const size_t first = pos >= 5 ? pos - 5 : 0;
    ASSERT_EQ(text.substr(first, 11), model.substr(first, 11));
    ASSERT_EQ(std::string(text.View(first, 11)), model.substr(first, 11));
    // Comparing only the first 64 characters keeps 2000 rounds cheap; the size check on the next
    // line covers how far the rest of the view reaches.
    ASSERT_EQ(text.View(pos).substr(0, 64), std::string_view(model).substr(pos, 64));
    ASSERT_EQ(text.View(pos).size(), model.size() - pos);
}

TEST(GapTextTest, ReadsAndEditsLikeTheStringWhereverTheGapStands)
{
    // The fixed seed draws the same edits on each run, so a failing step can be reproduced.
    std::mt19937 random(51);
    std::string model = "First line\rsecond line\rthird\x17";
    CGapText text;
    text = model;
    for (int step = 0; step < 2000; ++step) {
        // The added 1 lets pos stand behind the last character, and it keeps the divisor above
        // zero once deletions have emptied the text.
        size_t pos = random() % (model.size() + 1);
        switch (random() % 5) {
        case 0: // a run of typing
            for (int k = 0, n = 1 + random() % 12; k < n; ++k, ++pos) {
                const char c = random() % 9 == 0 ? '\r' : char('a' + random() % 26);
                model.insert(pos, 1, c);
                text.insert(pos, 1, c);
            }
            break;
        case 1: // Backspaces
            for (int k = 0, n = 1 + random() % 6; k < n && pos > 0; ++k, --pos) {
                model.erase(pos - 1, 1);
                text.erase(pos - 1, 1);
            }
            break;
        case 2: { // a deletion forward
            // The length is cut to what follows pos, so at the end of the text n is 0 and an empty
            // erase is tried too.
            const size_t n = std::min<size_t>(random() % 20, model.size() - pos);
            model.erase(pos, n);
            text.erase(pos, n);
            break;
        }
        case 3: { // a replacement, of the same length or not
            const size_t n = std::min<size_t>(random() % 4, model.size() - pos);
            // An odd draw gives exactly n letters, an even one 0 to 5 whatever n is. With n 3 the
            // text may therefore keep its length, shrink or grow, and with n 0 the replacement is
            // a plain insertion.
            const std::string by(random() % 2 ? n : random() % 6, 'R');
            model.replace(pos, n, by);
            text.replace(pos, n, by);
            break;
        }
        default: { // a paste
            const std::string pasted(20 + random() % 60, 'p');
            model.insert(pos, pasted);
            text.insert(pos, pasted);
            break;
        }
        }
        ExpectSameReads(text, model, std::min(pos, model.size()));
        // Without this return the loop would carry on with two texts that already differ and bury
        // the first failure.
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(text.Str(), model);
    EXPECT_TRUE(text == model);
    text.SetAt(3, 'X');
    model[3] = 'X';
    EXPECT_EQ(text.Str(), model);
}

// Each script starts from "0123456789"; the caret-like position p moves with the edits.
struct SpliceCase
{
    const char* name;
    // Works on the text in place. The string it returns is empty in each case below and the caller
    // drops it.
    std::string (*edit)(CGapText& text);
    size_t splices; // how many the change list holds
};

// Neighbouring edits merge when they continue each other: "typed" at 5, 6, 7 and so on is one
// splice, while "word" put in at 5 each time gives "drow" and stays four. The last case goes from
// "<0123456789" through "<01234569" and "<012ZZ4569" to "<012ZZ4569>", four places that do not
// touch.
const SpliceCase kSpliceCases[] = {
    {"letters each put in front of the last", [](CGapText& t) { for (char c : std::string("word")) t.insert(5, 1, c); return std::string(); }, 4},
    {"typing on at the caret",
     [](CGapText& t) { size_t p = 5; for (char c : std::string("typed")) t.insert(p++, 1, c); return std::string(); }, 1},
    {"typing then Backspace over part of it",
     [](CGapText& t) { size_t p = 5; for (char c : std::string("typed")) t.insert(p++, 1, c); t.erase(--p, 1); t.erase(--p, 1); return std::string(); }, 1},
    {"Backspace before the first change",
     [](CGapText& t) { size_t p = 5; t.erase(--p, 1); t.erase(--p, 1); t.erase(--p, 1); return std::string(); }, 1},
    {"Delete forward",
     [](CGapText& t) { t.erase(2, 1); t.erase(2, 1); t.insert(2, "xy"); return std::string(); }, 1},
    {"edits here and there",
     [](CGapText& t) { t.insert(0, "<"); t.erase(8, 2); t.replace(4, 1, "ZZ"); t.push_back('>'); return std::string(); }, 4},
};

TEST(GapTextTest, TheChangesKeptRebuildTheTextFromWhereTheyWereCounted)
{
    for (const SpliceCase& c : kSpliceCases) {
        CGapText text;
        text = std::string("0123456789");
        // Assigning a whole text leaves the changes unknown, so counting has to start here, after
        // the assignment and before the edit. The digits are then the state that the splices are
        // applied to below.
        text.ResetChanges();
        c.edit(text);
        ASSERT_TRUE(text.ChangesKnown()) << c.name;
        EXPECT_EQ(text.GetChanges().size(), c.splices) << c.name;
        std::string rebuilt = "0123456789";
        ASSERT_TRUE(ApplyTextSplices(rebuilt, text.GetChanges())) << c.name;
        EXPECT_EQ(rebuilt, text.Str()) << c.name;
    }
}

TEST(GapTextTest, ChangesBecomeUnknownWhenTheTextIsChangedAsAWholeOrTooMuch)
{
    CGapText text;
    text = std::string(1000, 'a');
    EXPECT_FALSE(text.ChangesKnown()) << "nothing counted yet";
    text.ResetChanges();
    text.insert(10, "b");
    // The insertion before this would still be recorded as a splice; it is the write through
    // Edit() that makes the list unusable.
    text.Edit()[0] = 'c';
    EXPECT_FALSE(text.ChangesKnown()) << "changed behind its back";

    text.ResetChanges();
    text = std::string(1000, 'd');
    EXPECT_FALSE(text.ChangesKnown()) << "replaced whole";

    text.ResetChanges();
    // The stride scatters the insertions over the growing text, first at 0, then at 7919 % 1009 =
    // 856, so few of them can merge. The pieces add up to 45000 characters against the 1000 at the
    // start.
    for (size_t i = 0; i < 5000; ++i)
        text.insert((i * 7919) % text.size(), "scattered");
    EXPECT_FALSE(text.ChangesKnown()) << "more to record than the text itself";

    std::string plain = "abc";
    // The 5 lies beyond the three characters of the text, so the splice has to be refused before
    // anything is written.
    const std::vector<CTextSplice> outside = {{2, 5, "x"}};
    EXPECT_FALSE(ApplyTextSplices(plain, outside));
    EXPECT_EQ(plain, "abc") << "a splice that does not fit leaves the text";
}

} // namespace
