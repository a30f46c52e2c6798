/*
 * Runs CInternetMessage against scripted server responses and checks the parsed headers, body and
 * parts, the reads and lines it asks for, its error texts and the file it leaves on disk. Usually
 * a test composes plain text, OnTheWire turns it into a dot-stuffed response, and
 * ScriptedConnection serves that as raw blocks and afterwards as single lines, recording what is
 * sent back. The last number given to ReadFrom matters: with -1 no command goes out, while with a
 * message number a complete read is followed by a LIST and its reply. The temporary and
 * certificate folders are process-wide settings, so the fixtures set them before a read and reset
 * them afterwards.
 */
#include "mail_protocols/InternetMessage.h"

#include "crypto/Smime.h"
#include "mail_protocols/MimeCodecs.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A server connection that hands out its blocks one a read (cut to the size asked for), then
// its lines; what the program sends is kept.
class ScriptedConnection : public IMailLineReader, public IMailLineWriter {
public:
    // Blocks are used up in place: one longer than the size asked for is served over several
    // calls, and two are never joined in one call. With blocks "ab" and "c" and a size of 10, the
    // calls return 2, 1 and then 0.
    size_t ReadAvailable(char* buffer, size_t size) override {
        // Recorded before anything else, so calls that return nothing count too and asked.size()
        // is the number of reads.
        asked.push_back(size);
        // The flag rises inside the read that exceeds the limit, and that read still delivers its
        // data. With abortAfter 2 it is the third read that returns with the abort pending.
        if (abortAfter >= 0 && static_cast<int>(asked.size()) > abortAfter) aborted = true;
        std::string* block = nullptr;
        while (next < blocks.size() && blocks[next].empty()) ++next;
        if (next < blocks.size()) block = &blocks[next];
        if (!block) {
            // A generator takes over the end of the stream, so its own 0 means the end and
            // readsPastTheEnd is not touched.
            if (generate) return generate(buffer, size);
            // On a real connection this read could wait for data that does not come; counting it
            // lets a test prove that the reader stopped in time.
            ++readsPastTheEnd;
            return 0;
        }
        const size_t count = std::min(size, block->size());
        std::memcpy(buffer, block->data(), count);
        // A block that has been served completely stays in the vector as an empty string, which
        // the next call skips.
        block->erase(0, count);
        return count;
    }
    bool ReadLine(std::string& line) override {
        // Running out of scripted lines plays a connection that fails while a reply is awaited.
        if (lines.empty()) return false;
        line = lines.front();
        lines.erase(lines.begin());
        return true;
    }
    bool AbortRequested() override { return aborted; }
    // Keeps the text exactly as handed over, so the expected values show that the caller passes
    // lines without a line end.
    bool WriteString(std::string_view text) override {
        sent.emplace_back(text);
        return true;
    }

    std::vector<std::string> blocks;
    size_t next = 0;
    std::vector<std::string> lines;
    std::vector<std::string> sent;
    std::vector<size_t> asked;
    std::function<size_t(char*, size_t)> generate;  // after the blocks, when set
    // Number of reads that go through before the abort; a negative value means no abort.
    int abortAfter = -1;
    bool aborted = false;
    int readsPastTheEnd = 0;
};

// Sums the reported bytes and keeps just the latest status text, so a reused object carries its
// total on into the next read.
class Progress : public IMailProgress {
public:
    void AddBytes(size_t count) override { total += count; }
    void SetStatusText(const std::string& text) override { status = text; }
    size_t total = 0;
    std::string status;
};

// The private temporary folder is one of the test's own.
class InternetMessageTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so the pattern has to be a
        // modifiable string and holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "kv-message-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_base = pattern;
        SetPrivateTempFolder((m_base / "private").string());
    }
    void TearDown() override {
        // The setting outlives the fixture, so it is reset before the folder it points to is
        // deleted.
        SetPrivateTempFolder({});
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed cleanup does not turn a
        // passed test into a failure.
        fs::remove_all(m_base, ignored);
    }
    // A file that cannot be opened reads as an empty string, so a missing file shows up as a text
    // mismatch.
    static std::string ReadFile(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    fs::path m_base;
};

