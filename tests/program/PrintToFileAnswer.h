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
    return RunXDo("key ctrl+a sleep 0.2 type --delay 20 '" + pdf.string() + "'") && RunXDo("sleep 0.3 key Return");
}

} // namespace program_test
