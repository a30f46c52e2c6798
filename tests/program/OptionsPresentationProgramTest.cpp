// The running program's Options dialog, help pages and presentation, driven by real X input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {




class CTrayAndSource;

// The program on a root file that a first run made and the test may fill.
class ProgramAppCommands : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        ASSERT_NE(display, nullptr);
    }
    bool Start()
    {
        if (!run.Start())
            return false;
        WaitForQuiet();
        return true;
    }
    // Closes the program by its window and waits for its end; false when it had to be killed.
    bool Quit() { return run.Close(); }
    Window WaitFor(const std::string& caption) { return run.WaitFor(caption); }
    // Clicks a point of a window given as shares of its width and height.
    bool ClickAt(Window target, double x, double y)
    {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, target, &attributes))
            return false;
        return XDo("mousemove --window " + std::to_string(target) + " " + std::to_string(int(attributes.width * x)) +
                   " " + std::to_string(int(attributes.height * y)) + " click 1");
    }
    // Whether the saved root holds an item with the caption.
    bool HasTopLevelItem(const std::string& caption) const
    {
        std::vector<CTopLevelItem> items;
        if (!ReadTopLevelItems(file, items))
            return false;
        for (const CTopLevelItem& item : items)
            if (item.caption == caption)
                return true;
        return false;
    }
    // The window the desktop shows as active (_NET_ACTIVE_WINDOW); 0 when none.
    Window ActiveWindow() const
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        Window active = 0;
        if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_ACTIVE_WINDOW", False),
                               0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success && data) {
            if (count == 1)
                active = *reinterpret_cast<const Window*>(data);
            XFree(data);
        }
        return active;
    }
    // Whether another client holds the key with the modifiers: a grab of it fails.
    bool KeyHeldByAnother(KeySym symbol, unsigned modifiers) const
    {
        static bool refused = false;
        refused = false;
        XSync(display, False);
        auto* previous = XSetErrorHandler([](Display*, XErrorEvent* error) {
            refused = refused || error->error_code == BadAccess;
            return 0;
        });
        const KeyCode code = XKeysymToKeycode(display, symbol);
        XGrabKey(display, code, modifiers, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
        XSync(display, False);
        if (!refused)
            XUngrabKey(display, code, modifiers, DefaultRootWindow(display));
        XSync(display, False);
        XSetErrorHandler(previous);
        return refused;
    }
    // The other program takes the keys once the program's own start has given them to its main
    // window, and the desktop shows it as the active window.
    bool GiveKeysTo(CTrayAndSource& desktop);
    // The transporter has read the other program's selection and the program has followed.
    bool WaitForTransport(const CTrayAndSource& desktop);
    void Shot(const char* name)
    {
        if (const char* folder = std::getenv("KV_SHOT_DIR"))
            std::system(("xwd -root -silent > " + std::string(folder) + "/" + name + ".xwd").c_str());
    }

    CProgramSession run{"kv-appcommands-"};
    Display* const display = run.display;
    CProgramFolders& folders = run.folders;
    const std::string file = (folders.Data() / "Overview.kvb").string();
    const pid_t& pid = run.pid;
    const Window& window = run.window;
};

} // namespace

TEST_F(ProgramAppCommands, OptionsOpenedFromTheToolsMenuKeepABoxChangedBeforeOk)
{
    ASSERT_TRUE(Start()) << "the main window did not appear";
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(window) + " 400 300 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "o"}));
    const Window options = WaitFor("Options");
    ASSERT_NE(options, 0u) << "Tools | Options opened no dialog";
    WaitForQuiet();
    // The tree has the focus: End selects the last page, Update; Tab leads to its first box, once
    // the page is up.
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(options) + " 20 20 key End"));
    WaitForQuiet();
    EXPECT_TRUE(XDo("key --delay 300 Tab space"));
    WaitForQuiet();
    Shot("options");
    EXPECT_TRUE(ClickAt(options, 0.77, 0.95)); // OK, third of the buttons at the bottom right
    EXPECT_TRUE(WaitForWindowGone(display, options)) << "OK closed the dialog";
    EXPECT_TRUE(Quit());
    EXPECT_NE(ReadText(folders.Data() / "KV.INI").find("ShowQuellmarkSiteQuartely=0"), std::string::npos);
}

