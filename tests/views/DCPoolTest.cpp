/*
 * Checks how the pool selects fonts and decides which drawing context is current, using contexts
 * with fixed metrics that count what is done to them. A font is made when its description changes
 * or has been forgotten, while the text rise follows every selection. An external context comes
 * before the window's until it is cleared. Window contexts are acquired and released in pairs per
 * view, and FailedAssertions shows whether that order was kept.
 */
#include <gtest/gtest.h>

#include "document/DocTestSupport.h"
#include "views/DCPool.h"

namespace {

// A negative height asks for the character height, so Font(-20) is reported as a tmHeight of 20.
LOGFONT Font(int height)
{
    LOGFONT f{};
    f.lfHeight = height;
    f.lfWeight = FW_NORMAL;
    std::snprintf(f.lfFaceName, LF_FACESIZE, "Arial");
    return f;
}

class RecordingContext : public CFixedMetricsContext
{
public:
    int restored = 0;
    void RestoreFont() override { ++restored; }
};

using DCPoolTest = DocTest;

TEST_F(DCPoolTest, SameDescriptionMakesOneFontButUpdatesTheRise)
{
    CDCPool pool;
    auto* measuring = new CFixedMetricsContext;
    // The pool takes ownership; the raw pointer stays valid for reading the counter as long as the
    // pool keeps this context.
    pool.SetMeasuringContext(std::unique_ptr<IMeasureContext>(measuring));
    pool.SelectFont(pool.GetCurrentDC(), Font(-16), 0);
    pool.SelectFont(pool.GetCurrentDC(), Font(-16), -5);
    EXPECT_EQ(measuring->fontsMade, 1);
    EXPECT_EQ(pool.GetTextRise(), -5);
    pool.SelectFont(pool.GetCurrentDC(), Font(-20), 0);
    EXPECT_EQ(measuring->fontsMade, 2);
    EXPECT_EQ(pool.GetTextMetrics().tmHeight, 20);
    pool.ForgetFont(pool.GetCurrentDC());
    pool.SelectFont(pool.GetCurrentDC(), Font(-20), 0);
    EXPECT_EQ(measuring->fontsMade, 3);
    EXPECT_EQ(FailedAssertions(), 0);
}

TEST_F(DCPoolTest, ExternalContextWinsAndGetsItsFontBack)
{
    CDCPool pool;
    RecordingContext printer, window;
    pool.AcquireWindowDC(&window, &window);
    pool.SetDrawingToWindow(true);
    EXPECT_EQ(pool.GetCurrentDC(), &window);
    pool.SetExternalDC(&printer);
    EXPECT_EQ(pool.GetCurrentDC(), &printer);
    pool.SelectFont(&printer, Font(-30), 0);
    pool.SelectFont(&printer, Font(-40), 0);
    pool.ClearExternalDC();
    // Two fonts were selected into the printer, but its own font is given back once, on clearing.
    EXPECT_EQ(printer.restored, 1);
    EXPECT_EQ(pool.GetCurrentDC(), &window);
    pool.SetDrawingToWindow(false);
    pool.ReleaseWindowDC(&window);
    EXPECT_EQ(FailedAssertions(), 0);
}

TEST_F(DCPoolTest, WindowContextNestsPerViewAndIsTakenOverByAnother)
{
    CDCPool pool;
    CFixedMetricsContext a, b;
    int viewA = 0, viewB = 0;
    pool.AcquireWindowDC(&viewA, &a);
    pool.AcquireWindowDC(&viewA, &a);
    EXPECT_EQ(pool.GetNestingCount(), 2);
    pool.ReleaseWindowDC(&viewA);
    EXPECT_EQ(pool.GetOwningView(), &viewA);
    pool.ReleaseWindowDC(&viewA);
    EXPECT_EQ(pool.GetOwningView(), nullptr);
    EXPECT_EQ(FailedAssertions(), 0);

    pool.AcquireWindowDC(&viewA, &a);
    // The count restarts at 1 for B, so a single release is enough afterwards.
    pool.AcquireWindowDC(&viewB, &b); // A never released: reported and repaired
    EXPECT_EQ(FailedAssertions(), 1);
    EXPECT_EQ(pool.GetOwningView(), &viewB);
    EXPECT_EQ(pool.GetNestingCount(), 1);
    pool.ReleaseWindowDC(&viewB);
}

} // namespace
