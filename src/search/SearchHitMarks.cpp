/*
 * Connects the views' host to the applied search: a small forwarding object is installed there,
 * and each of its calls reads the filter mode, search flags or view expression afresh.
 */
#include "search/SearchHitMarks.h"

#include "elements/ElementsHost.h"
#include "elements/RegularExpression.h"
#include "elements/SearchQuery.h"
#include "views/ViewsHost.h"

namespace {

class CSearchHitMarks final : public ISearchHitMarks
{
public:
    bool AreHitsMarked() override { return AreSearchHitsMarked(); }
    // The leading :: is required; without it the method would call itself.
    void FindHitRanges(std::vector<int>& out, const char* text, int length, CElementData* item) override
    {
        ::FindHitRanges(out, text, length, item);
    }
};

} // namespace

bool AreSearchHitsMarked()
{
    return ElementsHost().application.Get().IsFilterModeOn() && (g_viewSearchFlags & CSearchQuery::SF_TEXTS) != 0;
}

void FindHitRanges(std::vector<int>& out, const char* text, int length, CElementData* item)
{
    // Cleared before the early return, so empty text yields no ranges left from an earlier call.
    out.clear();
    if (!text || length <= 0) return;
    CHitRanges hits;
    g_regExpForView.CollectHits(hits, text, length, item);
    out.reserve(hits.size() * 2);
    for (const auto& [start, end] : hits) {
        out.push_back(start);
        out.push_back(end);
    }
}

void InstallSearchHitMarks(bool install)
{
    static CSearchHitMarks marks;
    ViewsHost().searchHits.Install(install ? &marks : nullptr);
}
