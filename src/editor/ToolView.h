#pragma once

#include <cstdint>
#include <string>

class Canvas;

// What the tool dispatch needs of the widget that shows the page: the page the tools draw
// their feedback on (and hand to the shape tools), the pointer and the status text. Everything
// else the dispatch tells as signals, and changes and repaints go through the editor. The
// canvas widget implements it; tests implement it over an image.
class ToolView
{
public:
    // Pointer pictures are the ImageMouse indexes 0 to 19; these two stand for the system's
    // diagonal sizing pointers shown over the corner handles.
    static constexpr int16_t SizeNwSePointer = -1;
    static constexpr int16_t SizeNeSwPointer = -2;

    virtual ~ToolView() = default;

    // The page's feedback layer, in canvas pixels.
    virtual Canvas &page() = 0;
    virtual void setPointer(int16_t picture) = 0;
    // A status text: tool hints and drag read-outs (MsgControl).
    virtual void MsgControl(const std::string &text) = 0;
};
