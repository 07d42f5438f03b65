#include "document/lmnObject.h"

#include "document/ContentKey.h"

std::string lmnObject::Serialization() const
{
    std::string out;
    appendSerialization(out);
    return out;
}

uint64_t lmnObject::contentKey() const
{
    ContentKey key;
    key.add(Serialization());
    return key.value();
}