TEST_F(ProgramAppCommands, HelpContentsOpensTheContentsPageInTheBrowser)
{
    std::unique_ptr<CRecordingOpener> opener = std::make_unique<CRecordingOpener>(folders);
    const std::filesystem::path record = opener->Record();
    const bool started = Start();
    opener.reset();
    ASSERT_TRUE(started) << "the main window did not appear";
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(window) + " 400 300 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+h", "c"}));
    WaitForState([&] { return std::filesystem::exists(record); }, std::chrono::seconds(5));
    EXPECT_TRUE(Quit());
    const std::string opened = ReadText(record);
    EXPECT_EQ(opened.rfind("file://", 0), 0u) << opened;
    EXPECT_NE(opened.find("/help/index.htm\n"), std::string::npos) << opened;
}

TEST_F(ProgramAppCommands, AboutFromTheHelpMenuAndTechnicalInformationByShiftF9)
{
    ASSERT_TRUE(Start()) << "the main window did not appear";
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(window) + " 400 300 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+h", "k"}));
    const Window about = WaitFor("About Korvane");
    ASSERT_NE(about, 0u) << "Help | About opened no dialog";
    WaitForQuiet();
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(about) + " 10 10 key Return"));
    EXPECT_TRUE(WaitForWindowGone(display, about)) << "OK closed the About box";
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(window) + " 400 300 click 1"));
    EXPECT_TRUE(XDo("key shift+F9"));
    const Window technical = WaitFor("Technical Information");
    ASSERT_NE(technical, 0u) << "Shift+F9 opened no dialog";
    WaitForQuiet();
    Shot("technical");
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(technical) + " 10 10 key Return"));
    EXPECT_TRUE(WaitForWindowGone(display, technical));
    EXPECT_TRUE(Quit());
    EXPECT_NE(ReadText(folders.Data() / "ASSERT.TXT").find("About...\r\n"), std::string::npos);
}

TEST_F(ProgramAppCommands, TheContextsPaneAboveTheStatusBarMakesANewContext)
{
    ASSERT_TRUE(Start()) << "the main window did not appear";
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    // The pane is one row high just above the status bar; its right end holds no tab.
    const std::string point = std::to_string(attributes.width - 40) + " " + std::to_string(attributes.height - 36);
    EXPECT_TRUE(XDoUntilPopup(run, "mousemove --window " + std::to_string(window) + " " + point + " click 3"))
        << "the pane's menu opens";
    EXPECT_TRUE(XDo("key n"));
    const Window dialog = WaitFor("New Context");
    ASSERT_NE(dialog, 0u) << "New... opened no dialog";
    WaitForQuiet();
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(dialog) + " 10 10 type --delay 60 Work"));
    WaitForQuiet();
    EXPECT_TRUE(XDo("key Return"));
    EXPECT_TRUE(WaitForWindowGone(display, dialog));
    WaitForQuiet();
    Shot("contexts");
    EXPECT_TRUE(Quit());
    std::vector<std::string> names;
    ASSERT_TRUE(ReadContextNames(file, names));
    EXPECT_EQ(names, std::vector<std::string>{"Work"});
}

TEST_F(ProgramAppCommands, ThePasswordGeneratorOpensFromTheToolsMenu)
{
    ASSERT_TRUE(Start()) << "the main window did not appear";
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(window) + " 400 300 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "p"}));
    const Window generator = WaitFor("Password Generator");
    ASSERT_NE(generator, 0u) << "Tools | Password Generator opened no dialog";
    WaitForQuiet();
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(generator) + " 10 10 key --delay 100 space space Escape"));
    EXPECT_TRUE(WaitForWindowGone(display, generator));
    EXPECT_TRUE(Quit());
}

