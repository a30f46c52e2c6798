// The file drop block and the desktop's URI lists: what another program's bytes may name, and
// what is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/DataSource.h"
#include "platform/DropFiles.h"

namespace {

// Builds a 20-byte header with the offset of the names in bytes 0 to 3, low byte first, and the
// wide flag in byte 16: offset 24 gives 18 00 00 00. The offset is taken as given, so a test can
// state one that lies outside the block.
std::vector<BYTE> Header(uint32_t offset, bool wide)
{
    std::vector<BYTE> block(20, 0);
    for (int i = 0; i < 4; ++i)
        block[size_t(i)] = BYTE(offset >> (8 * i));
    block[16] = wide ? 1 : 0;
    return block;
}

// Takes the block by value and appends to that copy. The string brings its own length, so zeros
// inside it are appended like other bytes.
std::vector<BYTE> With(std::vector<BYTE> block, const std::string& bytes)
{
    block.insert(block.end(), bytes.begin(), bytes.end());
    return block;
}

} // namespace

TEST(DropFiles, ABlockMadeHereReadsBackAndAWideOneFromAnotherProgramToo)
{
    // A space, a two-byte UTF-8 letter and a one-letter name must all survive the round trip.
    const std::vector<std::string> paths = {"/tmp/a b.txt", "/tmp/\xC3\xA4.kvb", "/x"};
    std::vector<std::string> read;
    std::string cause;
    ASSERT_TRUE(ReadDropFilesBlock(MakeDropFilesBlock(paths), read, cause)) << cause;
    EXPECT_EQ(read, paths);

    // Wide names after a header that leaves room (offset 24).
    std::vector<BYTE> wide = Header(24, true);
    // Header gives 20 bytes, so this adds four filler bytes at 20 to 23. A reader that took the
    // names from right behind the header instead of from the offset would trip over them.
    wide.resize(24, 0xEE);
    // The length 11 is spelled out because the text holds zeros: six units for the first path and
    // its zero, two for "/y" and its zero, and the closing zero. Without it the string would end
    // after the first path.
    for (char16_t c : std::u16string(u"/tmp/\u00e4\0/y\0\0", 11)) {
        // Low byte first, so U+00E4 becomes E4 00.
        wide.push_back(BYTE(c & 0xFF));
        wide.push_back(BYTE(c >> 8));
    }
    ASSERT_TRUE(ReadDropFilesBlock(wide, read, cause)) << cause;
    // The vector still held the three paths of the first read, so this also shows that a read
    // replaces what was there.
    EXPECT_EQ(read, (std::vector<std::string>{"/tmp/\xC3\xA4", "/y"}));
}

TEST(DropFiles, HostileBlocksAreRefusedWithTheirCause)
{
    // Linux's PATH_MAX is 4096, so 5000 letters are more than a path may have.
    const std::string longName(5000, 'a');
    // Each block breaks one rule. 19 bytes are one short of a header; 0xFFFFFFF0 plus 16 wraps to
    // 0 in 32 bits, so a bounds check that adds to the offset could be fooled; the wide case has
    // three bytes, one whole unit and half of the next. Names with zeros inside are given with
    // their length, or they would be cut at the first one.
    const struct {
        const char* what;
        std::vector<BYTE> block;
    } cases[] = {
        {"empty", {}},
        {"header cut short", std::vector<BYTE>(19, 0)},
        {"offset inside the header", With(Header(4, false), std::string("/a\0\0", 4))},
        {"offset beyond the block", With(Header(0xFFFFFFF0u, false), std::string("/a\0\0", 4))},
        {"offset at the end", Header(20, false)},
        {"name without its zero", With(Header(20, false), "/tmp/a")},
        {"list without its closing name", With(Header(20, false), std::string("/a\0/b\0", 6))},
        {"wide name cut in a character", With(Header(20, true), std::string("/\0a", 3))},
        {"no file", With(Header(20, false), std::string("\0", 1))},
        {"name longer than a path", With(Header(20, false), longName + std::string("\0\0", 2))},
    };
    for (const auto& c : cases) {
        // Starts filled, so that a refusal which leaves the caller's old paths in place is
        // noticed.
        std::vector<std::string> paths = {"stale"};
        std::string cause;
        EXPECT_FALSE(ReadDropFilesBlock(c.block, paths, cause)) << c.what;
        EXPECT_TRUE(paths.empty()) << c.what;
        EXPECT_FALSE(cause.empty()) << c.what;
    }
}

