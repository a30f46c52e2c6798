// The e-mail filter item: its record by version and schema, golden bytes, damaged records, and
// which messages it takes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "deliveries_news/DeliveriesFixture.h"
#include "deliveries_news/EMailFilter.h"
#include "support/RecordBytes.h"

namespace {

// Adds filter builders to DeliveriesTest, which supplies the root topic, the options and the
// record readers and writers the tests call. A filter that AddFilter returns already hangs under
// root.
class EMailFilterTest : public DeliveriesTest
{
protected:
    CEMailFilterData* AddFilter(const std::string& caption)
    {
        auto* filter = static_cast<CEMailFilterData*>(CreateElementOfType(ET_EMAIL_FILTER));
        EXPECT_NE(filter, nullptr);
        filter->SetCaption(caption);
        EXPECT_GE(root->AppendChild(filter), 0);
        return filter;
    }
    // A filter with every setting away from its default.
    CEMailFilterData* AddFullFilter()
    {
        // These values must stay clear of the defaults, such as priority 5 and one confirm
        // request; otherwise a field lost on reading would look the same as one that was kept.
        CEMailFilterData* f = AddFilter("Invoices");
        f->m_nMatchMode = 1;
        f->m_nFields = CEMailFilterData::FieldFrom | CEMailFilterData::FieldSubject;
        f->m_nActions = CEMailFilterData::ActionReply | CEMailFilterData::ActionForward;
        f->m_nPriority = 9;
        f->m_nNewMessageAction = 1;
        f->m_nWaitHours = 6;
        f->m_nConfirmRequests = 2;
        f->m_strCondition = "invoice AND NOT paid";
        f->m_strReplyText = "Thanks";
        f->m_strForwardTo = "office@example.org";
        f->m_nFlags = CEMailFilterData::FlagCaseSensitive | CEMailFilterData::FlagBit1 | CEMailFilterData::FlagBit2;
        f->m_nAutoConfirm = 1;
        f->m_strSoundFile = "/usr/share/sounds/mail.wav";
        return f;
    }
    static Bytes TopicPart(CEMailFilterData& filter, int version)
    {
        // The version has to be in force before Serialize runs, so the scope spans the whole
        // return expression.
        CThreadContextScope scope(GetWriteVersion, SetWriteVersion, version);
        // The qualified call bypasses virtual dispatch, so the bytes stop where the topic's own
        // fields end and the filter's begin.
        return ArchiveBytes([&](CArchive& ar) { filter.CCollectionData::Serialize(ar); });
    }
};

TEST_F(EMailFilterTest, ANewFilterHasPriorityFiveSearchesNothingAndFollowsTheOptions)
{
    CEMailFilterData* filter = AddFilter("f");
    EXPECT_EQ(filter->m_nPriority, 5);
    EXPECT_EQ(filter->m_nFields, 0u);
    EXPECT_EQ(filter->m_nNewMessageAction, 0);
    EXPECT_EQ(filter->m_nConfirmRequests, 1);
    // The condition equals the mail's subject, so the refusal below can come only from m_nFields
    // being 0.
    filter->m_strCondition = "anything";
    CEMailData* mail = AddEMail(true, "anything");
    EXPECT_FALSE(filter->Matches(mail)) << "no field chosen";

    options.showNewMailIcon = false;
    options.confirmAnswer = 2;
    // The options changed after the filter was made; the reset reads them again. With the icon off
    // the action becomes 2 instead of 0, and the condition is cleared too.
    filter->ResetContents();
    EXPECT_EQ(filter->m_nNewMessageAction, 2);
    EXPECT_EQ(filter->m_nConfirmRequests, 2);
    EXPECT_TRUE(filter->m_strCondition.empty());
}

// The fields each version holds, read back from what the writer wrote, and written again to the
// same bytes.
TEST_F(EMailFilterTest, EachVersionKeepsItsFieldsAndWritesTheSameBytesAgain)
{
    CEMailFilterData* source = AddFullFilter();
    // The loop walks character codes, so after 'Z' come '[', '\' and ']': sixteen versions in all.
    for (int version = 'N'; version <= ']'; ++version) {
        SCOPED_TRACE(std::string(1, char(version)));
        const Bytes bytes = WriteRecordBytes(*source, version);
        // A new filter for each version keeps values of the previous round from hiding a field
        // that the record lacks.
        CEMailFilterData back;
        ReadRecordBytes(back, bytes, version);
        EXPECT_EQ(back.GetCaption(), "Invoices");
        EXPECT_EQ(back.m_nMatchMode, 1);
        EXPECT_EQ(back.m_nFields, source->m_nFields);
        EXPECT_EQ(back.m_nActions, source->m_nActions);
        EXPECT_EQ(back.m_nPriority, 9);
        EXPECT_EQ(back.m_strCondition, source->m_strCondition);
        EXPECT_EQ(back.m_strReplyText, "Thanks");
        EXPECT_EQ(back.m_strForwardTo, "office@example.org");
        // Before 'Q' only the packed word says: neither Todo nor delete is "do nothing".
        EXPECT_EQ(back.m_nNewMessageAction, version >= 'Q' ? 1 : 2);
        // Version 'P' is the gap: 'O' holds the wait hours and flag bit 2, 'P' does not, and from
        // 'Q' on they are there again. A plain "from 'O' on" test would misread 'P'.
        const bool wait = version == 'O' || version >= 'Q';
        EXPECT_EQ(back.m_nWaitHours, wait ? 6 : 0);
        // The source never sets the hours left; reading starts them at the wait hours, here 6.
        EXPECT_EQ(back.m_nHoursLeft, wait ? 6 : 0);
        EXPECT_EQ(back.m_nFlags & CEMailFilterData::FlagBit2, wait ? CEMailFilterData::FlagBit2 : 0u);
        // The value 3 is FlagCaseSensitive and FlagBit1 together. Both survive in versions without
        // the wait fields, unlike FlagBit2.
        EXPECT_EQ(back.m_nFlags & 3u, 3u);
        EXPECT_EQ(back.m_nConfirmRequests, version >= 'R' ? 2 : 1);
        EXPECT_EQ(back.m_nAutoConfirm, version >= 'X' ? 1 : 0);
        EXPECT_EQ(back.m_strSoundFile, version >= 'X' ? source->m_strSoundFile : "");
        // The bytes are compared from 'Q' on, where the action comes back as 1. Before that it
        // comes back as 2, so the filter read is no longer equal to its source.
        if (version >= 'Q')
            EXPECT_EQ(WriteRecordBytes(back, version), bytes);
    }
}

TEST_F(EMailFilterTest, TheRecordHoldsThePackedWordAndTheFieldsInOrder)
{
    CEMailFilterData* f = AddFullFilter();
    // Action 3 shows up twice in a ']' record: as the high bit of the packed word and as a number
    // of its own. 'P' and 'O' have only the packed word for it.
    f->m_nNewMessageAction = 3;
    // Builds the expected bytes after the topic part by hand, so that a change of order or width
    // in the writer shows even if the reader changes along with it. 'P' ends after the forward
    // address, 'O' adds flag bit 2 and the wait hours, and ']' also holds the action, the confirm
    // settings and the sound file.
    const auto tail = [&](int version) {
        return ArchiveBytes([&](CArchive& ar) {
            // The 6 is From and Subject. The word comes to 0xE501: priority 9 shifted by 10 bits
            // gives 0x2400, joined with 0x8001, 0x0100 and 0x4000. Bit 0x0200 stays clear because
            // the action is not 0.
            ar << uint32_t(6) << uint16_t(0x8001 | 0x0100 | (9 << 10) | 0x4000) << std::string("invoice AND NOT paid");
            ar << uint32_t(3) << std::string("Thanks") << std::string("office@example.org");
            if (version == ']')
                ar << int32_t(3);
            if (version != 'P')
                ar << int32_t(1) << int32_t(6);
            if (version == ']')
                ar << int32_t(2) << int32_t(1) << std::string("/usr/share/sounds/mail.wav");
        });
    };
    for (int version : {'P', 'O', ']'}) {
        SCOPED_TRACE(std::string(1, char(version)));
        EXPECT_EQ(WriteRecordBytes(*f, version), Joined(TopicPart(*f, version), tail(version)));
    }
    // The packed word of a filter that shows the Todo icon, priority 5, nothing else.
    CEMailFilterData* plain = AddFilter("p");
    const Bytes bytes = WriteRecordBytes(*plain, ']');
    // The packed word follows the topic part and the four bytes of m_nFields.
    const size_t at = TopicPart(*plain, ']').size() + 4;
    ASSERT_GT(bytes.size(), at + 1);
    // The low byte comes first in the record. Priority 5 gives 0x1400, and with 0x0200 for action
    // 0 the word is 0x1600, stored as 00 then 16.
    EXPECT_EQ(bytes[at] | (bytes[at + 1] << 8), 0x0200 | (5 << 10));
}

// Files before 'Z' carry the class's schema: the older ones know less of the packed word.
TEST_F(EMailFilterTest, OlderSchemasTakeLessOfThePackedWord)
{
    CEMailFilterData* f = AddFullFilter();
    f->m_nNewMessageAction = 0;
    f->m_nPriority = 7;
    // Only the topic part is taken from this filter; the rest of the record is written by hand
    // below, since its shape depends on the schema.
    const Bytes topic = TopicPart(*f, 'O');
    // What each schema adds: 1 the forward address, 2 the action and flag bit 1, 3 the priority.
    // Where a schema does not know a part, the new filter's value must remain: action 2, priority
    // 5, flag clear.
    struct Case {
        unsigned schema;
        int action;
        int priority;
        bool flag1;
        const char* forward;
    } const cases[] = {{0, 2, 5, false, ""}, {1, 2, 5, false, "office@example.org"},
                       {2, 0, 5, true, "office@example.org"}, {3, 0, 7, true, "office@example.org"}};
    options.showNewMailIcon = false; // a new filter's action is 2
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        const Bytes tail = ArchiveBytes([&](CArchive& ar) {
            // The same word, 0x5F01, goes to every schema, so differing results come from how much
            // of it is read. It says action 0 and priority 7, neither of which a new filter has
            // here.
            ar << uint32_t(2) << uint16_t(0x0001 | 0x0100 | 0x0200 | (7 << 10) | 0x4000) << std::string("x");
            ar << uint32_t(1) << std::string("Thanks");
            if (c.schema > 0)
                ar << std::string("office@example.org");
            ar << int32_t(1) << int32_t(4); // 'O': flag bit 2 and the wait hours
        });
        // Made after the option was switched off, so that it starts with action 2; an action of 0
        // afterwards must have come from the word.
        CEMailFilterData back;
        ReadWithSchema(back, Joined(topic, tail), 'O', c.schema);
        EXPECT_EQ(back.m_nMatchMode, 1);
        EXPECT_TRUE(back.m_nFlags & CEMailFilterData::FlagCaseSensitive);
        EXPECT_EQ(back.m_nNewMessageAction, c.action);
        EXPECT_EQ(back.m_nPriority, c.priority);
        EXPECT_EQ((back.m_nFlags & CEMailFilterData::FlagBit1) != 0, c.flag1);
        EXPECT_EQ(back.m_strForwardTo, c.forward);
        EXPECT_EQ(back.m_nWaitHours, 4);
        EXPECT_EQ(back.m_nHoursLeft, 4);
    }
}

