// Header visibility: the record in both forms, the settings keys, the choice of record by the
// e-mail's flags; the field-by-caption operations and the information text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "email/EMailFixture.h"
#include "email/HeaderVisibility.h"
#include "foundation/IniFile.h"
#include "platform/File.h"

namespace {

// The three header records are reached through global functions and outlive a test, so TearDown
// shows all fields again before the base class clears up; without that, a field hidden in one test
// would stay hidden in the next. Written and ReadBack are the two halves of a round trip through
// memory, each with a format version of its own.
class HeaderVisibilityTest : public EMailTest
{
protected:
    void TearDown() override
    {
        NewEMailHeaders().ShowAll();
        IncomingEMailHeaders().ShowAll();
        OutgoingEMailHeaders().ShowAll();
        EMailTest::TearDown();
    }
    static std::vector<BYTE> Written(EMailHeaderVisibility record, int version)
    {
        CMemFile file;
        {
            // The inner block closes and destroys the archive before Detach takes the bytes, so
            // nothing can still be waiting in its buffer.
            CArchive ar(&file, CArchive::store);
            record.Serialize(ar, version);
            ar.Close();
        }
        return file.Detach();
    }
    static EMailHeaderVisibility ReadBack(const std::vector<BYTE>& bytes, int version)
    {
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load);
        EMailHeaderVisibility record;
        // 0x5A is the complement of 0xA5, so reading 0xA5 back has to change all eight bits; a
        // reading that left the flags alone or only added bits would show.
        record.flags = 0x5A;
        record.Serialize(ar, version);
        return record;
    }
};

} // namespace

TEST_F(HeaderVisibilityTest, OneByteFromVersion91EightIntegersBefore)
{
    EMailHeaderVisibility record;
    record.flags = 0xA5;
    EXPECT_EQ(Written(record, 91), std::vector<BYTE>{0xA5});
    // Before version 91 each bit takes a four-byte integer with the lowest byte first, so bit n
    // stands at offset 4 * n. For 0xA5, bit 2 gives a 1 at offset 8 and bit 1 a 0 at offset 4.
    const std::vector<BYTE> old = Written(record, 90);
    ASSERT_EQ(old.size(), 32u);
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_EQ(old[size_t(bit) * 4], (0xA5 >> bit) & 1) << bit;
    EXPECT_EQ(ReadBack(old, 90).flags, 0xA5);
    EXPECT_EQ(ReadBack({0xA5}, 93).flags, 0xA5);

    // An old integer counts by its lowest bit; read in 90 and written in 93 it takes one byte.
    std::vector<BYTE> odd(32, 0);
    // Offsets 0, 4 and 28 are bits 0, 1 and 7. 3 & 1 is 1, 2 & 1 is 0 and 1 & 1 is 1, so the flags
    // become 0x01 + 0x80 = 0x81; a test for "not zero" would give 0x83.
    odd[0] = 3;  // Subject shown
    odd[4] = 2;  // From hidden
    odd[28] = 1; // Sent shown
    const EMailHeaderVisibility read = ReadBack(odd, 90);
    EXPECT_EQ(read.flags, 0x81);
    EXPECT_EQ(Written(read, 93), std::vector<BYTE>{0x81});
}

TEST_F(HeaderVisibilityTest, TheSettingsKeysArePrefixAndSuffixWithDefaultShown)
{
    const std::string path = m_folder + "KV.INI";
    IncomingEMailHeaders().SetShown(4, false); // Bcc
    NewEMailHeaders().SetShown(5, false);      // Reply To
    {
        // The first argument is true for writing and false for reading; the same exchange function
        // serves both directions.
        CSettingsIniFile settings(true, path.c_str());
        ExchangeEMailHeaderVisibility(settings);
        ASSERT_TRUE(settings.Save());
    }
    // Everything is shown again in memory, so the hidden fields found at the end can only come
    // from the file.
    IncomingEMailHeaders().ShowAll();
    NewEMailHeaders().ShowAll();
    {
        CSettingsIniFile settings(false, path.c_str());
        std::string value;
        settings.SelectSection("EMail");
        EXPECT_TRUE(settings.FindValue("IncomingEMail_Bcc", value));
        EXPECT_TRUE(settings.FindValue("NewEMail_ReplyTo", value));
        EXPECT_FALSE(settings.FindValue("OutgoingEMail_Subject", value)) << "a default is not written";
        ExchangeEMailHeaderVisibility(settings);
    }
    // 0xFF without bit 4 is 0xEF, and without bit 5 it is 0xDF.
    EXPECT_EQ(IncomingEMailHeaders().flags, 0xEF);
    EXPECT_EQ(NewEMailHeaders().flags, 0xDF);
    EXPECT_EQ(OutgoingEMailHeaders().flags, 0xFF);
}

