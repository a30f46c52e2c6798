#include <gtest/gtest.h>

#include "support/HeldInput.h"
#include "support/TestDisplay.h"

int main(int argc, char** argv)
{
    UseTestDisplay(); // the started programs inherit it
    testing::InitGoogleTest(&argc, argv);
    if (!GTEST_FLAG_GET(list_tests)) // test discovery runs at build time, without a display
        ReleaseHeldInput();
    return RUN_ALL_TESTS();
}
