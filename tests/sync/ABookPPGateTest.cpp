// The handheld Address Book's two steps: the desktop file marked against the conduit's backup,
// first exchanges, the address book made and replaced, the rows' conversions and the failures
// that leave the database as it was.
#include "sync/PalmGateFixture.h"

#include "sync/ABookPPGate.h"
#include "sync/SyncCommands.h"

namespace {

namespace fs = std::filesystem;

// Runs the two steps against real files and the address book in g_pHandheldAddressBook. Each step
// gets a gate made for that call, so what one step leaves for the next lies in the files and the
// database, not in the gate.
class ABookGateTest : public PalmGateTest
{
protected:
    // The tests expect 2 from a step that did its work, also when that work was only to remove the
    // files, and 4 from a step that failed.
    static std::uint32_t Step1(const std::string& path) { return CABookPPGate().WritePalmFile(path); }
    static std::uint32_t Step2(const std::string& path) { return CABookPPGate().ReadPalmFile(path); }
    // A row with its five phone types set (Work, Home, Fax, Other, Email), as the handheld
    // records of PhonesSet carry them.
    static int Row(CDatabaseData* database, const std::string& last, uint32_t id,
                   std::vector<std::pair<std::string, std::string>> more = {})
    {
        // The order is that of the handheld's label numbers: Work is 0, Home 1, Fax 2, Other 3 and
        // Email 4. PhonesSet gives phone n the label n, so row and record agree. A type left unset
        // would be exported as 65535 and make an unchanged row look changed.
        static const char* const types[] = {"Work", "Home", "Fax", "Other", "Email"};
        std::vector<std::pair<std::string, std::string>> cells{{"Last Name", last}, {"Display phone", "Phone 1"}};
        for (int n = 1; n <= 5; ++n)
            cells.push_back({"Phone type " + std::to_string(n), types[n - 1]});
        cells.insert(cells.end(), more.begin(), more.end());
        return AddRow(database, cells, id);
    }
    static CDesktopAddressBytes PhonesSet(uint32_t id, const std::string& last)
    {
        CDesktopAddressBytes r = Address(id, last);
        for (int n = 0; n < 5; ++n)
            r.labels[n] = n;
        return r;
    }
    static const CAddressRecord& Record(const CCDKAddrTable& table, int index)
    {
        // The cast is unchecked and the pointer is dereferenced at once, so the index has to name
        // an existing record of the table.
        return *static_cast<const CAddressRecord*>(table.GetCustomRecord(index));
    }
};

// Just the last extension goes, and a dot in a folder's name is none: /h/a.b.c becomes /h/a.b.BAK,
// while /h/x.y/file keeps its whole path and gains .BAK.
TEST_F(ABookGateTest, TheBackupIsTheFileNameWithoutItsExtensionAndBak)
{
    const struct {
        const char* file;
        const char* backup;
    } cases[] = {
        {"/h/User1/address/address.dat", "/h/User1/address/address.BAK"},
        {"/h/x.y/file", "/h/x.y/file.BAK"},
        {"/h/file", "/h/file.BAK"},
        {"/h/a.b.c", "/h/a.b.BAK"},
    };
    for (const auto& c : cases) {
        CABookPPGate gate;
        gate.SetFileName(c.file);
        EXPECT_EQ(gate.GetBackupFileName(), c.backup) << c.file;
    }
}

TEST_F(ABookGateTest, AnExportIsMarkedAgainstTheBackup)
{
    CDatabaseData* database = AddressBook(true);
    Row(database, "Adams", 1);
    Row(database, "Baker", 2);
    Row(database, "Clark", 0);
    Row(database, "Dent", 1);  // an ID already taken
    // The backup's Baker has a first name that the row lacks; this one differing field has to be
    // enough to mark the row as changed.
    CDesktopAddressBytes oldBaker = PhonesSet(2, "Baker");
    oldBaker.firstName = "Bob";
    WriteAddressFile(m_addrBak, {PhonesSet(1, "Adams"), oldBaker, PhonesSet(4, "Evans")});

    ASSERT_EQ(Step1(m_addr), 2u);
    // Each entry is a name and its status. Adams equals its backup record: 0. Baker differs: 2.
    // Clark has no ID, and Dent repeats the ID that Adams holds, so both count as new: 1. Evans is
    // in the backup without a row and is added after the rows as deleted: 4.
    EXPECT_EQ(Marks(m_addr), (std::vector<std::string>{"Adams:0", "Baker:2", "Clark:1", "Dent:1", "Evans:4"}));
    CCDKAddrTable file;
    ASSERT_EQ(file.ReadFromFile(m_addr), 0);
    const std::uint32_t clark = Record(file, 2).GetID();
    const std::uint32_t dent = Record(file, 3).GetID();
    // Read as a signed number, so an ID of 0x80000000 or above fails here as well as 0.
    EXPECT_GT(std::int32_t(clark), 0);
    EXPECT_GT(std::int32_t(dent), 0);
    EXPECT_NE(clark, 1u);
    EXPECT_NE(dent, 1u);
    // The two new records must also differ from each other, or one ID would stand for two rows at
    // the next exchange.
    EXPECT_NE(clark, dent);
    EXPECT_EQ(Record(file, 4).GetID(), 4u);
    // The backup's categories go with the file.
    ASSERT_NE(file.GetCategoryMgr(), nullptr);
    // Index 2 and ID 12 are different numbers, so a mix-up of the two would show here.
    ASSERT_NE(file.GetCategoryMgr()->GetByIndex(2), nullptr);
    EXPECT_EQ(file.GetCategoryMgr()->GetByIndex(2)->GetName(), "Personal");
    EXPECT_EQ(file.GetCategoryMgr()->GetByIndex(2)->GetID(), 12u);
}

// An empty book is still a synchronised one: with the flag set and a backup present this is no
// first exchange, so the missing rows count as deletions.
TEST_F(ABookGateTest, AnEmptyAddressBookMarksEveryBackupRecordDeleted)
{
    AddressBook(true);
    WriteAddressFile(m_addrBak, {Address(5, "One"), Address(6, "Two")});
    ASSERT_EQ(Step1(m_addr), 2u);
    EXPECT_EQ(Marks(m_addr), (std::vector<std::string>{"One:4", "Two:4"}));
}

// A normal export needs both the sync flag and the backup. Each pass takes one of them away, and
// either lack alone must lead to the same result: success, both files gone and the flag off.
TEST_F(ABookGateTest, AFirstExchangeWritesNothingAndRemovesTheFiles)
{
    // Never synchronised; then synchronised but the conduit's backup is gone.
    for (const bool synced : {false, true}) {
        g_pHandheldAddressBook = nullptr;
        CDatabaseData* database = AddressBook(synced);
        Row(database, "Adams", 1);
        // An old desktop file has to exist beforehand, or its removal could not be seen.
        WriteAddressFile(m_addr, {Address(1, "Old")});
        // The second pass writes no backup and relies on the first pass having removed the one
        // written here.
        if (!synced)
            WriteAddressFile(m_addrBak, {Address(1, "Old")});
        EXPECT_EQ(Step1(m_addr), 2u) << synced;
        EXPECT_FALSE(Exists(m_addr)) << synced;
        EXPECT_FALSE(Exists(m_addrBak)) << synced;
        EXPECT_FALSE(database->GetSyncFlag()) << synced;
    }
    // Without any address book nothing is made by the first step.
    g_pHandheldAddressBook = nullptr;
    WriteAddressFile(m_addr, {Address(1, "Old")});
    // Having no address book is no failure for this step: it still answers 2 and removes the old
    // file.
    EXPECT_EQ(Step1(m_addr), 2u);
    EXPECT_FALSE(Exists(m_addr));
    EXPECT_EQ(g_pHandheldAddressBook, nullptr);
}

TEST_F(ABookGateTest, TheSecondStepMakesTheAddressBookAndTakesTheLiveRecords)
{
    CDesktopAddressBytes deleted = Address(3, "Deleted");
    deleted.status = 4;
    CDesktopAddressBytes archived = Address(4, "Archived");
    archived.status = 8;
    // The third argument is the category's index. The file knows 0 to 2, so 9 belongs to no
    // category and its record is left out, though its status is that of a live one.
    WriteAddressFile(m_addr, {Address(1, "Adams", 1), Address(2, "Baker", 2), deleted, archived,
                              Address(5, "Nowhere", 9)});
    ASSERT_EQ(Step2(m_addr), 2u);
    CDatabaseData* database = g_pHandheldAddressBook;
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->GetParent(), root);
    EXPECT_EQ(database->GetCaption(), "Palm Address Book");
    EXPECT_EQ(CheckAddressBookLayout(*database), "");
    EXPECT_EQ(Names(database), (std::vector<std::string>{"Adams", "Baker"}))
        << "deleted, archived and records of an unknown category stay out";
    EXPECT_EQ(Cell(database, 1, "Category"), "Personal");
    EXPECT_EQ(database->GetRecord(1)->GetHandheldValue1(), 2u);
    EXPECT_EQ(database->GetRecord(1)->GetHandheldValue2(), 2u);
    // The combobox list follows the order of the handheld's category indexes, so that Baker's
    // category 2 is list item 2, Personal.
    const CCellProperty& categories = database->FindColumnByCaption("Category")->GetDefaultProperty();
    ASSERT_EQ(categories.GetListCount(), 3);
    EXPECT_EQ(categories.GetListItem(0), "Unfiled");
    EXPECT_EQ(categories.GetListItem(2), "Personal");
    EXPECT_FALSE(database->GetSyncFlag()) << "no backup: not synchronised yet";

