// E-mail items: standard fields, the record by version, the identity map, copies, the "From"
// list and the InBox lookup.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "email/EMailFixture.h"
#include "email/EMailData.h"
#include "email/ReceivedFiling.h"
#include "mail_protocols/MailReceive.h"
#include "forms/ListField.h"
#include "support/RecordBytes.h"
#include "support/TestMessageHost.h"

namespace {

using Bytes = std::vector<BYTE>;

class EMailRecordTest : public EMailTest
{
protected:
    void TearDown() override
    {
        ResetInBoxQuestion();
        EMailTest::TearDown();
    }
    // The record as the form alone writes it.
    static Bytes FormPart(CEMailData& mail, int version)
    {
        CThreadContextScope scope(GetWriteVersion, SetWriteVersion, version);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            mail.CFormData::Serialize(ar);
            ar.Close();
        }
        return file.Detach();
    }
    struct Tail {
        uint8_t flagByte = 0;
        std::string id, charset, raw, receipt;
        uint32_t time = 0;
    };
    // The e-mail's own fields as a version holds them, in the archive's own forms.
    static Bytes TailBytes(const Tail& tail, int version)
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            ar << tail.flagByte;
            if (version >= 'B')
                ar << tail.id;
            if (version >= 'Q')
                ar << tail.time;
            if (version >= 'S')
                ar << tail.charset;
            if (version >= 'W')
                ar << tail.raw;
            if (version >= 'Z')
                ar << tail.receipt;
            ar.Close();
        }
        return file.Detach();
    }
    static Bytes Joined(Bytes head, const Bytes& tail)
    {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    }
    static std::vector<std::string> Captions(CCollectionData* topic)
    {
        std::vector<std::string> out;
        for (int i = 0; i < topic->GetChildCount(); ++i) {
            CElementData* child = topic->GetChildAt(i);
            out.push_back(child->GetCaption() + (child->AsListField() ? "(list)" : ""));
        }
        return out;
    }
};

// Where two records part, or "same".
std::string Difference(const Bytes& a, const Bytes& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return "byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
    return a.size() == b.size() ? "same" : "lengths " + std::to_string(a.size()) + "/" + std::to_string(b.size());
}

const std::vector<std::string> kOutgoing = {"Message", "Time", "Subject", "Reply To", "From(list)", "Bcc", "Cc", "To"};
const std::vector<std::string> kIncoming = {"Message", "Time", "Subject", "Reply To", "Bcc", "Cc", "To", "From"};

} // namespace

TEST_F(EMailRecordTest, StandardFieldsComeInCreationOrderAndCaptionBySubject)
{
    for (bool incoming : {false, true}) {
        CEMailData* mail = AddEMail(incoming, "Quarterly figures");
        EXPECT_EQ(Captions(mail), incoming ? kIncoming : kOutgoing) << incoming;
        EXPECT_EQ(mail->GetCaption(), "E-mail::<Subject>");
        std::string shown;
        mail->GetCaptionText(shown, -1, false);
        EXPECT_EQ(shown, "Quarterly figures");
        CElementData* message = Child(mail, "Message");
        EXPECT_EQ(message->GetRect().bottom, 20);
        EXPECT_NE(message->GetLayoutFlags() & LayoutFlag::RoundUnits, 0u);
        for (int i = 0; i < mail->GetChildCount(); ++i)
            EXPECT_FALSE(mail->GetChildAt(i)->HasState(State::CanPinUp)) << i;
        EXPECT_TRUE(mail->HasOnlyStructure());
        EXPECT_TRUE(mail->IsEmpty());
        EXPECT_EQ(mail->CountExtraItems(), 0);
    }
}

TEST_F(EMailRecordTest, ANewEMailIsReadAndEditProtectedAndWritesTheFlagByte0x02)
{
    CEMailData* mail = AddEMail(false);
    EXPECT_EQ(mail->GetFlags(), CEMailData::EF_READ | CEMailData::EF_EDIT_PROTECTED);
    const Bytes form = FormPart(*mail, 93);
    const Bytes bytes = WriteRecordBytes(*mail, 93);
    EXPECT_EQ(bytes, Joined(form, TailBytes(Tail{0x02, "", "", "", "", 0}, 93)));
}

