#pragma once
// What every data-file test needs: the test thread as the user-interface thread with a test loop,
// the cipher and item kinds registered, a data folder of its own, and whole-file byte helpers.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "crypto/Des.h"
#include "datafiles/FileData.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/UiBridge.h"

namespace datafile_test {

namespace fs = std::filesystem;

inline std::vector<char> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The application binds the user-interface thread's context; the test thread is that one.
inline std::unique_ptr<CTestUiLoop> BindUiThreadAndKinds()
{
    static CGlobalData uiContext;
    SetThreadContext(&uiContext);
    auto loop = std::make_unique<CTestUiLoop>();
    SetUiPoster(loop.get());
    RegisterDesBodyCipher();
    RegisterDataFileKinds();
    return loop;
}

// An empty data folder named after the running test, made the data folder.
inline fs::path MakeTestDataFolder(const char* prefix)
{
    fs::path folder = fs::path(testing::TempDir()) /
                      (prefix + std::to_string(getpid()) + "_" +
                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    SetDataFolder(folder.string() + "/");
    return folder;
}

}  // namespace datafile_test
