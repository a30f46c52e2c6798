// Saves and loads a data file of 100,000 notes of 2 KB each, plain and compressed, and reports
// the throughput and the peak memory that loading adds.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include <zlib.h>
#include <string>

#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "topics/ElementFactory.h"

namespace fs = std::filesystem;

namespace {

constexpr int kNotes = 100000;
constexpr size_t kNoteBytes = 2048;
const char* g_self = nullptr;

std::string NoteText(std::mt19937& rng)
{
    static const char* words[] = {"meeting", "project", "tomorrow", "budget", "the", "and", "of", "review",
                                  "contract", "call", "notes", "address", "phone", "2024", "draft", "invoice"};
    std::string text;
    while (text.size() < kNoteBytes) {
        text += words[rng() % 16];
        text += rng() % 12 == 0 ? "\r\n" : " ";
    }
    text.resize(kNoteBytes);
    return text;
}

long ProcStatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return -1;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// zlib alone deflating the bytes of the plain file at the compressed body's level.
double ZlibAloneSeconds(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<unsigned char> output(1 << 16);
    auto start = std::chrono::steady_clock::now();
    z_stream z{};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    z.next_in = input.data();
    z.avail_in = static_cast<uInt>(input.size());
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        z.next_out = output.data();
        z.avail_out = static_cast<uInt>(output.size());
        result = deflate(&z, Z_FINISH);
    }
    deflateEnd(&z);
    return Seconds(start);
}

void Run(const char* name, uint32_t flags)
{
    const std::string file = std::string("bench_") + name + ".kvb";
    {
        CFileData data;
        data.SetCaption("Bench");
        if (data.CreateNew(true, file) != 0) {
            std::printf("%s: could not create the file\n", name);
            return;
        }
        data.SetFileFlag(flags, true);
        // A topic holds at most 32,000 children: the notes go into topics of 1,000.
        std::mt19937 rng(11);
        CCollectionData* topic = nullptr;
        for (int i = 0; i < kNotes; ++i) {
            if (i % 1000 == 0) {
                topic = new CCollectionData;
                topic->SetCaption("Topic " + std::to_string(i / 1000));
                data.AppendChild(topic);
            }
            auto* note = static_cast<CDocData*>(CreateElementOfType(ET_NOTE));
            note->SetCaption("Note " + std::to_string(i));
            note->InsertTextAt(0, NoteText(rng));
            topic->AppendChild(note);
        }
        const double payloadMb = double(kNotes) * kNoteBytes / 1e6;
        auto start = std::chrono::steady_clock::now();
        int32_t code = data.Save(true);
        double saveSeconds = Seconds(start);
        const double fileMb = double(fs::file_size(GetDataFolder() + file)) / 1e6;
        std::printf("%-10s save: %6.3f s  %7.1f MB/s of note text  (file %.1f MB, code %d)\n", name, saveSeconds,
                    payloadMb / saveSeconds, fileMb, int(code));
        if (flags == 0)
            std::printf("zlib alone on the plain file's bytes: %.3f s\n", ZlibAloneSeconds(GetDataFolder() + file));
        data.Close(false);
    }

    // Loading runs in a new process so that its peak memory is its own.
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        execl(g_self, g_self, "load", name, GetDataFolder().c_str(), file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

int CountNotes(CCollectionData* topic)
{
    int notes = 0;
    for (int i = 0; i < topic->GetChildCount(); ++i) {
        CElementData* child = topic->GetChildAt(i);
        if (child->GetTypeCode() == ET_NOTE)
            ++notes;
        else if (CCollectionData* sub = child->AsCollection())
            notes += CountNotes(sub);
    }
    return notes;
}

int Load(const char* name, const std::string& file)
{
    const long before = ProcStatusKb("VmRSS:");
    CFileData data;
    data.SetPath(file);
    auto start = std::chrono::steady_clock::now();
    int32_t code = data.LoadWithProgress(OF_NO_CREATE);
    double loadSeconds = Seconds(start);
    const long peak = ProcStatusKb("VmHWM:");
    const double payloadMb = double(kNotes) * kNoteBytes / 1e6;
    std::printf("%-10s load: %6.3f s  %7.1f MB/s of note text  (%d notes, code %d)  peak added %.1f MB = %.2f x "
                "the text\n",
                name, loadSeconds, payloadMb / loadSeconds, CountNotes(&data), int(code), double(peak - before) / 1024.0,
                double(peak - before) * 1024.0 / (payloadMb * 1e6));
    data.Close(false);
    return code == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    g_self = argv[0];
    static CGlobalData context;
    SetThreadContext(&context);
    RegisterDocumentModel();
    RegisterDataFileKinds();
    if (argc == 5 && std::string(argv[1]) == "load") {
        SetDataFolder(argv[3]);
        return Load(argv[2], argv[4]);
    }
    const fs::path folder = fs::temp_directory_path() / ("kv_bench_" + std::to_string(getpid()));
    fs::create_directories(folder);
    SetDataFolder(folder.string() + "/");
    Run("plain", 0);
    Run("compressed", FDF_COMPRESSED);
    fs::remove_all(folder);
    return 0;
}
