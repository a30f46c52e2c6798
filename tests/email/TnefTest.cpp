// TNEF streams built here byte by byte, read by our reader and by Debian's tnef tool, which must
// extract the same files; hostile names and lengths.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "email/Tnef.h"
#include "mail_protocols/MimeCodecs.h"
#include "mail_protocols/MimePart.h"
#include "support/ScratchDataFolder.h"

namespace {

constexpr uint32_t kAttachRendData = 0x00069002;
constexpr uint32_t kTnefVersion = 0x00089006;

// Writes the lowest byte first, so 0x1234 in two bytes becomes 34 12. Bits above the requested
// number of bytes are dropped, and since the value has 64 bits, at most eight bytes make sense.
void PutLe(std::string& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

class CTnefBuilder {
public:
    // Each stream begins with the signature, a two-byte key and a version attribute on message
    // level. The first six bytes are thus the fixed head, and the seventh is the level of the
    // first attribute.
    CTnefBuilder()
    {
        PutLe(m_bytes, kTnefSignature, 4);
        PutLe(m_bytes, 0x1234, 2);
        Attribute(1, kTnefVersion, std::string("\0\0\1\0", 4));
    }
    CTnefBuilder& Attribute(uint8_t level, uint32_t id, const std::string& data)
    {
        return RawAttribute(level, id, static_cast<uint32_t>(data.size()), data);
    }
    // Layout is level (1 byte), id (4), length (4), data and checksum (2). The length is given
    // apart from the data so that a test can claim a false one, and the checksum can be left off
    // to end the stream early. The checksum is the sum of the data bytes modulo 65536: "A" gives
    // 41 00.
    CTnefBuilder& RawAttribute(uint8_t level, uint32_t id, uint32_t length, const std::string& data, bool checksum = true)
    {
        m_bytes.push_back(static_cast<char>(level));
        PutLe(m_bytes, id, 4);
        PutLe(m_bytes, length, 4);
        m_bytes += data;
        unsigned sum = 0;
        // Without the cast, bytes from 0x80 upwards would count as negative where char is signed,
        // and the sum would be wrong for binary data.
        for (char c : data) sum += static_cast<unsigned char>(c);
        if (checksum) PutLe(m_bytes, sum & 0xFFFF, 2);
        return *this;
    }
    // One attachment as Outlook writes its oldest attributes: rendering, title, data.
    CTnefBuilder& File(const std::string& title, const std::string& data)
    {
        Attribute(kTnefLevelAttachment, kAttachRendData, std::string(14, '\0'));
        // The terminating zero is part of the title's data and of its length, so "a.txt" is
        // written with length 6.
        Attribute(kTnefLevelAttachment, kTnefAttachTitle, title + '\0');
        return Attribute(kTnefLevelAttachment, kTnefAttachData, data);
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Holds each byte value once, among them zero and the line ends, so that any handling of the data
// as text would change it.
std::string AllBytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    return bytes;
}

std::map<std::string, std::string> Read(const std::string& tnef, bool* isTnef = nullptr)
{
    std::vector<CTnefFile> files;
    int counter = 0;
    const bool read = ReadTnefFiles(tnef, files, counter);
    if (isTnef) *isTnef = read;
    std::map<std::string, std::string> byName;
    for (auto& file : files) byName[file.name] = file.bytes;
    return byName;
}

class TnefToolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.Create("kvtnef")); }
    void TearDown() override { m_folder.Remove(); }

    // The files Debian's tnef extracts from the bytes.
    std::map<std::string, std::string> Extract(const std::string& tnef)
    {
        const std::string input = m_folder.Path() + "winmail.dat";
        const std::string output = m_folder.Path() + "out";
        // The folder has to exist before the tool is told to write into it with -C.
        std::filesystem::create_directory(output);
        CScratchDataFolder::WriteFile(input, tnef);
        const std::string command = "tnef --overwrite -C '" + output + "' '" + input + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        // The exit code means something only if the process ended normally, hence the order of the
        // two tests. If the tool is not installed, the shell's own non-zero code fails here.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(output))
            files[entry.path().filename().string()] = CScratchDataFolder::ReadFile(entry.path().string());
        // The output folder goes after each stream. Files left from one stream would otherwise be
        // listed with those of the next and spoil the comparison.
        std::filesystem::remove_all(output);
        return files;
    }

    CScratchDataFolder m_folder;
};

TEST_F(TnefToolTest, TheToolExtractsTheSameFiles)
{
    // The streams cover all byte values, a file of no bytes and one of 70000, whose length does
    // not fit in 16 bits. Its checksum also wraps: 70000 times 120 is 8400000, of which 11392 is
    // written.
    const std::vector<CTnefBuilder> streams = {
        CTnefBuilder().File("report.txt", "Quarterly figures\r\n"),
        CTnefBuilder().File("one.txt", "hello one\n").File("two.bin", AllBytes()),
        CTnefBuilder().File("empty.dat", "").File("name with blanks.doc", std::string(70000, 'x')),
        // Message-level attributes between the attachments are passed over.
        CTnefBuilder()
            .File("a.txt", "A")
            .Attribute(1, 0x00018004, std::string("Subject\0", 8))
            .File("b.txt", "B"),
    };
    for (const auto& stream : streams) {
        bool isTnef = false;
        const auto ours = Read(stream.Bytes(), &isTnef);
        EXPECT_TRUE(isTnef);
        // Two empty maps would compare equal, so the test insists on at least one file before
        // setting the results side by side.
        EXPECT_FALSE(ours.empty());
        EXPECT_EQ(ours, Extract(stream.Bytes()));
    }
}

