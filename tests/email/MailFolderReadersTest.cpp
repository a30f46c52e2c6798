// The readers of other mail programs' folders: mailbox files split at their "From " separator
// lines whatever the chunk size, and ".dbx" folder lists and message files, also damaged ones.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "DbxBuilder.h"
#include "email/MailFolderReaders.h"
#include "support/RequiredTool.h"

namespace fs = std::filesystem;

namespace {

// Owns one directory under the system's temporary path: the constructor makes it and the
// destructor removes it with all it holds, so a test needs no clean-up of its own. Paths handed
// out by Write and Path are plain strings and are of no use once the object is gone.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "kvmbox-XXXXXX").string();
        // mkdtemp replaces the six X in the buffer it is given, so the pattern has to be a
        // writable string, and it holds the folder's real name only after this call.
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor, which would end the whole test program.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    // The unnamed stream is destroyed at the end of its statement, so the bytes are flushed and
    // the file is closed before the path is returned. Writing a name again truncates the earlier
    // file, which lets the loops below reuse "box" and "Damaged.dbx".
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = (m_path / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string Path(const std::string& name = std::string()) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

// Drains a reader into a list in file order. Failed() is asked after the loop, so that a read
// error does not pass for the end of the file. A message above the limit is missing from the list
// and shows only in the count given through skipped, which may be null.
std::vector<std::string> ReadAll(const std::string& path, size_t chunk = CNetscapeFile::kChunkSize,
                                 size_t limit = CNetscapeFile::kMaxMessage, int* skipped = nullptr)
{
    CNetscapeFile file(path, chunk, limit);
    std::vector<std::string> messages;
    for (std::string text; file.GetNextMessage(text);)
        messages.push_back(text);
    EXPECT_FALSE(file.Failed());
    if (skipped)
        *skipped = file.SkippedCount();
    return messages;
}

// The separator rule over the whole text at once: a "From " (the first anywhere, the others
// after a line feed) with 31 bytes to the end, a line feed after it and a weekday and a month
// within 80 bytes; a message runs from after the separator's line to the line feed before the next.
std::vector<std::string> SplitWhole(const std::string& text)
{
    // The rule gets three things: a view of at most 80 bytes, the number of bytes left from the
    // candidate to the end, and whether a line feed follows. The view is cut with min because
    // substr alone would hide how near the end the candidate lies.
    auto separator = [&text](size_t at) {
        const size_t window = std::min<size_t>(80, text.size() - at);
        return IsMailboxSeparatorText(std::string_view(text).substr(at, window), text.size() - at,
                                      text.find('\n', at + 5) != std::string::npos);
    };
    std::vector<std::string> messages;
    size_t at = text.find("From ");
    while (at != std::string::npos && !separator(at))
        at = text.find("From ", at + 1);
    while (at != std::string::npos) {
        const size_t line = text.find('\n', at + 5);
        if (line == std::string::npos)
            break;
        const size_t start = line + 1;
        size_t end = text.find("\nFrom ", start);
        // The match begins on the line feed, so the candidate itself is at end + 1. After a
        // refusal the search goes on at end + 2, because the byte at end + 1 is the "F" just
        // judged and cannot start another "\nFrom ".
        while (end != std::string::npos && !separator(end + 1))
            end = text.find("\nFrom ", end + 2);
        // The line feed in front of the next separator belongs to neither message: "body a\n\n"
        // followed by a separator gives "body a\n". Without a next separator the rest of the text
        // is taken, its last line feed included.
        messages.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        at = end == std::string::npos ? end : end + 1;
    }
    return messages;
}

// 31 characters and a line feed. The 31 bytes that the rule wants up to the end of the text are
// thus filled by this line alone, even with nothing behind it.
const char* kSeparator = "From - Thu Aug 02 14:10:26 2001\n";

} // namespace

TEST(MailboxFileTest, MessagesSplitOnlyAtSeparatorLines)
{
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> messages;
    };
    const std::string sep = kSeparator;
    // In the case of a separator too near the end, "From Mon Jan 1\n" has its weekday, month and
    // line feed but is only 15 bytes long, below the 31 needed, so it stays in the body. In the CR
    // LF case only the bare line feed before the second separator is dropped; the body keeps its
    // own "\r\n".
    const std::vector<Case> cases = {
        {"two messages", sep + "Subject: a\n\nbody a\n\n" + sep + "Subject: b\n\nbody b\n",
         {"Subject: a\n\nbody a\n", "Subject: b\n\nbody b\n"}},
        {"a quoted From line stays in the body", sep + "Subject: a\n\n>From - Thu Aug 02 14:10:26 2001\nx\n",
         {"Subject: a\n\n>From - Thu Aug 02 14:10:26 2001\nx\n"}},
        {"a From line without weekday and month stays",
         sep + "Subject: a\n\nFrom here to there and back again, no date\nx\n",
         {"Subject: a\n\nFrom here to there and back again, no date\nx\n"}},
        {"one message without a following separator runs to the end", sep + "Subject: only\n\nlast line",
         {"Subject: only\n\nlast line"}},
        {"a separator too near the end is text", sep + "A: b\n\nx\nFrom Mon Jan 1\n", {"A: b\n\nx\nFrom Mon Jan 1\n"}},
        {"line ends CR LF", "From MAILER-DAEMON Sat Dec 26 10:00:00 2026\r\nA: b\r\n\r\nx\r\n\nFrom MAILER-DAEMON Sat "
                            "Dec 26 10:00:01 2026\r\nA: c\r\n\r\ny\r\n",
         {"A: b\r\n\r\nx\r\n", "A: c\r\n\r\ny\r\n"}},
        {"text before the first separator is skipped", "junk\n" + sep + "A: b\n\nx\n", {"A: b\n\nx\n"}},
        {"no separator: no message", "A: b\n\nFrom nobody\n", {}},
        {"an empty file", "", {}},
    };
    ScratchFolder folder;
    for (const Case& test : cases) {
        const std::string path = folder.Write("box", test.file);
        EXPECT_EQ(ReadAll(path), test.messages) << test.name;
        // Holding SplitWhole to the same hand-written results matters because the random test has
        // no others: there its answer is the expected one.
        EXPECT_EQ(SplitWhole(test.file), test.messages) << test.name << " (whole-text rule)";
    }
}

