/*
 * Composes an outgoing message from an e-mail item and then looks at its wire text from two sides:
 * through gmime, flattened into plain structs, and through the program's own reader, as a new
 * incoming e-mail. A test fills in an e-mail, adjusts the account, recipients or settings, calls
 * Compose, and hands the text to ParseWithGmime, WireHeader or ReadBack. SetUp installs shared
 * hooks and a private temporary folder, which TearDown takes away again. Composing may change the
 * e-mail itself, so a second Compose works on what the first one left.
 */
#pragma once
// Outgoing messages composed from e-mail items in a fixture with the program's attachments, an
// account and a private temporary folder; gmime parses what was composed, the reader reads it back.
#include <gmime/gmime.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "EMailFixture.h"
#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/ComposeAttachmentItems.h"
#include "attachments/OleAttachment.h"
#include "attachments/ReceivedAttachmentItems.h"
#include "crypto/Des.h"
#include "datafiles/DataFilesHost.h"
#include "datafiles/FileData.h"
#include "document/DocAttachments.h"
#include "document/DocUndo.h"
#include "elements/ElementsHost.h"
#include "email/MailCompose.h"
#include "forms/HtmlField.h"
#include "email/ReceivedDecryption.h"
#include "email/ReceivedMessage.h"
#include "foundation/Threads.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MimeCodecs.h"
#include "platform/CodePage.h"
#include "platform/TempFolder.h"
#include "support/ScriptMessageHost.h"

namespace compose_test {


namespace fs = std::filesystem;

// Googletest runs SetUp before the first test and TearDown after the last, so gmime is started
// once for the whole test program.
class GmimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { g_mime_init(); }
    void TearDown() override { g_mime_shutdown(); }
};
// Registration happens while globals are initialised, before the tests run. The variable is inline
// so that several sources including this header still register one environment, and googletest
// owns and deletes the object.
inline const auto* const kGmimeEnvironment = ::testing::AddGlobalTestEnvironment(new GmimeEnvironment);