// Plain text before stuffing, with the awkward cases in it: a folded header, a line that begins
// with a dot and a line made of dots alone.
const std::string kMessage =
    "From: Ann <ann@example.org>\r\n"
    "Subject: Split\r\n"
    " across lines\r\n"
    "\r\n"
    "first\r\n"
    ".stuffed\r\n"
    "..\r\n"
    "last\r\n";

// The message as a server sends it: each line beginning with "." gets another, then the end marker.
std::string OnTheWire(const std::string& text) {
    // The text has to end with a line end or be empty, otherwise the marker would become part of
    // its last line. A line ".." travels as "...", and an empty text gives only ".\r\n".
    std::string wire;
    // Starts as true so that a dot at the very beginning of the text is doubled as well.
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && c == '.') wire += '.';
        wire += c;
        lineStart = c == '\n';
    }
    return wire + ".\r\n";
}

// GetHeader joins the folded lines into one value while GetHeaderText keeps them as received,
// without the blank line that ends the headers. In the body the added dots are gone again.
void ExpectTheMessage(const CInternetMessage& message) {
    EXPECT_EQ(message.GetHeader("Subject"), "Split across lines");
    EXPECT_EQ(message.GetHeaderText(), "From: Ann <ann@example.org>\r\nSubject: Split\r\n across lines\r\n");
    EXPECT_EQ(message.Body(), "first\r\n.stuffed\r\n..\r\nlast\r\n");
}

TEST_F(InternetMessageTest, TheEndMarkerIsFoundWhereverTheBlocksSplitIt) {
    const std::string wire = OnTheWire(kMessage);
    // Two blocks cut anywhere, and three with both cuts in the last line and the marker.
    std::vector<std::pair<size_t, size_t>> cuts;
    // Equal cuts leave an empty middle block, which the connection skips, so these are the
    // two-block cases.
    for (size_t cut = 1; cut < wire.size(); ++cut) cuts.emplace_back(cut, cut);
    // The last 8 bytes are "ast\r\n.\r\n", so both cuts fall in the last word, its line end or the
    // marker. That gives 7 + 6 + ... + 0 = 28 pairs.
    for (size_t cut = wire.size() - 8; cut < wire.size(); ++cut) {
        for (size_t second = cut + 1; second < wire.size(); ++second) cuts.emplace_back(cut, second);
    }
    for (const auto& [cut, second] : cuts) {
        ScriptedConnection connection;
        connection.blocks = {wire.substr(0, cut), wire.substr(cut, second - cut), wire.substr(second)};
        CInternetMessage message;
        Progress progress;
        ASSERT_TRUE(message.ReadFrom(&connection, false, -1, &progress)) << cut << " " << second;
        ExpectTheMessage(message);
        // Nothing more is asked for once the marker is there: a server would leave the read waiting.
        EXPECT_EQ(connection.readsPastTheEnd, 0) << cut << " " << second;
        // Progress counts bytes as they came over the wire, with the doubled dots and the marker,
        // not the length of the decoded message.
        EXPECT_EQ(progress.total, wire.size());
        // The reader asks for a full block each time, however little the read before it returned.
        for (size_t asked : connection.asked) EXPECT_EQ(asked, CInternetMessage::kReadBlock);
    }
}

