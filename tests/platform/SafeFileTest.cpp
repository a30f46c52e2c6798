/*
 * Checks that CSafeFile writes to a temporary file and touches the target only on Commit, along
 * with WriteWholeFile, WritePrivateFile and the deferral of flushes. The program defines its own
 * fsync, which notes the calling thread and the path in a shared list and then calls the real one,
 * so a test can tell who flushed what. Flushes may come from a background thread, so the list is
 * guarded by a mutex, and a test that reads it first waits for pending flushes and empties it.
 */
#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Every fsync of this test program: the calling thread and the path of the file or folder.
std::mutex g_syncMutex;
std::vector<std::pair<std::thread::id, std::string>> g_syncs;

// Copies out and clears under one lock, so a flush recorded meanwhile is neither lost nor returned
// twice.
std::vector<std::pair<std::thread::id, std::string>> TakeSyncs() {
    std::lock_guard lock(g_syncMutex);
    return std::exchange(g_syncs, {});
}

}  // namespace

// The linker takes a definition in the program before the one in the C library, so flushes made by
// the code under test arrive here. C linkage keeps the plain symbol name this depends on.
extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    // RTLD_NEXT looks past this definition to the following one. Calling fsync by name would come
    // back here without end.
    static const Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    char path[PATH_MAX] = {};
    // readlink adds no terminator, so the returned length marks the end of the path. On failure it
    // is -1 and the flush is recorded with an empty path.
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    {
        // The lock covers the list alone and is released before the real flush, so a slow disk
        // does not hold up other threads.
        std::lock_guard lock(g_syncMutex);
        g_syncs.emplace_back(std::this_thread::get_id(), length > 0 ? std::string(path, size_t(length)) : std::string());
    }
    return real(fd);
}

namespace {

class SafeFileTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kvsafeXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    // Writes with a plain CFile, so the starting state does not depend on the class under test.
    // The chmod sets the exact mode, free of the umask.
    void Put(const std::string& path, const std::string& content, mode_t mode = 0644) {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        f.Write(content.data(), static_cast<UINT>(content.size()));
        f.Close();
        chmod(path.c_str(), mode);
    }
    static std::string Get(const std::string& path) {
        CFile f(path.c_str(), CFile::modeRead | CFile::shareDenyNone);
        std::string s(static_cast<size_t>(f.GetLength()), '\0');
        EXPECT_EQ(f.Read(s.data(), static_cast<UINT>(s.size())), s.size());
        return s;
    }
    // Tests compare the whole listing, so a temporary file left behind fails them. A folder that
    // cannot be opened gives an empty set.
    static std::set<std::string> Names(const std::string& folder) {
        std::set<std::string> names;
        DIR* dir = opendir(folder.c_str());
        while (dirent* e = dir ? readdir(dir) : nullptr)
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        if (dir) closedir(dir);
        return names;
    }
    // Keeps the permission bits with setuid, setgid and sticky, and drops the file type.
    static mode_t Mode(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0);
        return st.st_mode & 07777;
    }
    static void Write(CSafeFile& out, const std::string& content) {
        out.File().Write(content.data(), static_cast<UINT>(content.size()));
    }
    std::string m_dir;
};

// The paths flushed by the threads the predicate takes.
template <class Take>
std::set<std::string> SyncedPaths(const std::vector<std::pair<std::thread::id, std::string>>& syncs, Take take) {
    std::set<std::string> paths;
    for (const auto& [thread, path] : syncs)
        if (take(thread)) paths.insert(path);
    return paths;
}

TEST_F(SafeFileTest, CommitReplacesTheTargetKeepingItsMode) {
    Put(Path("data"), "old", 0600);
    {
        // The inner scope runs the destructor before the checks, so they see what it leaves
        // behind.
        CSafeFile out(Path("data"));
        ASSERT_TRUE(out.Create());
        EXPECT_NE(out.GetTempPath(), Path("data"));
        Write(out, "new content");
        // Until the commit the target is untouched.
        EXPECT_EQ(Get(Path("data")), "old");
        ASSERT_TRUE(out.Commit());
    }
    EXPECT_EQ(Get(Path("data")), "new content");
    EXPECT_EQ(Mode(Path("data")), 0600u);
    EXPECT_EQ(Names(m_dir), std::set<std::string>{"data"});
}