// Gives back one GObject reference. It suits objects the caller owns, such as results of the "new"
// and "construct" calls; what gmime's getters return is borrowed and must not be put into a GPtr.
struct Unref {
    void operator()(void* object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using GPtr = std::unique_ptr<T, Unref>;

// Gmime's getters return null for an absent value. Here that becomes an empty string, so a test
// can't tell an absent value from an empty one.
inline std::string Text(const char* text) { return text ? text : ""; }

// One leaf part as gmime sees it.
struct CTheirPart {
    std::string type;  // "text/plain"
    std::string charset;
    std::string encoding;  // "7bit", "quoted-printable", ...
    std::string fileName;
    std::string disposition;
    std::string contentId;
    std::string decoded;
    std::string marker;  // "X-Korvane-Data" or "X-Korvane-Data-PGP" when present
};

// A message without a multipart body has an empty boundary and exactly one entry in parts.
struct CTheirMessage {
    std::string subject;  // UTF-8
    std::string from, to, replyTo;
    std::string topType;
    std::string boundary;
    std::vector<CTheirPart> parts;
};

// The object stays owned by its message, and everything is copied out, so the result outlives the
// parse.
inline CTheirPart LeafOf(GMimeObject* object)
{
    CTheirPart part;
    GMimeContentType* type = g_mime_object_get_content_type(object);
    part.type = Text(g_mime_content_type_get_media_type(type)) + "/" + Text(g_mime_content_type_get_media_subtype(type));
    part.charset = Text(g_mime_content_type_get_parameter(type, "charset"));
    part.contentId = Text(g_mime_object_get_content_id(object));
    part.disposition = Text(g_mime_object_get_disposition(object));
    // Looks for the marker headers by name. Should a part carry both, the second in the list is
    // the one recorded.
    for (const char* marker : {"X-Korvane-Data", "X-Korvane-Data-PGP"})
        if (g_mime_object_get_header(object, marker))
            part.marker = marker;
    // A nested multipart or message is no GMimePart, so its file name, encoding and decoded text
    // stay empty.
    if (GMIME_IS_PART(object)) {
        GMimePart* leaf = GMIME_PART(object);
        part.fileName = Text(g_mime_part_get_filename(leaf));
        part.encoding = Text(g_mime_content_encoding_to_string(g_mime_part_get_content_encoding(leaf)));
        // Writing the content wrapper to a stream undoes the transfer encoding but converts no
        // charset: decoded holds the bytes in the charset the part names.
        if (GMimeDataWrapper* content = g_mime_part_get_content(leaf)) {
            GPtr<GMimeStream> out(g_mime_stream_mem_new());
            g_mime_data_wrapper_write_to_stream(content, out.get());
            // The byte array belongs to the memory stream, so the bytes are copied before the
            // stream goes at the end of this block.
            GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
            part.decoded.assign(reinterpret_cast<const char*>(bytes->data), bytes->len);
        }
        // The line end that closes a text on the wire is not the text's.
        if (part.type.rfind("text/", 0) == 0 && part.decoded.size() >= 2 &&
            part.decoded.compare(part.decoded.size() - 2, 2, "\r\n") == 0)
            part.decoded.resize(part.decoded.size() - 2);
    }
    return part;
}

// Takes apart the body and its direct children; it doesn't descend into nested multiparts. If the
// parse fails, the test is marked failed and an empty result comes back, so callers check the
// number of parts before they index them.
inline CTheirMessage ParseWithGmime(const std::string& text)
{
    CTheirMessage out;
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(text.data(), text.size()));
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    // EXPECT rather than ASSERT, because an ASSERT needs a function that returns void.
    EXPECT_NE(message, nullptr);
    if (!message)
        return out;
    out.subject = Text(g_mime_message_get_subject(message.get()));
    // With the encode argument false, the names come out decoded, as UTF-8. The string is
    // allocated by glib and must go back through g_free.
    auto list = [](InternetAddressList* addresses) {
        if (!addresses)
            return std::string();
        char* text = internet_address_list_to_string(addresses, nullptr, false);
        std::string value = Text(text);
        g_free(text);
        return value;
    };
    out.from = list(g_mime_message_get_from(message.get()));
    out.to = list(g_mime_message_get_to(message.get()));
    out.replyTo = list(g_mime_message_get_reply_to(message.get()));
    GMimeObject* body = g_mime_message_get_mime_part(message.get());
    GMimeContentType* type = g_mime_object_get_content_type(body);
    out.topType = Text(g_mime_content_type_get_media_type(type)) + "/" + Text(g_mime_content_type_get_media_subtype(type));
    if (GMIME_IS_MULTIPART(body)) {
        out.boundary = Text(g_mime_multipart_get_boundary(GMIME_MULTIPART(body)));
        for (int i = 0; i < g_mime_multipart_get_count(GMIME_MULTIPART(body)); ++i)
            out.parts.push_back(LeafOf(g_mime_multipart_get_part(GMIME_MULTIPART(body), i)));
    } else {
        out.parts.push_back(LeafOf(body));
    }
    return out;
}

// The value of a top-level header of the wire text, unfolded.
inline std::string WireHeader(const std::string& text, const std::string& name)
{
    // Without a blank line the end is npos, and the whole text counts as header.
    const size_t end = text.find("\r\n\r\n");
    // The line end put in front lets the first header match the same pattern as the others, and
    // keeps a name from matching in the middle of a line.
    const std::string head = "\r\n" + text.substr(0, end);
    const size_t at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return {};
    std::string value;
    // Skips the line end, the name and the colon with its blank. For "To" found at 0 the value
    // starts at 2 + 2 + 2 = 6.
    size_t p = at + 2 + name.size() + 2;
    while (p < head.size()) {
        // Joins continuation lines by dropping only the line end. The blank or tab that starts the
        // next line stays, so "a;", a line end and " b" give "a; b".
        const size_t lineEnd = head.find("\r\n", p);
        value += head.substr(p, lineEnd == std::string::npos ? std::string::npos : lineEnd - p);
        if (lineEnd == std::string::npos || lineEnd + 2 >= head.size() || (head[lineEnd + 2] != ' ' && head[lineEnd + 2] != '\t'))
            break;
        p = lineEnd + 2;
    }
    return value;
}

// Names in wire order, repeated where a header is repeated. The text needs the blank line that
// ends its header.
inline std::vector<std::string> HeaderNames(const std::string& text)
{
    std::vector<std::string> names;
    // The added 2 keeps the line end of the last header, so that the search in the loop finds an
    // end for each line.
    const std::string head = text.substr(0, text.find("\r\n\r\n") + 2);
    for (size_t at = 0; at < head.size();) {
        const size_t end = head.find("\r\n", at);
        const std::string line = head.substr(at, end - at);
        // A line that starts with a blank or tab continues the header before it and has no name of
        // its own.
        if (!line.empty() && line[0] != ' ' && line[0] != '\t')
            names.push_back(line.substr(0, line.find(':')));
        at = end + 2;
    }
    return names;
}

// The literals in the tests are UTF-8, while the items hold text in the system code page. Expected
// values pass through here too, so they follow the machine's code page.
inline std::string SystemText(const char* utf8) { return Utf8ToCodePage(utf8); }
inline std::string SystemCharset() { return OutgoingCharsetName(static_cast<int>(GetSystemCodePage())); }

class MailComposeTest : public EMailTest
{
protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown, so whatever it provides is there for the
        // steps in between.
        EMailTest::SetUp();
        // Passes a pointer to a member, so TearDown has to clear it before the fixture object
        // dies.
        SetThreadContext(&m_context);
        RegisterDataFileKinds();
        RegisterDesBodyCipher();
        RegisterAttachments();
        RegisterAttachmentItems();
        InstallReceivedAttachmentItems();
        InstallComposeAttachmentItems();
        m_private = m_folder + "private/";
        SetPrivateTempFolder(m_private);
        // A fatal failure here skips the test body, but googletest still runs TearDown.
        ASSERT_EQ(GetPrivateTempFolder(), m_private);
        account.m_strUserAddress = "me@example.org";
        account.m_strUserName = "Me Myself";
        // Without the footer a decoded body equals what the test put in. The footer test switches
        // it on again.
        settings.enableDefaultFooter = false;
    }
    void TearDown() override
    {
        // The hooks and the folder outlive the fixture object, so they are taken back here;
        // otherwise tests of other fixtures in the same program would run with them.
        SetPrivateTempFolder({});
        DataFilesHost().bodyCipher.Uninstall();
        ComposeHost().items.Uninstall();
        ReceivedMessageHost().items.Uninstall();
        ElementsHost().selectorFiles.Uninstall();
        UndoAttachmentOps() = CUndoAttachmentOps();
        DocumentHost().attachments.Uninstall();
        SetThreadContext(nullptr);
        EMailTest::TearDown();
    }

