// ODBC databases against a real driver: SQLite's ODBC driver on a file in a private folder, named
// by an odbcinst.ini and odbc.ini of the test's own.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/DataSources.h"
#include "database/DatabaseFixture.h"
#include "database/OdbcDatabase.h"
#include "platform/CodePage.h"
#include "platform/Odbc.h"
#include "support/RecordBytes.h"
#include "support/ScriptMessageHost.h"
#include "database/OdbcSources.h"

namespace {

namespace fs = std::filesystem;

using namespace odbc_test;

// The driver manager reads its ini files anew on each connect; they name one folder for the
// whole suite.
fs::path& Folder()
{
    // Built on first use and empty until SetUpTestSuite assigns it; a function static can be
    // reached from the static suite hooks, which have no fixture object.
    static fs::path folder;
    return folder;
}

class OdbcDatabaseTest : public DatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        // mkdtemp writes the unique name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kv-odbc-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Folder() = pattern;
        MakeSources(Folder(), true);
    }
    static void TearDownTestSuite()
    {
        // With an error code remove_all reports trouble instead of throwing, so a failed cleanup
        // doesn't fail the suite.
        std::error_code ignored;
        fs::remove_all(Folder(), ignored);
    }

    CDatabaseODBC* AddSource()
    {
        auto* source = static_cast<CDatabaseODBC*>(CreateElementOfType(ET_DATA_SOURCE));
        source->SetCaption("Source");
        // EXPECT is used because ASSERT returns without a value, which a function returning a
        // pointer can't do.
        EXPECT_GE(root->AppendChild(source), 0);
        return source;
    }
    static bool Execute(CDatabaseODBC* source, const std::string& dsn, const std::string& statement,
                        const std::string& password = {})
    {
        return source->ExecuteQuery(dsn, "", "", password, statement);
    }
    // Grid columns count from 1 and are mapped to column indexes, so the names come in shown
    // order, whatever the stored order is.
    static std::vector<std::string> Captions(CDatabaseData* db)
    {
        std::vector<std::string> out;
        for (int g = 1; g <= db->GetColumnCount(); ++g)
            out.push_back(db->GetColumn(db->ColumnIndexFromGridColumn(g))->GetCaption());
        return out;
    }
    // Walks the columns in the same order as Captions, so entry n of both lists describes the same
    // column.
    static std::vector<int> Kinds(CDatabaseData* db)
    {
        std::vector<int> out;
        for (int g = 1; g <= db->GetColumnCount(); ++g)
            out.push_back(db->GetColumn(db->ColumnIndexFromGridColumn(g))->GetKind());
        return out;
    }
    // A database shown as "a" / "b" over one column "Kept", to see that a failure leaves it.
    static void Prefill(CDatabaseODBC* source)
    {
        source->AddColumn(FK_TEXT, "Kept", false);
        Fill(source, {"a", "b"});
    }
};

// Parts come in the order DSN, DBQ, UID, PWD, and empty ones are left out. Plain values such as
// "Src" stay bare; a leading space, "=", ";" or "{" puts the value in braces, so the password
// "p=w" becomes "PWD={p=w};". A closing brace would end the braced value early, so it is refused,
// as are CR, LF and NUL.
TEST(ConnectString, EveryValueInBracesAndBreakingValuesRefused)
{
    struct Case {
        std::string dsn, file, user, password;
        std::string expected; // empty: refused
        // Null means that no refusal is expected. The empty text can't tell this by itself, since
        // four empty inputs also give an empty text without being refused.
        const char* refusedName;
    };
    // The password with a NUL is built with its length of 3; from the bare literal the string
    // would end after "p".
    const Case cases[] = {
        {"Src", "", "", "", "DSN=Src;", nullptr},
        {"Src", "/d/x.db", "me", "pw", "DSN=Src;DBQ=/d/x.db;UID=me;PWD=pw;", nullptr},
        {"", "", "me", "", "UID=me;", nullptr},
        {"Src", "", " me", "p=w", "DSN=Src;UID={ me};PWD={p=w};", nullptr},
        {"", "", "", "", "", nullptr},
        // A value holding the separators stays one value.
        {"Src;DRIVER=Other;Database=/etc/x", "", "", "", "DSN={Src;DRIVER=Other;Database=/etc/x};", nullptr},
        {"a{b=c", "", "", "", "DSN={a{b=c};", nullptr},
        {"Src}x", "", "", "", "", "data source name"},
        {"Src", "a\nb", "", "", "", "database file"},
        {"Src", "", "a\rb", "", "", "user name"},
        {"Src", "", "", std::string("p\0w", 3), "", "password"},
        {"Src", "", "", "se}cret", "", "password"},
    };
    for (const Case& c : cases) {
        std::string refusal;
        const std::string text = BuildConnectString(c.dsn, c.file, c.user, c.password, refusal);
        EXPECT_EQ(text, c.expected) << c.dsn;
        if (c.refusedName) {
            EXPECT_NE(refusal.find(c.refusedName), std::string::npos) << refusal;
            // A refusal names the kind of value but must not repeat the password; the last case is
            // the one that would show it.
            EXPECT_EQ(refusal.find("se}cret"), std::string::npos);
        } else {
            EXPECT_EQ(refusal, "");
        }
    }
}

