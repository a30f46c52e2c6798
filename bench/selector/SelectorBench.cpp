// The selector's lines without a window: rebuilding for a tree of 100,000 items, refreshing after
// a change in a topic of 32,000 children (the marked line repainted and the visible page composed
// again), expanding that topic, and paging down through the 100,000 lines as the Page Down key
// does (the current line a page further, the page scrolled to it, every line of the page composed
// and drawn on a canvas that measures text at a fixed width). Target: under 5 ms a page.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/UiBridge.h"
#include "selector/DisplayLineRender.h"
#include "support/VectorSelectorList.h"
#include "topics/CollData.h"

namespace {

class CBenchHost : public IElementHost {};

struct CBenchContext {
    CBenchContext()
    {
        SetDataFolder("/tmp/");
        SetThreadContext(&context);
        ElementsHost().application.Install(&host);
    }
    CGlobalData context;
    CBenchHost host;
    CTestUiLoop ui;
};

CBenchContext& Context()
{
    static CBenchContext context;
    return context;
}

// The root with topics of children, every topic expanded.
std::unique_ptr<CCollectionData> BuildTree(int topics, int childrenPerTopic)
{
    auto root = std::make_unique<CCollectionData>();
    root->SetCaption("root");
    for (int t = 0; t < topics; ++t) {
        auto* topic = new CCollectionData;
        topic->SetCaption("Topic " + std::to_string(t));
        for (int i = 0; i < childrenPerTopic; ++i) {
            auto* child = new CCollectionData;
            child->SetCaption("Item " + std::to_string(i));
            topic->AppendChild(child);
        }
        topic->SetExpanded(true);
        root->AppendChild(topic);
    }
    root->SetExpanded(true);
    return root;
}

void ComposeVisiblePage(CSelectorLines& selector, CVectorSelectorList& list)
{
    for (int line = list.top; line < list.top + list.page && line < list.GetLineCount(); ++line)
        benchmark::DoNotOptimize(selector.GetElementAt(line)->GetIndentedText(CSelectorLineContext{}));
}

void BM_RebuildSelector100k(benchmark::State& state)
{
    CBenchContext& context = Context();
    auto root = BuildTree(100, 999); // 1 + 100 + 99,900 = 100,001 items
    CElementModel::SetRootFile(root.get());
    CVectorSelectorList list;
    CSelectorLines selector(list);
    for (auto _ : state) {
        benchmark::DoNotOptimize(selector.Rebuild(root.get()));
        ComposeVisiblePage(selector, list);
    }
    state.counters["lines"] = double(list.GetLineCount());
    list.DeleteAllLines();
    selector.Rebuild(nullptr);
    CElementModel::SetRootFile(nullptr);
}
BENCHMARK(BM_RebuildSelector100k)->Unit(benchmark::kMillisecond);

struct CBigTopic {
    std::unique_ptr<CCollectionData> root = BuildTree(1, 32000);
    CVectorSelectorList list;
    CSelectorLines selector{list};
    CCollectionData* topic() { return root->GetChild(0, 1)->AsCollection(); }
};

void BM_RefreshAfterChangeIn32kTopic(benchmark::State& state)
{
    CBenchContext& context = Context();
    CBigTopic tree;
    CElementModel::SetRootFile(tree.root.get());
    InstallSelectorLines(&tree.selector);
    tree.selector.Rebuild(tree.root.get());
    tree.list.top = 1000;
    CElementData* child = tree.selector.GetElementAt(1010);
    int n = 0;
    for (auto _ : state) {
        child->SetCaption("Changed " + std::to_string(++n));
        benchmark::DoNotOptimize(tree.selector.RepaintDirtyLines());
        ComposeVisiblePage(tree.selector, tree.list);
    }
    InstallSelectorLines(nullptr);
    CElementModel::SetRootFile(nullptr);
}
BENCHMARK(BM_RefreshAfterChangeIn32kTopic)->Unit(benchmark::kMillisecond);

void BM_Expand32kTopic(benchmark::State& state)
{
    CBenchContext& context = Context();
    CBigTopic tree;
    CElementModel::SetRootFile(tree.root.get());
    tree.selector.Rebuild(tree.root.get());
    for (auto _ : state) {
        state.PauseTiming();
        tree.selector.Collapse(tree.topic());
        state.ResumeTiming();
        benchmark::DoNotOptimize(tree.selector.Expand(tree.topic()));
        ComposeVisiblePage(tree.selector, tree.list);
    }
    state.counters["lines"] = double(tree.list.GetLineCount());
    CElementModel::SetRootFile(nullptr);
}
BENCHMARK(BM_Expand32kTopic)->Unit(benchmark::kMillisecond);

// Draws nothing; text is 7 pixels a byte, as the fixed-metrics measures of the tests.
class CMeasuringCanvas : public IDisplayLineCanvas
{
public:
    int DrawText(int, int, std::string_view text) override
    {
        drawn += text.size();
        return int(text.size()) * 7;
    }
    COLORREF GetTextColor() const override { return m_color; }
    void SetTextColor(COLORREF color) override { m_color = color; }
    COLORREF GetSysColor(int) const override { return 0; }
    void SetTextBackground(bool, COLORREF) override {}
    void SelectFont(uint8_t) override {}
    void DrawLine(int, int, int, int) override {}
    void FillRect(const RECT&, COLORREF) override {}
    void DrawIcon(int, int, int, bool, COLORREF) override {}
    int DrawItemIcon(int, int, int) override { return 1; }
    size_t drawn = 0;

private:
    COLORREF m_color = 0;
};

void BM_PageDownThrough100k(benchmark::State& state)
{
    CBenchContext& context = Context();
    auto root = BuildTree(100, 999);
    CElementModel::SetRootFile(root.get());
    CVectorSelectorList list;
    list.page = 55; // a list 1,000 pixels high of 18-pixel lines
    CSelectorLines selector(list);
    selector.Rebuild(root.get());
    list.cur = 0;
    CMeasuringCanvas canvas;
    CDisplayLineMetrics metrics;
    metrics.averageCharWidth = 7;
    CLastRenderedLine rendered;
    int pages = 0, passes = 0;
    for (auto _ : state) {
        // Page Down: a page less one line further; at the end, back to the top.
        const int step = std::max(list.GetVisibleLineCount() - 1, 1);
        const int last = list.GetLineCount() - 1;
        passes += list.cur >= last ? 1 : 0;
        list.SetCurLineDirect(list.cur >= last ? 0 : std::min(last, list.cur + step));
        if (list.cur < list.top || list.cur >= list.top + list.page)
            list.SetTopLine(std::max(0, list.cur - list.page + 1));
        for (int line = list.top; line < list.top + list.page && line < list.GetLineCount(); ++line) {
            CSelectorLineContext lineContext;
            lineContext.highlighted = line == list.cur;
            const std::string text = selector.GetElementAt(line)->GetIndentedText(lineContext);
            CRenderRequest request;
            request.width = 360;
            request.height = 18;
            request.selected = lineContext.highlighted ? 1 : 0;
            request.line = line;
            RenderDisplayLine(canvas, metrics, request, text, rendered);
        }
        ++pages;
    }
    state.counters["lines"] = double(list.GetLineCount());
    state.counters["pages"] = double(pages);
    // Times the pages went from the top to the bottom line: at least 1, or the figure misses the end.
    state.counters["passes"] = double(passes);
    benchmark::DoNotOptimize(canvas.drawn);
    list.DeleteAllLines();
    selector.Rebuild(nullptr);
    CElementModel::SetRootFile(nullptr);
}
// The time column is the time of one page, in ms.
BENCHMARK(BM_PageDownThrough100k)->Unit(benchmark::kMillisecond);

} // namespace
