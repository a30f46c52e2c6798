#pragma once
// A print job for tests of the folders below printing: a page of a fixed size at a resolution,
// the cell arithmetic of a normal page (several items per page or one a page), every drawing
// call kept by a recording context with the page it landed on; and a printing host that makes
// such jobs, records the print dialog's hint and answers the print settings.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "elements/ElementsHost.h"
#include "elements/PrintContext.h"

class CTestPrintContext : public CPrintContext
{
public:
    // A page of width x height device units at ppi, the body inset by margin on every side.
    explicit CTestPrintContext(CPrintEnvironment& environment, int ppi = 600, int width = 5100, int height = 6600,
                               int margin = 300)
        : dc(ppi, true), m_environment(environment), m_width(width), m_height(height), m_margin(margin)
    {
    }

    ~CTestPrintContext() override
    {
        if (onDestroy)
            onDestroy(*this);
    }

    CRecordingDrawContext dc;
    std::function<void(const CTestPrintContext&)> onDestroy; // a last look before it goes
    wxDC* wxContext = nullptr;     // the wx context behind dc, when a test draws through wx
    bool startAnswer = true;        // what StartJob answers (false: refused or cancelled)
    bool endAnswer = true;          // what EndJob answers (false: the output failed)
    int dialogCopies = 0;           // the copies the print dialog chooses (0: as they are)
    int failNewPageAt = 0;          // NewPage fails once this many pages exist (0: never)
    std::string title;
    bool started = false, ended = false, aborted = false, measuring = false;
    std::vector<size_t> pageStarts; // index of the first call of each page after the first

    bool StartJob(const char* jobTitle, bool showDialog, bool = false) override
    {
        title = jobTitle ? jobTitle : "";
        if (!startAnswer)
            return false;
        if (showDialog && dialogCopies > 0)
            m_environment.copies = dialogCopies;
        Open(1);
        started = true;
        return true;
    }
    bool StartMeasure(bool) override
    {
        Open(0);
        measuring = true;
        return true;
    }
    bool NewPage() override
    {
        if (y == top && x == left)
            return true;
        if (failNewPageAt && m_pages >= failNewPageAt)
            return false;
        ++m_pages;
        pageStarts.push_back(dc.calls.size());
        x = left, y = top;
        return true;
    }
    bool EnsureSpace() override
    {
        if (y < bottom && IsContinuingItem())
            return true;
        if (y < bottom && m_environment.multipleItemsPerPage && m_environment.layoutType != PRINT_LAYOUT_LABELS)
            return true;
        return NewPage();
    }
    bool PadItemHeight(int used) override
    {
        if (m_environment.multipleItemsPerPage && m_environment.layoutType != PRINT_LAYOUT_LABELS && !IsContinuingItem()) {
            const int minimum = int(float(dc.PixelsPerInchY()) * m_environment.minItemHeight);
            if (used < minimum)
                y += minimum - used;
        }
        return true;
    }
    bool AdvanceParagraph(bool quarter) override
    {
        if (m_environment.multipleItemsPerPage && m_environment.layoutType != PRINT_LAYOUT_LABELS && y != top &&
            !IsContinuingItem()) {
            int spacing = int(float(dc.PixelsPerInchY()) * m_environment.itemSpacing);
            y += quarter ? spacing / 4 : spacing;
        }
        return measuring || !thePrintAbort;
    }
    bool EndJob() override
    {
        ended = true;
        return endAnswer;
    }
    void Abort() override { aborted = true; }

