// The delivery and group delivery items: names, addresses, the option word, the record in every
// schema and version, the automatic-encryption settings and what happens to passwords.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "deliveries_news/DeliveriesFixture.h"
#include "deliveries_news/Delivery.h"
#include "mail_protocols/MailAccount.h"
#include "deliveries_news/StringList.h"
#include "crypto/NoteArmour.h"
#include "document/DocumentHost.h"
#include "forms/FieldData.h"
#include "support/RecordBytes.h"

namespace {

// Offers one delivery with rich settings and a hand-written copy of the record's later part. The
// tests compare the class's own bytes with these, so that a changed layout shows up even when
// reading and writing still agree with each other.
class DeliveryTest : public DeliveriesTest
{
protected:
    // The name may be null, for a delivery known by its address alone; the caption then needs a
    // text of its own.
    CDeliveryData* AddDelivery(const char* name, const char* address)
    {
        auto* delivery = new CDeliveryData(name, address, false);
        delivery->SetCaption(name ? name : "delivery");
        EXPECT_GE(root->AppendChild(delivery), 0);
        return delivery;
    }
    // A delivery with every stored setting away from its default.
    CDeliveryData* AddFullDelivery()
    {
        CDeliveryData* d = AddDelivery("Mr. Tom Baker", "tom@example.org");
        d->SetOtherAddresses({"tb@example.net", "t.baker@example.com"});
        d->m_notes = "met in 2003";
        d->m_priority = 7;
        // Both reserved bits are set along with the options because they travel differently: bit 7
        // is missing from some versions and from copies.
        d->m_flags = CDeliveryData::FlagReserved0 | CDeliveryData::FlagAddressBook | CDeliveryData::FlagHtmlAsAttachments |
                     CDeliveryData::FlagConfirmDelivery | CDeliveryData::FlagSendAsHtml |
                     CDeliveryData::FlagRemoveOpeningLines | CDeliveryData::FlagReserved7 | CDeliveryData::FlagJoinEMails;
        d->m_encryption.m_kind = CAutoEncryptionSettings::KindPgp;
        d->m_encryption.m_sign = 1;
        d->m_encryption.m_signingKey = "0xABCD";
        d->m_encryption.m_recipientKeys = {"0x1111", "0x2222"};
        d->m_greetingBefore = "Dear Tom,";
        d->m_greetingAfter = "Regards";
        d->m_waitHours = 3;
        d->m_newMessageAction = 1;
        d->m_confirmRequests = 2;
        d->m_accountName = "me@example.org";
        d->m_headerFields = 0x5A;
        d->m_nAutoConfirm = 1;
        d->m_strSoundFile = "ding.wav";
        return d;
    }
    // The qualified call writes the topic's share of the record without the delivery's items.
    // Tests put it before hand-written bytes, or use its size to find where the delivery's own
    // part begins.
    static Bytes TopicPart(CCollectionData& topic, int version)
    {
        CThreadContextScope scope(GetWriteVersion, SetWriteVersion, version);
        return ArchiveBytes([&](CArchive& ar) { topic.CCollectionData::Serialize(ar); });
    }
    // Marks the thread as saving a data file while the record is written. Without that mark the
    // encryption password would be left out of the bytes.
    static Bytes SavedRecord(CDeliveryData& d, int version)
    {
        CThreadContextScope saving(IsSavingDataFile, SetSavingDataFile, 1);
        return WriteRecordBytes(d, version);
    }
    static std::vector<std::string> Addresses(const CDeliveryData& d)
    {
        return d.GetAddresses() ? *d.GetAddresses() : std::vector<std::string>{};
    }

