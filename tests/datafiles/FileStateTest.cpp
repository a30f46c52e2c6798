/*
 * Checks the life cycle of a data file at two levels. The first tests compare the plain rules,
 * which state may follow which and which states count as loaded, with tables for every pair or
 * state in kAll. The others drive real files in a test folder through creating, saving, releasing,
 * closing and loading, and read the state after each step. The last one asks for a step the rules
 * refuse and looks for the report in the log.
 */
#include "datafiles/FileData.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "JournalFixture.h"

using namespace journal_test;

namespace {

using S = FileState;
// The loops below see only what is listed here, so a new state must be added or its transitions go
// unchecked.
constexpr S kAll[] = {S::Unloaded, S::Opening, S::Loaded, S::ReadOnly, S::Saving, S::Closing, S::Damaged};

TEST(FileStateTest, OnlyTheTransitionsOfTheLifeCycleAreAllowed)
{
    // Staying in the same state is allowed as well and is handled in the comparison, not listed
    // here. Saving and Closing never lead to each other.
    const std::set<std::pair<S, S>> allowed = {
        {S::Unloaded, S::Opening},  {S::Unloaded, S::Loaded},  {S::Unloaded, S::ReadOnly}, {S::Unloaded, S::Damaged},
        {S::Opening, S::Loaded},    {S::Opening, S::ReadOnly}, {S::Opening, S::Unloaded},
        {S::Loaded, S::ReadOnly},   {S::Loaded, S::Damaged},   {S::Loaded, S::Saving},     {S::Loaded, S::Closing},
        {S::Loaded, S::Unloaded},   {S::ReadOnly, S::Loaded},  {S::ReadOnly, S::Damaged},  {S::ReadOnly, S::Saving},
        {S::ReadOnly, S::Closing},  {S::ReadOnly, S::Unloaded}, {S::Damaged, S::Loaded},   {S::Damaged, S::ReadOnly},
        {S::Damaged, S::Saving},    {S::Damaged, S::Closing},  {S::Damaged, S::Unloaded},
        {S::Saving, S::Loaded},     {S::Saving, S::ReadOnly},  {S::Saving, S::Damaged},
        {S::Closing, S::Unloaded},  {S::Closing, S::Loaded},   {S::Closing, S::ReadOnly},  {S::Closing, S::Damaged},
    };
    for (S from : kAll)
        for (S to : kAll)
            EXPECT_EQ(IsAllowedFileTransition(from, to), from == to || allowed.count({from, to}) != 0)
                << GetFileStateName(from) << " -> " << GetFileStateName(to);
}

TEST(FileStateTest, TheItemsAreTheFilesWhileLoadedReadOnlySavingOrDamaged)
{
    const std::set<S> loaded = {S::Loaded, S::ReadOnly, S::Saving, S::Damaged};
    for (S s : kAll)
        EXPECT_EQ(IsLoadedState(s), loaded.count(s) != 0) << GetFileStateName(s);
}

class FileLifeCycleTest : public DataFolderTest
{
};

TEST_F(FileLifeCycleTest, LoadingReleasingAndClosingWalkTheLifeCycle)
{
    CCollectionData shelf;
    auto* file = new CFileData;
    ASSERT_EQ(shelf.AppendChild(file), 0);
    EXPECT_EQ(file->GetState(), S::Unloaded);
    file->SetCaption("Projects");
    ASSERT_EQ(file->CreateNew(true, "cycle.kvb"), 0);
    EXPECT_EQ(file->GetState(), S::Loaded);
    file->AppendChild(Topic("A"));
    EXPECT_EQ(file->Save(true), 0);
    EXPECT_EQ(file->GetState(), S::Loaded) << "a save goes back to where it came from";

    // Gives up the file handle but keeps the items in memory, so the file stays loaded and its
    // children name it as the source of their being read-only.
    ASSERT_TRUE(file->ReleaseWriteAccess());
    EXPECT_EQ(file->GetState(), S::ReadOnly);
    EXPECT_TRUE(file->IsLoaded());
    EXPECT_FALSE(file->IsHandleOpen());
    EXPECT_EQ(file->GetChildAt(0)->GetReadOnlySource(), file);

    EXPECT_GE(file->RegainWriteAccess(false), 0);
    EXPECT_EQ(file->GetState(), S::Loaded);
    EXPECT_TRUE(file->IsHandleOpen());

    ASSERT_TRUE(file->Close(false));
    EXPECT_EQ(file->GetState(), S::Unloaded);
    EXPECT_EQ(file->GetChildCount(), 0);

    // The Read-Only property opens the file for reading only.
    file->SetAttributesRaw(file->GetAttributes() | Attr::ReadOnly);
    // The property was set while the file was closed, so it decides how this load opens it. The
    // one child found afterwards is topic A from the save above.
    ASSERT_EQ(file->LoadWithProgress(OF_NO_CREATE), 0);
    EXPECT_EQ(file->GetState(), S::ReadOnly);
    EXPECT_FALSE(file->IsHandleOpen());
    EXPECT_EQ(file->GetChildCount(), 1);
    ASSERT_TRUE(file->Close(false));
    EXPECT_EQ(file->GetState(), S::Unloaded);

    // A file that is not there is never loaded.
    CFileData missing;
    missing.SetPath("missing.kvb");
    EXPECT_LT(missing.OpenFile(false, OF_NO_CREATE), 0);
    EXPECT_EQ(missing.GetState(), S::Unloaded);
}

TEST_F(FileLifeCycleTest, ARefusedTransitionIsReportedAsAFault)
{
    CFileData item;
    item.SetPath("refused.kvb");
    // A closed file has nothing to close, so this pair is not in the table.
    item.SetState(S::Closing);
    // The folder is new for each test, so the text found in the log can only come from the call
    // above.
    const auto log = ReadBytes(Path("ASSERT.TXT"));
    EXPECT_NE(std::string(log.begin(), log.end()).find("refused state change unloaded -> closing"), std::string::npos);
}

} // namespace
