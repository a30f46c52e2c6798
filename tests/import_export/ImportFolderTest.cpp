// The folder import: a file manager changed into a topic of the items its files make, through
// the Convert Into Topic command, with the dialog's choices asked once a run and kept.
#include "import_export/ImportFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "attachments/AttachmentData.h"
#include "attachments/AttachmentsHost.h"
#include "commands/ChangeType.h"
#include "database/DatabaseFixture.h"
#include "elements/ConversionRun.h"
#include "import_export/ImportExportHost.h"
#include "support/TestMessageHost.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

namespace fs = std::filesystem;
// Drives the whole conversion, from the command on a current item to the finished topic, against a
// real folder on disk. The fixture writes the sample files and puts a scripted dialog and an
// adapter into the host slots, and the adapter hands the request on to ConvertFolderToTopic. A
// test sets the dialog's answer first, runs the conversion, then compares root's children, the
// recorded dialogs and theAppSettings. The slots and the settings outlive a test, so TearDown
// empties the slots and puts the settings back.
constexpr int kConvertIntoTopic = 805;

// Answers the options dialog from a script. Because a cancelled call is recorded too, shown.size()
// counts how often the dialog was opened, not how often it was accepted.
class CFolderDialogAnswers : public IImportDialogs
{
public:
    bool ChooseFolderImportOptions(CFolderImportChoice& choice) override
    {
        // Recorded before the overwrite below, so shown keeps the values the dialog opened with
        // and not the answer.
        shown.push_back(choice);
        if (!ok)
            return false;
        choice = answer;
        return true;
    }
    std::vector<CFolderImportChoice> shown;
    CFolderImportChoice answer;
    bool ok = true;
};

// Joins the slot in AttachmentsHost to the function under test, so the command reaches
// ConvertFolderToTopic without the application's own installation.
class CFolderImportAdapter final : public IFolderImport
{
public:
    int ImportFolderAsTopic(CFolderLinkData& link) override { return ConvertFolderToTopic(link); }
};

class ImportFolderTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        RegisterFileLinks();
        RegisterAttachmentItems();
        // The slots get the addresses of fixture members, which is why TearDown must empty them
        // before the fixture is destroyed.
        ImportExportHost().importDialogs.Install(&dialogs);
        AttachmentsHost().folderImport.Install(&adapter);
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
        m_dir = fs::path(m_folder) / "Shared docs";
        // Creates the parent folders as well. It has to precede the Write calls, because an
        // ofstream does not create a missing folder.
        fs::create_directories(m_dir / "sub");
        // The names cover the different outcomes: the text and RTF files can become documents,
        // b.doc ends as an attachment, and sub/inner.txt shows whether the subfolder is entered.
        Write("a.txt", "alpha text");
        Write("b.doc", "plan");
        Write("c.rtf", "{\\rtf1\\ansi {\\b bold} words\\par}");
        Write("sub/inner.txt", "inner text");
        // Taken before a conversion runs, since an accepted dialog writes its choices into
        // theAppSettings.
        m_saved = theAppSettings;
    }
    void TearDown() override
    {
        theAppSettings.importSubfolders = m_saved.importSubfolders;
        theAppSettings.importFolderOptions = m_saved.importFolderOptions;
        AttachmentsHost().folderImport.Uninstall();
        ImportExportHost().importDialogs.Uninstall();
        TopicsHost().fileLinks.Uninstall();
        ElementsHost().selectorFiles.Uninstall();
        DatabaseTest::TearDown();
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and is complete when the folder is scanned.
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }
    CFileManagerData* AddManager()
    {
        auto* manager = new CFileManagerData;
        // The qualified name calls the base class's SetCaption directly and bypasses any override
        // in the file manager.
        manager->CElementData::SetCaption("Shared docs");
        EXPECT_GE(root->AppendChild(manager), 0);
        manager->SetFolderPath(m_dir.string());
        return manager;
    }
    // The file names in the order the folder lists them.
    std::vector<std::string> Listing(bool folders)
    {
        CFolderLinkData::CSearchFolder tree(m_dir.string());
        // The expected order comes from a scan of the same folder, so the tests need no fixed
        // order of file names.
        tree.Scan(false, false, nullptr);
        std::vector<std::string> names;
        if (folders)
            for (const auto& folder : tree.folders)
                names.push_back(folder->name);
        else
            for (const auto& file : tree.files)
                names.push_back(file->name);
        return names;
    }
    // The command on the item, as the main window runs it.
    void ConvertIntoTopic(CElementData* item)
    {
        // The command receives an empty scope and no item, so it can only find its target through
        // the current item. This call has to come first.
        item->MakeCurrent(false, false, 0);
        OnChangeType(CCommandScope{}, kConvertIntoTopic);
    }
    CCollectionData* OnlyTopic()
    {
        // EXPECT and not ASSERT, because ASSERT needs a function returning void. A wrong count or
        // type ends as null, which the callers test before going on.
        EXPECT_EQ(root->GetChildCount(1), 1);
        CElementData* child = root->GetChildCount(1) == 1 ? root->GetChild(0, 1) : nullptr;
        return child && child->GetTypeCode() == ET_TOPIC ? child->AsCollection() : nullptr;
    }
    // Finds a child by caption, so a test need not know its position. The first match wins, and
    // null means there is none.
    static CElementData* ChildNamed(CCollectionData* topic, const std::string& caption)
    {
        for (int i = 0; i < topic->GetChildCount(1); ++i)
            if (topic->GetChild(i, 1)->GetCaption() == caption)
                return topic->GetChild(i, 1);
        return nullptr;
    }

    fs::path m_dir;
    CFolderDialogAnswers dialogs;
    CFolderImportAdapter adapter;
    CTestMessageHost messages;
    std::vector<std::string> shown;
    CAppSettings m_saved;
};

