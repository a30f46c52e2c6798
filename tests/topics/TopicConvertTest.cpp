// A topic changed into a data-file item: the place, stamp, children and undo of the change, and
// the refusals that leave everything as it was. A plain topic stands in for the data-file item.

#include "TopicFixture.h"

#include <algorithm>

#include "support/ScopedHost.h"
#include "support/TestMessageHost.h"
#include "topics/ElementKinds.h"
#include "topics/TopicStandIns.h"

namespace {

// Plays the part that makes data files and notes what it was asked. It can fail at two stages: by
// handing back an item that the tree refuses, or by returning an error when the file is to be
// created on disk.
class CFileMakingHost : public ITopicDataFiles
{
public:
    CCollectionData* MakeDataFileFromTopic(CCollectionData& topic, bool shared) override
    {
        sharedAsked.push_back(shared);
        if (refuseInsertion) return new CStandInRecycleBin; // a kind no topic takes
        // Built from the topic itself, which is how caption and children reach the new item. The
        // caller gets the object; made merely remembers it for the checks.
        auto* file = new CCollectionData(topic, true);
        made = file;
        return file;
    }
    int32_t CreateDataFileOnDisk(CCollectionData* file) override
    {
        onDisk.push_back(file);
        return diskResult;
    }

    std::vector<bool> sharedAsked;
    std::vector<CCollectionData*> onDisk;
    CCollectionData* made = nullptr;
    // Zero lets the conversion go on; the failure test uses -5.
    int32_t diskResult = 0;
    bool refuseInsertion = false;
};

// Puts the topic at index 1, between two neighbours, so that a replacement landing at either end
// would show. Its two children reveal lost or reordered content.
class TopicConvertTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        // Notes each message and answers OK, so no test stops at a dialog. A test may put in
        // another function to give a different answer.
        messages.showMessage = [this](const std::string& text, unsigned style) {
            shown.push_back({text, style});
            return Msg::IdOk;
        };
        root->AppendChild(NewTopic("below"));
        topic = NewTopic("Projects");
        root->AppendChild(topic);
        root->AppendChild(NewTopic("above"));
        topic->AppendChild(NewTopic("two"));
        topic->AppendChild(NewTopic("one"));
        // Kept from before any change, because the topic may be replaced by another object.
        stamp = topic->GetStamp();
    }
    std::vector<std::string> RootCaptions() { return Captions(root); }

    CFileMakingHost files;
    // Declared after files, so it is destroyed first and the host is uninstalled while the object
    // it points to still exists.
    CScopedHost<ITopicDataFiles> installed{TopicsHost().dataFiles, &files};
    CTestMessageHost messages;
    std::vector<std::pair<std::string, unsigned>> shown;
    CCollectionData* topic = nullptr;
    uint32_t stamp = 0;
};

} // namespace

TEST_F(TopicConvertTest, TheFileTakesThePlaceStampAndChildrenAndUndoesBack)
{
    ASSERT_TRUE(topic->CanChangeInto(49));
    ASSERT_EQ(topic->ChangeInto(49, 0), 1);
    CCollectionData* file = files.made;
    ASSERT_NE(file, nullptr);
    // An ordinary topic asks for a shared file; the in-box test below expects the opposite.
    EXPECT_EQ(files.sharedAsked, std::vector<bool>{true});
    EXPECT_EQ(files.onDisk, std::vector<CCollectionData*>{file});
    EXPECT_EQ(root->GetChild(1, 1), file);
    EXPECT_EQ(file->GetStamp(), stamp);
    EXPECT_EQ(Captions(file), (std::vector<std::string>{"two", "one"}));
    EXPECT_EQ(root->GetChildCount(1), 3);
    EXPECT_EQ(CElementData::CurrentElement, file);

    ASSERT_TRUE(DoUndo());
    CElementData* back = root->GetChild(1, 1);
    ASSERT_NE(back, nullptr);
    // Undo does not leave the file in place, so caption, stamp and children are compared on
    // whatever item now stands at index 1, rather than through the old topic pointer.
    EXPECT_NE(back, file);
    EXPECT_EQ(back->GetCaption(), "Projects");
    EXPECT_EQ(back->GetStamp(), stamp);
    EXPECT_EQ(Captions(back->AsCollection()), (std::vector<std::string>{"two", "one"}));
    EXPECT_EQ(RootCaptions(), (std::vector<std::string>{"below", "Projects", "above"}));

    ASSERT_TRUE(DoRedo());
    // Redo brings back the very object made the first time. The count of 3 shows that it replaces
    // the topic instead of joining it.
    EXPECT_EQ(root->GetChild(1, 1), file);
    EXPECT_EQ(root->GetChildCount(1), 3);
}

