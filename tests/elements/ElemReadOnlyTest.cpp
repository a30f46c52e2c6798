// Read-only rules and operation permissions of items in every situation the rules know.

#include <map>

#include "ElemRulesFixture.h"
#include "platform/UiBridge.h"
#include "support/ElementOptionsSetter.h"

namespace {

constexpr const char* kPropertyReason = "Read-Only: Check Selector | Properties | Read-Only";
constexpr const char* kBinReason = "Read-Only: this item is inside the Recycle Bin and cannot be modified.";
constexpr const char* kFileReason = "Read-Only: the data file of this item is open read-only.";
// The literal is too large for an int, so the cast makes it negative. The shared file row uses it
// as the result of the regain attempt and expects GetReadOnlyCode to pass it on unchanged.
constexpr int kSharedFileError = int(0x801F0004u);

// The text is compared character by character, so its line breaks and the quotes around the
// caption count.
std::string ReadOnlyMessage(const std::string& caption)
{
    return "\"" + caption +
           "\"\n\nRead-Only access is enabled for this item or item parent.\nYou would need to remove the "
           "Read-Only property from this\nitem in order to modify it.";
}

class ReadOnlyTest : public RulesTest
{
protected:
    RulesFile* AddFile(RulesTopic* parent, const std::string& caption)
    {
        RulesFile* file = parent->Add(new RulesFile);
        file->SetCaption(caption);
        return file;
    }
    RulesTopic* AddBin(RulesTopic* parent, bool global)
    {
        RulesTopic* bin = AddTopic(parent, "Recycle Bin", ET_RECYCLE_BIN);
        // A bin is global by being registered here; one that is not counts as foreign, whatever
        // its caption and type say.
        if (global) rules.recycleBin = bin;
        return bin;
    }
};

// ---- Every situation against every operation kind ------------------------------------------

enum Situation {
    Plain,
    Property,
    ReadOnlyFile,
    // Here the file is merely open read-only, without the property. This and the next two
    // situations differ in what the attempt to regain write access returns.
    LockedOpenFile,
    RegainedWithNotice,
    SharedFile,
    Encrypted,
    DeleteLocked,
    GlobalBin,
    ForeignBin,
    Syncbase
};

// One row of the table: how the situation is set up and what each question must answer. A new rule
// needs a new Situation, a row here and a case in the switch.
struct Expected {
    const char* name;
    Situation situation;
    // 0 is writable and 1 read-only; 2 is read-only with a notice to the user, and the shared file
    // answers with its error code.
    int code;              // GetReadOnlyCode
    bool readOnly;         // IsReadOnly
    bool message;          // IsReadOnly explains itself
    // False for files that are merely open read-only: the quick test does not count that mode, so
    // commands stay enabled.
    bool quick;            // IsReadOnlyQuick
    const char* reason;    // GetReadOnlyReason
    // Holds just the differences. With the read-only property, kinds 2, 16, 29 and 32 turn from
    // true to false, and the rest is looked up in kPlainAnswers.
    std::map<int, int> kinds; // answers that differ from a plain note: 1 true, 0 false
    bool deletes;          // DeleteWithConfirm reaches the topic
};

// A plain note: 1 answered true, 0 answered false, -1 unanswered.
constexpr int kPlainAnswers[38] = {1, -1, 1, -1, -1, -1, -1, 1, -1, 1,  1, -1, 1,  0, -1, -1, 1, -1, 1,
                                   -1, 1, -1, 1, 1, -1, -1, -1, 1, -1, 1, 0, -1, 1, -1, -1, -1, 0, 1};

// Being read-only and being refused an operation are separate: the three rows with a file open
// read-only have codes other than 0, yet answer every kind as a plain note does. The Syncbase row
// goes the other way and turns kinds 13 and 36 from false to true.
const Expected kSituations[] = {
    {"plain", Plain, 0, false, false, false, "", {}, true},
    {"read-only property", Property, 1, true, false, true, kPropertyReason, {{2, 0}, {16, 0}, {29, 0}, {32, 0}}, true},
    {"read-only file", ReadOnlyFile, 1, true, false, true, kPropertyReason, {{2, 0}, {16, 0}, {29, 0}, {32, 0}}, true},
    {"file open read-only, not to be lifted now", LockedOpenFile, 1, true, false, false, kFileReason, {}, true},
    {"file that regains write access with a notice", RegainedWithNotice, 2, true, true, false, kFileReason, {}, true},
    {"shared file without write access", SharedFile, kSharedFileError, true, false, false, kFileReason, {}, true},
    {"encrypted file", Encrypted, 0, false, false, false, "", {}, true},
    {"delete-locked", DeleteLocked, 0, false, false, false, "", {}, false},
    {"global Recycle Bin", GlobalBin, 0, false, false, false, "", {}, true},
    {"foreign Recycle Bin", ForeignBin, 1, true, false, true, kBinReason,
     {{2, 0}, {9, 0}, {10, 0}, {16, 0}, {18, 0}, {20, 0}, {29, 0}, {32, 0}}, true},
    {"Syncbase member", Syncbase, 0, false, false, false, "", {{13, 1}, {36, 1}}, true},
};

TEST_F(ReadOnlyTest, EverySituationAgainstEveryOperationKind)
{
    // Without this setting the foreign bin would not be read-only and its row would fail.
    SetElementOption(&ElementOptions::recycleBinIsReadOnly, true);
    for (const Expected& row : kSituations) {
        SCOPED_TRACE(row.name);
        // A new topic for every row keeps one situation from reaching the next through a shared
        // parent.
        RulesTopic* place = AddTopic(topic, row.name);
        CElementData* note = nullptr;
        RulesFile* file = nullptr;
        bool readOnlyMode = false;
        // The data file's attempt may lift its read-only mode; each question starts from it.
        auto rearm = [&] {
            if (file) file->readOnlyMode = readOnlyMode;
        };
        switch (row.situation) {
        case Plain:
            note = AddNote(place, "Note");
            break;
        case Property:
            note = AddNote(place, "Note");
            note->SetReadOnly(true);
            break;
        case ReadOnlyFile:
        case LockedOpenFile:
        case RegainedWithNotice:
        case SharedFile:
        case Encrypted:
            file = AddFile(place, "Shared.kvb");
            // The property sits on the file and not on the note, so the note has to inherit it.
            if (row.situation == ReadOnlyFile) file->SetReadOnly(true);
            readOnlyMode = row.situation == LockedOpenFile || row.situation == RegainedWithNotice ||
                           row.situation == SharedFile;
            // The read-only property and encrypted rows get the error code too, but their
            // read-only mode is off, so their expected codes stay 1 and 0.
            file->regainResult = row.situation == LockedOpenFile ? 1 : row.situation == RegainedWithNotice ? 2 : kSharedFileError;
            if (row.situation == Encrypted) file->encrypted = true;
            note = AddNote(file, "Note");
            break;
        case DeleteLocked:
            note = AddNote(place, "Note");
            note->SetDeleteLock(true);
            break;
        case GlobalBin:
        case ForeignBin:
            note = AddNote(AddBin(place, row.situation == GlobalBin), "Note");
            break;
        case Syncbase: {
            RulesTopic* syncbase = AddTopic(place, "Syncbase");
            syncbase->isSyncbase = syncbase->isHandheldTarget = true;
            note = AddNote(syncbase, "Note");
            // The sync item goes with the two flags on the parent; together they make the note a
            // Syncbase member.
            note->SetSyncItem(new CObject);
            break;
        }
        }
        // Cleared before the code is asked, so the single message expected below also proves that
        // GetReadOnlyCode itself shows none.
        rules.messages.clear();
        rearm();
        EXPECT_EQ(note->GetReadOnlyCode(), row.code);
        rearm();
        EXPECT_EQ(note->IsReadOnly(true), row.readOnly);
        if (row.message) {
            // An assertion that ends the test, because the next lines index the list.
            ASSERT_EQ(rules.messages.size(), 1u);
            EXPECT_EQ(rules.messages[0], ReadOnlyMessage("Note"));
            EXPECT_EQ(rules.styles[0], Msg::Ok | Msg::IconStop);
        } else {
            EXPECT_TRUE(rules.messages.empty());
        }
        rearm();
        EXPECT_EQ(note->IsReadOnlyQuick(), row.quick);
        EXPECT_EQ(note->GetReadOnlyReason(false), row.reason);

        for (int kind = 0; kind < 38; ++kind) {
            SCOPED_TRACE("kind " + std::to_string(kind));
            int expected = kPlainAnswers[kind];
            if (auto it = row.kinds.find(kind); it != row.kinds.end()) expected = it->second;
            bool answered = false;
            bool allowed = note->IsOperationAllowed({kind, nullptr, 0}, &answered);
            // Two results are needed to tell a refusal from silence. Kind 13 of a plain note is
            // answered false; kind 1 is not answered, and the return value is false as well.
            EXPECT_EQ(answered, expected >= 0);
            EXPECT_EQ(allowed, expected == 1);
        }

        // The counter runs on through the rows, so the difference is what belongs to this one.
        const int beeps = rules.beeps;
        // Comes last in the row, since a deletion that goes through leaves the note unusable.
        int deleted = note->DeleteWithConfirm(true);
        EXPECT_EQ(deleted, row.deletes ? 1 : 0);
        EXPECT_EQ(rules.beeps - beeps, row.deletes ? 0 : 1);
    }
}

// ---- Sources, codes and reasons -----------------------------------------------------------

TEST_F(ReadOnlyTest, PropertyMakesTheItemAndItsChildrenReadOnly)
{
    RulesTopic* locked = AddTopic(topic, "Locked");
    locked->SetReadOnly(true);
    TestNote* child = AddNote(locked, "Child");
    EXPECT_EQ(locked->GetReadOnlySource(), locked);
    // The source is the element that carries the property, here the parent, not the one that was
    // asked.
    EXPECT_EQ(child->GetReadOnlySource(), locked);
    EXPECT_EQ(child->GetReadOnlyCode(), 1);
    EXPECT_TRUE(child->IsReadOnly(true));
    EXPECT_TRUE(rules.messages.empty());
    EXPECT_EQ(child->GetReadOnlyReason(false), kPropertyReason);
    EXPECT_FALSE(child->CanModify());

    // The property can still be set on an item that is read-only through its parent.
    child->SetReadOnly(true);
    EXPECT_TRUE(child->HasAttr(Attr::ReadOnly));
    // The search starts at the item itself, so its own property comes before the parent's.
    EXPECT_EQ(child->GetReadOnlySource(), child);
    locked->SetReadOnly(false);
    // Lifting the parent's property leaves the child read-only through its own.
    EXPECT_EQ(child->GetReadOnlySource(), child);
}

TEST_F(ReadOnlyTest, RecycleBinsFollowTheSetting)
{
    RulesTopic* global = AddBin(topic, true);
    RulesTopic* foreign = AddBin(topic, false);
    TestNote* inGlobal = AddNote(global, "g");
    TestNote* inForeign = AddNote(foreign, "f");
    RulesTopic* nested = AddBin(global, false); // a foreign bin inside the global one
    TestNote* inNested = AddNote(nested, "n");

    EXPECT_FALSE(inForeign->IsReadOnly(true));
    // With true the answer depends on the setting, with false on the place alone. The setting is
    // off here, so the two differ for the same note.
    EXPECT_FALSE(inForeign->IsInForeignRecycleBin(true));
    EXPECT_TRUE(inForeign->IsInForeignRecycleBin(false));
    SetElementOption(&ElementOptions::recycleBinIsReadOnly, true);
    EXPECT_TRUE(inForeign->IsReadOnly(true));
    EXPECT_EQ(inForeign->GetReadOnlyReason(false), kBinReason);
    EXPECT_TRUE(inNested->IsReadOnly(true)); // the first bin met decides
    EXPECT_FALSE(inGlobal->IsReadOnly(true));
    // Items in the global bin stay writable even with the setting on.
    EXPECT_FALSE(inGlobal->IsReadOnlyQuick());

    // A read-only item in a foreign bin with the setting off: read-only for its property, yet
    // the reason names the bin.
    SetElementOption(&ElementOptions::recycleBinIsReadOnly, false);
    inForeign->SetReadOnly(true);
    EXPECT_TRUE(inForeign->IsReadOnly(true));
    EXPECT_EQ(inForeign->GetReadOnlyReason(false), kBinReason);
    EXPECT_EQ(inForeign->FindRecycleBinAncestor(), foreign);
}

TEST_F(ReadOnlyTest, ExternalBindingAndAttachmentPreview)
{
    TestNote* bound = AddNote(topic, "Bound");
    // Two bits and a record flag decide together. In force and bound is writable; the same with
    // ExternalState23 set is read-only; in force but no longer bound is read-only too.
    bound->SetStateBits(State::ExternalInForce, true);
    bound->SetRecordFlagsRaw(RecFlag::ExternalBound);
    EXPECT_FALSE(bound->IsReadOnly(true));
    bound->SetStateBits(State::ExternalState23, true); // the last load failed
    EXPECT_EQ(bound->GetReadOnlySource(), bound);
    EXPECT_EQ(bound->GetReadOnlyCode(), 1);
    EXPECT_TRUE(bound->IsReadOnlyQuick());
    bound->SetStateBits(State::ExternalState23, false); // reloaded
    EXPECT_FALSE(bound->IsReadOnly(true));
    bound->SetRecordFlagsRaw(0); // detached
    EXPECT_TRUE(bound->IsReadOnly(true));

    TestNote* preview = AddNote(topic, "Preview");
    // A selector file id is what makes the note count as the attachment preview.
    preview->SetSelectorFileId(3);
    EXPECT_EQ(preview->GetReadOnlySource(), preview);
    EXPECT_TRUE(preview->IsReadOnly(true));
    EXPECT_TRUE(rules.messages.empty());
    EXPECT_EQ(preview->GetReadOnlyReason(false), "Read-Only: this item is the Attachment Preview and cannot be modified.");
}

TEST_F(ReadOnlyTest, FileOpenReadOnlyRegainsWriteAccess)
{
    RulesFile* file = topic->Add(new RulesFile);
    // This is the mode the file was opened in, not the read-only property; the property is set
    // further down.
    file->readOnlyMode = true;
    TestNote* note = AddNote(file, "Note");
    EXPECT_FALSE(note->IsReadOnlyQuick()); // commands stay enabled
    // Asking for the source makes no attempt to regain access, so the file is still named.
    EXPECT_EQ(note->GetReadOnlySource(), file);

    file->regainResult = 0; // regained in place
    // IsReadOnly makes the attempt. It succeeds, so the note is writable and no source is left
    // afterwards.
    EXPECT_FALSE(note->IsReadOnly(true));
    EXPECT_EQ(file->regainAttempts, 1);
    EXPECT_EQ(note->GetReadOnlySource(), nullptr);

    // A file with the property counts for the quick test.
    file->SetReadOnly(true);
    EXPECT_TRUE(note->IsReadOnlyQuick());
}

TEST_F(ReadOnlyTest, WorkerNeverRegainsWriteAccess)
{
    RulesFile* file = topic->Add(new RulesFile);
    file->readOnlyMode = true;
    // An attempt would have an effect with this result, so the count of 0 below shows that none
    // was made.
    file->regainResult = RO_FILE_RELOADED;
    TestNote* note = AddNote(file, "Note");
    // Both start with the opposite of what is expected, so a worker that did nothing would fail
    // the test.
    bool readOnly = false, canModify = true;
    // Set up on this thread before the worker starts. Regaining access may reload the file, and a
    // worker must leave that alone.
    CTestUiLoop ui;
    std::thread worker([&] {
        EXPECT_FALSE(CElementData::MayRegainWriteAccess());
        readOnly = note->IsReadOnly(true);
        canModify = note->CanModify();
    });
    // The plain bools may be read once the worker has ended.
    worker.join();
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(canModify);
    EXPECT_EQ(file->regainAttempts, 0);
    EXPECT_TRUE(rules.messages.empty());
    EXPECT_TRUE(CElementData::MayRegainWriteAccess());
}

TEST_F(ReadOnlyTest, ReloadThatDestroysTheItemIsDetected)
{
    RulesFile* file = topic->Add(new RulesFile);
    file->readOnlyMode = true;
    file->regainResult = RO_FILE_RELOADED;
    TestNote* note = AddNote(file, "Note");
    TestNote* reloaded = nullptr;
    // Acts out a reload: the old note is destroyed, an equal one takes its place and becomes the
    // current element. The note is taken out of the file before it is deleted, so the file keeps
    // no dangling pointer.
    file->onRegain = [&] {
        CElementData::CurrentElementReloaded = false;
        file->Remove(note);
        delete note;
        reloaded = AddNote(file, "Note");
        CElementData::CurrentElement = reloaded;
        // Set last, when CurrentElement already points to the new note.
        CElementData::CurrentElementReloaded = true;
    };
    // The check itself triggers the reload. After it returns true the old pointer is dangling and
    // must not be used.
    EXPECT_TRUE(CElementData::IsDeletedByReadOnlyCheck(note));
    EXPECT_EQ(GetCurrentElement(), reloaded);

    file->readOnlyMode = false;
    // With the file writable there is nothing to regain, so no reload happens and the note
    // survives.
    EXPECT_FALSE(CElementData::IsDeletedByReadOnlyCheck(reloaded));
    CElementData::CurrentElementReloaded = false;
    // GetCurrentElement gives the element out while the reloaded flag is set, and null once it is
    // cleared.
    EXPECT_EQ(GetCurrentElement(), nullptr);
}

TEST_F(ReadOnlyTest, CanModifyAsksTheEMailQueueWhenWritable)
{
    // Nothing makes this note read-only, so the refusal below comes from the mail queue's answer
    // alone.
    struct QueuedMail : TestNote {
        bool CanEditInEMail() override { return false; }
    };
    EXPECT_FALSE(AddNote<QueuedMail>(topic, "Queued")->CanModify());
    EXPECT_TRUE(AddNote(topic, "Note")->CanModify());
}

TEST_F(ReadOnlyTest, PlaceTests)
{
    RulesTopic* form = AddTopic(topic, "Form");
    form->isForm = true;
    TestNote* field = AddNote(form, "Field");
    EXPECT_TRUE(field->IsInForm());
    // The form itself is not inside a form: the question starts at the parent. The attached
    // elements topic below does count as being in itself.
    EXPECT_FALSE(form->IsInForm());

    RulesTopic* attached = AddTopic(root, "Attached");
    TestNote* embedded = AddNote(attached, "Embedded");
    EXPECT_FALSE(embedded->IsInAttachedElementsTopic());
    // Until this static pointer is set, the place is not recognised, although the tree is the
    // same.
    CElementData::AttachedElementsTopic = attached;
    EXPECT_TRUE(embedded->IsInAttachedElementsTopic());
    EXPECT_TRUE(attached->IsInAttachedElementsTopic());
    EXPECT_FALSE(field->IsInAttachedElementsTopic());
    // Deleting the topic does not need the parent to know of it, so it is taken out of the list
    // first; otherwise the root would keep a dangling pointer.
    root->children.erase(root->children.begin() + root->IndexOfChild(attached));
    delete attached;
    // The destructor clears the static pointer, so no later question compares against a destroyed
    // topic.
    EXPECT_EQ(CElementData::AttachedElementsTopic, nullptr);

    RulesFile* archive = topic->Add(new RulesFile);
    // An archive is known by its caption: without the part about when it was archived, the same
    // file no longer counts as one.
    archive->SetCaption("Archive for Projects - Archived on: 2026-12-01");
    EXPECT_TRUE(AddNote(archive, "Old")->IsInArchiveFile());
    archive->SetCaption("Archive for Projects");
    EXPECT_FALSE(archive->children[0]->IsInArchiveFile());
}

// ---- Permissions -----------------------------------------------------------------------------

TEST_F(ReadOnlyTest, UnansweredQueriesWalkUpToTheTopic)
{
    TestNote* note = AddNote(topic, "Note");
    // Starts as true, so that the false below shows that the call has written it.
    bool answered = true;
    EXPECT_FALSE(note->IsOperationAllowed({Op::OpenFile, nullptr, 0}, &answered));
    EXPECT_FALSE(answered);
    // The note gave no answer, so the question goes to the topic, which allows it; with
    // allowChildren off the same question is refused.
    EXPECT_TRUE(note->IsOperationAllowedUp({Op::OpenFile, nullptr, 0}));
    topic->allowChildren = false;
    EXPECT_FALSE(note->IsOperationAllowedUp({Op::OpenFile, nullptr, 0}));
    // With no answer anywhere up the tree the result is a refusal.
    EXPECT_FALSE(note->IsOperationAllowedUp({Op::ClearSync, nullptr, 0})); // nobody answers
}

TEST_F(ReadOnlyTest, ChangeIntoKindByTarget)
{
    RulesTopic* form = AddTopic(topic, "Form");
    form->isForm = true;
    TestNote* field = AddNote(form, "Field");
    TestNote* fresh = AddNote(topic, "Fresh");
    // Both notes carry this bit, so their different answers come from where they stand. Changing
    // into a topic is allowed for the free note and refused for the field in the form.
    fresh->SetStateBits(State::OperationsAllowed, true);
    field->SetStateBits(State::OperationsAllowed, true);
    struct Case {
        CElementData* item;
        int target;
        int expected; // 1 true, 0 false, -1 unanswered
    } cases[] = {
        {fresh, ET_NOTE, 1},   {fresh, ET_TOPIC, 1},  {field, ET_TOPIC, 0},   {field, ET_NOTE, 1},
        {fresh, ET_FILE, 0},   {fresh, ET_DATABASE, 1}, {fresh, ET_GRID, 1},   {fresh, ET_ATTACHMENT, 0},
        {fresh, 77, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        bool answered = false;
        EXPECT_EQ(c.item->IsOperationAllowed({Op::ChangeInto, nullptr, c.target}, &answered), c.expected == 1);
        // 0 and -1 both return false, so the flag has to tell them apart: ET_FILE is refused, 77
        // is left unanswered.
        EXPECT_EQ(answered, c.expected >= 0);
    }
    fresh->SetReadOnly(true);
    // The same change was allowed in the table above; the property alone turns it down.
    EXPECT_FALSE(fresh->CanDo(Op::ChangeInto, nullptr, ET_DATABASE));

    RulesTopic* link = AddTopic(topic, "Folder");
    link->isFolderLink = true;
    TestNote* file = AddNote(link, "file.txt");
    file->SetStateBits(State::OperationsAllowed, true);
    // The bit is set here as well, but an item below a folder link may be neither changed into a
    // note nor moved.
    EXPECT_FALSE(file->CanDo(Op::ChangeInto, nullptr, ET_NOTE));
    EXPECT_FALSE(file->CanDo(Op::Move));
}

TEST_F(ReadOnlyTest, BecomingADataFileWhileAClonePartnerIsInTheTree)
{
    struct FileCandidate : TestNote {
        bool CanBecomeDataFile() override { return true; }
        // Overridden so that the partner is a FileCandidate too; the copy inherited from TestNote
        // would lose the override above.
        CElementData* Clone() const override { return new FileCandidate(*this); }
    };
    auto* item = AddNote<FileCandidate>(topic, "Item");
    EXPECT_TRUE(item->CanDo(Op::ChangeInto, nullptr, ET_FILE));
    CElementData* clone = item->CreateClone();
    EXPECT_TRUE(item->CanDo(Op::ChangeInto, nullptr, 49)); // the partner lies outside the tree
    // The clone now stands in the same tree as the item, which turns the answer just given into a
    // refusal.
    topic->Add(clone);
    EXPECT_FALSE(item->CanDo(Op::ChangeInto, nullptr, 49));
}

TEST_F(ReadOnlyTest, CloseSplitAndRootQuestions)
{
    TestNote* note = AddNote(topic, "Note");
    bool answered = true;
    note->IsOperationAllowed({Op::Close, nullptr, 0}, &answered);
    EXPECT_FALSE(answered);
    // Close has no answer for a plain note. With an external binding in force it is answered:
    // refused while the record is not bound, allowed once it is.
    note->SetStateBits(State::ExternalInForce, true);
    EXPECT_FALSE(note->IsOperationAllowed({Op::Close, nullptr, 0}, &answered));
    EXPECT_TRUE(answered);
    note->SetRecordFlagsRaw(RecFlag::ExternalBound);
    EXPECT_TRUE(note->CanDo(Op::Close));

    EXPECT_TRUE(note->CanDo(Op::Split));
    // Set by hand, without a real lock, to show that Split looks at the parent's state. It is
    // taken back at once, so the topic does not seem to hold a slot it never got.
    topic->SetStateBits(State::HoldsLockSlot, true);
    EXPECT_FALSE(note->CanDo(Op::Split));
    topic->SetStateBits(State::HoldsLockSlot, false);
    note->SetLayoutFlagsRaw(LayoutFlag::PinnedUp);
    EXPECT_FALSE(note->CanDo(Op::MaximizedFrame));

    // The root is refused what an ordinary topic below it may do.
    EXPECT_FALSE(root->CanDo(Op::SendAsLocalMail));
    EXPECT_FALSE(root->CanDo(Op::Remove));
    EXPECT_TRUE(topic->CanDo(Op::SendAsLocalMail));
}

} // namespace
