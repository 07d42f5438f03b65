#include "document/lmnObject.h"

std::string lmnObject::Serialization() const
{
    std::string out;
    appendSerialization(out);
    return out;
}
