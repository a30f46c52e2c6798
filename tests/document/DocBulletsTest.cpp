// Numbering and bullets of notes as tables over texts: applied, continued, renumbered and
// removed, the layouts that make the labels hang, the sheet's presets and answers, and the
// toolbar's cycling; each change undone and redone back to the original bytes.
#include <functional>
#include <map>

#include "DocEditSupport.h"
#include "document/DocBullets.h"

namespace {

// List identifiers are fresh stamps: they read "#1", "#2" ... in order of appearance.
std::string Lists(const std::string& readable)
{
    std::map<std::string, std::string> names;
    std::string out;
    for (size_t i = 0; i < readable.size();) {
        const size_t cn = readable.find("{CN:", i);
        if (cn == std::string::npos) {
            out += readable.substr(i);
            break;
        }
        const size_t bar = readable.find('|', cn);
        const size_t end = readable.find_first_of("|}", bar + 1);
        if (bar == std::string::npos || end == std::string::npos) {
            out += readable.substr(i);
            break;
        }
        const std::string id = readable.substr(bar + 1, end - bar - 1);
        if (!names.count(id))
            names[id] = "#" + std::to_string(names.size() + 1);
        out += readable.substr(i, bar + 1 - i) + names[id];
        i = end;
    }
    return out;
}

class EditingLink : public IDocViewLink
{
public:
    bool IsInEditMode(CDocData*) override { return true; }
};

// The sheet: shows what it was preset with and answers with answer (or cancels).
class SheetHost : public FixedWidthHost
{
public:
    bool EditNumbering(CDocData*, CDocNumberingRequest& request) override
    {
        presented.push_back(request);
        if (!ok)
            return false;
        request = answer(request);
        return true;
    }
    std::vector<CDocNumberingRequest> presented;
    bool ok = true;
    std::function<CDocNumberingRequest(CDocNumberingRequest)> answer = [](CDocNumberingRequest r) { return r; };
};

class BulletsTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        DocumentHost().viewLink.Install(&link);
        DocumentHost().editor.Install(&sheet);
        theSourceCodeEdit = false;
        RememberedNumberingWidth() = 0.5;
    }
    void TearDown() override
    {
        DocumentHost().viewLink.Uninstall();
        DocumentHost().editor.Install(&host);
        EditTest::TearDown();
    }
    template <class F> void Check(const char* before, F op, const char* after)
    {
        Start(before);
        op();
        Snap();
        EXPECT_EQ(Lists(doc.Text()), after) << before;
        EXPECT_TRUE(RepairKeeps(doc.GetTextRef())) << before;
        ReplayUndoRedo();
    }
    EditingLink link;
    SheetHost sheet;
};

