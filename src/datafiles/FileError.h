#pragma once
// Result codes of data-file operations and the texts that tell the user about them.
// A failure is 0x801F0000 plus a cause (bits 0-7) and stage flags (bits 8-15).

#include <cstdint>
#include <string>

class CFileException;
class CFileData;

constexpr std::int32_t FileErrorValue(std::uint32_t v) { return static_cast<std::int32_t>(v); }

// The result of a data-file operation: 0, a non-negative outcome below, or a failure code. It
// converts to and from the bare code; a caller that drops one writes down why.
struct [[nodiscard]] FileResult
{
    constexpr FileResult(std::int32_t value = 0) : code(value) {}
    constexpr operator std::int32_t() const { return code; }
    std::int32_t code;
};

// Non-negative outcomes.
constexpr std::int32_t FE_CREATED = 0x001F0001;
constexpr std::int32_t FE_STILL_READ_ONLY = 0x001F0002;

// Stage flags.
constexpr std::int32_t FE_STAGE_PLF = 0x100;
constexpr std::int32_t FE_STAGE_BAK = 0x200;
constexpr std::int32_t FE_CORRUPT = 0x800;
constexpr std::int32_t FE_WRITING = 0x1000;
constexpr std::int32_t FE_READING = 0x2000;
constexpr std::int32_t FE_STAGE_MASK = 0xFF00;

// Causes.
constexpr std::int32_t FE_CANCELED = FileErrorValue(0x801F0000u);
constexpr std::int32_t FE_GENERIC = FileErrorValue(0x801F0001u);
constexpr std::int32_t FE_NO_FILE = FileErrorValue(0x801F0002u);
constexpr std::int32_t FE_NOT_FOUND = FileErrorValue(0x801F0003u);
constexpr std::int32_t FE_ACCESS_DENIED = FileErrorValue(0x801F0004u);
constexpr std::int32_t FE_DISK_FULL = FileErrorValue(0x801F0005u);
constexpr std::int32_t FE_WRITE_FAILED = FileErrorValue(0x801F0006u);
constexpr std::int32_t FE_READ_FAILED = FileErrorValue(0x801F0007u);
constexpr std::int32_t FE_TOO_MANY_OPEN = FileErrorValue(0x801F0008u);
constexpr std::int32_t FE_BAD_FORMAT = FileErrorValue(0x801F0009u);
constexpr std::int32_t FE_ALREADY_OPEN = FileErrorValue(0x801F000Au);
constexpr std::int32_t FE_TOO_MANY_ELEMENTS = FileErrorValue(0x801F000Bu);
constexpr std::int32_t FE_PATH_INACCESSIBLE = FileErrorValue(0x801F000Cu);
constexpr std::int32_t FE_NESTED_TOO_DEEPLY = FileErrorValue(0x801F000Du);

// The code with its stage flags cleared.
constexpr std::int32_t GetFileErrorCause(std::int32_t code) { return code & ~FE_STAGE_MASK; }
constexpr bool HasStage(std::int32_t code, std::int32_t stage) { return (code & stage) != 0; }

// The code for a caught framework file exception, with the stage flags ORed in (0 for none).
std::int32_t FileErrorFromException(const CFileException& e, std::int32_t stage);
std::int32_t FileErrorFromCause(int cause, std::int32_t stage);

// One line without a path; empty for a non-negative code. Never a format string.
std::string GetFileErrorText(std::int32_t code);

// What the message of a failure says about its file.
struct FileErrorSubject
{
    std::string storedPath;        // "%p" in most messages
    std::string tempSavePath;      // "%p" for a failure of the temporary save file
    std::string salvagePath;       // the ".cor" copy named after a salvage
    bool isRoot = false;           // the root data file
    bool readOnlyAttribute = false; // the file is marked read-only on disk
    std::string usageHolder;       // who holds it by the folder's usage file; empty for none
    std::int32_t readVersion = -1; // version read from its header
    std::int32_t generation = -1;  // product generation from its header
};

// The text HandleError shows for code, "%p" already replaced; empty when nothing is shown.
// FE_ALREADY_OPEN has no text (it is a dialogue of its own).
std::string BuildFileErrorMessage(std::int32_t code, const FileErrorSubject& subject, const char* extra);

// The address named in the messages about files of newer versions.
void SetMakerWebSite(const std::string& address);
std::string GetMakerWebSite();

// Shows a data-file failure to the user and cleans up after a failed read; answers the code, or 0
// when the file was salvaged.
int32_t HandleError(CFileData* item, int32_t code, const char* extra = nullptr);
int32_t ShowFileError(const std::string& path, int32_t code, const char* extra = nullptr);
