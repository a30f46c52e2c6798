#include <gtest/gtest.h>

#include "support/TestDisplay.h"

int main(int argc, char** argv)
{
    UseTestDisplay(); // the started programs inherit it
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
