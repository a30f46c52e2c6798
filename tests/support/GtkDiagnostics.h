#pragma once
// The GTK and GLib criticals (and errors) that fail a window test: those of the toolkit's own log
// domains, whether written in the test's process or by a started program on its standard error.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace gtk_diagnostics {

inline constexpr const char* kDomains[] = {"Gtk", "Gdk", "GLib", "GLib-GObject"};

inline bool IsWatchedDomain(const char* domain)
{
    if (!domain)
        return false;
    for (const char* watched : kDomains)
        if (std::strcmp(domain, watched) == 0)
            return true;
    return false;
}

// The lines of a program's standard error that GLib's writer made of a critical or error of a
// watched domain ("(name:pid): Gtk-CRITICAL **: time: text").
inline std::vector<std::string> DiagnosticLines(const std::string& text)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        for (const char* domain : kDomains) {
            bool hit = false;
            for (const char* level : {"-CRITICAL **", "-ERROR **"}) {
                const std::string mark = std::string(domain) + level;
                const size_t at = line.find(mark);
                hit = at != std::string::npos && (at == 0 || line[at - 1] == ' ');
                if (hit)
                    break;
            }
            if (hit) {
                found.push_back(line);
                break;
            }
        }
    }
    return found;
}

} // namespace gtk_diagnostics