TEST_F(BulletsTest, NumberingHangsTheLabelsAndKeepsTheLayoutOfTheParagraphAfter)
{
    struct Case { const char* before; int style; bool continued; double indent; const char* after; };
    const Case cases[] = {
        // A fresh list over three paragraphs; the first line keeps its place.
        {"~a\rb\rc^$", 1, false, 0.25,
         "{LL025000-025}{CN:1.|#1|A||||||1}a\r{CN:2.|#1|A||||||2}b\r{CN:3.|#1|A||||||3}c$"},
        {"{LL050000}~a\rb^\rc$", 3, false, 0.5,
         "{LL100000-050}{CN:I.|#1|C|050|||||1}a\r{CN:II.|#1|C|050|||||2}b\r{LL050000}c$"},
        // A positive first-line indent stays; numbering goes after print and layout commands.
        {"{LL050000+025}^a$", 1, false, 0.25, "{LL050000+025}{CN:1.|#1|A||||||1}a$"},
        {"{P1}^a$", 2, false, 0.25, "{P1}{LL025000-025}{CN:1)|#1|B||||||1}a$"},
        // Bullets carry no counter.
        {"^a$", 17, false, 0.25, "{LL025000-025}{CN:\xB7|#1|a||Symbol||||}a$"},
        // Continue below a list: its numbers and identifier go on, its later items count on.
        {"{LL025000-025}{CN:1.|7|A||||||1}a\r{LL000000}~c\rd^\r{LL025000-025}{CN:2.|7|A||||||2}e$", 1, true, 0.25,
         "{LL025000-025}{CN:1.|#1|A||||||1}a\r{CN:2.|#1|A||||||2}c\r{CN:3.|#1|A||||||3}d\r"
         "{CN:4.|#1|A||||||4}e$"},
        // Without Continue the same paragraphs start a list of their own.
        {"{LL025000-025}{CN:1.|7|A||||||1}a\r~c^\rd$", 1, false, 0.25,
         "{LL025000-025}{CN:1.|#1|A||||||1}a\r{CN:1.|#2|A||||||1}c\rd$"},
        // Removing the second of five: the items below count 2, 3, 4; the label no longer hangs.
        {"{LL025000-025}{CN:1.|7|A||||||1}a\r{CN:2.|7|A||||||2}^b\r{CN:3.|7|A||||||3}c\r"
         "{CN:4.|7|A||||||4}d\r{CN:5.|7|A||||||5}e$", 0, false, 0.25,
         "{LL025000-025}{CN:1.|#1|A||||||1}a\r{LL000000}b\r{LL025000-025}{CN:2.|#1|A||||||2}c\r"
         "{CN:3.|#1|A||||||3}d\r{CN:4.|#1|A||||||4}e$"},
        // None on a paragraph without numbering: a layout repeating the one passed on goes.
        {"{LL050000}a\r{LL050000}^b\rc$", 0, false, 0.25, "{LL050000}a\rb\rc$"},
        {"{LL050000}a\r{LL100000}^b\rc$", 0, false, 0.25, "{LL050000}a\r{LL100000}b\rc$"},
        // Another list between the items is stepped over when they are renumbered.
        {"{CN:1.|7|A||||||1}^a\r{CN:1.|8|A||||||1}x\r{CN:2.|7|A||||||2}b$", 0, false, 0.25,
         "a\r{CN:1.|#1|A||||||1}x\r{CN:1.|#2|A||||||1}b$"},
    };
    for (const Case& c : cases)
        Check(c.before, [&] { doc.ApplyNumbering(c.style, c.continued, c.indent); }, c.after);
}

TEST_F(BulletsTest, MultiLevelNumberingTakesItsLevelsFromTheIndents)
{
    struct Case { const char* before; int type; const char* after; };
    const Case cases[] = {
        {"~{LL000000}a\r{LL050000}b\r{LL100000}c^$", 2,
         "{LL050000-050}{CN:1.|#1|A|050||||1B|1}a\r{LL100000-050}{CN:1.1.|#1|A|050||||2B|1|1}b\r"
         "{LL150000-050}{CN:1.1.1.|#1|A|050||||3B|1|1|1}c$"},
        // Hanging first lines count where they start; the outline changes style by level.
        {"~{LL050000-050}a\r{LL100000-050}b\r{LL050000-050}c\r{LL100000-050}d^$", 1,
         "{LL050000-050}{CN:I.|#1|C|050||||1A|1}a\r{LL100000-050}{CN:A.|#1|D|050||||2A|1|1}b\r"
         "{LL050000-050}{CN:II.|#1|C|050||||1A|2}c\r{LL100000-050}{CN:A.|#1|D|050||||2A|2|1}d$"},
    };
    for (const Case& c : cases)
        Check(c.before, [&] { doc.ApplyMultiLevelNumbering(c.type, false, 0.5); }, c.after);
}