    // Items 10 to 16 as a version holds them (the full delivery's values).
    static void WriteTail(CArchive& ar, int version, bool timeBlock)
    {
        // Versions are compared by character code, so after 'Z' come '[' and ']'. 'P' is an
        // exception inside the range: it has no such pair although 'N', 'O' and 'Q' have it.
        if (version > 'M' && version != 'P')
            ar << int32_t(1) << int32_t(3);
        if (version > 'O') {
            // Kind, sign, then the password and the two passphrases, which are empty here, and
            // last the signing key.
            ar << int32_t(1) << int32_t(1) << std::string() << std::string() << std::string() << std::string("0xABCD");
            ar << int32_t(2) << std::string("0x1111") << std::string("0x2222");
            // The block sits between the recipient keys and the title. Its presence is announced
            // by bit 11 of the option word, so the two must agree.
            if (timeBlock)
                ar << uint32_t(1000) << int32_t(5) << int32_t(6);
            ar << std::string("Mr.");
            // From '[' on the eight header bits share one byte. Before that each takes a 32-bit
            // number, lowest bit first: 0x5A is written as 0, 1, 0, 1, 1, 0, 1, 0.
            if (version >= '[') {
                ar << uint8_t(0x5A);
            } else {
                for (int bit = 0; bit < 8; ++bit)
                    ar << int32_t((0x5A >> bit) & 1);
            }
            ar << std::string("Dear Tom,") << std::string("Regards");
        }
        // Each of the remaining items was added by a later version and stands at the end, so an
        // older version simply stops earlier: 'V' ends after the number 2, 'W' after the account
        // name.
        if (version > 'P')
            ar << int32_t(1);
        if (version > 'Q')
            ar << int32_t(2);
        if (version > 'V')
            ar << std::string("me@example.org");
        if (version >= 'X')
            ar << int32_t(1) << std::string("ding.wav");
    }
};

TEST_F(DeliveryTest, NamesAreParsedIntoTitleFirstAndLastName)
{
    // The first name is the first word and the last name the last one, middle words being dropped;
    // a comma or semicolon turns the order round. An address gives the part before its @. "mr.
    // baker" shows that a title in small letters is not taken as one, and "a@b" that a word with
    // an @ is not capitalised.
    const struct {
        const char* text;
        const char* title;
        const char* first;
        const char* last;
    } cases[] = {
        {"Mr. Tom Baker", "Mr.", "Tom", "Baker"},
        {"Baker, Tom", "", "Tom", "Baker"},
        {"Baker; tom", "", "Tom", "Baker"},
        {"anne@example.org", "", "Anne", "Old"},
        {"anne", "", "Anne", "Old"},
        {"Tom M Baker", "", "Tom", "Baker"},
        {"mr. baker", "", "Mr.", "Baker"},
        {"Prof. Ann Lee Smith", "Prof.", "Ann", "Smith"},
        {"tom a@b", "", "Tom", "a@b"},
    };
    for (const auto& c : cases) {
        CDeliveryData d;
        // A text with a single word leaves the last name as it was, which is where the expected
        // "Old" comes from.
        d.m_lastName = "old"; // kept, and capitalised like a parsed one
        d.ParseName(c.text);
        EXPECT_EQ(d.m_title, c.title) << c.text;
        EXPECT_EQ(d.m_firstName, c.first) << c.text;
        EXPECT_EQ(d.m_lastName, c.last) << c.text;
    }
    CDeliveryData d("Mr. Tom Baker", "tom@example.org", true);
    EXPECT_EQ(d.GetFullName(), "Tom Baker");
    EXPECT_EQ(d.GetDefaultAddress(), "tom@example.org");
    EXPECT_TRUE(d.m_flags & CDeliveryData::FlagAddressBook);
    d.m_lastName.clear();
    // Without a last name the full name has no trailing blank.
    EXPECT_EQ(d.GetFullName(), "Tom");

    // The part before the @ is split at dots, hyphens and underscores, and the first and last
    // non-empty pieces become the names. "j.r.r.tolkien" gives J and Tolkien, "ann-marie.lee_"
    // gives Ann and Lee, and "_anne" has no second piece and so no last name.
    const struct {
        const char* address;
        const char* first;
        const char* last;
    } guesses[] = {{"tom.baker@x.org", "Tom", "Baker"}, {"_anne@x.org", "Anne", ""},
                   {"ann-marie.lee_@x.org", "Ann", "Lee"}, {"j.r.r.tolkien@x.org", "J", "Tolkien"}};
    for (const auto& g : guesses) {
        CDeliveryData guess(nullptr, g.address, false);
        EXPECT_TRUE(guess.GuessNamesFromAddress()) << g.address;
        EXPECT_EQ(guess.m_firstName, g.first) << g.address;
        EXPECT_EQ(guess.m_lastName, g.last) << g.address;
    }
    // A delivery that already has a name keeps it: the guess answers false.
    CDeliveryData named("Tom", "tom.baker@x.org", false);
    EXPECT_FALSE(named.GuessNamesFromAddress());
}

TEST_F(DeliveryTest, AddressesAreTrimmedAndTheDefaultKeepsItsEntry)
{
    CDeliveryData d;
    EXPECT_EQ(d.GetDefaultAddress(), "");
    // Setting an empty default on a delivery without addresses must not create a list holding one
    // empty entry, hence the null.
    d.SetDefaultAddress("");
    EXPECT_EQ(d.GetAddresses(), nullptr);
    d.SetDefaultAddress("  tom@example.org\t");
    EXPECT_EQ(d.GetDefaultAddress(), "tom@example.org");
    d.SetOtherAddresses({" a@x.org ", "b@x.org"});
    std::vector<std::string> others;
    // The answer counts the other addresses alone; the default is in the same list but not among
    // them.
    EXPECT_EQ(d.GetOtherAddresses(others), 2);
    EXPECT_EQ(others, (std::vector<std::string>{"a@x.org", "b@x.org"}));
    EXPECT_TRUE(d.HasAddress("TOM@Example.org"));
    EXPECT_FALSE(d.HasAddress("c@x.org"));
    // Once there is a list, clearing the default empties its entry instead of removing it, so the
    // other addresses do not move up and turn into the default.
    d.SetDefaultAddress("");
    EXPECT_EQ(Addresses(d), (std::vector<std::string>{"", "a@x.org", "b@x.org"}));
}

TEST_F(DeliveryTest, TheOptionWordCarriesPriorityActionAndOptionBits)
{
    CDeliveryData d;
    d.m_flags = 0;
    d.m_priority = 7;
    d.m_newMessageAction = 3;
    // Priority 7 shifted by three is 0x38. Together with 0x4 and bit 10 (0x400), which action 3
    // sets, that makes 0x43C.
    EXPECT_EQ(EncodeDeliveryOptionWord(d), 0x43Cu);
    d.m_newMessageAction = 1;
    EXPECT_EQ(EncodeDeliveryOptionWord(d), 0x03Cu) << "a wait sets neither bit 1 nor bit 10";
    // One bit per option. The two reserved flags and the mark for automatic creation expect 0
    // because they have no place in this word.
    const struct {
        uint32_t flag;
        uint32_t bit;
    } bits[] = {{CDeliveryData::FlagAddressBook, 1u << 0},  {CDeliveryData::FlagConfirmDelivery, 1u << 7},
                {CDeliveryData::FlagSendAsHtml, 1u << 8},   {CDeliveryData::FlagRemoveOpeningLines, 1u << 9},
                {CDeliveryData::FlagJoinEMails, 1u << 12},  {CDeliveryData::FlagHtmlAsAttachments, 1u << 13},
                {CDeliveryData::FlagReserved0, 0},          {CDeliveryData::FlagReserved7, 0},
                {CDeliveryData::FlagCreatedAutomatically, 0}};
    for (const auto& b : bits) {
        d.m_flags = b.flag;
        d.m_newMessageAction = 0;
        d.m_priority = 5;
        // The base of 0x2E is priority 5 shifted by three (0x28), 0x4, and bit 1 (0x2) for action
        // 0. Each flag may add its own bit and nothing else.
        EXPECT_EQ(EncodeDeliveryOptionWord(d), 0x2Eu | b.bit) << b.flag;
    }
}

// The writer's layout read back in every version from 'F' to ']', and written again the same.
TEST_F(DeliveryTest, EveryVersionReadsWhatItHoldsAndWritesTheSameBytesAgain)
{
    CDeliveryData* source = AddFullDelivery();
    // A child goes along because the delivery's items follow those of the topic: a slip in reading
    // the topic part would upset everything after it.
    source->AppendChild(NewTopic("filed mail"));
    for (int version = 'F'; version <= ']'; ++version) {
        SCOPED_TRACE(std::string(1, char(version)));
        const Bytes bytes = SavedRecord(*source, version);
        CDeliveryData back;
        ReadRecordBytes(back, bytes, version);
        EXPECT_EQ(back.m_firstName, "Tom");
        EXPECT_EQ(back.m_lastName, "Baker");
        EXPECT_EQ(Addresses(back), Addresses(*source));
        EXPECT_EQ(back.GetDefaultAddress(), "tom@example.org");
        EXPECT_EQ(back.m_notes, "met in 2003");
        EXPECT_EQ(back.m_priority, 7);
        // Reserved bit 7 travels with the waiting hours and not in the option word, so it is
        // expected to be lost in the versions that lack that pair.
        EXPECT_EQ(back.m_flags, source->m_flags & ~uint32_t(version > 'M' && version != 'P' ? 0 : CDeliveryData::FlagReserved7));
        const bool wait = version > 'M' && version != 'P';
        EXPECT_EQ(back.m_waitHours, wait ? 3 : 0);
        // The countdown has no item of its own in the record; reading starts it from the waiting
        // hours.
        EXPECT_EQ(back.m_waitCountdown, wait ? 3 : 0);
        const bool fromP = version > 'O';
        EXPECT_EQ(back.m_title, fromP ? "Mr." : "");
        // A version without encryption settings reads as kind 2, which encrypts nothing, and not
        // as the password kind, whose number is 0.
        EXPECT_EQ(back.m_encryption.m_kind, fromP ? 1 : 2);
        EXPECT_EQ(back.m_encryption.m_recipientKeys.size(), fromP ? 2u : 0u);
        // Without the item the header fields stay at 0xFF, all eight bits set.
        EXPECT_EQ(back.m_headerFields, fromP ? 0x5A : 0xFF);
        EXPECT_EQ(back.m_greetingAfter, fromP ? "Regards" : "");
        // Before 'Q' the option word says: a wait is neither Todo nor delete.
        EXPECT_EQ(back.m_newMessageAction, version > 'P' ? 1 : 2);
        EXPECT_EQ(back.m_confirmRequests, version > 'Q' ? 2 : 1);
        EXPECT_EQ(back.m_accountName, version > 'V' ? "me@example.org" : "");
        EXPECT_EQ(back.m_nAutoConfirm, version >= 'X' ? 1 : 0);
        EXPECT_EQ(back.m_strSoundFile, version >= 'X' ? "ding.wav" : "");
        EXPECT_EQ(Captions(&back), std::vector<std::string>{"filed mail"});
        // Up to 'P' the record does not carry the action itself, so 1 comes back as 2. The second
        // writing is compared from 'Q' on.
        if (version > 'P')
            EXPECT_EQ(SavedRecord(back, version), bytes);
    }
}

TEST_F(DeliveryTest, TheRecordOfTheCurrentVersionHasTheDocumentedBytes)
{
    CDeliveryData* d = AddFullDelivery();
    d->m_priority = 7;
    // Action 3 shows in two places: as bit 10 of the option word and as a number of its own near
    // the end.
    d->m_newMessageAction = 3;
    // These two versions cover both forms of the header fields, eight numbers and a single byte.
    for (int version : {'Z', ']'}) {
        SCOPED_TRACE(std::string(1, char(version)));
        const Bytes expected = Joined(TopicPart(*d, version), ArchiveBytes([&](CArchive& ar) {
            ar << std::string("Tom") << std::string("Baker");
            CSerialStringList list;
            list.m_strings = {"tom@example.org", "tb@example.net", "t.baker@example.com"};
            ar.WriteObject(&list);
            // Default address, old password, reserved text and notes. The default is written again
            // although it is in the list, because reading finds it there by its text.
            ar << std::string("tom@example.org") << std::string() << std::string() << std::string("met in 2003");
            // 0x43C holds priority 7 and action 3. The other bits are address book, confirmation,
            // HTML, removal of opening lines, joined e-mails and HTML as attachments, which makes
            // 0x37BD.
            ar << uint32_t(0x43C | 0x1 | 0x80 | 0x100 | 0x200 | 0x1000 | 0x2000);
            ar << std::string() << std::string();
            // Reserved bit 7 as a number of its own, then the three waiting hours.
            ar << int32_t(1) << int32_t(3);
            ar << int32_t(1) << int32_t(1) << std::string() << std::string() << std::string() << std::string("0xABCD");
            ar << int32_t(2) << std::string("0x1111") << std::string("0x2222") << std::string("Mr.");
            if (version == ']') {
                ar << uint8_t(0x5A);
            } else {
                for (int bit = 0; bit < 8; ++bit)
                    ar << int32_t((0x5A >> bit) & 1);
            }
            // After the two greetings come action 3 and confirmation 2, then the account name and
            // the pair for automatic confirmation and sound.
            ar << std::string("Dear Tom,") << std::string("Regards") << int32_t(3) << int32_t(2)
               << std::string("me@example.org") << int32_t(1) << std::string("ding.wav");
        }));
        EXPECT_EQ(SavedRecord(*d, version), expected);
    }
}

// Schemas 1 to 6 of files before 'Z', as the class record gives them, each with what it holds.
TEST_F(DeliveryTest, OlderSchemasReadTheirItemsAndKeepTheDefaultsOfTheRest)
{
    CCollectionData topic;
    const int version = 'V';
    const std::string enciphered = EncryptStoredPassword("secret");
    // The schema decides which items the first part holds, while the version alone decides the
    // later part. The latter is the same in each round, so a misread item shows in the checks of
    // the title and the waiting hours.
    for (unsigned schema = 1; schema <= 7; ++schema) {
        SCOPED_TRACE(schema);
        const Bytes head = ArchiveBytes([&](CArchive& ar) {
            ar << std::string("Ann") << std::string("Lee");
            CSerialStringList list;
            list.m_strings = {"a@x.org", "ann@x.org"};
            ar.WriteObject(&list);
            ar << std::string("ann@x.org");
            if (schema >= 2)
                ar << enciphered;
            if (schema >= 2 && schema <= 5)
                ar << int32_t(0); // clears reserved bit 0
            if (schema >= 3)
                ar << std::string("reserved");
            if (schema == 4)
                ar << int32_t(1); // address book
            if (schema >= 6)
                ar << std::string("notes");
            // Priority 9 is 0x48, which makes the word 0x20CE. Bit 0 is clear, so the address book
            // flag is expected from schema 4 alone.
            if (schema >= 5)
                ar << uint32_t(0x2 | 0x4 | (9 << 3) | 0x80 | 0x2000);
            if (schema >= 2)
                ar << std::string("r1") << std::string("r2");
            WriteTail(ar, version, false);
        });
        CDeliveryData back;
        // A mark for items a schema lacks: reading must leave the notes alone below schema 6.
        back.m_notes = "default";
        options.showNewMailIcon = false; // a new delivery does nothing with new mail
        ReadWithSchema(back, Joined(TopicPart(topic, version), head), version, schema);
        EXPECT_EQ(back.GetFullName(), "Ann Lee");
        EXPECT_EQ(back.GetDefaultAddress(), "ann@x.org");
        EXPECT_EQ(Addresses(back).size(), 2u);
        // Version 'V' brings encryption settings of its own, and the old password stays where it
        // was read. In a record of 'O', which has none, it is turned into settings instead.
        EXPECT_EQ(back.m_legacyPassword, schema >= 2 ? "secret" : "");
        // Reserved bit 0 is set by default. Schemas 2 to 5 store a number for it, here 0, and the
        // rest leave the default.
        EXPECT_EQ((back.m_flags & CDeliveryData::FlagReserved0) != 0, schema < 2 || schema > 5);
        EXPECT_EQ(back.m_reserved, schema >= 3 ? "reserved" : "");
        EXPECT_EQ((back.m_flags & CDeliveryData::FlagAddressBook) != 0, schema == 4);
        EXPECT_EQ(back.m_notes, schema >= 6 ? "notes" : "default");
        EXPECT_EQ((back.m_flags & CDeliveryData::FlagConfirmDelivery) != 0, schema >= 5);
        EXPECT_EQ((back.m_flags & CDeliveryData::FlagHtmlAsAttachments) != 0, schema >= 5);
        // The word holds the priority from schema 5 on, but 5 and 6 keep the default of 5: it is
        // taken from schema 7 on.
        EXPECT_EQ(back.m_priority, schema >= 7 ? 9 : 5);
        EXPECT_EQ(back.m_newMessageAction, 1) << "item 12 of version 'V'";
        EXPECT_EQ(back.m_accountName, "");
        EXPECT_EQ(back.m_title, "Mr.");
        EXPECT_EQ(back.m_waitHours, 3);
    }
}

TEST_F(DeliveryTest, AnOptionWordWithBit11HasATimeBlockAfterTheEncryptionSettings)
{
    CCollectionData topic;
    const Bytes bytes = Joined(TopicPart(topic, 'V'), ArchiveBytes([&](CArchive& ar) {
        ar << std::string("Ann") << std::string("Lee");
        ar.WriteObject(nullptr);
        ar << std::string("x@y.org") << std::string() << std::string() << std::string();
        // Bit 11 (0x800) announces the three numbers written with the encryption settings. With
        // 0x4 and priority 4 (0x20) the word is 0x824.
        ar << uint32_t(0x4 | 0x800 | (4 << 3)) << std::string() << std::string();
        WriteTail(ar, 'V', true);
    }));
    CDeliveryData back;
    ReadRecordBytes(back, bytes, 'V');
    // Title and greeting come right after the block. Had reading passed over bit 11, the block's
    // bytes would have been taken for the title.
    EXPECT_EQ(back.m_title, "Mr.");
    EXPECT_EQ(back.m_greetingBefore, "Dear Tom,");
    EXPECT_EQ(back.m_priority, 4);
    EXPECT_EQ(back.GetDefaultAddress(), "") << "absent from the (empty) list";
    // A null list object in the record gives the delivery an empty list, not a missing one.
    ASSERT_NE(back.GetAddresses(), nullptr);
    EXPECT_TRUE(back.GetAddresses()->empty());
    EXPECT_EQ(EncodeDeliveryOptionWord(back) & 0x800u, 0u) << "written clear";
}

// The earliest form: a form whose "To" field names the correspondent.
TEST_F(DeliveryTest, SchemaZeroReadsAFormWhoseToFieldGivesTheAddress)
{
    CFormData* form = AddForm("Old delivery");
    auto* to = new CStringField;
    // Written in small letters on purpose: the field is found without regard to case.
    to->SetCaption("to");
    ASSERT_GE(form->AppendChild(to), 0);
    to->SetText("\"Ann Lee\" <ann@x.org>", false);
    auto* subject = new CStringField;
    subject->SetCaption("Subject");
    ASSERT_GE(form->AppendChild(subject), 0);
    // Children that are not fields are the mails collected in the old form, and they have to move
    // to the delivery.
    ASSERT_GE(form->AppendChild(NewTopic("first mail")), 0);
    ASSERT_GE(form->AppendChild(NewTopic("second mail")), 0);
    const int version = 'N';
    Bytes formBytes;
    {
        CThreadContextScope scope(GetWriteVersion, SetWriteVersion, version);
        formBytes = ArchiveBytes([&](CArchive& ar) { form->Serialize(ar); });
    }
    // The form takes the place of the topic part and the first items; the later part follows it
    // directly. In 'N' that is just the pair with the waiting hours.
    const Bytes bytes = Joined(formBytes, ArchiveBytes([&](CArchive& ar) { WriteTail(ar, version, false); }));
    CDeliveryData back;
    ReadWithSchema(back, bytes, version, 0);
    EXPECT_EQ(back.GetCaption(), "Old delivery");
    EXPECT_EQ(back.GetDefaultAddress(), "ann@x.org");
    // The display name goes into the last name whole; it is not split into first and last name
    // here.
    EXPECT_EQ(back.m_lastName, "Ann Lee");
    EXPECT_EQ(Captions(&back), (std::vector<std::string>{"first mail", "second mail"}));
    EXPECT_EQ(back.m_waitHours, 3);
}

TEST_F(DeliveryTest, ALegacyPasswordBecomesTheUpperCasedPasswordOfKindZero)
{
    CDeliveryData* d = AddDelivery("Ann", "ann@x.org");
    d->m_legacyPassword = "open sesame";
    // 'O' is the last version without encryption settings, so the old password is the one thing
    // the record says about encryption.
    const Bytes old = SavedRecord(*d, 'O');
    CDeliveryData back;
    ReadRecordBytes(back, old, 'O');
    EXPECT_EQ(back.m_encryption.m_kind, CAutoEncryptionSettings::KindPassword);
    EXPECT_EQ(back.m_encryption.m_password, "OPEN SESAME");
    EXPECT_EQ(back.m_legacyPassword, "");

    // One stored under another key deciphers to no text and is dropped.
    for (const char* stored : {"ABCDEFGHIJKLMNOP", "PPPPPPPPPPPPPPPP", "ABC", "QQQQQQQQQQQQQQQQ"})
        EXPECT_EQ(DecryptStoredPassword(stored, nullptr, true), "") << stored;
    EXPECT_EQ(DecryptStoredPassword(EncryptStoredPassword("exactly8")), "exactly8");
    // Eight characters take sixteen in the stored form. An empty password stays empty, so that a
    // delivery without one is not given an enciphered text.
    EXPECT_EQ(EncryptStoredPassword("exactly8").size(), 16u);
    EXPECT_EQ(EncryptStoredPassword(""), "");
    CCollectionData topic;
    const Bytes foreign = Joined(TopicPart(topic, 'O'), ArchiveBytes([&](CArchive& ar) {
        ar << std::string("Ann") << std::string();
        ar.WriteObject(nullptr);
        ar << std::string() << std::string("PPPPPPPPPPPPPPPP") << std::string() << std::string();
        ar << uint32_t(0x4) << std::string() << std::string();
        ar << int32_t(0) << int32_t(0);
    }));
    CDeliveryData dropped;
    ReadRecordBytes(dropped, foreign, 'O');
    EXPECT_EQ(dropped.m_legacyPassword, "");
    // A password that cannot be read must not leave the password kind behind with nothing to seal
    // with, so the kind stays at none.
    EXPECT_EQ(dropped.m_encryption.m_kind, CAutoEncryptionSettings::KindNone);
}

// The kind-0 password goes into saved data files only; PGP passphrases go nowhere.
TEST_F(DeliveryTest, PasswordsStayOutOfCopiesAndPassphrasesOutOfEveryRecord)
{
    CAutoEncryptionSettings settings;
    settings.m_kind = CAutoEncryptionSettings::KindPassword;
    settings.m_password = "pw";
    settings.m_decryptPassphrase = "decrypt me";
    settings.m_signingPassphrase = "sign me";
    settings.m_signingKey = "0xK";
    // Spells out the expected bytes with the password as the one variable part. The two empty
    // strings after it are the places of the passphrases, which stay empty even while saving.
    const auto record = [&](const std::string& password) {
        return ArchiveBytes([&](CArchive& ar) {
            ar << int32_t(0) << int32_t(0) << password << std::string() << std::string() << std::string("0xK") << int32_t(0);
        });
    };
    const auto written = [&] { return ArchiveBytes([&](CArchive& ar) { settings.Serialize(ar); }); };
    EXPECT_EQ(written(), record("")) << "outside a save";
    {
        CThreadContextScope saving(IsSavingDataFile, SetSavingDataFile, 1);
        EXPECT_EQ(written(), record("pw"));
        // Both marks are set here, and copying outweighs saving: a copy made during a save must
        // still leave the password out.
        CThreadContextScope copying(IsCopying, SetCopying, 1);
        EXPECT_EQ(written(), record(""));
    }
    {
        CThreadContextScope saving(IsSavingDataFile, SetSavingDataFile, 1);
        // Archiving a single element suppresses the password in the same way.
        CThreadContextScope archiving(IsArchivingElement, SetArchivingElement, 1);
        EXPECT_EQ(written(), record(""));
    }
    // A record that holds passphrases (written by an older program) keeps none of them.
    const Bytes old = ArchiveBytes([&](CArchive& ar) {
        ar << int32_t(1) << int32_t(1) << std::string() << std::string("p1") << std::string("p2") << std::string("0xK")
           << int32_t(1) << std::string("0xR");
    });
    // Reading must step over both passphrases to reach the signing key and the recipient keys, yet
    // keep neither of them.
    CAutoEncryptionSettings back;
    CMemFile file(old.data(), old.size());
    CArchive ar(&file, CArchive::load);
    back.Serialize(ar);
    EXPECT_EQ(back.m_kind, 1);
    EXPECT_EQ(back.m_sign, 1);
    EXPECT_EQ(back.m_decryptPassphrase, "");
    EXPECT_EQ(back.m_signingPassphrase, "");
    EXPECT_EQ(back.m_signingKey, "0xK");
    EXPECT_EQ(back.m_recipientKeys, std::vector<std::string>{"0xR"});

    // The delivery's copy for the clipboard holds no password either.
    CDeliveryData* d = AddDelivery("Ann", "ann@x.org");
    // From here on the same rules are checked through a whole delivery record, not just the
    // settings on their own.
    d->m_encryption.CopyFrom(settings);
    CDeliveryData fromFile;
    ReadRecordBytes(fromFile, SavedRecord(*d, ']'), ']');
    EXPECT_EQ(fromFile.m_encryption.m_password, "pw");
    Bytes copied;
    {
        CThreadContextScope saving(IsSavingDataFile, SetSavingDataFile, 1);
        CThreadContextScope copying(IsCopying, SetCopying, 1);
        copied = WriteRecordBytes(*d, ']');
    }
    CDeliveryData fromClipboard;
    ReadRecordBytes(fromClipboard, copied, ']');
    EXPECT_EQ(fromClipboard.m_encryption.m_password, "");
    // The kind does go into the copy, so a pasted delivery still says that it wants a password and
    // merely lacks it.
    EXPECT_EQ(fromClipboard.m_encryption.m_kind, CAutoEncryptionSettings::KindPassword);
}

// Kind 2 does nothing, kind 0 seals with the password and opens every sealed passage, PGP
// without keys refuses with its own message.
TEST_F(DeliveryTest, EncryptionSettingsEncryptAndDecryptByKind)
{
    // The password kind seals through the cipher in the document host. It is taken out at the end
    // because the host is shared with other tests.
    RegisterNoteCipher();
    CAutoEncryptionSettings settings;
    // Texts come as the fields hold them, with their end mark.
    std::string text = "Meet at noon\x17";
    std::string error;
    CDocData note;
    note.SetText("plain", false);
    // Fresh settings have the kind that does nothing. Here false means that nothing was done, not
    // that something went wrong.
    EXPECT_FALSE(settings.EncryptText(text, error));
    EXPECT_FALSE(settings.DecryptDocument(&note));
    std::string out;
    EXPECT_FALSE(settings.EncryptBuffer("bytes", out, error));

    settings.m_kind = CAutoEncryptionSettings::KindPassword;
    EXPECT_FALSE(settings.EncryptText(text, error)) << "no password";
    // A refusal leaves the text as it was, so a caller still holds the whole plain text.
    EXPECT_EQ(text, "Meet at noon\x17");
    settings.m_password = "Harbour";
    ASSERT_TRUE(settings.EncryptText(text, error));
    EXPECT_EQ(text.find("noon"), std::string::npos);
    EXPECT_EQ(settings.m_password, "Harbour") << "the settings keep their own spelling";
    std::string second = "and bring the map\x17";
    ASSERT_TRUE(settings.EncryptText(second, error));
    // Two separately sealed passages in one document: a single call has to open both.
    note.SetText(text + "\r" + second, false);
    EXPECT_TRUE(settings.DecryptDocument(&note));
    EXPECT_NE(note.GetTextRef().find("Meet at noon"), std::string::npos);
    EXPECT_NE(note.GetTextRef().find("and bring the map"), std::string::npos);
    // The answer says whether a passage was opened, so a second run over the plain text is false.
    EXPECT_FALSE(settings.DecryptDocument(&note)) << "nothing sealed is left";
    EXPECT_FALSE(settings.DecryptDocument(nullptr));
    EXPECT_FALSE(settings.EncryptBuffer("bytes", out, error)) << "buffers are PGP's only";

    settings.m_kind = CAutoEncryptionSettings::KindPgp;
    std::string pgp = "secret";
    // Here false does mean a failure, and the error text tells it apart from a kind that does
    // nothing.
    EXPECT_FALSE(settings.EncryptText(pgp, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(pgp, "secret");
    DocumentHost().cipher.Uninstall();
}

TEST_F(DeliveryTest, EncryptionSettingsSizesAndCopies)
{
    CAutoEncryptionSettings settings;
    settings.m_recipientKeys = {"a", "bb", std::string(300, 'c')};
    // Kind, sign and key count take 12 bytes and the four empty strings one length byte each. The
    // keys take 1 + 1, 1 + 2 and 3 + 300, because a text of 255 characters or more needs a
    // three-byte length.
    EXPECT_EQ(settings.GetArchiveSize(), 12 + 4 + 2 + 3 + 303);
    EXPECT_EQ(settings.GetMemorySize(false), 303);
    // True adds the size of the object itself, 44, to the 303 characters of the keys.
    EXPECT_EQ(settings.GetMemorySize(true), 347);
    CAutoEncryptionSettings copy;
    // More keys than the source has, so that a copy which overwrote the first ones and left the
    // rest would be noticed.
    copy.m_recipientKeys = {"x", "y", "z", "w"};
    copy.CopyFrom(settings);
    EXPECT_TRUE(copy == settings);
}

TEST_F(DeliveryTest, TheFactoryMakesEachKindWithItsTypeAnswers)
{
    const struct {
        int code;
        const char* name;
        unsigned searchType;
        int templateIndex;
    } kinds[] = {{ET_DELIVERY, "Delivery", 0x80100000u, DEFTPL_DELIVERY},
                 {ET_GROUP_DELIVERY, "Group Delivery", 0x80200000u, DEFTPL_GROUP_DELIVERY},
                 {ET_EMAIL_FILTER, "EMail Filter", 0x80400000u, DEFTPL_EMAIL_FILTER}};
    for (const auto& k : kinds) {
        std::unique_ptr<CElementData> item(CreateElementOfType(k.code));
        ASSERT_NE(item, nullptr) << k.name;
        EXPECT_EQ(item->GetTypeCode(), k.code);
        EXPECT_EQ(item->GetTypeName(), k.name);
        // Compared as unsigned because the highest bit is set in all three values.
        EXPECT_EQ(unsigned(item->GetSearchType()), k.searchType);
        EXPECT_EQ(item->GetDefaultTemplateIndex(), k.templateIndex);
        // A group answers as a delivery too; code that must treat groups apart has to ask further.
        // A filter answers as a filter alone.
        EXPECT_EQ(item->AsDelivery() != nullptr, k.code != ET_EMAIL_FILTER);
        EXPECT_EQ(item->AsEMailFilter() != nullptr, k.code == ET_EMAIL_FILTER);
        EXPECT_EQ(std::unique_ptr<CElementData>(item->Clone())->GetTypeCode(), k.code);
    }
}

TEST_F(DeliveryTest, CopiesTakeEveryFieldButReservedBitSevenAndTheRunTimeOnes)
{
    CDeliveryData* d = AddFullDelivery();
    std::unique_ptr<CElementData> clone(d->Clone());
    CDeliveryData* c = clone->AsDelivery();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Addresses(*c), Addresses(*d));
    EXPECT_EQ(c->GetDefaultAddress(), "tom@example.org");
    // Reserved bit 7 is dropped by the copy, although a saved record keeps it.
    EXPECT_EQ(c->m_flags, d->m_flags & ~uint32_t(CDeliveryData::FlagReserved7));
    EXPECT_TRUE(c->m_encryption == d->m_encryption);
    EXPECT_EQ(c->m_accountName, "me@example.org");
    EXPECT_EQ(c->m_strSoundFile, "ding.wav");
    // Makes a new delivery with the old one's settings, but takes less than a clone: the sound
    // file stays empty.
    std::unique_ptr<CElementData> same(d->CreateSameType());
    EXPECT_EQ(same->AsDelivery()->m_greetingBefore, "Dear Tom,");
    EXPECT_EQ(same->AsDelivery()->m_strSoundFile, "") << "not a delivery field";
}

TEST_F(DeliveryTest, GroupDeliveriesKeepTheirRecipientsAndJoinTheOldExtraStrings)
{
    auto* group = new CGroupDeliveryData("Friends");
    ASSERT_GE(root->AppendChild(group), 0);
    EXPECT_TRUE(group->IsGroup());
    EXPECT_TRUE(group->m_flags & CDeliveryData::FlagAddressBook);
    // A group has recipients and no address of its own, so the call has no effect.
    group->SetDefaultAddress("ignored@x.org");
    EXPECT_EQ(group->GetDefaultAddress(), "");
    group->m_recipients = "a@x.org; b@x.org";
    group->m_sendToAll = 1;
    for (int version : {'K', 'L', 'M', 'Z', ']'}) {
        SCOPED_TRACE(std::string(1, char(version)));
        const Bytes bytes = SavedRecord(*group, version);
        CGroupDeliveryData back;
        ReadRecordBytes(back, bytes, version);
        EXPECT_EQ(back.m_recipients, "a@x.org; b@x.org");
        EXPECT_EQ(back.m_sendToAll, 1);
        EXPECT_EQ(back.m_firstName, "Friends");
        // Writing the record that was read must give the same bytes, which shows that no item of
        // the group's part was dropped or moved.
        EXPECT_EQ(SavedRecord(back, version), bytes);
    }
    // A file of 'L' with the recipients in three strings.
    Bytes delivery = SavedRecord(*group, 'L');
    const Bytes tail = ArchiveBytes([&](CArchive& ar) {
        ar << std::string("a@x.org") << std::string("b@x.org") << std::string("c@x.org") << int32_t(3);
    });
    // Built for its length alone: it is what 'L' writes for this group, the recipients in the
    // first of three strings and then the number. If the group or that layout changes, this has to
    // change with it, or the cut below falls in the wrong place.
    const Bytes groupPart = ArchiveBytes([&](CArchive& ar) {
        ar << std::string("a@x.org; b@x.org") << std::string() << std::string() << int32_t(1);
    });
    // Cuts the group's own part off the end, so that the hand-written tail can take its place
    // behind an otherwise real record.
    delivery.resize(delivery.size() - groupPart.size());
    CGroupDeliveryData old;
    ReadRecordBytes(old, Joined(delivery, tail), 'L');
    EXPECT_EQ(old.m_recipients, "a@x.org; b@x.org; c@x.org");
    // The record holds 3 and the result is 1, so the higher bits of the number are ignored.
    EXPECT_EQ(old.m_sendToAll, 1) << "bit 0 only";
}

TEST_F(DeliveryTest, DeliveriesInATopicRoundTripAndADamagedOneKeepsTheItemsBefore)
{
    // The captions are set afterwards because both full deliveries would otherwise bear the same
    // name and the order could not be checked.
    AddFullDelivery()->SetCaption("d0");
    auto* group = new CGroupDeliveryData("g1");
    group->SetCaption("g1");
    group->m_recipients = "x@y.org";
    ASSERT_GE(root->AppendChild(group), 0);
    AddFullDelivery()->SetCaption("d2");
    for (int version : {'Y', ']'}) {
        SCOPED_TRACE(std::string(1, char(version)));
        CThreadContextScope saving(IsSavingDataFile, SetSavingDataFile, 1);
        const Bytes bytes = Write(root, version);
        std::unique_ptr<CElementData> back(Read(bytes, version));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Captions(back->AsCollection()), (std::vector<std::string>{"d0", "g1", "d2"}));
        CElementData* readGroup = back->AsCollection()->GetChildAt(1);
        EXPECT_EQ(readGroup->GetTypeCode(), ET_GROUP_DELIVERY);
        EXPECT_EQ(static_cast<CGroupDeliveryData*>(readGroup)->m_recipients, "x@y.org");
        EXPECT_EQ(back->AsCollection()->GetChildAt(0)->AsDelivery()->m_priority, 7);
        EXPECT_EQ(Write(back.get(), version), bytes);

        // The error code belongs to the shared host and stays set until cleared. It is reset
        // before the reading, to be sure of its origin, and again afterwards for the next round.
        TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
        // Twenty bytes less than the whole: the end falls inside the child written last, d0, while
        // the others are complete.
        const Bytes part(bytes.begin(), bytes.end() - 20);
        std::unique_ptr<CElementData> cut(Read(part, version));
        ASSERT_NE(cut, nullptr);
        // For a whole topic the damage is reported by the error code, and what was read is
        // returned instead of being given up.
        EXPECT_NE(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
        // The file holds the children newest first: the first one is cut, the two before it stay.
        EXPECT_EQ(Captions(cut->AsCollection()), (std::vector<std::string>{"g1", "d2"}));
        TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    }
    const Bytes one = SavedRecord(*AddFullDelivery(), ']');
    // Cuts at the very end, inside the last items and further in. A single record read directly
    // throws, unlike the topic above, which keeps the items it had.
    for (size_t cut : {size_t(1), size_t(9), size_t(60)}) {
        CDeliveryData back;
        EXPECT_THROW(ReadRecordBytes(back, Bytes(one.begin(), one.end() - std::ptrdiff_t(cut)), ']'), CArchiveException);
    }
}

} // namespace

namespace {

// The estimates follow the fields: each address, text and key counts its archived size.
TEST_F(DeliveryTest, SizeEstimatesGrowWithTheFields)
{
    CDeliveryData* d = AddDelivery("Ann", "ann@x.org");
    // Taken before the changes, so the checks below measure what the added fields contribute and
    // do not depend on the size of the rest.
    const int32_t archive = d->GetArchiveSize();
    const int32_t memory = d->GetMemorySize(true);
    EXPECT_GT(archive, CCollectionData().GetArchiveSize() + 27);
    d->SetOtherAddresses({"0123456789"});
    d->m_notes = std::string(300, 'n');
    d->m_encryption.m_recipientKeys = {"key"};
    // The ten-character address takes 11 bytes with its length and the key 4. The notes grow by
    // 302: 300 characters with a three-byte length, less the one byte the empty text took already.
    EXPECT_EQ(d->GetArchiveSize(), archive + 11 + 302 + 4);
    // In memory the characters count without lengths: 10 + 300 + 3.
    EXPECT_EQ(d->GetMemorySize(true), memory + 10 + 300 + 3);
    EXPECT_EQ(d->GetMemorySize(true) - d->GetMemorySize(false), 468);

    auto* g = new CGroupDeliveryData("Ann");
    ASSERT_GE(root->AppendChild(g), 0);
    g->m_recipients = "a@b.c";
    // The qualified call leaves out the group's own share, which is the recipients text with its
    // length, 5 + 1, and four bytes for the number behind m_sendToAll.
    EXPECT_EQ(g->GetArchiveSize(), static_cast<CDeliveryData*>(g)->CDeliveryData::GetArchiveSize() + 6 + 4);
    EXPECT_EQ(g->GetMemorySize(true), g->CDeliveryData::GetMemorySize(false) + 5 + 476);
}

} // namespace

namespace {

// Damaged bytes anywhere in a record's own part (after the topic's) end its reading with an
// archive or file error, or read as some record that writes and reads back; nothing else.
TEST_F(DeliveryTest, DamagedBytesAnywhereAreAnErrorOrARecordThatReadsBack)
{
    CDeliveryData* delivery = AddFullDelivery();
    auto* group = new CGroupDeliveryData("Friends");
    group->m_recipients = "a@x.org";
    ASSERT_GE(root->AppendChild(group), 0);
    auto* filter = static_cast<CCollectionData*>(CreateElementOfType(ET_EMAIL_FILTER));
    ASSERT_GE(root->AppendChild(filter), 0);
    for (CCollectionData* item : {static_cast<CCollectionData*>(delivery), static_cast<CCollectionData*>(group), filter}) {
        // An old version without encryption settings and the newest one, so both the short and the
        // long form of the record are tried.
        for (int version : {'O', ']'}) {
            const Bytes good = WriteRecordBytes(*item, version);
            int errors = 0;
            // Starts right behind the topic's bytes and goes through the rest of the record one
            // byte at a time.
            for (size_t at = TopicPart(*item, version).size(); at < good.size(); ++at) {
                // Turns round all the bits, then just the highest, which alters lengths and counts
                // in different ways.
                for (BYTE flip : {BYTE(0xFF), BYTE(0x80)}) {
                    Bytes bad = good;
                    bad[at] ^= flip;
                    // A new target for each attempt, so that a reading broken off halfway cannot
                    // influence the next one.
                    std::unique_ptr<CElementData> back(item->CreateSameType());
                    try {
                        ReadRecordBytes(*back, bad, version);
                    } catch (const CException&) {
                        ++errors;
                        continue;
                    }
                    // The damaged bytes themselves are no measure, as reading may drop or settle
                    // parts of them. What counts is that the record written from the result reads
                    // back and gives the same bytes a second time.
                    const Bytes again = WriteRecordBytes(*back, version);
                    std::unique_ptr<CElementData> twice(item->CreateSameType());
                    ReadRecordBytes(*twice, again, version);
                    EXPECT_EQ(WriteRecordBytes(*twice, version), again) << item->GetTypeName() << " byte " << at;
                }
            }
            // Without a single error the loop would prove little; this makes sure that some of the
            // damage was noticed.
            EXPECT_GT(errors, 0) << item->GetTypeName();
        }
    }
}

} // namespace
