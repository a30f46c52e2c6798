// HTML fields with image items: references, the files written beside the page, merging,
// encryption and the record with its image topic.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/HtmlFieldImages.h"
#include "crypto/CryptoHost.h"
#include "crypto/NoteArmour.h"
#include "document/DocData.h"
#include "forms/FieldData.h"
#include "forms/FormsHost.h"
#include "forms/HtmlField.h"
#include "foundation/HtmlTidy.h"
#include "foundation/Messages.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "platform/TempFolder.h"
#include "support/RecordBytes.h"
#include "support/TestMessageHost.h"

namespace {

namespace fs = std::filesystem;

// Checks HTML fields whose pictures are attachment items in the field's image topic, tied to the
// text by content ids. An item holds "<a.png>", the stored text refers to it as "cid:a.png", and a
// page written to disk refers to "KV_TMP\a.png" instead. The fixture registers the item types,
// installs the image service in FormsHost and names a private temporary folder; AddImage then
// fills a field. The tests follow those references through conversion both ways, writing, merging,
// encryption and the record.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class HtmlFieldImages : public testing::Test
{
protected:
    void SetUp() override
    {
        SetThreadContext(&m_context);
        RegisterDocumentModel();
        RegisterAttachmentItems();
        RegisterForms();
        // Install returns the service that was there before, and TearDown puts it back so that
        // later tests find the host unchanged.
        m_previous = FormsHost().htmlImages.Install(&GetHtmlFieldImages());
        // The private folder sits in a folder of the test's own, so that a name escaping it is seen.
        m_root = std::string(testing::TempDir()) + "kv-htmlimg-" + std::to_string(getpid()) + "/";
        // One level below the test's root, so a name such as "../x" that climbed out would land in
        // m_root, where the test can look for it and TearDown removes it.
        m_temp = m_root + "private/";
        fs::remove_all(m_root);
        fs::create_directory(m_root);
        SetPrivateTempFolder(m_temp);
    }
    void TearDown() override
    {
        SetPrivateTempFolder(std::string());
        fs::remove_all(m_root);
        FormsHost().htmlImages.Install(m_previous);
        ElementsHost().selectorFiles.Uninstall();
        SetThreadContext(nullptr);
    }
    // An image item of the field with that file name, bytes and content id.
    static CAttachmentData* AddImage(CHTMLField& field, const std::string& name, const std::string& bytes,
                                     const std::string& contentId)
    {
        auto* item = new CAttachmentData;
        // EXPECT is used because GoogleTest's ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(item->AttachFileFromPath(name, bytes.data(), bytes.size()));
        // Set after attaching, so the item bears exactly the given name, even one like "../x",
        // whatever attaching made of it.
        item->GetAttachment()->SetFileName(name);
        GetHtmlFieldImages().SetImageContentId(*item, contentId);
        EXPECT_GE(field.GetImageTopic().AppendChild(item), 0);
        return item;
    }
    // GetBytes may return null; that reads as an empty string here, so a comparison fails instead
    // of crashing.
    static std::string BytesOf(CElementData* item)
    {
        const std::string* bytes = item->AsAttachment()->GetAttachment()->GetBytes();
        return bytes ? *bytes : std::string();
    }

    CGlobalData m_context;
    IHtmlFieldImages* m_previous = nullptr;
    std::string m_root;
    std::string m_temp;
};

} // namespace

TEST_F(HtmlFieldImages, CidReferencesBecomeQuotedTemporaryPaths)
{
    // The cases show that each use of an image is replaced, that an unquoted reference gains
    // quotes, and that the same words outside a tag stay as they are.
    struct Case {
        const char* html;
        const char* resolved;
    } const cases[] = {
        {"<img src=\"cid:a.png\"><img src=\"cid:a.png\">", "<img src=\"KV_TMP\\a.png\"><img src=\"KV_TMP\\a.png\">"},
        {"<img src=cid:a.png>", "<img src=\"KV_TMP\\a.png\">"},
        {"<img src=\"cid:a.png\"> cid:a.png", "<img src=\"KV_TMP\\a.png\"> cid:a.png"},
    };
    CHTMLField field;
    AddImage(field, "a.png", "PNG", "<a.png>");
    for (const Case& c : cases) {
        // A fresh copy for each case, because ResolveCidReferences edits the string in place.
        std::string html = c.html;
        CHTMLField::ResolveCidReferences(html, field.GetImageTopic());
        EXPECT_EQ(html, c.resolved);
    }
}