TEST_F(BulletsTest, ALineEndCarriesTheListOnAndShiftBreaksTheLineWithoutANumber)
{
    // Enter at the end of item 1 of a legal list: the new paragraph is 2 and the deeper item
    // below shows its parent's new counter.
    Start("{CN:1.|7|A|||||1B|1}a^\r{CN:2.|7|A|||||1B|2}b\r{CN:2.1.|7|A|||||2B|2|1}c$");
    Char('\r');
    EXPECT_EQ(doc.Shown(), "{CN:1.|7|A|||||1B|1}a\r{CN:2.|7|A|||||1B|2}^\r{CN:3.|7|A|||||1B|3}b\r"
                           "{CN:3.1.|7|A|||||2B|3|1}c$");
    ReplayUndoRedo();

    Start("{CN:1.|7|A|||||1B|1}a^\r{CN:2.|7|A|||||1B|2}b$");
    Char('\r', {.shift = true});
    EXPECT_EQ(doc.Shown(), "{CN:1.|7|A|||||1B|1}a\n^\r{CN:2.|7|A|||||1B|2}b$");

    // A list whose indent differs from the new paragraph's is not carried on.
    Start("{LL050000}{CN:1.|7|A|||||1B|1}a\r{LL000000}x^$");
    Char('\r');
    EXPECT_EQ(doc.Shown(), "{LL050000}{CN:1.|7|A|||||1B|1}a\r{LL000000}x\r^$");
}

TEST_F(BulletsTest, TheToolbarButtonsCycleThroughTheirStyles)
{
    struct Case { int command; int current; int next; };
    const Case cases[] = {
        {ID_SET_NUMBERING, 1, 2}, {ID_SET_NUMBERING, 6, 7}, {ID_SET_NUMBERING, 7, 0}, {ID_SET_NUMBERING, 0, 1},
        {ID_SET_NUMBERING, 17, 1}, {ID_SET_MULTI_LEVEL_NUMBERING, 2, 3}, {ID_SET_MULTI_LEVEL_NUMBERING, 3, 0},
        {ID_SET_MULTI_LEVEL_NUMBERING, 0, 1}, {ID_SET_BULLETING, 17, 18}, {ID_SET_BULLETING, 23, 0},
        {ID_SET_BULLETING, 3, 17},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextNumberingStyle(c.current, c.command), c.next) << c.command << " " << c.current;

    // On one paragraph: 1, 2, ... 7, off, 1 again; the bullets likewise.
    Start("^a$");
    std::vector<int> styles;
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(doc.CycleNumbering(ID_SET_NUMBERING), 1);
        Snap();
        const int32_t at = doc.FindParagraphNumbering(doc.GetCaret());
        styles.push_back(at < 0 ? 0 : CNumberCmd(doc.GetCommandAt(at)).GetStyle());
    }
    EXPECT_EQ(styles, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1}));
    ReplayUndoRedo();
    Start("^a$");
    for (int expected : {17, 18, 19, 20, 21, 22, 23, 0, 17}) {
        doc.CycleNumbering(ID_SET_BULLETING);
        const int32_t at = doc.FindParagraphNumbering(doc.GetCaret());
        EXPECT_EQ(at < 0 ? 0 : CNumberCmd(doc.GetCommandAt(at)).GetStyle(), expected);
    }
    Start("^a$");
    doc.CycleNumbering(ID_SET_MULTI_LEVEL_NUMBERING);
    EXPECT_EQ(Lists(doc.Text()), "{LL050000-050}{CN:I.|#1|C|050||||1A|1}a$");
}

