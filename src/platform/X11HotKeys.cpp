/*
 * Grabs keys on the X root window over a connection of its own and reports their presses and
 * releases on the user-interface thread. A watcher thread only polls the connection and an
 * eventfd; when there is something to read or a release deadline is due, it posts a read to the
 * user-interface thread and waits until that is done. The grabs and the pending release wait are
 * thus used without a lock, while the mutex guards the handshake flags. Open must succeed before a
 * key can be registered.
 */
#include "platform/X11HotKeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Types.h"
#include "platform/UiBridge.h"
#include "platform/X11Transport.h"

namespace {

using Clock = std::chrono::steady_clock;

// The keysym of a virtual key; 0 for keys without one here.
KeySym KeysymOf(unsigned key)
{
    // The unshifted keysym is used; Shift is carried by the modifier mask instead. For example 'C'
    // gives XK_a + 2, which is XK_c.
    if (key >= 'A' && key <= 'Z')
        return XK_a + (key - 'A');
    if (key >= '0' && key <= '9')
        return XK_0 + (key - '0');
    if (key >= VK_F1 && key <= VK_F24)
        return XK_F1 + (key - VK_F1);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return XK_KP_0 + (key - VK_NUMPAD0);
    static const struct {
        unsigned key;
        KeySym symbol;
    } table[] = {
        {VK_BACK, XK_BackSpace}, {VK_TAB, XK_Tab}, {VK_RETURN, XK_Return}, {VK_PAUSE, XK_Pause},
        {VK_ESCAPE, XK_Escape}, {VK_SPACE, XK_space}, {VK_PRIOR, XK_Prior}, {VK_NEXT, XK_Next},
        {VK_END, XK_End}, {VK_HOME, XK_Home}, {VK_LEFT, XK_Left}, {VK_UP, XK_Up}, {VK_RIGHT, XK_Right},
        {VK_DOWN, XK_Down}, {VK_SNAPSHOT, XK_Print}, {VK_INSERT, XK_Insert}, {VK_DELETE, XK_Delete},
        {VK_MULTIPLY, XK_KP_Multiply}, {VK_ADD, XK_KP_Add}, {VK_SUBTRACT, XK_KP_Subtract},
        {VK_DECIMAL, XK_KP_Decimal}, {VK_DIVIDE, XK_KP_Divide}, {VK_OEM_1, XK_semicolon},
        {VK_OEM_PLUS, XK_equal}, {VK_OEM_COMMA, XK_comma}, {VK_OEM_MINUS, XK_minus},
        {VK_OEM_PERIOD, XK_period}, {VK_OEM_2, XK_slash}, {VK_OEM_3, XK_grave},
        {VK_OEM_4, XK_bracketleft}, {VK_OEM_5, XK_backslash}, {VK_OEM_6, XK_bracketright},
        {VK_OEM_7, XK_apostrophe},
    };
    for (const auto& entry : table)
        if (entry.key == key)
            return entry.symbol;
    // 0 is NoSymbol, on which Register answers false.
    return 0;
}

// Only Shift, Control and Alt are translated; other bits of modifiers have no effect on the mask.
unsigned MaskOf(unsigned modifiers)
{
    return ((modifiers & MOD_SHIFT) ? ShiftMask : 0) | ((modifiers & MOD_CONTROL) ? ControlMask : 0) |
           ((modifiers & MOD_ALT) ? Mod1Mask : 0);
}

// A grab also holds with Caps Lock and Num Lock on.
constexpr unsigned kLockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
// The modifiers compared on a press. Caps Lock and Num Lock are left out, so their state does not
// prevent a match, while Mod4 is kept, so a press with it held matches no grab made here.
constexpr unsigned kMatchedMask = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

// Errors of requests on one connection, counted while it lives; other connections' errors go to
// the handler that was there before.
class CErrorCount
{
public:
    // Xlib has one error handler for the whole process and passes it no user data, hence the
    // static fields. Two counters must not overlap, as the second would overwrite the first one's
    // saved handler; Register therefore calls Unregister before it makes its own.
    explicit CErrorCount(Display* display) : m_display(display)
    {
        s_display = display;
        s_errors = 0;
        s_previous = XSetErrorHandler(&OnError);
    }
    ~CErrorCount()
    {
        // Errors arrive later than the requests that cause them. This waits for the last ones
        // while the counting handler is still in place, so they do not reach the previous handler.
        XSync(m_display, False);
        XSetErrorHandler(s_previous);
        s_display = nullptr;
    }
    int Errors()
    {
        // Without the round trip the count could be read before the server has answered.
        XSync(m_display, False);
        return s_errors;
    }

private:
    static int OnError(Display* display, XErrorEvent* error)
    {
        if (display == s_display) {
            ++s_errors;
            return 0;
        }
        return s_previous ? s_previous(display, error) : 0;
    }
    Display* m_display;
    static inline Display* s_display = nullptr;
    static inline int s_errors = 0;
    static inline int (*s_previous)(Display*, XErrorEvent*) = nullptr;
};

} // namespace

