/*
 * Checks the texts of the position, size and state indicators as a caller receives them: an empty
 * optional means that the text already shown stays. One CIndicators object lives through a whole
 * test because it remembers what it showed last, so the order of the calls matters. The size tests
 * pass the time in by hand, which lets them probe the waits to the millisecond. Trimmed turns each
 * optional into a plain string, so that "kept", "emptied" and "new text" can be told apart in a
 * comparison.
 */
#include <gtest/gtest.h>

#include "app/Indicators.h"

namespace {

// No value gives "(kept)" and a text of blanks only gives "". Only the leading blanks used for
// centring are cut, so trailing ones would still show up as a difference.
std::string Trimmed(const std::optional<std::string>& text)
{
    if (!text)
        return "(kept)";
    const std::size_t first = text->find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text->substr(first);
}

CPositionInput InTopic(int position, int count)
{
    CPositionInput input;
    input.inTopic = true;
    input.position = position;
    input.count = count;
    return input;
}

} // namespace

TEST(IndicatorsTest, PositionShowsTheItemsPlaceAndSetsOnlyChangedTexts)
{
    CIndicators indicators;
    CIndicatorUpdate update = indicators.Position(InTopic(2, 5));
    // "2 of 5" has six characters, and (30 - 2 * 6) / 2 gives the nine blanks.
    EXPECT_EQ(*update.text, std::string(9, ' ') + "2 of 5") << "centred in 30 columns of half-width units";
    EXPECT_EQ(update.tip, "Position of the current item in a Topic and the total amount of items in a Topic.");
    EXPECT_EQ(Trimmed(indicators.Position(InTopic(2, 5)).text), "(kept)");
    EXPECT_EQ(Trimmed(indicators.Position(InTopic(3, 5)).text), "3 of 5");
    // A count of 0 decides the text, whatever the position says.
    EXPECT_EQ(Trimmed(indicators.Position(InTopic(1, 0)).text), "Empty");

    CPositionInput root;
    root.root = true;
    update = indicators.Position(root);
    EXPECT_EQ(Trimmed(update.text), "Overview");
    EXPECT_EQ(update.tip, "Position indicator.");
    EXPECT_EQ(Trimmed(indicators.Position(root).text), "(kept)") << "set once while the root stays current";

    CPositionInput multi = InTopic(1, 7);
    multi.multiSelection = true;
    multi.selectedLines = 3;
    update = indicators.Position(multi);
    EXPECT_EQ(*update.text, std::string(2, ' ') + "selected 3 of 7");
    EXPECT_TRUE(update.fit);
    EXPECT_EQ(Trimmed(indicators.Position(multi).text), "(kept)");
    // The root's text is set again because the multi-selection text has replaced it, so "set once"
    // lasts only while nothing else is shown.
    EXPECT_EQ(Trimmed(indicators.Position(root).text), "Overview") << "shown again after another text";
    EXPECT_EQ(Trimmed(indicators.Position(InTopic(3, 5)).text), "3 of 5");
}

TEST(IndicatorsTest, SizeWaitsLongerForBigTopicsAndEmptiesForANewItem)
{
    // Only the two different addresses matter; they stand for two items.
    int noteItem = 0, topicItem = 0;
    CSizeInput note;
    note.item = &noteItem;
    note.size = 2048;
    CIndicators indicators;
    EXPECT_EQ(Trimmed(indicators.Size(note, 1000)), "") << "a new item only records itself";
    EXPECT_EQ(Trimmed(indicators.Size(note, 1005)), "(kept)");
    // An item that is not a topic waits 10 ms from the moment it was recorded: 1005 is too early,
    // 1010 is due.
    EXPECT_EQ(Trimmed(indicators.Size(note, 1010)), "2.0K");
    EXPECT_EQ(Trimmed(indicators.Size(note, 1030)), "(kept)") << "the same text is not set again";

    CSizeInput topic;
    topic.item = &topicItem;
    topic.topic = true;
    // The wait is 10 ms for each item below the topic, counted from the call at 2000, so 3499 is
    // one millisecond short.
    topic.subtreeCount = 150; // a wait of 1500 ms
    topic.size = 5120;
    EXPECT_EQ(Trimmed(indicators.Size(topic, 2000)), "");
    EXPECT_EQ(Trimmed(indicators.Size(topic, 3499)), "(kept)");
    EXPECT_EQ(Trimmed(indicators.Size(topic, 3500)), "5.0K");
    // The count alone would ask for 10,000,000 ms. The wait now runs from the last computed text
    // at 3500, so the cap makes 5500 the first due time.
    topic.subtreeCount = 1000000; // at most 2000 ms
    topic.size = 6144;
    EXPECT_EQ(Trimmed(indicators.Size(topic, 5499)), "(kept)");
    EXPECT_EQ(Trimmed(indicators.Size(topic, 5500)), "6.0K");

    // While the item's data file is saved, the size shown stands; it follows once the save is over.
    topic.beingSaved = true;
    topic.size = 0;
    // The wait has long been over, and the size of 0 would otherwise appear as "0...".
    EXPECT_EQ(Trimmed(indicators.Size(topic, 9000)), "(kept)");
    topic.beingSaved = false;
    topic.size = 7168;
    // One millisecond is enough, because the call during the save did not restart the wait.
    EXPECT_EQ(Trimmed(indicators.Size(topic, 9001)), "7.0K");
}

