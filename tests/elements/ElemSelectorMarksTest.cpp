// The status marks of a selector line, their order and the places they take, and the colour of an
// item whose external file is not available.

#include "ElemFixture.h"

#include "elements/ElemTickler.h"
#include "foundation/DisplayLine.h"

namespace {

// A note that can be its kind's model.
class ModelNote : public TestNote
{
public:
    // The flag is read on each call, so a case can turn the note into a model after it is built.
    bool HasDefaultTemplate() const override { return model; }
    bool model = false;
};

// Keeps the icon codes in the order in which their commands stand in the line; text pieces and
// other commands are passed over.
std::vector<int> IconsOf(const std::string& line)
{
    std::vector<int> icons;
    CDisplayLinePiece piece;
    for (CDisplayLineReader reader(line); reader.Next(piece);)
        if (piece.kind == CDisplayLinePiece::Command && piece.code == DLC_ICON)
            icons.push_back(int(piece.UnsignedParam()));
    return icons;
}

TEST(SelectorMarks, StandInOrderAndCountTheirPlaces)
{
    struct Case
    {
        const char* name;
        uint32_t attributes;
        bool model, tickler;
        std::vector<int> marks;
        // Expected GetIconCount: one more than the places the marks take, so a plain note gives 1.
        // A model that is also a template shows only mark 17 but takes two places, hence 3.
        int count;
    } cases[] = {
        {"plain", 0, false, false, {}, 1},
        {"template", Attr::Template, false, false, {16}, 2},
        {"model without the template mark", 0, true, false, {17}, 2},
        {"model template: one mark, two places", Attr::Template, true, false, {17}, 3},
        {"tickler", 0, false, true, {77}, 2},
        {"todo then tickler", Attr::Todo, false, true, {59, 77}, 3},
        {"model before read-only, its template place counted",
         Attr::Template | Attr::ReadOnly | Attr::HotSpot, true, false, {17, 14, 33}, 5},
        {"template between hot spot and search barrier", Attr::Template | Attr::HotSpot | Attr::SearchBarrier, false,
         false, {33, 16, 18}, 4},
        {"tickler before bookmark", Attr::Bookmark | Attr::Linked, false, true, {13, 77, 119}, 4},
        {"checkmark first, model after it", Attr::CheckmarkShown | Attr::CheckmarkChecked, true, true, {73, 17, 77}, 4},
    };
    for (const Case& c : cases) {
        ModelNote note;
        // The case's bits are added to those a new note already has, so a mark caused by the
        // note's own defaults would show up in the plain case.
        note.SetAttributesRaw(note.GetAttributes() | c.attributes);
        note.model = c.model;
        // A tickler is not an attribute bit and needs its own call. If that call fails the test
        // stops, as the marks expected below would mean nothing.
        if (c.tickler) {
            CElemTickler tickler;
            ASSERT_TRUE(note.SetTickler(&tickler)) << c.name;
        }
        EXPECT_EQ(IconsOf(note.GetStatusIconCodes()), c.marks) << c.name;
        EXPECT_EQ(note.GetIconCount(), c.count) << c.name;
    }
}

} // namespace
