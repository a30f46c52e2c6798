// The note editor's own commands: the link targets it opens, and the enabling of its commands
// in and out of edit mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "document/DocAttachmentDouble.h"
#include "document/DocCmd.h"
#include "document/DocSettings.h"
#include "document/DocText.h"
#include "document/DocUndo.h"
#include "elements/ElemTypes.h"
#include "foundation/CommandIds.h"
#include "foundation/UtilFiles.h"
#include "platform/PlatformHost.h"
#include "topics/CollData.h"
#include "platform/DataSource.h"
#include "platform/TempFolder.h"
#include "support/RecordingDesktop.h"
#include "support/ScopedHost.h"
#include "support/TestMessageHost.h"
#include "views/DocViewCommands.h"
#include "views/ViewTestSupport.h"

namespace {

// Builds a real folder tree, because whether a path lies inside the attachment folder depends on
// the links on disk and not just on its spelling.
class LinkTargets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the name it has chosen into this array, so it must be writable and end in
        // six X.
        char pattern[] = "/tmp/kv-links-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // The trailing slash lets the tests append a file name directly.
        folder = root + "/Notes_kvb_files/";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        std::ofstream(folder + "plan.txt") << "x";
        std::ofstream(root + "/outside.txt") << "x";
        // The link has a name inside the folder but leads to a file outside it.
        ASSERT_EQ(symlink((root + "/outside.txt").c_str(), (folder + "escape.txt").c_str()), 0);
    }
    void TearDown() override
    {
        // rmdir removes empty folders only, so the files go first and the inner folder before the
        // root. Removing the link leaves its target, which is removed by itself below.
        for (const char* name : {"plan.txt", "escape.txt"})
            std::remove((folder + name).c_str());
        rmdir(folder.c_str());
        std::remove((root + "/outside.txt").c_str());
        rmdir(root.c_str());
    }
    std::string root, folder;
};

TEST_F(LinkTargets, OnlyAddressesAndAttachmentFilesOpenWithoutAsking)
{
    struct Case { std::string target; LinkAction action; };
    // The scheme is matched without regard to case, and an address needs something after the
    // slashes. Unknown schemes and plain paths are asked about. A leading dash, which a
    // command-line program would read as an option, and a line break inside the target are refused
    // outright.
    const Case cases[] = {
        {"http://example.org/a?b=1", LinkAction::Open},
        {"HTTPS://example.org", LinkAction::Open},
        {"mailto:someone@example.org", LinkAction::Open},
        {"news:comp.lang.c", LinkAction::Open},
        {"ftp://example.org/x", LinkAction::Open},
        {"http://", LinkAction::Ask},
        {"javascript:alert(1)", LinkAction::Ask},
        {"/bin/sh", LinkAction::Ask},
        {"notes.txt", LinkAction::Ask},
        {"", LinkAction::Refuse},
        {"--help", LinkAction::Refuse},
        {"http://example.org/\nrm -rf /", LinkAction::Refuse},
        {"", LinkAction::Refuse},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyLinkTarget(c.target, folder), c.action) << c.target;
    EXPECT_EQ(ClassifyLinkTarget(folder + "plan.txt", folder), LinkAction::Open);
    // The file: form of a path is judged like the path itself.
    EXPECT_EQ(ClassifyLinkTarget("file://" + folder + "plan.txt", folder), LinkAction::Open);
    // Out of the folder by name or by a link inside it: asked about.
    EXPECT_EQ(ClassifyLinkTarget(folder + "../outside.txt", folder), LinkAction::Ask);
    EXPECT_EQ(ClassifyLinkTarget(folder + "escape.txt", folder), LinkAction::Ask);
    // The folder itself is not an attachment, so it is asked about as well.
    EXPECT_EQ(ClassifyLinkTarget(folder, folder), LinkAction::Ask);
    EXPECT_EQ(ClassifyLinkTarget(folder + "plan.txt", std::string()), LinkAction::Ask);
}

class EditorCommands : public DocTest
{
protected:
    void TearDown() override
    {
        // The undo stack is global and refers to this fixture's note, so it goes before the note
        // does. Tests that made none delete a null pointer, which does nothing; clearing it keeps
        // the next test from finding a dead stack.
        delete theDocUndoRedo;
        theDocUndoRedo = nullptr;
        DocTest::TearDown();
    }
    bool Enabled(int command, bool editing = true)
    {
        CItemCommandState state;
        // A false return means that the editor leaves the command to someone else, which is not
        // the same as disabled. This helper therefore suits only commands that the editor answers;
        // the tests call UpdateEditorCommand directly for the others.
        EXPECT_TRUE(UpdateEditorCommand(&note, editing, command, state)) << command;
        return state.enabled;
    }
    ViewNote note;
};