TEST(IndicatorsTest, SizeIsDueExactlyWhenItsTextIsComputed)
{
    // The caller measures sizes only when due: an item shown before its wait is over, or while
    // saved, would otherwise walk a big topic for nothing.
    int first = 0, second = 0;
    struct Step { const void* item; bool topic; std::uint64_t now; bool beingSaved; bool due; const char* text; };
    const Step steps[] = {
        {&first, true, 1000, false, false, ""},       // a new item only records itself
        {&first, true, 2999, false, false, "(kept)"}, // 200 items below: a wait of 2000 ms
        {&first, true, 3000, false, true, "4.0K"},
        {&first, true, 4000, false, false, "(kept)"},
        {&first, true, 6000, true, false, "(kept)"},  // its data file is being saved
        {&first, true, 6001, false, true, "5.0K"},
        {&second, false, 6002, false, false, ""},
        {&second, false, 6011, false, false, "(kept)"},
        {&second, false, 6012, false, true, "6.0K"},
    };
    CIndicators indicators;
    for (const Step& step : steps) {
        CSizeInput input;
        input.item = step.item;
        input.topic = step.topic;
        input.subtreeCount = 200;
        input.beingSaved = step.beingSaved;
        // Asked before Size with the same time, since Size records the item and the time and would
        // change the answer.
        const bool due = indicators.IsSizeDue(input, step.now);
        EXPECT_EQ(due, step.due) << step.now;
        // Sizes are filled in only when due, as a real caller would do. The three due steps at
        // 3000, 6001 and 6012 get 4096, 5120 and 6144, which read "4.0K", "5.0K" and "6.0K".
        if (due) // the sizes grow with the clock: each computed text is a new one
            input.size = step.now < 6000 ? 4096 : step.now < 6010 ? 5120 : 6144;
        EXPECT_EQ(Trimmed(indicators.Size(input, step.now)), step.text) << step.now;
    }
}

TEST(IndicatorsTest, SizeTextsTable)
{
    // A size of 0 anywhere turns the whole text into "0...", even with a total of 4096. An
    // external file adds its own size in brackets.
    struct Case { std::int64_t size; bool anyZero; bool external; std::int64_t fileSize; const char* text; };
    const Case cases[] = {
        {2048, false, false, 0, "2.0K"},
        {0, false, false, 0, "0..."},
        {4096, true, false, 0, "0..."},
        {2048, false, true, 3 * 1024 * 1024, "2.0K (3.0M)"},
    };
    for (const Case& c : cases) {
        CSizeInput input;
        input.size = c.size;
        input.anySizeZero = c.anyZero;
        input.external = c.external;
        input.externalSize = c.fileSize;
        EXPECT_EQ(Trimmed(SizeIndicatorText(input)), c.text) << c.size;
    }
}

TEST(IndicatorsTest, StateIsSetOnlyWhenTheWordChanges)
{
    CIndicators indicators;
    EXPECT_EQ(*indicators.State("ALL"), " ALL");
    // The same word again gives an empty optional, which counts as false here.
    EXPECT_FALSE(indicators.State("ALL"));
    EXPECT_EQ(Trimmed(indicators.State("INS")), "INS");
    EXPECT_EQ(Trimmed(indicators.State("FILT")), "FILT");
}
