// The newsgroup and news article items: their records by version, the live newsgroups and the
// known Message-IDs (with a thread beside), the key matches, copies, request links, filling an
// article from a received message.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "deliveries_news/DeliveriesFixture.h"
#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsArticleData.h"
#include "deliveries_news/NewsQueue.h"
#include "deliveries_news/NewsgroupData.h"
#include "elements/ContextMenu.h"
#include "elements/ElementsHost.h"
#include "email/Recipients.h"
#include "mail_protocols/InternetMessage.h"
#include "support/RecordBytes.h"
#include "support/ScriptMessageHost.h"
#include "topics/Undo.h"

namespace {

// Drives newsgroup and article items through the places where they touch shared state: the list of
// live newsgroups, the list of known Message-IDs and the link between an item and a queued
// request. Items join these lists when made, read or given an ID, and must leave them when deleted
// or reset, so most tests check the lists before and after a step. Records are compared byte by
// byte with tails written out by hand, for versions on both sides of each format change. The later
// tests feed overview lines and whole messages into articles and look at the resulting fields. An
// item outside the tree must be deleted by the test itself, or its entries would remain for the
// next one.
constexpr int kWalk = FEC_CHILDREN | FEC_RECURSIVE | FEC_STOP | FEC_COLLAPSED_TOO;

// Newsgroups made here hang under the root and go with the tree. Articles come back loose: the
// test either appends them to a newsgroup or deletes them.
class NewsItemsTest : public DeliveriesTest
{
protected:
    CNewsgroupData* AddNewsgroup(const std::string& account, const std::string& group)
    {
        auto* newsgroup = new CNewsgroupData(account, group, "About " + group);
        EXPECT_GE(root->AppendChild(newsgroup), 0);
        return newsgroup;
    }
    // The article looks like one whose headers were fetched: received, with header fields but no
    // Message field. Setting the Message-ID also lists it, unless another article already holds
    // the same one.
    static CNewsArticleData* NewArticle(const std::string& account, const std::string& group, int32_t number,
                                        const std::string& id)
    {
        auto* article = new CNewsArticleData;
        CreateNewsArticleFields(article, 0);
        article->SetFlag(CEMailData::EF_RECEIVED, true);
        article->m_accountName = account;
        article->m_groupName = group;
        article->m_number = number;
        article->SetMessageId(id);
        return article;
    }
    // The qualified call skips the newsgroup's own override and writes only the part inherited
    // from the topic. Tests put it in front of a tail written by hand to get the whole expected
    // record. The version scope has to be alive while the bytes are made.
    static Bytes TopicPart(CNewsgroupData& newsgroup, int version)
    {
        CThreadContextScope scope(GetWriteVersion, SetWriteVersion, version);
        return ArchiveBytes([&](CArchive& ar) { newsgroup.CCollectionData::Serialize(ar); });
    }
    // The same for articles, whose records begin with the e-mail part.
    static Bytes EMailPart(CNewsArticleData& article, int version)
    {
        CThreadContextScope scope(GetWriteVersion, SetWriteVersion, version);
        return ArchiveBytes([&](CArchive& ar) { article.CEMailData::Serialize(ar); });
    }
    static std::vector<std::string> FieldCaptions(CCollectionData* form)
    {
        std::vector<std::string> out;
        for (int i = 0; i < form->GetChildCount(); ++i)
            out.push_back(form->GetChildAt(i)->GetCaption());
        return out;
    }
    static std::string FieldText(CCollectionData* form, const std::string& caption)
    {
        CElementData* field = form->FindChildByCaption(caption, 0, 1, true);
        return field && field->AsDocument() ? GetFieldText(field) : "<none>";
    }
    // Deletes an item with undo suspended for just as long as the delete takes.
    static void Forget(CElementData* item)
    {
        CUndoSuspender suspended(true);
        delete item;
    }
};

// ---- Records ----------------------------------------------------------------------------------

TEST_F(NewsItemsTest, TheNewsgroupRecordHoldsItsFieldsInOrderByVersion)
{
    CNewsgroupData* group = AddNewsgroup("Home", "comp.lang.c");
    group->m_highestNumber = 4711;
    group->m_getBodies = 1;
    group->m_strSoundFile = "/usr/share/sounds/news.wav";
    // The expected end of the record, written field by field so that a changed order or width
    // shows up as different bytes. The flag byte joins at 'P' and the sound file at 'X'.
    const auto tail = [&](int version) {
        return ArchiveBytes([&](CArchive& ar) {
            ar << std::string("Home") << std::string("comp.lang.c") << std::string("About comp.lang.c");
            ar << int32_t(4711);
            if (version >= 'P')
                ar << uint8_t(1);
            if (version >= 'X')
                ar << std::string("/usr/share/sounds/news.wav");
        });
    };
    // Versions compare by character code, so the pairs O and P, W and X stand directly on either
    // side of a format change. Version 'O' ends after the number, 'P' adds one byte, 'X' adds the
    // string.
    for (int version : {'L', 'O', 'P', 'W', 'X', ']'}) {
        SCOPED_TRACE(std::string(1, char(version)));
        const Bytes bytes = WriteRecordBytes(*group, version);
        EXPECT_EQ(bytes, Joined(TopicPart(*group, version), tail(version)));
        CNewsgroupData back;
        ReadRecordBytes(back, bytes, version);
        // The caption comes from the topic part of the record, the other values from the tail.
        EXPECT_EQ(back.GetCaption(), "comp.lang.c");
        EXPECT_EQ(back.m_accountName, "Home");
        EXPECT_EQ(back.m_groupName, "comp.lang.c");
        EXPECT_EQ(back.m_description, "About comp.lang.c");
        EXPECT_EQ(back.m_highestNumber, 4711);
        EXPECT_EQ(back.m_getBodies, version >= 'P' ? 1 : 0) << "before 'P' the flag is 0";
        EXPECT_EQ(back.m_strSoundFile, version >= 'X' ? group->m_strSoundFile : "");
        // Writing again what was read must give the same bytes, which also covers values that the
        // checks above do not look at.
        EXPECT_EQ(WriteRecordBytes(back, version), bytes);
    }
}

TEST_F(NewsItemsTest, TheFlagByteKeepsOnlyBitZeroAndACutRecordIsAnError)
{
    CNewsgroupData* group = AddNewsgroup("Home", "alt.test");
    Bytes bytes = WriteRecordBytes(*group, ']');
    // Counts the bytes in front of the flag: each string takes one length byte plus its
    // characters, 4, 8 and 14 here, and the number takes 4. The flag therefore lies 5 + 9 + 15 + 4
    // = 33 bytes after the topic part. Changing the names above changes this sum.
    const size_t flagAt = TopicPart(*group, ']').size() + (1 + 4) + (1 + 8) + (1 + 14) + 4;
    ASSERT_LT(flagAt, bytes.size());
    ASSERT_EQ(bytes[flagAt], 0);
    bytes[flagAt] = 0xFE; // other bits only
    CNewsgroupData back;
    ReadRecordBytes(back, bytes, ']');
    EXPECT_EQ(back.m_getBodies, 0);
    EXPECT_EQ(WriteRecordBytes(back, ']')[flagAt], 0) << "other bits are written 0";
    // Behind the number stand the flag byte and the length byte of the unset sound file. Cutting 1
    // byte loses that length, 2 also the flag, and 5 reaches three bytes into the number; each
    // must throw rather than leave a half-read newsgroup unnoticed.
    for (size_t cut : {size_t(1), size_t(2), size_t(5)}) {
        CNewsgroupData damaged;
        EXPECT_THROW(ReadRecordBytes(damaged, Bytes(bytes.begin(), bytes.end() - std::ptrdiff_t(cut)), ']'),
                     CArchiveException);
    }
}

// Files before format 90 hold object records with class names: the newsgroup and the articles
// inside it come back through them, and through the type codes of newer files.
TEST_F(NewsItemsTest, ANewsgroupWithArticlesRoundTripsInOldAndNewFiles)
{
    CNewsgroupData* group = AddNewsgroup("Home", "comp.os.linux");
    group->m_highestNumber = 12;
    CNewsArticleData* article = NewArticle("Home", "comp.os.linux", 12, "<a12@example.org>");
    ASSERT_GE(group->AppendChild(article), 0);
    // 'X' is 88 and ']' is 93, so the loop covers both the records with class names and those with
    // type codes.
    for (int version : {'O', 'P', 'W', 'X', ']'}) {
        SCOPED_TRACE(std::string(1, char(version)));
        const Bytes bytes = Write(group, version);
        std::unique_ptr<CElementData> back(Read(bytes, version));
        ASSERT_NE(back, nullptr);
        CNewsgroupData* read = back->AsNewsgroup();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->m_groupName, "comp.os.linux");
        EXPECT_EQ(read->m_highestNumber, 12);
        ASSERT_EQ(read->GetChildCount(), 1);
        CNewsArticleData* readArticle = read->GetChildAt(0)->AsNewsArticle();
        ASSERT_NE(readArticle, nullptr);
        EXPECT_EQ(readArticle->m_number, 12);
        EXPECT_EQ(readArticle->GetMessageId(), "<a12@example.org>");
        EXPECT_FALSE(IsMessageIdListed(readArticle)) << "the original holds the Message-ID";
        // The copy has no listed Message-ID, yet it must still write the ID it holds, or the bytes
        // would differ.
        EXPECT_EQ(Write(back.get(), version), bytes);
    }
}

