#pragma once
// A root data file in a test's data folder with data files inside it, reachable as the
// program's root through the element host.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/FileData.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "support/ElementHosts.h"

class CRootHost : public IElementHost
{
public:
    CTestRootFile root;
};

// The test thread becomes the user-interface thread and the data-file kinds are known.
inline void BindTestUiThread()
{
    static CGlobalData uiContext;
    SetThreadContext(&uiContext);
    RegisterDataFileKinds();
}

// "Overview.kvb" in folder, with each named data file inside it created, saved and empty.
inline std::unique_ptr<CRootFileData> MakeRootWithFiles(const std::string& folder,
                                                        std::initializer_list<const char*> names,
                                                        std::vector<CFileData*>& files)
{
    auto root = std::make_unique<CRootFileData>();
    root->SetPath(folder + "Overview.kvb");
    EXPECT_EQ(root->LoadWithProgress(0), FE_CREATED);
    for (const char* name : names) {
        auto* file = new CFileData;
        root->AppendChild(file);
        EXPECT_EQ(file->CreateNew(true, name), 0);
        EXPECT_EQ(file->Save(true), 0);
        files.push_back(file);
    }
    return root;
}
