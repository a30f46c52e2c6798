// Captions in all their display forms, status labels, Selector line paths and renaming the disk
// file of an item inside a folder link.

#include <fstream>

#include "ElemRulesFixture.h"
#include "elements/ElemTickler.h"
#include "foundation/ColorPalette.h"
#include "foundation/DateUtil.h"
#include "foundation/UtilFiles.h"
#include "support/ElementOptionsSetter.h"

namespace {

// Adds notes to the topic of the shared fixture, sets options or the answers of the rules object,
// and compares the caption text that comes back. The tests go through the parts a displayed
// caption is put together from: outline prefix, tickler date, stored caption, text from the
// content, disk paths, and the length limit they share. The last tests work on a real file below
// the fixture's folder, where a rename has to pass a check of the new name and a question to the
// user before the disk is touched.
class CaptionTest : public RulesTest
{
};

// A kind whose content fills an empty or bracketed caption.
struct FilledNote : TestNote {
    // Appends to what out already holds, and maxLength bounds the whole string, not just the added
    // part: "[a]" with limit 6 becomes "[a]bod". A negative limit would turn into a huge size and
    // make resize throw, so "no limit" has to reach this method as a large number.
    void AppendContentCaption(std::string& out, int maxLength) override
    {
        out += "body text";
        if (int(out.size()) > maxLength) out.resize(size_t(maxLength));
    }
};

TEST_F(CaptionTest, SetCaptionStoresPlainTextOnce)
{
    TestNote* note = AddNote(topic, "Start");
    note->ClearModified();
    // The literal is in two pieces because a hex escape takes in all hex digits that follow:
    // "\x03b" would be one character. The control byte is stored as a space, while the tab stays a
    // tab.
    note->SetCaption(std::string("a\x03") + "b\tc");
    EXPECT_EQ(note->GetCaption(), "a b\tc");
    EXPECT_TRUE(note->IsModified(false));

    note->ClearModified();
    const CTime modified = note->GetModifiedTime();
    // The stored caption already reads like this, so the call has to leave both the modified flag
    // and the time alone. The flag was cleared above so that it could come from this call alone.
    note->SetCaption("a b\tc");
    EXPECT_FALSE(note->IsModified(false));
    EXPECT_EQ(note->GetModifiedTime(), modified);
}

TEST_F(CaptionTest, FillFromContentOnlyForEmptyOrBracketedCaptions)
{
    SetElementOption(&ElementOptions::fillCaptionsFromContent, true);
    // Content is added to an empty caption and to one that ends with a closed bracket pair,
    // whether or not text stands before it. A lone bracket on either side does not count, so "a]"
    // and "[a" stay as they are.
    struct Case {
        const char* caption;
        const char* shown;
    } cases[] = {
        {"", "body text"}, {"[a]", "[a]body text"}, {"x[a]", "x[a]body text"}, {"a]", "a]"}, {"[a", "[a"}, {"Plan", "Plan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        auto* note = AddNote<FilledNote>(topic, c.caption);
        std::string text;
        note->GetCaptionText(text, -1, true);
        EXPECT_EQ(text, c.shown);
        // The string still holds the text of the call before, so GetCaptionText has to replace it
        // and not append. The limit covers caption and content together: "x[a]body text" is cut to
        // "x[a]bo".
        note->GetCaptionText(text, 6, true);
        EXPECT_EQ(text, std::string(c.shown).substr(0, 6));
    }
    // With the option off, the same kind of note keeps its empty caption empty.
    SetElementOption(&ElementOptions::fillCaptionsFromContent, false);
    std::string text;
    AddNote<FilledNote>(topic, "")->GetCaptionText(text, -1, true);
    EXPECT_EQ(text, "");
}

TEST_F(CaptionTest, TicklerPrefixShowsTheTimeUnlessMidnight)
{
    TestNote* note = AddNote(topic, "Call");
    const CTime midnight(2026, 3, 14, 0, 0, 0);
    const CTime morning(2026, 3, 14, 9, 30, 0);
    // CCalDate takes day, month, year, while CTime above takes year, month, day; both name the
    // same date.
    CCalDate date(14, 3, 2026);
    std::string dateText;
    // The expected date is made by the formatting function itself, so the test does not depend on
    // how a date is written.
    FormatCalDateText(date, dateText, false);

    CElemTickler tickler;
    tickler.due = midnight;
    note->SetTickler(&tickler);
    EXPECT_EQ(note->GetDisplayCaption(-1, true), dateText + " - Call");
    // The second argument switches the tickler prefix off; the plain caption is left.
    EXPECT_EQ(note->GetDisplayCaption(-1, false), "Call");
    tickler.due = morning;
    note->SetTickler(&tickler);
    EXPECT_EQ(note->GetDisplayCaptionDefault(),
              dateText + " " + FormatTimeOfDay(std::time_t(morning.GetTime())) + " - Call");
}

TEST_F(CaptionTest, GridHeaderTabsExceptForEMail)
{
    // Two tabs go before the caption of a normal item. The e-mail item below gets none, though the
    // rules still ask for two.
    rules.gridTabs = 2;
    std::string text;
    AddNote(topic, "Row")->GetCaptionText(text, -1, false);
    EXPECT_EQ(text, "\t\tRow");
    auto* mail = AddNote<AsKinds<TestNote>>(topic, "Mail");
    mail->isEMail = true;
    mail->GetCaptionText(text, -1, false);
    EXPECT_EQ(text, "Mail");
}

TEST_F(CaptionTest, ExternalAndSelectorFilePaths)
{
    TestNote* bound = AddNote(topic, "x");
    bound->SetExternalFileRaw("/data/notes/x.txt", 0);
    bound->SetStateBits(State::ExternalInForce, true);
    bound->SetRecordFlagsRaw(RecFlag::ExternalBound);
    EXPECT_EQ(bound->GetDisplayCaptionDefault(), "x"); // the path option is off
    SetElementOption(&ElementOptions::showExternalPaths, true);
    EXPECT_EQ(bound->GetDisplayCaptionDefault(), "x - /data/notes/x.txt");
    // The limit counts caption, separator and path as one string: "x", then " - ", leaves one
    // character of the path.
    EXPECT_EQ(bound->GetDisplayCaption(5, true), "x - /");
    // Without a caption the separator goes too, and the path stands alone.
    bound->SetCaption("");
    EXPECT_EQ(bound->GetDisplayCaptionDefault(), "/data/notes/x.txt");

    // Inside a folder link the item stands for the file itself: no path.
    RulesTopic* link = AddTopic(topic, "Folder");
    link->isFolderLink = true;
    TestNote* linked = AddNote(link, "y");
    linked->SetExternalFileRaw("/data/y.txt", 0);
    linked->SetStateBits(State::ExternalInForce, true);
    EXPECT_EQ(linked->GetDisplayCaptionDefault(), "y");

    TestNote* preview = AddNote(topic, "pic");
    // The file id alone adds nothing: the path is asked from the rules, and as long as they return
    // none the caption stays bare.
    preview->SetSelectorFileId(4);
    EXPECT_EQ(preview->GetDisplayCaptionDefault(), "pic"); // the attachment is gone
    rules.selectorFilePath = "/home/u/pic.png";
    EXPECT_EQ(preview->GetDisplayCaptionDefault(), "pic - /home/u/pic.png");

    // The outline prefix comes first and shares the limit.
    struct Numbered : TestNote {
        // Four characters long, so a limit of 7 below leaves three for "Heading", and a limit of 2
        // cuts the prefix itself.
        std::string GetOutlinePrefix() override { return "1.2 "; }
    };
    auto* numbered = AddNote<Numbered>(topic, "Heading");
    EXPECT_EQ(numbered->GetOutlineCaption(-1, true), "1.2 Heading");
    EXPECT_EQ(numbered->GetOutlineCaption(7, true), "1.2 Hea");
    EXPECT_EQ(numbered->GetOutlineCaption(2, true), "1.");
}

TEST_F(CaptionTest, SelectorLineWritesColouredPaths)
{
    SetElementOption(&ElementOptions::showExternalPaths, true);
    SetElementOption(&ElementOptions::pathColor, 3);
    // The line carries the colour with its low byte first, so 0x00332211 shows up below as 11 22
    // 33.
    SetPaletteColor(3, 0x00332211);
    TestNote* bound = AddNote(topic, "x");
    bound->SetExternalFileRaw("/a/b.txt", 0);
    bound->SetStateBits(State::ExternalInForce, true);
    rules.selectorFilePath = "/s.png";
    bound->SetSelectorFileId(1);

    char line[64];
    // The return value is the length without the closing 0 byte, so line[n] is that byte. The
    // caption "x" is not part of the line, just the two paths, each between a colour command of
    // four bytes and the end command 02.
    int n = bound->BuildSelectorLine(line, sizeof line);
    EXPECT_EQ(std::string(line, size_t(n)), std::string("\x08\x11\x22\x33/a/b.txt\x02 - \x08\x11\x22\x33/s.png\x02"));
    EXPECT_EQ(line[n], 0);

    // Short room: the path is cut, the end command only when room remains, and the line always
    // ends with a 0 byte.
    char small[10];
    // Ten bytes are split into 4 for the colour command, 5 for "/a/b." and 1 for the closing 0,
    // which gives n = 9 and no room for the end command.
    n = bound->BuildSelectorLine(small, sizeof small);
    EXPECT_EQ(std::string(small, size_t(n)), std::string("\x08\x11\x22\x33/a/b."));
    EXPECT_EQ(small[n], 0);

    // Switching the option off drops the Selector file's path as well, although its id is still
    // set. The buffer is still ended with a 0 byte, so a caller may print it unchecked.
    SetElementOption(&ElementOptions::showExternalPaths, false);
    EXPECT_EQ(bound->BuildSelectorLine(line, sizeof line), 0);
    EXPECT_EQ(line[0], 0);
    ResetPaletteColors();
}

TEST_F(CaptionTest, DisplayLabelAndCopies)
{
    TestNote* note = AddNote(topic, "a\tb");
    // The result is of no interest here: the label is handed to the rules as status text, with the
    // tab widened to spaces.
    note->GetDisplayLabel(true);
    EXPECT_EQ(rules.statusText, "a        b");
    EXPECT_TRUE(rules.statusToProgram);

    char buffer[4];
    // One of the four bytes is kept for the closing 0, so three characters fit. The return value
    // is the number copied, not the full length: "longer" also gives 3.
    EXPECT_EQ(note->CopyCaptionText(buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "a\tb");
    note->SetCaption("longer");
    EXPECT_EQ(note->CopyCaptionText(buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "lon");

    // Numbers count from the bottom line, and new items come in below, so adding a second one
    // moves this note from 1 to 2. The root has no parent to be counted in and gives -1.
    EXPECT_EQ(note->GetDisplayNumber(), 1);
    AddNote(topic, "second");
    EXPECT_EQ(note->GetDisplayNumber(), 2);
    EXPECT_EQ(root->GetDisplayNumber(), -1);
}

TEST_F(CaptionTest, StampMarkersFillTheCaption)
{
    ElementOptions options = GetElementOptions();
    options.stampDateMarker = "%D";
    options.stampTimeMarker = "%T";
    options.stampCountMarker = "%N";
    SetElementOptions(options);
    TestNote* note = AddNote(topic, "Minutes %D %T #%N");
    // The count marker takes the present value 1 and moves the counter on to 2. The second note
    // has no count marker, so the counter stays there.
    note->FillStampMarkers({note, "3/14/26", "9:30"});
    EXPECT_EQ(note->GetCaption(), "Minutes 3/14/26 9:30 #1");
    EXPECT_EQ(StampCount, 2);
    TestNote* other = AddNote(topic, "%D");
    // A fill that searched its own output again would find the marker each time and never end.
    other->FillStampMarkers({other, "%D%D", ""}); // a value holding the marker is not filled again
    EXPECT_EQ(other->GetCaption(), "%D%D");
    EXPECT_EQ(StampCount, 2);
}

TEST_F(CaptionTest, CaptionPlacement)
{
    TestNote* note = AddNote(topic, "n");
    note->SetCaptionPosition(0);
    EXPECT_TRUE(note->HasNoCaptionBand());
    note->SetCaptionPosition(2);
    EXPECT_TRUE(note->HasCaptionAtLeft());
    EXPECT_FALSE(note->HasCaptionOnTop());
    // The left band is as wide as the measured caption plus 4.
    EXPECT_EQ(note->GetLeftCaptionWidth(), rules.MeasureCaptionText("n", false) + 4);
    // The pinned flag wins over the stored position 2: the caption moves on top without the
    // position being set again.
    note->SetLayoutFlagsRaw(LayoutFlag::PinnedUp);
    EXPECT_TRUE(note->HasCaptionOnTop());
    EXPECT_FALSE(note->HasCaptionAtLeft());
    RulesTopic* form = AddTopic(topic, "Form");
    // The form layout follows from the parent, so a note in the form has it and a note beside the
    // form does not.
    form->isForm = true;
    EXPECT_TRUE(AddNote(form, "f")->UsesFormLayout());
    EXPECT_FALSE(note->UsesFormLayout());
}

// ---- Renaming the disk file of an item in a folder link -----------------------------------

class RenameTest : public CaptionTest
{
protected:
    // Builds a folder link that has a real folder and file behind it, with an item whose caption
    // is the file's name.
    void SetUp() override
    {
        CaptionTest::SetUp();
        folder = m_folder + "linked/";
        ASSERT_EQ(CreateFolderPath(folder), 0);
        // The stream is a temporary that closes at the end of this statement; an open file could
        // make the rename fail on Windows.
        std::ofstream(folder + "old.txt") << "x";
        link = AddTopic(topic, "Folder");
        link->isFolderLink = true;
        item = AddNote(link, "old.txt");
        // OK is the preset answer, so a test that sees a refusal knows it did not come from the
        // question.
        rules.messageAnswer = Msg::IdOk;
    }
    std::string folder;
    RulesTopic* link = nullptr;
    TestNote* item = nullptr;
};

TEST_F(RenameTest, RenamesInsideItsFolderAfterAsking)
{
    std::string path = folder + "old.txt";
    // The path is passed in and out: after a successful rename it names the new file, otherwise it
    // keeps its value.
    EXPECT_TRUE(item->RenameExternalFile("new.txt", path));
    EXPECT_EQ(path, folder + "new.txt");
    EXPECT_TRUE(FileExists(folder + "new.txt"));
    ASSERT_EQ(rules.messages.size(), 1u);
    EXPECT_EQ(rules.messages[0], "Your disk file will be renamed from old.txt to new.txt\nAre you sure?");
    EXPECT_EQ(rules.styles[0], Msg::OkCancel | Msg::IconQuestion);

    rules.messageAnswer = Msg::IdCancel;
    EXPECT_FALSE(item->RenameExternalFile("other.txt", path));
    EXPECT_EQ(path, folder + "new.txt");
    EXPECT_TRUE(FileExists(folder + "new.txt"));

    // The user agrees, but there is no such file to rename, so the failure comes from the disk and
    // the path must not change.
    std::string missing = folder + "gone.txt";
    rules.messageAnswer = Msg::IdOk;
    EXPECT_FALSE(item->RenameExternalFile("there.txt", missing)); // the rename fails
    EXPECT_EQ(missing, folder + "gone.txt");
}

TEST_F(RenameTest, NamesThatLeaveTheFolderAreRefused)
{
    // Separators of both styles, the two dot names and the empty name are refused, since the
    // result would not be a plain file name inside the folder.
    for (const char* name : {"../escaped.txt", "sub/x.txt", "sub\\x.txt", "..", ".", ""}) {
        SCOPED_TRACE(name);
        std::string path = folder + "old.txt";
        EXPECT_FALSE(item->RenameExternalFile(name, path));
        EXPECT_EQ(path, folder + "old.txt");
    }
    EXPECT_TRUE(FileExists(folder + "old.txt"));
    // This is where "../escaped.txt" would have landed, one level above the linked folder.
    EXPECT_FALSE(FileExists(m_folder + "escaped.txt"));
    // The name is judged before the question, so the user is not asked about a rename that cannot
    // happen.
    EXPECT_TRUE(rules.messages.empty());
}

TEST_F(RenameTest, OutsideFolderLinksNothingHappens)
{
    TestNote* plain = AddNote(topic, "plain");
    std::string path = folder + "old.txt";
    // Nothing to rename counts as success. The parent is no folder link, so even a name with ".."
    // is not judged; an item in the link with an empty path gets the same answer.
    EXPECT_TRUE(plain->RenameExternalFile("../x", path));
    EXPECT_EQ(path, folder + "old.txt");
    std::string empty;
    EXPECT_TRUE(item->RenameExternalFile("x", empty));
}

} // namespace
