// Saving and loading an uncompressed data file that holds 2,000 file attachments of 50 KB (kept
// inside the file), in notes of 80 attachments each. Prints the seconds of the save and of the
// load, and checks that every attachment came back with its bytes.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "attachments/Attachment.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "program/ProgramHosts.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace fs = std::filesystem;

namespace {

constexpr int kAttachments = 2000;
// 2,000 attachments at 80 a note make 25 notes, and 2,000 * 51,200 bytes make 102.4 MB of content.
constexpr int kPerNote = 80;
constexpr size_t kBytes = 50 * 1024;

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The bytes depend on the index alone, so the check after the load computes them again instead of
// keeping 100 MB for comparison. The top byte of the state is taken because the low bits of such a
// generator repeat after short periods.
std::string Content(int i)
{
    std::string bytes(kBytes, '\0');
    uint32_t x = 2166136261u ^ static_cast<uint32_t>(i);
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

} // namespace

int main()
{
    static CGlobalData context;
    SetThreadContext(&context);
    InstallProgramModelHosts();
    // The process id keeps two runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("kv_attach_bench_" + std::to_string(getpid()));
    fs::create_directories(folder);
    // The bare name attachments.kvb used below is found in this folder, where the size is read
    // after the save.
    SetDataFolder(folder.string() + "/");

    int failures = 0;
    {
        CFileData data;
        data.SetCaption("Bench");
        if (data.CreateNew(true, "attachments.kvb") != 0) {
            std::printf("could not create the file\n");
            return 1;
        }
        auto* topic = new CCollectionData;
        topic->SetCaption("Attachments");
        data.AppendChild(topic);
        // made advances in the inner loop only, so each round fills one note: at 80 the second
        // round begins, with the caption "Note 1".
        for (int made = 0; made < kAttachments;) {
            auto* note = static_cast<CDocData*>(CreateElementOfType(ET_NOTE));
            note->SetCaption("Note " + std::to_string(made / kPerNote));
            topic->AppendChild(note);
            auto* list = dynamic_cast<CAttachmentList*>(note->EnsureAttachments());
            std::string markers;
            for (int i = 0; i < kPerNote && made < kAttachments; ++i, ++made) {
                auto file = std::make_unique<CFileAttachment>();
                file->SetFileName("file" + std::to_string(made) + ".bin");
                file->SetBytes(Content(made));
                // Each attachment gets a marker command built from what AddAttachment answers; the
                // note's 80 markers go into its text in a single insert.
                markers += FormatAttachmentCommand(list->AddAttachment(std::move(file)));
            }
            note->InsertTextAt(0, markers);
        }
        const auto start = std::chrono::steady_clock::now();
        const int32_t code = data.Save(true).code;
        const double seconds = Seconds(start);
        const double mb = double(fs::file_size(folder / "attachments.kvb")) / 1e6;
        std::printf("save: %6.3f s  (%d attachments of %zu KB, %.1f MB, code %d)%s\n", seconds, kAttachments,
                    kBytes / 1024, mb, int(code), seconds < 1.0 ? "" : "  OVER 1 s");
        // Adds 1 at most, even when the save both answers a code and takes too long.
        failures += code != 0 || seconds >= 1.0;
        data.Close(false);
    }
    {
        // A new object in its own block, after the first was closed, so nothing of the saved tree
        // is reused.
        auto data = std::make_unique<CFileData>();
        data->SetPath("attachments.kvb");
        const auto start = std::chrono::steady_clock::now();
        const int32_t code = data->LoadWithProgress(OF_NO_CREATE);
        const double seconds = Seconds(start);
        int found = 0, intact = 0;
        // Follows the path the tree was built by. Without a first child topic stays null, the loop
        // is skipped and intact stays 0, which counts as a failure.
        CCollectionData* topic = data->GetChildCount() > 0 ? data->GetChildAt(0)->AsCollection() : nullptr;
        for (int n = 0; topic && n < topic->GetChildCount(); ++n) {
            CDocData* note = topic->GetChildAt(n)->AsDocument();
            auto* list = note ? dynamic_cast<CAttachmentList*>(note->GetAttachments()) : nullptr;
            for (CAttachment* attachment : list ? list->Attachments() : std::vector<CAttachment*>{}) {
                CFileAttachment* file = attachment->AsFileAttachment();
                const std::string* bytes = file ? file->GetBytes() : nullptr;
                ++found;
                const std::string name = file ? file->GetFileName() : std::string();
                // "file" and ".bin" take 8 characters, so a longer name has digits between them.
                // atoi starts after "file" and stops at the dot: "file1234.bin" gives 1234. Going
                // by the name makes the check independent of the order in the list.
                const int index = name.size() > 8 ? std::atoi(name.c_str() + 4) : -1;
                // Fetching and comparing the bytes comes after the load's seconds were taken.
                intact += bytes && *bytes == Content(index);
            }
        }
        std::printf("load: %6.3f s  (%d attachments found, %d with their bytes, code %d)%s\n", seconds, found, intact,
                    int(code), seconds < 1.0 ? "" : "  OVER 1 s");
        // intact also covers attachments that are missing, so found is only printed.
        failures += code != 0 || seconds >= 1.0 || intact != kAttachments;
        data->Close(false);
    }
    fs::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
