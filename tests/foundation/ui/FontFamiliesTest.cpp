#include "foundation/ui/FontFamilies.h"

#include <gtest/gtest.h>

#include "foundation/LogFont.h"

// The fonts the setup script installs: Liberation (TrueType outlines), DejaVu Sans Mono (fixed pitch).
TEST(FontFamilies, InstalledFamiliesAreListedWithFormatAndPitch)
{
    const auto liberation = ListInstalledFonts("Liberation Sans");
    ASSERT_FALSE(liberation.empty());
    EXPECT_TRUE(liberation.front().trueType);
    EXPECT_EQ(liberation.front().pitchAndFamily, VARIABLE_PITCH);
    const auto mono = ListInstalledFonts("DejaVu Sans Mono");
    ASSERT_FALSE(mono.empty());
    EXPECT_EQ(mono.front().pitchAndFamily, FIXED_PITCH);
    EXPECT_TRUE(ListInstalledFonts("No Such Family 1234").empty());
}