TEST(MailboxFileTest, ChunkEdgesNeverChangeWhereMessagesSplit)
{
    // Lines that are separators, look like them or are plain text, in random order.
    const std::vector<std::string> lines = {
        "From - Thu Aug 02 14:10:26 2001", "From someone@example.org Mon Jan  5 10:00:00 2026",
        ">From - Tue Mar 03 10:00:00 2026", "From the desk of nobody", "Subject: hello", "", "", "plain text line",
        "From x Wed", "Sep Oct", "From  Fri Dec", std::string(90, 'x'), std::string(40, 'x') + " From - Thu Aug 02 14:10:26 2001", "From " + std::string(70, 'y') + " Sun Feb"};
    // The fixed seed makes a build produce the same 60 texts on each run, so the round and chunk
    // printed on a failure are enough to repeat it.
    std::mt19937 random(7);
    ScratchFolder folder;
    for (int round = 0; round < 60; ++round) {
        // Rounds 0, 3, 6 and so on start without a separator, which puts text in front of the
        // first one or leaves the file with none.
        std::string text = round % 3 ? kSeparator : "";
        const int count = 5 + int(random() % 200);
        // About one line in seven is followed by a blank line, so separators occur both with and
        // without an empty line before them.
        for (int i = 0; i < count; ++i)
            text += lines[random() % lines.size()] + (random() % 7 ? "\n" : "\n\n");
        // Dropping the last byte makes some files end in the middle of a line, possibly in a
        // separator that then lacks its line feed.
        if (round % 5 == 0)
            text.pop_back();
        const std::string path = folder.Write("box", text);
        const std::vector<std::string> expected = SplitWhole(text);
        // A chunk of 16 or 17 bytes cannot hold the 31 bytes a separator needs, so the reader has
        // to join chunks to judge one; 81 is just above the 80-byte window and 31 is exactly the
        // minimum.
        for (size_t chunk : {16, 17, 31, 33, 64, 81, 200, 0x7FFF})
            ASSERT_EQ(ReadAll(path, chunk), expected) << "round " << round << ", chunk " << chunk;
    }
}