TEST_F(InternetMessageTest, Pop3ResynchronisesWithListAndKeepsLateLines) {
    const std::string wire = OnTheWire(kMessage);
    ScriptedConnection connection;
    connection.blocks = {wire};
    // The reply is in lower case on purpose: its status word has to be recognised whatever the
    // case.
    connection.lines = {"+ok 7 120"};
    CInternetMessage message;
    ASSERT_TRUE(message.ReadFrom(&connection, false, 7));
    EXPECT_EQ(connection.sent, std::vector<std::string>{"LIST 7"});
    ExpectTheMessage(message);

    // A response that ends exactly at a block's end: one LIST, and nothing read after the marker.
    std::string filled = "Subject: full\r\n\r\n";
    while (filled.size() < 2 * CInternetMessage::kReadBlock - 3 - 80) filled += std::string(78, 'f') + "\r\n";
    // The loop leaves at most 80 bytes of room, and this line fills it including its own 2-byte
    // line end. The 3 bytes held back are for the marker, so the response comes to exactly two
    // blocks; no line starts with a dot, so stuffing adds nothing.
    filled += std::string(2 * CInternetMessage::kReadBlock - 3 - filled.size() - 2, 'g') + "\r\n";
    ScriptedConnection boundary;
    boundary.blocks = {OnTheWire(filled)};
    // Without this exact size the test would not reach the block boundary it is about.
    ASSERT_EQ(boundary.blocks[0].size(), 2 * CInternetMessage::kReadBlock);
    boundary.lines = {"+OK 2 200000"};
    ASSERT_TRUE(message.ReadFrom(&boundary, false, 2));
    // Two full reads and no third: a full block is no reason to expect more once the marker has
    // been seen.
    EXPECT_EQ(boundary.asked.size(), 2u);
    EXPECT_EQ(boundary.sent, std::vector<std::string>{"LIST 2"});
    EXPECT_EQ(message.Body(), filled.substr(filled.find("\r\n\r\n") + 4));

    // Lines that were still on their way join the message; the marker before them reads as an
    // empty stuffed line.
    ScriptedConnection late;
    late.blocks = {wire};
    // The LIST sent after the marker is how late text is noticed: lines are taken into the message
    // until a status reply comes. "-ERR" ends the wait just as "+OK" does, and the message still
    // counts as received.
    late.lines = {"late line", "-ERR no such message"};
    ASSERT_TRUE(message.ReadFrom(&late, false, 3));
    // The former marker ".\r\n" loses its dot and leaves the empty line; "late line" then gets
    // back the line end that ReadLine had removed.
    EXPECT_EQ(message.Body(), "first\r\n.stuffed\r\n..\r\nlast\r\n\r\nlate line\r\n");

    ScriptedConnection broken;
    broken.blocks = {wire};
    // The marker did arrive, but with no reply to LIST it is not certain that the text was
    // complete, so the read fails.
    EXPECT_FALSE(message.ReadFrom(&broken, false, 3));
    EXPECT_EQ(message.GetErrorText(), "The connection failed after the message was read.");
}

TEST_F(InternetMessageTest, HeadersOnlyTypesAndEndings) {
    ScriptedConnection top;
    // Here the marker directly follows the blank line, so there is a header end but no body.
    top.blocks = {"Subject: s\r\nFrom: a@b\r\n\r\n.\r\n"};
    top.lines = {"+OK"};
    CInternetMessage message;
    Progress progress;
    ASSERT_TRUE(message.ReadFrom(&top, true, 1, &progress));
    EXPECT_EQ(message.GetHeader("From"), "a@b");
    EXPECT_EQ(message.GetHeaderText(), "Subject: s\r\nFrom: a@b\r\n");
    EXPECT_FALSE(message.HasBody());
    // A read of the headers alone reports neither bytes nor a status text, even when a progress
    // object is passed.
    EXPECT_EQ(progress.total, 0u);
    EXPECT_EQ(progress.status, "");

    // One response and the numbers expected from it. The body column holds the text as sent:
    // decoding the transfer encoding is not part of reading.
    struct Case {
        const char* text;
        int mainType, subtype, encoding;
        const char* body;
    };
    // The fourth row has a transfer encoding but no Content-Type and still expects encoding 1, so
    // the encoding header alone changes nothing.
    const std::vector<Case> cases = {
        {"From: a@b\r\n\r\nplain\r\n", 2, 9, 1, "plain\r\n"},  // no Content-Type: text/plain 8bit
        {"Content-Type: text/html\r\n\r\n<p>\r\n", 2, 11, 1, "<p>\r\n"},
        {"Content-Type: image/gif\r\nContent-Transfer-Encoding: base64\r\n\r\nR0lG\r\n", 3, 13, 4, "R0lG\r\n"},
        {"Content-Transfer-Encoding: base64\r\n\r\nx\r\n", 2, 9, 1, "x\r\n"},
        {"Subject: no body\r\n", 2, 9, 1, ""},  // headers never ended
        {"", 2, 9, 1, ""},                      // an empty response: only the marker
    };
    // The same message object is used for all rows, so a read must replace the earlier state: the
    // image row leaves 3, 13, 4 and the row after it expects 2, 9, 1.
    for (const Case& c : cases) {
        ScriptedConnection article;
        article.blocks = {OnTheWire(c.text)};
        ASSERT_TRUE(message.ReadFrom(&article, false, -1)) << c.text;
        EXPECT_EQ(message.MainType(), c.mainType) << c.text;
        EXPECT_EQ(message.Subtype(), c.subtype) << c.text;
        EXPECT_EQ(message.Encoding(), c.encoding) << c.text;
        EXPECT_EQ(message.Body(), c.body) << c.text;
        // Without a message number there is nothing to ask LIST about.
        EXPECT_TRUE(article.sent.empty());
    }

    ScriptedConnection leading;
    // Stuffing covers the whole response, headers included: the first line travels as "..X: y" and
    // must come back as the header ".X".
    leading.blocks = {OnTheWire(".X: y\r\n\r\n.\r\n..\r\n")};
    ASSERT_TRUE(message.ReadFrom(&leading, false, -1));
    EXPECT_EQ(message.GetHeader(".X"), "y");
    EXPECT_EQ(message.Body(), ".\r\n..\r\n");

    ScriptedConnection named;
    named.blocks = {OnTheWire("From: Ann <ann@example.org>\r\n\r\nhi\r\n")};
    ASSERT_TRUE(message.ReadFrom(&named, false, -1, &progress));
    EXPECT_EQ(progress.status, "Message from:Ann <ann@example.org>");
}

