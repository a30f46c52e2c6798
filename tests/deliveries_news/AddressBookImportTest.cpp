// Address books imported from comma-separated files written by Python's csv module in the
// export layouts of two common mail programs, and the address-book database that mirrors them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "deliveries_news/AddressBookAnswers.h"
#include "deliveries_news/AddressBookImport.h"
#include "deliveries_news/SortingFixture.h"
#include "platform/CodePage.h"
#include "support/ScratchDataFolder.h"
#include "support/TestMessageHost.h"

namespace {

// The script splits each line of people.txt at the tab and unpacks exactly two parts, so neither
// field may hold a tab or a line break. The name stays UTF-8 because the script reads the list as
// UTF-8; ExpectedLastFirst converts it to code page text before the comparison.
struct CPerson {
    std::string name; // UTF-8
    std::string address;
};

// Names with a comma, quotes, a line's worth of blanks and letters outside ASCII.
const std::vector<CPerson> kPeople{
    {"Ann Archer", "ann@example.org"},
    {"Smith, \"Bob\" Jr.", "bob.smith@example.com"},
    {"Zo\xC3\xAB M\xC3\xBCller", "zoe@example.net"},
    {"Carl \"The Quote\" Ames", "carl@example.org"},
};

// Thunderbird writes "Display Name" and "Primary Email", Evolution upper-case captions.
const char* kWriter = R"PY(
import csv, sys
path, layout, encoding = sys.argv[1], sys.argv[2], sys.argv[3]
people = [line.rstrip('\n').split('\t') for line in open(sys.argv[4], encoding='utf-8')]
if layout == 'thunderbird':
    header = ['First Name', 'Last Name', 'Display Name', 'Nickname', 'Primary Email', 'Secondary Email', 'Notes']
    rows = [['', '', n, '', a, '', 'note, with comma'] for n, a in people]
else:
    header = ['FIRST NAME', 'LAST NAME', 'DISPLAY NAME', 'NICKNAME', 'EMAIL ADDRESS', 'SECOND EMAIL']
    rows = [['', '', n, 'x', a, ''] for n, a in people]
with open(path, 'w', newline='', encoding=encoding) as out:
    writer = csv.writer(out, quoting=csv.QUOTE_ALL if layout == 'evolution' else csv.QUOTE_MINIMAL)
    writer.writerow(header)
    writer.writerows(rows)
)PY";

class AddressBookImportTest : public SortingTest
{
protected:
    // Both streams are closed before SetUp returns, the script's at the end of its statement and
    // the list's at the end of the scope, so Python reads complete files when a test calls
    // WriteCsv.
    void SetUp() override
    {
        SortingTest::SetUp();
        ASSERT_TRUE(m_folder.Create("kv-abimport-"));
        std::ofstream(m_folder.Path() + "writer.py") << kWriter;
        std::ofstream people(m_folder.Path() + "people.txt");
        for (const CPerson& person : kPeople)
            people << person.name << '\t' << person.address << '\n';
    }
    void TearDown() override
    {
        m_folder.Remove();
        SortingTest::TearDown();
    }

