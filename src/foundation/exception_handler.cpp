/*
 * Writes a report when a fatal signal arrives, and captures and describes stacks on request. A
 * static object installs CrashFilter at program start, except in fuzz targets; the filter turns
 * the signal into an exception code, writes code, registers and frames through a static buffer,
 * and hands over to the previous handler. The other half captures the calling thread with
 * backtrace, or another thread by sending it a signal whose handler fills shared sample variables.
 * Addresses become text through one cached symbol table, which locks and allocates and therefore
 * has no place in the signal handlers.
 */
#include "foundation/exception_handler.h"

#include "foundation/AppUtil.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <string.h>
#include <sys/uio.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

// A fuzz target defines the entry point libFuzzer calls. There libFuzzer handles the fatal signals
// itself and keeps the input that raised one: a handler installed before it would take them over.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) __attribute__((weak));

namespace {

// The entry point is declared weak, so its address is null in a program that does not define it.
bool InFuzzTarget() { return LLVMFuzzerTestOneInput != nullptr; }

// ---- Memory probes usable inside signal handlers ----

bool ReadMemory(uintptr_t address, void* out, size_t size)
{
    // The kernel does the copying, so an unmapped address makes the call fail instead of raising a
    // second fault inside the handler. A partial read counts as a failure too.
    iovec local{out, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

// ---- Exception names ----

struct ExceptionName
{
    uint32_t code;
    const char* name;
};

// These codes have the top bit set, so they cannot collide with the plain signal numbers that
// ExceptionCodeForSignal returns for other signals.
const ExceptionName kExceptionNames[] = {
    {0x80000001, "GUARD_PAGE"},
    {0x80000002, "DATATYPE_MISALIGNMENT"},
    {0x80000003, "BREAKPOINT"},
    {0x80000004, "SINGLE_STEP"},
    {0xC0000005, "ACCESS_VIOLATION"},
    {0xC0000006, "IN_PAGE_ERROR"},
    {0xC0000008, "INVALID_HANDLE"},
    {0xC000001D, "ILLEGAL_INSTRUCTION"},
    {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, "INVALID_DISPOSITION"},
    {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "FLT_DENORMAL_OPERAND"},
    {0xC000008E, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "FLT_INEXACT_RESULT"},
    {0xC0000090, "FLT_INVALID_OPERATION"},
    {0xC0000091, "FLT_OVERFLOW"},
    {0xC0000092, "FLT_STACK_CHECK"},
    {0xC0000093, "FLT_UNDERFLOW"},
    {0xC0000094, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "INT_OVERFLOW"},
    {0xC0000096, "PRIV_INSTRUCTION"},
    {0xC00000FD, "STACK_OVERFLOW"},
};

// ---- Async-signal-safe report writer: a static buffer flushed with write(2) ----

char g_crashLogPath[4096];
// Static because a crash handler must not allocate and may be running on a small alternate stack.
char g_reportBuffer[16384];
size_t g_reportUsed;
// Negative outside a report; ReportFlush then discards the buffered text.
int g_reportFd = -1;

void ReportFlush()
{
    size_t done = 0;
    while (g_reportFd >= 0 && done < g_reportUsed) {
        ssize_t n = write(g_reportFd, g_reportBuffer + done, g_reportUsed - done);
        // A short write goes on with the rest, and an interrupted one is repeated. On another
        // error the remaining text is dropped, so that a bad descriptor cannot hold up the crash
        // handling.
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        done += static_cast<size_t>(n);
    }
    g_reportUsed = 0;
}

void ReportChar(char c)
{
    // Keeps room for two bytes, because a newline goes out as carriage return and line feed.
    if (g_reportUsed + 2 > sizeof g_reportBuffer)
        ReportFlush();
    if (c == '\n')
        g_reportBuffer[g_reportUsed++] = '\r';
    g_reportBuffer[g_reportUsed++] = c;
}

void ReportText(const char* text)
{
    for (; *text; ++text)
        ReportChar(*text);
}

// Collects the digits lowest first and prints them in reverse, padded with zeros to the wanted
// width. The width is a minimum: 0x1F with 4 digits gives 001F, while 0x12345 with 4 gives 12345.
// The loop body runs once even for zero, so zero has a digit.
void ReportHex(uint64_t value, int digits)
{
    char tmp[17];
    int n = 0;
    do {
        tmp[n++] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value && n < 16);
    for (int i = n; i < digits; ++i)
        ReportChar('0');
    while (n)
        ReportChar(tmp[--n]);
}

// The actions found at installation, indexed by signal number. CrashFilter passes the signal on to
// them, and RemoveCrashFilter puts them back.
struct sigaction g_previous[NSIG];
bool g_installed;
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};

void ReportRegisters(const ucontext_t* uc)
{
#if defined(__x86_64__)
    const greg_t* r = uc->uc_mcontext.gregs;
    struct Pair
    {
        const char* a;
        int ia;
        const char* b;
        int ib;
    };
    const Pair pairs[] = {
        {"\n RAX:", REG_RAX, "    RBX:", REG_RBX}, {"\n RCX:", REG_RCX, "    RDX:", REG_RDX},
        {"\n RSI:", REG_RSI, "    RDI:", REG_RDI}, {"\n R8:", REG_R8, "    R9:", REG_R9},
        {"\n R10:", REG_R10, "    R11:", REG_R11}, {"\n R12:", REG_R12, "    R13:", REG_R13},
        {"\n R14:", REG_R14, "    R15:", REG_R15},
    };
    for (const Pair& p : pairs) {
        ReportText(p.a);
        ReportHex(static_cast<uint64_t>(r[p.ia]), 16);
        ReportText(p.b);
        ReportHex(static_cast<uint64_t>(r[p.ib]), 16);
    }
    // One register slot packs the selectors, 16 bits each: CS lowest, then GS, then FS.
    uint64_t csgsfs = static_cast<uint64_t>(r[REG_CSGSFS]);
    ReportText("\n CS:RIP:");
    ReportHex(csgsfs & 0xFFFF, 4);
    ReportChar(':');
    ReportHex(static_cast<uint64_t>(r[REG_RIP]), 16);
    ReportText("\n RSP:");
    ReportHex(static_cast<uint64_t>(r[REG_RSP]), 16);
    ReportText("  RBP:");
    ReportHex(static_cast<uint64_t>(r[REG_RBP]), 16);
    ReportText("\n GS:");
    ReportHex((csgsfs >> 16) & 0xFFFF, 4);
    ReportText("  FS:");
    ReportHex((csgsfs >> 32) & 0xFFFF, 4);
    ReportText("\n Flags:");
    ReportHex(static_cast<uint64_t>(r[REG_EFL]), 8);
    ReportChar('\n');
#else
    (void)uc;
#endif
}

// Gives the interrupted instruction, or 0 on processors other than the two handled here.
uintptr_t ContextPc(const ucontext_t* uc)
{
#if defined(__x86_64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;
#endif
}

// Prints the interrupted instruction, then on x86-64 follows the chain of saved frame pointers:
// the word at RBP is the caller's RBP, and the next word is the return address. Code built without
// frame pointers breaks the chain and shortens the trace.
void ReportFrameWalk(const ucontext_t* uc)
{
    ReportText("\nstack trace:\n");
    void* frames[64];
    int count = 0;
    uintptr_t pc = ContextPc(uc);
    ReportChar(' ');
    ReportHex(pc, 8);
    ReportText("  \n");
    frames[count++] = reinterpret_cast<void*>(pc);
#if defined(__x86_64__)
    uintptr_t fp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RBP]);
    for (int depth = 0; depth < static_cast<int>(MAX_STACK_FRAMES); ++depth) {
        uintptr_t link[2];
        // The frame pointer may be garbage after a crash, so it is checked for alignment and read
        // through ReadMemory rather than dereferenced.
        if ((fp & 7) != 0 || !ReadMemory(fp, link, sizeof link))
            break;
        uintptr_t next = link[0], ret = link[1];
        if (ret == 0)
            break;
        ReportChar(' ');
        ReportHex(ret, 8);
        ReportText("  \n");
        if (count < 64)
            frames[count++] = reinterpret_cast<void*>(ret);
        // The stack grows downwards, so a caller's frame lies at a higher address. Stopping here
        // also keeps a damaged chain from looping.
        if (next <= fp)
            break;
        fp = next;
    }
#endif
    // Names from the dynamic symbol table; writes straight to the fd without allocating.
    ReportFlush();
    // This call bypasses the report buffer, which is why the buffer had to be flushed first to
    // keep the text in order.
    if (g_reportFd >= 0)
        backtrace_symbols_fd(frames, count, g_reportFd);
}