TEST_F(NewsItemsTest, TheArticleRecordIsTheSameInEveryVersion)
{
    CNewsArticleData* article = NewArticle("Home", "comp.lang.c", 77, "<x77@example.org>");
    // The expected tail below has a flag byte of 1, so only the body bit may survive.
    article->m_newsFlags = CNewsArticleData::NF_BODY | 0x80; // a stray bit is not written
    ASSERT_GE(root->AppendChild(article), 0);
    for (int version : {'B', 'O', 'P', 'X', ']'}) {
        SCOPED_TRACE(std::string(1, char(version)));
        const Bytes tail = ArchiveBytes([](CArchive& ar) {
            // The group comes before the account here, the reverse of the newsgroup record.
            ar << int32_t(77) << uint8_t(1) << std::string("comp.lang.c") << std::string("Home")
               << std::string("<x77@example.org>");
        });
        const Bytes bytes = WriteRecordBytes(*article, version);
        EXPECT_EQ(bytes, Joined(EMailPart(*article, version), tail));
        CNewsArticleData back;
        ReadRecordBytes(back, bytes, version);
        EXPECT_EQ(back.m_number, 77);
        EXPECT_EQ(back.m_newsFlags, CNewsArticleData::NF_BODY);
        EXPECT_EQ(back.m_groupName, "comp.lang.c");
        EXPECT_EQ(back.m_accountName, "Home");
        EXPECT_EQ(back.GetMessageId(), "<x77@example.org>");
        EXPECT_TRUE(back.IsReceived());
        EXPECT_EQ(FieldCaptions(&back), FieldCaptions(article));
        EXPECT_FALSE(IsMessageIdListed(&back)) << "a Message-ID already registered is not listed twice";
        EXPECT_EQ(WriteRecordBytes(back, version), bytes);
    }
}

TEST_F(NewsItemsTest, AReadArticleRegistersItsMessageIdUnlessAnotherHoldsIt)
{
    CNewsArticleData* article = NewArticle("Home", "g", 1, "<only@example.org>");
    const Bytes bytes = WriteRecordBytes(*article, ']');
    // The first article has to go before its bytes are read back; while it held the Message-ID the
    // copy would stay unlisted, as in the test above.
    Forget(article);
    EXPECT_FALSE(IsMessageIdKnown("<only@example.org>"));
    {
        // The inner block ends the copy's life, so that the last check sees the list after its
        // destructor has run.
        CNewsArticleData back;
        ReadRecordBytes(back, bytes, ']');
        EXPECT_TRUE(IsMessageIdListed(&back));
        EXPECT_TRUE(IsMessageIdKnown("<only@example.org>"));
    }
    EXPECT_FALSE(IsMessageIdKnown("<only@example.org>")) << "gone with the article";
}

// ---- Live newsgroups and known Message-IDs -------------------------------------------------

TEST_F(NewsItemsTest, EveryNewsgroupIsLiveFromConstructionToDestructionAndOutWhileDeleted)
{
    auto* made = new CNewsgroupData;
    EXPECT_TRUE(IsLiveNewsgroup(made));
    // Copies come into being by other ways than the plain constructor call, and each has to enter
    // the list too.
    auto* copy = static_cast<CNewsgroupData*>(made->Clone());
    EXPECT_TRUE(IsLiveNewsgroup(copy));
    auto* same = static_cast<CNewsgroupData*>(made->CreateSameType());
    EXPECT_TRUE(IsLiveNewsgroup(same));
    Forget(copy);
    Forget(same);
    // The item is gone and only its address is left, so the look-up may compare the pointer but
    // must not follow it.
    EXPECT_FALSE(IsLiveNewsgroup(copy));

    made->m_accountName = "A";
    made->m_groupName = "g";
    // Preparing with false takes the newsgroup out of the list while the object lives on; with
    // true it comes back, as when a deletion is undone. The look-up by name has to follow both
    // steps.
    EXPECT_TRUE(made->PrepareForDeletion(false));
    EXPECT_FALSE(IsLiveNewsgroup(made));
    EXPECT_EQ(FindNewsgroup("A", "g"), nullptr);
    EXPECT_TRUE(made->PrepareForDeletion(true));
    EXPECT_TRUE(IsLiveNewsgroup(made));
    EXPECT_EQ(FindNewsgroup("A", "g"), made);
    made->PrepareForDeletion(false);
    // The reset starts from the taken-out state on purpose, to show that it lists the newsgroup
    // again and does not merely leave it listed.
    made->ResetContents();
    EXPECT_TRUE(IsLiveNewsgroup(made)) << "a reset newsgroup is live again";
    EXPECT_EQ(made->m_highestNumber, -1);
    Forget(made);
    EXPECT_FALSE(IsLiveNewsgroup(made));
}