// Only a CR LF pair shrinks, to a lone CR; a single CR or LF stays. In "\r\r\n" the first CR is
// kept and the pair after it becomes one more, giving "\r\r". The control bytes tested each turn
// into one space, while 0x7f and the bytes above it pass unchanged.
TEST(FieldText, LineBreaksAndControlBytesBecomeCellText)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\nb\r\nc", "a\rb\rc"},
        {"a\nb\rc", "a\nb\rc"},
        {"\r\n", "\r"},
        {"\r\r\n", "\r\r"},
        {std::string("x\x01y\x02z\x03w\x17v", 9), "x y z w v"},
        {"\xe9t\xe9\x7f\x80", "\xe9t\xe9\x7f\x80"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CleanFieldText(in), out);
}

TEST_F(OdbcDatabaseTest, DataSourcesOfTheIniFilesAreListed)
{
    COdbcEnvironment environment;
    ASSERT_TRUE(environment.IsValid());
    const std::vector<std::string> names = environment.ListDataSources();
    // Only presence is checked, so further data sources in the list do no harm.
    EXPECT_NE(std::find(names.begin(), names.end(), kDsn), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), kOtherDsn), names.end());
}

TEST_F(OdbcDatabaseTest, ExecuteFillsTypedColumnsAndTwiceGivesTheSameRecords)
{
    CDatabaseODBC* source = AddSource();
    CScriptMessageHost messages;
    // The second run goes into the same object, so a fill that appended instead of replacing would
    // show 10 columns or 6 records.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(Execute(source, kDsn, "select id, amount, name, born, note from people order by id"));
        EXPECT_EQ(Captions(source), (std::vector<std::string>{"id", "amount", "name", "born", "note"}));
        EXPECT_EQ(Kinds(source), (std::vector<int>{FK_NUMERIC, FK_NUMERIC, FK_TEXT, FK_TEXT, FK_TEXT}));
        ASSERT_EQ(source->GetRecordCount(), 3);
        EXPECT_EQ(ShownColumn(source, 1), (std::vector<std::string>{"1", "2", "3"}));
        EXPECT_EQ(ShownColumn(source, 3), (std::vector<std::string>{"Ann", Accented(), "x y z"}));
        EXPECT_EQ(ShownColumn(source, 4), (std::vector<std::string>{"2024-03-05", "1999-12-31", ""}));
        // The line break is a lone CR, the form CleanFieldText gives to a CR LF pair.
        EXPECT_EQ(ShownColumn(source, 5), (std::vector<std::string>{"line one\rline two", "", "ok"}));
        EXPECT_EQ(source->GetCurrentColumn(), source->GetColumn(source->ColumnIndexFromGridColumn(1)));
        // The connection is closed again after each run, yet the manager keeps the source name and
        // the statement, as the end of the test checks.
        EXPECT_FALSE(source->GetManager().IsConnected());
    }
    // The number column holds numbers, not texts.
    CColumnData* amount = source->GetColumn(source->ColumnIndexFromGridColumn(2));
    // Both columns are FK_NUMERIC, so the default value type of "id" serves as the expected type
    // for a filled cell of "amount".
    EXPECT_EQ(amount->GetCellConst(source->GetRecordCellIndex(source->RecordIndexFromGridRow(2, true))).GetValueType(),
              source->GetColumn(source->ColumnIndexFromGridColumn(1))->GetDefaultProperty().GetValueType());
    // A statement handed straight to a new source runs without a question; one read from a file
    // does not, as a later test shows.
    EXPECT_TRUE(messages.asked.empty());
    EXPECT_EQ(source->GetManager().GetDataSourceName(), kDsn);
    EXPECT_EQ(source->GetManager().GetStatement(), "select id, amount, name, born, note from people order by id");
}