TEST_F(ProgramAppCommands, APresentationStepsThroughTheNotesAndBack)
{
    ASSERT_TRUE(Start() && Quit()) << "the first run did not make the root file";
    ASSERT_TRUE(AppendNoteToFile(file, "Tickets", "train at nine"));
    ASSERT_TRUE(AppendNoteToFile(file, "Hotel", "room with a view"));
    ASSERT_TRUE(AppendNoteToFile(file, "Packing", "socks and shoes"));
    ASSERT_TRUE(Start()) << "the main window did not appear";
    // The bottom line of the selector holds the first child, Tickets; the presentation takes it
    // and the notes after it. Tools | Start Presentation, started with manual stepping.
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(window) + " 50 136 click 1"));
    WaitForQuiet();
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "r"}));
    const Window start = WaitFor("Start Presentation");
    ASSERT_NE(start, 0u) << "the start dialog did not appear";
    WaitForQuiet();
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(start) + " 10 10 key Return"));
    const Window steps = WaitFor("Presentation");
    ASSERT_NE(steps, 0u) << "the presentation window did not appear";
    WaitForQuiet();
    // Next, Next, Prev: the second note is shown and takes typed keys.
    EXPECT_TRUE(ClickAt(steps, 0.5, 0.5));
    WaitForQuiet();
    EXPECT_TRUE(ClickAt(steps, 0.5, 0.5));
    WaitForQuiet();
    EXPECT_TRUE(ClickAt(steps, 1.0 / 6, 0.5));
    WaitForQuiet();
    Shot("presentation");
    // Stop ends the presentation and hides its window; the note shown last stays current, and
    // Return, Return from the selector goes on in its text.
    EXPECT_TRUE(ClickAt(steps, 5.0 / 6, 0.5));
    WaitForQuiet();
    XWindowAttributes stepsAttributes{};
    EXPECT_TRUE(!XGetWindowAttributes(display, steps, &stepsAttributes) || stepsAttributes.map_state != IsViewable);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(window) + " 100 400"));
    EXPECT_TRUE(XDo("key --delay 300 Return Return"));
    WaitForQuiet();
    EXPECT_TRUE(XDo("type --delay 40 ' back'"));
    WaitForQuiet();
    EXPECT_TRUE(Quit());
    EXPECT_EQ(ReadNoteText(file, "Hotel").rfind("room with a view back", 0), 0u) << ReadNoteText(file, "Hotel");
    for (const char* other : {"Tickets", "Packing"})
        EXPECT_EQ(ReadNoteText(file, other).find("back"), std::string::npos) << other;
}

namespace {

// A notification area of its own (the XEMBED system tray protocol) that shows docked icons in a
// window of the display, so that a test can click them, and another program with a window that
// answers Ctrl+C by offering its selection on the clipboard. Both serve their events on a thread.
class CTrayAndSource
{
public:
    explicit CTrayAndSource(std::string selection) : m_selection(std::move(selection))
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        const Window root = DefaultRootWindow(m_display);
        tray = XCreateSimpleWindow(m_display, root, 900, 700, 200, 40, 0, 0, 0xC0C0C0);
        source = XCreateSimpleWindow(m_display, root, 700, 650, 160, 100, 0, 0, 0xFFFFFF);
        XSelectInput(m_display, source, KeyPressMask);
        // A panel takes no focus when its icons are clicked: the window manager leaves it alone.
        XSetWindowAttributes panel{};
        panel.override_redirect = True;
        XChangeWindowAttributes(m_display, tray, CWOverrideRedirect, &panel);
        XMapWindow(m_display, tray);
        XMapWindow(m_display, source);
        const ::Atom trayAtom = Intern("_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(m_display)));
        XSetSelectionOwner(m_display, trayAtom, tray, CurrentTime);
        XEvent manager{};
        manager.xclient.type = ClientMessage;
        manager.xclient.window = root;
        manager.xclient.message_type = Intern("MANAGER");
        manager.xclient.format = 32;
        manager.xclient.data.l[0] = CurrentTime;
        manager.xclient.data.l[1] = long(trayAtom);
        manager.xclient.data.l[2] = long(tray);
        XSendEvent(m_display, root, False, StructureNotifyMask, &manager);
        XSync(m_display, False);
        m_thread = std::thread([this] { Serve(); });
    }
    ~CTrayAndSource()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_display)
            XCloseDisplay(m_display);
    }
    // Gives the keyboard to the other program's window.
    void FocusSource()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        XSetInputFocus(m_display, source, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }
    Window DockedIcon() const { return m_icon; }
    int CopyRequests() const { return m_copies; }
    // The selection's text handed to a program that asked for it.
    int TextAnswers() const { return m_textAnswers; }

    Window tray = 0, source = 0;

