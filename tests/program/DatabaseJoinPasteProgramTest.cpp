// Databases joined and tables pasted in the running program by real X input: the join's
// question about extra fields answered, the pasted spreadsheet table made a database, each
// undone, and the saved file read back.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// Another program that owns the clipboard and offers a table as a spreadsheet does: its plain
// text and a spreadsheet format.
class CTableClipboardOwner
{
public:
    explicit CTableClipboardOwner(std::string text) : m_text(std::move(text))
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
        XSetSelectionOwner(m_display, Intern("CLIPBOARD"), m_window, CurrentTime);
        XSync(m_display, False);
        m_thread = std::thread([this] { Serve(); });
    }
    ~CTableClipboardOwner()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool Owns() const { return m_display && m_window; }

private:
    ::Atom Intern(const char* name) { return XInternAtom(m_display, name, False); }
    void Serve()
    {
        while (!m_stop) {
            if (!XPending(m_display)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == SelectionRequest)
                Answer(event.xselectionrequest);
            XFlush(m_display);
        }
    }
    void Answer(const XSelectionRequestEvent& request)
    {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = request.property ? request.property : request.target;
        const ::Atom sheet = Intern("XlTable");
        if (request.target == Intern("TARGETS")) {
            const ::Atom targets[] = {Intern("TARGETS"), Intern("UTF8_STRING"), XA_STRING, sheet};
            XChangeProperty(m_display, request.requestor, reply.xselection.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(targets), 4);
        } else if (request.target == Intern("UTF8_STRING") || request.target == XA_STRING) {
            XChangeProperty(m_display, request.requestor, reply.xselection.property, request.target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(m_text.data()),
                            int(m_text.size()));
        } else if (request.target == sheet) {
            // The spreadsheet's own bytes; the database is filled from the plain text.
            static const unsigned char biff[] = {0x10, 0x00, 0x04, 0x00, 0x01, 0x00, 0x01, 0x00};
            XChangeProperty(m_display, request.requestor, reply.xselection.property, sheet, 8, PropModeReplace,
                            biff, int(sizeof biff));
        } else {
            reply.xselection.property = 0;
        }
        XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
    }

    std::string m_text;
    Display* m_display = nullptr;
    Window m_window = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

bool Databases(const std::string& file, std::vector<CDatabaseFile>& databases)
{
    return ReadTopLevelDatabases(file, databases);
}

const CDatabaseFile* Named(const std::vector<CDatabaseFile>& databases, const std::string& caption)
{
    for (const CDatabaseFile& database : databases)
        if (database.caption == caption)
            return &database;
    return nullptr;
}

// Every window of the program with the caption, the main window left out.
void CollectWindows(Display* display, Window from, const std::string& caption, pid_t pid, Window except,
                    std::vector<Window>& out)
{
    Window rootReturn, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, from, &rootReturn, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (children[i] != except && WindowName(display, children[i]) == caption &&
            WindowPid(display, children[i]) == pid && XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            out.push_back(children[i]);
        CollectWindows(display, children[i], caption, pid, except, out);
    }
    if (children)
        XFree(children);
}

// The program's message box (a window captioned as the main window), waited for.
Window WaitForMessageBox(CProgramSession& run, std::chrono::seconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        std::vector<Window> found;
        CollectWindows(run.display, DefaultRootWindow(run.display), "Korvane", run.pid, run.window, found);
        if (!found.empty()) {
            WaitForFocusIn(run.display, found.front(), std::chrono::seconds(3));
            Pause(300);
            return found.front();
        }
        Pause(100);
    }
    return 0;
}

// A first run makes the root file; the databases are added to it and the program starts again.
bool StartWithDatabases(CProgramSession& run)
{
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    if (!run.Start() || !run.Close() || !AppendDatabaseToFile(file, "Stock", "Name", {"apple", "pear"}) ||
        !AppendDatabaseToFile(file, "Orders", "Item", {"plum"}) || !run.Start())
        return false;
    WaitForQuiet(run.pid);
    return true;
}

} // namespace

// Answers the program's message boxes with Return (their default buttons) until none comes;
// the number answered.
int AnswerMessageBoxes(CProgramSession& run, const std::vector<const char*>& shots)
{
    int answered = 0;
    for (Window box = WaitForMessageBox(run, std::chrono::seconds(5)); box;
         box = WaitForMessageBox(run, std::chrono::seconds(3))) {
        if (size_t(answered) < shots.size())
            SaveWindowShot(shots[size_t(answered)], box);
        if (!RunXDo("key Return"))
            break;
        WaitForQuiet();
        ++answered;
        if (answered > 5)
            break;
    }
    return answered;
}