// Takes stored options to a dialog choice and back, to show that the two functions agree and which
// values are normalized on the way.
TEST(FolderImportChoiceTest, TheDialogShowsAndStoresTheModeBits)
{
    struct Case {
        unsigned options;
        bool importFiles;
        int nonImported;
        unsigned stored;
    };
    // The low two bits pick the fate of the other files: 61 is 60 + 1 and gives Attachments, 62 is
    // 60 + 2 and gives FileLinks. Two rows do not come back unchanged: 3 reads as Attachments and
    // is stored as 1, and 8, just one of the bits in 60, switches file import on and is stored as
    // the full 60.
    const Case cases[] = {
        {60, true, CFolderImportChoice::Ignore, 60},      {61, true, CFolderImportChoice::Attachments, 61},
        {62, true, CFolderImportChoice::FileLinks, 62},   {3, false, CFolderImportChoice::Attachments, 1},
        {0x08, true, CFolderImportChoice::Ignore, 60},    {2, false, CFolderImportChoice::FileLinks, 2},
        {0, false, CFolderImportChoice::Ignore, 0},
    };
    for (const Case& c : cases) {
        const CFolderImportChoice choice = FolderImportChoiceOf(false, c.options);
        EXPECT_EQ(choice.importFiles, c.importFiles) << c.options;
        EXPECT_EQ(choice.nonImported, c.nonImported) << c.options;
        EXPECT_EQ(FolderImportOptionsOf(choice), c.stored) << c.options;
    }
}

TEST_F(ImportFolderTest, FileLinksOnlyGiveATopicInReverseListingOrderThatOneUndoTakesBack)
{
    CFileManagerData* manager = AddManager();
    // Read before the conversion, because the topic then takes the manager's place in root and
    // must carry the same stamp.
    const uint32_t stamp = manager->GetStamp();
    dialogs.answer = {false, false, CFolderImportChoice::FileLinks};
    ConvertIntoTopic(manager);

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].subfolders); // the defaults: 1 and 60
    EXPECT_TRUE(dialogs.shown[0].importFiles);
    EXPECT_EQ(dialogs.shown[0].nonImported, CFolderImportChoice::Ignore);
    EXPECT_EQ(theAppSettings.importSubfolders, 0);
    // Only FileLinks was chosen, with file import off, so the stored value is 2 with none of the
    // bits of 60.
    EXPECT_EQ(theAppSettings.importFolderOptions, 2u);

    CCollectionData* topic = OnlyTopic();
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->GetCaption(), "Shared docs");
    EXPECT_EQ(topic->GetStamp(), stamp);
    std::vector<std::string> listing = Listing(false);
    // A listing of a, b, c is expected as c, b, a in the topic.
    std::reverse(listing.begin(), listing.end());
    std::vector<std::string> captions;
    for (int i = 0; i < topic->GetChildCount(1); ++i) {
        auto* link = dynamic_cast<CFileLinkData*>(topic->GetChild(i, 1));
        ASSERT_NE(link, nullptr) << i;
        // Rebuilding the path from the caption shows that the caption is the full file name,
        // extension included.
        EXPECT_EQ(link->GetPath(), (m_dir / link->GetCaption()).string());
        captions.push_back(link->GetCaption());
    }
    EXPECT_EQ(captions, listing);

    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(root->GetChildCount(1), 1);
    // Undo is checked by the kind of the item and not by its address, so it may bring back a
    // different object.
    EXPECT_TRUE(root->GetChild(0, 1)->AsFolderLink() && root->GetChild(0, 1)->AsFolderLink()->IsFileManager());
}

