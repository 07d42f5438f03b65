#pragma once

// Window sizes were designed in twips; 15 twips make a pixel.
constexpr int twips(int value)
{
    return value / 15;
}
