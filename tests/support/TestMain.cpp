#include "support/RuntimeTree.hpp"
#include "widgets/RenderContext.hpp"

#include <gtest/gtest.h>

// Every test sees the program's one font, as the program does after start-up.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    fonts.clear();
    fonts.emplace_back();
    fonts[0].loadFromFile(testsupport::sourcePath("resources/fonts/arial.ttf"));
    return RUN_ALL_TESTS();
}