TEST_F(EMailFilterTest, AFilterInATopicRoundTripsThroughTheObjectRecordsOfOlderFiles)
{
    CCollectionData* topic = NewTopic("Filters");
    root->AppendChild(topic);
    CEMailFilterData* filter = AddFullFilter();
    // The filter has to leave root before it goes under the topic. The call with false takes it
    // out without deleting it, as the next line uses it again.
    root->RemoveChild(filter, false);
    topic->AppendChild(filter);
    filter->AppendChild(NewTopic("filed"));
    // 'Y' is the last version that carries the class's schema, and ']' does without it.
    for (int version : {'Y', ']'}) {
        SCOPED_TRACE(std::string(1, char(version)));
        const Bytes bytes = Write(topic, version);
        std::unique_ptr<CElementData> back(Read(bytes, version));
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->AsCollection()->GetChildCount(), 1);
        CEMailFilterData* read = back->AsCollection()->GetChildAt(0)->AsEMailFilter();
        ASSERT_NE(read, nullptr);
        // Priority is read only from schema 3 on; with a lower number in the class record it would
        // come back as 5.
        EXPECT_EQ(read->m_nPriority, 9) << "schema 3 in the class record";
        EXPECT_EQ(read->m_strForwardTo, "office@example.org");
        EXPECT_EQ(Captions(read), std::vector<std::string>{"filed"});
        EXPECT_EQ(Write(back.get(), version), bytes);
    }
}