TEST(DropFiles, AUriListGivesLocalPathsAndKeepsOtherAddresses)
{
    std::vector<std::string> paths, urls;
    // Lines may end in CRLF or a bare LF, and comments and empty lines are skipped. An empty host
    // and localhost both mean this machine. The file on host "far", the relative one and the one
    // whose %00 would put a zero in the path go into neither list. The broken escape %zz stays as
    // it is written, and a web address is kept with its escapes undecoded.
    SplitUriList("# a comment\r\nfile:///tmp/a%20b.txt\r\nfile://localhost/tmp/c\r\nfile://far/tmp/d\r\n"
                 "https://example.org/x?y=%20\nfile:///tmp/%zz\nfile:relative\n\nfile:///tmp/nul%00x",
                 paths, urls);
    EXPECT_EQ(paths, (std::vector<std::string>{"/tmp/a b.txt", "/tmp/c", "/tmp/%zz"}));
    EXPECT_EQ(urls, (std::vector<std::string>{"https://example.org/x?y=%20"}));

    // '%' and '#' have a meaning of their own in a URI, and spaces and tabs do not belong in one,
    // so these names come back whole only if MakeUriList escapes them.
    const std::vector<std::string> odd = {"/tmp/50% off #1.txt", "/tmp/\xC3\xA4 \t.kvb"};
    paths.clear();
    urls.clear();
    SplitUriList(MakeUriList(odd), paths, urls);
    EXPECT_EQ(paths, odd);
    EXPECT_TRUE(urls.empty());
}

TEST(DropFiles, GnomeCopiedFilesGiveTheirLocalPathsAndWhetherTheyWereCut)
{
    struct Case
    {
        std::string text;
        bool ok;
        bool cut;
        std::vector<std::string> paths;
    };
    // The first line must be exactly "copy" or "cut" in small letters, and at least one local path
    // must follow. Web addresses and files on other hosts are passed over, so a list of nothing
    // else is refused. The text ends at its first zero: "junk" is ignored, and a leading zero
    // leaves nothing to read.
    const std::vector<Case> cases = {
        {"copy\nfile:///tmp/a%20b.txt\nfile:///tmp/c", true, false, {"/tmp/a b.txt", "/tmp/c"}},
        {"cut\r\nfile:///tmp/d\r\n", true, true, {"/tmp/d"}},
        {std::string("copy\nfile:///tmp/e\n") + '\0' + "junk", true, false, {"/tmp/e"}},
        {"copy\nhttps://example.org/x\nfile://far/tmp/f\nfile:///tmp/g", true, false, {"/tmp/g"}},
        {"", false, false, {}},
        {"copy", false, false, {}},
        {"cut\nhttps://example.org/x", false, false, {}},
        {"move\nfile:///tmp/h", false, false, {}},
        {"Copy\nfile:///tmp/h", false, false, {}},
        {"file:///tmp/h", false, false, {}},
        {std::string(1, '\0') + "cut\nfile:///tmp/h", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both results start wrong, so the refused cases show that the paths are emptied and cut
        // is set to false.
        std::vector<std::string> paths{"left over"};
        bool cut = true;
        std::string cause;
        EXPECT_EQ(ReadGnomeCopiedFiles(c.text, paths, cut, cause), c.ok);
        EXPECT_EQ(paths, c.paths);
        EXPECT_EQ(cut, c.cut);
        // The cause is filled exactly when the read is refused.
        EXPECT_EQ(cause.empty(), c.ok);
    }
}

namespace {

// A descriptor block of count entries, the first few named, with the given size words.
std::vector<BYTE> DescriptorBlock(uint32_t count, size_t entries, const std::vector<std::string>& names,
                                  uint32_t flags = FD_FILESIZE, uint32_t sizeLow = 5)
{
    // The stated count and the number of entries really present are separate, so a block can claim
    // 2 and hold 1.
    std::vector<BYTE> block(4 + kFileDescriptorSize * entries, 0);
    for (int i = 0; i < 4; ++i)
        block[size_t(i)] = BYTE(count >> (8 * i));
    for (size_t e = 0; e < entries && e < names.size(); ++e) {
        BYTE* entry = block.data() + 4 + e * kFileDescriptorSize;
        FillFileDescriptor(entry, names[e], sizeLow);
        // Written after FillFileDescriptor, so the flags asked for stand whatever that call left
        // in the entry's first four bytes.
        for (int i = 0; i < 4; ++i)
            entry[i] = BYTE(flags >> (8 * i));
    }
    return block;
}

// Offers the descriptor with the given number of contents, indexed from 0 like the entries. Each
// holds the same seven bytes, so a declared size of 5 cuts them and one of 500 asks for too much.
COleDataSource WithContents(std::vector<BYTE> descriptor, size_t contents)
{
    COleDataSource data;
    data.CacheGlobalData(RegisterClipboardFormat("FileGroupDescriptor"), std::move(descriptor));
    for (size_t i = 0; i < contents; ++i)
        data.CacheGlobalData(RegisterClipboardFormat("FileContents"), {'h', 'e', 'l', 'l', 'o', '!', '!'}, int(i));
    return data;
}

} // namespace

TEST(VirtualFiles, OfferedFilesReadBackByIndex)
{
    COleDataSource data;
    // The second file has a zero inside, so its four bytes arrive only if the contents go by
    // length.
    OfferVirtualFiles(data, {{"one.txt", "1"}, {"two.txt", std::string("2\0 2", 4)}});
    std::vector<CVirtualFile> files;
    std::string cause;
    ASSERT_TRUE(ReadVirtualFiles(data, files, cause)) << cause;
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "one.txt");
    EXPECT_EQ(files[0].bytes, "1");
    EXPECT_EQ(files[1].name, "two.txt");
    EXPECT_EQ(files[1].bytes, std::string("2\0 2", 4));
}

