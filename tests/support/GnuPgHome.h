#pragma once
// A GnuPG home of a test's own in a private temporary folder, which never reaches the network,
// with one key made in batch; its agent (and any other daemon) is stopped when it is removed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace gnupg_test {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs a program with its output thrown away; its exit status.
inline int Run(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One home with one key; an empty passphrase leaves the key unprotected.
struct CGnuPgHome
{
    fs::path folder;
    std::string fingerprint;

    void Make(const std::string& userId, const std::string& passphrase)
    {
        char pattern[] = "/tmp/kvpgp.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
        WriteFile(folder / "gpg.conf", "no-auto-key-locate\nno-auto-key-retrieve\ndisable-dirmngr\n");
        WriteFile(folder / "gpg-agent.conf",
                  "allow-loopback-pinentry\npinentry-program /bin/false\ndefault-cache-ttl 0\nmax-cache-ttl 0\n");
        std::vector<std::string> args = Gpg();
        args.insert(args.end(), {"--pinentry-mode", "loopback", "--passphrase", passphrase, "--quick-gen-key",
                                 userId, "future-default", "default", "never"});
        ASSERT_EQ(Run(args), 0) << userId;
        // The fingerprint names the key's revocation certificate.
        for (const auto& entry : fs::directory_iterator(folder / "openpgp-revocs.d"))
            fingerprint = entry.path().stem().string();
        ASSERT_EQ(fingerprint.size(), 40u);
    }
    std::vector<std::string> Gpg() const { return {"gpg", "--homedir", folder.string(), "--batch", "--yes"}; }
    int RunGpg(const std::vector<std::string>& more) const
    {
        std::vector<std::string> args = Gpg();
        args.insert(args.end(), more.begin(), more.end());
        return Run(args);
    }
    void ImportFrom(const CGnuPgHome& other) const
    {
        const fs::path file = folder / ("import-" + other.fingerprint + ".asc");
        ASSERT_EQ(other.RunGpg({"--armor", "--output", file.string(), "--export", other.fingerprint}), 0);
        ASSERT_EQ(RunGpg({"--import", file.string()}), 0);
    }
    void Remove()
    {
        if (folder.empty())
            return;
        Run({"gpgconf", "--homedir", folder.string(), "--kill", "all"});
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

} // namespace gnupg_test