TEST_F(EditorCommands, EnablingFollowsSelectionEditModeAndReadOnly)
{
    note.Set("ab{F---B:-}cd$");
    // The command takes 2 to 10, so 12 lies between "c" and "d" in bold text; that is why Bold
    // shows as checked below and Italic does not.
    note.SetCaretRaw(12);
    EXPECT_TRUE(Enabled(ID_BOLD));
    EXPECT_TRUE(Enabled(ID_PRINT_ON));
    EXPECT_FALSE(Enabled(855)); // Insert Object has no counterpart here
    // This test makes no undo stack, so there is nothing to undo.
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    CItemCommandState state;
    ASSERT_TRUE(UpdateEditorCommand(&note, true, ID_BOLD, state));
    EXPECT_TRUE(state.checked);
    ASSERT_TRUE(UpdateEditorCommand(&note, true, ID_ITALIC, state));
    EXPECT_FALSE(state.checked);

    // From here on 0 to 12 is selected, and switching printing on is not offered over a selection.
    note.SetAnchor(0);
    EXPECT_FALSE(Enabled(ID_PRINT_ON));

    // Outside edit mode the text commands are disabled and the caption toggles are the item's.
    EXPECT_FALSE(Enabled(ID_FONT_DIALOG, false));
    // Both calls return false, so the item gets its turn with the same command.
    EXPECT_FALSE(UpdateEditorCommand(&note, false, ID_BOLD, state));
    EXPECT_FALSE(RunEditorCommand(&note, false, ID_BOLD));

    note.SetReadOnly(true);
    for (int command : {ID_BOLD, ID_CENTER, ID_JOIN_LINES, ID_MAKE_UPPER_CASE})
        EXPECT_FALSE(Enabled(command)) << command;
    note.SetReadOnly(false);
}

TEST_F(EditorCommands, ClipboardCommandsNeedASelectionOrSomethingToPasteAndCopyReadsReadOnlyNotes)
{
    // The host class itself serves as the clipboard: what the copy below puts there is what
    // enables pasting.
    IClipboardHost clipboard;
    PlatformHost().clipboard.Install(&clipboard);
    note.Set("abc$");
    // With no selection and nothing to paste, all five are off. The first three wait for a
    // selection, the last two for clipboard contents.
    for (int command : {57634, 57635, 695, ID_EDIT_PASTE, 1426})
        EXPECT_FALSE(Enabled(command)) << command;
    note.SetAnchor(0);
    note.SetCaretRaw(2);
    for (int command : {57634, 57635, 695})
        EXPECT_TRUE(Enabled(command)) << command;
    ASSERT_TRUE(RunEditorCommand(&note, true, 57634));
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
    EXPECT_TRUE(Enabled(1426));
    note.SetReadOnly(true);
    // 57634 stays on because it only reads the note; the commands that would change the text go
    // off.
    EXPECT_TRUE(Enabled(57634));
    for (int command : {57635, ID_EDIT_PASTE, 1426})
        EXPECT_FALSE(Enabled(command)) << command;
    note.SetReadOnly(false);
    // The clipboard is a local object, so it must be uninstalled before the test returns.
    PlatformHost().clipboard.Uninstall();
}

// Chosen files and folder of the attachment commands.
class ChosenForAttachments : public IAttachmentDialogs
{
public:
    bool ChooseFiles(bool images, std::vector<std::string>& chosen) override
    {
        // Kept so that a test can tell which of the attachment commands opened the dialog.
        askedForImages = images;
        chosen = paths;
        return !paths.empty();
    }
    bool ChooseFolder(std::string& chosen) override
    {
        chosen = folder;
        return !folder.empty();
    }
    std::vector<std::string> paths;
    std::string folder;
    bool askedForImages = false;
};

// Differs from an ordinary topic just in its type code, which is enough for the editor to turn the
// attachment and numbering commands off.
class DatabaseTopic : public CCollectionData
{
public:
    int GetTypeCode() const override { return ET_DATABASE; }
};

