#pragma once
// Files read back by other programs: the office suite's converter (soffice --headless
// --convert-to, with a private profile in a temporary folder) and python3 scripts, each started
// with an argument vector and waited for until it ends.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace office_read_back {

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program's path found in PATH; empty when none is there.
inline std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// Runs the program with its arguments, standard output into output and standard error into log
// (both replaced); the exit status, or -1 when it could not start, ended by a signal or ran past
// the limit (it is then killed).
inline int RunProgram(const std::vector<std::string>& args, const std::string& output, const std::string& log,
                      std::chrono::seconds limit = std::chrono::seconds(180))
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            break;
        if (ended < 0)
            return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The office suite's converter with a profile of its own below folder.
class COffice
{
public:
    explicit COffice(std::filesystem::path folder) : m_folder(std::move(folder))
    {
        std::filesystem::create_directories(m_folder);
    }
    static bool Installed() { return !FindProgram("soffice").empty(); }

    // Converts each file into outdir with the output filter ("txt:Text (encoded):UTF8"), reading
    // it with infilter when given; the converted paths (by the file's stem and extension), empty
    // when the converter failed. Its messages are kept in Log().
    std::vector<std::filesystem::path> Convert(const std::vector<std::filesystem::path>& files,
                                               const std::string& filter, const std::string& extension,
                                               const std::filesystem::path& outdir,
                                               const std::string& infilter = std::string())
    {
        std::vector<std::string> args = {"soffice", "-env:UserInstallation=file://" + (m_folder / "profile").string(),
                                         "--headless", "--norestore"};
        if (!infilter.empty())
            args.push_back("--infilter=" + infilter);
        args.insert(args.end(), {"--convert-to", filter, "--outdir", outdir.string()});
        std::vector<std::filesystem::path> outputs;
        for (const std::filesystem::path& file : files) {
            args.push_back(file.string());
            outputs.push_back(outdir / (file.stem().string() + "." + extension));
            std::error_code error;
            std::filesystem::remove(outputs.back(), error);
        }
        const int status = RunProgram(args, (m_folder / "soffice.out").string(), (m_folder / "soffice.log").string());
        for (const std::filesystem::path& output : outputs)
            if (status != 0 || !std::filesystem::exists(output))
                return {};
        return outputs;
    }
    std::string Log() const { return ReadFile(m_folder / "soffice.out") + ReadFile(m_folder / "soffice.log"); }

private:
    std::filesystem::path m_folder;
};

// Text the converter wrote: no byte-order mark, lines ended by LF.
inline std::string ConvertedText(const std::filesystem::path& path)
{
    std::string text = ReadFile(path);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Runs a python3 script with its arguments; its standard output, or "" with the status in failed.
inline std::string RunPython(const std::filesystem::path& folder, const std::string& script,
                             const std::vector<std::string>& arguments, int& status)
{
    const std::filesystem::path file = folder / "read_back.py";
    std::ofstream(file, std::ios::binary) << script;
    std::vector<std::string> args = {"/usr/bin/python3", file.string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    status = RunProgram(args, (folder / "python.out").string(), (folder / "python.log").string());
    return status == 0 ? ReadFile(folder / "python.out") : ReadFile(folder / "python.log");
}

} // namespace office_read_back