// Reading a record of each format version takes the fields that version holds; written again
// in that version it is the same bytes, but for the failed bit before 'X'.
TEST_F(EMailRecordTest, RecordsOfEachVersionReadTheirFieldsAndWriteThemBack)
{
    const Tail full{0x4B, "uid7|pop.example.org:110|anne", "koi8-r", "From: a@example.org\r\n", "anne@example.org",
                    1700000000u};
    for (int version : {'6', '7', 'B', 'Q', 'S', 'W', 'X', 'Z', ']'}) {
        SCOPED_TRACE(std::string(1, char(version)));
        CEMailData* source = AddEMail(true, "Hello");
        const Bytes bytes = Joined(FormPart(*source, version), TailBytes(full, version));
        CEMailData back;
        ReadRecordBytes(back, bytes, version);
        EXPECT_TRUE(back.IsRead());
        EXPECT_FALSE(back.IsSent());
        EXPECT_TRUE(back.HasFlag(CEMailData::EF_DELIVERY_CONFIRMATION));
        EXPECT_TRUE(back.IsReceived());
        EXPECT_TRUE(back.HasFlag(CEMailData::EF_EDIT_PROTECTED)) << "kept from the constructor";
        EXPECT_EQ(back.HasFlag(CEMailData::EF_SENDING_FAILED), version >= 'X');
        EXPECT_EQ(back.GetMessageId(), version >= 'B' ? full.id : "");
        EXPECT_EQ(back.GetTime().GetTime(), version >= 'Q' ? full.time : 0u);
        EXPECT_EQ(back.GetCharsetName(), version >= 'S' ? full.charset : "");
        EXPECT_EQ(back.GetRawHeader(), version >= 'W' ? full.raw : "");
        EXPECT_EQ(back.GetReceiptRequestAddress(), version >= 'Z' ? full.receipt : "");
        EXPECT_EQ(back.GetPrintAsBoxes(), false) << "cleared before '7', read from the byte after";
        Bytes expected = bytes;
        if (version < 'X')
            expected[FormPart(*source, version).size()] &= 0xFE;
        EXPECT_EQ(Difference(WriteRecordBytes(back, version), expected), "same");
        root->RemoveChild(source, true);
    }
}

// The item saved in an older generation keeps only the fields its version allows, and reads
// back to the same bytes.
TEST_F(EMailRecordTest, OlderGenerationsWriteFewerFieldsAndReloadByteIdentical)
{
    CEMailData* mail = AddEMail(true, "Hello");
    mail->SetFlag(CEMailData::EF_SENDING_FAILED | CEMailData::EF_SENT, true);
    mail->SetMessageId("uid9|imap.example.org:143|bob");
    mail->SetTime(CTime(1600000000u));
    mail->SetCharsetName("windows-1251");
    mail->SetRawHeader("Subject: Hello\r\n");
    mail->SetReceiptRequestAddress("bob@example.org");
    struct Case {
        int version;
        size_t tailFields; // of flag byte, identity, time, charset, raw header, receipt address
        uint8_t flagByte;
    } const cases[] = {{69, 2, 0x06}, {78, 2, 0x06}, {83, 4, 0x06}, {93, 6, 0x07}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const Bytes form = FormPart(*mail, c.version);
        const Bytes bytes = WriteRecordBytes(*mail, c.version);
        ASSERT_GT(bytes.size(), form.size());
        EXPECT_EQ(bytes[form.size()], c.flagByte);
        Tail tail{c.flagByte, mail->GetMessageId(), "", "", "", c.tailFields >= 3 ? 1600000000u : 0u};
        if (c.tailFields >= 4)
            tail.charset = "windows-1251";
        if (c.tailFields >= 5)
            tail.raw = "Subject: Hello\r\n", tail.receipt = "bob@example.org";
        const int layout = c.tailFields == 2 ? 'B' : c.tailFields == 3 ? 'Q' : c.tailFields == 4 ? 'S' : ']';
        EXPECT_EQ(Difference(bytes, Joined(form, TailBytes(tail, layout))), "same");
        CEMailData back;
        ReadRecordBytes(back, bytes, c.version);
        EXPECT_EQ(Difference(WriteRecordBytes(back, c.version), bytes), "same");
    }
}

TEST_F(EMailRecordTest, TheElementEntryRoundTripsThroughTheTopicReader)
{
    CEMailData* mail = AddEMail(true, "Round trip");
    mail->SetMessageId("uid1|pop.example.org:995|carol");
    mail->SetFlag(CEMailData::EF_READ, false);
    const Bytes first = Write(mail, 93);
    std::unique_ptr<CElementData> back(Read(first, 93));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->AsEMail(), nullptr);
    EXPECT_FALSE(back->AsEMail()->IsRead());
    EXPECT_EQ(Captions(back->AsEMail()), kIncoming);
    EXPECT_EQ(Difference(Write(back.get(), 93), first), "same");
}

