// Random bytes as a file that a search reads on disk, with the search's key or expression and its
// options taken from the first bytes: the reader's text holds no carriage return and no byte of
// the note text's commands, the file on disk counts as its bytes do, a plain ASCII key that
// occurs in the text is found, and counting every match never finds fewer than one.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "attachments/FolderScan.h"
#include "elements/SearchQuery.h"
#include "foundation/Threads.h"

namespace {

std::vector<char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::pair<std::string, std::vector<char>>> MakeSeeds()
{
    // Each seed is laid out as the target reads it: an options byte, a key length, the key, then
    // the file's bytes. "\x08\x0d" asks for an expression of 13 bytes, "pear AND plum", and leaves
    // "plum\r\n\x02pear\x17" as the file.
    return {{"seed-plain", Bytes(std::string("\x01\x06quince") + "buy a Quince\r\nand a quince\x01tart")},
            {"seed-expression", Bytes(std::string("\x08\x0dpear AND plum") + "plum\r\n\x02pear\x17")},
            {"seed-words", Bytes(std::string("\x04\x03pie") + "apiece pie, pie.")}};
}

class CFuzzQuery : public CSearchQuery
{
public:
    CFuzzQuery(uint8_t options, const std::string& key)
    {
        // Bits of the options byte: 1 counts every match, 2 heeds case, 4 wants whole words, 8
        // compiles the key as an expression.
        m_bCountAll = (options & 1) != 0;
        m_key.SetCaseSensitive((options & 2) != 0);
        m_key.m_bWholeWords = (options & 4) != 0;
        // A cut key still occurs wherever the full one does, so the check made with the full key
        // holds for long keys too.
        m_key.SetKey(key.substr(0, size_t(CSearchKey::kMaxKeyLength)));
        if (options & 8) {
            m_nFlags = uint16_t(m_nFlags | SF_REGEXP);
            m_expression.m_bCaseSensitive = m_key.m_bCaseSensitive;
            m_expression.m_bWholeWords = m_key.m_bWholeWords;
            compiled = m_expression.Compile(key);
        }
    }
    void SetCountAll(bool on) { m_bCountAll = on; }
    bool compiled = false;
};

bool IsPlainKey(const std::string& key)
{
    // all_of is true for an empty key, hence the separate test; the cast keeps bytes from 0x80 up
    // from reaching isalnum as negative values.
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

bool ContainsNoCase(const std::string& text, const std::string& key)
{
    auto equal = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); };
    return std::search(text.begin(), text.end(), key.begin(), key.end(), equal) != text.end();
}

// Global because the exit handler's lambda captures nothing; every input rewrites the one file it
// names.
std::string g_path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static fuzz::CFuzzProcess process("kv_file_search_fuzz");
    fuzz::PlantSeeds(*argc, *argv, MakeSeeds());
    char pattern[] = "/tmp/kv-filesearch-fuzz-XXXXXX";
    // mkstemp fills in the X's of the pattern itself, so the path is copied only afterwards.
    const int fd = ::mkstemp(pattern);
    if (fd >= 0)
        ::close(fd);
    g_path = pattern;
    std::atexit([] { std::remove(g_path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    // Two bytes are needed for options and key length; below that, size - 2 would wrap.
    if (size < 2)
        return 0;
    static CGlobalData context;
    SetThreadContext(&context);
    const uint8_t options = data[0];
    // A length byte beyond the input is cut: 5 bytes with data[1] = 6 give a key of 3 and an empty
    // file.
    const size_t keyLength = std::min<size_t>(data[1], size - 2);
    const std::string key(reinterpret_cast<const char*>(data + 2), keyLength);
    const std::string bytes(reinterpret_cast<const char*>(data + 2 + keyLength), size - 2 - keyLength);

    const std::string text = FileTextForSearch(bytes);
    fuzz::Check(text.size() <= bytes.size());
    for (const char c : text)
        fuzz::Check(c != '\r' && (static_cast<unsigned char>(c) >= 0x09));

    CFuzzQuery query(options, key);
    const int counted = CountTextMatches(query, text);
    fuzz::Check(counted >= 0);
    // Only a plain search promises a hit: with whole words on, "pie" inside "apiece" need not
    // count.
    if (!(options & 8) && !(options & 6) && IsPlainKey(key) && ContainsNoCase(text, key))
        fuzz::Check(counted >= 1);
    if (!(options & 1)) {
        fuzz::Check(counted <= 1);
        query.SetCountAll(true);
        const int all = CountTextMatches(query, text);
        fuzz::Check(all >= counted && (counted == 0) == (all == 0));
        // The disk search below is compared with the first count, so the query returns to the mode
        // that produced it.
        query.SetCountAll(false);
    }
    if (FILE* out = std::fopen(g_path.c_str(), "wb")) {
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        // Closing flushes the buffered bytes before the search opens the file; a short write is
        // not compared.
        std::fclose(out);
        if (written)
            fuzz::Check(SearchFileOnDisk(query, g_path) == counted);
    }
    SetThreadContext(nullptr);
    return 0;
}