TEST_F(OdbcDatabaseTest, FailuresShowTheDriversTextAndLeaveTheContent)
{
    struct Case {
        const char* what;
        std::string dsn;
        std::string statement;
        // The expected result of ExecuteQuery, which tells whether the connection was made and not
        // whether the statement worked: the bad statement still gives true.
        bool connected;
        const char* message; // the fixed sentence, or part of the refusal
    };
    // In the second case the whole text, separators included, must be taken as one unknown name.
    // If it were split, its DRIVER and Database parts would take effect and open made.db.
    const Case cases[] = {
        {"unknown data source", "NoSuchSource", "select * from people", false,
         "Please check data source properties and try to execute the statement again."},
        {"separators in the name stay in the name", std::string(kDsn) + ";DRIVER=KvSQLite3;Database=" + (Folder() / "made.db").string(),
         "select * from people", false, "Please check data source properties and try to execute the statement again."},
        {"brace in the name", std::string(kDsn) + "}", "select * from people", false, "\"}\""},
        {"bad statement", kDsn, "select * from no_such_table", true,
         "Please check the SQL statement and try to execute it again."},
    };
    for (const Case& c : cases) {
        // A new source for each case keeps the content left by one failure from passing for that
        // of the next.
        CDatabaseODBC* source = AddSource();
        Prefill(source);
        CScriptMessageHost messages({{c.message, Msg::IdOk}});
        EXPECT_EQ(Execute(source, c.dsn, c.statement), c.connected) << c.what;
        // Each failure must raise exactly one message, so the driver's text and the fixed sentence
        // share a box.
        ASSERT_EQ(messages.asked.size(), 1u) << c.what;
        // The data source's own text comes first.
        if (c.dsn == "NoSuchSource") {
            EXPECT_NE(messages.asked[0].text.find("not found"), std::string::npos) << messages.asked[0].text;
        }
        EXPECT_EQ(Captions(source), std::vector<std::string>{"Kept"}) << c.what;
        EXPECT_EQ(ShownColumn(source), (std::vector<std::string>{"a", "b"})) << c.what;
        EXPECT_FALSE(source->GetManager().IsConnected());
    }
    // SQLite normally creates a missing database file when it opens it, so the file's absence
    // shows that the Database part in the name was not obeyed.
    EXPECT_FALSE(fs::exists(Folder() / "made.db"));
}

TEST_F(OdbcDatabaseTest, AStatementWithoutResultColumnsLeavesOneEmptyTextColumn)
{
    CDatabaseODBC* source = AddSource();
    Prefill(source);
    // The ids in people are 1 to 3, so this matches no row and leaves the table as it was for the
    // other tests on the same file.
    ASSERT_TRUE(Execute(source, kDsn, "update people set note = note where id = 0"));
    // Having no result columns counts as success, so the earlier content is replaced here, unlike
    // after a failure.
    EXPECT_EQ(Captions(source), std::vector<std::string>{"Field 1"});
    EXPECT_EQ(Kinds(source), std::vector<int>{FK_TEXT});
    EXPECT_EQ(source->GetRecordCount(), 0);
}

TEST_F(OdbcDatabaseTest, TheFillStopsAtTheMostRecordsADatabaseHolds)
{
    CDatabaseODBC* source = AddSource();
    CScriptMessageHost messages({{"only the first 65535", Msg::IdOk}});
    // Sorting by n makes it certain which rows are kept: the first 65535, so the last one shown is
    // "65535".
    ASSERT_TRUE(Execute(source, kDsn, "select n from big order by n"));
    ASSERT_EQ(source->GetRecordCount(), kMaxDataSourceRows);
    const std::vector<std::string> shown = ShownColumn(source);
    EXPECT_EQ(shown.front(), "1");
    EXPECT_EQ(shown.back(), "65535");
}

TEST_F(OdbcDatabaseTest, StorageKeepsNoPasswordAndOlderFormatsHaveNoFile)
{
    CDataSourceManager manager;
    manager.SetStatement("select 1");
    const std::string file = (Folder() / "test.db").string();
    ASSERT_TRUE(manager.Connect(kDsn, file, "me", "secret"));
    manager.Disconnect();
    EXPECT_EQ(manager.GetDatabaseFile(), file);
    // Versions are character codes compared as numbers, 'V' < 'W' < ']'. The database file is
    // stored from 'W' on, so reading 'V' gives an empty file name.
    for (const int version : {int('V'), int('W'), int(']')}) {
        const std::vector<BYTE> bytes = WriteRecordBytes(manager, version);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("secret"), std::string::npos);
        CDataSourceManager back;
        // Set beforehand so that the check below proves that reading clears a password already
        // there, and not just that none was stored.
        back.SetPassword("old");
        ReadRecordBytes(back, bytes, version);
        EXPECT_EQ(back.GetDataSourceName(), manager.GetDataSourceName());
        EXPECT_EQ(back.GetUserName(), "me");
        EXPECT_EQ(back.GetStatement(), "select 1");
        EXPECT_EQ(back.GetPassword(), "");
        EXPECT_EQ(back.GetDatabaseFile(), version >= 'W' ? file : "") << char(version);
        // Whatever the version, a statement that was read back counts as unconfirmed, which is
        // what makes the first run ask.
        EXPECT_TRUE(back.IsStatementUnconfirmed());
    }
}