    IDrawContext& GetDC() override { return dc; }
    wxDC* GetWxDC() override { return wxContext; }
    bool IsPageVisible() const override { return true; }
    int GetPageCount() const override { return m_pages; }
    int GetShownPage() const override { return 1; }
    void SetShownPage(int) override {}
    bool IsPreview() const override { return false; }
    bool IsMeasuring() const override { return measuring; }
    RECT GetBodyRect() const override { return RECT{m_margin, m_margin, m_width - m_margin, m_height - m_margin}; }
    const LOGFONT& GetBodyFont() const override { return m_font; }
    CPrintEnvironment& GetEnvironment() override { return m_environment; }
    POINT ScreenToDevice(POINT point) const override
    {
        return POINT{point.x * dc.PixelsPerInchX() / 96 + left, point.y * dc.PixelsPerInchY() / 96 + top};
    }
    RECT ScreenToDevice(const RECT& rect) const override
    {
        const POINT a = ScreenToDevice(POINT{rect.left, rect.top}), b = ScreenToDevice(POINT{rect.right, rect.bottom});
        return RECT{a.x, a.y, b.x, b.y};
    }
    SIZE GetPageSizeOnScreen() override { return SIZE{m_width * 96 / dc.PixelsPerInchX(), m_height * 96 / dc.PixelsPerInchY()}; }
    bool GetPaperSizeInches(float& height, float& width) override
    {
        height = float(m_height) / float(dc.PixelsPerInchY());
        width = float(m_width) / float(dc.PixelsPerInchX());
        return true;
    }
    bool ComputeMargins(RECT& margins, bool) override
    {
        margins = RECT{m_margin, m_margin, m_margin, m_margin};
        return true;
    }

    // The page (1-based) a drawing call landed on.
    int PageOfCall(size_t call) const
    {
        int page = 1;
        for (size_t start : pageStarts)
            if (call >= start)
                ++page;
        return page;
    }
    // The texts drawn on a page, in order.
    std::vector<std::string> TextsOnPage(int page) const
    {
        std::vector<std::string> texts;
        for (size_t i = 0; i < dc.calls.size(); ++i)
            if (dc.calls[i].kind == CRecordingDrawContext::Call::Text && PageOfCall(i) == page)
                texts.push_back(dc.calls[i].text);
        return texts;
    }
    // Every text drawn, joined with blanks.
    std::string AllText() const
    {
        std::string all;
        for (const std::string& text : dc.Texts())
            all += (all.empty() ? "" : " ") + text;
        return all;
    }

private:
    void Open(int pages)
    {
        m_pages = pages;
        left = x = m_margin;
        top = y = m_margin;
        right = m_width - m_margin;
        bottom = m_height - m_margin;
    }

    CPrintEnvironment& m_environment;
    int m_width, m_height, m_margin;
    int m_pages = 0;
    LOGFONT m_font{};
};

// Makes test jobs over the environment they are given, records the hint text, answers the
// settings from the fields.
class CTestPrintingHost : public IPrintingHost
{
public:
    std::unique_ptr<CPrintContext> NewPrintContext(CPrintEnvironment* environment) override
    {
        if (!makeContexts)
            return nullptr;
        if (environment)
            SetCurrentEnvironment(environment);
        CPrintEnvironment* current = GetCurrentEnvironment();
        auto context = std::make_unique<CTestPrintContext>(*current, ppi, pageWidth, pageHeight, margin);
        context->startAnswer = startAnswer;
        context->endAnswer = endAnswer;
        context->dialogCopies = dialogCopies;
        context->failNewPageAt = failNewPageAt;
        last = context.get();
        context->onDestroy = [this](const CTestPrintContext& job) {
            lastTexts = job.dc.Texts();
            lastPages = job.GetPageCount();
            lastEnded = job.ended;
            lastAborted = job.aborted;
            lastTitle = job.title;
            last = nullptr;
        };
        ++contextsMade;
        return context;
    }
    bool HasDefaultPrinter() override { return printer; }
    bool EnsurePrinter(CPrintEnvironment& environment) override
    {
        if (!printer)
            return false;
        environment.opened = true;
        environment.metricsValid = true;
        environment.wrapWidth = wrapWidth;
        return true;
    }
    bool PrintCaptions() override { return captions; }
    bool PrintColorsAsBlack() override { return black; }
    bool PrintTextBackground() override { return backgrounds; }
    void SetPrintDialogHint(const std::string& text) override { hint = text; }

    bool makeContexts = true;
    bool printer = true;
    bool startAnswer = true;
    bool endAnswer = true;
    int dialogCopies = 0;
    int failNewPageAt = 0;
    bool captions = false;
    bool black = true;
    bool backgrounds = true;
    int ppi = 600, pageWidth = 5100, pageHeight = 6600, margin = 300;
    int wrapWidth = 720; // screen pixels of a page's text width
    std::string hint;
    CTestPrintContext* last = nullptr; // the context made last while it lives
    // What the last context held when it went.
    std::vector<std::string> lastTexts;
    int lastPages = 0;
    bool lastEnded = false, lastAborted = false;
    std::string lastTitle;
    int contextsMade = 0;
};
