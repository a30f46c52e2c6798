/*
 * Checks files on disk, files in memory and the splitting of paths through their visible results:
 * bytes, positions, and the cause carried by a CFileException. The disk tests share a fixture that
 * gives each test a fresh folder under /tmp and removes it afterwards. Its helpers write and read
 * through CFile too, so a fault in plain opening, writing or reading shows up in many tests at
 * once. A failed Open returns false and fills the exception object it is handed, while the
 * constructor and the other operations throw.
 */
#include "platform/File.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/kvfileXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }
    std::string Path(const char* name) const { return m_dir + "/" + name; }
    // Replaces a file that already exists. It is closed before returning, so that the share modes
    // a test opens with next do not meet this handle.
    void MakeFile(const char* name, const std::string& content) {
        CFile f(Path(name).c_str(), CFile::modeCreate | CFile::modeWrite);
        f.Write(content.data(), static_cast<UINT>(content.size()));
        f.Close();
    }
    // Opens the file anew, so a test that holds it exclusively has to close it first. The string
    // gets the file's full length and one Read must fill it.
    std::string ReadAll(const char* name) {
        CFile f(Path(name).c_str(), CFile::modeRead | CFile::shareDenyNone);
        std::string s(static_cast<size_t>(f.GetLength()), '\0');
        EXPECT_EQ(f.Read(s.data(), static_cast<UINT>(s.size())), s.size());
        return s;
    }
    std::string m_dir;
};