// Shared, so that a posted read can hold it weakly and do nothing once it is gone.
struct CX11HotKeys::Impl : std::enable_shared_from_this<Impl> {
    struct Grab {
        KeyCode code = 0;
        unsigned mask = 0;
    };
    // One pending release: done is called once the key and the modifiers are up, or at the
    // deadline if they are still held.
    struct Wait {
        bool active = false;
        KeyCode code = 0;
        std::function<void()> done;
        Clock::time_point deadline;
    };

    Display* display = nullptr;
    Window root = 0;
    // No event has type -1, so without the XKB extension the comparison in ReadEvents never
    // matches.
    int xkbEvent = -1;
    PressHandler onPress;
    std::map<int, Grab> grabs;
    Wait wait;

    // The watcher.
    std::thread watcher;
    int wakeFd = -1;
    std::mutex mutex;
    std::condition_variable readDone;
    // Set by the watcher before it posts a read and cleared by the user-interface thread after
    // reading.
    bool readPending = false;
    bool stopping = false;
    std::atomic<long long> deadlineMs{0}; // steady clock, 0 for none

    ~Impl() { Close(); }

    // The watcher uses both the display and wakeFd, so it is stopped and joined before either is
    // closed. The notify ends its wait for a read and the eventfd write ends its poll. A second
    // call finds nothing left to do.
    void Close()
    {
        if (watcher.joinable()) {
            {
                std::lock_guard lock(mutex);
                stopping = true;
            }
            readDone.notify_all();
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = write(wakeFd, &one, sizeof one);
            watcher.join();
        }
        if (wakeFd >= 0)
            close(wakeFd);
        wakeFd = -1;
        if (display)
            XCloseDisplay(display); // the server drops the grabs with the connection
        display = nullptr;
    }

    void Wake()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(wakeFd, &one, sizeof one);
    }

    void Watch(std::weak_ptr<Impl> self)
    {
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        for (;;) {
            // Loaded afresh on each pass, since a wake may mean that it changed. With a deadline
            // of 5000 and a time of 4800 the poll lasts at most 200 ms.
            const long long deadline = deadlineMs.load();
            int timeout = -1;
            if (deadline) {
                const long long now = NowMs();
                timeout = deadline > now ? int(deadline - now) : 0;
            }
            poll(fds, 2, timeout);
            {
                std::lock_guard lock(mutex);
                if (stopping)
                    return;
            }
            if (fds[1].revents & POLLIN) {
                // Reading sets the counter back to 0; otherwise poll would return at once for
                // ever.
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t n = read(wakeFd, &count, sizeof count);
            }
            const bool due = deadline && NowMs() >= deadline;
            if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !due)
                continue;
            // The reading is the user-interface thread's; wait until it has read.
            {
                std::lock_guard lock(mutex);
                // Set before posting, as the poster may run the call at once and clear it; the
                // lock is released first because that call takes it too.
                readPending = true;
            }
            PostToUiThread([self] {
                if (auto impl = self.lock())
                    impl->ReadOnUiThread();
            });
            std::unique_lock lock(mutex);
            // stopping is also tested because Close may be joining on the user-interface thread,
            // where the posted read could then not run.
            readDone.wait(lock, [this] { return !readPending || stopping; });
            if (stopping)
                return;
            // A lost connection stays ready in poll, so the watcher ends after one last read
            // instead of spinning.
            if (fds[0].revents & (POLLHUP | POLLERR))
                return;
        }
    }

    static long long NowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
    }

    void ReadOnUiThread()
    {
        ReadEvents();
        {
            std::lock_guard lock(mutex);
            readPending = false;
        }
        readDone.notify_all();
    }

    // Every event queued on the connection; a press of a grabbed key goes to the handler. Events
    // that the key map's round trip read stay in Xlib's queue, where the watcher's poll does not
    // see them: they are read here too.
    void ReadEvents()
    {
        // Ids are gathered first and the handler is called after the loops, so it may register or
        // remove keys without changing grabs while it is being walked.
        std::vector<int> pressed;
        do {
            bool keysChanged = false;
            while (display && XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == KeyPress) {
                    for (const auto& [id, grab] : grabs)
                        if (event.xkey.keycode == grab.code && (event.xkey.state & kMatchedMask) == grab.mask)
                            pressed.push_back(id);
                } else if (event.type == KeyRelease || event.type == xkbEvent) {
                    keysChanged = true;
                }
            }
            // Modifier releases arrive as XKB state events, since only the grabbed key itself is
            // sure to give a KeyRelease here.
            if (wait.active && (keysChanged || Clock::now() >= wait.deadline))
                CheckRelease();
        } while (display && XEventsQueued(display, QueuedAlready) > 0);
        for (int id : pressed)
            if (onPress)
                onPress(id);
    }

    void CheckRelease()
    {
        if (!wait.active)
            return;
        // One bit for each of the 256 key codes: code 38 is bit 6 of byte 4.
        char keys[32] = {};
        XQueryKeymap(display, keys);
        const auto down = [&](KeyCode code) { return code && (keys[code / 8] & (1 << (code % 8))); };
        bool held = down(wait.code);
        // The modifiers of both sides count as well, whichever of them the grab used. A symbol
        // without a key has code 0, which down treats as not held.
        for (KeySym symbol : {XK_Shift_L, XK_Shift_R, XK_Control_L, XK_Control_R, XK_Alt_L, XK_Alt_R, XK_Meta_L,
                              XK_Meta_R})
            held = held || down(XKeysymToKeycode(display, symbol));
        if (held && Clock::now() < wait.deadline)
            return;
        // Taken out and the wait cleared before the call, so that done can start a new wait
        // without having it wiped afterwards.
        std::function<void()> done = std::move(wait.done);
        wait = Wait{};
        deadlineMs = 0;
        if (done)
            done();
    }
};