    // The conduit leaves its backup: the next import replaces the rows and marks the book.
    WriteAddressFile(m_addrBak, {Address(2, "Baker", 2)});
    // Adams is missing from this file and Young is new, so the old row has to go and not merely be
    // added to.
    WriteAddressFile(m_addr, {Address(2, "Baker", 2), Address(7, "Young")});
    ASSERT_EQ(Step2(m_addr), 2u);
    // The rows are replaced inside the same database object; a new one is made only where there is
    // none or its layout cannot be used.
    EXPECT_EQ(g_pHandheldAddressBook, database);
    EXPECT_TRUE(database->GetSyncFlag());
    // Importing the same file once more must not add its rows a second time.
    ASSERT_EQ(Step2(m_addr), 2u);
    EXPECT_EQ(Names(database), (std::vector<std::string>{"Baker", "Young"}));
}

TEST_F(ABookGateTest, RowsAndRecordsConvertFieldByField)
{
    CDesktopAddressBytes full = Address(41, "Lovelace", 1);
    full.firstName = "Ada";
    full.title = "Countess";
    full.company = "Engines";
    // Five different numbers, out of order, so that a swapped slot shows: 7 is Mobile, 4 Email, 0
    // Work, 2 Fax and 6 Pager.
    const int32_t labels[] = {7, 4, 0, 2, 6};
    for (int n = 0; n < 5; ++n) {
        full.labels[n] = labels[n];
        full.phones[n] = "555-" + std::to_string(n + 1);
    }
    full.address = "12 St James's Square";
    full.city = "London";
    full.state = "LDN";
    full.zipCode = "SW1";
    full.country = "England";
    full.note = "Notes on the engine";
    full.privateFlag = 1;
    for (int n = 0; n < 4; ++n)
        full.customs[n] = "custom " + std::to_string(n + 1);
    // The display phone counts from 1, with 0 for none, so 3 is "Phone 3"; the phones and labels
    // arrays count from 0, so phones[4] is "Phone 5".
    full.displayPhone = 3;
    WriteAddressFile(m_addr, {full});
    ASSERT_EQ(Step2(m_addr), 2u);
    CDatabaseData* database = g_pHandheldAddressBook;
    ASSERT_NE(database, nullptr);
    ASSERT_EQ(database->GetRecordCount(), 1);
    const std::pair<const char*, const char*> cells[] = {
        {"Last Name", "Lovelace"}, {"First Name", "Ada"}, {"Title", "Countess"}, {"Company", "Engines"},
        {"Phone type 1", "Mobile"}, {"Phone 1", "555-1"}, {"Phone type 2", "Email"}, {"Phone 5", "555-5"},
        {"Phone type 3", "Work"}, {"Phone type 4", "Fax"}, {"Phone type 5", "Pager"}, {"Address", "12 St James's Square"},
        {"City", "London"}, {"State", "LDN"}, {"ZipCode", "SW1"}, {"Country", "England"},
        {"Note", "Notes on the engine"}, {"Custom 1", "custom 1"}, {"Custom 4", "custom 4"}, {"Private", "Yes"},
        {"Display phone", "Phone 3"}, {"Category", "Business"},
    };
    for (const auto& [caption, text] : cells)
        EXPECT_EQ(Cell(database, 0, caption), text) << caption;

    // Back to the handheld: every field as it came, with the row's own edits.
    database->SetSyncFlag(true);
    // The import found no backup and left the flag off. Without both the flag and this backup the
    // export would be taken for a first exchange and would remove the file instead of writing it.
    WriteAddressFile(m_addrBak, {full});
    // Cells are addressed by the record's cell index, which has to be asked of the record and is
    // not to be replaced by its row number.
    database->FindColumnByCaption("Private")->SetCellTextValue(database->GetRecord(0)->GetCellIndex(), "No");
    database->FindColumnByCaption("Category")->SetCellTextValue(database->GetRecord(0)->GetCellIndex(), "Personal");
    ASSERT_EQ(Step1(m_addr), 2u);
    CCDKAddrTable file;
    ASSERT_EQ(file.ReadFromFile(m_addr), 0);
    ASSERT_EQ(file.GetRecordCount(), 1);
    const CAddressRecord& r = Record(file, 0);
    EXPECT_EQ(r.GetID(), 41u);
    // The edits of Private and Category make the row differ from the backup, hence changed.
    EXPECT_EQ(r.GetStatus(), 2u);
    EXPECT_EQ(r.GetPosition(), 0xFFFFFFFFu);
    EXPECT_EQ(r.GetFirstName(), "Ada");
    EXPECT_EQ(r.GetCompany(), "Engines");
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(r.GetPhoneLabel(n), labels[n]) << n;
        EXPECT_EQ(r.GetPhone(n), "555-" + std::to_string(n + 1)) << n;
    }
    EXPECT_EQ(r.GetNote(), "Notes on the engine");
    EXPECT_EQ(r.GetCustom(3), "custom 4");
    // The record came in as private and in category 1; the row's No and Personal have to go out as
    // not private and category 2.
    EXPECT_FALSE(r.IsPrivate());
    EXPECT_EQ(r.GetDisplayPhone(), 3u);
    EXPECT_EQ(r.GetCategory(), 2);
}