TEST_F(InternetMessageTest, FailuresKeepTheServerCopy) {
    CInternetMessage message;
    ScriptedConnection silent;
    // With no blocks the very first read returns 0, which has its own error text, different from a
    // response that breaks off.
    EXPECT_FALSE(message.ReadFrom(&silent, false, 1));
    EXPECT_EQ(message.GetErrorText(), "The server sent no message text.");
    EXPECT_TRUE(silent.sent.empty());

    // Aborted after the block in progress.
    ScriptedConnection aborted;
    // The abort comes up during the third read, which still hands over "\r\n". The fourth block
    // holds the marker and is not asked for, so the message stays incomplete.
    aborted.blocks = {"From: a\r\n\r\n", std::string(1000, 'x'), "\r\n", "more\r\n.\r\n"};
    aborted.abortAfter = 2;
    EXPECT_FALSE(message.ReadFrom(&aborted, false, 1));
    EXPECT_EQ(message.GetErrorText(), "The transfer was cancelled.");
    EXPECT_EQ(aborted.asked.size(), 3u);
    EXPECT_TRUE(aborted.sent.empty());

    // A read that an abort ends early is no complete message either.
    ScriptedConnection cutByAbort;
    cutByAbort.blocks = {"From: a\r\n\r\nthe first half"};
    // The first read returns the text; the second raises the abort and returns 0. The reader has
    // to check for the abort before it blames the server for stopping.
    cutByAbort.abortAfter = 1;
    EXPECT_FALSE(message.ReadFrom(&cutByAbort, false, 1));
    EXPECT_EQ(message.GetErrorText(), "The transfer was cancelled.");

    // A connection that closes in the middle, or whose last line never ends: only the end line
    // makes a message, so nothing is received and no LIST goes out.
    for (const std::string& cut : {std::string("Subject: cut\r\n\r\nhalf a li"),
                                   std::string("Subject: cut\r\n\r\nwhole line\r\n"),
                                   std::string("Subject: cut\r\n\r\nline\r\n.")}) {
        ScriptedConnection dropped;
        dropped.blocks = {cut};
        EXPECT_FALSE(message.ReadFrom(&dropped, false, 2)) << cut;
        // The number is the count of raw bytes received: the first text has 16 bytes up to the
        // body and 9 after that, so it reports 25. In the third text the dot has no line end and
        // is therefore no marker.
        EXPECT_EQ(message.GetErrorText(), "The server stopped sending after " + std::to_string(cut.size()) +
                                              " bytes of the message, before its end line; the message was not "
                                              "received.");
        EXPECT_FALSE(message.HasBody());
        EXPECT_TRUE(dropped.sent.empty());
    }
}