TEST_F(HeaderVisibilityTest, TheRecordFollowsTheEMailsFlagsAndTheCaption)
{
    // The two records hide different fields, so an e-mail judged by the wrong record gives a wrong
    // answer for Bcc or Reply To.
    IncomingEMailHeaders().SetShown(4, false); // Bcc of received e-mails
    OutgoingEMailHeaders().SetShown(5, false); // Reply To of sent e-mails
    CEMailData* received = AddEMail(true);
    received->SetFlag(CEMailData::EF_RECEIVED, true);
    CEMailData* sent = AddEMail(false);
    sent->SetFlag(CEMailData::EF_SENT, true);
    CEMailData* fresh = AddEMail(false);
    EXPECT_FALSE(IsEMailHeaderShown(*Child(received, "Bcc")));
    EXPECT_TRUE(IsEMailHeaderShown(*Child(fresh, "Bcc")));
    EXPECT_TRUE(IsEMailHeaderShown(*Child(sent, "Bcc")));
    EXPECT_FALSE(IsEMailHeaderShown(*Child(sent, "Reply To")));
    EXPECT_TRUE(IsEMailHeaderShown(*Child(received, "Message"))) << "no flag of its own";
    // The view shows the fields its record shows; the selector none of them.
    const int bcc = received->IndexOf(Child(received, "Bcc"), 3);
    const int subject = received->IndexOf(Child(received, "Subject"), 3);
    EXPECT_FALSE(received->IsChildShown(bcc, 3));
    EXPECT_TRUE(received->IsChildShown(subject, 3));
    EXPECT_FALSE(received->IsChildShown(subject, 2));
    // Captions match in any case and with a hyphen for the space. -1 means that the caption has no
    // bit, and such a field counts as shown, as "Message" does above.
    EXPECT_EQ(EMailHeaderVisibility::BitOfCaption("reply-to"), 5);
    EXPECT_EQ(EMailHeaderVisibility::BitOfCaption("SENT"), 7);
    EXPECT_EQ(EMailHeaderVisibility::BitOfCaption("Message"), -1);
}

TEST_F(HeaderVisibilityTest, FieldsByCaptionAndTheInformationText)
{
    CEMailData* mail = AddEMail(true);
    // The literal is split because "\x01F" would be read as the single character 0x1F. With true
    // the getter drops everything from \x01 through \x02; with false it returns the stored text.
    SetFieldTextByCaption(mail, "subject", "Hi \x01" "F-:-\x02" "there");
    EXPECT_EQ(GetFieldTextByCaption(mail, "Subject", true), "Hi there");
    EXPECT_EQ(GetFieldTextByCaption(mail, "Subject", false), "Hi \x01" "F-:-\x02" "there");
    EXPECT_EQ(GetFieldTextByCaption(mail, "Nothing", true), "");
    EXPECT_EQ(GetMessageField(mail), Child(mail, "Message"));

    // This has to be asked before SetRawHeader, which is what brings the section into the text.
    EXPECT_EQ(mail->GetInfoText().find("RFC Header Fields:"), std::string::npos) << "typed by the user";
    mail->SetRawHeader("From: a@x.org\r\nSubject: Hi\r\n");
    const std::string info = mail->GetInfoText();
    EXPECT_NE(info.find("\r\n\r\nRFC Header Fields:\r\n\r\nFrom: a@x.org\r\nSubject: Hi\r\n"), std::string::npos) << info;
}