TEST_F(NewsItemsTest, ArticlesLeaveTheMessageIdListWhenDeletedResetOrGivenAnotherId)
{
    CNewsArticleData* first = NewArticle("A", "g", 1, "<1@x>");
    EXPECT_TRUE(IsMessageIdListed(first));
    CNewsArticleData* twin = NewArticle("A", "g", 2, "<1@x>");
    EXPECT_FALSE(IsMessageIdListed(twin)) << "each Message-ID is listed once";
    // False means that nothing was added, whether another article holds the ID, as here, or the
    // article itself is already listed, as on the next line.
    EXPECT_FALSE(RegisterMessageId(twin));
    EXPECT_FALSE(RegisterMessageId(first)) << "already listed";
    CNewsArticleData empty;
    // An empty Message-ID counts as success although nothing is listed, so a true result alone
    // does not prove that the article is in the list.
    EXPECT_TRUE(RegisterMessageId(&empty));
    EXPECT_FALSE(IsMessageIdListed(&empty));

    // The old ID must leave the list together with the change. The twin still carries <1@x>, but
    // it does not move up into the freed place, so that ID is now unknown.
    first->SetMessageId("<2@x>");
    EXPECT_FALSE(IsMessageIdKnown("<1@x>"));
    EXPECT_TRUE(IsMessageIdKnown("<2@x>"));
    EXPECT_FALSE(IsMessageIdKnown("<2@X>")) << "exact comparison";

    // Deletion and its undo work on the list as they do for newsgroups: false takes the ID out,
    // true puts it back.
    EXPECT_TRUE(first->PrepareForDeletion(false));
    EXPECT_FALSE(IsMessageIdKnown("<2@x>"));
    EXPECT_TRUE(first->PrepareForDeletion(true));
    EXPECT_TRUE(IsMessageIdKnown("<2@x>"));

    first->DeleteAllChildren(); // a reset forgets the children, it does not delete them
    first->ResetContents();
    EXPECT_FALSE(IsMessageIdKnown("<2@x>"));
    EXPECT_TRUE(first->GetMessageId().empty());
    EXPECT_EQ(first->m_number, -1);
    EXPECT_TRUE(first->m_groupName.empty());

    // The copy keeps the number 2 but drops the ID, since two articles cannot both be listed under
    // one.
    auto* copy = static_cast<CNewsArticleData*>(twin->Clone());
    EXPECT_TRUE(copy->GetMessageId().empty()) << "a copy has no Message-ID";
    EXPECT_EQ(copy->m_number, 2);
    Forget(copy);
    Forget(twin);
    Forget(first);
}

// A thread makes and drops newsgroups and articles while this one looks them up: the lists stay
// whole and every look-up finds the items that live all along.
TEST_F(NewsItemsTest, TheListsStayWholeWhileAnotherThreadAddsAndRemoves)
{
    CNewsgroupData* kept = AddNewsgroup("Acc", "kept.group");
    CNewsArticleData* keptArticle = NewArticle("Acc", "kept.group", 1, "<kept@x>");
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    // Each round builds one newsgroup and one article, finds both, and drops them at the end of
    // the loop body, so adding and removing alternate up to 2000 times. The count goes up last,
    // after the round's look-ups.
    std::thread worker([&] {
        for (int i = 0; i < 2000 && !stop; ++i) {
            auto group = std::make_unique<CNewsgroupData>("Acc", "tmp." + std::to_string(i), "");
            auto article = std::make_unique<CNewsArticleData>();
            article->SetMessageId("<tmp" + std::to_string(i) + "@x>");
            EXPECT_TRUE(IsMessageIdKnown("<tmp" + std::to_string(i) + "@x>"));
            EXPECT_EQ(FindNewsgroup("Acc", "tmp." + std::to_string(i)), group.get());
            ++rounds;
        }
    });
    int found = 0;
    while (rounds < 2000) {
        found += FindNewsgroup("Acc", "kept.group") == kept;
        found += IsMessageIdKnown("<kept@x>");
        // The snapshot is a copy of the list, and the worker may delete a newsgroup while this
        // loop runs. The pointers are therefore only compared with null and not followed.
        for (CNewsgroupData* live : LiveNewsgroupsSnapshot())
            ASSERT_NE(live, nullptr);
        // A failure in either thread ends the loop early; otherwise it runs until the worker has
        // counted its 2000 rounds.
        if (::testing::Test::HasFailure())
            break;
    }
    stop = true;
    // The worker must be finished before the final counts, or one of its short-lived newsgroups
    // could still be in the list.
    worker.join();
    EXPECT_GT(found, 0);
    // Only the kept newsgroup is left; articles are not part of this list.
    EXPECT_EQ(LiveNewsgroupsSnapshot().size(), 1u);
    EXPECT_FALSE(IsMessageIdKnown("<tmp0@x>"));
    // This article was never appended to the newsgroup, so the tree does not delete it.
    Forget(keptArticle);
}

// ---- Look-ups and key matches ------------------------------------------------------------------

TEST_F(NewsItemsTest, FindNewsgroupIsExactAndTheKeyMatchIgnoresCase)
{
    CNewsgroupData* group = AddNewsgroup("Home Server", "comp.Lang.C");
    EXPECT_EQ(FindNewsgroup("Home Server", "comp.Lang.C"), group);
    EXPECT_EQ(FindNewsgroup("Home Server", "comp.lang.c"), nullptr);
    EXPECT_EQ(FindNewsgroup("home server", "comp.Lang.C"), nullptr);

    // Answers work as in a string comparison: 0 is a match, 1 is none. An empty account matches
    // every account, but an empty group matches nothing, not even with the account empty too.
    // "comp.lang" shows that a mere beginning of the name is not enough.
    const struct {
        const char* account;
        const char* group;
        int answer;
    } cases[] = {
        {"Home Server", "comp.Lang.C", 0}, {"home SERVER", "COMP.LANG.C", 0}, {"", "comp.lang.c", 0},
        {"Other", "comp.lang.c", 1},       {"Home Server", "comp.lang", 1},   {"Home Server", "", 1},
        {"", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.account) + "/" + c.group);
        const std::string key = MakeNewsgroupKey(c.account, c.group);
        EXPECT_EQ(group->MatchKey(key.c_str()), c.answer);
    }
    // A null key is answered as no match.
    EXPECT_EQ(group->MatchKey(nullptr), 1);

    // Over the tree: the first item the key names, articles and topics never.
    CCollectionData* topic = NewTopic("comp.lang.c");
    root->AppendChild(topic);
    // The walk gets a pointer into this string, so the key has to be a variable that lives until
    // the call returns.
    std::string key = MakeNewsgroupKey("", "COMP.lang.c");
    // The walk returns the item that matched, or null when it came to the end without a match, as
    // with the account Nobody below.
    EXPECT_EQ(root->ForEachChild(1, MatchNewsgroupKeyCallback, key.data(), kWalk), group);
    key = MakeNewsgroupKey("Nobody", "comp.lang.c");
    EXPECT_EQ(root->ForEachChild(1, MatchNewsgroupKeyCallback, key.data(), kWalk), nullptr);
}