TEST_F(ImportFolderTest, FilesBecomeItemsTheRestAttachmentsAndSubfoldersTopics)
{
    CFileManagerData* manager = AddManager();
    dialogs.answer = {true, true, CFolderImportChoice::Attachments};
    ConvertIntoTopic(manager);
    CCollectionData* topic = OnlyTopic();
    ASSERT_NE(topic, nullptr);
    // Files first, then the subfolder's topic at the front.
    ASSERT_EQ(topic->GetChildCount(1), 4);
    // Three files and one subfolder make the four children.
    EXPECT_EQ(topic->GetChild(0, 1)->GetCaption(), "sub");

    CElementData* text = ChildNamed(topic, "a.txt");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->AsDocument(), nullptr);
    // Compares just the 10 characters of "alpha text", so whatever the document adds after them
    // does not matter.
    EXPECT_EQ(text->AsDocument()->GetTextRef().substr(0, 10), "alpha text");
    CElementData* rtf = ChildNamed(topic, "c.rtf");
    ASSERT_NE(rtf, nullptr);
    ASSERT_NE(rtf->AsDocument(), nullptr);
    EXPECT_NE(rtf->AsDocument()->GetTextRef().find("words"), std::string::npos);
    CElementData* doc = ChildNamed(topic, "b.doc");
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->AsAttachment(), nullptr);
    // The right item type is not enough: the item must also hold an attachment.
    ASSERT_NE(doc->AsAttachment()->GetAttachment(), nullptr);

    CElementData* sub = ChildNamed(topic, "sub");
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub->AsCollection(), nullptr);
    ASSERT_EQ(sub->AsCollection()->GetChildCount(1), 1);
    EXPECT_EQ(sub->AsCollection()->GetChild(0, 1)->GetCaption(), "inner.txt");
    // The choice to import files applies inside the subfolder too, so inner.txt is a document
    // there.
    EXPECT_NE(sub->AsCollection()->GetChild(0, 1)->AsDocument(), nullptr);
}

TEST_F(ImportFolderTest, TheDialogIsAskedOnceARunAndItsCancelChangesNothing)
{
    CFileManagerData* first = AddManager();
    dialogs.ok = false;
    ConvertIntoTopic(first);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    ASSERT_EQ(root->GetChildCount(1), 1);
    // After a cancel the very same object is still in place, so first can be used again below.
    EXPECT_EQ(root->GetChild(0, 1), first);
    EXPECT_EQ(theAppSettings.importFolderOptions, 60u);

    // One run over two file managers asks once.
    CFileManagerData* second = AddManager();
    dialogs.ok = true;
    dialogs.answer = {false, false, CFolderImportChoice::Ignore};
    // The counter tells runs apart. The command raises it by one, while the direct call on the
    // second manager stays inside that run and so finds the answer already given.
    const int run = GetConversionRun();
    ConvertIntoTopic(first);
    ASSERT_EQ(GetConversionRun(), run + 1);
    EXPECT_EQ(second->ChangeIntoWithClones(ET_TOPIC, 0), 1);
    // One dialog from the cancelled attempt plus one for this run of two managers.
    EXPECT_EQ(dialogs.shown.size(), 2u);
    ASSERT_EQ(root->GetChildCount(1), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(root->GetChild(i, 1)->GetTypeCode(), ET_TOPIC);
        // Mode 0 leaves every file out.
        EXPECT_EQ(root->GetChild(i, 1)->AsCollection()->GetChildCount(1), 0);
    }
}

TEST_F(ImportFolderTest, AReadOnlyFileManagerAndAFolderLinkOutsideOneStayAsTheyAre)
{
    CFileManagerData* manager = AddManager();
    manager->SetReadOnly(true);
    // The result is 1 although nothing was converted, so the return value alone does not tell a
    // caller that a topic was made.
    EXPECT_EQ(ConvertFolderToTopic(*manager), 1);
    // The refusal comes before the dialog, so the user is not asked about a folder that cannot be
    // converted.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(root->GetChild(0, 1), manager);

    auto* link = new CFolderLinkData;
    link->CElementData::SetCaption("Loose");
    ASSERT_GE(root->AppendChild(link), 0);
    link->SetFolderPath(m_dir.string());
    // The link's parent is root and not a file manager, and that is enough to leave it alone.
    EXPECT_EQ(ConvertFolderToTopic(*link), 1);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(root->GetChildCount(1), 2);
}

} // namespace
