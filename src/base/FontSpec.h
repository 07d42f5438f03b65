#pragma once

#include <cstdint>
#include <string>

// A font as the text tool, the edit-text dialog and the symbol picker pass it around.
struct FontSpec
{
    std::string Name = "Arial";
    float Size = 20; // points; may hold a fraction until the dialog rounds it
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    int16_t Weight = 400; // 400 normal, 700 bold
    int16_t Charset = 0;

    bool operator==(const FontSpec &) const = default;
};