// The refusal must not stop the reading: bytes left on the connection would be taken for the
// answer to the next command.
TEST_F(InternetMessageTest, AStreamPastTheLimitIsReadToItsEndAndRefused) {
    // 300 MB made as it is read, ending with the marker; then the next response must still be in step.
    const size_t total = size_t(300) << 20;
    size_t produced = 0;
    ScriptedConnection connection;
    connection.blocks = {"Subject: huge\r\n\r\n"};
    // Produces the text piece by piece into the reader's buffer, so the test itself does not hold
    // 300 MB.
    connection.generate = [&](char* buffer, size_t size) -> size_t {
        if (produced >= total) return 0;
        const size_t count = std::min(size, total - produced);
        std::memset(buffer, 'A', count);
        // A line end every 78 bytes gives lines of normal length. The filler has no dots, so no
        // marker can appear early.
        for (size_t i = 0; i + 1 < count; i += 78) buffer[i] = '\r', buffer[i + 1] = '\n';
        produced += count;
        // Overwrites the end of the last piece with a line end and the marker, which needs that
        // piece to have at least 5 bytes.
        if (produced == total) std::memcpy(buffer + count - 5, "\r\n.\r\n", 5);
        return count;
    };
    connection.lines = {"+OK 1 314572800"};
    CInternetMessage message;
    EXPECT_FALSE(message.ReadFrom(&connection, false, 1));
    EXPECT_EQ(message.GetErrorText(), "The message is larger than 256 MB and was not read; it stays on the server.");
    EXPECT_EQ(produced, total);
    // LIST goes out even for a refused message, and its reply is consumed, which leaves the
    // connection ready for the next command.
    EXPECT_EQ(connection.sent, std::vector<std::string>{"LIST 1"});
    EXPECT_TRUE(connection.lines.empty());
    EXPECT_FALSE(message.HasBody());
}

TEST_F(InternetMessageTest, TheLastMessageFileIsPrivateAndNeverFollowsALink) {
    const std::string wire = OnTheWire(kMessage);
    const fs::path outside = m_base / "outside.txt";
    std::ofstream(outside) << "keep";
    const std::string path = GetLastMessageFilePath();
    ASSERT_EQ(path, (m_base / "private" / "kvlm.txt").string());
    // The name must still be free and its folder must exist, or the link cannot be made.
    ASSERT_EQ(::symlink(outside.c_str(), path.c_str()), 0);

    ScriptedConnection connection;
    connection.blocks = {wire};
    CInternetMessage message;
    ASSERT_TRUE(message.ReadFrom(&connection, false, -1));
    EXPECT_EQ(ReadFile(outside), "keep");
    struct stat st {};
    // lstat describes the name itself; stat would follow a link and report the regular file behind
    // it.
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The file gets the decoded text, with the blank line between headers and body and without
    // doubled dots or the marker.
    EXPECT_EQ(ReadFile(path), "From: Ann <ann@example.org>\r\nSubject: Split\r\n across lines\r\n\r\n"
                              "first\r\n.stuffed\r\n..\r\nlast\r\n");

    // Headers only leave the file as it was.
    ScriptedConnection top;
    top.blocks = {"Subject: t\r\n\r\n.\r\n"};
    ASSERT_TRUE(message.ReadFrom(&top, true, -1));
    EXPECT_NE(ReadFile(path).find("Split"), std::string::npos);
}

// Reads one whole message, which leaves its text in the last-message file.
bool ReadWholeMessage(const std::string& text) {
    // The message object is gone on return, so callers can judge the result only by the file. The
    // text needs a line end at its end, as OnTheWire requires.
    ScriptedConnection connection;
    connection.blocks = {OnTheWire(text)};
    CInternetMessage message;
    return message.ReadFrom(&connection, false, -1);
}