TEST_F(EditorCommands, AttachmentCommandsNeedAParentThatTakesThemAndRunTheirDialogs)
{
    CNamedFilesHost files;
    ChosenForAttachments dialogs;
    DocumentHost().attachmentDialogs.Install(&dialogs);
    char pattern[] = "/tmp/kv-attach-cmd-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    std::ofstream(folder + "/photo.png") << "picture";

    note.Set("ab$");
    EXPECT_FALSE(Enabled(1042)); // no parent
    CCollectionData topic;
    note.SetParentElement(&topic);
    // A parent alone is not enough; the note's state must allow operations too.
    note.SetStateBits(State::OperationsAllowed, false);
    EXPECT_FALSE(Enabled(1042));
    note.SetStateBits(State::OperationsAllowed, true);
    EXPECT_TRUE(Enabled(1042));
    EXPECT_TRUE(Enabled(1406));
    EXPECT_FALSE(Enabled(1478)); // nothing to save
    DatabaseTopic database;
    note.SetParentElement(&database);
    EXPECT_FALSE(Enabled(1042));
    EXPECT_FALSE(Enabled(1406));
    note.SetParentElement(&topic);
    note.SetReadOnly(true);
    EXPECT_FALSE(Enabled(1042));
    note.SetReadOnly(false);

    // The command gets its file from the dialog, so the path is set before it runs.
    dialogs.paths = {folder + "/photo.png"};
    ASSERT_TRUE(RunEditorCommand(&note, true, 1406));
    EXPECT_TRUE(dialogs.askedForImages);
    // The attachment goes in at the caret, which is still at the start of the text.
    EXPECT_EQ(R(note.GetTextRef()), "{A01}ab$");
    EXPECT_TRUE(Enabled(1478));

    ASSERT_EQ(mkdir((folder + "/out").c_str(), 0700), 0);
    dialogs.folder = folder + "/out";
    ASSERT_TRUE(RunEditorCommand(&note, true, 1478));
    // The file keeps its own name in the chosen folder, and its bytes show that the contents were
    // written and not just an empty file.
    std::ifstream saved(folder + "/out/photo.png");
    std::string bytes;
    std::getline(saved, bytes);
    EXPECT_EQ(bytes, "picture");

    // The topic is local while the note belongs to the fixture and outlives it, so the note must
    // let go of it here.
    note.SetParentElement(nullptr);
    DocumentHost().attachmentDialogs.Uninstall();
    note.DeleteAllAttachments();
    DeleteFolderTree(folder);
}

TEST_F(EditorCommands, NumberingAndTabsNeedAParentThatHoldsListsAndTheEditor)
{
    const int commands[] = {1337, 61544, 61545, 61546, 1481};
    note.Set("ab$");
    // The same five commands are tried without a parent and with one, so the parent and the
    // allowed operations make the difference.
    for (int command : commands)
        EXPECT_FALSE(Enabled(command)) << command << " without a parent";
    CCollectionData topic;
    note.SetParentElement(&topic);
    note.SetStateBits(State::OperationsAllowed, true);
    for (int command : commands)
        EXPECT_TRUE(Enabled(command)) << command;
    DatabaseTopic database;
    note.SetParentElement(&database);
    EXPECT_FALSE(Enabled(61544));
    note.SetParentElement(&topic);
    note.SetReadOnly(true);
    EXPECT_FALSE(Enabled(1337));
    note.SetReadOnly(false);
    // Outside the editor the toolbar's buttons are off and the sheet's command goes on its way.
    EXPECT_FALSE(Enabled(61546, false));
    CItemCommandState state;
    EXPECT_FALSE(UpdateEditorCommand(&note, false, 1337, state));

    // In the editor the numbering button numbers the caret's paragraph as one undo step.
    struct EditingLink : IDocViewLink
    {
        bool IsInEditMode(CDocData*) override { return true; }
    } editing;
    DocumentHost().viewLink.Install(&editing);
    // The stack has to exist before the command runs, or the change could not be taken back below;
    // TearDown deletes it.
    theDocUndoRedo = new doc_undo_redo(&note);
    EXPECT_TRUE(RunEditorCommand(&note, true, 61544));
    // -1 would mean that the paragraph has no numbering. A single Undo then restores the whole
    // text, which shows that the numbering was recorded as one step.
    EXPECT_NE(note.FindParagraphNumbering(0), -1);
    EXPECT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(R(note.GetTextRef()), "ab$");
    DocumentHost().viewLink.Uninstall();
    note.SetParentElement(nullptr);
}

