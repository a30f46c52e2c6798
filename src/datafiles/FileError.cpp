#include "datafiles/FileError.h"

#include <cstdio>
#include <mutex>

#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "platform/File.h"
#include "topics/CollData.h"
#include "topics/TopicsHost.h"

namespace {

std::mutex g_settingsMutex;
std::string g_makerWebSite = "www.quellmark.com";

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

std::string AccessDeniedText(std::int32_t code, const FileErrorSubject& s)
{
    if (HasStage(code, FE_WRITING)) {
        if (s.readOnlyAttribute)
            return "The %p file\ncannot be saved because it is set as read-only under the Windows file system\n"
                   "(check the file properties).";
        return "%p\n\nUnable to save to this file.\nCheck the destination and see that no-one else is using it\n"
               "and that you have the necessary privileges to write to it.";
    }
    if (s.readOnlyAttribute)
        return "%p\n\nThis file cannot be accessed because it is set as read-only under the Windows file system\n"
               "(check the file properties).";
    if (!s.usageHolder.empty())
        return "%p\n\nThis file cannot be accessed and may be opened by\n" + s.usageHolder + ".";
    if (s.isRoot)
        return "Access to %p denied. Possible causes:\n  * File is opened by another user.\n"
               "  * Korvane is already running and you are trying to run it again.\n"
               "  * You do not have proper file permissions under Windows to open this file for writing. "
               "Ask your system administrator to share this file.";
    return "%p\n\nThis file cannot be accessed and may be opened by someone\nelse.\n"
           "Under Windows XP you might need to log in under Administrator or move your data files to a "
           "shared folder.";
}

std::string BadFormatText(const FileErrorSubject& s)
{
    const std::int32_t v = s.readVersion;
    const std::int32_t g = s.generation;
    if (v == -1)
        return "%p\n\nUnknown file format.\n";
    if (v < 31)
        return "%p\n\nUnable to read file generated\nby an old version of Korvane\nFile Version: " + std::to_string(v);
    if (v <= KvbCurrentVersion)
        return "%p\n\nUnknown file format.\nFile Version: " + std::to_string(v) +
               "\nApplication Version: " + std::to_string(KvbCurrentVersion);
    if (g > 9)
        return "%p\n\nUnable to read file generated\nby Korvane for Windows: Version " + std::to_string(g) +
               "\nFor ordering information visit " + GetMakerWebSite();
    if (g == 9)
        return "%p\n\nUnable to read file generated\nby a newer release of Korvane for Windows: Version 9"
               "\nYou can upgrade at no cost at " +
               GetMakerWebSite();
    if (g < 0)
        return "%p\n\nUnable to read file generated\nby a newer version of Korvane.";
    return {};
}

std::string CauseText(std::int32_t code, const FileErrorSubject& s)
{
    const bool writing = HasStage(code, FE_WRITING);
    switch (GetFileErrorCause(code)) {
    case FE_GENERIC:
        return writing ? "%p\n\nFailed to write to this file." : "%p\n\nFailed to read from this file.";
    case FE_WRITE_FAILED:
        return "%p\n\nFailed to write to this file.";
    case FE_READ_FAILED:
        return "%p\n\nFailed to read from this file.";
    case FE_NO_FILE:
    case FE_NOT_FOUND:
        return "%p\n\nCannot find this file.\n\nConsider deleting this item from the Selector.\n"
               "If the file has moved use File | Open.";
    case FE_ACCESS_DENIED:
        return AccessDeniedText(code, s);
    case FE_DISK_FULL:
        return "%p\n\nThe destination drive is full.";
    case FE_TOO_MANY_OPEN:
        return "%p\n\nToo many files are open - please close some.";
    case FE_BAD_FORMAT:
        return BadFormatText(s);
    case FE_ALREADY_OPEN:
        return {};
    case FE_TOO_MANY_ELEMENTS:
        if (writing && !HasStage(code, FE_CORRUPT))
            return "%p\n\nThis file contains too many items.\nTry splitting the file into smaller files\n"
                   "to avoid this error message and possible data loss.\n";
        return "%p\n\nThis file contains too many items.";
    case FE_PATH_INACCESSIBLE:
        return "%p\n\nCould not access this path. Try again later or Save As to another path.";
    case FE_NESTED_TOO_DEEPLY:
        return "%p\n\nThe items of this file are nested too deeply.\nThe items below level " +
               std::to_string(kMaxTreeDepth) + " were not read.";
    default:
        ASSERT_FAILED();
        return {};
    }
}

} // namespace