bool IsStackOverflow(const siginfo_t* info, const ucontext_t* uc)
{
#if defined(__x86_64__)
    uintptr_t sp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
    uintptr_t addr = reinterpret_cast<uintptr_t>(info->si_addr);
    // Takes a fault from 64 KiB below the stack pointer to 4 KiB above it as an overflow. With RSP
    // at 0x7FFF0000, address 0x7FFEFFF8 counts and address 0x10 does not.
    return addr + 65536 >= sp && addr <= sp + 4096;
#else
    (void)info;
    (void)uc;
    return false;
#endif
}

// Runs inside the signal, normally on the alternate stack, so it keeps to static storage and
// direct writes. Anything added here must not allocate or take a lock, since the interrupted code
// may hold the heap's lock.
void CrashFilter(int sig, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    const ucontext_t* uc = static_cast<const ucontext_t*>(context);
    uint32_t code = ExceptionCodeForSignal(sig, info->si_code);
    if (code == 0xC0000005 && IsStackOverflow(info, uc))
        code = 0xC00000FD;

    // Appends, so earlier reports stay in the file. Without a path, or when opening fails, the
    // report goes to stderr.
    g_reportFd = g_crashLogPath[0] ? open(g_crashLogPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644) : -1;
    if (g_reportFd < 0)
        g_reportFd = STDERR_FILENO;
    g_reportUsed = 0;
    ReportText("======= Exception code: ");
    ReportHex(code, 8);
    ReportChar(' ');
    ReportText(GetExceptionName(code));
    ReportChar('\n');
    if (sig == SIGSEGV || sig == SIGBUS) {
        bool isWrite = false;
#if defined(__x86_64__)
        // Bit 1 of the x86 page-fault error code is set when the access was a write.
        isWrite = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#endif
        ReportText("Attempt to ");
        ReportText(isWrite ? "write to" : "read from");
        ReportText(" 0X");
        ReportHex(reinterpret_cast<uintptr_t>(info->si_addr), 8);
        ReportChar('\n');
    }
    ReportRegisters(uc);
    ReportFrameWalk(uc);
    ReportFlush();
    if (g_reportFd != STDERR_FILENO)
        close(g_reportFd);
    g_reportFd = -1;

    // Hand over to the previous handler, or let the default action end the process.
    const struct sigaction& prev = g_previous[sig];
    // Put back before the handover, so that the previous handler sees the value from the moment of
    // the signal.
    errno = savedErrno;
    // The flag tells which of the two handler forms is stored, so it has to be tested before
    // either is called.
    if ((prev.sa_flags & SA_SIGINFO) && prev.sa_sigaction) {
        prev.sa_sigaction(sig, info, context);
        return;
    }
    // SIG_DFL and SIG_IGN are markers and not functions. Both lead to the default action below.
    if (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN) {
        prev.sa_handler(sig);
        return;
    }
    signal(sig, SIG_DFL);
    // A signal sent by a program (code 0 or below), an abort or a trap would not recur on return,
    // so it is raised again. It stays blocked while this handler runs and takes the default action
    // as soon as the handler returns.
    if (info->si_code <= 0 || sig == SIGABRT || sig == SIGTRAP)
        raise(sig);
    // A fault returns to the faulting instruction and takes the default action there.
}