TEST_F(NewsItemsTest, ArticlesMatchByMessageIdAndByNumber)
{
    CNewsgroupData* group = AddNewsgroup("Home", "g");
    CNewsArticleData* article = NewArticle("Home", "g", 42, "<Id42@Example.org>");
    ASSERT_GE(group->AppendChild(article), 0);
    // The key match ignores case in the account and in the Message-ID, unlike the list of known
    // IDs, where <2@X> and <2@x> are different.
    const struct {
        const char* account;
        const char* id;
        int answer;
    } ids[] = {{"Home", "<Id42@Example.org>", 0}, {"HOME", "<id42@example.ORG>", 0}, {"", "<id42@example.org>", 0},
               {"Away", "<Id42@Example.org>", 1}, {"Home", "<Id4@Example.org>", 1}, {"Home", "", 1}};
    for (const auto& c : ids) {
        SCOPED_TRACE(std::string(c.account) + "/" + c.id);
        EXPECT_EQ(article->MatchMessageIdKey(MakeMessageIdKey(c.account, c.id).c_str()), c.answer);
    }
    // The number travels as text: blanks around it are ignored, while "4" and "420" fail against
    // 42, so the whole number is compared and not a part of it. An empty number matches nothing.
    const struct {
        const char* account;
        const char* number;
        int answer;
    } numbers[] = {{"Home", "42", 0}, {"home", " 42 ", 0}, {"", "42", 0}, {"Away", "42", 1},
                   {"Home", "420", 1}, {"Home", "4", 1},   {"Home", "", 1}};
    for (const auto& c : numbers) {
        SCOPED_TRACE(std::string(c.account) + "/" + c.number);
        // The general key maker is used because it takes text; the one for article numbers takes
        // an integer and could not produce the blanks or the empty case.
        EXPECT_EQ(article->MatchNumberKey(MakeMessageIdKey(c.account, c.number).c_str()), c.answer);
    }
    EXPECT_EQ(article->MatchMessageIdKey(nullptr), 1);
    EXPECT_EQ(article->MatchNumberKey(nullptr), 1);
    std::string key = MakeArticleNumberKey("", 42);
    // The article lies inside the newsgroup, so finding it from the root shows that the walk goes
    // below the first level.
    EXPECT_EQ(root->ForEachChild(1, MatchNumberKeyCallback, key.data(), kWalk), article);
    key = MakeMessageIdKey("", "<ID42@EXAMPLE.ORG>");
    EXPECT_EQ(root->ForEachChild(1, MatchMessageIdKeyCallback, key.data(), kWalk), article);
}

TEST_F(NewsItemsTest, SearchAndFindSeeTheSubscription)
{
    CNewsgroupData* group = AddNewsgroup("Home", "comp.lang.c");
    group->m_strSoundFile = "ding.wav";
    std::string text;
    group->GetSearchText(text);
    // The group name appears once although both the caption and the subscription hold it. The
    // order is group, account, description, sound file, and the fields for Find Next below keep to
    // it.
    EXPECT_EQ(text, "comp.lang.c\nHome\nAbout comp.lang.c\nding.wav");
    CFindNextInfo fields;
    ASSERT_TRUE(group->GetFindNextFields(fields));
    ASSERT_EQ(fields.size(), 4u);
    // Each text is paired with the number of the control that shows it, so a hit leads to the
    // right place.
    const std::pair<std::string, uint32_t> expected[] = {
        {"comp.lang.c", 1303}, {"Home", 1304}, {"About comp.lang.c", 1305}, {"ding.wav", 1005}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(fields[i].text, expected[i].first);
        EXPECT_EQ(fields[i].control, expected[i].second);
    }
}

TEST_F(NewsItemsTest, RenamingAnAccountRenamesItsNewsgroupsOnly)
{
    CNewsgroupData* a = AddNewsgroup("Old", "g1");
    CNewsgroupData* b = AddNewsgroup("old", "g2");
    // Cleared first, so that the modified mark checked below can only come from the rename.
    a->ClearModified();
    RenameNewsAccountInNewsgroups("Old", "New");
    EXPECT_EQ(a->m_accountName, "New");
    EXPECT_TRUE(a->IsModified(true));
    EXPECT_EQ(b->m_accountName, "old") << "exact comparison";
}

TEST_F(NewsItemsTest, AncestorsAndThePostedItemsTopic)
{
    CNewsgroupData* group = AddNewsgroup("Home", "g");
    CNewsArticleData* article = NewArticle("Home", "g", 1, "<p1@x>");
    ASSERT_GE(group->AppendChild(article), 0);
    EXPECT_EQ(FindNewsgroupAncestor(article), group);
    // The child is one of the article's own fields, two levels below the newsgroup, so the search
    // climbs more than one parent. Starting at the newsgroup itself returns that newsgroup, and
    // starting at the root or at null returns null.
    EXPECT_EQ(FindNewsgroupAncestor(article->GetChildAt(0)), group);
    EXPECT_EQ(FindNewsgroupAncestor(group), group);
    EXPECT_EQ(FindNewsgroupAncestor(root), nullptr);
    EXPECT_EQ(FindNewsgroupAncestor(nullptr), nullptr);

    // The first call creates the topic under the newsgroup; later calls find it by its caption.
    CCollectionData* posted = GetPostedItemsTopic(group);
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(posted->GetCaption(), "Posted Items");
    EXPECT_EQ(posted->GetParent(), group);
    EXPECT_EQ(GetPostedItemsTopic(group), posted) << "made once";
    posted->SetCaption("posted items");
    EXPECT_EQ(GetPostedItemsTopic(group), posted) << "found ignoring case";
    // The article and one Posted Items topic: neither the second call nor the changed case made
    // another.
    EXPECT_EQ(group->GetChildCount(), 2);
}

TEST_F(NewsItemsTest, ANewsgroupTurnedIntoATopicKeepsItsArticlesAndStamp)
{
    CNewsgroupData* group = AddNewsgroup("Home", "comp.lang.c");
    ASSERT_GE(group->AppendChild(NewArticle("Home", "comp.lang.c", 1, "<t1@x>")), 0);
    // Read before the conversion, because afterwards the newsgroup is gone and its pointer must
    // not be used. The new topic is fetched from the root for the same reason.
    const uint32_t stamp = group->GetStamp();
    EXPECT_EQ(group->ConvertInto(ET_TOPIC, 0), 1);
    ASSERT_EQ(root->GetChildCount(), 1);
    CElementData* topic = root->GetChildAt(0);
    EXPECT_EQ(topic->GetTypeCode(), ET_TOPIC);
    EXPECT_EQ(topic->GetCaption(), "comp.lang.c");
    EXPECT_EQ(topic->GetStamp(), stamp);
    ASSERT_EQ(topic->AsCollection()->GetChildCount(), 1);
    EXPECT_NE(topic->AsCollection()->GetChildAt(0)->AsNewsArticle(), nullptr);
    EXPECT_EQ(FindNewsgroup("Home", "comp.lang.c"), nullptr) << "the newsgroup went";
}