CX11HotKeys::CX11HotKeys() : m(std::make_shared<Impl>()) {}

// Closes explicitly, because a posted read that is running may still hold a reference to the
// shared state.
CX11HotKeys::~CX11HotKeys() { m->Close(); }

bool CX11HotKeys::Open(PressHandler onPress, const char* displayName)
{
    // Already open: the call succeeds, but the handler given first stays and the new one is
    // ignored.
    if (m->display)
        return true;
    std::string reason;
    if (!IsX11TransportAvailable(reason))
        return false;
    m->display = XOpenDisplay(displayName);
    if (!m->display)
        return false;
    m->root = DefaultRootWindow(m->display);
    m->onPress = std::move(onPress);
    int opcode = 0, eventBase = 0, errorBase = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (XkbQueryExtension(m->display, &opcode, &eventBase, &errorBase, &major, &minor)) {
        m->xkbEvent = eventBase;
        XkbSelectEventDetails(m->display, XkbUseCoreKbd, XkbStateNotify, XkbModifierStateMask,
                              XkbModifierStateMask);
        Bool supported = False;
        // With detectable auto-repeat a held key sends repeated presses without releases in
        // between, so a KeyRelease means that the key really went up.
        XkbSetDetectableAutoRepeat(m->display, True, &supported);
    }
    XSync(m->display, False);
    m->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m->wakeFd < 0) {
        m->Close();
        return false;
    }
    // The raw pointer stays valid because Close joins the thread; the weak one is for the posted
    // calls, which may run after that.
    m->watcher = std::thread([impl = m.get(), self = std::weak_ptr<Impl>(m)] { impl->Watch(self); });
    return true;
}

bool CX11HotKeys::IsOpen() const { return m->display != nullptr; }

bool CX11HotKeys::Register(int id, unsigned virtualKey, unsigned modifiers)
{
    if (!m->display)
        return false;
    // The id's earlier grab goes first, so it is lost even when the new key cannot be grabbed.
    Unregister(id);
    const KeySym symbol = KeysymOf(virtualKey);
    const KeyCode code = symbol ? XKeysymToKeycode(m->display, symbol) : 0;
    if (!code)
        return false;
    const unsigned mask = MaskOf(modifiers);
    bool held = false;
    {
        CErrorCount errors(m->display);
        for (unsigned variant : kLockVariants)
            XGrabKey(m->display, code, mask | variant, m->root, False, GrabModeAsync, GrabModeAsync);
        // All or nothing: the server refuses a combination that another client has grabbed, and
        // one refusal among the four gives up the rest.
        held = errors.Errors() == 0;
        if (!held)
            for (unsigned variant : kLockVariants)
                XUngrabKey(m->display, code, mask | variant, m->root);
    }
    if (held)
        m->grabs[id] = Impl::Grab{code, mask};
    m->ReadEvents(); // what the round trips read is not seen by the watcher
    return held;
}

void CX11HotKeys::Unregister(int id)
{
    auto found = m->grabs.find(id);
    if (found == m->grabs.end() || !m->display)
        return;
    {
        CErrorCount errors(m->display);
        for (unsigned variant : kLockVariants)
            XUngrabKey(m->display, found->second.code, found->second.mask | variant, m->root);
    }
    m->grabs.erase(found);
    m->ReadEvents();
}

void CX11HotKeys::WhenReleased(int id, std::function<void()> done, int boundMs)
{
    auto found = m->grabs.find(id);
    // Replaces a wait still pending, whose function is then never called.
    m->wait = Impl::Wait{};
    // With no connection or an unknown id there is nothing to wait for, so done runs at once.
    if (!m->display || found == m->grabs.end()) {
        if (done)
            done();
        return;
    }
    m->wait.active = true;
    m->wait.code = found->second.code;
    m->wait.done = std::move(done);
    m->wait.deadline = Clock::now() + std::chrono::milliseconds(boundMs);
    m->deadlineMs = Impl::NowMs() + boundMs;
    // The watcher may be in a poll without a time limit and must wake to take up the new deadline.
    m->Wake();
    // The keys may already be up, in which case no further event would come; done then runs before
    // this method returns.
    m->CheckRelease();
    m->ReadEvents();
}

bool CX11HotKeys::IsWaitingForRelease() const { return m->wait.active; }