// ---- Reading another thread's stack ----

int SampleSignal() { return SIGRTMIN + 3; }

std::mutex g_sampleMutex; // one sample at a time
std::atomic<pthread_t> g_sampleTarget;
// Number of the current request. It travels with the signal, and CaptureThreadStack raises it
// after a timeout so that a late handler finds a mismatch.
std::atomic<unsigned> g_sampleGeneration;
// This, the frames and the count are plain variables: the handler writes them before sem_post, and
// the requester reads them after its wait succeeds.
unsigned g_sampleAnswered;
// The 64 extra entries leave room for the handler's own frames, which are cut off afterwards.
void* g_sampleFrames[MAX_STACK_FRAMES + 64];
int g_sampleCount;
sem_t g_sampleDone;

// Runs on the sampled thread and records its stack for the thread waiting in CaptureThreadStack. A
// signal from an outdated request, or one that reaches another thread, is ignored without touching
// the results.
void SampleHandler(int, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    if (info->si_value.sival_int != static_cast<int>(g_sampleGeneration.load()) ||
        !pthread_equal(g_sampleTarget.load(), pthread_self())) {
        errno = savedErrno;
        return;
    }
    int count = backtrace(g_sampleFrames, static_cast<int>(MAX_STACK_FRAMES + 64));
    // Drop the handler's own frames: start at the interrupted instruction.
    uintptr_t pc = ContextPc(static_cast<ucontext_t*>(context));
    // If the interrupted instruction is not among the frames, start stays 0 and the list is kept
    // whole. With 12 frames and a match at index 2, ten remain.
    int start = 0;
    for (int i = 0; i < count; ++i)
        if (reinterpret_cast<uintptr_t>(g_sampleFrames[i]) == pc) {
            start = i;
            break;
        }
    if (start > 0) {
        memmove(g_sampleFrames, g_sampleFrames + start, sizeof(void*) * static_cast<size_t>(count - start));
        count -= start;
    }
    g_sampleCount = count;
    g_sampleAnswered = g_sampleGeneration.load();
    // Must follow the writes above, because it wakes the requester that reads them.
    sem_post(&g_sampleDone);
    errno = savedErrno;
}

