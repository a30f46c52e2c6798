// Composing outgoing messages on one core: a 50 KB text body with two file attachments of 512 KB
// each made into MIME text (target: under 3 ms), and 100 notes of 10 KB (1 MB) as the compressed
// embedded data part (target: under 25 ms). Release build, the process heap set up as the
// program's; the core is the first argument (-1: the first allowed).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PinToOneCore.h"
#include "datafiles/FileData.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocumentHost.h"
#include "email/EMailData.h"
#include "email/MailCompose.h"
#include "email/ReceivedDecryption.h"
#include "forms/FieldData.h"
#include "foundation/Threads.h"
#include "platform/ProcessHeap.h"
#include "mail_protocols/InternetMessage.h"
#include "topics/ElementFactory.h"

namespace {

// The loop tests the size before each word, so the result has at least the asked number of bytes
// and, with words of up to eight letters, at most eight more. Zero bytes give an empty string.
std::string Words(std::mt19937& random, size_t bytes)
{
    static const char* const words[] = {"the", "figures", "meeting", "tomorrow", "report", "budget",
                                        "please", "attached", "regards", "quarter", "draft", "review"};
    std::string text;
    size_t column = 0;
    while (text.size() < bytes) {
        const char* word = words[random() % 12];
        text += word;
        column += std::char_traits<char>::length(word) + 1;
        // The column counts the word just added and its separator, so the line ends after the word
        // that takes it past 68. From column 68 an eight-letter word gives 77, which is a line of
        // 76 characters before the CR.
        if (column > 68) {
            text += '\r';
            column = 0;
        } else {
            text += ' ';
        }
    }
    return text;
}

// A note's files kept in memory, as the attachments folder keeps them.
class CBenchFiles final : public IDocAttachmentList
{
public:
    int GetCount() const override { return static_cast<int>(m_files.size()); }
    // File numbers start at 1, while the vector starts at 0. Zero and negative numbers are refused
    // here, which keeps the subtraction in GetFileName from going below the first entry.
    bool Contains(int number) const override { return number >= 1 && number <= GetCount(); }
    bool HasData(int number) const override { return Contains(number); }
    void Delete(int) override {}
    bool GetFileName(int number, std::string& name) const override
    {
        if (!Contains(number))
            return false;
        name = m_files[size_t(number - 1)].name;
        return true;
    }
    bool IsModified(bool) const override { return false; }
    // The copy holds its own vector, so a file added to one list later does not show up in the
    // other.
    IDocAttachmentList* Clone() const override { return new CBenchFiles(*this); }
    void SetOwner(CDocData*) override {}
    void Serialize(CArchive&) override {}
    std::vector<int> GetIds() const override
    {
        std::vector<int> ids;
        for (int i = 1; i <= GetCount(); ++i)
            ids.push_back(i);
        return ids;
    }
    int AddVirtualFile(const std::string& name, const std::string& bytes, bool) override
    {
        CComposedFile file;
        file.name = name;
        file.bytes = bytes;
        m_files.push_back(std::move(file));
        // The count after the push is the new file's number. Delete removes nothing, so a number
        // once given keeps meaning the same file.
        return GetCount();
    }
    // There is no range check here. The caller must have asked Contains first, as
    // GetNoteAttachmentFile does.
    const CComposedFile& File(int number) const { return m_files[size_t(number - 1)]; }

private:
    std::vector<CComposedFile> m_files;
};

class CBenchFilesHost final : public IDocAttachmentHost
{
public:
    IDocAttachmentList* NewAttachmentList(CDocData*) override { return new CBenchFiles; }
};

// The files straight from memory, as the attachments folder answers.
class CBenchItems final : public IComposeItems
{
public:
    bool GetNoteAttachmentFile(CDocData& note, int number, CComposedFile& file) override
    {
        // The cast gives null both for a note without a list and for a list of another class, and
        // either case is answered with false.
        auto* list = dynamic_cast<CBenchFiles*>(note.GetAttachments());
        if (!list || !list->Contains(number))
            return false;
        file.name = list->File(number).name;
        // Only a pointer into the list is handed out, so composing does not pay for copying 512 KB
        // here. It holds as long as the list lives and gets no further file, since a push may move
        // the vector's entries.
        file.kept = &list->File(number).bytes;
        return true;
    }
};

CEMailData* NewMail()
{
    // The factory returns the general element type, and the cast relies on ET_EMAIL being made as
    // a CEMailData. Both callers put the result into a unique_ptr.
    auto* mail = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
    mail->CreateStandardFields(false);
    return mail;
}

void BM_ComposeBodyWithAttachments(benchmark::State& state)
{
    // The fixed seed, with plain remainders instead of a library distribution, gives the same
    // words and file bytes in every run, so the timings and the size counter can be compared.
    std::mt19937 random(7);
    std::unique_ptr<CEMailData> mail(NewMail());
    CElementData* body = FindEMailBodyElement(*mail);
    CDocData* document = body->AsDocument();
    document->SetText(Words(random, 50 * 1024), false);
    IDocAttachmentList* list = document->EnsureAttachments();
    for (int i = 0; i < 2; ++i) {
        std::string bytes(512 * 1024, '\0');
        // The cast keeps the low eight bits of each random number, so the files hold every kind of
        // byte, zeros and values above 127 included.
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        const int number = list->AddVirtualFile("file" + std::to_string(i) + ".bin", bytes, false);
        // The file has to be added first because its number goes into the command. The text is
        // read back whole and raw, so the command of the first file is still there when the second
        // one is appended.
        document->SetText(document->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1) + FormatAttachmentCommand(number), false);
    }
    CComposeSettings settings;
    settings.enableDefaultFooter = false;
    size_t size = 0;
    for (auto _ : state) {
        CInternetMessage message;
        if (!BuildMessageBody(message, body, mail.get(), AutoEncryptionSettings(), false, settings))
            state.SkipWithError("composition failed");
        std::string text;
        message.GetAsText(text);
        // Each iteration composes the same mail, so the value left by the last one stands for all
        // of them in the counter.
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["MIME bytes"] = double(size);
}

void BM_ComposeDataPart(benchmark::State& state)
{
    std::mt19937 random(11);
    std::unique_ptr<CEMailData> mail(NewMail());
    for (int i = 0; i < 100; ++i) {
        CElementData* note = CreateElementOfType(ET_NOTE);
        note->SetCaption("Note " + std::to_string(i));
        note->AsDocument()->SetText(Words(random, 10 * 1024), false);
        // The note is not deleted here: it hangs under the mail from now on, as one of the 100
        // children that make up the data part.
        mail->AppendChild(note);
    }
    CElementData* body = FindEMailBodyElement(*mail);
    body->AsDocument()->SetText("The notes.", false);
    CComposeSettings settings;
    settings.enableDefaultFooter = false;
    for (auto _ : state) {
        CInternetMessage message;
        // Two parts are expected, the short text and the embedded notes. The count is looked at
        // only after the composition succeeded, and it keeps a message without the notes from
        // passing as a fast result.
        if (!BuildMessageBody(message, body, mail.get(), AutoEncryptionSettings(), false, settings) ||
            message.Parts().size() != 2)
            state.SkipWithError("no data part");
        benchmark::DoNotOptimize(message.Parts().back()->Body().data());
    }
}

} // namespace

BENCHMARK(BM_ComposeBodyWithAttachments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeDataPart)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    ConfigureProcessHeap();
    // A first argument that starts with a minus sign is not read as a core, so a benchmark option
    // can stand there and still reach Initialize. "3" pins to core 3, and no argument gives -1.
    if (!PinToOneCore(argc > 1 && argv[1][0] != '-' ? std::atoi(argv[1]) : -1))
        return 2;
    static CGlobalData context;
    SetThreadContext(&context);
    RegisterDocumentModel();
    RegisterForms();
    RegisterEMail();
    RegisterDataFileKinds();
    static CBenchFilesHost files;
    // Install receives only an address, so both hosts are static and stay valid for the whole run.
    // They must be in place before the benchmarks ask for attachment lists.
    DocumentHost().attachments.Install(&files);
    static CBenchItems items;
    ComposeHost().items.Install(&items);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