// Joins "Orders" (the Selector's line below the root) with "Stock" below it by Ctrl+J, answering
// "Join two Databases?" and the extra field "Name" with their default buttons (OK, Yes).
void JoinOrdersWithStock(CProgramSession& run)
{
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 100 click 1"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key Home key Down"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key ctrl+j"));
    EXPECT_EQ(AnswerMessageBoxes(run, {"KV_SHOT_JOIN_Q1", "KV_SHOT_JOIN_Q2"}), 2);
    SaveWindowShot("KV_SHOT_JOIN_DONE", run.window);
}

// Pastes the clipboard's table into the root (its line selected) and answers "Would you like to
// use the first line for the field names?" with Yes.
void PasteTableIntoRoot(CProgramSession& run)
{
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 100 click 1"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key Home ctrl+v"));
    EXPECT_EQ(AnswerMessageBoxes(run, {"KV_SHOT_PASTE_Q"}), 1);
    SaveWindowShot("KV_SHOT_PASTE_DONE", run.window);
}

TEST(ProgramDatabaseJoin, TheUpperDatabaseTakesTheLowerOnesRecordsAndUndoSplitsThemAgain)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    {
        CProgramSession run("kv-dbjoin-");
        const std::string file = (run.folders.Data() / "Overview.kvb").string();
        ASSERT_TRUE(StartWithDatabases(run)) << "the main window did not appear";
        JoinOrdersWithStock(run);
        ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
        std::vector<CDatabaseFile> joined;
        ASSERT_TRUE(Databases(file, joined));
        ASSERT_EQ(joined.size(), 1u);
        EXPECT_EQ(joined[0].caption, "Orders+Stock");
        EXPECT_EQ(joined[0].columns, (std::vector<std::string>{"Item", "Name"}));
        EXPECT_EQ(joined[0].rows,
                  (std::vector<std::vector<std::string>>{{"plum", ""}, {"", "apple"}, {"", "pear"}}));
    }
    // Joined again and undone: both databases are back as they were.
    CProgramSession run("kv-dbjoin-undo-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(StartWithDatabases(run)) << "the main window did not appear";
    JoinOrdersWithStock(run);
    EXPECT_TRUE(RunXDo("key ctrl+z"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_JOIN_UNDONE", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    std::vector<CDatabaseFile> apart;
    ASSERT_TRUE(Databases(file, apart));
    ASSERT_EQ(apart.size(), 2u);
    const CDatabaseFile* orders = Named(apart, "Orders");
    const CDatabaseFile* stock = Named(apart, "Stock");
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(orders->columns, (std::vector<std::string>{"Item"}));
    EXPECT_EQ(orders->rows, (std::vector<std::vector<std::string>>{{"plum"}}));
    EXPECT_EQ(stock->rows, (std::vector<std::vector<std::string>>{{"apple"}, {"pear"}}));
}

TEST(ProgramDatabasePaste, ASpreadsheetTablePastedIntoATopicBecomesADatabase)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CTableClipboardOwner clipboard("Fruit\tCount\napple\t3\npear\n");
    ASSERT_TRUE(clipboard.Owns());
    {
        CProgramSession run("kv-dbpaste-");
        const std::string file = (run.folders.Data() / "Overview.kvb").string();
        ASSERT_TRUE(StartWithDatabases(run)) << "the main window did not appear";
        PasteTableIntoRoot(run);
        ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
        std::vector<CDatabaseFile> databases;
        ASSERT_TRUE(Databases(file, databases));
        ASSERT_EQ(databases.size(), 3u);
        const CDatabaseFile* pasted = nullptr;
        for (const CDatabaseFile& database : databases)
            if (database.caption != "Orders" && database.caption != "Stock")
                pasted = &database;
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(pasted->columns, (std::vector<std::string>{"Fruit", "Count"}));
        EXPECT_EQ(pasted->rows, (std::vector<std::vector<std::string>>{{"apple", "3"}, {"pear", ""}}));
        // The new database is shown as a grid.
        std::vector<CGridFile> grids;
        ASSERT_TRUE(ReadTopLevelGrids(file, grids));
        bool grid = false;
        for (const CGridFile& shown : grids)
            if (shown.caption == pasted->caption)
                grid = shown.grid;
        EXPECT_TRUE(grid) << "the pasted table is not shown as a grid";
    }
    // Pasted again and undone: the database is gone.
    CProgramSession run("kv-dbpaste-undo-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(StartWithDatabases(run)) << "the main window did not appear";
    PasteTableIntoRoot(run);
    // A click on the root's line ends the new database's caption editing; Ctrl+Z undoes the paste.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 82 click 1"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key ctrl+z"));
    WaitForQuiet();
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    std::vector<CDatabaseFile> after;
    ASSERT_TRUE(Databases(file, after));
    EXPECT_EQ(after.size(), 2u);
}
