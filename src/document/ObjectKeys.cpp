#include "document/ObjectKeys.h"

#include "base/ParallelTasks.h"
#include "document/ContentKey.h"

#include <algorithm>
#include <typeinfo>

uint64_t objectKey(const lmnObject &object)
{
    // (Were one class to have two type_info objects, that would only cost a rewrite or a
    // repaint.)
    ContentKey key;
    key.add(reinterpret_cast<uintptr_t>(&typeid(object)));
    key.add(object.contentKey());
    return key.value();
}

std::vector<uint64_t> objectKeys(const ObjectList &objects)
{
    // Reading an object's values changes nothing, so the parts need no lock.
    constexpr size_t kPart = 1024;
    std::vector<uint64_t> keys(objects.size());
    const size_t parts = (objects.size() + kPart - 1) / kPart;
    runTasks(int(parts), processorCount(), [&](int part) {
        const size_t end = std::min(objects.size(), size_t(part + 1) * kPart);
        for (size_t i = size_t(part) * kPart; i < end; ++i)
            keys[i] = objectKey(*objects[i]);
    });
    return keys;
}