TEST_F(EditorCommands, CaptionColoursColourTheTextAndUndoIsTheNotesOwn)
{
    note.Set("abc$");
    theDocUndoRedo = new doc_undo_redo(&note);
    // 0 up to 3 selects the whole text without its end mark.
    note.SetAnchor(0);
    note.SetCaretRaw(3);
    ASSERT_TRUE(RunEditorCommand(&note, true, ID_CAPTION_COLOR_FIRST + 3));
    // The offset 3 from the first colour comes out as the letter D in the font command. One
    // command in front colours all three letters.
    EXPECT_EQ(R(note.GetTextRef()), "{F--D:-}abc$");
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
    CItemCommandState state;
    UpdateEditorCommand(&note, true, ID_EDIT_UNDO, state);
    // The menu text names the step that would be undone, and the shortcut follows after a tab.
    EXPECT_EQ(state.text, "&Undo Text (font formatting)\tCtrl+Z");
    ASSERT_TRUE(RunEditorCommand(&note, true, ID_EDIT_UNDO));
    EXPECT_EQ(R(note.GetTextRef()), "abc$");
    ASSERT_TRUE(RunEditorCommand(&note, true, ID_EDIT_REDO));
    EXPECT_EQ(R(note.GetTextRef()), "{F--D:-}abc$");

    // Undo of a stack that belongs to another note is left to the item-level undo.
    ViewNote other;
    other.Set("x$");
    EXPECT_FALSE(RunEditorCommand(&other, true, ID_EDIT_UNDO));
}

// Answers the link dialog and records what it was asked and what was traced.
class LinkDialogHost : public IDocEditHost
{
public:
    // The label and the address go both ways: the caller passes the current ones in and reads the
    // new ones back. The title is recorded before the answer is decided, so a cancelled dialog can
    // be checked too, and cancelling leaves both texts as they were.
    bool AskForLink(CDocData*, const std::string& title, std::string& label, std::string& address) override
    {
        titles.push_back(title);
        if (!confirm)
            return false;
        label = newLabel;
        address = newAddress;
        return true;
    }
    void TraceUserAction(const std::string& text) override { traced.push_back(text); }
    bool confirm = true;
    std::string newLabel, newAddress;
    std::vector<std::string> titles, traced;
};

