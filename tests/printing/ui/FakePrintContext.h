/*
 * A test sets the public fields to choose the paper size and the verdict on the margins, then
 * reads marginChecks to see how often the margins were computed. Starting a job, measuring or
 * turning a page is refused, so no output can come from it. The environment is the caller's own,
 * handed through unchanged.
 */
#pragma once
// A print context that only answers what the print dialog asks of it: the paper's size and
// whether the margins fit.

#include "elements/PrintContext.h"

class CFakePrintContext : public CPrintContext
{
public:
    explicit CFakePrintContext(CPrintEnvironment& environment) : m_environment(environment) {}

    // The answer ComputeMargins gives; it can be changed between two calls.
    bool marginsFit = true;
    int marginChecks = 0;
    float paperHeight = 11.0f, paperWidth = 8.5f;

    bool StartJob(const char*, bool, bool) override { return false; }
    bool StartMeasure(bool) override { return false; }
    bool NewPage() override { return false; }
    bool EnsureSpace() override { return false; }
    bool PadItemHeight(int) override { return true; }
    bool AdvanceParagraph(bool) override { return false; }
    bool EndJob() override { return false; }
    void Abort() override {}
    IDrawContext& GetDC() override { return m_dc; }
    bool IsPageVisible() const override { return true; }
    int GetPageCount() const override { return 0; }
    int GetShownPage() const override { return 1; }
    void SetShownPage(int) override {}
    bool IsPreview() const override { return false; }
    bool IsMeasuring() const override { return true; }
    RECT GetBodyRect() const override { return {}; }
    const LOGFONT& GetBodyFont() const override { return m_font; }
    CPrintEnvironment& GetEnvironment() override { return m_environment; }
    POINT ScreenToDevice(POINT point) const override { return point; }
    RECT ScreenToDevice(const RECT& rect) const override { return rect; }
    // The default paper at 96 pixels per inch: 8.5 x 96 = 816 and 11 x 96 = 1056. It does not
    // follow paperWidth and paperHeight when a test changes them.
    SIZE GetPageSizeOnScreen() override { return {816, 1056}; }
    // The height comes before the width in the parameters.
    bool GetPaperSizeInches(float& height, float& width) override
    {
        height = paperHeight;
        width = paperWidth;
        return true;
    }
    // Counts the call whatever the answer, and clears the margins even when they do not fit.
    bool ComputeMargins(RECT& margins, bool) override
    {
        ++marginChecks;
        margins = {};
        return marginsFit;
    }

private:
    // Held by reference, so the environment has to outlive this context.
    CPrintEnvironment& m_environment;
    CRecordingDrawContext m_dc;
    LOGFONT m_font{};
};
