#include "app/ReservedCommands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "app/App.h"
#include "document/DocData.h"
#include "foundation/AppUtil.h"
#include "foundation/UtilFiles.h"
#include "foundation/ProductVersion.h"
#include "platform/File.h"
#include "platform/AsciiText.h"

namespace {

// The parked copy of the settings file: its folder, its name without extension, ".sav.ini".
std::string ParkedSettingsPath(const std::string& ini)
{
    std::string path = ini;
    StripExtension(path);
    return path + ".sav.ini";
}

} // namespace

bool CReservedCommands::Run(const std::string& text)
{
    m_last = text;
    m_last = UpperAscii(std::move(m_last));
    return Carry(m_last);
}

bool CReservedCommands::RunLast() { return !m_last.empty() && Carry(m_last); }

bool CReservedCommands::Carry(const std::string& word)
{
    CApp& app = m_app;
    IReservedCommandHost& host = m_host;
    const std::string ini = app.GetIniPath();

    if (word == "INCUB") {
        // The test mode keeps creating and removing items in the tree: only when the user agrees.
        if (!host.Confirm("The incubator test mode keeps creating and removing random items in your data "
                          "(in a topic \"Incubator\" and below). Turn it on?"))
            return false;
        host.SetIncubator(true);
    } else if (word == "SUCCUB") {
        host.SetIncubator(false);
    } else if (word == "DIALOG ON") {
        AssertDialogEnabled = AssertLogEnabled = true;
    } else if (word == "DIALOG OFF") {
        AssertDialogEnabled = false;
    } else if (word == "LOG ON" || word == "LOG OFF") {
        AssertLogEnabled = word == "LOG ON";
    } else if (word == "STACK ON" || word == "STACK OFF") {
        AssertStackEnabled = word == "STACK ON";
    } else if (word == "ASSERT ON" || word == "ASSERT OFF") {
        AssertEnabled = word == "ASSERT ON";
    } else if (word == "REMOVE LOG") {
        std::remove(GetLogFilePath().c_str());
    } else if (word == "RENAME INI") {
        if (FileExists(ini))
            (void)CFile::TryReplace(ini, ParkedSettingsPath(ini));
        app.DisableSettingsFile();
    } else if (word == "RESTORE INI") {
        const std::string parked = ParkedSettingsPath(ini);
        if (FileExists(parked))
            (void)CFile::TryReplace(parked, ini);
        app.DisableSettingsFile();
    } else if (word == "ABORT") {
        if (!host.Confirm("End Korvane now without saving? Changes since the last save are lost."))
            return false;
        host.Abort();
    } else if (word == "TEST") {
    } else if (word == "GET VER") {
        host.ShowInformation(kProductVersion);
    } else if (word == "CRASHDETECT ON" || word == "CRASHDETECT OFF") {
        app.RequestSafeModeNextStart(word == "CRASHDETECT ON");
    } else if (word == "C BREAK" || word == "CMDS") {
        CElementData* current = CElementData::CurrentElement;
        if (CDocData* note = current ? current->AsDocument() : nullptr) {
            if (word == "CMDS")
                note->ShowCommandsCopy();
            else
                note->SplitIntoFunctionNotes();
        }
    } else {
        return false;
    }
    return true;
}