TEST_F(SafeFileTest, ACommitWithoutFlushesStillReplacesTheTargetWhole) {
    Put(Path("data"), "old", 0644);
    {
        CSafeFile out(Path("data"));
        // An explicit mode wins over the 0644 of the existing target, which would otherwise be
        // carried over.
        out.SetMode(0600);
        out.SetDurable(false);
        ASSERT_TRUE(out.Create());
        Write(out, "new content");
        EXPECT_EQ(Get(Path("data")), "old");
        ASSERT_TRUE(out.Commit());
    }
    EXPECT_EQ(Get(Path("data")), "new content");
    EXPECT_EQ(Mode(Path("data")), 0600u);
    EXPECT_EQ(Names(m_dir), std::set<std::string>{"data"});
}

TEST_F(SafeFileTest, TheWholeFileWritersKeepTheModeOrCloseTheFileToOthers) {
    Put(Path("kept"), "old", 0644);
    Put(Path("private"), "old", 0644);
    ASSERT_TRUE(WriteWholeFile(Path("kept"), "kept text"));
    ASSERT_TRUE(WritePrivateFile(Path("private"), "secret"));
    // Empty content is a valid file, and a new private file gets the same 0600 as one that
    // replaces another.
    ASSERT_TRUE(WritePrivateFile(Path("new"), ""));
    EXPECT_EQ(Get(Path("kept")), "kept text");
    EXPECT_EQ(Mode(Path("kept")), 0644u);
    EXPECT_EQ(Get(Path("private")), "secret");
    EXPECT_EQ(Mode(Path("private")), 0600u);
    EXPECT_EQ(Mode(Path("new")), 0600u);
    // A missing folder is not created: the call fails, and the listing below shows no trace of it.
    EXPECT_FALSE(WritePrivateFile(Path("missing/folder"), "x"));
    EXPECT_EQ(Names(m_dir), (std::set<std::string>{"kept", "new", "private"}));
}

TEST_F(SafeFileTest, AnUncommittedFileIsRemovedAndTheTargetKept) {
    Put(Path("data"), "old");
    {
        CSafeFile out(Path("data"));
        ASSERT_TRUE(out.Create());
        Write(out, "half");
    }
    // The destructor dropped the temporary file, as neither Commit nor Keep was called.
    EXPECT_EQ(Get(Path("data")), "old");
    EXPECT_EQ(Names(m_dir), std::set<std::string>{"data"});
}

TEST_F(SafeFileTest, WritersOfOneTargetNeverShareATemporaryFile) {
    CSafeFile a(Path("data")), b(Path("data"));
    ASSERT_TRUE(a.Create());
    ASSERT_TRUE(b.Create());
    EXPECT_NE(a.GetTempPath(), b.GetTempPath());
    Write(a, "a");
    Write(b, "b");
    ASSERT_TRUE(a.Commit());
    ASSERT_TRUE(b.Commit());
    // The last commit wins, and wins whole: no part of the first writer's text remains.
    EXPECT_EQ(Get(Path("data")), "b");
    EXPECT_EQ(Names(m_dir), std::set<std::string>{"data"});
}