TEST(TnefTest, AFileCutShortIsLeftOutAndTheFilesBeforeItKept)
{
    CTnefBuilder stream;
    stream.File("kept.txt", "whole").File("cut.txt", "0123456789");
    std::string bytes = stream.Bytes();
    bytes.resize(bytes.size() - 6);  // the data attribute loses its checksum and four bytes
    EXPECT_EQ(Read(bytes), (std::map<std::string, std::string>{{"kept.txt", "whole"}}));
}

TEST(TnefTest, LengthsThatRunPastTheBufferEndTheWalk)
{
    // The title claims more bytes than follow it (10 and 11 lack only the checksum).
    for (uint32_t length : {0xFFFFFFFFu, 0xFFFFFFF7u, 0x80000000u, 12u, 11u, 10u}) {
        CTnefBuilder stream;
        stream.File("first.txt", "1");
        // Ten bytes follow the length and no checksum. Of the claimed lengths, 0xFFFFFFF7 plus the
        // nine bytes of level, id and length is exactly 0 in 32 bits, and 0x80000000 is negative
        // as a signed number, so a bounds check done in such arithmetic would let them through.
        // The file before must survive in each case.
        stream.RawAttribute(kTnefLevelAttachment, kTnefAttachTitle, length, std::string("second\0", 7) + "abc", false);
        EXPECT_EQ(Read(stream.Bytes()), (std::map<std::string, std::string>{{"first.txt", "1"}})) << length;
    }
}

TEST(TnefTest, BytesWithoutTheSignatureAreNoTnef)
{
    const std::string good = CTnefBuilder().File("a.txt", "A").Bytes();
    std::string wrongSignature = good;
    wrongSignature[0] ^= 1;
    // Four and six bytes hold the right signature but stop before or at the end of the two-byte
    // key. The flag starts true, so the false must come from the reader.
    for (const std::string& bytes : {std::string(), good.substr(0, 4), good.substr(0, 6), wrongSignature}) {
        bool isTnef = true;
        EXPECT_TRUE(Read(bytes, &isTnef).empty());
        EXPECT_FALSE(isTnef) << bytes.size();
    }
    bool isTnef = false;
    // The seventh byte, the level of the first attribute, is enough to be taken for TNEF, though
    // no attribute is complete and no file comes out.
    EXPECT_TRUE(Read(good.substr(0, 7), &isTnef).empty());
    EXPECT_TRUE(isTnef);
}

TEST(TnefTest, TitlesThatAreNoBaseNamesGetNumberedNames)
{
    // 252 letters and ".txt" make 256 characters, one more than is accepted. Without its first
    // letter the name has 255 and is kept.
    const std::string longName = std::string(252, 'n') + ".txt";
    CTnefBuilder stream;
    // Each title is also the file's data, so the expected map shows which title received which
    // number. Only refused titles use up a number: "ok.txt" takes none, and the overlong name
    // after it gets ATT00009.DAT.
    for (const char* title : {"../../.bashrc", "dir/file.txt", "C:\\Windows\\evil.exe", ".hidden", "..", "",
                              "tab\there.txt", "del\x7F.txt", "   ", "ok.txt"})
        stream.File(title, title);
    stream.File(longName, "long").File(longName.substr(1), "just fits");
    const std::map<std::string, std::string> expected = {
        {"ATT00000.DAT", "../../.bashrc"}, {"ATT00001.DAT", "dir/file.txt"},
        {"ATT00002.DAT", "C:\\Windows\\evil.exe"}, {"ATT00003.DAT", ".hidden"}, {"ATT00004.DAT", ".."},
        {"ATT00005.DAT", ""}, {"ATT00006.DAT", "tab\there.txt"}, {"ATT00007.DAT", "del\x7F.txt"},
        {"ATT00008.DAT", "   "}, {"ok.txt", "ok.txt"}, {"ATT00009.DAT", "long"}, {longName.substr(1), "just fits"}};
    EXPECT_EQ(Read(stream.Bytes()), expected);
}

TEST(TnefTest, OnlyABase64PartIsRead)
{
    const std::string tnef = CTnefBuilder().File("one.txt", "1").File("two.txt", "2").Bytes();
    const std::string head = "Content-Type: application/ms-tnef; name=\"winmail.dat\"\r\n";
    CInternetMessagePart base64(head + "Content-Transfer-Encoding: base64\r\n\r\n" + EncodeBase64(tnef, 76), nullptr);
    // The bytes and the content type are the same as in the other part, so the transfer encoding
    // alone decides that this one is refused.
    CInternetMessagePart binary(head + "Content-Transfer-Encoding: binary\r\n\r\n" + tnef, nullptr);
    std::vector<CTnefFile> files;
    int counter = 0;
    EXPECT_FALSE(GetTnefFiles(binary, files, counter));
    EXPECT_TRUE(files.empty());
    // Files and counter are shared with the refused call before. The size of 2 below therefore
    // also shows that it left nothing behind.
    ASSERT_TRUE(GetTnefFiles(base64, files, counter));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "one.txt");
    EXPECT_EQ(files[1].bytes, "2");
}

}  // namespace