TEST(MailboxFileTest, ASeparatorLineAtTheFullChunkEdgeIsFound)
{
    ScratchFolder folder;
    const std::string sep = kSeparator;
    // The second separator lies behind 32 bytes of separator, 6 of header, the body and 2 line
    // feeds, 40 bytes plus the body. With the body's length computed below it starts at kChunkSize
    // - 10 + shift, so the 81 rounds move it from 50 bytes before the chunk's edge to 30 bytes
    // after it.
    for (int shift = -40; shift <= 40; ++shift) {
        // The second separator starts so that the 0x7FFF-byte chunk ends inside or next to it.
        const size_t before = size_t(int(CNetscapeFile::kChunkSize) - 10 + shift) - sep.size() - 8;
        std::string body(before, 'b');
        // Breaks the filler into lines of 70 characters, so that the body is ordinary text with
        // line feeds near the edge too.
        for (size_t i = 70; i < body.size(); i += 71)
            body[i] = '\n';
        const std::string first = "A: 1\n\n" + body + "\n";
        const std::string text = sep + first + "\n" + sep + "A: 2\n\nend\n";
        const std::vector<std::string> messages = ReadAll(folder.Write("box", text));
        ASSERT_EQ(messages.size(), 2u) << shift;
        EXPECT_EQ(messages[0], first) << shift;
        EXPECT_EQ(messages[1], "A: 2\n\nend\n") << shift;
    }
}

TEST(MailboxFileTest, AFileOfSeparatorLikeTextWithoutLineFeedsHoldsNoMessage)
{
    // Every "From " here fails only for the missing line feed; each is tested once, not by
    // reading to the end of the file again.
    std::string text;
    // One MiB of this 13-byte piece holds about 80,000 candidates. Reading on to the end for each
    // of them would cost some 40 GB of scanning, which would show as a test that hardly finishes.
    while (text.size() < (1u << 20))
        text += "From Mon Jan ";
    ScratchFolder folder;
    const std::string path = folder.Write("box", text);
    EXPECT_TRUE(ReadAll(path).empty());
    // One line feed at the end turns the very first "From " into a separator whose line is the
    // whole MiB, and the "x" after it is the only message. The later candidates do not follow a
    // line feed and do not count.
    EXPECT_EQ(ReadAll(folder.Write("box2", text + "\nx")).size(), 1u);
}

TEST(MailboxFileTest, AMessageAboveTheLimitIsSkippedAndTheOthersRead)
{
    ScratchFolder folder;
    const std::string sep = kSeparator;
    const std::string big = "A: big\n\n" + std::string(5000, 'z') + "\n";
    const std::string text = sep + "A: 1\n\nx\n\n" + sep + big + "\n" + sep + "A: 3\n\ny\n";
    int skipped = 0;
    // With a limit of 1000 bytes and chunks of 64, the middle message of 5009 bytes passes the
    // limit long before its end is read. The reader still has to find the separator behind it, or
    // the third message would be lost too.
    EXPECT_EQ(ReadAll(folder.Write("box", text), 64, 1000, &skipped),
              (std::vector<std::string>{"A: 1\n\nx\n", "A: 3\n\ny\n"}));
    EXPECT_EQ(skipped, 1);
    // The last message too large: the file ends there.
    EXPECT_EQ(ReadAll(folder.Write("box2", sep + "A: 1\n\nx\n\n" + sep + big), 64, 1000, &skipped),
              std::vector<std::string>{"A: 1\n\nx\n"});
    EXPECT_EQ(skipped, 1);
}

