/*
 * Checks the way of a data-file failure from exception to user. FileErrorFromException joins a
 * cause with the caller's stage bits, GetFileErrorCause takes the cause out again, and
 * GetFileErrorText and BuildFileErrorMessage turn the joined code into a short line or a full
 * message. The full message also draws on a FileErrorSubject, which supplies paths, versions and
 * access state. Wording and line breaks are compared exactly in the tables, so a changed text
 * needs a changed row.
 */
#include "datafiles/FileError.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/File.h"

namespace {

// The cause picks the code and the stage bits are added unchanged. Causes may share a code:
// diskFull and directoryFull both give FE_DISK_FULL. For none the result is plain 0, with the
// stage dropped, so a success does not turn into a nonzero code.
TEST(FileErrorFromException, MapsTheFrameworkCauses)
{
    const struct
    {
        int cause;
        std::int32_t stage;
        std::int32_t expected;
    } cases[] = {
        {CFileException::none, FE_READING, 0},
        {CFileException::generic, FE_WRITING, FE_WRITE_FAILED | FE_WRITING},
        {CFileException::hardIO, FE_READING, FE_READ_FAILED | FE_READING},
        {CFileException::fileNotFound, FE_READING, FE_NOT_FOUND | FE_READING},
        {CFileException::badPath, FE_WRITING, FE_NOT_FOUND | FE_WRITING},
        {CFileException::tooManyOpenFiles, 0, FE_TOO_MANY_OPEN},
        {CFileException::sharingViolation, FE_READING, FE_ACCESS_DENIED | FE_READING},
        {CFileException::lockViolation, FE_WRITING, FE_ACCESS_DENIED | FE_WRITING},
        {CFileException::diskFull, FE_STAGE_PLF | FE_WRITING, FE_DISK_FULL | FE_STAGE_PLF | FE_WRITING},
        {CFileException::directoryFull, FE_WRITING, FE_DISK_FULL | FE_WRITING},
        {CFileException::endOfFile, FE_READING, FE_GENERIC | FE_READING},
        {CFileException::badSeek, FE_READING, FE_GENERIC | FE_READING},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileErrorFromException(CFileException(c.cause), c.stage), c.expected) << c.cause;
}

// The upper half 0x801F marks the code, and cause and stage share the lower half: FE_GENERIC |
// FE_WRITING is 0x801F1001. The top bit makes these values negative as int32, hence the casts
// before comparing with the hex numbers.
TEST(FileErrorCodes, LayoutIsTheDataFileMarkerWithCauseAndStages)
{
    EXPECT_EQ(static_cast<std::uint32_t>(FE_PATH_INACCESSIBLE), 0x801F000Cu);
    EXPECT_EQ(static_cast<std::uint32_t>(FE_GENERIC | FE_WRITING), 0x801F1001u);
    EXPECT_LT(FE_CANCELED, 0);
    EXPECT_EQ(GetFileErrorCause(FE_READ_FAILED | FE_READING | FE_CORRUPT), FE_READ_FAILED);
}

// Rows that join several bits fix the precedence: cancel beats the stage, a .PLF or .BAK stage
// beats the cause, and the corrupt bit beats a read failure. FE_READ_FAILED | FE_WRITING goes by
// the stage and reads as a failed write, whereas BuildFileErrorMessage goes by the cause there.
TEST(GetFileErrorText, OneLinePerCode)
{
    const struct
    {
        std::int32_t code;
        const char* text;
    } cases[] = {
        {FE_CANCELED | FE_WRITING, "Canceled by user."},
        {0, ""},
        {FE_CREATED, ""},
        {FE_DISK_FULL | FE_STAGE_PLF | FE_WRITING, "Temporary file of power-loss protection (.PLF) error ..."},
        {FE_ACCESS_DENIED | FE_STAGE_BAK, "Backup file (.BAK) error ..."},
        {FE_READ_FAILED | FE_CORRUPT, "File is corruped."},
        {FE_GENERIC | FE_READING, "Failed to read from file."},
        {FE_GENERIC | FE_WRITING, "%Failed to write to file."},
        {FE_READ_FAILED | FE_WRITING, "%Failed to write to file."},
        {FE_WRITE_FAILED, "%Failed to write to file."},
        {FE_NO_FILE, "File not found."},
        {FE_ACCESS_DENIED, "File is not found accessible."},
        {FE_BAD_FORMAT | FE_READING, "Unknown file format."},
        {FE_TOO_MANY_ELEMENTS, "This file contains too many elements."},
        {FE_PATH_INACCESSIBLE | FE_WRITING, "Could not access this path. Try again later or SaveAs to another path."},
        {FileErrorValue(0x801F00FFu), "Unknown error 0x801F00FF."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileErrorText(c.code), c.text) << std::hex << c.code;
}

// Three different paths, so a message shows which one it took. Each caller gets its own copy to
// alter.
FileErrorSubject Subject()
{
    FileErrorSubject s;
    s.storedPath = "Work\\Notes.kvb";
    s.tempSavePath = "Work\\Notes.plf";
    s.salvagePath = "/data/Work/Notes.cor";
    return s;
}

// Cancel wins over the corrupt bit and suppresses the caller's lead-in "extra" too, so an empty
// result means there is nothing to show.
TEST(BuildFileErrorMessage, CancelAndSuccessShowNothing)
{
    EXPECT_EQ(BuildFileErrorMessage(FE_CANCELED | FE_READING | FE_CORRUPT, Subject(), "extra"), "");
    EXPECT_EQ(BuildFileErrorMessage(0, Subject(), nullptr), "");
    EXPECT_EQ(BuildFileErrorMessage(FE_STILL_READ_ONLY, Subject(), nullptr), "");
}

TEST(BuildFileErrorMessage, StagesComeFirstThenTheCause)
{
    EXPECT_EQ(BuildFileErrorMessage(FE_DISK_FULL | FE_STAGE_PLF | FE_WRITING, Subject(), nullptr),
              "Temporary file of power-loss protection (.PLF) error ...\nWork\\Notes.plf\n\nThe destination drive is full.");
    // The corrupt bit puts the salvage paragraph with the .cor path ahead of the stored path and
    // the cause.
    EXPECT_EQ(BuildFileErrorMessage(FE_READ_FAILED | FE_READING | FE_CORRUPT, Subject(), nullptr),
              "As much information as possible was retrieved and is\nstored under a Topic named \"Salvaged data.\" "
              "The old,\ncorrupted, file was saved as\n/data/Work/Notes.cor\n\nYou may go back to any other "
              "version of this file at\nany time by using File | Revert.\nWork\\Notes.kvb\n\nFailed to read from this file.");
    // %p in the lead-in becomes the stored path, which then appears again as the heading of the
    // cause.
    EXPECT_EQ(BuildFileErrorMessage(FE_WRITE_FAILED | FE_WRITING, Subject(), "Saving %p:\n"),
              "Saving Work\\Notes.kvb:\nWork\\Notes.kvb\n\nFailed to write to this file.");
    // Reading fails with the read text even on a writing stage.
    EXPECT_EQ(BuildFileErrorMessage(FE_READ_FAILED | FE_WRITING, Subject(), nullptr),
              "Work\\Notes.kvb\n\nFailed to read from this file.");
}

// A file name may hold percent signs. Were the path run through a format or a %p replacement, this
// text would change.
TEST(BuildFileErrorMessage, PathIsInsertedVerbatim)
{
    FileErrorSubject s = Subject();
    s.storedPath = "100%p %s %d.kvb";
    EXPECT_EQ(BuildFileErrorMessage(FE_DISK_FULL | FE_WRITING, s, nullptr),
              "100%p %s %d.kvb\n\nThe destination drive is full.");
}

// With the corrupt bit the salvage paragraph comes first and the advice to split the file falls
// away.
TEST(BuildFileErrorMessage, TooManyElements)
{
    EXPECT_EQ(BuildFileErrorMessage(FE_TOO_MANY_ELEMENTS | FE_WRITING, Subject(), nullptr),
              "Work\\Notes.kvb\n\nThis file contains too many items.\nTry splitting the file into smaller files\n"
              "to avoid this error message and possible data loss.\n");
    const std::string salvaged = BuildFileErrorMessage(FE_TOO_MANY_ELEMENTS | FE_WRITING | FE_CORRUPT, Subject(), nullptr);
    EXPECT_NE(salvaged.find("File | Revert.\nWork\\Notes.kvb\n\nThis file contains too many items."), std::string::npos);
    EXPECT_EQ(salvaged.find("Try splitting"), std::string::npos);
}

// Version 30 gets the old-version text, 85 the unknown-format text with both version numbers. For
// the versions above the application's 93 the generation chooses: 9 offers a free upgrade, 12
// gives ordering information, -1 just names a newer version, and 7 yields an empty message.
TEST(BuildFileErrorMessage, BadFormatTellsVersionAndGeneration)
{
    // The web address is not part of the subject, so it has to be set before the two texts that
    // end with it are built.
    SetMakerWebSite("www.example.test");
    const struct
    {
        std::int32_t version, generation;
        const char* text;
    } cases[] = {
        {-1, -1, "Work\\Notes.kvb\n\nUnknown file format.\n"},
        {30, 9, "Work\\Notes.kvb\n\nUnable to read file generated\nby an old version of Korvane\nFile Version: 30"},
        {85, 9, "Work\\Notes.kvb\n\nUnknown file format.\nFile Version: 85\nApplication Version: 93"},
        {95, 9, "Work\\Notes.kvb\n\nUnable to read file generated\nby a newer release of Korvane for Windows: Version 9\n"
                "You can upgrade at no cost at www.example.test"},
        {95, 12, "Work\\Notes.kvb\n\nUnable to read file generated\nby Korvane for Windows: Version 12\n"
                 "For ordering information visit www.example.test"},
        {94, -1, "Work\\Notes.kvb\n\nUnable to read file generated\nby a newer version of Korvane."},
        {94, 7, ""},
    };
    for (const auto& c : cases) {
        FileErrorSubject s = Subject();
        s.readVersion = c.version;
        s.generation = c.generation;
        EXPECT_EQ(BuildFileErrorMessage(FE_BAD_FORMAT | FE_READING, s, nullptr), c.text) << c.version << " " << c.generation;
    }
}

// Each condition is tried alone and cleared before the next, so nothing here fixes which one wins
// when two hold.
TEST(BuildFileErrorMessage, AccessDeniedDependsOnStageAttributeAndHolder)
{
    FileErrorSubject s = Subject();
    // The subject is captured by reference, so each call sees the fields as last changed.
    auto startsWith = [&](std::int32_t code, const std::string& head) {
        return BuildFileErrorMessage(code, s, nullptr).starts_with(head);
    };
    EXPECT_TRUE(startsWith(FE_ACCESS_DENIED | FE_WRITING, "Work\\Notes.kvb\n\nUnable to save to this file.\n"));
    EXPECT_TRUE(startsWith(FE_ACCESS_DENIED | FE_READING, "Work\\Notes.kvb\n\nThis file cannot be accessed and may be opened by someone\n"));
    s.readOnlyAttribute = true;
    EXPECT_TRUE(startsWith(FE_ACCESS_DENIED | FE_WRITING, "The Work\\Notes.kvb file\ncannot be saved because"));
    EXPECT_TRUE(startsWith(FE_ACCESS_DENIED | FE_READING, "Work\\Notes.kvb\n\nThis file cannot be accessed because it is set as read-only"));
    s.readOnlyAttribute = false;
    // The holder's name takes the place of "someone" in the text.
    s.usageHolder = "DESK-7";
    EXPECT_EQ(BuildFileErrorMessage(FE_ACCESS_DENIED | FE_READING, s, nullptr),
              "Work\\Notes.kvb\n\nThis file cannot be accessed and may be opened by\nDESK-7.");
    s.usageHolder.clear();
    s.isRoot = true;
    EXPECT_TRUE(startsWith(FE_ACCESS_DENIED | FE_READING, "Access to Work\\Notes.kvb denied. Possible causes:\n"));
}

} // namespace