// A desktop opener on the PATH that writes its arguments to a file.
class RecordingOpener
{
public:
    RecordingOpener()
    {
        char pattern[] = "/tmp/kv-opener-XXXXXX";
        folder = mkdtemp(pattern);
        // The script writes one argument per line to a temporary name and then renames it. The
        // rename happens within one folder, so whoever waits for the final name finds the complete
        // list and never half of it.
        std::ofstream(folder + "/xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                                            << folder << "/opened.tmp\nmv " << folder << "/opened.tmp " << folder
                                            << "/opened\n";
        // Without the execute bit the search along the PATH would pass the script over.
        chmod((folder + "/xdg-open").c_str(), 0700);
        const char* path = getenv("PATH");
        // Copied at once, because the pointer from getenv need not survive the setenv below.
        oldPath = path ? path : "";
        // In front, so that this script is found before an installed one. The old path stays
        // behind it because the script itself needs mv.
        setenv("PATH", (folder + ":" + oldPath).c_str(), 1);
    }
    ~RecordingOpener()
    {
        // The PATH is restored first, so it never names a folder that is already gone.
        setenv("PATH", oldPath.c_str(), 1);
        DeleteFolderTree(folder);
    }
    // The arguments of the one start, waited for up to five seconds.
    std::string Opened()
    {
        // The opener runs as a process of its own and may finish after the command has returned.
        // 500 tries with 10 milliseconds between them make the five seconds; after that the result
        // is empty.
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(folder + "/opened");
            if (in) {
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
            usleep(10000);
        }
        return std::string();
    }
    std::string folder, oldPath;
};

TEST_F(EditorCommands, LinkCommandsEditConvertAndOpenTheSelectedLink)
{
    LinkDialogHost host;
    DocumentHost().editor.Install(&host);
    theDocUndoRedo = new doc_undo_redo(&note);
    // Field 0 of the command is the label and field 1 the address; the result is in readable
    // notation.
    auto makeLink = [](char kind, const std::string& label, const std::string& address) {
        CCommentCmd cmd(kind);
        cmd.SetField(label, 0);
        cmd.SetField(address, 1);
        return R(cmd.GetText());
    };
    const std::string link = makeLink(CK_HYPERLINK, "Korvane", "http://example.org/a");
    note.Set("see " + link + " now$");
    const int32_t first = 4;
    // Positions count stored bytes, so the length is taken from the stored form that D gives back
    // and not from the readable one.
    const int32_t end = first + static_cast<int32_t>(D(link).size());
    // Nothing selected, or more than the link: the link commands are off.
    for (int command : {ID_EDIT_HYPERTEXT, ID_OPEN_LINK_IN_NEW_WINDOW})
        EXPECT_FALSE(Enabled(command)) << command;
    note.SetAnchor(first);
    // One character more takes in the blank after the link, and the selection is then no longer
    // just the link.
    note.SetCaretRaw(end + 1);
    EXPECT_FALSE(Enabled(ID_EDIT_HYPERTEXT));
    note.SetCaretRaw(end);
    EXPECT_TRUE(Enabled(ID_EDIT_HYPERTEXT));
    EXPECT_TRUE(Enabled(ID_OPEN_LINK_IN_NEW_WINDOW));

    host.newLabel = "Home";
    host.newAddress = "https://example.org/b";
    ASSERT_TRUE(RunEditorCommand(&note, true, ID_EDIT_HYPERTEXT));
    // The dialog's title follows the kind of command: a link here, a recipient further down.
    EXPECT_EQ(host.titles, std::vector<std::string>{"Link:"});
    EXPECT_EQ(R(note.GetTextRef()), "see " + makeLink(CK_HYPERLINK, "Home", "https://example.org/b") + " now$");
    EXPECT_EQ(host.traced, std::vector<std::string>{"Edit Hypertext"});
    // One undo brings both the old label and the old address back.
    ASSERT_TRUE(RunEditorCommand(&note, true, ID_EDIT_UNDO));
    EXPECT_EQ(R(note.GetTextRef()), "see " + link + " now$");

    // Opening hands the target alone, as one argument, to the desktop; read-only notes too.
    {
        // The block limits the changed PATH to this one start.
        RecordingOpener opener;
        // The link is selected again, since the edit and its undo have been at work on the text
        // meanwhile.
        note.SetAnchor(first);
        note.SetCaretRaw(end);
        note.SetReadOnly(true);
        EXPECT_FALSE(Enabled(ID_EDIT_HYPERTEXT));
        ASSERT_TRUE(Enabled(ID_OPEN_LINK_IN_NEW_WINDOW));
        ASSERT_TRUE(RunEditorCommand(&note, true, ID_OPEN_LINK_IN_NEW_WINDOW));
        // The script adds the line end after each argument, so a single line means that a single
        // argument arrived, without the label.
        EXPECT_EQ(opener.Opened(), "http://example.org/a\n");
        note.SetReadOnly(false);
    }
    // A recipient is edited as one but is not opened in a browser.
    const std::string recipient = makeLink(CK_RECIPIENT, "ann@example.org", "ann@example.org");
    note.Set(recipient + "$");
    note.SetAnchor(0);
    // The size less one stops in front of the end mark, so the selection is exactly the recipient.
    note.SetCaretRaw(static_cast<int32_t>(note.GetTextRef().size()) - 1);
    EXPECT_TRUE(Enabled(ID_EDIT_HYPERTEXT));
    EXPECT_FALSE(Enabled(ID_OPEN_LINK_IN_NEW_WINDOW));
    host.confirm = false;
    // A cancelled dialog still counts as a handled command, hence true, but the text must not
    // change.
    ASSERT_TRUE(RunEditorCommand(&note, true, ID_EDIT_HYPERTEXT));
    EXPECT_EQ(host.titles.back(), "Recipient:");
    EXPECT_EQ(R(note.GetTextRef()), recipient + "$");
    // Clicked, it is a new e-mail here when this program is the desktop's mail program, else a
    // mailto: link for the desktop.
    {
        CRecordingDesktop desktop;
        CScopedHost<IElementDesktop> installed{ElementsHost().desktop, &desktop};
        // The first click goes to the desktop and the second, after the switch, to the mail side.
        // Each list below ends with one entry, so neither click did both.
        ASSERT_TRUE(FollowLinkAt(&note, 0));
        desktop.defaultMailClient = true;
        ASSERT_TRUE(FollowLinkAt(&note, 0));
        EXPECT_EQ(desktop.opened, std::vector<std::string>{"mailto:ann@example.org"});
        EXPECT_EQ(desktop.mailed, std::vector<std::string>{"mailto:ann@example.org"});
    }

    // Converting: at least three characters on one line.
    note.Set("go to example.org\rnext$");
    // The address starts at 6 and has eleven characters: 8 selects two of them, 17 all of them,
    // and 19 goes past the carriage return at 17.
    note.SetAnchor(6);
    note.SetCaretRaw(8);
    EXPECT_FALSE(Enabled(ID_CONVERT_TO_HYPERLINK));
    note.SetCaretRaw(19);
    EXPECT_FALSE(Enabled(ID_CONVERT_TO_HYPERLINK)); // across the line end
    note.SetCaretRaw(17);
    ASSERT_TRUE(Enabled(ID_CONVERT_TO_HYPERLINK));
    host.confirm = true;
    host.newLabel = "example";
    host.newAddress = "http://example.org";
    ASSERT_TRUE(RunEditorCommand(&note, true, ID_CONVERT_TO_HYPERLINK));
    // The link takes the place of the selected characters; the line end and the next line stay.
    EXPECT_EQ(R(note.GetTextRef()), "go to " + makeLink(CK_HYPERLINK, "example", "http://example.org") + "\rnext$");
    EXPECT_EQ(host.traced.back(), "Convert selected text to hyperlink");
    DocumentHost().editor.Uninstall();
}

// Adds the save dialog to the stub above. The path comes in as the proposed name and goes out as
// the chosen one; an empty answer cancels.
class SavingAttachments : public ChosenForAttachments
{
public:
    bool ChooseSaveFile(const std::string& title, std::string& path) override
    {
        // Title and proposed name are recorded together, before the name is overwritten.
        titles.push_back(title + ": " + path);
        path = savePath;
        return !savePath.empty();
    }
    std::string savePath;
    std::vector<std::string> titles;
};

std::string FileText(const std::string& path)
{
    // A file that cannot be opened gives an empty text, so the comparisons that use this fail
    // instead of stopping the run.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(EditorCommands, TheSelectedAttachmentOpensFromAPrivateCopyAndIsSavedWhereTheUserChooses)
{
    CNamedFilesHost files;
    SavingAttachments dialogs;
    DocumentHost().attachmentDialogs.Install(&dialogs);
    char pattern[] = "/tmp/kv-attach-open-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    // Keeps the copy inside the test's own folder, where its place can be checked and the final
    // clean-up removes it.
    SetPrivateTempFolder(folder + "/private");
    std::ofstream(folder + "/photo.png") << "picture";
    CCollectionData topic;
    note.SetParentElement(&topic);
    note.SetStateBits(State::OperationsAllowed, true);
    note.Set("ab$");
    dialogs.paths = {folder + "/photo.png"};
    ASSERT_TRUE(RunEditorCommand(&note, true, 1406));
    ASSERT_EQ(R(note.GetTextRef()), "{A01}ab$");

    // Without the attachment as the selection, Open is off and Save As is the file's own.
    CItemCommandState state;
    // The attachment command takes 0 to 4. A caret at 5 without an anchor selects nothing; with
    // the anchor at 0 below, the selection is exactly the attachment.
    note.SetCaretRaw(5);
    EXPECT_FALSE(Enabled(ID_OPEN_ATTACHMENT));
    // False means here that Save As is left to the command of the same name for the whole file.
    EXPECT_FALSE(UpdateEditorCommand(&note, true, ID_FILE_SAVE_AS, state));
    EXPECT_FALSE(RunEditorCommand(&note, true, ID_FILE_SAVE_AS));
    note.SetAnchor(0);
    note.SetReadOnly(true); // both only read the note
    EXPECT_TRUE(Enabled(ID_OPEN_ATTACHMENT));
    EXPECT_TRUE(Enabled(ID_FILE_SAVE_AS));
    note.SetReadOnly(false);

    {
        RecordingOpener opener;
        ASSERT_TRUE(RunEditorCommand(&note, true, ID_OPEN_ATTACHMENT));
        std::string opened = opener.Opened();
        // Stops here if no start was seen, because pop_back on an empty string is undefined.
        ASSERT_FALSE(opened.empty());
        // Takes off the line end that the script wrote after the path.
        opened.pop_back();
        EXPECT_EQ(opened.rfind(folder + "/private/", 0), 0u) << opened;
        EXPECT_EQ(FileText(opened), "picture");
        struct stat info {};
        ASSERT_EQ(stat(opened.c_str(), &info), 0);
        // 0111 covers the execute bits of owner, group and others.
        EXPECT_EQ(info.st_mode & 0111, 0u) << "the copy is not executable";
    }

    // A chosen name without an extension takes the attachment's.
    for (const char* name : {"/copy", "/other.bin"}) {
        dialogs.savePath = folder + name;
        ASSERT_TRUE(RunEditorCommand(&note, true, ID_FILE_SAVE_AS));
    }
    EXPECT_EQ(dialogs.titles.front(), "Save Attachment As: photo.png");
    EXPECT_EQ(FileText(folder + "/copy.png"), "picture");
    EXPECT_EQ(FileText(folder + "/other.bin"), "picture");
    EXPECT_EQ(R(note.GetTextRef()), "{A01}ab$");

    // A place that cannot be written to: the message, and the note keeps its attachment.
    std::vector<std::string> messages;
    CTestMessageHost host;
    // Collects the message and answers it, so that the test does not wait for a user.
    host.showMessage = [&](const std::string& text, unsigned) {
        messages.push_back(text);
        return 1;
    };
    // The folders on the way do not exist, so the file cannot be created. The command is still
    // handled, and exactly one message must come.
    dialogs.savePath = folder + "/missing/folder/x.png";
    ASSERT_TRUE(RunEditorCommand(&note, true, ID_FILE_SAVE_AS));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("File could not be saved.", 0), 0u);
    EXPECT_EQ(R(note.GetTextRef()), "{A01}ab$");

    note.SetParentElement(nullptr);
    // Takes back the process-wide setting before the folder it names is deleted.
    SetPrivateTempFolder("");
    DocumentHost().attachmentDialogs.Uninstall();
    note.DeleteAllAttachments();
    DeleteFolderTree(folder);
}

TEST_F(EditorCommands, ASymbolStandsInCourierNewAndTheFontAroundItStays)
{
    CCollectionData topic;
    note.SetParentElement(&topic);
    note.Set("ab{F---B:-}cd$");
    // Between "c" and "d", after the bold command, so the symbol is put into bold text.
    note.SetCaretRaw(12);
    EXPECT_TRUE(Enabled(ID_INSERT_SYMBOL));
    ASSERT_TRUE(InsertSymbolText(&note, "\xA7"));
    const std::string& text = note.GetTextRef();
    const size_t symbol = text.find('\xA7');
    ASSERT_NE(symbol, std::string::npos) << R(text);
    // The fonts are read at the symbol and at the "d" after it: the new face must hold for the
    // symbol alone, while bold must hold for both.
    CFontCmd at, after;
    note.GetFontOfRange(at, static_cast<int32_t>(symbol), -1);
    note.GetFontOfRange(after, static_cast<int32_t>(text.find('d', symbol)), -1);
    EXPECT_EQ(FontCmdGetFaceName(at.GetText()), "Courier New") << R(text);
    EXPECT_TRUE(at.IsCommandChecked(ID_BOLD)) << R(text);
    EXPECT_NE(FontCmdGetFaceName(after.GetText()), "Courier New") << R(text);
    EXPECT_TRUE(after.IsCommandChecked(ID_BOLD)) << R(text);
    // If the two letters still stood side by side, the symbol would have gone in elsewhere.
    EXPECT_EQ(text.find("cd"), std::string::npos) << "the symbol stands at the caret";
    note.SetParentElement(nullptr);
    EXPECT_FALSE(Enabled(ID_INSERT_SYMBOL)) << "a note without a parent";
}

TEST_F(EditorCommands, ParagraphMarksAreOneSwitchForEveryNote)
{
    CCollectionData topic;
    note.SetParentElement(&topic);
    note.Set("a\rb$");
    // The switch is a global setting, so the test starts from a known value and leaves the same
    // one behind.
    theDocSettings.showParagraphs = 0;
    CItemCommandState state;
    // The command is answered in and out of edit mode. Each round switches on and off again, so
    // the second round finds the marks unchecked as the first did.
    for (bool editing : {false, true}) {
        ASSERT_TRUE(UpdateEditorCommand(&note, editing, ID_SHOW_PARAGRAPH_MARKS, state));
        EXPECT_TRUE(state.enabled);
        EXPECT_FALSE(state.checked);
        ASSERT_TRUE(RunEditorCommand(&note, editing, ID_SHOW_PARAGRAPH_MARKS));
        ASSERT_TRUE(UpdateEditorCommand(&note, editing, ID_SHOW_PARAGRAPH_MARKS, state));
        EXPECT_TRUE(state.checked);
        ASSERT_TRUE(RunEditorCommand(&note, editing, ID_SHOW_PARAGRAPH_MARKS));
    }
    note.SetReadOnly(true);
    ASSERT_TRUE(UpdateEditorCommand(&note, true, ID_SHOW_PARAGRAPH_MARKS, state));
    EXPECT_FALSE(state.enabled);
    // On a read-only note the command is taken, so nobody else handles it, but the setting stays
    // 0.
    EXPECT_TRUE(RunEditorCommand(&note, true, ID_SHOW_PARAGRAPH_MARKS));
    EXPECT_EQ(theDocSettings.showParagraphs, 0);
    note.SetReadOnly(false);
    note.SetParentElement(nullptr);
}

TEST(EditorKeys, CtrlKeysOfTheEditor)
{
    EXPECT_EQ(EditorCommandOfKey('B', false, false), ID_BOLD);
    // The second argument turns Z into redo and V into 1426. With the third one set, even B gives
    // no command, and 0 is also the answer for a key without one, such as K.
    EXPECT_EQ(EditorCommandOfKey('Z', true, false), ID_EDIT_REDO);
    EXPECT_EQ(EditorCommandOfKey('K', false, false), 0);
    EXPECT_EQ(EditorCommandOfKey('B', false, true), 0);
    EXPECT_EQ(EditorCommandOfKey('V', false, false), ID_EDIT_PASTE);
    EXPECT_EQ(EditorCommandOfKey('V', true, false), 1426);
}

} // namespace

