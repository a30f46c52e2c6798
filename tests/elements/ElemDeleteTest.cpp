// The delete question, the preparation of deleted items, restoring from a Recycle Bin, changing
// items into other kinds with their clones, and the information sheet.

#include "ElemRulesFixture.h"
#include "support/ElementOptionsSetter.h"

namespace {

constexpr const char* kLockHint = "\n\nUse 'Properties | Lock from deleting' to protect this item\nfrom being accidentally deleted.";

class DeleteTest : public RulesTest
{
protected:
    const CDeleteDialogRequest& LastRequest() const { return rules.deleteRequests.back(); }
    // Marks the default button with a star, so one comparison covers wording, order and default:
    // {"&Yes*", "&No"} means two buttons with Yes preselected.
    static std::vector<std::string> Captions(const std::vector<CMessageButton>& buttons)
    {
        std::vector<std::string> out;
        for (const CMessageButton& b : buttons) out.push_back(b.caption + (b.isDefault ? "*" : ""));
        return out;
    }
};

TEST_F(DeleteTest, QuestionTextBySituation)
{
    struct Situation : TestNote {
        std::string GetTypeName() const override { return "Note"; }
    };
    TestNote* note = AddNote<Situation>(topic, "n");
    ASSERT_TRUE(note->DeleteItem());
    EXPECT_EQ(LastRequest().text, std::string("Delete Note?") + kLockHint);
    EXPECT_EQ(Captions(LastRequest().buttons), (std::vector<std::string>{"&Yes*", "&No"}));

    rules.filterMode = true;
    // With nullptr the question is still built from the type name. The filter mode and the true
    // argument both differ from the first call, so the default moving to No is checked for the two
    // together.
    note->DeleteItem(nullptr, true);
    EXPECT_EQ(LastRequest().text, std::string("Delete Note?\n(To remove from filter press Ctrl+[ )") + kLockHint);
    EXPECT_EQ(Captions(LastRequest().buttons), (std::vector<std::string>{"&Yes", "&No*"}));
    rules.filterMode = false;

    RulesTopic* foreign = AddTopic(topic, "Bin", ET_RECYCLE_BIN);
    TestNote* binned = AddNote<Situation>(foreign, "b");
    binned->DeleteItem();
    EXPECT_EQ(LastRequest().text, std::string("Delete Note?") + kLockHint); // the setting is off
    // Item and place stay the same between these two questions; the option alone turns the plain
    // question into the permanent one with its warning.
    SetElementOption(&ElementOptions::recycleBinIsReadOnly, true);
    binned->DeleteItem();
    EXPECT_EQ(LastRequest().text,
              std::string("Delete Note permanently?\nWarning: this operation cannot be undone!") + kLockHint);

    // Just the state bit is set and no file is bound, so the bit is enough to bring the disk-file
    // notice. The caller's text replaces the wording built from the type name and gets the
    // question mark added.
    note->SetStateBits(State::ExternalInForce, true);
    note->DeleteItem("Remove this");
    EXPECT_EQ(LastRequest().text, std::string("Remove this?\nThis will delete only the Selector item\n"
                                              "corresponding to the external file stored on disk. \n"
                                              "The actual file will not be deleted from your hard disk.") +
                                      kLockHint);

    struct FileLink : TestNote {
        int GetTypeCode() const override { return ET_FILE_LINK; }
    };
    AddNote<FileLink>(topic, "l")->DeleteItem("Delete File Link");
    EXPECT_EQ(LastRequest().text, std::string("Delete File Link?\nThis will not remove the actual file(s).") + kLockHint);
}

TEST_F(DeleteTest, LinkedItemsAreOfferedLinkOnly)
{
    struct Linked : TestNote {
        std::string GetTypeName() const override { return "Note"; }
    };
    TestNote* note = AddNote<Linked>(topic, "n");
    note->StartLink();
    rules.deleteAnswer = Msg::IdNo; // Link Only
    // Link Only answers the question without deleting the note: DeleteItem returns false and one
    // command is recorded instead.
    EXPECT_FALSE(note->DeleteItem());
    EXPECT_EQ(Captions(LastRequest().buttons), (std::vector<std::string>{"&Note", "&Link Only*", "&Cancel"}));
    EXPECT_EQ(rules.commands, std::vector<int>{852});

    // The note is still linked, so the return to two buttons comes from this switch. It is true
    // again below, where the read-only state has to be what holds the link choice back.
    OfferLinkOnly = false; // a multi-item delete
    rules.deleteAnswer = Msg::IdYes;
    EXPECT_TRUE(note->DeleteItem());
    EXPECT_EQ(Captions(LastRequest().buttons), (std::vector<std::string>{"&Yes*", "&No"}));

    OfferLinkOnly = true;
    note->SetReadOnly(true);
    note->DeleteItem();
    EXPECT_EQ(Captions(LastRequest().buttons), (std::vector<std::string>{"&Yes*", "&No"}));
    EXPECT_EQ(rules.commands.size(), 1u);
}

TEST_F(DeleteTest, SuppliedTopicsAreAskedTwice)
{
    struct Supplied : RulesTopic {
        std::string GetTitle() override { return "Supplied Topics (double-click here)"; }
    };
    auto* supplied = topic->Add(new Supplied);
    // This second question comes up only after the ordinary one is answered Yes.
    // rules.deleteAnswer is not set until the last step, so its initial value has to let the
    // deletion through.
    rules.askAnswer = Msg::IdCancel; // "&No, keep it"
    EXPECT_FALSE(supplied->DeleteItem());
    ASSERT_EQ(rules.messages.size(), 1u);
    EXPECT_EQ(rules.messages[0], "Are you sure want to delete the Supplied Topics?\n"
                                 "This item can be restored only by reinstalling  Korvane.");
    EXPECT_EQ(Captions(rules.askedButtons),
              (std::vector<std::string>{"&Yes, remove it*", "&No, keep it", "&Help"}));
    EXPECT_EQ(rules.askedButtons[2].id, Msg::IdHelp);
    rules.askAnswer = Msg::IdYes;
    // The tick stays set to the end of the test. It creates one bin with the Yes given here, and
    // the cancelled deletion after it leaves the count at 1.
    rules.tickCreateRecycleBin = true;
    EXPECT_TRUE(supplied->DeleteItem());
    EXPECT_EQ(rules.recycleBinsCreated, 1);

    rules.deleteAnswer = Msg::IdCancel; // the first question decides alone
    EXPECT_FALSE(supplied->DeleteItem());
    EXPECT_EQ(rules.messages.size(), 2u);
    EXPECT_EQ(rules.recycleBinsCreated, 1);
}

TEST_F(DeleteTest, PreparationLeavesTheTemplateTables)
{
    TestNote* model = AddNote(topic, "Model");
    // The slot is filled by hand before the note becomes a template. The two assertions make sure
    // both tables hold the model, or the null and zero below would prove nothing.
    CElementData::DefaultTemplates[DEFTPL_NOTE] = model;
    model->SetTemplate(true);
    ASSERT_EQ(CElementData::DefaultTemplates[DEFTPL_NOTE], model);
    ASSERT_EQ(CElementData::TemplateListCount, 1);
    model->ClearModified();

    EXPECT_TRUE(model->PrepareForDeletion(false));
    EXPECT_EQ(CElementData::DefaultTemplates[DEFTPL_NOTE], nullptr);
    EXPECT_EQ(CElementData::TemplateListCount, 0);
    EXPECT_TRUE(model->IsModified(false));

    // Undoing restores the list but not the default slot: the count goes 1, 0, 1, while the slot
    // goes from the model to null and stays null.
    model->PrepareForDeletion(true); // the deletion is undone
    EXPECT_EQ(CElementData::TemplateListCount, 1);
    EXPECT_EQ(CElementData::DefaultTemplates[DEFTPL_NOTE], nullptr); // no longer the model
}

TEST_F(DeleteTest, RestoreNeedsAWritableRecycleBinAbove)
{
    RulesTopic* bin = AddTopic(topic, "Bin", ET_RECYCLE_BIN);
    RulesTopic* inside = AddTopic(bin, "Old");
    TestNote* note = AddNote(inside, "n");
    EXPECT_TRUE(note->CanRestoreFromRecycleBin());
    EXPECT_FALSE(AddNote(topic, "x")->CanRestoreFromRecycleBin());
    // The bin itself stays writable; a read-only topic on the way up to it is enough to refuse.
    inside->SetReadOnly(true);
    EXPECT_FALSE(note->CanRestoreFromRecycleBin());
    // The non-null AsCalTask sets this note apart. It lies directly in the writable bin, so the
    // read-only topic cannot be the cause of the refusal.
    struct Task : TestNote {
        CCalTaskData* AsCalTask() override { return reinterpret_cast<CCalTaskData*>(this); }
    };
    EXPECT_FALSE(AddNote<Task>(bin, "t")->CanRestoreFromRecycleBin());
}

TEST_F(DeleteTest, ForgetUndoRecordsOnlyWithAStamp)
{
    TestNote* note = AddNote(topic, "n");
    // No stamp has been asked for yet, so there is nothing to forget by. GetStamp below gives the
    // note one, and the same call then passes exactly that value on.
    note->ForgetUndoRecords();
    EXPECT_TRUE(rules.forgottenStamps.empty());
    const uint32_t stamp = note->GetStamp();
    note->ForgetUndoRecords();
    EXPECT_EQ(rules.forgottenStamps, std::vector<uint32_t>{stamp});
}

TEST_F(DeleteTest, DeleteLockedItemsAndTopicsHoldingThemStay)
{
    RulesTopic* holder = AddTopic(topic, "Holder");
    TestNote* locked = AddNote(AddTopic(holder, "Inner"), "locked");
    locked->SetDeleteLock(true);
    // The locked note lies two levels down and still holds the outer topic back. The result is 0
    // while the lock is on and 1 after it is released.
    EXPECT_EQ(holder->DeleteWithConfirm(true), 0);
    EXPECT_EQ(locked->DeleteWithConfirm(false), 0);
    EXPECT_TRUE(topic->deleted.empty());
    EXPECT_EQ(rules.beeps, 2);
    locked->SetDeleteLock(false);
    EXPECT_EQ(holder->DeleteWithConfirm(true), 1);
    // Holder alone is listed; Inner and the note go along inside it without entries of their own.
    EXPECT_EQ(topic->deleted, std::vector<CElementData*>{holder});
}

// ---- Changing into another kind with clones ---------------------------------------------

class ChangeIntoTest : public RulesTest
{
protected:
    // Three members of one clone group in three topics.
    void MakeGroup()
    {
        for (int i = 0; i < 3; ++i) {
            places[i] = AddTopic(topic, "Place " + std::to_string(i));
            members[i] = AddNote<ConvertibleNote>(places[i], "Shared");
            // The three notes count into the same fixture counter, which gives the total for the
            // group; ownConversions is read per note.
            members[i]->conversions = &conversions;
        }
        members[1]->MakeCloneOf(members[0]);
        members[2]->MakeCloneOf(members[0]);
        ASSERT_EQ(GetCloneList(members[0]).size(), 3u);
    }
    RulesTopic* places[3] = {};
    ConvertibleNote* members[3] = {};
    int conversions = 0;
};

TEST_F(ChangeIntoTest, PermissionChainAndUnknownTargets)
{
    auto* note = AddNote<ConvertibleNote>(topic, "n");
    note->conversions = &conversions;
    EXPECT_EQ(note->ChangeInto(ET_TOPIC, 0), 1);
    EXPECT_EQ(conversions, 1);
    EXPECT_EQ(topic->children[0]->GetTypeCode(), ET_TOPIC);
    topic->allowChildren = false; // the parent refuses
    auto* other = AddNote<ConvertibleNote>(topic, "m");
    // A refused change also returns 1, so the result cannot tell success from refusal here; the
    // untouched ownConversions does. The read-only case below works the same way.
    EXPECT_EQ(other->ChangeInto(ET_TOPIC, 0), 1);
    EXPECT_EQ(other->ownConversions, 0);
    topic->allowChildren = true;
    other->SetReadOnly(true);
    EXPECT_EQ(other->ChangeInto(ET_TOPIC, 0), 1);
    EXPECT_EQ(other->ownConversions, 0);
    other->SetReadOnly(false);

    const std::string before = LogText();
    EXPECT_EQ(other->ChangeInto(3, 0), 0);
    EXPECT_GT(LogText().size(), before.size()); // an assertion report
    EXPECT_EQ(other->ownConversions, 0);
}

TEST_F(ChangeIntoTest, WholeGroupBecomesOneNewGroup)
{
    MakeGroup();
    EXPECT_EQ(members[0]->ChangeIntoWithClones(ET_TOPIC, 0), 1);
    EXPECT_EQ(conversions, 3);
    CElementData* made[3];
    for (int i = 0; i < 3; ++i) {
        made[i] = places[i]->children[0];
        EXPECT_EQ(made[i]->GetTypeCode(), ET_TOPIC);
    }
    // The key shows that the new topic is in a group at all; the list size below shows that the
    // group holds just the three new topics.
    ASSERT_NE(made[0]->GetCloneKey(), nullptr);
    EXPECT_TRUE(made[0]->IsSameCloneGroup(made[1]));
    EXPECT_TRUE(made[0]->IsSameCloneGroup(made[2]));
    EXPECT_EQ(GetCloneList(made[0]).size(), 3u);
}

TEST_F(ChangeIntoTest, ARefusingMemberLeavesTheGroupWhole)
{
    MakeGroup();
    // The last member refuses, and still no conversion starts: the whole group is asked before the
    // first change, since a late refusal would leave some members converted and others not.
    members[2]->SetReadOnly(true);
    EXPECT_EQ(members[0]->ChangeIntoWithClones(ET_TOPIC, 0), 0);
    EXPECT_EQ(conversions, 0);
    EXPECT_EQ(GetCloneList(members[0]).size(), 3u);
    members[2]->SetReadOnly(false);

    members[0]->refuse = true; // the item's own conversion does nothing
    EXPECT_EQ(members[0]->ChangeIntoWithClones(ET_TOPIC, 0), 0);
    // The item's own conversion was entered once and the two clones were not tried, so the item
    // goes first and its failure ends the change.
    EXPECT_EQ(conversions, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(places[i]->children[0], members[i]);
        EXPECT_TRUE(members[i]->IsSameCloneGroup(members[0]));
    }
    EXPECT_EQ(GetCloneList(members[0]).size(), 3u);
}

TEST_F(ChangeIntoTest, TwoMemberGroupRejoinsAfterAFailedChange)
{
    auto* a = AddNote<ConvertibleNote>(topic, "a");
    auto* b = AddNote<ConvertibleNote>(AddTopic(topic, "t"), "b");
    b->MakeCloneOf(a);
    // A pair is the edge case: without a, b would be a group of one. So the flag on b, the
    // partner, is checked besides the shared group.
    a->refuse = true;
    EXPECT_EQ(a->ChangeIntoWithClones(ET_NOTE, 0), 0);
    EXPECT_TRUE(a->IsSameCloneGroup(b));
    EXPECT_NE(b->GetRecordFlags() & RecFlag::CloneMember, 0);
}

// ---- Information sheet and comparisons -----------------------------------------------------

TEST_F(DeleteTest, InfoTextOfAMissingExternalFile)
{
    TestNote* note = AddNote(topic, "Report");
    note->SetExternalFileRaw(m_folder + "missing.txt", 0);
    note->SetStateBits(State::ExternalInForce, true);
    const std::string text = note->GetInfoText();
    // rfind with position 0 can match only at the start, so this checks that the sheet begins with
    // the caption.
    EXPECT_EQ(text.rfind("Caption: Report\r\n\r\nType: ", 0), 0u) << text;
    EXPECT_NE(text.find("Location: Projects (" + m_folder + "missing.txt)\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" (File does not exist on disk)\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nModified: "), std::string::npos);
    EXPECT_NE(text.find("\r\nCreated: "), std::string::npos);
    EXPECT_NE(root->GetInfoText().find("Location: Overview ("), std::string::npos);
}

TEST_F(DeleteTest, SameAsComparesLookNotContent)
{
    TestNote* a = AddNote(topic, "Same");
    TestNote* b = AddNote(topic, "Same");
    b->AddToFolder("Work");
    EXPECT_TRUE(a->IsSameAs(b));
    b->SetLayoutFlagsRaw(b->GetLayoutFlags() | LayoutFlag::PinnedUp);
    EXPECT_FALSE(a->IsSameAs(b));
    // Each difference is undone before the next is made, so one property at a time decides the
    // result. The last one shows that case counts in captions: Same against same.
    b->SetLayoutFlagsRaw(a->GetLayoutFlags());
    b->SetBold(true);
    EXPECT_FALSE(a->IsSameAs(b));
    b->SetBold(false);
    b->SetCaption("same");
    EXPECT_FALSE(a->IsSameAs(b));
}

} // namespace