TEST_F(BulletsTest, TheSheetIsPresetFromTheCaretsParagraphAndItsActivePageDecides)
{
    struct Preset { const char* text; int page; int style, start, type, bullet; bool continued; double width; };
    const Preset presets[] = {
        {"{CN:IV.|7|C|050|||||4}^a$", NUMBERING_PAGE, 3, 4, 0, 0, true, 0.5},
        {"{CN:IV.|7|C||||||4}a\r^b$", NUMBERING_PAGE, 3, 5, 0, 0, true, 0.25},  // the list above
        {"{CN:1.1.|7|A|||||2B|1|1}^a$", MULTI_LEVEL_PAGE, 0, 1, 2, 0, false, 0.25},
        {"{CN:\xB7|7|a||Symbol}^a$", BULLETING_PAGE, 0, 1, 0, 1, false, 0.25},
        {"^a$", NUMBERING_PAGE, 0, 1, 0, 0, false, 0.5},                       // the remembered width
    };
    for (const Preset& p : presets) {
        Start(p.text);
        const std::string before = doc.Text();
        sheet.presented.clear();
        sheet.ok = false;
        EXPECT_EQ(doc.OnBulletsAndNumbering(), 1);
        ASSERT_EQ(sheet.presented.size(), 1u);
        const CDocNumberingRequest& r = sheet.presented[0];
        EXPECT_EQ(r.page, p.page) << p.text;
        EXPECT_EQ(r.style, p.style) << p.text;
        EXPECT_EQ(r.start, p.start) << p.text;
        EXPECT_EQ(r.type, p.type) << p.text;
        EXPECT_EQ(r.bullet, p.bullet) << p.text;
        EXPECT_EQ(r.continued, p.continued) << p.text;
        EXPECT_DOUBLE_EQ(r.width, p.width) << p.text;
        EXPECT_EQ(doc.Text(), before) << "cancel changes nothing";
    }

    // OK on the Bulleting page with none takes the numbering away; the width is remembered and
    // new commands take it.
    sheet.ok = true;
    sheet.answer = [](CDocNumberingRequest r) {
        r.page = BULLETING_PAGE;
        r.bullet = 0;
        r.width = 0.75;
        return r;
    };
    Check("{LL025000-025}{CN:1.|7|A||||||1}^a$", [&] { doc.OnBulletsAndNumbering(); }, "a$");
    EXPECT_DOUBLE_EQ(RememberedNumberingWidth(), 0.75);
    sheet.answer = [](CDocNumberingRequest r) {
        r.page = BULLETING_PAGE;
        r.bullet = 2;
        return r;
    };
    Check("^a$", [&] { doc.OnBulletsAndNumbering(); }, "{LL075000-075}{CN:W|#1|b|075|WingDings||||}a$");
    sheet.answer = [](CDocNumberingRequest r) {
        r.page = MULTI_LEVEL_PAGE;
        r.type = 3;
        return r;
    };
    Check("^a$", [&] { doc.OnBulletsAndNumbering(); }, "{LL075000-075}{CN:\xB7|#1|a|075|Symbol|||1C|}a$");
}

TEST_F(BulletsTest, ThePagesSamplesShowThreeLabelsOfTheirStyle)
{
    auto texts = [](const std::vector<CSampleLine>& lines) {
        std::vector<std::string> out;
        for (const CSampleLine& line : lines)
            out.push_back(line.text);
        return out;
    };
    EXPECT_EQ(texts(NumberingSampleLines(3, 1)), (std::vector<std::string>{"I.    ____", "II.   ____", "III.  ____"}));
    EXPECT_EQ(texts(NumberingSampleLines(6, 8)), (std::vector<std::string>{"(h)  ____", "(i)  ____", "(j)  ____"}));

    const CNumberCmd counted(D("{CN:2.|7|A|||||1B|2}"));
    EXPECT_EQ(texts(MultiLevelSampleLines(counted, 2, false)),
              (std::vector<std::string>{"2. ____", " 2.1. ____", "  2.1.1. ____"}));
    EXPECT_EQ(texts(MultiLevelSampleLines(counted, 2, true)),
              (std::vector<std::string>{"1. ____", " 1.1. ____", "  1.1.1. ____"}));
    const std::vector<CSampleLine> bullets = MultiLevelSampleLines(counted, 3, true);
    EXPECT_EQ(bullets[0].face, "Symbol");
    EXPECT_EQ(bullets[1].face, "WingDings");
    EXPECT_EQ(bullets[1].text.substr(bullets[1].faceStart, bullets[1].faceLength), "W");

    const std::vector<CSampleLine> glyphs = BulletSampleLines(1);
    EXPECT_EQ(glyphs[0].text, "\xB7  \xD7\xD7\xD7\xD7");
    EXPECT_EQ(glyphs[0].face, "Symbol");
    EXPECT_EQ(BulletSampleLines(2)[0].text, "W  \x9E\x9E\x9E\x9E");

    EXPECT_TRUE(NumberingContinueEnabled(1, 2));
    EXPECT_FALSE(NumberingContinueEnabled(1, 1));
    EXPECT_FALSE(NumberingContinueEnabled(0, 5));
}

} // namespace