// ---- Copies -------------------------------------------------------------------------------------

TEST_F(NewsItemsTest, CopiesTakeTheSubscriptionButNeverTheRequestLink)
{
    CNewsgroupData* group = AddNewsgroup("Home", "g");
    group->m_highestNumber = 9;
    group->m_getBodies = 1;
    group->m_strSoundFile = "new.wav";
    ASSERT_GE(group->AppendChild(NewArticle("Home", "g", 9, "<c9@x>")), 0);
    // Building the request ties it to the newsgroup at both ends, which gives the copies below a
    // link they must not take over.
    CNewsRequest request(NRQ_GET_HEADERS, nullptr, group, "g", 9, nullptr, false);
    {
        CKVLock hold(NewsQueueLock);
        ASSERT_TRUE(group->HasRequest());
    }

    std::unique_ptr<CNewsgroupData> clone(static_cast<CNewsgroupData*>(group->Clone()));
    EXPECT_EQ(clone->m_accountName, "Home");
    EXPECT_EQ(clone->m_groupName, "g");
    EXPECT_EQ(clone->m_description, "About g");
    EXPECT_EQ(clone->m_highestNumber, 9);
    EXPECT_EQ(clone->m_getBodies, 1);
    EXPECT_EQ(clone->m_strSoundFile, "new.wav");
    EXPECT_EQ(clone->GetChildCount(), 1) << "with its children";
    EXPECT_FALSE(clone->HasRequest());
    // The original still has its request, so the comparison does not count the link as a
    // difference.
    EXPECT_TRUE(clone->IsSameAs(group));

    // This way of copying takes the subscription but leaves the children behind, unlike the clone
    // above.
    std::unique_ptr<CNewsgroupData> same(static_cast<CNewsgroupData*>(group->CreateSameType()));
    EXPECT_EQ(same->GetChildCount(), 0);
    EXPECT_EQ(same->m_groupName, "g");
    EXPECT_EQ(same->m_highestNumber, 9);
    EXPECT_FALSE(same->HasRequest());

    // The target starts with values of its own, so the checks show that they are overwritten.
    CNewsgroupData other("Other", "h", "");
    other.CopyAttributes(group);
    EXPECT_EQ(other.m_accountName, "Home");
    EXPECT_EQ(other.m_groupName, "g");
    EXPECT_FALSE(other.HasRequest());
    clone->m_description = "changed";
    EXPECT_FALSE(clone->IsSameAs(group));

    CNewsArticleData* article = group->GetChildAt(0)->AsNewsArticle();
    article->m_newsFlags = CNewsArticleData::NF_BODY;
    std::unique_ptr<CNewsArticleData> articleCopy(static_cast<CNewsArticleData*>(article->Clone()));
    EXPECT_EQ(articleCopy->m_groupName, "g");
    EXPECT_EQ(articleCopy->m_accountName, "Home");
    EXPECT_EQ(articleCopy->m_number, 9);
    EXPECT_EQ(articleCopy->m_newsFlags, CNewsArticleData::NF_BODY);
    EXPECT_TRUE(articleCopy->GetMessageId().empty());
    EXPECT_EQ(FieldCaptions(articleCopy.get()), FieldCaptions(article));
    // For an article the same call does the reverse of what it does for a newsgroup: the fields
    // are made again, but group and number stay at their starting values.
    std::unique_ptr<CNewsArticleData> articleSame(static_cast<CNewsArticleData*>(article->CreateSameType()));
    EXPECT_EQ(FieldCaptions(articleSame.get()), FieldCaptions(article));
    EXPECT_TRUE(articleSame->m_groupName.empty()) << "news fields not copied";
    EXPECT_EQ(articleSame->m_number, -1);
}

// ---- Request links ------------------------------------------------------------------------------

TEST_F(NewsItemsTest, WhicheverOfItemAndRequestGoesFirstCutsTheTie)
{
    CNewsgroupData* group = AddNewsgroup("Home", "g");
    // The constructor sets the link on both sides. They are read under the queue lock, each time
    // in a block of its own so that the lock is free again before an item or request is destroyed.
    auto request = std::make_unique<CNewsRequest>(NRQ_GET_HEADERS, nullptr, group, "g", -1, nullptr, false);
    {
        CKVLock hold(NewsQueueLock);
        EXPECT_TRUE(group->HasRequest());
        EXPECT_EQ(request->GetTarget(), group);
    }
    // First direction: the request goes and the newsgroup must no longer report one.
    request.reset();
    {
        CKVLock hold(NewsQueueLock);
        EXPECT_FALSE(group->HasRequest());
    }

    // The group deleted while its request waits: the request is left with no item.
    request = std::make_unique<CNewsRequest>(NRQ_GET_ARTICLES, nullptr, group, "g", -1, nullptr, false);
    // Takes the newsgroup out of the tree without deleting it, so that it can be prepared,
    // restored and at last deleted by hand.
    root->RemoveChild(group, false);
    group->PrepareForDeletion(false);
    {
        CKVLock hold(NewsQueueLock);
        EXPECT_EQ(request->GetTarget(), nullptr);
        EXPECT_FALSE(group->HasRequest());
    }
    // Restores the newsgroup so that the next request can be tied to it.
    group->PrepareForDeletion(true);
    // The new request is built before the assignment destroys the old one. The old one has no item
    // by then, so its end has nothing to untie from the newsgroup.
    request = std::make_unique<CNewsRequest>(NRQ_GET_HEADERS, nullptr, group, "g", -1, nullptr, false);
    // Second direction again, this time through the destructor instead of the preparation for
    // deletion.
    Forget(group);
    {
        CKVLock hold(NewsQueueLock);
        EXPECT_EQ(request->GetTarget(), nullptr);
    }
    request.reset();

    auto* article = NewArticle("Home", "g", 5, "<r5@x>");
    request = std::make_unique<CNewsRequest>(NRQ_GET_BODY, nullptr, article, "g", 5, nullptr, false);
    EXPECT_FALSE(article->CanGetBody()) << "a request already works for it";
    // The children go first because a reset only forgets them. The reset itself must cut the link,
    // although the article object lives on.
    article->DeleteAllChildren();
    article->ResetContents();
    {
        CKVLock hold(NewsQueueLock);
        EXPECT_EQ(request->GetTarget(), nullptr);
        EXPECT_FALSE(article->HasRequest());
    }
    request = std::make_unique<CNewsRequest>(NRQ_POST, nullptr, article, "", 0, nullptr, false);
    Forget(article);
    // Declared after the request, this lock is released first when the test ends, so the request
    // is destroyed without it.
    CKVLock hold(NewsQueueLock);
    EXPECT_EQ(request->GetTarget(), nullptr);
}

