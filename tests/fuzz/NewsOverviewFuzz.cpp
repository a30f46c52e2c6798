// Random bytes as the lines of an XOVER answer, made into news articles as the news thread makes
// them: a line whose Message-ID an article holds is skipped; an article made from a line leaves its
// Message-ID known; once the articles are deleted every line is new again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "deliveries_news/DeliveriesNewsInstall.h"
#include "deliveries_news/NewsArticleData.h"
#include "deliveries_news/NewsThread.h"
#include "email/EMailInstall.h"
#include "mail_protocols/InternetMessage.h"
#include "topics/ElementFactory.h"

namespace {

struct CNewsFuzz : fuzz::CFuzzProcess
{
    CNewsFuzz() : fuzz::CFuzzProcess("kv_newsoverview_fuzz")
    {
        RegisterForms();
        InstallEMail();
        InstallDeliveriesNews();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CNewsFuzz process;
    fuzz::Begin(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::unique_ptr<CNewsArticleData>> made;
    for (int pass = 0; pass < 2; ++pass)
        for (const std::string& line : lines) {
            if (!IsNewOverviewLine(line))
                continue;
            CInternetMessage message;
            if (!message.ParseOverviewLine(line))
                continue;
            std::unique_ptr<CNewsArticleData> article(NewNewsArticle("Fuzz", "kv.fuzz", 0));
            if (!FillNewsArticleFromMessage(article.get(), message))
                continue;
            const std::string& id = article->GetMessageId();
            if (id.size() > 1)
                fuzz::Check(IsMessageIdKnown(id));
            if (IsMessageIdListed(article.get()))
                fuzz::Check(!IsNewOverviewLine(line));
            made.push_back(std::move(article));
        }
    // Deleted articles leave the list: every line is new again.
    made.clear();
    for (const std::string& line : lines)
        fuzz::Check(IsNewOverviewLine(line));
    return 0;
}