// Covers both failing stages: a refused insertion shows a message, while a failed creation on disk
// shows none here. Either way the same topic object must be back at index 1, with its children and
// no new undo record.
TEST_F(TopicConvertTest, FailuresLeaveTreeAndUndoListAsTheyWere)
{
    struct Case {
        const char* name;
        bool refuseInsertion;
        int32_t diskResult;
        const char* message;
    } cases[] = {
        {"insertion refused", true, 0, "Could not insert file."},
        {"file not created", false, -5, nullptr},
    };
    topic->SetTemplate(true); // a template stays registered when its conversion fails
    // Counts entries instead of just looking for one, so that a failed conversion which registers
    // the topic twice is caught as well.
    auto registered = [this] {
        return std::count(CElementData::TemplateList.begin(), CElementData::TemplateList.end(), topic);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        files.refuseInsertion = c.refuseInsertion;
        files.diskResult = c.diskResult;
        const int undoRecords = GetUndoRecordCount();
        EXPECT_EQ(topic->ChangeInto(ET_FILE, 0), 0);
        EXPECT_EQ(GetUndoRecordCount(), undoRecords);
        EXPECT_EQ(root->GetChild(1, 1), topic);
        EXPECT_EQ(RootCaptions(), (std::vector<std::string>{"below", "Projects", "above"}));
        EXPECT_EQ(Captions(topic), (std::vector<std::string>{"two", "one"}));
        if (c.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].first, c.message);
            // Masked, since the style may carry other bits, such as the buttons.
            EXPECT_EQ(shown[0].second & Msg::IconStop, Msg::IconStop);
        } else {
            EXPECT_TRUE(shown.empty());
        }
        EXPECT_EQ(registered(), 1);
    }
    // TemplateList is static, so the mark is taken off again before the fixture ends.
    topic->SetTemplate(false);
}

// The in-box is known by a static pointer, which has to follow the role to the new object or it
// would still name the replaced topic. The file is asked for as not shared.
TEST_F(TopicConvertTest, TheInBoxRolePassesToTheFile)
{
    CCollectionData::g_pInBox = topic;
    ASSERT_EQ(topic->ChangeInto(ET_FILE, 0), 1);
    EXPECT_EQ(files.sharedAsked, std::vector<bool>{false});
    EXPECT_EQ(CCollectionData::g_pInBox, files.made);
}

TEST_F(TopicConvertTest, OnlyPlainTopicsBecomeDataFiles)
{
    CCollectionData* child = topic->GetChild(0, 1)->AsCollection();
    EXPECT_TRUE(child->CanChangeInto(ET_FILE));
    CStandInRecycleBin bin;
    EXPECT_FALSE(bin.CanBecomeDataFile());
    // Without data files nothing changes.
    TopicsHost().dataFiles.Uninstall();
    // With no host installed the change is refused and the topic stays where it is.
    EXPECT_EQ(topic->ChangeInto(ET_FILE, 0), 0);
    EXPECT_EQ(root->GetChild(1, 1), topic);
    TopicsHost().dataFiles.Install(&files);
}

// A topic made a Syncbase and back: the records of the topic and its children, the question,
// undo, and the refusals that record nothing.
TEST_F(TopicConvertTest, ATopicBecomesASyncbaseAndAPlainTopicAgain)
{
    constexpr int kSyncbase = 58;
    ASSERT_FALSE(topic->IsSyncbase());
    ASSERT_EQ(topic->ChangeInto(kSyncbase, 0), 1);
    // Unlike a data file, a Syncbase is the same object with records added, so the topic pointer
    // stays good after this change.
    EXPECT_EQ(root->GetChild(1, 1), topic) << "changed in place";
    EXPECT_TRUE(topic->IsSyncbase());
    EXPECT_NE(topic->GetChild(0, 1)->GetSyncItem(), nullptr) << "the children get records";
    EXPECT_EQ(GetUndoStepName(), "Change into SyncBase");
    EXPECT_TRUE(shown.empty());

    // Baseline for the next three attempts: the repeated change, the nested one and the declined
    // one must not add a record. The first still reports success, as there is nothing left to do.
    const int records = GetUndoRecordCount();
    EXPECT_EQ(topic->ChangeInto(kSyncbase, 0), 1) << "a Syncbase already";
    EXPECT_EQ(GetUndoRecordCount(), records);

    CCollectionData* inner = topic->GetChild(0, 1)->AsCollection();
    EXPECT_EQ(inner->ChangeInto(kSyncbase, 0), 0) << "a Syncbase inside a Syncbase";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "You cannot create a SyncBase inside another SyncBase.");
    EXPECT_EQ(GetUndoRecordCount(), records);
    EXPECT_FALSE(inner->IsSyncbase());

    // Declining the question keeps the records; agreeing clears them.
    shown.clear();
    messages.showMessage = [this](const std::string& text, unsigned style) {
        shown.push_back({text, style});
        return Msg::IdCancel;
    };
    // Cancel turns the change down before anything is cleared.
    EXPECT_EQ(topic->ChangeInto(ET_TOPIC, 0), 0);
    EXPECT_TRUE(topic->IsSyncbase());
    EXPECT_EQ(GetUndoRecordCount(), records);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Projects\nWarning: internal synchronization information will be cleared. Proceed?");
    // Agrees without noting the text, so shown keeps its single entry from the declined question.
    messages.showMessage = [](const std::string&, unsigned) { return Msg::IdOk; };
    ASSERT_EQ(topic->ChangeInto(ET_TOPIC, 0), 1);
    EXPECT_EQ(root->GetChild(1, 1), topic);
    EXPECT_FALSE(topic->IsSyncbase());
    EXPECT_EQ(topic->GetSyncItem(), nullptr);
    EXPECT_EQ(GetUndoStepName(), "Change into Topic");
    EXPECT_EQ(topic->ChangeInto(ET_TOPIC, 0), 1) << "a plain topic stays as it is";

    ASSERT_TRUE(DoUndo());
    // Fetched from the tree again, since undo may put another object in the topic's place.
    CElementData* back = root->GetChild(1, 1);
    ASSERT_NE(back->AsCollection(), nullptr);
    EXPECT_TRUE(back->AsCollection()->IsSyncbase()) << "undo brings the records back";
    EXPECT_EQ(Captions(back->AsCollection()), (std::vector<std::string>{"two", "one"}));
}