    // Runs the script through the shell and waits for it, so the file is complete when its path is
    // returned. The paths are quoted, but layout and encoding are passed bare and must each be a
    // single shell word. The encoding is a Python codec name and has to cover the letters in
    // kPeople, as cp1252 does. A layout other than thunderbird gets the Evolution captions.
    std::string WriteCsv(const std::string& name, const std::string& layout, const std::string& encoding)
    {
        const std::string path = m_folder.Path() + name;
        const std::string command = "python3 '" + m_folder.Path() + "writer.py' '" + path + "' " + layout + " " +
                                    encoding + " '" + m_folder.Path() + "people.txt'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    // Picks the columns by caption, remembering what was offered.
    CChooseAddressColumns ChooseBy(const std::string& nameCaption, const std::string& addressCaption)
    {
        // The callback uses this to reach offered, so it must not outlive the test; the two
        // captions are copied into it. offered gains one entry per call, which lets a test count
        // how often the importer asked.
        return [this, nameCaption, addressCaption](const std::vector<std::string>& captions, int& name, int& address) {
            offered.push_back(captions);
            const auto at = [&](const std::string& caption) {
                const auto found = std::find(captions.begin(), captions.end(), caption);
                // The index counts from 0: in the Thunderbird header Display Name is 2 and Primary
                // Email is 4. No Such Column gives -1, so the callback answers false and the
                // import counts as cancelled.
                return found == captions.end() ? -1 : int(found - captions.begin());
            };
            name = at(nameCaption);
            address = at(addressCaption);
            return name >= 0 && address >= 0;
        };
    }

    // Reads the children in tree order, because the tests compare the order as well as the
    // contents. A child that is not a Delivery is recorded as a failure and skipped, so the loop
    // does not go on with a null pointer.
    static std::vector<std::pair<std::string, std::string>> Listed(CCollectionData& topic)
    {
        std::vector<std::pair<std::string, std::string>> listed;
        for (int i = 0; i < topic.GetChildCount(2); ++i) {
            auto* delivery = dynamic_cast<CDeliveryData*>(topic.GetChild(i, 2));
            EXPECT_NE(delivery, nullptr);
            if (!delivery)
                continue;
            EXPECT_TRUE(delivery->m_flags & CDeliveryData::FlagAddressBook);
            listed.emplace_back(delivery->GetCaption(), delivery->GetDefaultAddress());
        }
        return listed;
    }

    // The people as model text, last first.
    static std::vector<std::pair<std::string, std::string>> ExpectedLastFirst()
    {
        std::vector<std::pair<std::string, std::string>> expected;
        for (auto person = kPeople.rbegin(); person != kPeople.rend(); ++person)
            expected.emplace_back(Utf8ToCodePage(person->name), person->address);
        return expected;
    }

    CScratchDataFolder m_folder;
    std::vector<std::vector<std::string>> offered;
};

// Six files with the same people must give one result. The Evolution files quote every field, so
// with utf-8-sig the byte-order mark stands directly before an opening quote; in the Thunderbird
// file it stands before a bare caption.
TEST_F(AddressBookImportTest, BothLayoutsInEveryEncodingGiveTheSameDeliveriesLastFirst)
{
    struct CCase {
        const char* layout;
        const char* encoding;
        const char* nameCaption;
        const char* addressCaption;
    };
    const CCase cases[] = {
        {"thunderbird", "utf-8", "Display Name", "Primary Email"},
        {"thunderbird", "utf-8-sig", "Display Name", "Primary Email"},
        {"thunderbird", "cp1252", "Display Name", "Primary Email"},
        {"evolution", "utf-8", "DISPLAY NAME", "EMAIL ADDRESS"},
        {"evolution", "utf-8-sig", "DISPLAY NAME", "EMAIL ADDRESS"},
        {"evolution", "cp1252", "DISPLAY NAME", "EMAIL ADDRESS"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.encoding);
        // Without this the captions of earlier passes would still be there, and the size check
        // below expects exactly one call per import.
        offered.clear();
        const std::string path = WriteCsv(std::string(c.layout) + "-" + c.encoding + ".csv", c.layout, c.encoding);
        CCollectionData* topic = ImportAddressBookFiles({path}, ChooseBy(c.nameCaption, c.addressCaption));
        ASSERT_NE(topic, nullptr);
        // One file: its own topic, no wrapper.
        EXPECT_EQ(topic->GetCaption(), std::string(c.layout) + "-" + c.encoding + ".csv");
        EXPECT_EQ(Listed(*topic), ExpectedLastFirst());
        ASSERT_EQ(offered.size(), 1u);
        // The captions in the file's order, the first one without a byte-order mark.
        EXPECT_EQ(offered[0].front(), std::string(c.layout) == "thunderbird" ? "First Name" : "FIRST NAME");
        delete topic;
    }
}

TEST_F(AddressBookImportTest, SeveralFilesAreWrappedLastFileFirstAndBadFilesAddNothing)
{
    const std::string first = WriteCsv("first.csv", "thunderbird", "utf-8");
    const std::string second = WriteCsv("second.csv", "thunderbird", "cp1252");
    const std::string empty = m_folder.Path() + "empty.csv";
    std::ofstream(empty).close();
    const std::string missing = m_folder.Path() + "missing.csv";
    CTestMessageHost messages;
    int shown = 0;
    // Answering at once lets the import go on to the next file. The check below asks for at least
    // one message, which leaves open whether the empty file is reported too.
    messages.showMessage = [&](const std::string&, unsigned) {
        ++shown;
        return Msg::IdOk;
    };

    // The two bad files stand between the good ones, so finding both good topics also shows that a
    // bad file does not stop the ones after it.
    CCollectionData* topic =
        ImportAddressBookFiles({first, empty, missing, second}, ChooseBy("Display Name", "Primary Email"));
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->GetCaption(), kImportedAddressesCaption);
    ASSERT_EQ(topic->GetChildCount(2), 2);
    EXPECT_EQ(topic->GetChild(0, 2)->GetCaption(), "second.csv");
    EXPECT_EQ(topic->GetChild(1, 2)->GetCaption(), "first.csv");
    EXPECT_GE(shown, 1); // the missing file was reported
    delete topic;