TEST(VirtualFiles, SizesAndNamesFromAnotherProgram)
{
    struct Case { std::string name; uint32_t flags, size; std::string expectedName, expectedBytes; };
    // In the last two rows the folders are dropped at either kind of slash, so a sender cannot
    // choose where a file lands.
    const Case cases[] = {
        {"a.txt", FD_FILESIZE, 5, "a.txt", "hello"},       // the declared size cuts the contents
        {"a.txt", FD_FILESIZE, 500, "a.txt", "hello!!"},   // never more than arrived
        {"a.txt", 0, 1, "a.txt", "hello!!"},               // no size given: all of it
        {"C:\\Temp\\b.doc", FD_FILESIZE, 7, "b.doc", "hello!!"},
        {"../../etc/c.cfg", FD_FILESIZE, 7, "c.cfg", "hello!!"},
    };
    for (const Case& c : cases) {
        std::vector<CVirtualFile> files;
        std::string cause;
        ASSERT_TRUE(ReadVirtualFiles(WithContents(DescriptorBlock(1, 1, {c.name}, c.flags, c.size), 1), files, cause))
            << c.name << ": " << cause;
        EXPECT_EQ(files[0].name, c.expectedName);
        EXPECT_EQ(files[0].bytes, c.expectedBytes) << c.name << " " << c.size;
    }
}

TEST(VirtualFiles, DamagedDescriptorsAreRefused)
{
    struct Case { const char* what; COleDataSource data; };
    std::vector<Case> cases;
    cases.push_back({"no descriptor", COleDataSource{}});
    cases.push_back({"a short block", WithContents({1, 0, 0}, 1)});
    cases.push_back({"no files", WithContents(DescriptorBlock(0, 1, {"a"}), 1)});
    // Two contents are offered, so the only thing amiss is the second entry that the block does
    // not hold.
    cases.push_back({"a count past the block", WithContents(DescriptorBlock(2, 1, {"a"}), 2)});
    // Multiplied by the entry size in 32 bits this count would wrap, and a size check built on
    // that product could pass.
    cases.push_back({"the largest count", WithContents(DescriptorBlock(0xFFFFFFFFu, 1, {"a"}), 1)});
    cases.push_back({"an empty name", WithContents(DescriptorBlock(1, 1, {""}), 1)});
    // Dropping the folder leaves "..", which is no file name.
    cases.push_back({"a name leading up", WithContents(DescriptorBlock(1, 1, {"x/.."}), 1)});
    // The first file could be read, yet the whole block is refused and no file is returned.
    cases.push_back({"missing contents", WithContents(DescriptorBlock(2, 2, {"a", "b"}), 1)});
    for (const Case& c : cases) {
        std::vector<CVirtualFile> files;
        std::string cause;
        EXPECT_FALSE(ReadVirtualFiles(c.data, files, cause)) << c.what;
        EXPECT_FALSE(cause.empty()) << c.what;
        EXPECT_TRUE(files.empty()) << c.what << ": no file of a refused block";
    }
    // A name without its closing zero ends at the field's end.
    std::vector<BYTE> unterminated = DescriptorBlock(1, 1, {"n"});
    // The name field is the 260 bytes from 72 to 331 of the entry, after the 4-byte count. Filling
    // all of it leaves no zero to stop at.
    std::fill(unterminated.begin() + 4 + 72, unterminated.begin() + 4 + 332, BYTE('n'));
    std::vector<CVirtualFile> files;
    std::string cause;
    ASSERT_TRUE(ReadVirtualFiles(WithContents(unterminated, 1), files, cause)) << cause;
    EXPECT_EQ(files[0].name, std::string(260, 'n'));
}