// The main window's News menu holds the commands of set (none: the menus are not built).
class CNewsMenuTexts : public IContextMenuHost
{
public:
    // Installing returns the host that was there before, and the destructor puts that one back.
    // Objects of this class must therefore end in the reverse order of their creation, which block
    // scope ensures.
    explicit CNewsMenuTexts(std::set<int> held) : m_held(std::move(held)), m_previous(ElementsHost().contextMenu.Install(this)) {}
    ~CNewsMenuTexts() override { ElementsHost().contextMenu.Install(m_previous); }
    // An empty text means that the menu does not hold the command; a context menu then leaves its
    // entry out.
    std::string GetMainMenuText(int command) override
    {
        return m_held.count(command) ? "Command " + std::to_string(command) : std::string();
    }

private:
    std::set<int> m_held;
    IContextMenuHost* m_previous;
};

// Reduces a menu to the commands the tests care about, with 0 for each separator, and drops all
// other entries. Results can then be compared with short lists such as 1311, 1312, 1313, 0.
std::vector<int> NewsCommandsOf(const CKorvaneMenu& menu)
{
    std::vector<int> out;
    for (const auto& entry : menu.Entries())
        if (entry.type == CKorvaneMenu::CEntry::Separator)
            out.push_back(0);
        else if ((entry.command >= 1311 && entry.command <= 1326) || entry.command == 1160 || entry.command == 1203)
            out.push_back(entry.command);
    return out;
}

TEST_F(NewsItemsTest, TheMenusOfferTheNewsCommandsTheNewsMenuHolds)
{
    CNewsgroupData* group = AddNewsgroup("Home", "g");
    {
        // This host ends with the block, so the one installed below does not stack on top of it.
        CNewsMenuTexts none({});
        CKorvaneMenu menu;
        group->BuildContextMenu(&menu);
        for (int command : {1311, 1312, 1313, 1318})
            EXPECT_FALSE(menu.HasCommand(command)) << command;
    }
    CNewsMenuTexts news({1311, 1312, 1313, 1318, 1319, 1320, 1321, 1326});
    CKorvaneMenu fresh;
    group->BuildContextMenu(&fresh);
    std::vector<int> commands = NewsCommandsOf(fresh);
    // The size is checked first because the comparison takes the first four entries without
    // looking.
    ASSERT_GE(commands.size(), 4u);
    EXPECT_EQ(std::vector<int>(commands.begin(), commands.begin() + 4), (std::vector<int>{1311, 1312, 1313, 0}))
        << "at the top, then a separator";
    // The reduced list hides foreign entries, so this looks at the full menu to prove that nothing
    // stands above the first news command.
    EXPECT_EQ(fresh.Entries()[0].command, 1311);

    // With the request tied to the newsgroup, Abort takes the place of the three commands that
    // would start another one. The request lives to the end of the test.
    CNewsRequest request(NRQ_GET_HEADERS, nullptr, group, "g", -1, nullptr, false);
    CKorvaneMenu linked;
    group->BuildContextMenu(&linked);
    ASSERT_FALSE(linked.IsEmpty());
    EXPECT_EQ(linked.Entries()[0].command, 1318) << "Abort first";
    for (int command : {1311, 1312, 1313})
        EXPECT_FALSE(linked.HasCommand(command));

    // An article: the reply, post and body entries; only Abort while a request works for it.
    CNewsArticleData* article = NewArticle("Home", "g", 3, "<m3@x>");
    ASSERT_GE(group->AppendChild(article), 0);
    CKorvaneMenu articleMenu;
    article->BuildContextMenu(&articleMenu);
    commands = NewsCommandsOf(articleMenu);
    ASSERT_GE(commands.size(), 6u);
    EXPECT_EQ(std::vector<int>(commands.begin(), commands.begin() + 6),
              (std::vector<int>{1321, 1319, 1320, 1313, 1326, 0}));
    // With this option on, command 1320 is left out of the article's menu. The options are shared
    // by the whole program, so the value is set back before the next step.
    TheNewsOptions().m_nAlwaysPostAndStay = 1;
    CKorvaneMenu alwaysStay;
    article->BuildContextMenu(&alwaysStay);
    EXPECT_FALSE(alwaysStay.HasCommand(1320));
    TheNewsOptions().m_nAlwaysPostAndStay = 0;
    CNewsRequest body(NRQ_GET_BODY, nullptr, article, "g", 3, nullptr, false);
    CKorvaneMenu busy;
    article->BuildContextMenu(&busy);
    commands = NewsCommandsOf(busy);
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(std::vector<int>(commands.begin(), commands.begin() + 2), (std::vector<int>{1318, 0}));
    // The first two entries alone would not show a second Abort or another news command further
    // down; these two counts rule both out.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 1318), 1);
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(), [](int c) { return c != 0; }), 1);
}

TEST_F(NewsItemsTest, GettingNewsNeedsTheGroupItsAccountAndNoRequestAtWork)
{
    // The options are shared with other tests, so this one starts from an empty account list and
    // empties it again at the end.
    TheNewsOptions().Reset();
    auto account = std::make_unique<CNewsAccount>();
    account->m_strAccountName = "Home";
    TheNewsOptions().AddAccount(std::move(account));
    CNewsgroupData* group = AddNewsgroup("Home", "comp.lang.c");
    // One newsgroup for each missing part: this one names an account that does not exist, the next
    // has an account but no group name. The caption given to the latter supplies the name its
    // message shows.
    CNewsgroupData* orphan = AddNewsgroup("Gone", "alt.test");
    CNewsgroupData* nameless = AddNewsgroup("Home", "");
    nameless->SetCaption("Nameless");
    {
        // The script lists the expected messages in order, each with its answer. The first
        // newsgroup has all it needs and uses none of them. Cancel becomes -1, to stop the whole
        // run, and OK becomes 0, to pass over this newsgroup only.
        CScriptMessageHost script({{"\"alt.test\"\nsince the Newsgroup name or Account is missing.", Msg::IdCancel},
                                   {"\"Nameless\"\nsince the Newsgroup name or Account is missing.", Msg::IdOk}});
        EXPECT_EQ(group->CanGetNews(true, true), 1);
        EXPECT_EQ(orphan->CanGetNews(true, true), -1) << "Cancel stops";
        EXPECT_EQ(nameless->CanGetNews(true, true), 0) << "OK skips the group";
        EXPECT_EQ(orphan->CanGetNews(false, false), 1) << "the quiet test is the read-only test only";
    }
    CNewsRequest request(NRQ_GET_HEADERS, nullptr, group, "comp.lang.c", -1, nullptr, false);
    {
        CScriptMessageHost script({{"since articles are already being retrieved from this Newsgroup.", Msg::IdOk}});
        // With the second argument false there is nothing to cancel, so the message offers no
        // Cancel and the result is 0.
        EXPECT_EQ(group->CanGetNews(true, false), 0);
        ASSERT_EQ(script.asked.size(), 1u);
        EXPECT_FALSE(script.asked[0].HasAnswer(Msg::IdCancel)) << "told, not asked";
    }
    TheNewsOptions().Reset();
}