TEST_F(EMailRecordTest, DamagedTailsAreRefusedAndKeepWhatWasRead)
{
    CEMailData* mail = AddEMail(false);
    const Bytes form = FormPart(*mail, 93);
    Bytes full = Joined(form, TailBytes(Tail{0x02, "an identity", "utf-8", "raw", "who", 5}, 93));
    for (size_t cut : {size_t(1), size_t(3), size_t(9)}) {
        Bytes bytes(full.begin(), full.end() - std::ptrdiff_t(cut));
        CEMailData back;
        EXPECT_THROW(ReadRecordBytes(back, bytes, 93), CArchiveException) << cut;
        EXPECT_EQ(back.GetChildCount(), mail->GetChildCount()) << cut;
    }
}

TEST_F(EMailRecordTest, TheFirstItemReadWithAnIdentityOwnsIt)
{
    CEMailData* source = AddEMail(true);
    source->SetMessageId("uid5|pop.example.org:110|dan");
    const Bytes bytes = WriteRecordBytes(*source, 93);
    source->SetMessageId(nullptr);
    EXPECT_EQ(FindEMailByMessageId("uid5|pop.example.org:110|dan"), nullptr);

    auto first = std::make_unique<CEMailData>();
    auto second = std::make_unique<CEMailData>();
    ReadRecordBytes(*first, bytes, 93);
    ReadRecordBytes(*second, bytes, 93);
    EXPECT_EQ(second->GetMessageId(), "uid5|pop.example.org:110|dan");
    EXPECT_EQ(FindEMailByMessageId("uid5|pop.example.org:110|dan"), first.get());
    second.reset();
    EXPECT_EQ(FindEMailByMessageId("uid5|pop.example.org:110|dan"), first.get());
    first.reset();
    EXPECT_EQ(FindEMailByMessageId("uid5|pop.example.org:110|dan"), nullptr);

    // Leaving the tree gives the identity up; coming back takes it again.
    CEMailData* kept = AddEMail(true);
    kept->SetMessageId("uid6|x:1|y");
    kept->PrepareForDeletion(false);
    EXPECT_EQ(FindEMailByMessageId("uid6|x:1|y"), nullptr);
    kept->PrepareForDeletion(true);
    EXPECT_EQ(FindEMailByMessageId("uid6|x:1|y"), kept);
    root->RemoveChild(kept, true);
    EXPECT_EQ(FindEMailByMessageId("uid6|x:1|y"), nullptr);
}

TEST_F(EMailRecordTest, ACopyOfADecryptedReceivedMessageKeepsReadAndReceivedOnly)
{
    CEMailData* mail = AddEMail(true, "Secret");
    mail->SetMessageId("uid8|pop:1|eve");
    mail->SetTime(CTime(1234u));
    mail->SetCharsetName("utf-8");
    mail->SetRawHeader("X: y\r\n");
    mail->SetFlag(CEMailData::EF_RECEIVED | CEMailData::EF_RECEIVED_ENCRYPTED | CEMailData::EF_SENDING_FAILED |
                      CEMailData::EF_DELIVERY_CONFIRMATION | CEMailData::EF_FORWARD,
                  true);
    mail->SetFlag(CEMailData::EF_EDIT_PROTECTED, false);
    std::unique_ptr<CElementData> copy(mail->Clone());
    CEMailData* clone = copy->AsEMail();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetFlags(), CEMailData::EF_READ | CEMailData::EF_RECEIVED | CEMailData::EF_DELIVERY_CONFIRMATION |
                                     CEMailData::EF_EDIT_PROTECTED);
    EXPECT_EQ(clone->GetMessageId(), "");
    EXPECT_EQ(clone->GetTime().GetTime(), 0u);
    EXPECT_EQ(clone->GetCharsetName(), "utf-8");
    EXPECT_EQ(clone->GetRawHeader(), "X: y\r\n");
    EXPECT_EQ(FindEMailByMessageId("uid8|pop:1|eve"), mail);

    // Copying attributes takes all twelve bits and the identity.
    CEMailData other;
    other.CopyAttributes(mail);
    EXPECT_EQ(other.GetFlags(), mail->GetFlags());
    EXPECT_EQ(other.GetMessageId(), "uid8|pop:1|eve");
    EXPECT_EQ(FindEMailByMessageId("uid8|pop:1|eve"), mail) << "the first holder keeps the entry";

    // Made of the same type: the fields again, empty, and none of the message's attributes.
    std::unique_ptr<CElementData> same(mail->CreateSameType());
    ASSERT_NE(same->AsEMail(), nullptr);
    EXPECT_EQ(Captions(same->AsEMail()), kIncoming);
    EXPECT_EQ(same->AsEMail()->GetFlags(), CEMailData::EF_READ | CEMailData::EF_EDIT_PROTECTED);
}

