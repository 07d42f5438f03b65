#pragma once

#include "document/lmnObject.h"

// What a shape object being built on the page needs of the editor: a place for the finished
// object. The editor implements it; the shape classes know nothing more of it.
class ShapeHost
{
public:
    // The finished shape (the shape object itself, not its inner path) joins the drawing on top,
    // as one undoable change; the tool that built it ends.
    virtual void AddFinishedObject(const ObjectPtr &obj) = 0;
    // The shape ended with nothing to add (a box finished before it was drawn): the tool ends
    // and the drawing stays as it was.
    virtual void DropUnfinishedObject(const ObjectPtr &obj) = 0;

protected:
    ~ShapeHost() = default;
};
