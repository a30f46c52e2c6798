/*
 * Two link controls are shown in a frame and clicked with the real pointer, while a recording
 * script takes the place of xdg-open. The recorder is declared before the frame, so PATH already
 * leads to the script when the first click comes and is restored only after the frame has gone.
 * Both clicks append to one record, which the test polls and compares as a whole.
 */
#include "foundation/ui/StaticHyperLink.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/ScratchDataFolder.h"
#include "support/WxTestLoop.h"

namespace {

// An "xdg-open" first on the PATH that writes its arguments into a file.
class CRecordingOpener
{
public:
    CRecordingOpener()
    {
        EXPECT_TRUE(m_folder.Create("kvopener"));
        m_record = m_folder.Path() + "opened.txt";
        // The script ends each argument with a bar and appends, so two clicks leave
        // "first|second|" in order.
        CScratchDataFolder::WriteFile(m_folder.Path() + "xdg-open",
                                      "#!/bin/sh\nprintf '%s|' \"$@\" >> '" + m_record + "'\n");
        std::system(("chmod +x '" + m_folder.Path() + "xdg-open'").c_str());
        // Copied into a string because setenv may invalidate the pointer getenv returned; an unset
        // PATH counts as empty.
        m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (m_folder.Path() + ":" + m_oldPath).c_str(), 1);
    }
    ~CRecordingOpener()
    {
        setenv("PATH", m_oldPath.c_str(), 1);
        m_folder.Remove();
    }
    std::string Opened() const
    {
        // Before the first click there is no record, and the unopened stream yields an empty
        // string, so polling may start early.
        std::ifstream file(m_record);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

private:
    CScratchDataFolder m_folder;
    std::string m_record, m_oldPath;
};

TEST(StaticHyperLink, AClickOpensTheLinkOrTheWindowText)
{
    CRecordingOpener opener;
    wxFrame frame(nullptr, wxID_ANY, "links", wxPoint(10, 10), wxSize(300, 120));
    auto* plain = new CStaticHyperLink(&frame, 10, "www.example.org", wxPoint(10, 10), wxSize(200, 24));
    auto* linked = new CStaticHyperLink(&frame, 11, "Our site", wxPoint(10, 60), wxSize(200, 24));
    linked->SetLink("example.net/start");
    frame.Show();
    ASSERT_TRUE(RunEventsUntil([&frame] { return frame.IsShownOnScreen(); }));
    WaitForUiQuiet(); // the window manager has placed it
    EXPECT_EQ(plain->GetForegroundColour(), wxColour(0, 0, 255));
    EXPECT_TRUE(plain->GetFont().GetUnderlined());

    for (auto* link : {plain, linked}) {
        ASSERT_TRUE(MovePointerTo(link, wxPoint(20, 10)));
        RunEventsFor(100);
        XDoTool("click 1");
        RunEventsFor(300);
    }
    // The opener is a separate process, hence the wait.
    EXPECT_TRUE(RunEventsUntil([&opener] { return opener.Opened() == "http://www.example.org|http://example.net/start|"; }))
        << opener.Opened();
}

} // namespace
