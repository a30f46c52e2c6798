// Random bytes as another mail program's folder file. The first byte chooses the reader: a
// mailbox file read in small chunks (the second byte sets their size), which must split where
// the separator rule applied to the whole text splits; or the tree area of a ".dbx" folder list
// or message file after a header pointing into it, whose records and messages stay inside the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "email/MailFolderReaders.h"

namespace {

std::vector<std::string> SplitWhole(const std::string& text)
{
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
        while (end != std::string::npos && !separator(end + 1))
            end = text.find("\nFrom ", end + 2);
        messages.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        at = end == std::string::npos ? end : end + 1;
    }
    return messages;
}

void Put(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

// The bytes as a file the readers can open by path.
class CMemoryFile
{
public:
    explicit CMemoryFile(const std::string& bytes) : m_fd(memfd_create("mailfolder", 0))
    {
        if (m_fd >= 0 && write(m_fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~CMemoryFile()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool IsOpen() const { return m_fd >= 0; }
    std::string Path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

private:
    int m_fd;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    if (size < 2)
        return 0;
    const int mode = data[0] % 3;
    std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    if (mode == 0) {
        CMemoryFile file(bytes);
        if (!file.IsOpen())
            return 0;
        CNetscapeFile mailbox(file.Path(), 16 + data[1], 1 << 20);
        std::vector<std::string> messages;
        for (std::string text; mailbox.GetNextMessage(text);)
            messages.push_back(text);
        fuzz::Check(!mailbox.Failed());
        fuzz::Check(messages == SplitWhole(bytes));
        return 0;
    }
    std::string dbx(CDBXFile::kHeaderSize, '\0');
    Put(dbx, 4, mode == 1 ? CDBXFile::kFolderSignature : CDBXFile::kMessageSignature);
    Put(dbx, mode == 1 ? 0xEC : 0xE4, uint32_t(CDBXFile::kHeaderSize) + data[1]);
    dbx += bytes;
    CMemoryFile file(dbx);
    CDBXFile reader;
    if (!file.IsOpen() || !reader.Open(file.Path()))
        return 0;
    if (mode == 1) {
        if (reader.ReadFolderRecords())
            for (const auto& record : reader.Records()) {
                fuzz::Check(record->GetNumber(10) == 3u);
                fuzz::Check(record->Body().size() <= dbx.size());
                if (std::optional<std::string> name = record->GetString(2))
                    fuzz::Check(name->size() < record->Body().size());
            }
        return 0;
    }
    for (const std::string& message : reader.ReadMessages())
        fuzz::Check(message.size() <= dbx.size());
    return 0;
}
