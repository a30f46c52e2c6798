// The address-book import in the running program, driven by real X input: File, Import / Export,
// Import Address Book, the source dialog taken with its comma-separated choice, a file written by
// Python's csv module chosen in the file dialog, and the name and address columns picked by keys.
// The Deliveries it makes are listed by the Address Book database of the E-Mail menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "DeliveryProgramFiles.h"
#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// First Name, Last Name, Display Name, Primary Email: the display name is the third caption, the
// address the fourth.
const char* kWriter = R"PY(
import csv, sys
with open(sys.argv[1], 'w', newline='', encoding='utf-8-sig') as out:
    writer = csv.writer(out)
    writer.writerow(['First Name', 'Last Name', 'Display Name', 'Primary Email', 'Notes'])
    writer.writerow(['Ann', 'Archer', 'Ann Archer', 'ann@example.org', 'first, of all'])
    writer.writerow(['Bob', 'Smith', 'Smith, "Bob"', 'bob@example.com', ''])
    writer.writerow(['Carl', 'Ames', 'Carl Ames', 'carl@example.net', 'says "hi"'])
)PY";

void ClickRootLine(CProgramSession& run)
{
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 80 click 1"));
    WaitForQuiet(run.pid);
}

} // namespace

TEST(ProgramAddressBookImport, ACommaSeparatedFileBecomesATopicOfDeliveriesListedByTheAddressBookDatabase)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-abimport-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::string csv = (run.folders.Base() / "book.csv").string();
    const std::string writer = (run.folders.Base() / "writer.py").string();
    std::ofstream(writer) << kWriter;
    ASSERT_EQ(std::system(("python3 '" + writer + "' '" + csv + "'").c_str()), 0);
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);

    ClickRootLine(run);
    EXPECT_TRUE(MenuKeys(run, {"alt+f", "i", "b"}));
    const Window source = run.WaitFor("Import Address Book");
    ASSERT_NE(source, 0u) << "no source dialog";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_ABIMPORT_SOURCE", source);
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, source, std::chrono::seconds(10)));

    const Window chooser = run.WaitFor("Import Address Book");
    ASSERT_NE(chooser, 0u) << "no file dialog";
    EXPECT_TRUE(TypeIntoFileChooser(run, chooser, csv));
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(10)));

    const Window columns = run.WaitFor("Import Address book");
    ASSERT_NE(columns, 0u) << "no columns dialog";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_ABIMPORT_EMPTY", columns);
    // The name list has the focus: the third caption; then the address list: the fourth.
    for (const char* key : {"Down", "Down", "Down", "Tab", "Down", "Down", "Down", "Down"})
        EXPECT_TRUE(RunXDo(std::string("key ") + key));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_ABIMPORT_CHOSEN", columns);
    // A focused list would take Return for its popup: Tab to OK first.
    EXPECT_TRUE(RunXDo("key Tab"));
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, columns, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_ABIMPORT_DONE", run.window);

    // E-Mail, Create Database from Deliveries, with the imported topic current.
    EXPECT_TRUE(MenuKeys(run, {"alt+a", "c"}));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_ABIMPORT_GRID", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    // The database goes where the current item was: into the imported topic.
    std::string deliveries;
    ASSERT_TRUE(ReadTopicDeliveries(file, "book.csv", deliveries)) << "no imported topic";
    EXPECT_EQ(deliveries, "+Carl Ames <carl@example.net>;+Smith, \"Bob\" <bob@example.com>;+Ann Archer "
                          "<ann@example.org>;[Address Book];");
    std::vector<std::string> addresses;
    ASSERT_TRUE(ReadTopicDatabaseColumn(file, "book.csv", "Address Book", "E-mail", addresses));
    std::sort(addresses.begin(), addresses.end());
    EXPECT_EQ(addresses, (std::vector<std::string>{"ann@example.org", "bob@example.com", "carl@example.net"}));
}