TEST_F(OdbcDatabaseTest, AStatementReadFromAFileIsShownBeforeItsFirstRun)
{
    CDatabaseODBC* source = AddSource();
    Prefill(source);
    source->GetManager().SetDataSourceName(kDsn);
    source->GetManager().SetStatement("select name from people order by id");
    // The bytes hold the prefilled records as well as the manager's settings, so the reader shows
    // "a" and "b" before any query has run.
    const std::vector<BYTE> bytes = WriteRecordBytes(*source, ']');
    auto* back = static_cast<CDatabaseODBC*>(CreateElementOfType(ET_DATA_SOURCE));
    ASSERT_GE(root->AppendChild(back), 0);
    ReadRecordBytes(*back, bytes, ']');
    EXPECT_TRUE(back->IsGrid());
    EXPECT_EQ(ShownColumn(back), (std::vector<std::string>{"a", "b"}));
    {
        CScriptMessageHost messages({{"select name from people order by id", Msg::IdNo}});
        // Answering No makes the call return false and leaves the records that were read from the
        // bytes.
        EXPECT_FALSE(Execute(back, kDsn, back->GetManager().GetStatement()));
        ASSERT_EQ(messages.asked.size(), 1u);
        EXPECT_NE(messages.asked[0].text.find(kDsn), std::string::npos);
        EXPECT_EQ(ShownColumn(back), (std::vector<std::string>{"a", "b"}));
    }
    {
        CScriptMessageHost messages({{"select name from people order by id", Msg::IdYes}});
        EXPECT_TRUE(Execute(back, kDsn, back->GetManager().GetStatement()));
        EXPECT_EQ(ShownColumn(back), (std::vector<std::string>{"Ann", Accented(), "x y z"}));
    }
    // The earlier Yes still holds for the same source and statement, so this run must succeed with
    // no scripted answer.
    CScriptMessageHost none;
    EXPECT_TRUE(Execute(back, kDsn, back->GetManager().GetStatement()));
    // A statement the user typed is the user's own.
    auto* typed = static_cast<CDatabaseODBC*>(CreateElementOfType(ET_DATA_SOURCE));
    ASSERT_GE(root->AppendChild(typed), 0);
    // Reads the same bytes, so this source too has an unconfirmed statement; the one run next
    // differs from it and therefore needs no confirmation.
    ReadRecordBytes(*typed, bytes, ']');
    EXPECT_TRUE(Execute(typed, kDsn, "select id from people"));
    EXPECT_EQ(typed->GetRecordCount(), 3);
}

TEST_F(OdbcDatabaseTest, CopiesHaveTheirOwnManager)
{
    CDatabaseODBC* source = AddSource();
    source->GetManager().SetDataSourceName(kDsn);
    source->GetManager().SetStatement("select id from people");
    // The copy is never appended to the root, so the unique_ptr owns it and deletes it.
    std::unique_ptr<CElementData> copy(source->Clone());
    CDatabaseODBC* odbc = AsDatabaseODBC(copy.get());
    ASSERT_NE(odbc, nullptr);
    EXPECT_NE(&odbc->GetManager(), &source->GetManager());
    EXPECT_EQ(odbc->GetManager().GetStatement(), "select id from people");
    // Changing the original after the copy was made shows that the statement was copied and is not
    // shared.
    source->GetManager().SetStatement("select 2");
    EXPECT_EQ(odbc->GetManager().GetStatement(), "select id from people");
    EXPECT_EQ(source->GetTypeName(), "Data Source Access Object");
    EXPECT_EQ(source->GetTypeCode(), 56);
    EXPECT_TRUE(source->IsGrid());
    // A data source is a grid like other databases, but its data can't be edited; the plain
    // database below is the contrast.
    EXPECT_FALSE(source->CanEditData());
    EXPECT_TRUE(AddDatabase({"A"})->CanEditData());
}

} // namespace