// Each message rewrites the same file (no new file a message), a shorter one leaving nothing of
// the longer; a link put in its place later is still removed, not followed.
TEST_F(InternetMessageTest, TheLastMessageFileIsRewrittenInPlace) {
    const std::string path = GetLastMessageFilePath();
    ASSERT_TRUE(ReadWholeMessage("Subject: long\r\n\r\n" + std::string(5000, 'x') + "\r\n"));
    struct stat first {};
    ASSERT_EQ(::stat(path.c_str(), &first), 0);
    ASSERT_TRUE(ReadWholeMessage("Subject: short\r\n\r\nbody\r\n"));
    struct stat second {};
    ASSERT_EQ(::stat(path.c_str(), &second), 0);
    // The same inode number shows that the existing file was written again, not replaced by a new
    // one under its name.
    EXPECT_EQ(second.st_ino, first.st_ino);
    // The first text is 5019 bytes long and this one 24, so the exact comparison fails if the file
    // is not cut.
    EXPECT_EQ(ReadFile(path), "Subject: short\r\n\r\nbody\r\n");
    // A longer one after it, then one of the same length over a file that grew meanwhile.
    ASSERT_TRUE(ReadWholeMessage("Subject: longer\r\n\r\nbody body\r\n"));
    EXPECT_EQ(ReadFile(path), "Subject: longer\r\n\r\nbody body\r\n");
    // Both texts are 30 bytes long while the file has grown to 48. Comparing the new length with
    // that of the last text written would miss the extra 18 bytes.
    std::ofstream(path, std::ios::app) << "grown from outside";
    ASSERT_TRUE(ReadWholeMessage("Subject: second\r\n\r\nbody body\r\n"));
    EXPECT_EQ(ReadFile(path), "Subject: second\r\n\r\nbody body\r\n");

    const fs::path outside = m_base / "outside.txt";
    std::ofstream(outside) << "keep";
    // symlink does not replace an existing name, so the file has to go first.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), path.c_str()), 0);
    ASSERT_TRUE(ReadWholeMessage("Subject: third\r\n\r\nbody\r\n"));
    EXPECT_EQ(ReadFile(outside), "keep");
    struct stat third {};
    ASSERT_EQ(::lstat(path.c_str(), &third), 0);
    EXPECT_TRUE(S_ISREG(third.st_mode));
    EXPECT_EQ(third.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFile(path), "Subject: third\r\n\r\nbody\r\n");
}

// A longer file renamed over the kept one is the one written next (cut to the text, closed to
// others); the file kept open until then is left as it was.
TEST_F(InternetMessageTest, AFileRenamedOverTheLastMessageFileIsWrittenNext) {
    const std::string path = GetLastMessageFilePath();
    ASSERT_TRUE(ReadWholeMessage("Subject: first\r\n\r\nbody\r\n"));
    const fs::path kept = m_base / "kept.txt";
    // A second hard link keeps the old file reachable after its name is taken over, so the test
    // can see whether a later write still goes there.
    ASSERT_EQ(::link(path.c_str(), kept.c_str()), 0);
    const fs::path other = m_base / "private" / "other.txt";
    std::ofstream(other) << std::string(100, 'o');
    // Readable by others beforehand, so that the 0600 checked below can only come from the write.
    ASSERT_EQ(::chmod(other.c_str(), 0644), 0);
    fs::rename(other, path);

    ASSERT_TRUE(ReadWholeMessage("Subject: second\r\n\r\nbody\r\n"));
    EXPECT_EQ(ReadFile(path), "Subject: second\r\n\r\nbody\r\n");
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFile(kept), "Subject: first\r\n\r\nbody\r\n");
}

TEST_F(InternetMessageTest, BrokenStructureKeepsWhatIsValidWithAnError) {
    const std::string text =
        "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\none\r\n"
        "--b\r\nContent-Type: text/plain\r\n\r\ncut off here\r\n";
    ScriptedConnection connection;
    connection.blocks = {OnTheWire(text)};
    CInternetMessage message;
    // Success here means that the message was received; a fault in its structure is reported
    // through the error text alone, so callers have to look at both.
    ASSERT_TRUE(message.ReadFrom(&connection, false, -1));
    ASSERT_EQ(message.Parts().size(), 2u);
    // The line end before a boundary belongs to the boundary, hence "one" without it. The second
    // part has no boundary after it and keeps its line end.
    EXPECT_EQ(message.Parts()[0]->Body(), "one");
    EXPECT_EQ(message.Parts()[1]->Body(), "cut off here\r\n");
    EXPECT_EQ(message.GetErrorText(), "The message ends inside a part: the closing boundary \"--b--\" is missing.");

    ScriptedConnection closed;
    closed.blocks = {OnTheWire(text + "--b--\r\n")};
    ASSERT_TRUE(message.ReadFrom(&closed, false, -1));
    EXPECT_EQ(message.Parts().size(), 2u);
    // The error of the previous read must be gone, since the same object is used again.
    EXPECT_EQ(message.GetErrorText(), "");

    // 10,000 nested multiparts: 32 levels are parts, the rest stays text.
    std::string nested;
    // Each level has a boundary of its own, n0 to n9999, and they are closed in reverse order
    // below. The structure is therefore valid and only its depth is at issue.
    for (int i = 0; i < 10000; ++i) nested += "Content-Type: multipart/mixed; boundary=n" + std::to_string(i) + "\r\n\r\n--n" + std::to_string(i) + "\r\n";
    nested += "Content-Type: text/plain\r\n\r\ninnermost";
    for (int i = 9999; i >= 0; --i) nested += "\r\n--n" + std::to_string(i) + "--";
    ScriptedConnection deep;
    deep.blocks = {OnTheWire(nested + "\r\n")};
    ASSERT_TRUE(message.ReadFrom(&deep, false, -1));
    EXPECT_EQ(message.GetErrorText(), "The message nests parts more than 32 levels deep; the deeper parts are kept as text.");
    // Goes down through the last child of each level. The walk stops at the part that was not
    // split further, and the text of all deeper levels must be in its body.
    const CInternetMessagePart* part = &message;
    while (!part->Parts().empty()) part = part->Parts().back().get();
    EXPECT_NE(part->Body().find("innermost"), std::string::npos);
}