TEST_F(FileTest, OpenFailuresCarryCauseAndErrno) {
    CFile f;
    CFileException error;
    EXPECT_FALSE(f.Open(Path("missing").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, ENOENT);
    EXPECT_EQ(error.m_strFileName, Path("missing"));

    // On Linux open() accepts a folder for reading, so CFile itself has to notice this and refuse.
    EXPECT_FALSE(f.Open(m_dir.c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);

    // modeCreate makes the file but not the folders above it.
    EXPECT_FALSE(f.Open(Path("missing/x").c_str(), CFile::modeCreate | CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);

    try {
        CFile thrown(Path("missing").c_str(), CFile::modeRead);
        ADD_FAILURE();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
}

TEST_F(FileTest, ReadWriteSeekAndLength) {
    MakeFile("a", "hello world");
    // modeNoTruncate keeps the 11 bytes that modeCreate alone would drop, as the last open of this
    // test shows.
    CFile f(Path("a").c_str(), CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate);
    EXPECT_EQ(f.GetLength(), 11u);
    EXPECT_EQ(f.Seek(6, CFile::begin), 6u);
    char buf[16] = {};
    // Asks for 16 bytes with 5 left and gets 5. The buffer began as zeros, so the text is
    // terminated. At the end a read returns 0 and does not throw.
    EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
    EXPECT_EQ(f.Seek(-5, CFile::end), 6u);
    // Position 6 holds the 'w', which becomes 'W'; cutting to 8 bytes then leaves "hello Wo".
    f.Write("W", 1);
    f.SetLength(8);
    EXPECT_EQ(f.GetLength(), 8u);
    EXPECT_THROW(f.Seek(-1, CFile::begin), CFileException);
    f.Close();
    EXPECT_EQ(ReadAll("a"), "hello Wo");
    EXPECT_THROW(f.Read(buf, 1), CFileException);

    CFile truncating(Path("a").c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(truncating.GetLength(), 0u);
}

struct ShareCase {
    UINT first, second;
    bool secondOpens;
};

TEST_F(FileTest, ShareModesBetweenOpeners) {
    const UINT R = CFile::modeRead, W = CFile::modeWrite, RW = CFile::modeReadWrite;
    // The second opener gets in only if neither side denies an access the other has. It works in
    // both directions: a first opener that may write also stops a second one that denies writing.
    // shareCompat shuts out a reader here just as shareExclusive does.
    const ShareCase cases[] = {
        {RW | CFile::shareExclusive, R | CFile::shareDenyNone, false},
        {R | CFile::shareCompat, R | CFile::shareDenyNone, false},
        {R | CFile::shareDenyWrite, R | CFile::shareDenyWrite, true},
        {R | CFile::shareDenyWrite, RW | CFile::shareDenyNone, false},
        {RW | CFile::shareDenyNone, R | CFile::shareDenyWrite, false},
        {RW | CFile::shareDenyNone, RW | CFile::shareDenyNone, true},
        {W | CFile::shareDenyRead, R | CFile::shareDenyNone, false},
        {W | CFile::shareDenyRead, W | CFile::shareDenyNone, true},
        {R | CFile::shareDenyNone, R | CFile::shareExclusive, false},
    };
    MakeFile("s", "data");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.first << " then " << c.second);
        CFile first(Path("s").c_str(), c.first);
        CFile second;
        CFileException error;
        EXPECT_EQ(second.Open(Path("s").c_str(), c.second, &error), c.secondOpens);
        if (!c.secondOpens) {
            EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
        }
        // Both handles must be gone before the third open. It uses the second opener's mode alone,
        // which shows that the refusal came from the first opener and that closing lifts it.
        second.Abort();
        first.Close();
        CFile after;
        EXPECT_TRUE(after.Open(Path("s").c_str(), c.second));
    }
}

TEST_F(FileTest, RefusedCreateDoesNotTruncateAHeldFile) {
    MakeFile("held", "precious");
    CFile holder(Path("held").c_str(), CFile::modeRead | CFile::shareExclusive);
    CFile other;
    // The share check has to come before the truncation; were the file emptied on opening, the
    // refusal would come too late for its contents.
    EXPECT_FALSE(other.Open(Path("held").c_str(), CFile::modeCreate | CFile::modeWrite));
    holder.Close();
    EXPECT_EQ(ReadAll("held"), "precious");
}

TEST_F(FileTest, ByteRangeLocksConflictBetweenOpeners) {
    MakeFile("l", std::string(100, 'x'));
    const UINT mode = CFile::modeReadWrite | CFile::shareDenyNone;
    // Both openers are in one process. Classic POSIX record locks belong to the process and would
    // not conflict here, so the locks must belong to each open file.
    CFile a(Path("l").c_str(), mode), b(Path("l").c_str(), mode);
    a.LockRange(10, 10);
    try {
        b.LockRange(15, 1);
        ADD_FAILURE() << "overlapping lock granted";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::lockViolation);
    }
    // The lock on 10 to 19 ends before byte 20, so a neighbouring range is free.
    EXPECT_NO_THROW(b.LockRange(20, 5));
    a.UnlockRange(10, 10);
    EXPECT_NO_THROW(b.LockRange(15, 1));
}

TEST_F(FileTest, RenameRefusesAnExistingTargetAndReplaceDoesNot) {
    MakeFile("one", "1");
    MakeFile("two", "2");
    try {
        // The plain rename() call would silently replace "two", so Rename has to refuse an
        // existing target itself.
        CFile::Rename(Path("one").c_str(), Path("two").c_str());
        ADD_FAILURE();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    }
    EXPECT_EQ(ReadAll("two"), "2");
    CFile::Rename(Path("one").c_str(), Path("three").c_str());
    EXPECT_EQ(ReadAll("three"), "1");
    CFile::Replace(Path("three").c_str(), Path("two").c_str());
    EXPECT_EQ(ReadAll("two"), "1");
    CFile::Remove(Path("two").c_str());
    try {
        CFile::Remove(Path("two").c_str());
        ADD_FAILURE();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
}

TEST(PathPartsTest, FolderAndName) {
    // FolderOf keeps the closing slash and ParentFolder drops it, except for the root. Only a bare
    // name tells the last two apart: its parent is "." or, for ParentFolderOrRoot, "/".
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* parent;
        const char* parentOrRoot;
    } cases[] = {
        {"/a/b/c.txt", "/a/b/", "c.txt", "/a/b", "/a/b"},
        {"/c.txt", "/", "c.txt", "/", "/"},
        {"c.txt", "", "c.txt", ".", "/"},
        {"a/", "a/", "", "a", "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(NameOf(c.path), c.name) << c.path;
        EXPECT_EQ(ParentFolder(c.path), c.parent) << c.path;
        EXPECT_EQ(ParentFolderOrRoot(c.path), c.parentOrRoot) << c.path;
    }
}

TEST(MemFileTest, GrowsFillsGapsAndDetaches) {
    CMemFile f(16);
    f.Write("ab", 2);
    // Seeking past the end does not grow the file, but the write does: bytes 2 to 4 become zeros
    // and the length 6.
    f.Seek(5, CFile::begin);
    f.Write("c", 1);
    EXPECT_EQ(f.GetLength(), 6u);
    std::vector<BYTE> data = f.Detach();
    EXPECT_EQ(data, (std::vector<BYTE>{'a', 'b', 0, 0, 0, 'c'}));
    EXPECT_EQ(f.GetLength(), 0u);

    std::string big(100000, 'z');
    // The file is usable after Detach and starts again at position 0; had it stayed at 6, the
    // first bytes would be zeros and not 'z'.
    f.Write(big.data(), static_cast<UINT>(big.size()));
    // Shortening pulls the position back from 100000 to the new end. Growing to 5 afterwards must
    // give zeros and not the old 'z' bytes.
    f.SetLength(3);
    EXPECT_EQ(f.GetPosition(), 3u);
    f.SetLength(5);
    f.SeekToBegin();
    char back[8] = {};
    EXPECT_EQ(f.Read(back, sizeof back), 5u);
    EXPECT_EQ(std::string(back, 5), std::string("zzz\0\0", 5));
}

// A file over the caller's bytes can be read and detached, but neither written nor resized.
TEST(MemFileTest, ViewIsReadOnly) {
    const BYTE bytes[] = {1, 2, 3};
    CMemFile f(bytes, sizeof bytes);
    BYTE b[4];
    EXPECT_EQ(f.Read(b, 4), 3u);
    EXPECT_THROW(f.Write(b, 1), CFileException);
    EXPECT_THROW(f.SetLength(1), CFileException);
    EXPECT_EQ(f.Detach(), (std::vector<BYTE>{1, 2, 3}));
}

}  // namespace