    // Nothing readable, or columns cancelled: nothing at all.
    EXPECT_EQ(ImportAddressBookFiles({empty, missing}, ChooseBy("Display Name", "Primary Email")), nullptr);
    EXPECT_EQ(ImportAddressBookFiles({first}, ChooseBy("Display Name", "No Such Column")), nullptr);
}

TEST_F(AddressBookImportTest, TheAddressBookDatabaseListsExactlyTheImportedDeliveries)
{
    // A Delivery outside the address book stays out of the mirror.
    AddDelivery(root, "Not Listed", "nobody@example.org");
    CCollectionData* topic = ImportAddressBookFiles({WriteCsv("book.csv", "evolution", "utf-8-sig")},
                                                    ChooseBy("DISPLAY NAME", "EMAIL ADDRESS"));
    ASSERT_NE(topic, nullptr);
    // Once appended, the topic belongs to the tree, so this test does not delete it as the two
    // above do.
    ASSERT_GE(root->AppendChild(topic), 0);

    // A database with columns and records of its own is emptied first.
    CDatabaseData database;
    // If the rebuild kept these three records beside the four people, the record count checked
    // below would be seven.
    ASSERT_TRUE(database.BuildFromRows({{"Old", "Older"}, {"1", "2"}, {"3", "4"}, {"5", "6"}}, true));
    ASSERT_TRUE(RebuildAddressBookFromDeliveries(database));
    ASSERT_EQ(database.GetColumnCount(), 6);
    std::vector<std::string> captions;
    for (int grid = 1; grid <= 6; ++grid)
        captions.push_back(database.GetColumn(database.ColumnIndexFromGridColumn(grid))->GetCaption());
    EXPECT_EQ(captions, AddressBookColumnCaptions());

    CColumnData* mail = database.FindColumnByCaption("E-mail");
    CColumnData* firstName = database.FindColumnByCaption("First Name");
    CColumnData* lastName = database.FindColumnByCaption("Last Name");
    ASSERT_TRUE(mail && firstName && lastName);
    // Multisets leave the record order out of the comparison but still count duplicates, so a
    // Delivery listed twice would show.
    std::multiset<std::pair<std::string, std::string>> listed, expected;
    for (int row = 1; row <= database.GetRecordCount(); ++row) {
        // The grid row, counted from 1, leads to a record index and that to a cell index, which
        // then serves all three columns.
        const int cell = database.GetRecordCellIndex(database.RecordIndexFromGridRow(row, true));
        std::string address, first, last;
        mail->GetCellDisplayText(cell, address, 4);
        firstName->GetCellDisplayText(cell, first, 4);
        lastName->GetCellDisplayText(cell, last, 4);
        listed.emplace(address, first + "|" + last);
    }
    for (int i = 0; i < topic->GetChildCount(2); ++i) {
        auto* delivery = static_cast<CDeliveryData*>(topic->GetChild(i, 2));
        // The names are taken from the Delivery and not from kPeople, because the split into first
        // and last name is the Delivery's own. The bar keeps a name held wholly in one field apart
        // from the same name in the other.
        expected.emplace(delivery->GetDefaultAddress(), delivery->m_firstName + "|" + delivery->m_lastName);
    }
    EXPECT_EQ(database.GetRecordCount(), int(kPeople.size()));
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(database.FindColumnByCaption("Old"), nullptr);
}