TEST(MailboxFileTest, MailboxesWrittenByPythonReadAsPythonReadsThem)
{
    KV_REQUIRE_TOOL(std::system("python3 -c 'import mailbox' >/dev/null 2>&1") == 0, "python3");
    ScratchFolder folder;
    // The script takes the mailbox path and an output folder. After writing the box it stores what
    // Python itself reads back for each key as 0.txt to 3.txt, and those files are the expected
    // results. The body of 70000 characters is longer than two chunks of 0x7FFF bytes.
    const std::string script = folder.Write("write.py", R"PY(
import mailbox, sys, email.message
box = mailbox.mbox(sys.argv[1])
bodies = ["first line\nFrom the start of a line\nend\n", "From - Thu Aug 02 14:10:26 2001 inside\n", "x" * 70000 + "\n", "last\n"]
for i, body in enumerate(bodies):
    m = email.message.EmailMessage()
    m["Subject"] = "message %d" % i
    m["From"] = "a@example.org"
    m.set_content(body)
    box.add(m)
box.flush()
for i, key in enumerate(box.keys()):
    open(sys.argv[2] + "/%d.txt" % i, "wb").write(box.get_bytes(key))
)PY");
    const std::string box = folder.Path("box.mbox");
    ASSERT_EQ(std::system(("python3 '" + script + "' '" + box + "' '" + folder.Path() + "'").c_str()), 0);
    for (size_t chunk : {64, 0x7FFF}) {
        const std::vector<std::string> messages = ReadAll(box, chunk);
        ASSERT_EQ(messages.size(), 4u);
        for (size_t i = 0; i < messages.size(); ++i) {
            std::ifstream in(folder.Path(std::to_string(i) + ".txt"), std::ios::binary);
            std::stringstream expected;
            expected << in.rdbuf();
            // The last one keeps the blank line that ends the file.
            EXPECT_EQ(messages[i], expected.str() + (i + 1 == messages.size() ? "\n" : "")) << i;
        }
        // Python puts ">" before a body line that starts with "From ". The reader leaves that mark
        // in place, as get_bytes does.
        EXPECT_NE(messages[0].find("\n>From the start of a line\n"), std::string::npos);
    }
}

namespace {

// Joins value 2 of the records into one string, so a single comparison checks order, number and
// names. A record whose value 2 is no string shows as "?".
std::string TreeNames(CDBXFile& file)
{
    std::string names;
    for (const auto& record : file.Records())
        names += record->GetString(2).value_or("?") + ";";
    return names;
}

} // namespace

TEST(DbxFileTest, FolderRecordsComeInTreeOrderAndOnlyOfKindThree)
{
    ScratchFolder folder;
    CDbxBuilder dbx(CDbxBuilder::kFolders);
    const uint32_t a = dbx.AddFolder(1, 0, "A", "A.dbx");
    const uint32_t b = dbx.AddFolder(2, 0, "B", "B.dbx");
    const uint32_t c = dbx.AddFolder(3, 0, "C", "C.dbx");
    const uint32_t d = dbx.AddFolder(4, 0, "D", "D.dbx");
    const uint32_t news = dbx.AddFolder(5, 0, "News", "N.dbx", 2);
    const uint32_t kindless = dbx.AddRecord({CDbxBuilder::Number(0, 6), CDbxBuilder::String(2, "NoKind")});
    // Direct puts the value into the entry itself instead of the record's data. This record shows
    // that the kind, value 10, is also accepted in that form.
    const uint32_t direct = dbx.AddRecord({CDbxBuilder::Direct(0, 7), CDbxBuilder::String(2, "Direct"),
                                           CDbxBuilder::Direct(10, 3)});
    // Left subtree {A}, entry B with subtree {C, News}, entry D, entry kindless, entry direct.
    const uint32_t left = dbx.AddNode(0, {{a, 0}});
    const uint32_t under = dbx.AddNode(0, {{c, 0}, {news, 0}});
    const uint32_t root = dbx.AddNode(left, {{b, under}, {d, 0}, {kindless, 0}, {direct, 0}});
    dbx.Put(0xEC, root);
    const std::string path = folder.Write("Folders.dbx", dbx.bytes);

    CDBXFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.Signature(), CDBXFile::kFolderSignature);
    ASSERT_TRUE(file.ReadFolderRecords());
    // The walk takes the left subtree, then each entry followed by that entry's own subtree: A,
    // then B with C and News below it, then D. News with kind 2 and the record without value 10
    // are dropped and leave no gap, so Direct is at index 4.
    EXPECT_EQ(TreeNames(file), "A;B;C;D;Direct;");
    EXPECT_EQ(file.Records()[0]->GetNumber(0), 1u);
    EXPECT_EQ(file.Records()[4]->GetNumber(0), 7u);
    EXPECT_EQ(file.Records()[4]->GetString(0), std::nullopt);  // a direct value gives no string
    EXPECT_EQ(file.Records()[0]->GetString(3), "A.dbx");
}