private:
    ::Atom Intern(const std::string& name) { return XInternAtom(m_display, name.c_str(), False); }
    void Serve()
    {
        while (!m_stop) {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!XPending(m_display)) {
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == Intern("_NET_SYSTEM_TRAY_OPCODE") &&
                event.xclient.data.l[1] == 0)
                Dock(Window(event.xclient.data.l[2]));
            else if (event.type == KeyPress && (event.xkey.state & ControlMask) &&
                     XLookupKeysym(&event.xkey, 0) == XK_c) {
                ++m_copies;
                XSetSelectionOwner(m_display, Intern("CLIPBOARD"), source, event.xkey.time);
            } else if (event.type == SelectionRequest) {
                Answer(event.xselectionrequest);
            }
            XFlush(m_display);
        }
    }
    void Dock(Window icon)
    {
        m_icon = icon;
        XReparentWindow(m_display, icon, tray, 4, 4);
        XResizeWindow(m_display, icon, 24, 24);
        XMapRaised(m_display, icon);
        XEvent embedded{};
        embedded.xclient.type = ClientMessage;
        embedded.xclient.window = icon;
        embedded.xclient.message_type = Intern("_XEMBED");
        embedded.xclient.format = 32;
        embedded.xclient.data.l[0] = CurrentTime;
        embedded.xclient.data.l[1] = 0; // XEMBED_EMBEDDED_NOTIFY
        embedded.xclient.data.l[3] = long(tray);
        XSendEvent(m_display, icon, False, NoEventMask, &embedded);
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
        if (request.target == Intern("TARGETS")) {
            const ::Atom targets[] = {Intern("TARGETS"), Intern("UTF8_STRING"), XA_STRING};
            XChangeProperty(m_display, request.requestor, reply.xselection.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(targets), 3);
        } else if (request.target == Intern("UTF8_STRING") || request.target == XA_STRING) {
            XChangeProperty(m_display, request.requestor, reply.xselection.property, request.target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(m_selection.data()),
                            int(m_selection.size()));
            ++m_textAnswers;
        } else {
            reply.xselection.property = None;
        }
        XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
    }

    std::string m_selection;
    Display* m_display = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    std::atomic<bool> m_stop{false};
    std::atomic<Window> m_icon{0};
    std::atomic<int> m_copies{0};
    std::atomic<int> m_textAnswers{0};
};

} // namespace

bool ProgramAppCommands::GiveKeysTo(CTrayAndSource& desktop)
{
    WaitForFocusIn(display, window, std::chrono::seconds(10));
    desktop.FocusSource();
    return WaitForState([&] { return ActiveWindow() == desktop.source; }) && WaitForQuiet();
}

bool ProgramAppCommands::WaitForTransport(const CTrayAndSource& desktop)
{
    return WaitForState([&] { return desktop.TextAnswers() > 0; }, std::chrono::seconds(20)) && WaitForQuiet();
}

TEST_F(ProgramAppCommands, TheTransporterBringsAnotherProgramsSelectionIntoTheSelector)
{
    CTrayAndSource desktop("Words from elsewhere");
    ASSERT_NE(desktop.tray, 0u);
    ASSERT_TRUE(Start()) << "the main window did not appear";
    WaitForState([&] { return desktop.DockedIcon(); }, std::chrono::seconds(10));
    ASSERT_NE(desktop.DockedIcon(), 0u) << "the transporter icon was not docked";
    // The other program has the keyboard; a click on the icon makes it copy, and the selection
    // comes in as a new item of the selector (the default mode).
    ASSERT_TRUE(GiveKeysTo(desktop)) << "the other program did not become the active window";
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(desktop.DockedIcon()) + " 8 8 click 1"));
    WaitForState([&] { return desktop.CopyRequests() != 0; }, std::chrono::seconds(8));
    EXPECT_EQ(desktop.CopyRequests(), 1) << "the other program got Ctrl+C";
    EXPECT_TRUE(WaitForTransport(desktop)) << "the transporter did not read the selection";
    Shot("transporter");
    EXPECT_TRUE(Quit());
    EXPECT_TRUE(HasTopLevelItem("Words from elsewhere")) << "the transported text is an item of the root";
}