TEST_F(EMailFilterTest, ADamagedFilterRecordIsAnErrorThatKeepsTheItemsBefore)
{
    for (int i = 0; i < 3; ++i)
        AddFullFilter()->SetCaption("f" + std::to_string(i));
    const Bytes one = WriteRecordBytes(*static_cast<CEMailFilterData*>(root->GetChildAt(0)), ']');
    // The sound file path is 26 characters long and ends the record, so cuts of 1 and 5 bytes fall
    // inside it, while 30 reaches back past the whole path.
    for (size_t cut : {size_t(1), size_t(5), size_t(30)}) {
        CEMailFilterData back;
        EXPECT_THROW(ReadRecordBytes(back, Bytes(one.begin(), one.end() - std::ptrdiff_t(cut)), ']'), CArchiveException);
    }
    const Bytes full = Write(root, ']');
    // Cut inside the last filter's record, which the file holds last: the two before it stay.
    const Bytes part(full.begin(), full.end() - 12);
    // Cleared first, so that a code other than 0 below comes from this read. Unlike the single
    // record above, a damaged file does not throw out of Read: it returns what was read and leaves
    // the error code.
    TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    std::unique_ptr<CElementData> back(Read(part, ']'));
    ASSERT_NE(back, nullptr);
    EXPECT_NE(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
    const std::vector<std::string> names = Captions(back->AsCollection());
    ASSERT_EQ(names.size(), 2u);
    // The filter lost is f0: though added first, its record stands at the end of the file.
    EXPECT_EQ(names, (std::vector<std::string>{"f1", "f2"}));
}

TEST_F(EMailFilterTest, MatchesOverTheChosenFieldsOfAnEMail)
{
    CEMailFilterData* filter = AddFilter("daemon");
    filter->m_nFields = CEMailFilterData::FieldFrom | CEMailFilterData::FieldSubject;
    // The first mail matches through "mailer-daemon" in From, as case is ignored by default. The
    // second has only "returned" as its subject, and without "mail" that is not enough. Once case
    // counts, the lower-case address no longer matches either.
    filter->m_strCondition = "Returned mail OR MAILER-DAEMON";
    CEMailData* daemon = AddEMail(true, "Delivery failure");
    SetFieldTextOf(daemon, "From", "mailer-daemon@example.org");
    CEMailData* returned = AddEMail(true, "returned");
    SetFieldTextOf(returned, "From", "anne@example.org");
    EXPECT_TRUE(filter->Matches(daemon));
    EXPECT_FALSE(filter->Matches(returned));
    filter->m_nFlags |= CEMailFilterData::FlagCaseSensitive;
    EXPECT_FALSE(filter->Matches(daemon));

    // "CC" finds the e-mail's "Cc" field; the body is searched only when chosen.
    SetFieldTextOf(returned, "Cc", "office@example.org");
    SetFieldTextOf(returned, "Message", "Please pay the invoice");
    CEMailFilterData* office = AddFilter("office");
    office->m_strCondition = "office OR invoice";
    office->m_nFields = CEMailFilterData::FieldCc;
    EXPECT_TRUE(office->Matches(returned));
    // The word stands only in the message text, so the result turns on whether FieldMessage is
    // chosen.
    office->m_strCondition = "invoice";
    EXPECT_FALSE(office->Matches(returned));
    office->m_nFields |= CEMailFilterData::FieldMessage;
    EXPECT_TRUE(office->Matches(returned));

    // "Doesn't contain" takes a message whose fields are empty; a condition without a word to
    // look for ("!x") takes nothing in either mode.
    CEMailFilterData* other = AddFilter("other");
    other->m_nMatchMode = 1;
    other->m_nFields = CEMailFilterData::FieldCc | CEMailFilterData::FieldReplyTo;
    other->m_strCondition = "x";
    EXPECT_TRUE(other->Matches(daemon));
    other->m_nFields = CEMailFilterData::FieldSubject;
    other->m_strCondition = "!x";
    EXPECT_FALSE(other->Matches(daemon));
    // A condition of blanks has no word either, and it must not turn into "takes everything" when
    // mode 1 reverses the result.
    other->m_strCondition = "  ";
    EXPECT_FALSE(other->Matches(daemon));
    other->m_nMatchMode = 0;
    EXPECT_FALSE(other->Matches(daemon));
}

TEST_F(EMailFilterTest, AnEmptyFieldIsNoSearchedText)
{
    // "x < 1" is true for a text without x: an empty Subject holds no text, so it is never asked.
    CEMailFilterData* filter = AddFilter("no x");
    filter->m_nFields = CEMailFilterData::FieldSubject;
    filter->m_strCondition = "x < 1";
    CEMailData* empty = AddEMail(true);
    CEMailData* formatted = AddEMail(true);
    // The literal is split after \x01 because the hex escape would otherwise swallow the F10 that
    // follows.
    SetFieldTextOf(formatted, "Subject", std::string(kDefaultFontCommand) + "\x01" "F10-:-\x02");
    CEMailData* plain = AddEMail(true, "hello");
    EXPECT_FALSE(filter->Matches(empty));
    EXPECT_FALSE(filter->Matches(formatted)) << "font commands alone are no text";
    EXPECT_TRUE(filter->Matches(plain));
    // Beside a field with text, the empty one still adds nothing: "x = 0" needs a text without x.
    filter->m_nFields |= CEMailFilterData::FieldFrom;
    filter->m_strCondition = "x = 0";
    // The only text searched now contains an x. Were the empty Subject asked as well, it would
    // count zero and wrongly satisfy "x = 0".
    SetFieldTextOf(empty, "From", "xavier@example.org");
    EXPECT_FALSE(filter->Matches(empty));
    // "Doesn't contain" takes the message whose searched fields are all empty.
    filter->m_nFields = CEMailFilterData::FieldSubject;
    filter->m_strCondition = "x";
    filter->m_nMatchMode = 1;
    EXPECT_TRUE(filter->Matches(empty));
    EXPECT_TRUE(filter->Matches(plain));
}

TEST_F(EMailFilterTest, HeaderTextsSearchTheFiveHeaderFieldsButNotTheMessage)
{
    CEMailFilterData* filter = AddFilter("f");
    filter->m_strCondition = "offer";
    // All five headers contain the word, yet none of them is a chosen field.
    filter->m_nFields = CEMailFilterData::FieldMessage;
    EXPECT_FALSE(filter->MatchesHeaderTexts("offer", "offer", "offer", "offer", "offer"));
    // A filter that also searches the message text cannot tell from the headers, in either mode.
    filter->m_nFields = CEMailFilterData::FieldMessage | CEMailFilterData::FieldSubject;
    EXPECT_FALSE(filter->MatchesHeaderTexts("", "", "offer", "", ""));
    filter->m_nMatchMode = 1;
    // The subject lacks "offer", which would be enough in mode 1, but the message text might still
    // contain it.
    EXPECT_FALSE(filter->MatchesHeaderTexts("", "", "none", "", ""));
    filter->m_nMatchMode = 0;
    const struct {
        uint32_t field;
        int position; // of From, To, Subject, Cc, Reply To
    } fields[] = {{CEMailFilterData::FieldFrom, 0}, {CEMailFilterData::FieldTo, 1}, {CEMailFilterData::FieldSubject, 2},
                  {CEMailFilterData::FieldCc, 3},   {CEMailFilterData::FieldReplyTo, 4}};
    for (const auto& f : fields) {
        filter->m_nFields = f.field;
        // The other texts are single letters, so a filter that looked at the wrong position would
        // miss the match. The capital in "an Offer" also checks that case is ignored.
        std::string texts[5] = {"a", "b", "c", "d", "e"};
        texts[f.position] = "an Offer";
        EXPECT_TRUE(filter->MatchesHeaderTexts(texts[0], texts[1], texts[2], texts[3], texts[4])) << f.position;
        texts[f.position] = "none";
        EXPECT_FALSE(filter->MatchesHeaderTexts(texts[0], texts[1], texts[2], texts[3], texts[4])) << f.position;
    }
}

TEST_F(EMailFilterTest, SizeEstimatesCountTheTextsAndTheFixedPart)
{
    CEMailFilterData* f = AddFilter("f");
    const int32_t archive = f->GetArchiveSize();
    const int32_t memory = f->GetMemorySize(false);
    // Copying the filter into a plain CCollectionData slices off its own fields, which leaves the
    // topic part to be measured alone.
    EXPECT_EQ(archive, CCollectionData(*f).GetArchiveSize() + 4 + 30);
    f->m_strCondition = "abc";
    f->m_strForwardTo = std::string(256, 'x');
    // The fixed part already counts the length prefix of an empty text, so "abc" adds 3. A text of
    // 256 characters needs a prefix two bytes longer and adds 258; in memory it adds just 256.
    EXPECT_EQ(f->GetArchiveSize(), archive + 3 + 258);
    EXPECT_EQ(f->GetMemorySize(false), memory + 3 + 256);
    EXPECT_EQ(f->GetMemorySize(true), f->GetMemorySize(false) + 396);
}

TEST_F(EMailFilterTest, CopiesKeepTheSettingsButNotFlagBitTwo)
{
    CEMailFilterData* f = AddFullFilter();
    std::unique_ptr<CElementData> copy(f->Clone());
    CEMailFilterData* c = copy->AsEMailFilter();
    ASSERT_NE(c, nullptr);
    // The copy has lost FlagBit2 and still compares equal, so IsSameAs does not take that bit into
    // account.
    EXPECT_TRUE(c->IsSameAs(f));
    EXPECT_EQ(c->m_nFlags, 3u);
    EXPECT_EQ(c->m_nWaitHours, 6);
    EXPECT_EQ(c->m_nConfirmRequests, 2);
    c->m_strCondition = "other";
    EXPECT_FALSE(c->IsSameAs(f));
    std::string search;
    f->GetSearchText(search);
    // The search text joins the condition, reply, forward address and sound file with line breaks,
    // in that order; the caption is not part of it.
    EXPECT_EQ(search, "invoice AND NOT paid\nThanks\noffice@example.org\n/usr/share/sounds/mail.wav");
}

} // namespace
