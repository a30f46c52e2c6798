#pragma once
// The search filter's hits as the search subsystem's matcher finds them, for the HTML tests.

#include <vector>

#include "elements/RegularExpression.h"
#include "views/ViewsHost.h"

class CFilterHits : public ISearchHitMarks
{
public:
    bool AreHitsMarked() override { return on; }
    void FindHitRanges(std::vector<int>& out, const char* text, int length, CElementData* item) override
    {
        CHitRanges hits;
        expression.CollectHits(hits, text, length, item);
        out.clear();
        for (const auto& [start, end] : hits) {
            out.push_back(start);
            out.push_back(end);
        }
    }
    CRegularExpression expression;
    bool on = true;
};