// ---- Articles from received messages ---------------------------------------------------------

TEST_F(NewsItemsTest, CreatingFieldsFollowsTheMode)
{
    // One article goes through all three modes in turn. Each call leaves exactly the fields of its
    // mode: 1 puts Message in front of the six from mode 0, and 2 cuts the list down to what a new
    // posting needs.
    CNewsArticleData article;
    CreateNewsArticleFields(&article, 0);
    EXPECT_EQ(FieldCaptions(&article),
              (std::vector<std::string>{"Time", "Newsgroups", "Account", "Subject", "Reply To", "From"}));
    CreateNewsArticleFields(&article, 1);
    EXPECT_EQ(FieldCaptions(&article),
              (std::vector<std::string>{"Message", "Time", "Newsgroups", "Account", "Subject", "Reply To", "From"}));
    CreateNewsArticleFields(&article, 2);
    EXPECT_EQ(FieldCaptions(&article), (std::vector<std::string>{"Message", "Newsgroups", "Account", "Subject"}));
    EXPECT_EQ(article.GetCaption(), "NewsArticle::<Subject>");
}

TEST_F(NewsItemsTest, SettingHeaderFieldsInsertsMissingOnesInTheirPlace)
{
    CNewsArticleData article;
    CreateNewsArticleFields(&article, 2);
    article.SetAccount("Home");
    article.SetNewsgroups("comp.lang.c,alt.test");
    article.SetSubject("Hello");
    EXPECT_EQ(FieldText(&article, "Account"), "Home");
    // The setter keeps two places in step, the visible field and the member that look-ups and
    // records use.
    EXPECT_EQ(article.m_accountName, "Home");
    EXPECT_EQ(article.GetNewsgroups(), "comp.lang.c,alt.test");
    EXPECT_EQ(FieldText(&article, "Subject"), "Hello");

    // This article has no fields at all, and the setters are called from last to first. The fields
    // still end up in the usual order, so each one is inserted by its kind and not simply
    // appended.
    CNewsArticleData bare;
    bare.SetSubject("S");
    bare.SetAccount("A");
    bare.SetNewsgroups("g");
    EXPECT_EQ(FieldCaptions(&bare), (std::vector<std::string>{"Newsgroups", "Account", "Subject"}));
    EXPECT_EQ(bare.GetNewsgroups(), "g");
}

TEST_F(NewsItemsTest, AnOverviewLineFillsTheHeaderFieldsAndDropsTheBodyField)
{
    auto article = std::unique_ptr<CNewsArticleData>(NewArticle("Home", "comp.lang.c", -1, ""));
    // Mode 1 adds a Message field, which gives the fill below something to remove.
    CreateNewsArticleFields(article.get(), 1);
    CInternetMessage message;
    // The parts between the tabs are number, subject, sender, date, Message-ID, references, bytes
    // and lines. The references are empty here, but their tab must stay, or 120 would be taken for
    // them.
    ASSERT_TRUE(message.ParseOverviewLine("3000\t=?ISO-8859-1?Q?Gr=FC=DFe?=\t\"Ann Lee\" <ann@example.org>\t"
                                          "Tue, 29 Dec 2026 10:00:00 +0000\t<ov3000@example.org>\t\t120\t4"));
    ASSERT_TRUE(FillNewsArticleFromMessage(article.get(), message));
    EXPECT_EQ(article->m_number, 3000);
    EXPECT_EQ(article->GetMessageId(), "<ov3000@example.org>");
    EXPECT_TRUE(IsMessageIdListed(article.get()));
    EXPECT_EQ(article->m_newsFlags & CNewsArticleData::NF_BODY, 0u);
    EXPECT_EQ(FieldCaptions(article.get()), (std::vector<std::string>{"Time", "Newsgroups", "Account", "Subject", "From"}))
        << "no body: no Message; an empty Reply-To removes its field";
    // The literal is split because e is a hex digit: written together, the escape would swallow it
    // and no longer mean the single byte DF.
    EXPECT_EQ(FieldText(article.get(), "Subject"), "Gr\xFC\xDF" "e");
    EXPECT_EQ(FieldText(article.get(), "Newsgroups"), "comp.lang.c") << "the group's name for a missing header";
    EXPECT_EQ(FieldText(article.get(), "Account"), "Home");
    EXPECT_NE(GetRecipientDisplayNames(FieldText(article.get(), "From")).find("Ann Lee"), std::string::npos);
    EXPECT_FALSE(FieldText(article.get(), "Time").empty());
    EXPECT_FALSE(article->HasFlag(CEMailData::EF_READ));

    // A second line with the same Message-ID: the first article keeps it listed.
    auto twin = std::unique_ptr<CNewsArticleData>(NewArticle("Home", "comp.lang.c", -1, ""));
    ASSERT_TRUE(FillNewsArticleFromMessage(twin.get(), message));
    EXPECT_TRUE(IsMessageIdKnown("<ov3000@example.org>"));
    EXPECT_FALSE(IsMessageIdListed(twin.get()));
}

