#pragma once
// CherryTree as the anchor of a benchmark: its document's text escaped, whether it can run (it
// needs a display), and how long it takes to load a document.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TimedCommand.h"

inline std::string CherryTreeXml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else if (c != '\r') out += c;
    }
    return out;
}

// The opening tag of a node of a CherryTree document, its name escaped.
inline std::string CherryTreeNode(const std::string& name, int id)
{
    return "<node name=\"" + CherryTreeXml(name) + "\" unique_id=\"" + std::to_string(id) +
           "\" prog_lang=\"custom-colors\" tags=\"\" readonly=\"0\" custom_icon_id=\"0\" is_bold=\"0\" "
           "foreground=\"\" ts_creation=\"0\" ts_lastsave=\"0\">";
}

inline bool HaveCherryTree()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display && HaveCommand("cherrytree");
}

// Seconds of a line's stamp "[YYYY-MM-DD HH:MM:SS.mmm]" into its day; negative without one.
inline double CherryTreeLogSeconds(const std::string& line)
{
    int hours = 0, minutes = 0, seconds = 0, millis = 0;
    if (std::sscanf(line.c_str(), "[%*d-%*d-%*d %d:%d:%d.%d]", &hours, &minutes, &seconds, &millis) != 4)
        return -1;
    return hours * 3600.0 + minutes * 60.0 + seconds + millis / 1000.0;
}

// Seconds CherryTree takes to load the document, by its own log: from its naming the document to
// export to its starting the export, which it begins once the tree is loaded. The export itself is
// not waited for. Negative when CherryTree did not get that far.
inline double CherryTreeLoadSeconds(const std::filesystem::path& document, const std::filesystem::path& scratch)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    std::vector<std::string> args = {"cherrytree", document.string(), "-t", scratch.string(), "-s", "-w"};
    std::vector<char*> argv = SpawnArgv(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return -1;
    }
    FILE* log = fdopen(pipeEnds[0], "r");
    double named = -1, loaded = -1;
    char* line = nullptr;
    size_t capacity = 0;
    while (loaded < 0 && getline(&line, &capacity, log) > 0) {
        const std::string text(line);
        if (text.find("file to export:") != std::string::npos)
            named = CherryTreeLogSeconds(text);
        else if (named >= 0 && text.find("txt export to:") != std::string::npos)
            loaded = CherryTreeLogSeconds(text);
    }
    std::free(line);
    kill(child, SIGKILL);
    std::fclose(log);
    int status = 0;
    waitpid(child, &status, 0);
    std::filesystem::remove_all(scratch);
    if (named < 0 || loaded < 0)
        return -1;
    return loaded >= named ? loaded - named : loaded + 86400 - named;
}
