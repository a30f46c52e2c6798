// A reply in style 4 ("> " before each line, or the HTML reply-line block) to a received e-mail
// of 1 MB, as rich text and as HTML: the quoted body built and the new e-mail made and placed.
// One core. Target: under 30 ms each (Release). Exits 1 when missed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "PinToOneCore.h"
#include "app/AppSettings.h"
#include "document/DocData.h"
#include "foundation/Threads.h"
#include "email/EMailData.h"
#include "email/EMailInstall.h"
#include "email/HeaderVisibility.h"
#include "email/ReceivedMessage.h"
#include "email/Replies.h"
#include "forms/FieldData.h"
#include "forms/HtmlField.h"
#include "mail_protocols/MailAccount.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"

namespace {

// Builds one document tree holding two received mails of about 1 MB, one text and one HTML, and
// answers them again and again. The tree is made at the first call of Tree() and shared by the
// benchmarks and by the medians taken after them in main. ReplyOnce sets the global settings and
// the current element, times the reply alone, then takes the new mail out again, so the next run
// starts from the same tree. Only the medians decide the exit code.
constexpr size_t kBodyBytes = 1 << 20;

struct CMailTree
{
    CMailTree()
    {
        // Static because the thread is handed its address, which has to stay valid after this
        // constructor returns.
        static CGlobalData context;
        SetThreadContext(&context);
        RegisterDocumentModel();
        root = new CCollectionData;
        root->SetCaption("Root");
        RegisterForms();
        InstallEMail();
        auto account = std::make_unique<CMailAccount>();
        account->m_strName = "Home";
        account->m_strUserAddress = "me@home.org";
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::move(account));
        g_pMailAccounts.Replace(std::move(accounts), 0);
        theAppSettings.replyStyle = 4;
        theAppSettings.markLinesInReply = 1;

        std::string text;
        const std::string line = "The quick brown fox jumps over the lazy dog, line after line of the body.";
        // A line has 73 characters and one "\r"; each seventh gets a second one, which leaves an
        // empty line, so seven lines take 6 * 74 + 75 = 519 bytes. The loop stops at the first
        // size of 1,048,576 or more, less than one line over.
        for (int n = 0; text.size() < kBodyBytes; ++n)
            text += line + (n % 7 == 6 ? "\r\r" : "\r");
        plain = AddReceived("Plain");
        SetFieldTextByCaption(plain, "Message", text);

        std::string html = "<HTML><HEAD></HEAD><BODY>";
        while (html.size() < kBodyBytes)
            html += "<P>The quick <b>brown</b> fox jumps over the lazy dog, paragraph after paragraph.</P>\n";
        html += "</BODY></HTML>";
        htmlMail = AddReceived("Html");
        if (CHTMLField* field = MakeMessageField(*htmlMail, true))
            field->SetHtml(html);
    }
    CEMailData* AddReceived(const std::string& subject)
    {
        auto* mail = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
        root->AppendChild(mail);
        mail->CreateStandardFields(true);
        SetFieldTextByCaption(mail, "From", "Ann Lee <ann@x.org>");
        SetFieldTextByCaption(mail, "To", "me@home.org");
        SetFieldTextByCaption(mail, "Subject", subject);
        return mail;
    }
    CCollectionData* root = nullptr;
    CEMailData* plain = nullptr;
    CEMailData* htmlMail = nullptr;
};

CMailTree& Tree()
{
    // Built once, at the first call; later calls return the same tree, so its two mails stay the
    // ones being answered.
    static CMailTree tree;
    return tree;
}

// One reply; false when none was made. The reply leaves again afterwards.
bool ReplyOnce(CEMailData* answered, bool asHtml, double* milliseconds)
{
    // Fetched before the clock starts, so building the tree can't count in the milliseconds.
    CMailTree& tree = Tree();
    theAppSettings.replyToHtmlAsText = asHtml ? 0 : 1;
    // The reply call below gets no mail as an argument; the one to answer is passed through this
    // global.
    CElementData::CurrentElement = answered;
    const auto start = std::chrono::steady_clock::now();
    CEMailData* made = nullptr;
    const bool ok = ReplyToEMail(kReplyCommand, &made) && made;
    // Read before the cleanup, so the medians leave it out. The two benchmarks pass null here, and
    // their own timing covers the whole call, cleanup included.
    if (milliseconds)
        *milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (made)
        tree.root->RemoveChild(made, true);
    ClearUndoList();
    return ok;
}

void BM_ReplyStyle4Text(benchmark::State& state)
{
    for (auto _ : state)
        if (!ReplyOnce(Tree().plain, false, nullptr))
            state.SkipWithError("no reply was made");
}

void BM_ReplyStyle4Html(benchmark::State& state)
{
    for (auto _ : state)
        if (!ReplyOnce(Tree().htmlMail, true, nullptr))
            state.SkipWithError("no reply was made");
}

double MedianOf(CEMailData* answered, bool asHtml)
{
    std::vector<double> times;
    for (int i = 0; i < 9; ++i) {
        double ms = 0;
        ReplyOnce(answered, asHtml, &ms);
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    // The fifth of nine sorted times (9 / 2 = 4), so a few slow runs don't move the result.
    return times[times.size() / 2];
}

} // namespace

BENCHMARK(BM_ReplyStyle4Text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyStyle4Html)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    PinToOneCore(-1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double text = MedianOf(Tree().plain, false);
    const double html = MedianOf(Tree().htmlMail, true);
    std::printf("reply in style 4 to 1 MB: text %.1f ms, HTML %.1f ms (target 30 ms each)\n", text, html);
    // Both must be below the limit: a median of exactly 30.0 ms already gives exit code 1.
    return text < 30.0 && html < 30.0 ? 0 : 1;
}
