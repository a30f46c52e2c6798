// What the data fuzz targets share: the calling thread as the user-interface thread, the cipher
// and the item kinds registered, a data folder of the process's own, and a check that traps.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "crypto/Des.h"
#include "datafiles/DataFileHosts.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "document/DocText.h"
#include "document/DocumentInstall.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Threads.h"
#include "elements/ElementsHost.h"
#include "platform/PlatformHost.h"
#include "platform/TempFolder.h"
#include "platform/UiBridge.h"
#include "topics/CollData.h"
#include "topics/TopicsHost.h"
#include "topics/TopicsUndoHost.h"

namespace fuzz {

namespace fs = std::filesystem;

// A clock that stands still, so that an input reads the same whenever it runs.
struct CStillClock : IElementSources
{
    uint32_t CurrentSeconds() override { return 1767225600u; } // 2026-01-01
};

// Set up once per process with the hosts the program installs; the data folder is removed at exit.
struct CFuzzProcess
{
    explicit CFuzzProcess(const char* name)
    {
        AssertEnabled = false; // damaged input reaches the reporting branches on purpose
        SetThreadContext(&context);
        PlatformHost().uiPoster.Install(&loop);
        ElementsHost().dataFiles.Install(&dataFileNotices);
        ElementsHost().undo.Install(&undoRecords);
        ElementsHost().sources.Install(&clock);
        TopicsHost().dataFiles.Install(&topicHost);
        RegisterDesBodyCipher();
        RegisterDataFileKinds();
        InstallDocument();
        folder = fs::temp_directory_path() / (std::string(name) + "_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        SetDataFolder(folder.string() + "/");
        // Temporary copies of the process's own, apart from other processes' (targets run side
        // by side).
        temp = fs::temp_directory_path() / (std::string(name) + "_temp_" + std::to_string(getpid()));
        fs::remove_all(temp);
        SetPrivateTempFolder(temp.string());
    }
    ~CFuzzProcess()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        fs::remove_all(temp, ignored);
    }

    CGlobalData context;
    CStillClock clock;
    CTestUiLoop loop;
    CDataFilesElementHost dataFileNotices;
    CTopicsUndoHost undoRecords;
    CDataFilesTopicHost topicHost;
    fs::path folder;
    fs::path temp;
};

inline std::vector<char> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
}

// Every file of a folder with its bytes, in name order; the program's log is left out.
inline std::vector<std::pair<std::string, std::vector<char>>> FolderImage(const fs::path& folder)
{
    std::vector<std::pair<std::string, std::vector<char>>> image;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != fs::path(GetLogFilePath()).filename())
            image.emplace_back(entry.path().filename().string(),
                               entry.is_regular_file() ? ReadBytes(entry.path()) : std::vector<char>());
    std::sort(image.begin(), image.end());
    return image;
}

// The tree below a topic as one line per item: depth, kind and caption.
inline void Outline(CElementData* element, int depth, std::vector<std::string>& out)
{
    out.push_back(std::to_string(depth) + " " + std::to_string(element->GetTypeCode()) + " " + element->GetCaption());
    for (int i = 0; i < element->GetChildCount(); ++i)
        if (CElementData* child = element->GetChildAt(i))
            Outline(child, depth + 1, out);
}

// The item's caption and text with control bytes escaped, and its outline, one line each.
inline std::string Describe(CElementData* element)
{
    std::string out;
    char escaped[8];
    for (unsigned char c : element->GetCaption() + "|" + element->GetText()) {
        std::snprintf(escaped, sizeof escaped, c < 32 || c > 126 ? "\\x%02x" : "%c", c);
        out += escaped;
    }
    std::vector<std::string> lines;
    Outline(element, 0, lines);
    for (const std::string& line : lines)
        out += "\n  " + line;
    return out + "\n";
}

// With KV_FUZZ_EXPLAIN set, a write that changed is shown: the kind, the version, the two items
// and both writes in hex.
inline void ExplainChange(int kind, int version, const std::vector<BYTE>& second, const std::vector<BYTE>& third,
                          const std::string& back, const std::string& again)
{
    if (!std::getenv("KV_FUZZ_EXPLAIN"))
        return;
    std::fprintf(stderr, "kind %d read in version %d: the third write differs\n%s%s", kind, version, back.c_str(),
                 again.c_str());
    for (const std::vector<BYTE>* bytes : {&second, &third}) {
        for (BYTE b : *bytes)
            std::fprintf(stderr, "%02x", b);
        std::fprintf(stderr, "\n");
    }
}

// Every note below the item (fields too) holds a valid note text, as a loaded one does.
inline void CheckNoteTexts(CElementData* element)
{
    if (CDocData* note = element->AsDocument()) {
        const std::string text = note->GetText();
        std::string repaired = text;
        int32_t caret = 0, anchor = -1;
        DocText::RepairDocumentText(repaired, note->GetAttachments(), caret, anchor, true);
        Check(repaired == text);
    }
    for (int i = 0; i < element->GetChildCount(); ++i)
        if (CElementData* child = element->GetChildAt(i))
            CheckNoteTexts(child);
}

// Seeds made by the program's own writer go into an empty corpus folder named on the command line
// (libFuzzer reads the folders after LLVMFuzzerInitialize).
inline void PlantSeeds(int argc, char** argv, const std::vector<std::pair<std::string, std::vector<char>>>& seeds)
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-' || !fs::is_directory(argv[i]) || !fs::is_empty(argv[i]))
            continue;
        for (const auto& [name, bytes] : seeds)
            WriteBytes(fs::path(argv[i]) / name, bytes.data(), bytes.size());
    }
}

// Globals that a read may take over (special topics, the current item, default templates).
inline void ResetReadGlobals()
{
    CCollectionData::ClearSpecialTopics();
    CElementData::CurrentElement = nullptr;
    CElementData::PreviousCurrentElement = nullptr;
    for (CElementData*& t : CElementData::DefaultTemplates)
        t = nullptr;
}

} // namespace fuzz