TEST_F(EMailRecordTest, ResetClearsTheStoredStateAndTheCounters)
{
    CEMailData* mail = AddEMail(true);
    mail->SetFlag(CEMailData::EF_ALL, true);
    mail->SetFlag(CEMailData::EF_READ | CEMailData::EF_EDIT_PROTECTED, false);
    mail->SetCounts(3, 7);
    mail->DeleteAllChildren(); // the reset forgets the children, it does not delete them
    mail->ResetContents();
    EXPECT_EQ(mail->GetFlags(), CEMailData::EF_READ | CEMailData::EF_EDIT_PROTECTED | CEMailData::EF_MOVE_AFTER_SENDING |
                                    CEMailData::EF_QUEUE_NOTICE_SHOWN | CEMailData::EF_FORWARD);
    EXPECT_EQ(mail->GetRemainingCount(), 0);
    EXPECT_EQ(mail->GetTotalCount(), 0);
}

TEST_F(EMailRecordTest, TheFromListOffersTheAccountsAndKeepsTheChosenOne)
{
    accounts.accounts = {{"Work", "Anne", "anne@work.example"}, {"Home", "Anne", "anne@home.example"}};
    accounts.defaultAccount = 0;
    CEMailData* mail = AddEMail(false);
    CComboBoxField* from = Child(mail, "From")->AsListField();
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(from->GetListCount(), 2);
    EXPECT_EQ(from->GetListItem(0), "anne@work.example (Work)");
    EXPECT_EQ(from->GetListIndex(), 0) << "the default account for an empty field";

    from->SetListIndex(1);
    ASSERT_EQ(from->GetText(), "anne@home.example (Home)");
    mail->FillFromAccounts(nullptr);
    EXPECT_EQ(from->GetListIndex(), 1);
    mail->FillFromAccounts("anne@work.example");
    EXPECT_EQ(from->GetListIndex(), 0);
    mail->FillFromAccounts("someone@else.example");
    EXPECT_EQ(from->GetListIndex(), 0) << "no match: the default";

    accounts.defaultAccount = -1;
    mail->FillFromAccounts("someone@else.example");
    EXPECT_EQ(from->GetListIndex(), -1);
}

TEST_F(EMailRecordTest, HeaderFieldsAreTheFieldsAndTheNamedHtmlAndListFields)
{
    CEMailData* mail = AddEMail(false);
    EXPECT_TRUE(IsEMailHeaderField(Child(mail, "To")));
    EXPECT_TRUE(IsEMailHeaderField(Child(mail, "From"))) << "the list field";
    EXPECT_TRUE(IsEMailMessageField(Child(mail, "Message")));
    EXPECT_FALSE(IsEMailMessageField(Child(mail, "Subject")));

    auto* note = new CDocData;
    note->SetCaption("To");
    ASSERT_GE(mail->AppendChild(note), 0);
    auto* list = new CComboBoxField;
    list->SetCaption("Priority");
    ASSERT_GE(mail->AppendChild(list), 0);
    auto* done = new CCollectionData;
    done->SetCaption("Done");
    ASSERT_GE(mail->AppendChild(done), 0);
    EXPECT_FALSE(IsEMailHeaderField(note));
    EXPECT_TRUE(IsEMailExtraItem(note));
    EXPECT_FALSE(IsEMailHeaderField(list)) << "a list field of another caption";
    EXPECT_TRUE(IsEMailStructureTopic(done));
    EXPECT_FALSE(IsEMailExtraItem(done));
    EXPECT_FALSE(mail->HasOnlyStructure());
    EXPECT_EQ(mail->CountExtraItems(), 3) << "structure topics count here";

    // Outside an e-mail a field is no header field.
    CFormData* form = AddForm("F");
    CElementData* field = form->NewStringField(false, "To");
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(IsEMailHeaderField(field));
}

TEST_F(EMailRecordTest, AMissingInBoxIsCreatedOnYesAndADeclineIsKept)
{
    CTestMessageHost messages;
    std::vector<std::string> asked;
    int answer = Msg::IdNo;
    messages.showMessage = [&](const std::string& text, unsigned) {
        asked.push_back(text);
        return answer;
    };
    int index = -1;
    EXPECT_EQ(GetInBox(&index, true), root);
    EXPECT_EQ(index, root->GetChildCount());
    EXPECT_EQ(asked, std::vector<std::string>{"InBox was not found. Create InBox?"});
    EXPECT_EQ(GetInBox(&index, true), root);
    EXPECT_EQ(asked.size(), 1u) << "declined once: not asked again";

    // A delivery command of the user lets the question come again.
    GetReceivedMailStore().AllowInBoxQuestion();
    answer = Msg::IdYes;
    CCollectionData* inBox = GetInBox(&index, true);
    ASSERT_NE(inBox, root);
    EXPECT_EQ(inBox, CCollectionData::g_pInBox);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Captions(inBox), (std::vector<std::string>{"Business", "Personal"}));
    EXPECT_EQ(GetInBox(&index, false), inBox);
    EXPECT_EQ(index, 2);
}