namespace {

using PositionIndicator = ViewTest;

TEST_F(PositionIndicator, RowColumnAndPageOfTheCaret)
{
    // The list must be there before the text with the attachment command is laid out, and it is
    // deleted by hand at the end.
    note.SetAttachmentList(new CountedAttachments(1));
    Open("aaa {F---B:-}bbb\r{A01}xy$", 20, 5);
    struct Case { const char* before; int pageHeight; const char* text; };
    // Columns count from 1: four characters and two letters stand before the second caret, hence
    // C:7. In the second row the attachment and "x" give C:3. With a page height of 0 there are no
    // pages to count and the text says P:0.
    const Case cases[] = {
        {"", 0, "    R:1 C:1 P:0"},
        {"aaa {F---B:-}bb", 0, "    R:1 C:7 P:0"}, // the font command takes no column
        {"aaa {F---B:-}bbb\r{A01}x", 0, "    R:2 C:3 P:0"}, // the attachment takes one
        {"aaa {F---B:-}bbb\r{A01}x", kLineHeight, "    R:2 C:3 P:3"},
    };
    for (const Case& c : cases) {
        // The caret goes right behind the given beginning of the text, measured in stored bytes.
        note.SetCaretRaw(static_cast<int>(D(c.before).size()));
        EXPECT_EQ(PositionIndicatorText(view, &note, c.pageHeight), c.text) << c.before;
    }
    delete note.GetAttachments();
    note.SetAttachmentList(nullptr);
}

} // namespace