TEST_F(ABookGateTest, CellsWithoutAChoiceGoAsTheirDefaults)
{
    CDatabaseData* database = AddressBook(true);
    // AddRow is called directly because Row would fill in the phone types and the display phone,
    // whose defaults are tested here.
    AddRow(database, {{"Last Name", "Plain"}, {"Category", "Not on the handheld"}}, 9);
    WriteAddressFile(m_addrBak, {});
    ASSERT_EQ(Step1(m_addr), 2u);
    CCDKAddrTable file;
    ASSERT_EQ(file.ReadFromFile(m_addr), 0);
    ASSERT_EQ(file.GetRecordCount(), 1);
    const CAddressRecord& r = Record(file, 0);
    EXPECT_EQ(r.GetPhoneLabel(0), 65535) << "a phone type without a value";
    EXPECT_FALSE(r.IsPrivate());
    EXPECT_EQ(r.GetDisplayPhone(), 0u);
    EXPECT_EQ(r.GetCategory(), 0) << "a category the handheld lacks is Unfiled";
    // The row has the ID 9, but the empty backup does not know it: an ID alone does not make a row
    // an old one.
    EXPECT_EQ(r.GetStatus(), 1u);
}

TEST_F(ABookGateTest, AFileReadInPartLeavesTheDatabaseAsItWas)
{
    CDatabaseData* database = AddressBook(true);
    for (int i = 1; i <= 3; ++i)
        Row(database, "Row " + std::to_string(i), std::uint32_t(i));
    WriteAddressFile(m_addrBak, {});
    // The first record has a new name and lies whole in the cut file, so an import that changed
    // rows while still reading would leave "Changed" behind.
    WriteAddressFile(m_addr, {Address(1, "Changed"), Address(2, "Row 2"), Address(3, "Row 3")});
    fs::resize_file(m_addr, fs::file_size(m_addr) - 3);  // into the last record's last field
    EXPECT_EQ(Step2(m_addr), 4u);
    EXPECT_EQ(Names(database), (std::vector<std::string>{"Row 1", "Row 2", "Row 3"}));
    EXPECT_EQ(g_pHandheldAddressBook, database);
}

