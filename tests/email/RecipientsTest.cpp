// Recipient texts: references, the header form, the normalised form, the tokenizer and entry
// identifiers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "email/EMailFixture.h"
#include "email/Recipients.h"
#include "support/AssertCounter.h"

namespace {

using RecipientsTest = EMailTest;

// Builds the expected text of a reference: 0x01, "CR:", the name, then address and entry id each
// behind 0x03, and 0x02 at the end. With an id but no address the empty address field stays, so
// two 0x03 follow each other. The literal is split after \x01 because a hex escape would otherwise
// swallow the C as another digit.
std::string Ref(const std::string& name, const std::string& address, const std::string& id = "")
{
    std::string text = "\x01" "CR:" + name;
    if (!address.empty() || !id.empty())
        text += "\x03" + address;
    if (!id.empty())
        text += "\x03" + id;
    return text + "\x02";
}

std::string Link(const std::string& text, const std::string& target) { return "\x01" "CH:" + text + "\x03" + target + "\x02"; }

} // namespace

TEST_F(RecipientsTest, ReferencesCarryNameAddressAndEntryId)
{
    // Two bytes give "02000000AB01": the count 2 in four bytes, least byte first, then the bytes
    // themselves.
    const CEntryId id = {0xAB, 0x01};
    // Blanks and single quotes around a name go, and a missing name is replaced by the address. A
    // type is put before the address with a colon, and without a type there is no colon. The 0x02
    // inside the odd name must become a blank, because it would end the reference early.
    struct Case {
        const char* name;
        const char* type;
        const char* address;
        const CEntryId* id;
        std::string expected;
    } const cases[] = {
        {"  Anne Smith ", "SMTP", "anne@example.org", nullptr, Ref("Anne Smith", "SMTP:anne@example.org")},
        {"", "", "bob@example.org", nullptr, Ref("bob@example.org", "bob@example.org")},
        {"'Carol'", "", "carol@example.org", nullptr, Ref("Carol", "carol@example.org")},
        {"Group", "", "", nullptr, Ref("Group", "")},
        {"Dan", "", "", &id, Ref("Dan", "", "02000000AB01")},
        {"Eve", "SMTP", "eve@example.org", &id, Ref("Eve", "SMTP:eve@example.org", "02000000AB01")},
        {"Odd\x02" "name", "", "x@y", nullptr, Ref("Odd name", "x@y")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildRecipientReference(c.name, c.type, c.address, c.id), c.expected) << c.name;
}

TEST_F(RecipientsTest, TheHeaderFormJoinsEntriesWithCommaLineBreakBlank)
{
    // A reference counts as an entry of its own even with no separator beside it, and a semicolon
    // inside one does not split it. Names taken from references are quoted when they hold a blank,
    // a semicolon or quotes, so Bee stays bare, while a plain entry that already has a bracketed
    // address is left as it was typed.
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    } const cases[] = {
        {"bare address", "anne@example.org", "<anne@example.org>"},
        {"name and bracketed address stay", "Anne Smith <anne@example.org>", "Anne Smith <anne@example.org>"},
        {"reference with SMTP type", Ref("Anne Smith", "SMTP:anne@example.org"), "\"Anne Smith\" <anne@example.org>"},
        {"three entries in order", "a@x.org; " + Ref("Bee", "b@x.org") + "; c@x.org",
         "<a@x.org>,\r\n Bee <b@x.org>,\r\n <c@x.org>"},
        {"reference without separators", "a@x.org" + Ref("Bee", "b@x.org") + "c@x.org",
         "<a@x.org>,\r\n Bee <b@x.org>,\r\n <c@x.org>"},
        {"mailto link in upper case", Link("Dee", "MAILTO:dee@x.org"), "Dee <dee@x.org>"},
        {"a name holding a semicolon", Ref("Smith; Anne", "anne@x.org"), "\"Smith; Anne\" <anne@x.org>"},
        {"a name holding quotes", Ref("Anne \"Nan\" Smith", "anne@x.org"), "\"Anne \\\"Nan\\\" Smith\" <anne@x.org>"},
        {"smtp prefix and blanks", "  smtp:e@x.org  ", "<e@x.org>"},
        {"font commands around", "\x01" "F-:-\x02" "f@x.org\x01" "F-:-\x02", "<f@x.org>"},
        {"empty entries dropped", ";;  ; " + Ref("Nobody", "") + ";", ""},
        {"a reference of another kind", "\x01" "CN:1\x02" "g@x.org", "<g@x.org>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatRecipientList(c.text), c.expected) << c.what;
}

TEST_F(RecipientsTest, NamesOutsideAsciiBecomeEncodedWords)
{
    const std::string formatted = FormatRecipientList(Ref("J\xF6rg", "joerg@x.org"));
    // rfind with position 0 can match only at the start, which makes it a prefix test. Charset and
    // encoding of the word are left open; only its opening and its end before the address are
    // fixed.
    EXPECT_EQ(formatted.rfind("=?", 0), 0u) << formatted;
    EXPECT_NE(formatted.find("?= <joerg@x.org>"), std::string::npos) << formatted;
}

TEST_F(RecipientsTest, NormalisingKeepsDistinctEntriesJoinedBySemicolonBlank)
{
    accounts.accounts = {{"Work", "Me", "me@work.example"}};
    accounts.defaultAccount = 0;
    struct Case {
        const char* what;
        std::string text;
        bool dropOwn;
        std::string expected;
    } const cases[] = {
        {"exact duplicates only", "a@x.org;A@x.org; a@x.org", false, "a@x.org; A@x.org"},
        {"references stay as they stand", Ref("Bee", "SMTP:b@x.org") + ";b@x.org;  c@x.org ", false,
         Ref("Bee", "SMTP:b@x.org") + "; c@x.org"},
        {"own address in any case", "ME@work.example; a@x.org", true, "a@x.org"},
        {"own address kept without the flag", "me@work.example", false, "me@work.example"},
        {"commands dropped from plain entries", "\x01" "F-:-\x02" "d@x.org", false, "d@x.org"},
        {"no address", Ref("Nobody", "") + "; ; ", false, ""},
    };
    for (const Case& c : cases) {
        // The list is rewritten in place, so each constant case is copied first.
        std::string text = c.text;
        NormalizeRecipientList(text, c.dropOwn);
        EXPECT_EQ(text, c.expected) << c.what;
    }
}

// Each walk keeps its own position: two texts are taken apart side by side.
TEST_F(RecipientsTest, TokenWalksKeepTheirPositionsAndSkipDelimitersInCommands)
{
    // Leading and doubled semicolons yield no tokens, and the semicolon in the reference's name
    // does not cut it. Blanks are not trimmed: the one before the reference belongs to the second
    // token.
    const std::string first = ";;a; " + Ref("x;y", "b@x") + ";c";
    const std::string second = "one,two";
    size_t p1 = 0, p2 = 0;
    std::string token;
    std::vector<std::string> tokens1, tokens2;
    // The two walks take turns and run out at different times. The second ends in the third round
    // and is asked once more in the fourth, where it must again report nothing while the first
    // ends as well.
    while (true) {
        const bool more1 = NextRecipientToken(first, p1, ";", token);
        if (more1)
            tokens1.push_back(token);
        const bool more2 = NextRecipientToken(second, p2, ",", token);
        if (more2)
            tokens2.push_back(token);
        if (!more1 && !more2)
            break;
    }
    EXPECT_EQ(tokens1, (std::vector<std::string>{"a", " " + Ref("x;y", "b@x"), "c"}));
    EXPECT_EQ(tokens2, (std::vector<std::string>{"one", "two"}));
    size_t end = 0;
    EXPECT_FALSE(NextRecipientToken(";;;", end, ";", token));
    // A position behind the end of the text has to end the walk instead of being used as an index.
    size_t beyond = 99;
    EXPECT_FALSE(NextRecipientToken("a", beyond, ";", token));
}

TEST_F(RecipientsTest, EntryIdsAreHexWithTheCountLeastByteFirst)
{
    const CEntryId id = {0x00, 0x7F, 0xFF};
    EXPECT_EQ(EntryIdToHex(id), "03000000007FFF");
    // 300 is 0x12C, so the count reads 2C 01 00 00. A count above 255 is needed to see the byte
    // order beyond the first byte.
    EXPECT_EQ(EntryIdToHex(CEntryId(300, 0x11)).substr(0, 8), "2C010000");
    CEntryId back;
    ASSERT_TRUE(EntryIdFromHex("03000000007FFF", back));
    EXPECT_EQ(back, id);
    ASSERT_TRUE(EntryIdFromHex("03000000007fff", back)) << "lower-case digits read too";
    EXPECT_EQ(back, id);

    // The counter starts after the two valid readings, so it covers only the refused texts below.
    CScopedAssertCounter asserts;
    // In turn: no text at all, fewer bytes than the count says, more bytes than it says, letters
    // that are no hex digits, a sign that a lenient number parser would accept, and a huge count
    // with a single byte behind it.
    for (const char* bad : {"", "0300000000", "03000000007FFF00", "02000000GG00", "0200000000-1", "FFFFFFFF00"}) {
        // The output starts non-empty, so finding it empty afterwards proves that a refusal clears
        // it. Callers thus never keep the id of an earlier reading.
        back = {1};
        EXPECT_FALSE(EntryIdFromHex(bad, back)) << bad;
        EXPECT_TRUE(back.empty()) << bad;
    }
    EXPECT_EQ(asserts.Count(), 6);

    std::vector<uint8_t> bytes;
    EXPECT_EQ(BytesToHex({0x0A, 0xB0}), "0AB0");
    EXPECT_TRUE(HexToBytes("0AB0", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x0A, 0xB0}));
    // An odd number of digits leaves half a byte over and is refused.
    EXPECT_FALSE(HexToBytes("ABC", bytes));
}

TEST_F(RecipientsTest, AnItemsRecipientsAreItsToCcAndBccFields)
{
    CEMailData* mail = AddEMail(false);
    SetFieldTextOf(mail, "To", "a@x.org; " + Ref("Bee", "b@x.org"));
    SetFieldTextOf(mail, "Cc", "c@x.org");
    // The empty Bcc must not leave a trailing separator or an empty entry, and the Reply To
    // address must not turn up in the list at all.
    SetFieldTextOf(mail, "Bcc", "");
    SetFieldTextOf(mail, "Reply To", "not@counted.org");
    EXPECT_EQ(GetRecipientAddresses(mail), "<a@x.org>,\r\n Bee <b@x.org>,\r\n <c@x.org>");
    EXPECT_EQ(GetFieldText(Child(mail, "Cc")), "c@x.org");

    accounts.accounts = {{"Work", "Anne Smith", "anne@work.example"}, {"Home", "Anne", "anne@home.example"}};
    CElementData* plainFrom = Child(AddEMail(true), "From");
    plainFrom->AsDocument()->SetText("Anne <anne@home.example>", false);
    // The match is found by address: the second account is chosen although the first has a similar
    // name. The reference carries the address without a type, and a sender that is no account
    // gives an empty text.
    EXPECT_EQ(GetAccountSenderReference(plainFrom), Ref("Anne", "anne@home.example"));
    plainFrom->AsDocument()->SetText("someone@else.example", false);
    EXPECT_EQ(GetAccountSenderReference(plainFrom), "");
}