TEST_F(InternetMessageTest, AnOverviewLineFillsTheHeaders) {
    CInternetMessage message;
    // Tabs separate the fields, and spaces around a value are dropped. The line stops after its
    // eighth field, so Xref stays empty without making the line invalid.
    ASSERT_TRUE(message.ParseOverviewLine("12\t Hello \tann@example.org\tMon, 3 Feb 2003 14:05:00 +0100\t<a@b>\t<r@s>\t99\t5"));
    EXPECT_EQ(message.GetHeader("Number"), "12");
    EXPECT_EQ(message.GetHeader("Subject"), "Hello");
    EXPECT_EQ(message.GetHeader("References"), "<r@s>");
    EXPECT_EQ(message.GetHeader("Xref"), "");
    CInternetMessage partial;
    // False tells that fields are missing, not that nothing was stored: the values found before
    // the end are kept.
    EXPECT_FALSE(partial.ParseOverviewLine("12\tonly a subject"));
    EXPECT_EQ(partial.GetHeader("Number"), "12");
}

TEST_F(InternetMessageTest, WriteToEndsWithTheMarker) {
    CInternetMessage message("Subject: s\r\n\r\n.one\r\n");
    std::vector<std::string> sent;
    struct Writer : IMailLineWriter {
        std::vector<std::string>* sent;
        bool WriteString(std::string_view text) override {
            sent->emplace_back(text);
            return true;
        }
    } writer;
    // The pointer has no initial value, so it must be set before WriteTo uses the writer.
    writer.sent = &sent;
    ASSERT_TRUE(message.WriteTo(&writer));
    // The body's last line end is the one of its last line: nothing is added before the marker.
    EXPECT_EQ(sent, (std::vector<std::string>{"Subject: s", "", "..one", "."}));
    EXPECT_FALSE(message.WriteTo(nullptr));
}