TEST(DbxFileTest, MessagesAreReadThroughTheirBlockChains)
{
    ScratchFolder folder;
    CDbxBuilder dbx(CDbxBuilder::kMessages);
    // 1518 bytes in all, which at 512 a block need three blocks: two full ones and 494 bytes in
    // the last.
    const std::string one = "Subject: one\r\n\r\n" + std::string(1500, 'x') + "\r\n";
    const uint32_t first = dbx.AddMessage(one, 512);
    const uint32_t second = dbx.AddMessage("Subject: two\r\n\r\nbody\r\n");
    const uint32_t tiny = dbx.AddMessage("Subject: three\r\n\r\n.\r\n");
    const std::vector<uint32_t> records = {
        dbx.AddRecord({CDbxBuilder::Number(0, 1), CDbxBuilder::Number(4, first)}),
        dbx.AddRecord({CDbxBuilder::Number(0, 2)}),  // no value 4: no message
        dbx.AddRecord({CDbxBuilder::Number(0, 3), CDbxBuilder::Number(4, second)}),
    };
    std::vector<uint32_t> all = records;
    // A direct value 4 holds the offset itself (24 bits).
    ASSERT_LT(tiny, 1u << 24);
    all.push_back(dbx.AddRecord({CDbxBuilder::Direct(4, tiny)}));
    dbx.AddFlatTree(0xE4, all);
    CDBXFile file;
    ASSERT_TRUE(file.Open(folder.Write("Inbox.dbx", dbx.bytes)));
    EXPECT_EQ(file.ReadMessages(), (std::vector<std::string>{one, "Subject: two\r\n\r\nbody\r\n",
                                                              "Subject: three\r\n\r\n.\r\n"}));

    // A message file to which no tree was added. Opening it with the reader used above also shows
    // that nothing of the earlier file's messages remains.
    CDbxBuilder empty(CDbxBuilder::kMessages);
    ASSERT_TRUE(file.Open(folder.Write("Empty.dbx", empty.bytes)));
    EXPECT_TRUE(file.ReadMessages().empty());
}