TEST_F(ABookGateTest, ADesktopFileThatCannotBeWrittenFailsTheStep)
{
    CDatabaseData* database = AddressBook(true);
    Row(database, "Adams", 1);
    // With the flag and a backup in place the step gets as far as writing the file, which is where
    // it has to fail.
    WriteAddressFile(m_addrBak, {PhonesSet(1, "Adams")});
    fs::create_directory(m_addr);  // the desktop file's name taken by a folder
    EXPECT_EQ(Step1(m_addr), 4u);
    EXPECT_TRUE(fs::is_directory(m_addr));
}

TEST_F(ABookGateTest, AnUnusableLayoutIsReplacedOnlyWhenTheUserAgrees)
{
    CDatabaseData* database = AddressBook(true);
    Row(database, "Adams", 1);
    // One renamed column is enough to make the layout unusable, even though its data is still
    // there.
    database->FindColumnByCaption("Phone 3")->SetCaption("Phone three");
    WriteAddressFile(m_addr, {Address(1, "Adams"), Address(2, "Baker")});
    WriteAddressFile(m_addrBak, {});

    messages.showMessage = [this](const std::string& text, unsigned) {
        shown.push_back(text);
        return Msg::IdCancel;
    };
    // Refusing counts as a failed step: the database stays the current one and keeps its rows.
    EXPECT_EQ(Step2(m_addr), 4u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Incorrect Phone 3 column.\nCurrent Palm Synced Address Book layout was modified and is no "
                        "longer compatible with the Palm Address Book.\nDo you want to create a new one?");
    EXPECT_EQ(g_pHandheldAddressBook, database);
    EXPECT_EQ(Names(database), (std::vector<std::string>{"Adams"}));

    messages.showMessage = [this](const std::string& text, unsigned) {
        shown.push_back(text);
        return Msg::IdOk;
    };
    // The same desktop file is read again, so the refused step must have left it in place.
    EXPECT_EQ(Step2(m_addr), 2u);
    CDatabaseData* made = g_pHandheldAddressBook;
    // Agreement makes a separate database and moves the global pointer to it; the old one is not
    // deleted and is still read below.
    ASSERT_NE(made, database);
    EXPECT_EQ(made->GetCaption(), "Palm Address Book");
    EXPECT_EQ(made->GetParent(), root);
    EXPECT_EQ(Names(made), (std::vector<std::string>{"Adams", "Baker"}));
    EXPECT_EQ(Names(database), (std::vector<std::string>{"Adams"})) << "the old database stays as it was";
}

