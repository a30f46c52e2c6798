// A search for a word inside the files of a file manager's folder tree, warm (the files in the
// page cache): 2,000 files of 50 KB in 20 folders, the word in every tenth file, through the
// search engine as the Search dialog runs it (the preparation step builds the scan tree, the
// walk reads every file). Target: under 1 s on one core.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchRootHost.h"
#include "BenchText.h"
#include "PinToOneCore.h"
#include "attachments/FileLinkData.h"
#include "foundation/UtilFiles.h"
#include "search/Search.h"

namespace {

constexpr int kFolders = 20;
constexpr int kFilesPerFolder = 100;
constexpr std::size_t kFileBytes = 50 * 1024;
constexpr int kEvery = 10;
const char* const kWord = "quillmark";

bool g_failed = false;

struct CFolderTree
{
    CFolderTree()
    {
        char pattern[] = "/tmp/kv-fcsearch-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        dir = pattern;
        CBenchText words;
        for (int f = 0; f < kFolders; ++f) {
            const std::string folder = dir + "/folder" + std::to_string(f);
            std::filesystem::create_directories(folder);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                std::string text = words.Make(kFileBytes);
                if (i % kEvery == 0)
                    text.insert(text.size() - 100, std::string(" ") + kWord + " ");
                std::ofstream(folder + "/file" + std::to_string(i) + ".txt", std::ios::binary) << text;
            }
        }
        root = MakeBenchRoot(host);
        RegisterFileLinks();
        manager = new CFileManagerData;
        manager->CElementData::SetCaption("Files");
        manager->SetFolderPath(dir);
        root->AppendChild(manager);
    }
    ~CFolderTree()
    {
        delete root;
        DeleteFolderTree(dir);
    }
    CBenchHost host;
    std::string dir;
    CCollectionData* root = nullptr;
    CFileManagerData* manager = nullptr;
};

void BM_WordInsideTheFilesOfAFileManager(benchmark::State& state)
{
    CFolderTree tree;
    for (auto _ : state) {
        CSearch search(nullptr, nullptr);
        search.SetTypeMasks(CSearchQuery::kDefaultMask1 | 0x80, CSearchQuery::kDefaultMask2);
        search.SetBase(tree.root);
        search.SetBaseFirst(true);
        search.SetSearchString(kWord);
        const int entries = tree.root->SearchStep(&search, false);
        const int hits = search.Run(true);
        state.PauseTiming();
        if (entries < kFolders * kFilesPerFolder || hits != kFolders * kFilesPerFolder / kEvery) {
            g_failed = true;
            state.SkipWithError("the search did not find the word in exactly every tenth file");
            break;
        }
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_WordInsideTheFilesOfAFileManager)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    PinToOneCore(-1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_failed)
        std::fprintf(stderr, "folder_content_search_bench: the search found other files than it should; its time is not valid\n");
    return g_failed ? 1 : 0;
}