TEST_F(AddressBookImportTest, DeliveriesThatComeOrGoHaveTheAddressBookDatabaseRebuiltAtTheNextLink)
{
    CDatabaseData database;
    g_pAddressBookDatabase = &database;
    // The column is looked up on every call, since a rebuild may replace the columns. If it is not
    // there, the loop does not run and the result is empty.
    auto addresses = [&database] {
        std::multiset<std::string> listed;
        CColumnData* mail = database.FindColumnByCaption("E-mail");
        for (int row = 1; mail && row <= database.GetRecordCount(); ++row) {
            std::string address;
            mail->GetCellDisplayText(database.GetRecordCellIndex(database.RecordIndexFromGridRow(row, true)), address, 4);
            listed.insert(address);
        }
        return listed;
    };
    auto* ann = new CDeliveryData("Ann Archer", "ann@example.org", true);
    ASSERT_GE(root->AppendChild(ann), 0);
    LinkAddressBookToDeliveries();
    EXPECT_TRUE(IsAddressBookLinked());
    EXPECT_EQ(addresses(), (std::multiset<std::string>{"ann@example.org"}));

    // Linked: nothing is rebuilt, so a change made in the database stays.
    database.RemoveAllRecords(false);
    LinkAddressBookToDeliveries();
    EXPECT_EQ(database.GetRecordCount(), 0);

    auto* bob = new CDeliveryData("Bob Stone", "bob@example.com", true);
    // Bob is not in the tree yet at this point, so creating the Delivery is enough by itself to
    // break the link.
    EXPECT_FALSE(IsAddressBookLinked()) << "a new Delivery registers";
    ASSERT_GE(root->AppendChild(bob), 0);
    LinkAddressBookToDeliveries();
    EXPECT_EQ(addresses(), (std::multiset<std::string>{"ann@example.org", "bob@example.com"}));

    // With false the child is detached but not deleted, as bob is used again below.
    // PrepareForDeletion(false) on leaving is paired with PrepareForDeletion(true) before he is
    // appended again.
    root->RemoveChild(bob, false);
    bob->PrepareForDeletion(false);
    EXPECT_FALSE(IsAddressBookLinked()) << "a Delivery that leaves the tree";
    LinkAddressBookToDeliveries();
    EXPECT_EQ(addresses(), (std::multiset<std::string>{"ann@example.org"}));
    bob->PrepareForDeletion(true);
    ASSERT_GE(root->AppendChild(bob), 0);
    EXPECT_FALSE(IsAddressBookLinked()) << "and comes back";
    LinkAddressBookToDeliveries();
    EXPECT_EQ(addresses().size(), 2u);

    // Here the child is deleted as well as removed, so bob must not be used from this point on.
    root->RemoveChild(bob, true);
    EXPECT_FALSE(IsAddressBookLinked()) << "a Delivery deleted";
    LinkAddressBookToDeliveries();
    EXPECT_EQ(addresses(), (std::multiset<std::string>{"ann@example.org"}));
    // The database is a local that ends with this test, while the fixture's teardown still
    // follows, so the global must not go on pointing at it.
    g_pAddressBookDatabase = nullptr;
}

} // namespace