TEST(DbxFileTest, DamagedFilesEndCleanly)
{
    struct Case {
        const char* name;
        // Changes a valid message file of three messages; true when the tree must still read.
        std::function<void(CDbxBuilder&, uint32_t node, const std::vector<uint32_t>& records,
                           const std::vector<uint32_t>& blocks)> damage;
        // 0 means the tree is refused as a whole, 2 that only the message with the bad block or
        // offset is dropped, and 3 that the change does no harm.
        size_t messages;
    };
    // The offsets used here: a node has its left child at 8, its entry count at 0x11 and 12-byte
    // entries from 0x18, each with a record and then a child. A record has its body length at 4,
    // its entry count at 10 and entries from 12; a block has its length at 8 and the next block at
    // 12. So r[2] + 12 + 8 + 4 skips two 4-byte entries and the first value to reach value 4.
    const std::vector<Case> cases = {
        {"a node that is its own left child", [](CDbxBuilder& d, uint32_t node, auto&, auto&) { d.Put(node + 8, node); }, 0},
        {"a node that is an entry's child", [](CDbxBuilder& d, uint32_t node, auto&, auto&) { d.Put(node + 0x18 + 4, node); }, 0},
        {"52 entries", [](CDbxBuilder& d, uint32_t node, auto&, auto&) { d.bytes[node + 0x11] = char(52); }, 0},
        {"255 entries", [](CDbxBuilder& d, uint32_t node, auto&, auto&) { d.bytes[node + 0x11] = char(255); }, 0},
        {"a root outside the file", [](CDbxBuilder& d, uint32_t, auto&, auto&) { d.Put(0xE4, 0xFFFFFF00u); }, 0},
        {"a root whose node runs past the end",
         [](CDbxBuilder& d, uint32_t, auto&, auto&) { d.Put(0xE4, d.End() - 100); }, 0},
        {"a record outside the file",
         [](CDbxBuilder& d, uint32_t node, auto&, auto&) { d.Put(node + 0x18, d.End() + 4); }, 0},
        {"a record of 2 GB", [](CDbxBuilder& d, uint32_t, auto& r, auto&) { d.Put(r[1] + 4, 0x80000000u); }, 0},
        {"a record whose entries run past its body",
         [](CDbxBuilder& d, uint32_t, auto& r, auto&) { d.bytes[r[1] + 10] = char(200); }, 0},
        {"the same record twice", [](CDbxBuilder& d, uint32_t node, auto& r, auto&) { d.Put(node + 0x18 + 12, r[0]); }, 0},
        {"a block chain that comes back", [](CDbxBuilder& d, uint32_t, auto&, auto& b) { d.Put(b[1] + 12, b[1]); }, 2},
        {"a block of 2 GB", [](CDbxBuilder& d, uint32_t, auto&, auto& b) { d.Put(b[1] + 8, 0x80000000u); }, 2},
        {"a block outside the file", [](CDbxBuilder& d, uint32_t, auto&, auto& b) { d.Put(b[1] + 12, 0x7FFFFFF0u); }, 2},
        {"a value 4 outside the file",
         [](CDbxBuilder& d, uint32_t, auto& r, auto&) { d.Put(r[2] + 12 + 8 + 4, 0x10000000u); }, 2},
        {"a wrong self offset is only traced", [](CDbxBuilder& d, uint32_t node, auto& r, auto& b) {
             d.Put(node, 1);
             d.Put(r[0], 2);
             d.Put(b[0], 3);
         }, 3},
    };
    ScratchFolder folder;
    for (const Case& test : cases) {
        // A new builder for each case keeps one damage from carrying over into the next.
        CDbxBuilder dbx(CDbxBuilder::kMessages);
        std::vector<uint32_t> blocks, records;
        for (int i = 0; i < 3; ++i) {
            blocks.push_back(dbx.AddMessage("Subject: " + std::to_string(i) + "\r\n\r\nbody\r\n"));
            records.push_back(dbx.AddRecord({CDbxBuilder::Number(0, uint32_t(i)), CDbxBuilder::Number(4, blocks.back())}));
        }
        const uint32_t node = dbx.AddFlatTree(0xE4, records);
        test.damage(dbx, node, records, blocks);
        CDBXFile file;
        // Opening has to succeed even here, because the damage is met only when the tree and the
        // blocks are read.
        ASSERT_TRUE(file.Open(folder.Write("Damaged.dbx", dbx.bytes))) << test.name;
        EXPECT_EQ(file.ReadMessages().size(), test.messages) << test.name;
        std::vector<std::unique_ptr<CDBXIndexedInfo>> list;
        // A refused tree must also leave the caller's list empty, not filled with the records read
        // before the fault. In the other cases the list is not passed to the reader at all.
        if (test.messages == 0)
            EXPECT_FALSE(file.ReadIndexTree(file.HeaderWord(0xE4), list)) << test.name;
        EXPECT_TRUE(list.empty()) << test.name;
    }
    CDBXFile file;
    // 100 bytes end before the header word at 0xE4 (228), so there is no tree offset to read.
    EXPECT_FALSE(file.Open(folder.Write("Short.dbx", std::string(100, '\0'))));
    EXPECT_FALSE(file.Open(folder.Path()));  // a folder
}