// Sets up the semaphore before the handler that posts it. The handler stays installed, because a
// late sample signal would otherwise take the default action and end the process.
void InstallSampleHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sem_init(&g_sampleDone, 0, 0);
        struct sigaction sa{};
        sa.sa_sigaction = SampleHandler;
        // SA_RESTART lets many interrupted system calls of the sampled thread carry on instead of
        // failing with EINTR.
        sa.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&sa.sa_mask);
        sigaction(SampleSignal(), &sa, nullptr);
        void* warm[2];
        backtrace(warm, 2); // loads the unwinder now, not inside a handler
    });
}

// ---- Symbols through libdw ----

class SymbolTable
{
public:
    // Looks in the cache before asking libdw. The lock is held throughout, so it covers the cache
    // and the libdw session alike.
    std::string Describe(uintptr_t address)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_cache.find(address);
        if (it != m_cache.end())
            return it->second;
        std::string text = Lookup(address);
        // Bounds the memory by emptying the whole cache; later lookups fill it again.
        if (m_cache.size() > 4096)
            m_cache.clear();
        m_cache.emplace(address, text);
        return text;
    }

private:
    // Opens the libdw session on first use and reports the modules mapped into this process. If
    // opening fails, the next lookup tries again. Call it with m_mutex held.
    Dwfl* Session()
    {
        if (!m_dwfl) {
            m_callbacks.find_elf = dwfl_linux_proc_find_elf;
            m_callbacks.find_debuginfo = dwfl_standard_find_debuginfo;
            m_dwfl = dwfl_begin(&m_callbacks);
            if (m_dwfl) {
                dwfl_report_begin(m_dwfl);
                dwfl_linux_proc_report(m_dwfl, getpid());
                dwfl_report_end(m_dwfl, nullptr, nullptr);
            }
        }
        return m_dwfl;
    }

    std::string Lookup(uintptr_t address)
    {
        Dwfl* dwfl = Session();
        if (!dwfl || address == 0)
            return "?";
        // Return addresses point behind the call; look up the call itself.
        Dwarf_Addr probe = address - 1;
        Dwfl_Module* module = dwfl_addrmodule(dwfl, probe);
        if (!module) {
            // The address may belong to a library loaded after the session was opened. The
            // mappings are reported once more, keeping the known modules, and the search is
            // repeated.
            dwfl_report_begin_add(dwfl);
            dwfl_linux_proc_report(dwfl, getpid());
            dwfl_report_end(dwfl, nullptr, nullptr);
            module = dwfl_addrmodule(dwfl, probe);
        }
        if (!module)
            return "?";
        GElf_Off offset = 0;
        GElf_Sym sym;
        const char* name = dwfl_module_addrinfo(module, probe, &offset, &sym, nullptr, nullptr, nullptr);
        std::string text;
        if (name) {
            int status = 0;
            // Fails for names that are not mangled, such as those of C functions; the raw name is
            // used then.
            char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
            text = status == 0 && demangled ? demangled : name;
            std::free(demangled);
            char buf[32];
            // Adds back the byte taken off for the probe. For a function at 0x1000 and a return
            // address of 0x1025, the offset found is 0x24 and the text says +0x25.
            std::snprintf(buf, sizeof buf, "+0x%lx", static_cast<unsigned long>(offset + 1));
            text += buf;
        } else {
            const char* moduleName = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            text = moduleName ? moduleName : "?";
        }
        // Present when line information is available; the text then ends like " (File.cpp:42)",
        // without the directory.
        if (Dwfl_Line* line = dwfl_module_getsrc(module, probe)) {
            int lineNo = 0;
            const char* file = dwfl_lineinfo(line, nullptr, &lineNo, nullptr, nullptr, nullptr);
            if (file) {
                const char* base = strrchr(file, '/');
                text += " (";
                text += base ? base + 1 : file;
                text += ":" + std::to_string(lineNo) + ")";
            }
        }
        return text;
    }

    std::mutex m_mutex;
    Dwfl_Callbacks m_callbacks{};
    Dwfl* m_dwfl = nullptr;
    std::map<uintptr_t, std::string> m_cache;
};