TEST_F(SafeFileTest, ALinkStaysALinkAndItsFileIsReplacedInItsOwnFolder) {
    ASSERT_EQ(mkdir(Path("elsewhere").c_str(), 0755), 0);
    Put(Path("elsewhere/real"), "old", 0640);
    // A relative link, followed from the link's own folder.
    ASSERT_EQ(symlink("elsewhere/real", Path("link").c_str()), 0);
    {
        CSafeFile out(Path("link"));
        EXPECT_EQ(out.GetResolvedTarget(), Path("elsewhere/real"));
        ASSERT_TRUE(out.Create());
        // rfind with position 0 tests for a prefix. The temporary file has to lie in the folder of
        // the real file, because a rename cannot cross from one file system to another.
        EXPECT_EQ(out.GetTempPath().rfind(Path("elsewhere/"), 0), 0u);
        Write(out, "new");
        ASSERT_TRUE(out.Commit());
    }
    struct stat st {};
    // lstat looks at the link itself, where stat would report the file behind it.
    ASSERT_EQ(lstat(Path("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Get(Path("elsewhere/real")), "new");
    EXPECT_EQ(Mode(Path("elsewhere/real")), 0640u);
    EXPECT_EQ(Names(Path("elsewhere")), std::set<std::string>{"real"});
}

TEST_F(SafeFileTest, ANamedTemporaryFileReplacesALeftoverButNeverFollowsALink) {
    Put(Path("data"), "old");
    Put(Path("data.tmp"), "leftover");
    {
        CSafeFile out(Path("data"));
        ASSERT_TRUE(out.CreateAs(Path("data.tmp")));
        Write(out, "new");
        ASSERT_TRUE(out.Commit());
    }
    EXPECT_EQ(Get(Path("data")), "new");
    EXPECT_FALSE(access(Path("data.tmp").c_str(), F_OK) == 0);

    Put(Path("victim"), "keep");
    ASSERT_EQ(symlink(Path("victim").c_str(), Path("data.tmp").c_str()), 0);
    CSafeFile out(Path("data"));
    CFileException error;
    // A plain leftover under the name was replaced above, but a link there makes the call fail.
    // Writing through it would have overwritten victim.
    EXPECT_FALSE(out.CreateAs(Path("data.tmp"), &error));
    EXPECT_EQ(error.m_lOsError, EEXIST);
    EXPECT_EQ(Get(Path("victim")), "keep");
}

TEST_F(SafeFileTest, KeepLeavesTheWrittenFileInPlace) {
    Put(Path("data"), "old");
    {
        CSafeFile out(Path("data"));
        ASSERT_TRUE(out.CreateAs(Path("data.plf")));
        Write(out, "saved");
        // Keep finishes the file under its temporary name and leaves the target alone. Without it
        // the destructor would remove data.plf.
        ASSERT_TRUE(out.Keep());
    }
    EXPECT_EQ(Get(Path("data.plf")), "saved");
    EXPECT_EQ(Get(Path("data")), "old");
}

TEST_F(SafeFileTest, FailuresAreReported) {
    // Naming a target in a missing folder is no error yet; Create is the first step to report it,
    // and a Commit after a failed Create fails too.
    CSafeFile out(Path("missing/data"));
    CFileException error;
    EXPECT_FALSE(out.Create(&error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(out.Commit(&error));
}

TEST_F(SafeFileTest, WholeFileReplacesTheTargetOrLeavesItAsItWas) {
    const std::string target = Path("list.dic");
    ASSERT_TRUE(WriteWholeFile(target, ""));
    EXPECT_EQ(Get(target), "");
    Put(target, "old", 0600);
    // The length is given so that the zero byte in the middle and the text behind it are written:
    // 3 + 1 + 4 = 8.
    ASSERT_TRUE(WriteWholeFile(target, std::string("new\0text", 8)));
    EXPECT_EQ(Get(target), std::string("new\0text", 8));
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(Names(m_dir), std::set<std::string>{"list.dic"});

    CFileException error;
    EXPECT_FALSE(WriteWholeFile(Path("missing/list.dic"), "x", &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
}

TEST_F(SafeFileTest, UnderADeferralTheTargetIsReplacedAtOnceAndFlushedByAnotherThread) {
    char resolved[PATH_MAX];
    // /proc/self/fd gives paths with their links resolved, so the folder has to be resolved as
    // well before the two are compared.
    ASSERT_NE(realpath(m_dir.c_str(), resolved), nullptr);
    const std::string dir = resolved;
    const auto here = [](std::thread::id id) { return id == std::this_thread::get_id(); };
    const auto elsewhere = [](std::thread::id id) { return id != std::this_thread::get_id(); };
    // Flushes left over from earlier tests must be finished before the list is emptied, or they
    // would be counted here.
    ASSERT_TRUE(WaitForDeferredFlushes());
    TakeSyncs();

    // Without a deferral the writing thread flushes the file and its folder itself.
    ASSERT_TRUE(WriteWholeFile(Path("now.ini"), "now"));
    std::vector<std::pair<std::thread::id, std::string>> syncs = TakeSyncs();
    EXPECT_EQ(SyncedPaths(syncs, here).count(dir), 1u);
    // One flush for the file and one for the folder, which makes the new name last as well.
    EXPECT_EQ(syncs.size(), 2u);

    Put(Path("settings.ini"), "old");
    {
        CDeferredFlushes deferral;
        ASSERT_TRUE(WriteWholeFile(Path("settings.ini"), "new"));
        {
            // The end of a nested deferral must not start the flushes while the outer one is
            // alive; the empty list checked below covers this.
            CDeferredFlushes inner;
            ASSERT_TRUE(WriteWholeFile(Path("registry"), "keys"));
            CSafeFile kept(Path("kept"));
            ASSERT_TRUE(kept.Create());
            Write(kept, "k");
            ASSERT_TRUE(kept.Keep());
            CSafeFile place(Path("place"));
            place.SetDurable(false);
            ASSERT_TRUE(place.Create());
            Write(place, "p");
            ASSERT_TRUE(place.Commit());
        }
        ASSERT_TRUE(WriteWholeFile(Path("settings.ini"), "newer"));
        // In place at once, and nothing waited for the disk yet.
        EXPECT_EQ(Get(Path("settings.ini")), "newer");
        EXPECT_EQ(Get(Path("registry")), "keys");
        EXPECT_TRUE(TakeSyncs().empty());
    }
    EXPECT_TRUE(WaitForDeferredFlushes());
    syncs = TakeSyncs();
    const std::set<std::string> flushed = SyncedPaths(syncs, elsewhere);
    // The writing thread flushed nothing, not even when the deferral ended.
    EXPECT_TRUE(SyncedPaths(syncs, here).empty());
    EXPECT_EQ(flushed.count(dir + "/settings.ini"), 1u);
    EXPECT_EQ(flushed.count(dir + "/registry"), 1u);
    EXPECT_EQ(flushed.count(dir), 1u);
    // The four paths are settings.ini, registry, the folder, and the temporary name under which
    // the kept file stayed. As a set it holds settings.ini once, though that file was written
    // twice.
    EXPECT_EQ(flushed.size(), 4u) << "the kept file is flushed too, the non-durable one never";
    EXPECT_EQ(Names(m_dir).count("place"), 1u);
}

TEST_F(SafeFileTest, ADeferredFlushOfAGoneFolderIsReportedOnceAndAGoneFileIsNoFailure) {
    ASSERT_TRUE(WaitForDeferredFlushes());
    ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
    {
        CDeferredFlushes deferral;
        ASSERT_TRUE(WriteWholeFile(Path("gone.ini"), "x"));
        // The file is gone before its flush is due, so there is nothing left to make durable and
        // the wait reports success.
        ASSERT_EQ(unlink(Path("gone.ini").c_str()), 0);
    }
    EXPECT_TRUE(WaitForDeferredFlushes());
    {
        CDeferredFlushes deferral;
        ASSERT_TRUE(WriteWholeFile(Path("sub/data"), "y"));
        // Here the folder goes too, and its flush cannot be done.
        std::system(("rm -rf '" + Path("sub") + "'").c_str());
    }
    EXPECT_FALSE(WaitForDeferredFlushes());
    EXPECT_TRUE(WaitForDeferredFlushes()) << "told once";
    // Empties the list so that these records do not reach another test.
    TakeSyncs();
}

}  // namespace
