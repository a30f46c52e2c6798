// The mailbox import: ".dbx" stores and mailbox folders (".snm"/".msf" summaries, ".sbd"
// sub-folders) become topics of read e-mails, each equal to its message read directly; the check
// marks pick the folders, and the unchecked paths are remembered for the next import.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DbxBuilder.h"
#include "EMailFixture.h"
#include "KvTestPaths.h"
#include "document/DocAttachmentDouble.h"
#include "email/MailboxImport.h"
#include "email/ReceivedMessage.h"
#include "forms/HtmlField.h"
#include "mail_protocols/InternetMessage.h"
#include "support/RequiredTool.h"
#include "support/TestMessageHost.h"

namespace fs = std::filesystem;

namespace {

// Keeps attachments as named byte blocks through AddNamed and ignores the bool argument. Clone
// goes through the copy constructor, so a list added here needs copyable members.
class CImportFilesList : public CNamedFilesList
{
public:
    IDocAttachmentList* Clone() const override { return new CImportFilesList(*this); }
    int AddVirtualFile(const std::string& name, const std::string& bytes, bool) override { return AddNamed(name, bytes); }
};

// Gives a fresh list for each request, whatever the document, so that imported attachments have
// somewhere to go. SetUp installs it for the length of one test.
class CImportFilesHost : public IDocAttachmentHost
{
public:
    IDocAttachmentList* NewAttachmentList(CDocData*) override { return new CImportFilesList; }
};

// Binary mode keeps the line ends of the fixture as they are, which matters when the same bytes go
// both into a store and into DirectFields. A name without a file gives an empty string, not a
// failure.
std::string LoadMessage(const std::string& name)
{
    std::ifstream file(std::string(KV_FIXTURES) + "/email/messages/" + name + ".eml", std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A tree of the dialog kept in memory; Uncheck takes "|"-joined paths of item texts.
class CScriptedTree : public IMailboxTree
{
public:
    // An Item is an index into m_items, so it stays valid when the vector grows. The parent is
    // looked up again by index after push_back, because a reference taken before it could dangle.
    // With the root at 0, the first inserted item is 1.
    Item InsertItem(Item parent, const std::string& text, void* data) override
    {
        m_items.push_back({parent, text, data, false, {}});
        const Item item = Item(m_items.size() - 1);
        m_items[size_t(parent)].children.push_back(item);
        return item;
    }
    void SetCheck(Item item, bool checked) override { m_items[size_t(item)].checked = checked; }
    bool GetCheck(Item item) override { return m_items[size_t(item)].checked; }
    std::vector<Item> Children(Item parent) override { return m_items[size_t(parent)].children; }
    void* GetData(Item item) override { return m_items[size_t(item)].data; }
    std::string GetText(Item item) override { return m_items[size_t(item)].text; }

    // Follows the path down from the root and changes the mark of the last item alone, leaving its
    // children as they are: "Inbox|Work" goes from 0 to Inbox, then to Work. If siblings share a
    // text, the last one is taken.
    void Set(const std::string& path, bool checked)
    {
        Item at = 0;
        std::stringstream parts(path);
        for (std::string name; std::getline(parts, name, '|');) {
            Item found = -1;
            for (Item child : m_items[size_t(at)].children)
                if (m_items[size_t(child)].text == name)
                    found = child;
            // A fatal assertion leaves just this method. The caller goes on with its next mark,
            // and the message names the path that did not match.
            ASSERT_GE(found, 0) << path;
            at = found;
        }
        m_items[size_t(at)].checked = checked;
    }
    // "name" for checked items, "-name" for unchecked ones, children in brackets.
    std::string Picture(Item item = 0) const
    {
        std::string text;
        for (Item child : m_items[size_t(item)].children) {
            const auto& entry = m_items[size_t(child)];
            text += (entry.checked ? "" : "-") + entry.text;
            if (!entry.children.empty())
                text += "[" + Picture(child) + "]";
            text += ";";
        }
        return text;
    }

private:
    struct Entry {
        Item parent;
        std::string text;
        void* data;
        bool checked;
        std::vector<Item> children;
    };
    // Entry 0 is the invisible root, present from the start, so that parent 0 is valid for the
    // first InsertItem and for walks that begin at the top.
    std::vector<Entry> m_items{{-1, "", nullptr, false, {}}};
};

// Runs the folder dialog: fills the tree, shows it to seen, changes the marks, presses OK.
ChooseMailboxes Choose(std::string* seen, const std::vector<std::pair<std::string, bool>>& marks = {})
{
    // The marks are copied because the callback runs after Choose has returned, when a default
    // argument is already gone. The string behind seen is held by pointer and must outlive the
    // import.
    return [seen, marks](CMailboxesImport& import) {
        CScriptedTree tree;
        import.FillMailboxTree(tree);
        // Taken before the marks are applied, so seen shows what the import itself proposed from
        // the remembered paths, not what the test chose.
        if (seen)
            *seen = tree.Picture();
        for (const auto& [path, checked] : marks)
            tree.Set(path, checked);
        import.ReadMailboxChecks(tree, 0, std::string());
        // True stands for OK. The test of the cancelled dialog passes its own callback that
        // returns false.
        return true;
    };
}

// Each test gets its own temporary folder and an empty excluded list. The list lives as long as
// the test, so a second import in the same test starts from the marks left by the first.
class MailboxImportTest : public EMailTest
{
protected:
    void SetUp() override
    {
        EMailTest::SetUp();
        // Install hands back the host that was active before. It has to be kept, since TearDown
        // puts it back before m_files goes away with the fixture.
        m_previousFiles = DocumentHost().attachments.Install(&m_files);
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable
        // string, and the name is valid for folder only after the call has succeeded.
        std::string pattern = (fs::temp_directory_path() / "kvimport-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        // The error_code overload does not report file system errors by exception, so the host is
        // still restored after a failed removal. remove_all deletes symbolic links without
        // following them, which the tests with looping links rely on.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        DocumentHost().attachments.Install(m_previousFiles);
        EMailTest::TearDown();
    }

    // Missing parent folders are made on the way, so a test can name a deep path directly. An
    // existing file is replaced. The temporary stream closes at the end of its statement, so the
    // bytes are on disk before an import reads them.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = folder / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // Topics as "caption[children]", e-mails as "@subject" (a "*" when unread or to do).
    static std::string Picture(CElementData* item)
    {
        // The e-mail case must come first: an e-mail has children too, and would otherwise be
        // drawn as a topic full of fields.
        if (CEMailData* mail = item->AsEMail()) {
            CElementData* subject = Child(mail, "Subject");
            // The star makes the state part of each comparison: an unread "hi" gives "@hi*", so an
            // expected picture with "@hi" also demands that the e-mail is read and not to do.
            return "@" + (subject ? TextOf(subject) : std::string()) +
                   (!mail->IsRead() || mail->HasAttr(Attr::Todo) ? "*" : "");
        }
        std::string text = item->GetCaption();
        CCollectionData* topic = item->AsCollection();
        // A topic without children is drawn as its bare caption, so "Trash" in an expected picture
        // means that the topic exists and is empty.
        if (topic && topic->GetChildCount() > 0) {
            text += "[";
            for (int i = 0; i < topic->GetChildCount(); ++i)
                text += (i ? "," : "") + Picture(topic->GetChildAt(i));
            text += "]";
        }
        return text;
    }

    // Every field of an e-mail and of its nested e-mails, with the attachments' names.
    static std::string Fields(CElementData* item, bool raw = true)
    {
        // Flattens an e-mail to one string, so that two of them can be compared with a single
        // EXPECT_EQ. With raw false the original header is left out, at all depths, for messages
        // whose header was changed on delivery.
        std::string text = item->GetCaption() + "{";
        if (CEMailData* mail = item->AsEMail(); mail && raw)
            text += "raw=" + mail->GetRawHeader() + ";";
        CCollectionData* topic = item->AsCollection();
        for (int i = 0; topic && i < topic->GetChildCount(); ++i) {
            CElementData* child = topic->GetChildAt(i);
            // A nested e-mail is written by recursion and skips the field code below, so forwarded
            // messages are compared to their full depth.
            if (child->AsEMail()) {
                text += Fields(child, raw);
                continue;
            }
            text += child->GetCaption() + "=";
            // HTML fields are compared by their markup, so a change in formatting shows up even
            // where the visible text is the same.
            if (auto* html = dynamic_cast<CHTMLField*>(child))
                text += html->GetHtml();
            else if (child->AsDocument())
                text += TextOf(child);
            // Attachments enter the string by name and in list order. Their contents are not part
            // of the comparison.
            if (CDocData* document = child->AsDocument())
                if (IDocAttachmentList* files = document->GetAttachments())
                    for (int id : files->GetIds()) {
                        std::string name;
                        files->GetFileName(id, name);
                        text += "<" + name + ">";
                    }
            text += ";";
        }
        return text + "}";
    }

    // The e-mail of a message read directly, as the receiving reads it.
    std::string DirectFields(const std::string& wire, bool raw = true)
    {
        // This e-mail is never put under root, so it is deleted here once its fields are in the
        // string. The standard fields and the received flag are set before the message is filled
        // in.
        auto* mail = new CEMailData;
        mail->CreateStandardFields(true);
        mail->SetFlag(CEMailData::EF_RECEIVED, true);
        // EXPECT rather than ASSERT: a fatal assertion cannot be used in a function that returns a
        // value, and the delete below has to run after a failure too.
        EXPECT_TRUE(FillEMailFromMessage(*mail, CInternetMessage(wire), GetReceivedSettings()));
        const std::string fields = Fields(mail, raw);
        delete mail;
        return fields;
    }

    static CCollectionData* Topic(CCollectionData* parent, const std::string& caption)
    {
        // Gives null when nothing is found or the match is no collection. The parent is
        // dereferenced, so nested calls need the inner topic to exist.
        CElementData* found = parent->FindChildByCaption(caption, 0, 1, true);
        return found ? found->AsCollection() : nullptr;
    }

    fs::path folder;
    // Goes in and out of the imports: it sets the first marks of the tree and then holds the
    // unchecked paths, joined with "|" as in "Inbox|Work". A path that is checked again disappears
    // from it.
    std::vector<std::string> excluded;

private:
    CImportFilesHost m_files;
    IDocAttachmentHost* m_previousFiles = nullptr;
};

// Names without the ".eml" that LoadMessage adds. Tests pair entry i with the i-th imported
// message, so the order has to stay the same between storing and comparing.
const std::vector<std::string> kCorpus = {"tb_plain_flowed", "gmail_alternative", "tb_mixed_two_files", "koi8r_plain",
                                          "tb_rfc822_three_deep", "uuencode_part", "cp1251_qp_html", "digest"};

} // namespace

TEST_F(MailboxImportTest, AnOutlookExpressStoreBecomesTopicsInReverseFolderOrderWithMessagesInRecordOrder)
{
    // Folders: Inbox (with Work below), Sent, and a news folder that is not offered.
    CDbxBuilder folders(CDbxBuilder::kFolders);
    // The first number is the folder's id and the second that of its parent, with 0 for the top
    // level: Work is 3 below 1, which is Inbox. A braced list is evaluated from left to right, so
    // the records are added in the order written.
    const std::vector<uint32_t> records = {
        folders.AddFolder(1, 0, "Inbox", "Inbox.dbx"), folders.AddFolder(2, 0, "Sent", "Sent Items.dbx"),
        folders.AddFolder(3, 1, "Work", "Work.dbx"), folders.AddFolder(4, 0, "news", "news.dbx", 2)};
    folders.AddFlatTree(0xEC, records);
    Write("store/Folders.dbx", folders.bytes);
    std::vector<std::string> inbox;
    auto messageFile = [&](const std::string& name, const std::vector<std::string>& messages) {
        CDbxBuilder dbx(CDbxBuilder::kMessages);
        std::vector<uint32_t> list;
        // list.size() is read before the push, so the records are numbered 0, 1, 2 and so on. The
        // second value ties the record to what AddMessage returned for its text.
        for (const std::string& text : messages)
            list.push_back(dbx.AddRecord({CDbxBuilder::Number(0, uint32_t(list.size())),
                                          CDbxBuilder::Number(4, dbx.AddMessage(text, 0x200))}));
        dbx.AddFlatTree(0xE4, list);
        Write("store/" + name, dbx.bytes);
    };
    // The texts are kept beside the store, because each imported e-mail is later compared with the
    // same text read directly.
    for (const std::string& name : kCorpus)
        inbox.push_back(LoadMessage(name));
    messageFile("Inbox.dbx", inbox);
    messageFile("Sent Items.dbx", {LoadMessage("koi8r_plain")});
    messageFile("Work.dbx", {LoadMessage("tb_alternative")});

    std::string seen;
    CCollectionData* made = ImportOutlookExpress(*root, (folder / "store").string(), excluded,
                                                 Choose(&seen, {{"Sent", false}}));
    ASSERT_NE(made, nullptr);
    // The tree was pictured before Sent was unchecked, so it appears checked here. The news folder
    // is missing from it.
    EXPECT_EQ(seen, "Inbox[Work;];Sent;");
    EXPECT_EQ(excluded, std::vector<std::string>{"Sent"});
    EXPECT_EQ(made->GetParentElement(), root);
    CCollectionData* inboxTopic = Topic(made, "Inbox");
    ASSERT_NE(inboxTopic, nullptr);
    // Eight messages and the Work topic make nine children.
    ASSERT_EQ(inboxTopic->GetChildCount(), int(kCorpus.size()) + 1);
    // The sub-folder first, then the messages in record order, read and never to do, each as it
    // reads directly.
    EXPECT_EQ(Picture(inboxTopic->GetChildAt(0)), "Work[@Alternative]");
    for (size_t i = 0; i < kCorpus.size(); ++i) {
        // Child 0 is the Work topic, so message i is found at i + 1.
        CEMailData* mail = inboxTopic->GetChildAt(int(i) + 1)->AsEMail();
        ASSERT_NE(mail, nullptr) << kCorpus[i];
        EXPECT_TRUE(mail->IsRead()) << kCorpus[i];
        EXPECT_FALSE(mail->HasAttr(Attr::Todo)) << kCorpus[i];
        EXPECT_EQ(Fields(mail), DirectFields(inbox[i])) << kCorpus[i];
        // Looks at e-mails nested directly in this one, as in forwarded messages: they must have
        // the same read state as the outer e-mail.
        for (int child = 0; child < mail->GetChildCount(); ++child) {
            if (CEMailData* inner = mail->GetChildAt(child)->AsEMail()) {
                EXPECT_TRUE(inner->IsRead() && !inner->HasAttr(Attr::Todo)) << kCorpus[i];
            }
        }
    }
    EXPECT_EQ(Topic(made, "Sent"), nullptr);

    // The next import shows Sent unchecked; checking it again empties the list.
    CCollectionData* again = ImportOutlookExpress(*root, (folder / "store").string(), excluded,
                                                  Choose(&seen, {{"Sent", true}, {"Inbox|Work", false}}));
    ASSERT_NE(again, nullptr);
    // The tree keeps the order of the records, Inbox before Sent, although the topics made from it
    // come out the other way round.
    EXPECT_EQ(seen, "Inbox[Work;];-Sent;");
    EXPECT_EQ(excluded, std::vector<std::string>{"Inbox|Work"});
    // Sibling folders in the reverse of the records; Work left out.
    EXPECT_EQ(Picture(again).substr(0, 22), "Outlook Express[Sent[@");
    EXPECT_EQ(Topic(Topic(again, "Inbox"), "Work"), nullptr);
    // One child fewer than after the first import, because the Work topic is gone and the eight
    // messages are left.
    EXPECT_EQ(Topic(again, "Inbox")->GetChildCount(), int(kCorpus.size()));
}

TEST_F(MailboxImportTest, CheckMarksDecideWhichFolderTopicsAreKept)
{
    struct Case {
        const char* name;
        // Changes made to a tree in which everything starts checked. A folder that is not named
        // keeps its mark.
        std::vector<std::pair<std::string, bool>> marks;
        // An unchecked folder loses its own messages, but its topic stays while a folder below it
        // is kept: with A unchecked, "A[Sub[@Sub],@A]" becomes "A[Sub[@Sub]]". The outermost topic
        // is made even when nothing is checked.
        std::string picture;
    };
    // Each folder holds one message whose subject is the folder's name.
    const std::vector<Case> cases = {
        {"all checked", {}, "Outlook Express[B[@B],A[Sub[@Sub],@A]]"},
        {"a checked folder with an unchecked sub-folder", {{"A|Sub", false}}, "Outlook Express[B[@B],A[@A]]"},
        {"an unchecked folder with a checked sub-folder", {{"A", false}}, "Outlook Express[B[@B],A[Sub[@Sub]]]"},
        {"nothing checked", {{"A", false}, {"A|Sub", false}, {"B", false}}, "Outlook Express"},
    };
    CDbxBuilder folders(CDbxBuilder::kFolders);
    // Sub has id 3 and parent 1, so it lies below A. A and B are siblings and come out in reverse,
    // B first.
    folders.AddFlatTree(0xEC, {folders.AddFolder(1, 0, "A", "a.dbx"), folders.AddFolder(2, 0, "B", "b.dbx"),
                               folders.AddFolder(3, 1, "Sub", "sub.dbx")});
    Write("store/Folders.dbx", folders.bytes);
    for (const char* name : {"A", "B", "Sub"}) {
        CDbxBuilder dbx(CDbxBuilder::kMessages);
        const std::string text = std::string("Subject: ") + name + "\r\nFrom: a@example.org\r\n\r\nbody\r\n";
        dbx.AddFlatTree(0xE4, {dbx.AddRecord({CDbxBuilder::Number(4, dbx.AddMessage(text))})});
        // The folder records name their files in lower case, so "Sub" has to be written as
        // "sub.dbx" to be found where file names are case-sensitive.
        std::string file = name;
        for (char& c : file)
            c = char(std::tolower(c));
        Write("store/" + file + ".dbx", dbx.bytes);
    }
    for (const Case& test : cases) {
        // Without this, the paths unchecked by one case would start unchecked in the next: the
        // third case would still find "A|Sub" left out.
        excluded.clear();
        // Each case adds another topic under root. They do not disturb each other, since the
        // picture is taken from the returned topic.
        CCollectionData* made = ImportOutlookExpress(*root, (folder / "store").string(), excluded, Choose(nullptr, test.marks));
        ASSERT_NE(made, nullptr) << test.name;
        EXPECT_EQ(Picture(made), test.picture) << test.name;
        // Each unchecked mark must leave exactly one remembered path: none for the first case,
        // three for the last. This holds because no case names a folder twice.
        EXPECT_EQ(excluded.size(), size_t(std::count_if(test.marks.begin(), test.marks.end(),
                                                        [](const auto& mark) { return !mark.second; })))
            << test.name;
    }
}

TEST_F(MailboxImportTest, StoresThatCannotBeReadImportNothingAndMessageFilesStayInTheStoreFolder)
{
    // Compared again after the failed and the cancelled imports, to show that none of them left a
    // half-made topic under root.
    const int before = root->GetChildCount();
    // These imports must give up before they ask anything. ADD_FAILURE is used because it does not
    // return, so the callback can still hand back a value.
    auto noDialog = [](CMailboxesImport&) {
        ADD_FAILURE() << "the dialog ran";
        return false;
    };
    // No store, a foreign signature, a folder tree that does not read.
    EXPECT_EQ(ImportOutlookExpress(*root, (folder / "none").string(), excluded, noDialog), nullptr);
    // A well-formed file of the wrong kind: a message store under the name of the folder list.
    CDbxBuilder foreign(CDbxBuilder::kMessages);
    Write("foreign/Folders.dbx", foreign.bytes);
    EXPECT_EQ(ImportOutlookExpress(*root, (folder / "foreign").string(), excluded, noDialog), nullptr);
    CDbxBuilder cyclic(CDbxBuilder::kFolders);
    const uint32_t node = cyclic.AddFlatTree(0xEC, {cyclic.AddFolder(1, 0, "A", "a.dbx")});
    // Writes the node's own offset into the node, so that following it leads back to the same
    // place. The import has to notice this and return null instead of walking on without end.
    cyclic.Put(node + 8, node);
    Write("cyclic/Folders.dbx", cyclic.bytes);
    EXPECT_EQ(ImportOutlookExpress(*root, (folder / "cyclic").string(), excluded, noDialog), nullptr);
    // Cancel imports nothing and keeps the list.
    excluded = {"kept"};
    CDbxBuilder good(CDbxBuilder::kFolders);
    good.AddFlatTree(0xEC, {good.AddFolder(1, 0, "A", "a.dbx")});
    Write("good/Folders.dbx", good.bytes);
    EXPECT_EQ(ImportOutlookExpress(*root, (folder / "good").string(), excluded,
                                   [](CMailboxesImport&) { return false; }),
              nullptr);
    EXPECT_EQ(excluded, std::vector<std::string>{"kept"});
    EXPECT_EQ(root->GetChildCount(), before);

    // Message files outside the store folder, links and folders are never read.
    CDbxBuilder outside(CDbxBuilder::kMessages);
    // The subject "secret" is the tell-tale: if one of the folders below reached this message,
    // "@secret" would show up in the picture.
    outside.AddFlatTree(0xE4, {outside.AddRecord({CDbxBuilder::Number(4, outside.AddMessage("Subject: secret\r\n\r\nx\r\n"))})});
    Write("secret.dbx", outside.bytes);
    Write("hostile/inner/x.dbx", outside.bytes);
    // The link lies in the store folder under an ordinary name, but its target is outside. The
    // folder "dir.dbx" likewise has the name of a message file without being one.
    fs::create_symlink(folder / "secret.dbx", folder / "hostile" / "link.dbx");
    fs::create_directories(folder / "hostile" / "dir.dbx");
    CDbxBuilder hostile(CDbxBuilder::kFolders);
    // In turn: a path that climbs out, an absolute path, a path into a sub-folder written with a
    // backslash, a link, a folder, a folder that is its own parent, and one with id 0. The file
    // behind "inner\x.dbx" exists, so it would be read if the backslash were taken as a separator.
    hostile.AddFlatTree(0xEC, {hostile.AddFolder(1, 0, "Up", "../secret.dbx"), hostile.AddFolder(2, 0, "Abs", (folder / "secret.dbx").string()),
                               hostile.AddFolder(3, 0, "Back", "inner\\x.dbx"), hostile.AddFolder(4, 0, "Link", "link.dbx"),
                               hostile.AddFolder(5, 0, "Dir", "dir.dbx"), hostile.AddFolder(6, 6, "Self", "none.dbx"),
                               hostile.AddFolder(0, 0, "Zero", "none.dbx")});
    Write("hostile/Folders.dbx", hostile.bytes);
    // The list still holds "kept" from above, which matches no folder here, so all the offered
    // folders start checked.
    CCollectionData* made = ImportOutlookExpress(*root, (folder / "hostile").string(), excluded, Choose(nullptr));
    ASSERT_NE(made, nullptr);
    // Six of the seven records become topics, in reverse order and all empty. Self is left out, as
    // its parent chain never reaches the top level.
    EXPECT_EQ(Picture(made), "Outlook Express[Zero,Dir,Link,Back,Abs,Up]");
}

TEST_F(MailboxImportTest, AThunderbirdFolderWithNestedSubFoldersKeepsTheSourceOrder)
{
    const std::string sep = "From - Thu Aug 02 14:10:26 2001\n";
    // Each body tries to split its message: "From here on" follows a blank line but is no
    // separator, one line is 80 characters long, and ">From -" is a quoted separator. A wrong
    // split would add e-mails to the picture.
    auto box = [&](const std::vector<std::string>& subjects) {
        std::string text;
        for (const std::string& subject : subjects)
            text += sep + "Subject: " + subject + "\nFrom: a@example.org\n\nFrom here on\n" + std::string(80, 'x') +
                    "\n>From - Mon Jan 01 10:00:00 2001\n\n";
        return text;
    };
    Write("Local Folders/Inbox", box({"one", "two", "three"}));
    Write("Local Folders/Inbox.msf", "");
    Write("Local Folders/Inbox.sbd/Work", box({"w1", "w2"}));
    Write("Local Folders/Inbox.sbd/Work.msf", "");
    Write("Local Folders/Inbox.sbd/Work.sbd/Deep", box({"d1"}));
    Write("Local Folders/Inbox.sbd/Work.sbd/Deep.msf", "");
    Write("Local Folders/Trash.msf", "");  // its mailbox is missing: an empty topic
    Write("Local Folders/Archive", box({"a1"}));
    Write("Local Folders/Archive.msf", "");
    // A mailbox whose summary is missing is known by its "From " line; other files are no mailboxes.
    Write("Local Folders/NoSummary", box({"found"}));
    Write("Local Folders/msgFilterRules.dat", "version=\"9\"\nlogging=\"no\"\n");
    Write("Local Folders/filterlog.html", "");
    Write("Local Folders/.hidden", box({"hidden"}));
    // An empty file with no summary is still offered as a mailbox, as the tree below shows,
    // whereas the equally empty filterlog.html is not.
    Write("Local Folders/Unsent Messages", "");
    // File names are UTF-8; captions and remembered paths are in the system code page.
    Write("Local Folders/Entw\xc3\xbcrfe", box({"e1"}));
    Write("Local Folders/Entw\xc3\xbcrfe.msf", "");

    std::string seen;
    auto noPicker = [](std::string&) {
        ADD_FAILURE() << "the folder picker ran";
        return false;
    };
    CCollectionData* made = ImportNetscapeMail(*root, (folder / "Local Folders").string(), excluded, noPicker,
                                               Choose(&seen, {{"Local Mail|Inbox|Work", false}}));
    ASSERT_NE(made, nullptr);
    // The folders come sorted by name, whatever the order in which they were written. The filter
    // files and the name that starts with a dot are missing.
    EXPECT_EQ(seen, "Local Mail[Archive;Entw\xfcrfe;Inbox[Work[Deep;];];NoSummary;Trash;Unsent Messages;];");
    EXPECT_EQ(excluded, std::vector<std::string>{"Local Mail|Inbox|Work"});
    // The new topic goes to the end of root, after what was there before.
    EXPECT_EQ(root->GetChildAt(root->GetChildCount() - 1), made);
    // Messages come before sub-folders here, the opposite of the Outlook Express import. Work is
    // unchecked and loses w1 and w2, but stays to hold Deep.
    EXPECT_EQ(Picture(made), "Netscape Messenger[Local Mail[Archive[@a1],Entw\xfcrfe[@e1],Inbox[@one,@two,@three,"
                             "Work[Deep[@d1]]],NoSummary[@found],Trash,Unsent Messages]]");
    CEMailData* first = Topic(Topic(made, "Local Mail"), "Inbox")->GetChildAt(0)->AsEMail();
    ASSERT_NE(first, nullptr);
    // The ">" of the quoted line is kept: the body is taken over as it stands in the mailbox.
    EXPECT_NE(TextOf(Child(first, "Message")).find(">From - Mon Jan 01"), std::string::npos);

    // The second run shows the remembered mark.
    made = ImportNetscapeMail(*root, (folder / "Local Folders").string(), excluded, noPicker,
                              Choose(&seen, {{"Local Mail", false}, {"Local Mail|Inbox", false},
                                             {"Local Mail|Inbox|Work", false}, {"Local Mail|Trash", false},
                                             {"Local Mail|Archive", false}, {"Local Mail|Entw\xfcrfe", false}}));
    EXPECT_EQ(seen, "Local Mail[Archive;Entw\xfcrfe;Inbox[-Work[Deep;];];NoSummary;Trash;Unsent Messages;];");
    ASSERT_NE(made, nullptr);
    // Local Mail, Inbox and Work are unchecked, yet remain as the path to Deep, which is still
    // checked. Archive, Trash and the umlaut folder have nothing below them and vanish, while the
    // empty Unsent Messages stays because it is checked.
    EXPECT_EQ(Picture(made),
              "Netscape Messenger[Local Mail[Inbox[Work[Deep[@d1]]],NoSummary[@found],Unsent Messages]]");
    // Six unchecked folders give six paths. Work was already in the list and is not entered twice.
    EXPECT_EQ(excluded.size(), 6u);
    EXPECT_NE(std::find(excluded.begin(), excluded.end(), "Local Mail|Entw\xfcrfe"), excluded.end());
}

TEST_F(MailboxImportTest, ANetscapeFolderWithoutSummariesOffersTheFolderPickerUntilOneHasThem)
{
    Write("Users/ann/Mail/Inbox", "From - Thu Aug 02 14:10:26 2001\nSubject: hi\n\nx\n");
    Write("Users/ann/Mail/Inbox.snm", "");
    fs::create_directories(folder / "Users" / "bob" / "Mail");
    std::vector<std::string> offered;
    auto picker = [&](std::string& chosen) {
        offered.push_back(chosen);
        // The size is tested after the push, so the first call answers with bob, who has no
        // mailboxes, and the second with ann's folder. The trailing slash checks that such a path
        // is accepted as well.
        chosen = offered.size() == 1 ? (folder / "Users" / "bob").string() : (folder / "Users" / "ann" / "Mail/").string();
        return true;
    };
    CCollectionData* made = ImportNetscapeMail(*root, (folder / "Users").string(), excluded, picker, Choose(nullptr));
    ASSERT_NE(made, nullptr);
    // Asked once for Users and once more for bob. A third call would mean that ann's folder was
    // not accepted.
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_EQ(Picture(made), "Netscape Messenger[Local Mail[Inbox[@hi]]]");

    // Cancelled: nothing.
    const int before = root->GetChildCount();
    EXPECT_EQ(ImportNetscapeMail(*root, (folder / "Users").string(), excluded, [](std::string&) { return false; },
                                 Choose(nullptr)),
              nullptr);
    EXPECT_EQ(root->GetChildCount(), before);
}

TEST_F(MailboxImportTest, AMailFolderWithoutSummariesIsReadByItsMailboxFiles)
{
    // Thunderbird's folder as another program or a copy left it: the ".msf" files gone.
    const std::string sep = "From - Thu Aug 02 14:10:26 2001\n";
    // Neither this mailbox nor Work below it has a summary, so both have to be recognised by their
    // contents, and Inbox.sbd has to be found through its mailbox alone.
    Write("Local Folders/Inbox", sep + "Subject: one\n\nx\n" + sep + "Subject: two\n\ny\n");
    Write("Local Folders/Inbox.sbd/Work", sep + "Subject: w1\n\nz\n");
    Write("Local Folders/popstate.dat", "# POP3 State File\n");
    auto noPicker = [](std::string&) {
        ADD_FAILURE() << "the folder picker ran";
        return false;
    };
    CCollectionData* made =
        ImportNetscapeMail(*root, (folder / "Local Folders").string(), excluded, noPicker, Choose(nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Picture(made), "Netscape Messenger[Local Mail[Inbox[@one,@two,Work[@w1]]]]");

    // A folder without mailboxes says so before the picker comes back.
    fs::create_directories(folder / "empty");
    Write("empty/notes.txt", "no mail here\n");
    CTestMessageHost host;
    std::vector<std::string> shown;
    // The comma expression stores the text and then answers OK, so no real message box is needed
    // and the test can count what was shown.
    host.showMessage = [&](const std::string& text, unsigned) { return shown.push_back(text), Msg::IdOk; };
    int offered = 0;
    EXPECT_EQ(ImportNetscapeMail(*root, (folder / "empty").string(), excluded,
                                 [&](std::string&) { return ++offered, false; }, Choose(nullptr)),
              nullptr);
    // One message and one call of the picker: a cancelled picker ends the import instead of
    // starting another round.
    EXPECT_EQ(offered, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("No mail boxes were found"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find((folder / "empty").string()), std::string::npos) << shown[0];
}

TEST_F(MailboxImportTest, AMaildirWithItsFoldersImportsEveryMessageInDeliveryOrder)
{
    auto message = [](const std::string& subject) {
        return "From: a@example.org\nSubject: " + subject + "\nDate: Thu, 02 Aug 2001 14:10:26 +0000\n\nbody\n";
    };
    // The inbox: delivered (new/) and seen (cur/, with flags) messages; tmp/ is mail being delivered.
    Write("Maildir/cur/1000000002.M1P1.host:2,S", message("second"));
    // Written after "second" and into the other sub-folder, but with the earlier time in its name.
    // It must come first, so cur and new have to be merged before sorting.
    Write("Maildir/new/1000000001.M1P1.host", message("first"));
    Write("Maildir/new/1000000003.M99999P1.host", message("third"));
    // Has the same seconds as "third", so the number after M decides, and by value: 99999 is
    // before 123456, while a comparison as text would put "M123456" first.
    Write("Maildir/new/1000000003.M123456P1.host", message("fourth"));
    Write("Maildir/tmp/1000000004.M1P1.host", message("being delivered"));
    Write("Maildir/dovecot-uidlist", "3 V1 N4\n");
    Write("Maildir/subscriptions", "Sent\n");
    // Maildir++ folders, one below another, and one whose parent level has no folder of its own.
    Write("Maildir/.Sent/cur/1000000010.M1P1.host:2,S", message("sent"));
    fs::create_directories(folder / "Maildir/.Sent/new");
    Write("Maildir/.Lists/new/1000000020.M1P1.host", message("list"));
    fs::create_directories(folder / "Maildir/.Lists/cur");
    Write("Maildir/.Lists.kernel/new/1000000021.M1P1.host", message("patch"));
    fs::create_directories(folder / "Maildir/.Lists.kernel/cur");
    // There is no ".Old" folder, so the topic Old is made just to hold 2019 and has no messages of
    // its own.
    Write("Maildir/.Old.2019/cur/1000000030.M1P1.host:2,S", message("old"));
    fs::create_directories(folder / "Maildir/.Old.2019/new");
    // A folder that is no maildir and a link out of the chosen folder are not read.
    Write("Maildir/.Junk/readme", "x");
    Write("outside/cur/1000000040.M1P1.host", message("outside"));
    fs::create_directories(folder / "outside/new");
    // The target is a proper maildir, so it is left out for lying outside the chosen folder and
    // not for its shape.
    fs::create_symlink(folder / "outside", folder / "Maildir" / ".Linked");

    std::string seen;
    CCollectionData* made = ImportMaildir(*root, (folder / "Maildir").string(), excluded,
                                          [](std::string&) { return false; }, Choose(&seen));
    ASSERT_NE(made, nullptr);
    // The messages of the chosen folder itself appear as Inbox, and the dots in the folder names
    // become levels: ".Lists.kernel" is kernel below Lists.
    EXPECT_EQ(seen, "Maildir[Inbox;Lists[kernel;];Old[2019;];Sent;];");
    EXPECT_EQ(Picture(made), "Maildir[Inbox[@first,@second,@third,@fourth],Lists[@list,kernel[@patch]],Old[2019[@old]],"
                             "Sent[@sent]]");

    // Unchecked folders are left out and remembered.
    made = ImportMaildir(*root, (folder / "Maildir").string(), excluded, [](std::string&) { return false; },
                         Choose(&seen, {{"Maildir|Inbox", false}, {"Maildir|Lists", false}}));
    ASSERT_NE(made, nullptr);
    // Inbox disappears. Lists loses its own message but stays because kernel is still checked.
    EXPECT_EQ(Picture(made), "Maildir[Lists[kernel[@patch]],Old[2019[@old]],Sent[@sent]]");
    EXPECT_EQ(excluded, (std::vector<std::string>{"Maildir|Inbox", "Maildir|Lists"}));

    // A folder that is no maildir: said, then the picker.
    CTestMessageHost host;
    std::vector<std::string> shown;
    host.showMessage = [&](const std::string& text, unsigned) { return shown.push_back(text), Msg::IdOk; };
    std::vector<std::string> offered;
    // The chosen folder is the "new" part of a maildir, which is no maildir in itself. The message
    // is shown once and the picker asked once, then cancelling gives null.
    EXPECT_EQ(ImportMaildir(*root, (folder / "outside" / "new").string(), excluded,
                            [&](std::string& chosen) { return offered.push_back(chosen), false; }, Choose(nullptr)),
              nullptr);
    EXPECT_EQ(offered.size(), 1u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("no Maildir folder"), std::string::npos) << shown[0];
}

TEST_F(MailboxImportTest, MailDeliveredByDovecotLdaIntoAMaildirImportsAsTheSameMessages)
{
    const char* lda = "/usr/lib/dovecot/dovecot-lda";
    KV_REQUIRE_TOOL(access(lda, X_OK) == 0, "dovecot-lda (dovecot-core)");
    const fs::path mail = folder / "Maildir";
    fs::create_directories(mail);
    // mkdtemp creates the folder for its owner alone. The delivery may run as another user, who
    // has to reach the configuration and write both the mail and the log.
    fs::permissions(folder, fs::perms::all);
    fs::permissions(mail, fs::perms::all);
    const std::string config = Write("dovecot.conf", "mail_location = maildir:" + mail.string() + "\nlog_path = " +
                                                         (folder / "lda.log").string() + "\n");
    const std::vector<std::string> corpus = kCorpus;
    for (const std::string& name : corpus) {
        const std::string file = (std::string(KV_FIXTURES) + "/email/messages/" + name + ".eml");
        // For root the command drops to the user nobody. Otherwise it keeps the current user and
        // sets USER from id, so that it does not depend on the environment of the test run.
        const std::string user = geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups env USER=nobody "
                                                : "env USER=\"$(id -un)\" ";
        const std::string command = user + "HOME='" + folder.string() + "' " + lda + " -c '" + config +
                                    "' -f sender@example.org < '" + file + "'";
        // Each delivery ends before the next begins, so the order of delivery is that of the
        // corpus. The comparison by index at the end rests on this.
        ASSERT_EQ(std::system(command.c_str()), 0) << name;
    }
    CCollectionData* made =
        ImportMaildir(*root, mail.string(), excluded, [](std::string&) { return false; }, Choose(nullptr));
    ASSERT_NE(made, nullptr);
    CCollectionData* inbox = Topic(made, "Inbox");
    ASSERT_NE(inbox, nullptr);
    ASSERT_EQ(inbox->GetChildCount(), int(corpus.size()));
    for (size_t i = 0; i < corpus.size(); ++i)
        EXPECT_EQ(Fields(inbox->GetChildAt(int(i)), false), DirectFields(LoadMessage(corpus[i]), false)) << corpus[i];
}

TEST_F(MailboxImportTest, LinksOutOfTheChosenFolderAreNotFollowed)
{
    const std::string message = "From - Thu Aug 02 14:10:26 2001\nSubject: outside\n\nx\n";
    Write("outside/Secret", message);
    Write("outside/Secret.msf", "");
    Write("mail/Inbox", "From - Thu Aug 02 14:10:26 2001\nSubject: inside\n\nx\n");
    Write("mail/Inbox.msf", "");
    // The summary makes the folder appear in the tree, while its mailbox file is a link that leads
    // outside, so the topic must stay empty.
    Write("mail/Linked.msf", "");
    fs::create_symlink(folder / "outside" / "Secret", folder / "mail" / "Linked");
    Write("mail/Away.msf", "");
    // Here the folder of sub-folders is the link. If it were followed, Secret would be listed
    // below Away.
    fs::create_symlink(folder / "outside", folder / "mail" / "Away.sbd");
    // A sub-folder that leads back into itself.
    Write("mail/Loop.msf", "");
    // Following this link would offer the same folders again below Loop, without end.
    fs::create_symlink(folder / "mail", folder / "mail" / "Loop.sbd");
    // Inside links are followed.
    fs::create_symlink(folder / "mail" / "Inbox", folder / "mail" / "Alias");
    Write("mail/Alias.msf", "");
    // Opening a pipe for reading waits until someone writes to it, so the import must look at the
    // kind of file before opening it, or the test would hang here.
    mkfifo((folder / "mail" / "Pipe").c_str(), 0600);
    Write("mail/Pipe.msf", "");
    std::string seen;
    CCollectionData* made = ImportNetscapeMail(*root, (folder / "mail").string(), excluded,
                                               [](std::string&) { return false; }, Choose(&seen));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(seen, "Local Mail[Alias;Away;Inbox;Linked;Loop;Pipe;];");
    EXPECT_EQ(Picture(made), "Netscape Messenger[Local Mail[Alias[@inside],Away,Inbox[@inside],Linked,Loop,Pipe]]");
}

TEST_F(MailboxImportTest, MailDeliveredByDovecotLdaImportsAsTheSameMessages)
{
    const char* lda = "/usr/lib/dovecot/dovecot-lda";
    KV_REQUIRE_TOOL(access(lda, X_OK) == 0, "dovecot-lda (dovecot-core)");
    const fs::path mail = folder / "lda";
    fs::create_directories(mail);
    fs::permissions(folder, fs::perms::all);
    fs::permissions(mail, fs::perms::all);
    // INBOX is set to a file of its own, so that the deliveries are appended to one mailbox with
    // the name the import will show.
    const std::string config = Write("dovecot.conf", "mail_location = mbox:" + mail.string() + ":INBOX=" +
                                                         (mail / "Inbox").string() + "\nlog_path = " +
                                                         (folder / "lda.log").string() + "\n");
    std::vector<std::string> corpus = kCorpus;
    corpus.push_back("tb_forward_inline_html");
    for (const std::string& name : corpus) {
        const std::string file = (std::string(KV_FIXTURES) + "/email/messages/" + name + ".eml");
        // dovecot delivers no mail as root.
        const std::string user = geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups env USER=nobody "
                                                : "env USER=\"$(id -un)\" ";
        const std::string command = user + "HOME='" + folder.string() + "' " + lda + " -c '" + config +
                                    "' -f sender@example.org < '" + file + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << name;
    }
    // Added after the deliveries, so that the mailbox has its summary and is found without the
    // picker.
    Write("lda/Inbox.msf", "");
    CCollectionData* made = ImportNetscapeMail(*root, mail.string(), excluded, [](std::string&) { return false; },
                                               Choose(nullptr));
    ASSERT_NE(made, nullptr);
    CCollectionData* inbox = Topic(Topic(made, "Local Mail"), "Inbox");
    ASSERT_NE(inbox, nullptr);
    ASSERT_EQ(inbox->GetChildCount(), int(corpus.size()));
    for (size_t i = 0; i < corpus.size(); ++i) {
        // dovecot adds header lines of its own: everything but the raw header must match.
        EXPECT_EQ(Fields(inbox->GetChildAt(int(i)), false), DirectFields(LoadMessage(corpus[i]), false)) << corpus[i];
    }
}

TEST_F(MailboxImportTest, ThunderbirdsDefaultProfileGivesItsLocalFolders)
{
    struct Case {
        const char* name;
        // Written to profiles.ini as it stands, so the cases also cover both kinds of line end and
        // entries with no IsRelative, which count as relative.
        std::string ini;
        std::string expected;  // relative to the profiles folder, empty for none
    };
    // The first case sets two defaults against each other: Install1 names b.release while Profile0
    // has Default=1, and the install wins. With two profiles and no default the result is empty
    // rather than a guess.
    const std::vector<Case> cases = {
        {"the install default", "[Install1]\nDefault=b.release\n\n[Profile0]\nName=a\nIsRelative=1\nPath=a.default\nDefault=1\n\n"
                                "[Profile1]\nName=b\nIsRelative=1\nPath=b.release\n",
         "b.release"},
        {"the profile marked default", "[Profile0]\r\nPath=a.default\r\n\r\n[Profile1]\r\nPath=b.release\r\nDefault=1\r\n", "b.release"},
        {"the only profile", "[General]\nStartWithLastProfile=1\n[Profile0]\nPath=a.default\n", "a.default"},
        {"two profiles, none default", "[Profile0]\nPath=a.default\n[Profile1]\nPath=b.release\n", ""},
        {"an absolute path", "[Profile0]\nIsRelative=0\nPath=" + (folder / "elsewhere").string() + "\n", "elsewhere"},
        {"a profile without local folders", "[Profile0]\nPath=c.empty\n", ""},
    };
    for (const char* profile : {"a.default", "b.release"})
        fs::create_directories(folder / ".thunderbird" / profile / "Mail" / "Local Folders");
    // The profile folder exists but has no "Mail/Local Folders" below it, so the result must
    // depend on that folder and not on the profile alone.
    fs::create_directories(folder / ".thunderbird" / "c.empty");
    fs::create_directories(folder / "elsewhere" / "Mail" / "Local Folders");
    // Asked before profiles.ini is written: a missing file gives an empty result.
    EXPECT_EQ(FindThunderbirdLocalFolders(folder.string()), "");
    for (const Case& test : cases) {
        Write(".thunderbird/profiles.ini", test.ini);
        // The absolute profile lies directly in the test folder, the relative ones below
        // ".thunderbird", so the expected path starts from a different base.
        const fs::path base = test.expected == "elsewhere" ? folder : folder / ".thunderbird";
        EXPECT_EQ(FindThunderbirdLocalFolders(folder.string()),
                  test.expected.empty() ? "" : (base / test.expected / "Mail" / "Local Folders").string())
            << test.name;
    }
}