TEST_F(HtmlFieldImages, MakingReferencesGivesEachImageItsNameAsContentId)
{
    CHTMLField field;
    CAttachmentData* first = AddImage(field, "pic.gif", "G1", "");
    // The same file name a second time: the text below already calls this image "pic 2.gif", and
    // its content id must come out to match, or both references would lead to the first image.
    CAttachmentData* second = AddImage(field, "pic.gif", "G2", "");
    field.SetHtml("<img src=\"KV_TMP\\pic.gif\"><img src=\"KV_TMP\\pic 2.gif\">");
    field.MakeCidReferences();
    EXPECT_EQ(field.GetHtml(), "<img src=\"cid:pic.gif\"><img src=\"cid:pic 2.gif\">");
    EXPECT_EQ(first->GetContentId(), "<pic.gif>");
    EXPECT_EQ(second->GetContentId(), "<pic 2.gif>");
    // The id is kept on the item and on the attachment inside it, and the two must agree.
    EXPECT_EQ(second->GetAttachment()->GetContentId(), "<pic 2.gif>");
}

TEST_F(HtmlFieldImages, ImageFilesStayInsideThePrivateFolderUnderSafeNames)
{
    CHTMLField field;
    // In turn: a name that climbs a folder, an absolute path, backslash separators, characters
    // with a meaning in HTML, and a plain name as the control.
    const std::vector<std::string> names = {"../x", "/etc/x", "a\\..\\b", "q\"<b>.png", "ok.png"};
    std::string html = "<html><body>";
    for (size_t i = 0; i < names.size(); ++i) {
        AddImage(field, names[i], "bytes" + std::to_string(i), "<id" + std::to_string(i) + ">");
        html += "<img src=\"cid:id" + std::to_string(i) + "\">";
    }
    field.SetHtml(html + "</body></html>");
    std::string path;
    std::vector<std::string> files;
    ASSERT_TRUE(WriteItemAsHtmlFile(field, path, files, false, false));
    // The images start at index 1, in the order of the topic, which is why the loop below reads
    // files[i + 1].
    ASSERT_EQ(files.size(), names.size() + 1);
    // Both sides of the folder comparison go through canonical, so a symbolic link in the path of
    // the temporary folder makes no difference.
    const fs::path folder = fs::canonical(m_temp) / "KV_TMP";
    const std::string page = ReadFile(path);
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // Fatal because canonical throws on an empty path.
        ASSERT_FALSE(files[i + 1].empty());
        EXPECT_EQ(fs::canonical(files[i + 1]).parent_path(), folder);
        EXPECT_EQ(ReadFile(files[i + 1]), "bytes" + std::to_string(i));
        // Built from the name found on disk, so the test demands that page and file agree without
        // fixing how an unsafe name is changed. The name is escaped as it stands inside an
        // attribute.
        const std::string reference =
            "<img src=\"KV_TMP\\" + EscapeHtmlText(fs::path(files[i + 1]).filename().string()) + "\">";
        EXPECT_NE(page.find(reference), std::string::npos) << reference << " in " << page;
    }
    // Where "../x" would land if it were joined to the private folder; the next line covers
    // joining it to KV_TMP.
    EXPECT_FALSE(fs::exists(fs::path(m_root) / "x"));
    EXPECT_FALSE(fs::exists(fs::path(m_temp) / "x"));
    EXPECT_EQ(field.GetHtml().find("KV_TMP"), std::string::npos) << "the stored text keeps its cid references";
}

