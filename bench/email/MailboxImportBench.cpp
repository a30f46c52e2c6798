// A mailbox file of 10,000 messages (60 MB of mail text with LF line ends: a fifth with an
// attachment, the others plain, HTML alternatives and mixed) imported into read e-mail items of
// one topic, on one core. Target: under 1.5 s (Release).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "PinToOneCore.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocumentHost.h"
#include "email/EMailData.h"
#include "email/MailboxImport.h"
#include "forms/FieldData.h"
#include "foundation/Threads.h"
#include "mail_protocols/MimeCodecs.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

// This is a multiple of five, so the five kinds chosen by i % 5 come out at exactly 2,000 messages
// each.
constexpr int kMessages = 10000;

class CBenchFiles final : public IDocAttachmentList
{
public:
    int GetCount() const override { return static_cast<int>(m_files.size()); }
    // File numbers start at 1, and GetFileName subtracts one only after this check has refused
    // zero and anything above the count.
    bool Contains(int number) const override { return number >= 1 && number <= GetCount(); }
    bool HasData(int number) const override { return Contains(number); }
    void Delete(int) override {}
    bool GetFileName(int number, std::string& name) const override
    {
        if (!Contains(number)) return false;
        name = m_files[static_cast<size_t>(number - 1)].first;
        return true;
    }
    bool IsModified(bool) const override { return false; }
    IDocAttachmentList* Clone() const override { return new CBenchFiles(*this); }
    void SetOwner(CDocData*) override {}
    void Serialize(CArchive&) override {}
    int AddVirtualFile(const std::string& name, const std::string& bytes, bool) override
    {
        m_files.emplace_back(name, bytes);
        // The number of the new file is the count after adding it, so the first file gets 1.
        return GetCount();
    }

private:
    std::vector<std::pair<std::string, std::string>> m_files;
};

class CBenchFilesHost final : public IDocAttachmentHost
{
public:
    IDocAttachmentList* NewAttachmentList(CDocData*) override { return new CBenchFiles; }
};

std::string Words(std::mt19937& random, size_t bytes)
{
    // "From" is among the words on purpose of the format: a body line can begin with "From ", just
    // as the separator line between two messages does. An import that split there would return
    // more than 10,000 messages.
    static const char* const words[] = {"the", "figures", "meeting", "tomorrow", "report", "budget", "From",
                                        "please", "attached", "regards", "quarter", "draft", "review", "thanks"};
    std::string text;
    size_t column = 0;
    while (text.size() < bytes) {
        const char* word = words[random() % 14];
        text += word;
        column += std::char_traits<char>::length(word) + 1;
        if (column > 68) {
            text += "\n";
            column = 0;
        } else {
            text += ' ';
        }
    }
    // The closing line end lets the caller put a boundary directly behind the text and still have
    // it start on a line of its own.
    return text + "\n";
}

std::string Head(int number, const char* type)
{
    return "From: Sender " + std::to_string(number % 97) + " <s" + std::to_string(number % 97) +
           "@example.net>\nTo: Ann Lee <ann@example.org>\nSubject: Report number " + std::to_string(number) +
           "\nDate: Tue, 29 Dec 2026 10:15:00 +0100\nMessage-ID: <" + std::to_string(number) +
           "@example.net>\nMIME-Version: 1.0\nContent-Type: " + type + "\n";
}

// The mailbox, written once; its size in bytes.
size_t WriteMailbox(const std::string& path)
{
    std::mt19937 random(7);
    std::string attachment(10000, '\0');
    for (char& c : attachment) c = static_cast<char>(random());
    // The 10,000 random bytes become 13,336 Base64 characters. They are encoded once and shared by
    // all messages with an attachment, which keeps the preparation short.
    std::string encoded = EncodeBase64(attachment, 76);
    // Erasing the CR leaves the LF at the same position, so the search can go on from there.
    // Without this step the attachment lines would be the only ones in the file with CRLF ends.
    for (size_t at = encoded.find("\r\n"); at != std::string::npos; at = encoded.find("\r\n", at))
        encoded.erase(at, 1);
    std::ofstream out(path, std::ios::binary);
    size_t bytes = 0;
    for (int i = 0; i < kMessages; ++i) {
        // The text has at least 1,100 to 1,899 characters before its last line end. The plain
        // kinds repeat it two or three times, so the file reaches its size without more random
        // numbers.
        const std::string text = Words(random, 1100 + random() % 800);
        std::string message = "From s" + std::to_string(i % 97) + "@example.net Tue Dec 29 10:15:00 2026\n";
        switch (i % 5) {
        case 0:
            message += Head(i, "multipart/mixed; boundary=\"b1\"") + "\n--b1\nContent-Type: text/plain; charset=UTF-8\n\n" +
                       text + "--b1\nContent-Type: application/pdf; name=\"report.pdf\"\nContent-Disposition: attachment; "
                       "filename=\"report.pdf\"\nContent-Transfer-Encoding: base64\n\n" + encoded + "--b1--\n";
            break;
        case 1:
        case 2:
            message += Head(i, "text/plain; charset=UTF-8") + "\n" + text + text;
            break;
        case 3:
            message += Head(i, "multipart/alternative; boundary=\"b2\"") + "\n--b2\nContent-Type: text/plain\n\n" + text +
                       "--b2\nContent-Type: text/html\n\n<html><body><p>" + text + "</p></body></html>\n--b2--\n";
            break;
        default:
            message += Head(i, "text/plain") + "\n" + text + text + text;
        }
        // The blank line sets the message apart from the separator line of the next one.
        message += "\n";
        bytes += message.size();
        out << message;
    }
    return bytes;
}

void BM_ImportMailbox(benchmark::State& state)
{
    // The process number in the name keeps two runs at the same time from writing to the same
    // file.
    const std::string path = (std::filesystem::temp_directory_path() / ("kv-mailbox-bench-" + std::to_string(getpid()))).string();
    const size_t bytes = WriteMailbox(path);
    for (auto _ : state) {
        // Each iteration imports into a new, empty topic, so no pass has to deal with items of an
        // earlier one.
        auto* topic = new CCollectionData;
        const int made = ImportMailboxFile(path, *topic);
        state.PauseTiming();
        // The count must match exactly. Neither 9,999 nor 10,001 imported messages may pass as a
        // valid time.
        if (made != kMessages) {
            state.SkipWithError("not every message was imported");
            break;
        }
        {
            // The block ends the suspension right after the topic is deleted, so the next timed
            // import runs with undo as it was before. The deletion itself stays off the clock.
            CUndoSuspender suspend(true);
            delete topic;
        }
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["messages"] = kMessages;
}

} // namespace

// Three fixed iterations keep the run short, as each one reads the whole file and then deletes
// 10,000 items.
BENCHMARK(BM_ImportMailbox)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    if (!PinToOneCore(argc > 1 && argv[1][0] != '-' ? std::atoi(argv[1]) : -1))
        return 2;
    static CGlobalData context;
    SetThreadContext(&context);
    RegisterDocumentModel();
    RegisterForms();
    RegisterEMail();
    static CBenchFilesHost files;
    // The host is static because only its address is installed, and the import needs it for the
    // attachments of every fifth message.
    DocumentHost().attachments.Install(&files);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