// With "Always paste as a Note" (KV.INI [Shooter]) a single line the transporter brings in
// becomes a note holding it, not a topic captioned with it.
TEST_F(ProgramAppCommands, WithAlwaysPasteAsNoteATransportedLineBecomesANote)
{
    std::filesystem::create_directories(folders.Data());
    std::ofstream(folders.Data() / "KV.INI", std::ios::binary) << "[Shooter]\r\nAlwaysPasteAsNote=1\r\n";
    CTrayAndSource desktop("One line for a note");
    ASSERT_NE(desktop.tray, 0u);
    ASSERT_TRUE(Start()) << "the main window did not appear";
    WaitForState([&] { return desktop.DockedIcon(); }, std::chrono::seconds(10));
    ASSERT_NE(desktop.DockedIcon(), 0u) << "the transporter icon was not docked";
    ASSERT_TRUE(GiveKeysTo(desktop)) << "the other program did not become the active window";
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(desktop.DockedIcon()) + " 8 8 click 1"));
    WaitForState([&] { return desktop.CopyRequests() != 0; }, std::chrono::seconds(8));
    EXPECT_EQ(desktop.CopyRequests(), 1) << "the other program got Ctrl+C";
    EXPECT_TRUE(WaitForTransport(desktop)) << "the transporter did not read the selection";
    EXPECT_TRUE(Quit());
    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    int notes = 0;
    for (const CTopLevelItem& item : items) {
        EXPECT_FALSE(item.topic && item.caption == "One line for a note") << "no topic is made of the line";
        if (!item.topic && ReadNoteText(file, item.caption).rfind("One line for a note", 0) == 0)
            ++notes;
    }
    EXPECT_EQ(notes, 1) << "the line is the text of a new note";
}

// The transporter's hot key pressed over another program: nothing is sent while its keys are
// held; once they are up the other program gets Ctrl+C and its selection comes in.
TEST_F(ProgramAppCommands, TheTransporterHotKeyCopiesFromAnotherProgramOnceItsKeysAreUp)
{
    CTrayAndSource desktop("Words by the hot key");
    ASSERT_NE(desktop.tray, 0u);
    ASSERT_TRUE(Start()) << "the main window did not appear";
    ASSERT_TRUE(WaitForState([&] { return KeyHeldByAnother(XK_t, ControlMask | ShiftMask); }))
        << "the program did not take its hot key";
    ASSERT_TRUE(GiveKeysTo(desktop)) << "the other program did not become the active window";
    EXPECT_TRUE(XDo("keydown ctrl shift t"));
    WaitForQuiet(); // the program has read the press
    EXPECT_EQ(desktop.CopyRequests(), 0) << "nothing is sent while the keys are held";
    EXPECT_TRUE(XDo("keyup t shift ctrl"));
    WaitForState([&] { return desktop.CopyRequests() != 0; }, std::chrono::seconds(8));
    EXPECT_EQ(desktop.CopyRequests(), 1) << "the other program got Ctrl+C";
    EXPECT_TRUE(WaitForTransport(desktop)) << "the transporter did not read the selection";
    EXPECT_TRUE(Quit());
    EXPECT_TRUE(HasTopLevelItem("Words by the hot key")) << "the transported text is an item of the root";
}

// With RunInSysTray the program's icon stands in the notification area: closing the window only
// hides it, a click on the icon brings it back, and the icon's menu ends the program.
TEST_F(ProgramAppCommands, TheProgramsIconBringsItsHiddenWindowBackAndItsMenuEndsTheProgram)
{
    std::ofstream(folders.Data() / "KV.INI", std::ios::binary)
        << "[Shooter]\r\nShowShooter=0\r\n[SSysTray]\r\nRunInSysTray=1\r\n";
    CTrayAndSource desktop("unused");
    ASSERT_NE(desktop.tray, 0u);
    ASSERT_TRUE(Start()) << "the main window did not appear";
    WaitForState([&] { return desktop.DockedIcon(); }, std::chrono::seconds(10));
    const Window icon = desktop.DockedIcon();
    ASSERT_NE(icon, 0u) << "the program's icon was not docked";
    const auto mapState = [&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, window, &attributes) ? attributes.map_state : -1;
    };

    SendDeleteWindow(display, window);
    // The first close into the notification area tells so once; its OK lets the window go.
    WaitForQuiet();
    EXPECT_TRUE(XDo("key Return"));
    WaitForState([&] { return mapState() != IsViewable; }, std::chrono::seconds(5));
    EXPECT_NE(mapState(), IsViewable) << "closing hides the window";
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program still runs";

    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(icon) + " 8 8 click 1"));
    WaitForState([&] { return mapState() == IsViewable; }, std::chrono::seconds(5));
    EXPECT_EQ(mapState(), IsViewable) << "a click on the icon shows the window again";

    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(icon) + " 8 8 click 3"));
    WaitForQuiet();
    Shot("tray-menu");
    // The menu's one entry, "Close Korvane", chosen by keys.
    EXPECT_TRUE(XDo("key Down Return"));
    const bool ended = WaitForExit(pid, status, std::chrono::seconds(30));
    if (ended)
        run.pid = 0;
    EXPECT_TRUE(ended) << "the icon's menu ended the program";
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
