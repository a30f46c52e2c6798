// Writing a file whole or not at all: a new file beside the target, flushed, renamed over it.
#pragma once

#include <string>
#include <vector>

#include "platform/File.h"

// Writes a file through a temporary file in the target's own folder. Create makes the temporary
// file (never an existing name), the caller writes it through File() or by path, and Commit
// flushes it, renames it over the target and flushes the folder. A symbolic link at the target
// stays a link: the file it points to is replaced, in that file's folder. The new file takes the
// mode of the file it replaces. An uncommitted temporary file is removed by the destructor.
class CSafeFile {
public:
    explicit CSafeFile(const std::string& target);
    ~CSafeFile();
    CSafeFile(const CSafeFile&) = delete;
    CSafeFile& operator=(const CSafeFile&) = delete;

    // The permissions of the new file; without it, those of the file it replaces.
    void SetMode(unsigned mode) { m_mode = mode & 07777; m_modeSet = true; }
    // A file that only has to outlive the program, not a power loss (a diagnostic copy): the
    // commit still replaces the target whole but skips the flushes to the disk.
    void SetDurable(bool durable) { m_durable = durable; }

    // Creates the temporary file under a private name beside the target.
    [[nodiscard]] bool Create(CFileException* error = nullptr);
    // Creates it under a name the caller chose (a companion file that recovery looks for); a
    // leftover file of that name from an earlier attempt is replaced.
    [[nodiscard]] bool CreateAs(const std::string& tempPath, CFileException* error = nullptr);

    // The temporary file, open for reading and writing after Create.
    CFile& File() { return m_file; }
    const std::string& GetTempPath() const { return m_tempPath; }
    // The file that Commit replaces: the target with its symbolic links followed.
    const std::string& GetResolvedTarget() const { return m_target; }

    // Flushes and closes the temporary file and puts it in the target's place; true once the
    // target is replaced (the folder is flushed after that, as far as its file system can).
    [[nodiscard]] bool Commit(CFileException* error = nullptr);
    // The same, onto another path in the temporary file's folder.
    [[nodiscard]] bool CommitAs(const std::string& target, CFileException* error = nullptr);
    // Flushes and closes the temporary file and leaves it where it is (no longer removed).
    [[nodiscard]] bool Keep(CFileException* error = nullptr);
    // Removes the temporary file now.
    void Discard() noexcept;

private:
    bool Open(const std::string& path, CFileException* error);
    bool Finish(CFileException* error);

    std::string m_target;
    std::string m_tempPath;
    CFile m_file;
    bool m_owned = false;  // the temporary file exists and is ours to remove
    unsigned m_mode = 0;
    bool m_modeSet = false;
    bool m_durable = true;
};

// Writes contents as the whole file at target through a CSafeFile: the old file stays as it was
// unless the new one is complete.
[[nodiscard]] bool WriteWholeFile(const std::string& target, const std::string& contents,
                                  CFileException* error = nullptr);

// The same with mode 0600, for files only the user may read (secrets, private copies).
[[nodiscard]] bool WritePrivateFile(const std::string& target, const std::string& contents,
                                    CFileException* error = nullptr);

// The path with every symbolic link of its last component followed (the path itself when it is
// no link or a link cannot be read).
std::string ResolveFileLinks(const std::string& path);

// Flushes the folder holding path, so that a rename or a new name in it survives a power loss.
[[nodiscard]] bool FlushFolderOf(const std::string& path);

// While one lives on a thread, durable commits on that thread replace their targets at once and
// leave the flushes to the disk (the file's and its folder's) to a background thread, handed on
// when the outermost one ends: a window thread that saves does not wait for the disk.
class CDeferredFlushes {
public:
    CDeferredFlushes();
    ~CDeferredFlushes();
    CDeferredFlushes(const CDeferredFlushes&) = delete;
    CDeferredFlushes& operator=(const CDeferredFlushes&) = delete;

    // The deferral of this thread; null while none lives.
    static CDeferredFlushes* OfThisThread();
    // Notes a file whose flushes wait.
    void Note(const std::string& path);

private:
    CDeferredFlushes* m_outer;
    std::vector<std::string> m_paths;
};

// Blocks until every flush handed on so far has been done; false when one could not be made.
bool WaitForDeferredFlushes();
