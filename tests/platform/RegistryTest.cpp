/*
 * Drives CRegistryStore against a file in a fresh folder, mostly writing through one store and
 * reading through another opened on the same path, so that the checked values have passed through
 * the file. The inode number of the path tells how a change was written: a new inode means another
 * file was put in place, the same one means no write or a write over the existing bytes. Other
 * tests change the file behind an open store, by damage, a rename, a link or a second process, and
 * check that the store works from what is there now.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Registry.h"

namespace {

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X characters, so it needs a writable buffer;
        // the pattern then holds the real path.
        std::string pattern = std::filesystem::temp_directory_path().string() + "/kvregXXXXXX";
        ASSERT_TRUE(mkdtemp(pattern.data()));
        m_folder = pattern;
        // The folders config and korvane do not exist yet, so the first write of a store has to
        // make them.
        m_path = m_folder + "/config/korvane/registry";
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // The raw bytes, for padding and leftovers that reading values back cannot show.
    std::string FileText() const
    {
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string m_folder;
    std::string m_path;
};

const char* const kKey = "Software\\Quellmark\\Korvane\\General";

}  // namespace

TEST_F(RegistryTest, ValuesOfEveryTypeSurviveInAPrivateFileAndNamesIgnoreCase)
{
    const std::string awkward = std::string("quote \" back \\ line\nend\x01\xe9", 23);
    {
        CRegistryStore store(m_path);
        EXPECT_TRUE(store.SetValue(kKey, "Text", CRegValue::Text(awkward)));
        EXPECT_TRUE(store.SetValue(kKey, "Number", CRegValue::Dword(0xDEADBEEF)));
        // The first byte is zero, so the length has to be given; without it the string would be
        // empty.
        EXPECT_TRUE(store.SetValue(kKey, "Bytes", CRegValue::Bytes(std::string("\x00\x01\xff", 3))));
        EXPECT_TRUE(store.SetValue("Software\\Other", "Text", CRegValue::Text("other")));
    }
    // The first store is gone by now, so these values can come from nowhere but the file.
    CRegistryStore reopened(m_path);
    auto text = reopened.GetValue("software\\quellmark\\KORVANE\\general", "TEXT");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->type, RegType::String);
    EXPECT_EQ(text->data, awkward);
    EXPECT_EQ(reopened.GetValue(kKey, "number")->AsDword(), 0xDEADBEEFu);
    EXPECT_EQ(reopened.GetValue(kKey, "Bytes")->data, std::string("\x00\x01\xff", 3));
    EXPECT_EQ(reopened.GetValue("Software\\Other", "Text")->data, "other");

    // Another spelling of the name changes the value stored as Number and adds no second one: the
    // read under the old spelling gives 7.
    EXPECT_TRUE(reopened.SetValue(kKey, "NUMBER", CRegValue::Dword(7)));
    EXPECT_EQ(reopened.GetValue(kKey, "Number")->AsDword(), 7u);
    EXPECT_TRUE(reopened.DeleteValue(kKey, "text"));
    EXPECT_FALSE(reopened.GetValue(kKey, "Text"));
    // Deleting what is already gone reports false. The key outlives the deletion, with Number and
    // Bytes still in it.
    EXPECT_FALSE(reopened.DeleteValue(kKey, "Text"));
    EXPECT_TRUE(reopened.KeyExists(kKey));
    EXPECT_FALSE(reopened.KeyExists("Software\\Missing"));

    struct stat info {};
    ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((m_folder + "/config/korvane").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(RegistryTest, AnUnchangedValueIsNotWrittenAgainAndAVolatileOneIsKeptAllTheSame)
{
    auto inode = [this] {
        struct stat st {};
        EXPECT_EQ(stat(m_path.c_str(), &st), 0);
        return st.st_ino;
    };
    CRegistryStore store(m_path);
    // With false as the last argument the value must still reach the file; the reopened store
    // below reads what such a call wrote.
    ASSERT_TRUE(store.SetValue(kKey, "Crash", CRegValue::Text("key 1"), false));
    const auto written = inode();
    // Neither the other case of the name nor the default last argument makes this a change, and a
    // write that was not needed still returns true.
    EXPECT_TRUE(store.SetValue(kKey, "crash", CRegValue::Text("key 1")));
    EXPECT_EQ(inode(), written) << "the same value again leaves the file as it was";
    // An empty text is a value and not a deletion: it is found again, with its type.
    EXPECT_TRUE(store.SetValue(kKey, "Crash", CRegValue::Text(""), false));
    EXPECT_NE(inode(), written);
    CRegistryStore reopened(m_path);
    EXPECT_EQ(reopened.GetValue(kKey, "Crash")->data, "");
    EXPECT_EQ(reopened.GetValue(kKey, "Crash")->type, RegType::String);
}

TEST_F(RegistryTest, SeveralValuesAreWrittenTogetherAndOnlyWhenOneChanged)
{
    auto inode = [this] {
        struct stat st {};
        EXPECT_EQ(stat(m_path.c_str(), &st), 0);
        return st.st_ino;
    };
    CRegistryStore store(m_path);
    // Not named in the later calls, so it shows that writing a group leaves the other values of
    // the key alone.
    ASSERT_TRUE(store.SetValue(kKey, "Kept", CRegValue::Dword(5)));
    ASSERT_TRUE(store.SetValues(kKey, {{"Id", CRegValue::Text("key 1")}, {"From", CRegValue::Text("ann")}}, false));
    const auto written = inode();
    EXPECT_TRUE(store.SetValues(kKey, {{"id", CRegValue::Text("key 1")}, {"FROM", CRegValue::Text("ann")}}));
    EXPECT_EQ(inode(), written) << "nothing changed, nothing written";
    // Id is the same, From differs and Subject is new; one difference is enough for a write.
    EXPECT_TRUE(store.SetValues(kKey, {{"Id", CRegValue::Text("key 1")}, {"From", CRegValue::Text("bob")},
                                       {"Subject", CRegValue::Text("Hello")}}, false));
    EXPECT_NE(inode(), written);
    CRegistryStore reopened(m_path);
    EXPECT_EQ(reopened.GetValue(kKey, "Id")->data, "key 1");
    EXPECT_EQ(reopened.GetValue(kKey, "From")->data, "bob");
    EXPECT_EQ(reopened.GetValue(kKey, "Subject")->data, "Hello");
    EXPECT_EQ(reopened.GetValue(kKey, "Kept")->AsDword(), 5u);
    EXPECT_FALSE(reopened.SetValues("", {{"Id", CRegValue::Text("x")}})) << "no key, no write";
}

TEST_F(RegistryTest, AStoreRewrittenInPlaceKeepsItsFileAndReadsTheSame)
{
    auto inode = [this] {
        struct stat st {};
        EXPECT_EQ(stat(m_path.c_str(), &st), 0);
        return st.st_ino;
    };
    CRegistryStore store(m_path);
    store.SetRewrittenInPlace(true);
    ASSERT_TRUE(store.SetValues(kKey, {{"Id", CRegValue::Text("a long key of the first message")},
                                       {"Subject", CRegValue::Text("Subject one")}}, false));
    const auto first = inode();
    const size_t firstSize = FileText().size();
    // The new text is 40 characters shorter: Id goes from 31 to 2 and Subject from 11 to 0.
    // Without padding or a cut, the tail of the old text would stay behind the new one.
    ASSERT_TRUE(store.SetValues(kKey, {{"Id", CRegValue::Text("k2")}, {"Subject", CRegValue::Text("")}}, false));
    EXPECT_EQ(inode(), first) << "the same file, written over";
    CRegistryStore reopened(m_path);
    EXPECT_EQ(reopened.GetValue(kKey, "Id")->data, "k2");
    EXPECT_EQ(reopened.GetValue(kKey, "Subject")->data, "");
    const std::string text = FileText();
    EXPECT_EQ(text.find("first message"), std::string::npos) << "no trace of the longer text";
    EXPECT_EQ(text.size(), firstSize) << "shorter by a little: the file keeps its length, padded with empty lines";
    // Shorter by more than a little: the padding is cut off.
    ASSERT_TRUE(store.SetValues(kKey, {{"Subject", CRegValue::Text(std::string(600, 's'))}}, false));
    // This time 600 characters go at once, which is too much to pad.
    ASSERT_TRUE(store.SetValues(kKey, {{"Subject", CRegValue::Text("")}}, false));
    EXPECT_EQ(CRegistryStore(m_path).GetValue(kKey, "Subject")->data, "");
    // One newline ends a line and two more make two empty lines, so padding of that length would
    // be found here.
    EXPECT_EQ(FileText().find("\n\n\n"), std::string::npos);
    EXPECT_EQ(inode(), first);
    struct stat info {};
    ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Longer than the last text, shorter than the file that grew behind the store's back.
    std::ofstream(m_path, std::ios::app) << std::string(12, '\n');
    // Subject grows by 6 characters and Id keeps its length, while the file has grown by 12, so at
    // least 6 bytes of the old file lie beyond the new text.
    ASSERT_TRUE(store.SetValues(kKey, {{"Id", CRegValue::Text("k3")}, {"Subject", CRegValue::Text("longer")}}, false));
    EXPECT_EQ(inode(), first);
    EXPECT_EQ(CRegistryStore(m_path).GetValue(kKey, "Subject")->data, "longer");
}

TEST_F(RegistryTest, AStoreRewrittenInPlaceWritesBackTheWholeTextAsAReplacedOneWould)
{
    // More text than one read of the file takes.
    CRegistryStore inPlace(m_path);
    inPlace.SetRewrittenInPlace(true);
    CRegistryStore replaced(m_folder + "/replaced");
    std::vector<std::pair<std::string, CRegValue>> values;
    // 300 values of 400 characters make 120000. Shortening v7 to 5 characters takes off 395, which
    // leaves the text well over the 100000 asserted below.
    for (int i = 0; i < 300; ++i)
        values.emplace_back("v" + std::to_string(i), CRegValue::Text(std::string(400, static_cast<char>('a' + i % 26))));
    // Both stores get the same changes in the same order, so that their files can be compared as a
    // whole.
    for (CRegistryStore* store : {&inPlace, &replaced}) {
        ASSERT_TRUE(store->SetValues(kKey, values, false));
        ASSERT_TRUE(store->SetValue(kKey, "v7", CRegValue::Text("short"), false));
        ASSERT_TRUE(store->SetValue("Software\\Other", "Last", CRegValue::Dword(9), false));
    }
    const std::string text = FileText();
    ASSERT_GT(text.size(), 100000u);
    std::ifstream in(m_folder + "/replaced", std::ios::binary);
    std::ostringstream expected;
    expected << in.rdbuf();
    // Comparing raw bytes also catches padding and a different order of lines, which reading
    // values back would miss.
    EXPECT_EQ(text, expected.str());
    // 299 % 26 is 13, so v299 is 400 times the letter n.
    EXPECT_EQ(inPlace.GetValue(kKey, "v299")->data, std::string(400, static_cast<char>('a' + 299 % 26)));
}

TEST_F(RegistryTest, AStoreRewrittenInPlaceChangesTheFilePutInItsPlaceAndNeverWritesThroughALink)
{
    CRegistryStore store(m_path);
    store.SetRewrittenInPlace(true);
    ASSERT_TRUE(store.SetValue(kKey, "Id", CRegValue::Text("first"), false));

    // A file put in the store's place between two changes is the one read and changed.
    CRegistryStore other(m_folder + "/other");
    ASSERT_TRUE(other.SetValue(kKey, "From", CRegValue::Text("other"), false));
    // The rename takes the store's own file away from the path, and its first Id with it.
    ASSERT_EQ(std::rename((m_folder + "/other").c_str(), m_path.c_str()), 0);
    ASSERT_TRUE(store.SetValue(kKey, "Id", CRegValue::Text("second"), false));
    // From was set through the other store alone, so finding it here proves that the file now in
    // place was read before the change was made.
    EXPECT_EQ(store.GetValue(kKey, "From")->data, "other");
    EXPECT_EQ(store.GetValue(kKey, "Id")->data, "second");

    // Through a link the target is read and then replaced whole, never written over.
    const std::string target = m_folder + "/target";
    ASSERT_EQ(std::rename(m_path.c_str(), target.c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), m_path.c_str()), 0);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // stat follows the link and lstat does not. The target's inode must change, as it is replaced
    // whole, while the path itself must still be a link.
    const ino_t targetInode = info.st_ino;
    ASSERT_TRUE(store.SetValue(kKey, "Id", CRegValue::Text("third"), false));
    ASSERT_EQ(::lstat(m_path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_NE(info.st_ino, targetInode);
    EXPECT_EQ(CRegistryStore(target).GetValue(kKey, "Id")->data, "third");
    EXPECT_EQ(CRegistryStore(target).GetValue(kKey, "From")->data, "other");

    // Something that is there but cannot be read as a file is left alone.
    ASSERT_EQ(std::remove(m_path.c_str()), 0);
    ASSERT_EQ(::mkdir(m_path.c_str(), 0700), 0);
    EXPECT_FALSE(store.SetValue(kKey, "Id", CRegValue::Text("fourth"), false));
    ASSERT_EQ(::lstat(m_path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_F(RegistryTest, DamagedLinesAreDroppedAndTheRestIsKept)
{
    CRegistryStore store(m_path);
    // Creating the key also makes the folders, which the stream below cannot do for itself.
    ASSERT_TRUE(store.CreateKey(kKey));
    // 0x2a is 42. Bad has two hex digits where Good has eight, Cut has no closing quote, and Hex
    // has a g for a digit. The line [broken has no closing bracket, and Orphan after it must not
    // fall to the key before.
    std::ofstream(m_path, std::ios::binary)
        << "[" << kKey << "]\n\"Good\"=dword:0000002a\n\"Bad\"=dword:12\n\"Cut\"=\"no end\nnonsense\n"
        << "\"Hex\"=hex:0g\n\"Fine\"=\"yes\"\n[broken\n\"Orphan\"=\"lost key\"\n";
    EXPECT_EQ(store.GetValue(kKey, "Good")->AsDword(), 42u);
    EXPECT_EQ(store.GetValue(kKey, "Fine")->data, "yes");
    for (const char* damaged : {"Bad", "Cut", "Hex", "Orphan"})
        EXPECT_FALSE(store.GetValue(kKey, damaged)) << damaged;

    // A write starts from the lines that could be read, so Good and Fine are carried over into the
    // new text.
    EXPECT_TRUE(store.SetValue(kKey, "New", CRegValue::Text("n")));
    EXPECT_EQ(store.GetValue(kKey, "Good")->AsDword(), 42u);
    EXPECT_EQ(store.GetValue(kKey, "Fine")->data, "yes");
    // Key names stand between brackets in the file, and one with a closing bracket inside is
    // refused.
    EXPECT_FALSE(store.SetValue("bad]key", "x", CRegValue::Text("y")));
}

// Each change is read, made and written under a lock that every process shares.
TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kValues = 40;
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            // Opened after the fork, so the two writers have no store object in common and meet
            // only at the file.
            CRegistryStore store(m_path);
            bool ok = true;
            // SetValue stands before the && ok, so the remaining values are still written after a
            // failure.
            for (int i = 0; i < kValues; ++i)
                ok = store.SetValue(kKey, "v" + std::to_string(child) + "_" + std::to_string(i),
                                    CRegValue::Dword(static_cast<std::uint32_t>(i))) && ok;
            // Returning would run TearDown in the child and delete the folder while the other
            // processes still use it. _exit also skips the exit handlers copied from the parent.
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Both children have ended, so all 80 values must be there. The names differ by child, so an
    // update lost to the other process shows as a missing value.
    CRegistryStore store(m_path);
    for (int child = 0; child < 2; ++child)
        for (int i = 0; i < kValues; ++i) {
            auto value = store.GetValue(kKey, "v" + std::to_string(child) + "_" + std::to_string(i));
            ASSERT_TRUE(value) << child << " " << i;
            EXPECT_EQ(value->AsDword(), static_cast<std::uint32_t>(i));
        }
}