SymbolTable& Symbols()
{
    static SymbolTable* table = new SymbolTable; // lives to the end, used by late traces
    return *table;
}

// Ties the crash filter to the program's lifetime: installed during static initialisation, removed
// when static objects are destroyed.
struct CrashFilterInstaller
{
    CrashFilterInstaller()
    {
        if (!InFuzzTarget())
            InstallCrashFilter();
    }
    ~CrashFilterInstaller() { RemoveCrashFilter(); }
} g_crashFilterInstaller;

} // namespace

// Translates a signal and its detail code into the matching exception code. A signal without a
// case keeps its own number, so SIGABRT gives 6 on Linux.
uint32_t ExceptionCodeForSignal(int sig, int signalCode)
{
    switch (sig) {
    case SIGSEGV:
        return 0xC0000005;
    case SIGBUS:
        return signalCode == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGILL:
        return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
    case SIGTRAP:
        return signalCode == TRAP_TRACE ? 0x80000004 : 0x80000003;
    case SIGFPE:
        switch (signalCode) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTSUB: return 0xC000008C;
        default: return 0xC0000090;
        }
    default:
        return static_cast<uint32_t>(sig);
    }
}

const char* GetExceptionName(uint32_t code)
{
    for (const ExceptionName& e : kExceptionNames)
        if (e.code == code)
            return e.name;
    // Other codes are signal numbers, named by the system's text for them.
    if (code > 0 && code < static_cast<uint32_t>(NSIG))
        if (const char* text = sigdescr_np(static_cast<int>(code)))
            return text;
    return "Unknown exception";
}

// Copies the path into static storage, so the handler does not depend on the caller's string. The
// path must not be null; an empty one selects stderr.
void SetCrashLogPath(const char* path)
{
    size_t n = strlen(path);
    if (n >= sizeof g_crashLogPath)
        n = 0; // too long: the report goes to stderr
    g_crashLogPath[0] = 0;
    memcpy(g_crashLogPath, path, n);
    g_crashLogPath[n] = 0;
}

// Gives the calling thread an alternate signal stack. Without one, a stack overflow leaves no room
// to run CrashFilter. The setting belongs to a single thread, and InstallCrashFilter makes it just
// for the thread it runs on, so other threads need their own call.
void PrepareThreadForCrashReports()
{
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return; // one is set already (ours or the sanitizer's)
    static thread_local std::unique_ptr<char[]> altStack;
    const size_t size = 64 * 1024;
    altStack.reset(new char[size]);
    stack_t ss{};
    ss.ss_sp = altStack.get();
    ss.ss_size = size;
    sigaltstack(&ss, nullptr);
}

void InstallCrashFilter()
{
    // A second installation would save CrashFilter as its own predecessor, and the handover would
    // then call itself without end.
    if (g_installed)
        return;
    // The first backtrace may load the unwinder and allocate, so that is done here, ahead of any
    // signal.
    void* warm[2];
    backtrace(warm, 2);
    PrepareThreadForCrashReports();
    for (int sig : kFatalSignals) {
        struct sigaction sa{};
        sa.sa_sigaction = CrashFilter;
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, &g_previous[sig]);
    }
    g_installed = true;
}

void RemoveCrashFilter()
{
    if (!g_installed)
        return;
    for (int sig : kFatalSignals)
        sigaction(sig, &g_previous[sig], nullptr);
    g_installed = false;
}

