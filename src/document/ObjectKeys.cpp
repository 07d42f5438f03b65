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
    std::vector<uint64_t> keys(objects.size());
    runForEach(objects.size(), 1024, processorCount(),
        [&](size_t i) { keys[i] = objectKey(*objects[i]); });
    return keys;
}
