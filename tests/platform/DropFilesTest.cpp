// The file drop block and the desktop's URI lists: what another program's bytes may name, and
// what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DropFiles.h"

namespace {

std::vector<BYTE> Header(uint32_t offset, bool wide)
{
    std::vector<BYTE> block(20, 0);
    for (int i = 0; i < 4; ++i)
        block[size_t(i)] = BYTE(offset >> (8 * i));
    block[16] = wide ? 1 : 0;
    return block;
}

std::vector<BYTE> With(std::vector<BYTE> block, const std::string& bytes)
{
    block.insert(block.end(), bytes.begin(), bytes.end());
    return block;
}

} // namespace

TEST(DropFiles, ABlockMadeHereReadsBackAndAWideOneFromAnotherProgramToo)
{
    const std::vector<std::string> paths = {"/tmp/a b.txt", "/tmp/\xC3\xA4.kvb", "/x"};
    std::vector<std::string> read;
    std::string cause;
    ASSERT_TRUE(ReadDropFilesBlock(MakeDropFilesBlock(paths), read, cause)) << cause;
    EXPECT_EQ(read, paths);

    // Wide names after a header that leaves room (offset 24).
    std::vector<BYTE> wide = Header(24, true);
    wide.resize(24, 0xEE);
    for (char16_t c : std::u16string(u"/tmp/\u00e4\0/y\0\0", 11)) {
        wide.push_back(BYTE(c & 0xFF));
        wide.push_back(BYTE(c >> 8));
    }
    ASSERT_TRUE(ReadDropFilesBlock(wide, read, cause)) << cause;
    EXPECT_EQ(read, (std::vector<std::string>{"/tmp/\xC3\xA4", "/y"}));
}

TEST(DropFiles, HostileBlocksAreRefusedWithTheirCause)
{
    const std::string longName(5000, 'a');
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
    SplitUriList("# a comment\r\nfile:///tmp/a%20b.txt\r\nfile://localhost/tmp/c\r\nfile://far/tmp/d\r\n"
                 "https://example.org/x?y=%20\nfile:///tmp/%zz\nfile:relative\n\nfile:///tmp/nul%00x",
                 paths, urls);
    EXPECT_EQ(paths, (std::vector<std::string>{"/tmp/a b.txt", "/tmp/c", "/tmp/%zz"}));
    EXPECT_EQ(urls, (std::vector<std::string>{"https://example.org/x?y=%20"}));

    const std::vector<std::string> odd = {"/tmp/50% off #1.txt", "/tmp/\xC3\xA4 \t.kvb"};
    paths.clear();
    urls.clear();
    SplitUriList(MakeUriList(odd), paths, urls);
    EXPECT_EQ(paths, odd);
    EXPECT_TRUE(urls.empty());
}