// Both fields own a "<logo.png>" with different bytes. The incoming one becomes "<logo 2.png>",
// and its reference in the merged text must change with it, or the page would show our logo twice.
TEST_F(HtmlFieldImages, MergingKeepsBothImageSetsAndRenamesAClashingId)
{
    CHTMLField into, from;
    AddImage(into, "logo.png", "OURS", "<logo.png>");
    into.SetHtml("<body><img src=\"cid:logo.png\"></body>");
    AddImage(from, "logo.png", "THEIRS", "<logo.png>");
    AddImage(from, "other.png", "OTHER", "<other.png>");
    from.SetHtml("<body><img src=\"cid:logo.png\"><img src=\"cid:other.png\"></body>");

    ASSERT_TRUE(into.MergeFrom(&from));
    CCollectionData& images = into.GetImageTopic();
    ASSERT_EQ(images.GetChildCount(), 3);
    EXPECT_EQ(BytesOf(images.GetChildAt(0)), "OURS");
    EXPECT_EQ(images.GetChildAt(0)->AsAttachment()->GetContentId(), "<logo.png>");
    EXPECT_EQ(BytesOf(images.GetChildAt(1)), "THEIRS");
    EXPECT_EQ(images.GetChildAt(1)->AsAttachment()->GetContentId(), "<logo 2.png>");
    EXPECT_EQ(images.GetChildAt(2)->AsAttachment()->GetContentId(), "<other.png>");
    EXPECT_EQ(into.GetHtml(), "<body><img src=\"cid:logo.png\"><img src=\"cid:logo 2.png\">"
                              "<img src=\"cid:other.png\"></body>");
    // Merging copies the images, so the source stays usable.
    EXPECT_EQ(from.GetImageTopic().GetChildCount(), 2) << "the source keeps its images";

    std::string path;
    std::vector<std::string> files;
    ASSERT_TRUE(WriteItemAsHtmlFile(into, path, files, false, false));
    // One entry ahead of the three images. The clashing logos must end up in separate files with
    // their own bytes.
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(ReadFile(files[1]), "OURS");
    EXPECT_EQ(ReadFile(files[2]), "THEIRS");
    EXPECT_NE(ReadFile(path).find("<img src=\"KV_TMP\\logo 2.png\">"), std::string::npos) << ReadFile(path);
}

TEST_F(HtmlFieldImages, EncryptionKeepsTheImagesAndWarnsThatTheyStayClear)
{
    class CPassword : public INotePasswordHost
    {
    public:
        // An empty password acts as the user cancelling the question.
        bool AskNotePassword(CNotePasswordRequest& request) override
        {
            if (password.empty())
                return false;
            request.password = password;
            return true;
        }
        std::string password;
    } host;
    INotePasswordHost* previous = CryptoHost().notePassword.Install(&host);
    CTestMessageHost messages;

    CHTMLField field;
    AddImage(field, "p.gif", "GIF89a", "<p.gif>");
    // The text starts with a temporary path; encrypting first turns it into a cid reference, as
    // the body after decryption shows.
    field.SetHtml("<html><body><p>Top secret</p><img src=\"KV_TMP\\p.gif\"></body></html>");
    host.password = "owl";
    ASSERT_TRUE(field.EncryptText());
    EXPECT_EQ(field.GetHtml().find("secret"), std::string::npos);
    EXPECT_EQ(field.GetImageTopic().GetChildCount(), 1);
    EXPECT_EQ(BytesOf(field.GetImageTopic().GetChildAt(0)), "GIF89a");
    ASSERT_EQ(messages.notices.size(), 1u);
    EXPECT_EQ(messages.notices[0].second, "Images were not encrypted.\nTo encrypt images use PGP encryption.");
    const std::string enciphered = field.GetHtml();

    // Without this a remembered password could open the text, and the wrong one would not be put
    // to the test.
    ForgetNotePasswords();
    host.password = "bat";
    EXPECT_FALSE(field.DecryptText());
    // A failed decryption must leave the enciphered text untouched, so that the right password
    // still works afterwards.
    EXPECT_EQ(field.GetHtml(), enciphered);

    ForgetNotePasswords();
    host.password = "owl";
    ASSERT_TRUE(field.DecryptText());
    EXPECT_EQ(field.GetBody(), "<p>Top secret</p><img src=\"cid:p.gif\">") << "the references made before enciphering";
    // The host is a local object, so the earlier one goes back before this one is destroyed.
    CryptoHost().notePassword.Install(previous);

    // The enciphered field's record with its image topic reads back and writes the same bytes.
    const std::vector<BYTE> bytes = WriteRecordBytes(field, ']');
    // Taken before Clear empties the field, to compare with the text that is read back.
    const std::string html = field.GetHtml();
    field.Clear(); // the image's file id is free again
    CHTMLField back;
    ReadRecordBytes(back, bytes, ']');
    EXPECT_EQ(back.GetHtml(), html);
    ASSERT_EQ(back.GetImageTopic().GetChildCount(), 1);
    EXPECT_EQ(BytesOf(back.GetImageTopic().GetChildAt(0)), "GIF89a");
    EXPECT_EQ(back.GetImageTopic().GetChildAt(0)->AsAttachment()->GetContentId(), "<p.gif>");
    const std::vector<BYTE> again = WriteRecordBytes(back, ']');
    // Equal sizes are required first, since the loop indexes both vectors by the length of one.
    // Comparing byte by byte reports where a difference lies, and the int casts print the values
    // as numbers.
    ASSERT_EQ(again.size(), bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(int(again[i]), int(bytes[i])) << "byte " << i << " of " << bytes.size();
}