TEST_F(ABookGateTest, ListsInAnotherOrderAreReported)
{
    CDatabaseData* database = AddressBook(false);
    EXPECT_EQ(CheckAddressBookLayout(*database), "");
    // The same eight types with Home and Work exchanged: a type's place in the list is its label
    // number, so label 0 would read Home instead of Work.
    database->FindColumnByCaption("Phone type 2")->GetDefaultProperty().SetListValues(
        {"Home", "Work", "Fax", "Other", "Email", "Main", "Pager", "Mobile"}, true);
    EXPECT_EQ(CheckAddressBookLayout(*database), "Incorrect Phone type 2 combobox list.");
    database->FindColumnByCaption("Title")->SetCaption("TITLE");
    // The list of Phone type 2 is still wrong, yet Title is what gets reported: the check answers
    // with one finding, and captions are compared with regard to case.
    EXPECT_EQ(CheckAddressBookLayout(*database), "Incorrect Title column caption.");
}

TEST_F(ABookGateTest, ClearSyncInfoMakesTheNextExchangeAFirstOne)
{
    CDatabaseData* database = AddressBook(true);
    // The caller owns the gate that GetPalmGate makes, so the unique_ptr deletes it.
    std::unique_ptr<CPalmGate> gate(database->GetPalmGate());
    ASSERT_NE(dynamic_cast<CABookPPGate*>(gate.get()), nullptr);
    // The command is given no database; it works on the current element, which therefore has to be
    // set first.
    CElementData::CurrentElement = database;
    EXPECT_TRUE(CanClearSyncInfo());
    RunClearSyncInfo(0);
    EXPECT_FALSE(database->GetSyncFlag());
    // Both files are present, so it is the cleared flag alone that turns this export into a first
    // exchange.
    WriteAddressFile(m_addr, {});
    WriteAddressFile(m_addrBak, {});
    EXPECT_EQ(Step1(m_addr), 2u);
    EXPECT_FALSE(Exists(m_addr));
}

} // namespace