    CEMailData* NewMail(const std::string& subject, const std::string& body)
    {
        CEMailData* mail = AddEMail(false, subject);
        SetFieldTextOf(mail, "Message", body);
        return mail;
    }
    CDocData* Body(CEMailData* mail) { return Child(mail, "Message")->AsDocument(); }
    CAttachmentList& BodyList(CEMailData* mail)
    {
        // The result of the cast is used at once, so the Message field must hold a list of this
        // type.
        return *dynamic_cast<CAttachmentList*>(Body(mail)->EnsureAttachments());
    }
    // A file in the body takes two steps: the list stores it under a number, and a command with
    // that number at the end of the text marks its place. The raw text is read back and written
    // again with the command added, so repeated calls append.
    int AddFileToBody(CEMailData* mail, const std::string& name, const std::string& bytes, bool thumbnail = false)
    {
        auto file = std::make_unique<CFileAttachment>();
        file->SetFileName(name);
        file->SetBytes(bytes);
        if (thumbnail)
            file->SetFlags(CAttachment::AF_THUMBNAIL);
        const int number = BodyList(mail).AddAttachment(std::move(file));
        Body(mail)->SetText(Body(mail)->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1) + FormatAttachmentCommand(number), false);
        return number;
    }
    // Makes the item through the same hook that the reader uses for received files. It becomes a
    // child of the e-mail and leaves no trace in the body text.
    CElementData* AddAttachmentItem(CEMailData* mail, const std::string& name, const std::string& bytes)
    {
        CReceivedAttachment file;
        file.fileName = name;
        file.bytes = bytes;
        CElementData* item = ReceivedMessageHost().items.Get().NewAttachmentItem(file);
        EXPECT_NE(item, nullptr);
        EXPECT_GE(mail->AppendChild(item), 0);
        return item;
    }
    // A note is no file, so one of these is enough to make the composition add a data part.
    CElementData* AddNote(CEMailData* mail, const std::string& caption, const std::string& text)
    {
        CElementData* note = CreateElementOfType(ET_NOTE);
        note->SetCaption(caption);
        note->AsDocument()->SetText(text, false);
        EXPECT_GE(mail->AppendChild(note), 0);
        return note;
    }

    // The message of the e-mail as it goes on the wire; empty when the composition refused.
    std::string Compose(CEMailData* mail, const AutoEncryptionSettings& encryption = {}, bool oneByOne = false)
    {
        CInternetMessage message;
        // The headers are set before the body is built, on the same message object. The recipients
        // come from the fixture's member, not from the e-mail's fields.
        SetOutgoingHeaders(message, *mail, &account, recipients, false, settings);
        if (!BuildMessageBody(message, FindEMailBodyElement(*mail), mail, encryption, oneByOne, settings))
            return {};
        std::string text;
        message.GetAsText(text);
        return text;
    }
    // The wire text read back into a new incoming e-mail.
    CEMailData* ReadBack(const std::string& text, const AutoEncryptionSettings& sender = {})
    {
        CEMailData* mail = AddEMail(true);
        mail->SetFlag(CEMailData::EF_RECEIVED, true);
        // The lookup lives on the stack, so the hook gets its previous value back before this
        // function returns. The check between the two is an EXPECT, which doesn't leave the
        // function early.
        CSenderLookup lookup(sender);
        auto* previous = ReceivedMessageHost().encryption.Install(&lookup);
        EXPECT_TRUE(FillEMailFromMessage(*mail, CInternetMessage(text), {}));
        ReceivedMessageHost().encryption.Install(previous);
        return mail;
    }
    // The displayed text of a field, or an empty string if the field is absent or holds no
    // document.
    static std::string FieldText(CEMailData* mail, const std::string& caption)
    {
        CElementData* field = Child(mail, caption);
        std::string text = field && field->AsDocument() ? field->AsDocument()->GetText(TF_WHOLE | TF_DISPLAY, -1) : std::string();
        // The reader keeps the line end that closes the text on the wire.
        if (caption == "Message" && !text.empty() && text.back() == '\r')
            text.pop_back();
        return text;
    }
    // "name=bytes" of the files that came with a received e-mail, as attachment items or in the body.
    static std::vector<std::string> ReceivedFiles(CEMailData* mail)
    {
        // Attachment items come first, in child order, then the files in the lists of the Message
        // and Attachments fields. Tests that compare the whole vector depend on this order.
        std::vector<std::string> files;
        for (int i = 0; i < mail->GetChildCount(); ++i)
            if (CAttachmentData* item = mail->GetChildAt(i)->AsAttachment(); item && item->GetAttachment())
                files.push_back(item->GetAttachment()->GetFileName() + "=" + *item->GetAttachment()->GetBytes());
        for (const char* caption : {"Message", "Attachments"})
            if (CElementData* field = Child(mail, caption); field && field->AsDocument())
                if (auto* list = dynamic_cast<CAttachmentList*>(field->AsDocument()->GetAttachments()))
                    for (int number : list->GetIds())
                        if (const CFileAttachment* file = list->FindFile(number))
                            files.push_back(file->GetFileName() + "=" + *file->GetBytes());
        return files;
    }

    // Gives the same settings for whatever address is asked about, so a test decides how the
    // sender is seen by passing them to ReadBack.
    class CSenderLookup : public IReceivedEncryptionLookup
    {
    public:
        explicit CSenderLookup(AutoEncryptionSettings settings) : m_settings(std::move(settings)) {}
        AutoEncryptionSettings FindAutoEncryptionOfAddress(const std::string&) override { return m_settings; }

    private:
        AutoEncryptionSettings m_settings;
    };

    // Each file left behind is also reported by path as a failure of its own. A folder that was
    // never made counts as empty.
    bool PrivateFolderIsEmpty() const
    {
        if (!fs::exists(m_private))
            return true;
        for (const auto& entry : fs::directory_iterator(m_private))
            ADD_FAILURE() << "left: " << entry.path();
        return fs::is_empty(m_private);
    }

    CMailAccount account;
    // The order is To, Cc, Bcc.
    COutgoingRecipients recipients{"Ann Lee <ann@example.org>", "", ""};
    CComposeSettings settings;
    std::string m_private;

private:
    // The thread context points here from SetUp until TearDown.
    CGlobalData m_context;
};


} // namespace compose_test
