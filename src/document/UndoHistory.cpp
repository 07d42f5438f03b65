#include "document/UndoHistory.h"

#include "document/DrawingFile.h"
#include "document/lmnScene.h"

#include <unordered_set>

UndoHistory::UndoHistory(ObjectFactory factory)
    : m_factory(factory)
{ }
UndoHistory::~UndoHistory() = default;

UndoHistory::Text UndoHistory::textOf(const lmnObject &object, size_t index, std::string &scratch)
{
    scratch.clear();
    object.appendSerialization(scratch);
    if (scratch.empty())
        return nullptr; // writes nothing, so a restore would not bring it back either
    Text previous;
    if (index < m_lastObjects.size() && m_lastObjects[index] == &object) {
        previous = m_lastTexts[index];
    } else {
        // Objects were inserted, removed or restacked: find this one by identity. The map is
        // built once per push, on the first object that is not where it was.
        if (!m_whereBuilt) {
            m_where.clear();
            for (size_t i = 0; i < m_lastObjects.size(); ++i)
                m_where.emplace(m_lastObjects[i], i);
            m_whereBuilt = true;
        }
        if (auto it = m_where.find(&object); it != m_where.end())
            previous = m_lastTexts[it->second];
    }
    // Identity only proposes a candidate (an address may have been reused); the text decides.
    if (previous && *previous == scratch)
        return previous;
    return std::make_shared<const std::string>(scratch);
}

void UndoHistory::push(const lmnScene &scene)
{
    while (count() > m_position)
        m_snapshots.pop_back();

    const ObjectList &objects = scene.SceneObjects();
    std::vector<const lmnObject *> objectsNow;
    std::vector<Text> textsNow;
    objectsNow.reserve(objects.size());
    textsNow.reserve(objects.size());
    std::string scratch;
    m_whereBuilt = false;
    for (size_t i = 0; i < objects.size(); ++i) {
        objectsNow.push_back(objects[i].get());
        textsNow.push_back(textOf(*objects[i], i, scratch));
    }

    const Snapshot *before = m_snapshots.empty() ? nullptr : &m_snapshots.back();
    Snapshot snapshot;
    Block block;
    block.reserve(BlockSize);
    auto closeBlock = [&] {
        const size_t k = snapshot.size();
        if (before && k < before->size() && *(*before)[k] == block)
            snapshot.push_back((*before)[k]);
        else
            snapshot.push_back(std::make_shared<const Block>(block));
        block.clear();
    };
    for (const Text &text : textsNow) {
        if (!text)
            continue;
        block.push_back(text);
        if (block.size() == BlockSize)
            closeBlock();
    }
    if (!block.empty())
        closeBlock();
    snapshot.shrink_to_fit();

    m_snapshots.push_back(std::move(snapshot));
    if (count() > MaxSnapshots)
        m_snapshots.erase(m_snapshots.begin(), m_snapshots.begin() + DropCount);
    m_position = static_cast<int16_t>(count());
    m_lastObjects = std::move(objectsNow);
    m_lastTexts = std::move(textsNow);
}

std::string UndoHistory::snapshotText(int index) const
{
    const Snapshot &snapshot = m_snapshots.at(static_cast<size_t>(index - 1));
    size_t size = 16;
    for (const auto &block : snapshot)
        for (const Text &text : *block)
            size += text->size() + 4;
    std::string out;
    out.reserve(size);
    out += "Scene(";
    for (const auto &block : snapshot)
        for (const Text &text : *block) {
            out += "\r\n  ";
            out += *text;
        }
    out += "\r\n  )";
    return out;
}

std::shared_ptr<lmnScene> UndoHistory::restore(int index)
{
    auto scene = DrawingFile::SceneFromSnapshot(snapshotText(index), m_factory);
    rememberObjects(*scene, m_snapshots[static_cast<size_t>(index - 1)]);
    return scene;
}

void UndoHistory::rememberObjects(const lmnScene &scene, const Snapshot &snapshot)
{
    m_lastObjects.clear();
    m_lastTexts.clear();
    std::vector<Text> texts;
    for (const auto &block : snapshot)
        texts.insert(texts.end(), block->begin(), block->end());
    const ObjectList &objects = scene.SceneObjects();
    // Each text reads back as one object; if not, the next push simply shares less.
    if (objects.size() != texts.size())
        return;
    for (const ObjectPtr &object : objects)
        m_lastObjects.push_back(object.get());
    m_lastTexts = std::move(texts);
}

std::shared_ptr<lmnScene> UndoHistory::undo()
{
    if (!canUndo())
        return nullptr;
    auto scene = restore(m_position - 1);
    --m_position;
    return scene;
}

std::shared_ptr<lmnScene> UndoHistory::redo()
{
    if (!canRedo())
        return nullptr;
    auto scene = restore(m_position + 1);
    ++m_position;
    return scene;
}

size_t UndoHistory::memoryUsed() const
{
    // Rough per-allocation overheads: a make_shared control block with its string, and a block.
    constexpr size_t textOverhead = sizeof(std::string) + 16;
    constexpr size_t blockOverhead = sizeof(Block) + 16;
    std::unordered_set<const void *> seen;
    size_t bytes = 0;
    for (const Snapshot &snapshot : m_snapshots) {
        bytes += snapshot.capacity() * sizeof(Snapshot::value_type);
        for (const auto &block : snapshot) {
            if (!seen.insert(block.get()).second)
                continue;
            bytes += blockOverhead + block->capacity() * sizeof(Text);
            for (const Text &text : *block)
                if (seen.insert(text.get()).second)
                    bytes += textOverhead + text->capacity();
        }
    }
    return bytes;
}