static_assert(kArchiveNestedTooDeeplyCode == (FE_NESTED_TOO_DEEPLY | FE_READING));

std::int32_t FileErrorFromCause(int cause, std::int32_t stage)
{
    std::int32_t code;
    switch (cause) {
    case kFileNone:
    case kFileNoException:
        return 0;
    case kFileGeneric:
    case kFileHardIO:
        code = HasStage(stage, FE_WRITING) ? FE_WRITE_FAILED : FE_READ_FAILED;
        break;
    case kFileNotFound:
    case kFileBadPath:
        code = FE_NOT_FOUND;
        break;
    case kFileTooManyOpen:
        code = FE_TOO_MANY_OPEN;
        break;
    case kFileAccessDenied:
    case kFileSharingViolation:
    case kFileLockViolation:
        code = FE_ACCESS_DENIED;
        break;
    case kFileDirectoryFull:
    case kFileDiskFull:
        code = FE_DISK_FULL;
        break;
    default:
        code = FE_GENERIC;
        break;
    }
    return code | stage;
}

std::int32_t FileErrorFromException(const CFileException& e, std::int32_t stage)
{
    return FileErrorFromCause(e.m_cause, stage);
}

std::string GetFileErrorText(std::int32_t code)
{
    if (GetFileErrorCause(code) == FE_CANCELED)
        return "Canceled by user.";
    if (code >= 0)
        return {};
    if (HasStage(code, FE_STAGE_PLF))
        return "Temporary file of power-loss protection (.PLF) error ...";
    if (HasStage(code, FE_STAGE_BAK))
        return "Backup file (.BAK) error ...";
    if (HasStage(code, FE_CORRUPT))
        return "File is corruped.";
    const bool writing = HasStage(code, FE_WRITING);
    switch (GetFileErrorCause(code)) {
    case FE_GENERIC:
    case FE_READ_FAILED:
        return writing ? "%Failed to write to file." : "Failed to read from file.";
    case FE_WRITE_FAILED:
        return "%Failed to write to file.";
    case FE_NO_FILE:
    case FE_NOT_FOUND:
        return "File not found.";
    case FE_ACCESS_DENIED:
        return "File is not found accessible.";
    case FE_DISK_FULL:
        return "The destination drive is full.";
    case FE_TOO_MANY_OPEN:
        return "Too many files are open - please close some.";
    case FE_BAD_FORMAT:
        return "Unknown file format.";
    case FE_ALREADY_OPEN:
        return "File was already open.";
    case FE_TOO_MANY_ELEMENTS:
        return "This file contains too many elements.";
    case FE_PATH_INACCESSIBLE:
        return "Could not access this path. Try again later or SaveAs to another path.";
    case FE_NESTED_TOO_DEEPLY:
        return "Items nested too deeply.";
    default: {
        char text[40];
        std::snprintf(text, sizeof text, "Unknown error 0x%lX.", static_cast<unsigned long>(static_cast<std::uint32_t>(code)));
        return text;
    }
    }
}

std::string BuildFileErrorMessage(std::int32_t code, const FileErrorSubject& subject, const char* extra)
{
    if (GetFileErrorCause(code) == FE_CANCELED || code >= 0)
        return {};
    std::string text;
    if (HasStage(code, FE_STAGE_PLF))
        text += "Temporary file of power-loss protection (.PLF) error ...\n";
    if (HasStage(code, FE_STAGE_BAK))
        text += "Backup file (.BAK) error ...\n";
    if (HasStage(code, FE_CORRUPT)) {
        text += "As much information as possible was retrieved and is\nstored under a Topic named \"Salvaged "
                "data.\" The old,\ncorrupted, file was saved as\n";
        text += subject.salvagePath;
        text += "\n\nYou may go back to any other version of this file at\nany time by using File | Revert.\n";
    }
    if (extra != nullptr)
        text += extra;
    text += CauseText(code, subject);
    if (text.empty())
        return text;
    const bool tempPath = HasStage(code, FE_STAGE_PLF) && !HasStage(code, FE_CORRUPT);
    ReplaceAll(text, "%p", tempPath ? subject.tempSavePath : subject.storedPath);
    return text;
}

void SetMakerWebSite(const std::string& address)
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_makerWebSite = address;
}

std::string GetMakerWebSite()
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_makerWebSite;
}