// The thread's own way from an overview line to an article makes what the general way (a new
// received article, filled) makes: the same fields in the same order, the same records.
TEST_F(NewsItemsTest, AnArticleFromHeadersIsTheArticleTheGeneralFillMakes)
{
    // Both articles must see the same time, or their records could differ just because the clock
    // moved on.
    struct CFixedClock : IElementSources {
        uint32_t CurrentSeconds() override { return 1767225600u; }
    } clock;
    // The clock is a local variable, so the former source has to be installed again before the
    // test returns.
    IElementSources* previous = ElementsHost().sources.Install(&clock);
    struct CCase {
        const char* line;
        const char* replyTo; // set as a header after the line when not empty
        const char* newsgroups;
    };
    // In turn: a plain line; an encoded subject with two senders and a reference; empty subject
    // and sender with a zone offset and no closing parts; extra Reply-To and Newsgroups headers;
    // and a line without a Message-ID.
    const CCase cases[] = {
        {"17\tPlain subject\tPoster <p@example.org>\tTue, 4 Feb 2003 09:30:00 GMT\t<17@example.org>\t\t300\t2", "", ""},
        {"18\t=?ISO-8859-1?Q?Gr=FC=DFe?=\t\"Ann Lee\" <ann@example.org>, bob@example.org\t"
         "Tue, 29 Dec 2026 10:00:00 +0000\t<18@example.org>\t<17@example.org>\t120\t4",
         "", ""},
        {"19\t\t\tMon, 3 Feb 2003 23:59:59 -0800\t<19@example.org>", "", ""},
        {"20\tWith a reply address\tCarl <c@example.org>\tTue, 4 Feb 2003 09:30:00 GMT\t<20@example.org>",
         "list@example.org", "comp.lang.c,comp.std.c"},
        {"21\tNo id\tDora <d@example.org>\tTue, 4 Feb 2003 09:30:00 GMT\t", "", ""},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.line);
        auto fill = [&](CInternetMessage& made) {
            EXPECT_TRUE(made.ParseOverviewLine(c.line));
            // An overview line carries neither header, so they are set on the parsed message. An
            // empty string in the table leaves the header missing, which is not the same as
            // setting it empty.
            if (*c.replyTo) made.SetHeader("Reply-To", c.replyTo);
            if (*c.newsgroups) made.SetHeader("Newsgroups", c.newsgroups);
        };
        // The records, each item given one GUID (a new item draws its own when written).
        auto records = [](CNewsArticleData& article) {
            // Index -1 stands for the article itself and 0 upward for its fields. In the result
            // the article is therefore entry 0, and field i is entry i + 1.
            auto item = [&](int i) -> CElementData& { return i < 0 ? article : *article.GetChildAt(i); };
            for (int i = -1; i < article.GetChildCount(); ++i)
                item(i).SetGuidRaw(GUID{0x4B56, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}});
            std::vector<Bytes> out;
            for (int i = -1; i < article.GetChildCount(); ++i)
                out.push_back(WriteRecordBytes(item(i), ']'));
            return out;
        };
        CInternetMessage first;
        fill(first);
        std::unique_ptr<CNewsArticleData> general(NewNewsArticle("Home", "kv.test", 0));
        ASSERT_NE(general, nullptr);
        general->SetFlag(CEMailData::EF_RECEIVED, true);
        general->m_groupName = "kv.test";
        ASSERT_TRUE(FillNewsArticleFromMessage(general.get(), first));
        const std::vector<Bytes> generalRecords = records(*general);
        const std::vector<std::string> captions = FieldCaptions(general.get());
        // Everything needed for the comparison is taken now, since the article is destroyed a few
        // lines below. The records were written first, and the second article follows the same
        // order.
        const uint32_t state = general->GetStateWord(), layout = general->GetLayoutFlags();
        const std::string rawHeader = general->GetRawHeader();
        const bool listed = IsMessageIdListed(general.get());
        general.reset(); // its Message-ID goes, so that the second article is listed under it

        CInternetMessage second;
        // A message of its own, parsed from the same line, so that nothing the first fill did to
        // its message can influence the second article.
        fill(second);
        std::unique_ptr<CNewsArticleData> fast(NewArticleFromHeaders("Home", "kv.test", second));
        ASSERT_NE(fast, nullptr);
        EXPECT_EQ(FieldCaptions(fast.get()), captions);
        const std::vector<Bytes> fastRecords = records(*fast);
        // The loop below uses one index for both lists, so their lengths must agree first.
        ASSERT_EQ(fastRecords.size(), generalRecords.size());
        for (size_t i = 0; i < fastRecords.size(); ++i)
            EXPECT_EQ(fastRecords[i], generalRecords[i])
                << (i == 0 ? "the article" : captions[i - 1]) << ", first other byte at "
                << std::mismatch(fastRecords[i].begin(), fastRecords[i].end(), generalRecords[i].begin(),
                                 generalRecords[i].end()).first - fastRecords[i].begin();
        EXPECT_EQ(fast->GetStateWord(), state);
        EXPECT_EQ(fast->GetLayoutFlags(), layout);
        EXPECT_EQ(fast->GetRawHeader(), rawHeader);
        // Compared with the first article and not with true, because the case without a Message-ID
        // has nothing to list.
        EXPECT_EQ(IsMessageIdListed(fast.get()), listed);
        EXPECT_EQ(fast->m_accountName, "Home");
        EXPECT_EQ(fast->m_groupName, "kv.test");
    }
    ElementsHost().sources.Install(previous);
}

TEST_F(NewsItemsTest, AWholeArticleFillsTheBodyAndMarksItDownloaded)
{
    // The article already has its number and Message-ID from the headers, as when a body is
    // fetched later. The message names the same ID, so the article must stay listed under it.
    auto article = std::unique_ptr<CNewsArticleData>(NewArticle("Home", "comp.lang.c", 12, "<w12@example.org>"));
    CInternetMessage message("From: Bob <bob@example.org>\r\nReply-To: list@example.org\r\n"
                             "Newsgroups: comp.lang.c,comp.std.c\r\nSubject: Pointers\r\n"
                             "Message-ID: <w12@example.org>\r\nDate: Tue, 29 Dec 2026 10:00:00 +0000\r\n"
                             "Content-Type: text/plain; charset=us-ascii\r\n\r\nThe body text.\r\n");
    ASSERT_TRUE(FillNewsArticleFromMessage(article.get(), message));
    // The message text holds no article number, so the one already known must not be lost.
    EXPECT_EQ(article->m_number, 12);
    EXPECT_NE(article->m_newsFlags & CNewsArticleData::NF_BODY, 0u);
    EXPECT_TRUE(IsMessageIdListed(article.get()));
    ASSERT_NE(article->FindChildByCaption("Message", 0, 1, true), nullptr);
    // The article was made without a Message field; the fill has to add it and put it in first
    // place, ahead of the header fields.
    EXPECT_EQ(article->IndexOf(article->FindChildByCaption("Message", 0, 1, true), 1), 0);
    EXPECT_NE(FieldText(article.get(), "Message").find("The body text."), std::string::npos);
    // The header names two groups and takes precedence over the single group name stored in the
    // article.
    EXPECT_EQ(FieldText(article.get(), "Newsgroups"), "comp.lang.c,comp.std.c");
    EXPECT_EQ(FieldText(article.get(), "Subject"), "Pointers");
    EXPECT_NE(FieldText(article.get(), "Reply To").find("list@example.org"), std::string::npos);
}

TEST_F(NewsItemsTest, NewArticlesForPostingAndTheirTests)
{
    // Mode 2 gives the fields for writing, and the group name goes into the Newsgroups field.
    // Without the received flag neither a reply nor a body can be asked for, and posting also
    // needs an account that exists.
    std::unique_ptr<CNewsArticleData> article(NewNewsArticle("Home", "alt.test", 2));
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(article->m_accountName, "Home");
    EXPECT_EQ(article->GetNewsgroups(), "alt.test");
    EXPECT_EQ(FieldCaptions(article.get()), (std::vector<std::string>{"Message", "Newsgroups", "Account", "Subject"}));
    EXPECT_FALSE(article->CanPost()) << "no such news account";
    EXPECT_FALSE(article->CanReply()) << "not received";
    EXPECT_FALSE(article->CanGetBody());
    EXPECT_EQ(article->GetTypeCode(), ET_NEWS_ARTICLE);
    EXPECT_EQ(article->GetTypeName(), "NewsArticle");
    EXPECT_NE(article->AsEMail(), nullptr);
    EXPECT_EQ(article->AsNewsArticle(), article.get());
    // Files with type codes depend on this: the code alone must create an object of the right
    // class, which the caller then owns.
    std::unique_ptr<CElementData> made(CreateElementOfType(ET_NEWS_ARTICLE));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->AsNewsArticle(), nullptr);
    std::unique_ptr<CElementData> group(CreateElementOfType(ET_NEWSGROUP));
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group->AsNewsgroup(), nullptr);
    EXPECT_EQ(group->GetTypeName(), "Newsgroup");
}

} // namespace