// Stores return addresses, innermost first, beginning with the one inside the caller. It must not
// be inlined, because its own return address marks that starting point.
__attribute__((noinline)) void CaptureCurrentStack(StackArray& stack)
{
    stack.clear();
    void* frames[MAX_STACK_FRAMES + 8];
    int count = backtrace(frames, static_cast<int>(MAX_STACK_FRAMES + 8));
    // Start at the caller: frames before it are this function (and a sanitizer's wrapper).
    void* caller = __builtin_return_address(0);
    int start = 0;
    while (start < count && frames[start] != caller)
        ++start;
    // If the caller is not found, just the first frame, this function's own, is left out.
    if (start == count)
        start = 1;
    for (int i = start; i < count && stack.size() < MAX_STACK_FRAMES; ++i)
        if (frames[i])
            stack.push_back(reinterpret_cast<uintptr_t>(frames[i]));
}

// For the calling thread it captures directly. For another one it numbers a request, signals the
// thread and waits for SampleHandler's answer. On failure it returns false and leaves the stack
// empty. The thread must still exist.
bool CaptureThreadStack(pthread_t thread, StackArray& stack)
{
    stack.clear();
    if (pthread_equal(thread, pthread_self())) {
        CaptureCurrentStack(stack);
        if (!stack.empty())
            stack.erase(stack.begin()); // this function
        return true;
    }
    InstallSampleHandler();
    std::lock_guard<std::mutex> lock(g_sampleMutex);
    // Uses up a post left by a request that had timed out, so the wait below cannot end on it.
    while (sem_trywait(&g_sampleDone) == 0) {
    }
    // Number and target are stored before the signal is sent, since the handler compares both.
    unsigned generation = g_sampleGeneration.fetch_add(1) + 1;
    g_sampleTarget.store(thread);
    sigval value{};
    value.sival_int = static_cast<int>(generation);
    if (pthread_sigqueue(thread, SampleSignal(), value) != 0) {
        ASSERT_FAILED();
        return false;
    }
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    // sem_timedwait takes an absolute time, so repeating it after an interruption does not extend
    // the two seconds. The limit matters because the thread may have the signal blocked.
    deadline.tv_sec += 2;
    int rc;
    while ((rc = sem_timedwait(&g_sampleDone, &deadline)) != 0 && errno == EINTR) {
    }
    if (rc != 0 || g_sampleAnswered != generation) {
        g_sampleGeneration.fetch_add(1); // a late answer is ignored
        return false;
    }
    int count = g_sampleCount;
    // The handler's buffer is larger than a StackArray is meant to hold, so the surplus outer
    // frames are dropped.
    if (count > static_cast<int>(MAX_STACK_FRAMES))
        count = static_cast<int>(MAX_STACK_FRAMES);
    for (int i = 0; i < count; ++i)
        if (g_sampleFrames[i])
            stack.push_back(reinterpret_cast<uintptr_t>(g_sampleFrames[i]));
    return true;
}

std::string DescribeAddress(uintptr_t address) { return Symbols().Describe(address); }

void TraceStackArray(const StackArray& stack)
{
    TraceOut("STACK TRACE:\n");
    for (uintptr_t address : stack) {
        std::string where = DescribeAddress(address);
        // Demangled template names can be very long, so the text is cut to 400 characters.
        if (where.size() > 400)
            where.resize(400);
        TraceOut("  %08lX %s\n", static_cast<unsigned long>(address), where.c_str());
    }
}

__attribute__((noinline)) void TraceCurrentStack()
{
    StackArray stack;
    CaptureCurrentStack(stack);
    // The first entry lies in this function, which must stay out of line; if it were inlined, this
    // would remove the caller's entry instead.
    if (!stack.empty())
        stack.erase(stack.begin()); // this function
    TraceStackArray(stack);
}

void TraceThreadStack(pthread_t thread)
{
    StackArray stack;
    // The result is not tested: after a failure the stack is empty, and the trace consists of its
    // heading.
    CaptureThreadStack(thread, stack);
    TraceStackArray(stack);
}

// Returns the address to which the calling function will itself return, that is, the place it was
// called from. The result is 0 if this is not found among the first 8 frames.
__attribute__((noinline)) uintptr_t GetCallerAddress()
{
    // The unwind tables, not the frame-pointer chain: optimised callers keep no frame pointer.
    // Our own return address marks where the caller's frame starts (an interceptor of backtrace
    // may add frames before it).
    void* const own = __builtin_return_address(0);
    void* frames[8] = {};
    const int count = backtrace(frames, 8);
    for (int i = 0; i + 1 < count; ++i)
        if (frames[i] == own)
            return reinterpret_cast<uintptr_t>(frames[i + 1]);
    return 0;
}