// An enveloped message for a certificate of the user's own (a file without a password).
class EncryptedMessageTest : public InternetMessageTest {
protected:
    void SetUp() override {
        // Comes first because it creates m_base, under which the certificate folder lies.
        InternetMessageTest::SetUp();
        const fs::path folder = m_base / "certificates";
        SetCertificateFolder(folder.string());
        ASSERT_EQ(GetCertificateFolder(), folder.string() + "/");
        EVP_PKEY* key = EVP_RSA_gen(2048);
        m_certificate = X509_new();
        // X.509 counts versions from zero, so 2 means version 3.
        X509_set_version(m_certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(m_certificate), 1);
        // Valid from a day ago until a day ahead, so small clock differences do not matter.
        X509_gmtime_adj(X509_getm_notBefore(m_certificate), -86400);
        X509_gmtime_adj(X509_getm_notAfter(m_certificate), 86400);
        // The certificate takes its own reference to the key, which is why the key can be freed at
        // the end of this method.
        X509_set_pubkey(m_certificate, key);
        X509_NAME* name = X509_get_subject_name(m_certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("me"), -1, -1, 0);
        // Issuer and subject are the same, which makes it a self-signed certificate.
        X509_set_issuer_name(m_certificate, name);
        // The signature covers the fields set above, so any change to them has to come before it.
        X509_sign(m_certificate, key, EVP_sha256());
        PKCS12* bundle = PKCS12_create("", "own", key, m_certificate, nullptr, 0, 0, 0, 0, 0);
        BIO* file = BIO_new_file((folder / "own.p12").c_str(), "wb");
        i2d_PKCS12_bio(file, bundle);
        // Closes the file and writes out what is buffered; the bundle must be complete before a
        // key is looked up.
        BIO_free(file);
        PKCS12_free(bundle);
        EVP_PKEY_free(key);
        ForgetCertificateKeys();
    }
    void TearDown() override {
        X509_free(m_certificate);
        ForgetCertificateKeys();
        SetCertificateFolder({});
        // Last, because it deletes the folder tree that the certificate folder is part of.
        InternetMessageTest::TearDown();
    }
    // Encrypts the entity for m_certificate and returns the DER bytes. This needs only the public
    // key; the private one for reading it is in own.p12.
    std::string Envelope(const std::string& entity) {
        STACK_OF(X509)* recipients = sk_X509_new_null();
        sk_X509_push(recipients, m_certificate);
        BIO* in = BIO_new_mem_buf(entity.data(), static_cast<int>(entity.size()));
        // The binary flag keeps the line ends of the entity as they are; without it they would be
        // converted to CRLF.
        CMS_ContentInfo* cms = CMS_encrypt(recipients, in, EVP_aes_256_cbc(), CMS_BINARY);
        BIO* out = BIO_new(BIO_s_mem());
        i2d_CMS_bio(out, cms);
        char* bytes = nullptr;
        // The pointer goes into memory owned by the BIO, so the bytes are copied out before it is
        // freed.
        const long size = BIO_get_mem_data(out, &bytes);
        std::string der(bytes, static_cast<size_t>(size));
        BIO_free(out);
        BIO_free(in);
        CMS_ContentInfo_free(cms);
        // Frees the list alone. The push took no reference, and m_certificate is still needed
        // until TearDown.
        sk_X509_free(recipients);
        return der;
    }
    X509* m_certificate = nullptr;
};

TEST_F(EncryptedMessageTest, TheDecryptedEntityReplacesTheOuterOne) {
    // Bare line feeds instead of CRLF: the decrypted entity has to be parsed with either line end.
    const std::string inner = "Content-Type: multipart/mixed; boundary=in\nSubject: inner\n\n--in\n"
                              "Content-Type: text/plain\n\nsecret text\n--in--\n";
    const std::string outer = "From: ann@example.org\r\nSubject: outer\r\nX-Outer: kept\r\n"
                              "Content-Type: application/x-pkcs7-mime; smime-type=enveloped-data\r\n"
                              "Content-Transfer-Encoding: base64\r\n\r\n" +
                              EncodeBase64(Envelope(inner), 76) + "\r\n";
    ScriptedConnection connection;
    connection.blocks = {OnTheWire(outer)};
    CInternetMessage message;
    ASSERT_TRUE(message.ReadFrom(&connection, false, -1));
    EXPECT_EQ(message.MainType(), 7);
    ASSERT_EQ(message.Parts().size(), 1u);
    EXPECT_EQ(message.Parts()[0]->Body(), "secret text");
    // Where both levels have a header, the inner one wins; headers found only outside, such as
    // From, remain.
    EXPECT_EQ(message.GetHeader("Subject"), "inner");
    EXPECT_EQ(message.GetHeader("X-Outer"), "kept");
    EXPECT_EQ(message.GetHeader("From"), "ann@example.org");

    // Not for this user: the message stays as it came.
    ScriptedConnection damaged;
    damaged.blocks = {OnTheWire("Content-Type: application/x-pkcs7-mime\r\nContent-Transfer-Encoding: base64\r\n"
                                "\r\nAAECAwQ=\r\n")};
    // A body that cannot be opened does not fail the read: type and encoded text stay, and nothing
    // from the previous message does.
    ASSERT_TRUE(message.ReadFrom(&damaged, false, -1));
    EXPECT_EQ(message.Subtype(), MIME_SUB_PKCS7_MIME);
    EXPECT_EQ(message.Body(), "AAECAwQ=\r\n");
}

}  // namespace