namespace {

using LineEnds = ViewTest;

TEST_F(LineEnds, WrappedLinesEndWithACrAndLoseTheirTrailingBlanks)
{
    // This fixture does not clean up the undo stack, so the test deletes it and clears the pointer
    // itself.
    theDocUndoRedo = new doc_undo_redo(&note);
    Open("aaaa bbbb   cccc dd\r{F---B:-}x  $", 10, 5);
    // The three blanks hang over the ten columns instead of starting the next line, so they belong
    // to the first one.
    ASSERT_EQ(Lines(), "aaaa bbbb   /cccc dd\r/{F---B:-}x  $");
    // On the second "c", at 13. The three blanks become one carriage return, so the same character
    // is at 11 afterwards.
    note.SetCaretRaw(static_cast<int>(note.GetTextRef().find("cccc")) + 1);
    ASSERT_EQ(FixLineEnds(view, &note), 1);
    // The break made by wrapping becomes a real line end, and the last line loses its blanks too,
    // though it was not wrapped.
    EXPECT_EQ(R(note.GetTextRef()), "aaaa bbbb\rcccc dd\r{F---B:-}x$");
    EXPECT_EQ(note.GetTextRef()[static_cast<size_t>(note.GetCaret())], 'c') << "the caret stays on its character";
    EXPECT_EQ(note.GetTextRef()[static_cast<size_t>(note.GetCaret()) + 1], 'c');
    // One undo step gives the old text back.
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(R(note.GetTextRef()), "aaaa bbbb   cccc dd\r{F---B:-}x  $");
    delete theDocUndoRedo;
    theDocUndoRedo = nullptr;

    // Too large: the CRs of the broken words would pass the limit; nothing changes.
    Open(std::string(kMaxDocumentLength - 5, 'a') + "$", 10, 5);
    const std::string before = note.GetTextRef();
    EXPECT_EQ(FixLineEnds(view, &note), 0);
    // Compared as a plain condition, so that a failure does not print two texts of this size.
    EXPECT_TRUE(note.GetTextRef() == before);
}

} // namespace
