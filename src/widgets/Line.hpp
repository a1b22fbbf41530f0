#pragma once

#include "widgets/Colour.hpp"

/// A thick straight stroke between two points.
struct Line {
    float x1 = 0;
    float y1 = 0;
    float x2 = 0;
    float y2 = 0;
    float thickness = 1;
    Colour colour{30, 30, 30, 255};
};
