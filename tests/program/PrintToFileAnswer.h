#pragma once
// The file a job on the desktop's "Print to File" printer asks for, answered by real X input.

#include <filesystem>
#include <string>

#include "ProgramDriver.h"

namespace program_test {

// Waits for the program's question for the PDF's file and types path in full; false when no
// question came.
inline bool AnswerPrintToFile(CProgramSession& run, const std::filesystem::path& pdf, const char* shot = nullptr)
{
    const Window chooser = run.WaitFor("Print to File");
    if (!chooser)
        return false;
    if (shot)
        SaveWindowShot(shot, chooser);
    WaitForQuiet(run.pid);
    const bool selected = RunXDo("key ctrl+a");
    const bool typed = XDoUntilRedrawn(run.display, chooser, "type --delay 20 '" + pdf.string() + "'");
    // The name entry's completion list, filled while the path's folders were typed, takes a
    // Return while it shows: it hides once it has caught up with the whole path.
    WaitForState([&] { return OpenPopups(run.display, run.pid).empty(); });
    WaitForQuiet(run.pid);
    return RunXDo("key Return") && selected && typed;
}

} // namespace program_test
