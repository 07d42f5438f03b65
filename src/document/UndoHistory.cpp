#include "document/UndoHistory.h"

#include "base/ParallelTasks.h"
#include "document/DrawingFile.h"
#include "document/ObjectKeys.h"
#include "document/lmnScene.h"
#include "document/lmnStuff.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

UndoHistory::UndoHistory(ObjectFactory factory)
    : m_factory(factory)
{ }
UndoHistory::~UndoHistory() = default;

const UndoHistory::Recorded *UndoHistory::recordOf(const lmnObject *object, size_t index)
{
    if (index < m_last.size() && m_last[index].id == object)
        return &m_last[index];
    // Objects were inserted, removed or restacked: find this one by identity. The map is built
    // once per push, on the first object that is not where it was.
    if (!m_whereBuilt) {
        m_where.clear();
        for (size_t i = 0; i < m_last.size(); ++i)
            m_where.emplace(m_last[i].id, i);
        m_whereBuilt = true;
    }
    if (auto it = m_where.find(object); it != m_where.end())
        return &m_last[it->second];
    return nullptr;
}

std::string_view UndoHistory::Text::whole(std::string &scratch) const
{
    if (!edit)
        return text;
    std::string base;
    const std::string_view before = edit->before.whole(base);
    scratch.clear();
    scratch.reserve(edit->prefix + edit->middle.size() + edit->suffix);
    scratch.append(before.substr(0, edit->prefix));
    scratch.append(edit->middle);
    scratch.append(before.substr(before.size() - edit->suffix));
    return scratch;
}

std::optional<UndoHistory::Text> UndoHistory::editAfter(
    const Text &before, std::string_view beforeText, std::string_view now, bool flat)
{
    // Edits stack only so deep, so that putting a text together stays cheap.
    constexpr int kDeepest = 4;
    const size_t shorter = std::min(beforeText.size(), now.size());
    // Eight characters at a time while they agree: a drag of a million objects compares each
    // object's whole text with the one before.
    auto word = [](const char *at) {
        uint64_t w;
        std::memcpy(&w, at, sizeof w);
        return w;
    };
    size_t prefix = 0;
    while (prefix + 8 <= shorter && word(beforeText.data() + prefix) == word(now.data() + prefix))
        prefix += 8;
    while (prefix < shorter && beforeText[prefix] == now[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix + 8 <= shorter - prefix
        && word(beforeText.data() + beforeText.size() - suffix - 8)
            == word(now.data() + now.size() - suffix - 8))
        suffix += 8;
    while (suffix < shorter - prefix
        && beforeText[beforeText.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    const size_t middle = now.size() - prefix - suffix;
    const int depth = before.edit ? before.edit->depth + 1 : 1;
    if (!before || depth > kDeepest || middle + sizeof(Edit) >= now.size() / 2)
        return std::nullopt;
    auto edit = std::make_shared<const Edit>(
        Edit { before, prefix, suffix, std::string(now.substr(prefix, middle)), depth, flat });
    return Text { nullptr, {}, std::move(edit) };
}

bool UndoHistory::isFlat(const Text &text) const
{
    if (text.edit)
        return text.edit->flat;
    // Compared by owner, which stays apart from any other while the weak pointer lives.
    return text.owner && !m_fileText.owner_before(text.owner)
        && !text.owner.owner_before(m_fileText);
}

std::vector<UndoHistory::Text> UndoHistory::writeTexts(
    const ObjectList &objects, const std::vector<Pending> &toWrite) const
{
    // Writing the objects' texts is most of a push that follows a change to many of them: the
    // texts are written in parts, on every core. Each object is only read.
    constexpr size_t kPart = 1024;
    std::vector<Text> texts(toWrite.size());
    const int parts = int((toWrite.size() + kPart - 1) / kPart);
    runTasks(parts, processorCount(), [&](int part) {
        std::string scratch, previous, flat;
        const size_t end = std::min(toWrite.size(), (size_t(part) + 1) * kPart);
        for (size_t k = size_t(part) * kPart; k < end; ++k) {
            const Pending &p = toWrite[k];
            scratch.clear();
            objects[p.index]->appendSerialization(scratch);
            if (scratch.empty())
                continue; // writes nothing, so a restore would not bring it back either
            const std::string_view before
                = p.previous ? p.previous.whole(previous) : std::string_view();
            // A text first kept as a file's item has no line ends (reading takes them out):
            // what it became is compared, and kept, the same way.
            std::string_view now = scratch;
            const bool flatten = p.previous && isFlat(p.previous);
            if (flatten) {
                // Every character is written and only those kept move the end on: a
                // drag of a million objects passes hundreds of megabytes through here.
                flat.resize(scratch.size());
                char *out = flat.data();
                for (const char c : scratch) {
                    *out = c;
                    out += c != '\r' && c != '\n';
                }
                flat.resize(size_t(out - flat.data()));
                now = flat;
            }
            if (p.previous && before == now) {
                texts[k] = p.previous;
            } else if (std::optional<Text> edit = editAfter(p.previous, before, now, flatten)) {
                texts[k] = std::move(*edit);
            } else {
                auto own = std::make_shared<const std::string>(scratch);
                texts[k] = { own, *own, nullptr };
            }
        }
    });
    return texts;
}

void UndoHistory::push(const lmnScene &scene)
{
    while (count() > m_position)
        m_snapshots.pop_back();

    const ObjectList &objects = scene.SceneObjects();
    const std::vector<uint64_t> keys = objectKeys(objects);
    m_whereBuilt = false;
    const bool sameObjects = objects.size() == m_last.size()
        && std::equal(objects.begin(), objects.end(), m_last.begin(),
            [](const ObjectPtr &object, const Recorded &r) { return object.get() == r.id; });
    // The objects whose text must be written, each with the text it had when last recorded.
    // Identity only proposes a candidate (an address may have been reused); the key, or else
    // the text, decides. An equal key stands for an equal text, so the object is not written.
    // The records change only once every text is written.
    std::vector<Pending> toWrite;
    if (sameObjects) {
        // The common case, an edit of objects in place: the records are brought up to date
        // where they are, and those whose key did not move are not touched at all.
        for (size_t i = 0; i < objects.size(); ++i)
            if (keys[i] != m_last[i].key)
                toWrite.push_back({ i, m_last[i].text });
        std::vector<Text> texts = writeTexts(objects, toWrite);
        for (size_t k = 0; k < toWrite.size(); ++k) {
            Recorded &r = m_last[toWrite[k].index];
            r.text = std::move(texts[k]);
            r.key = keys[toWrite[k].index];
            r.object = objects[toWrite[k].index]; // an address may have been reused
        }
    } else {
        std::vector<Recorded> now;
        now.reserve(objects.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            const Recorded *previous = recordOf(objects[i].get(), i);
            Text text;
            if (previous && previous->key == keys[i])
                text = previous->text;
            else
                toWrite.push_back({ i, previous ? previous->text : Text {} });
            now.push_back({ objects[i].get(), objects[i], keys[i], std::move(text) });
        }
        std::vector<Text> texts = writeTexts(objects, toWrite);
        for (size_t k = 0; k < toWrite.size(); ++k)
            now[toWrite[k].index].text = std::move(texts[k]);
        m_last = std::move(now);
    }
    appendSnapshot();
}

void UndoHistory::push(const lmnScene &scene, Source source)
{
    const ObjectList &objects = scene.SceneObjects();
    if (!m_snapshots.empty() || !source.text || source.objectTexts.size() != objects.size()) {
        push(scene);
        return;
    }
    const std::vector<uint64_t> keys = objectKeys(objects);
    m_fileText = source.text;
    m_last.clear();
    m_last.reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        m_last.push_back({ objects[i].get(), objects[i], keys[i],
            Text { source.text, source.objectTexts[i], nullptr } });
    m_whereBuilt = false;
    appendSnapshot();
}

void UndoHistory::appendSnapshot()
{
    // Blocks whose texts are all those of the snapshot before, in order, are shared with it.
    const Snapshot *before = m_snapshots.empty() ? nullptr : &m_snapshots.back();
    Snapshot snapshot;
    std::vector<const Text *> pending;
    pending.reserve(BlockSize);
    auto closeBlock = [&] {
        const size_t k = snapshot.size();
        const bool same = before && k < before->size() && (*before)[k]->size() == pending.size()
            && std::equal(pending.begin(), pending.end(), (*before)[k]->begin(),
                [](const Text *mine, const Text &theirs) { return *mine == theirs; });
        if (same) {
            snapshot.push_back((*before)[k]);
        } else {
            Block block;
            block.reserve(pending.size());
            for (const Text *text : pending)
                block.push_back(*text);
            snapshot.push_back(std::make_shared<const Block>(std::move(block)));
        }
        pending.clear();
    };
    for (const Recorded &object : m_last) {
        if (!object.text)
            continue;
        pending.push_back(&object.text);
        if (pending.size() == BlockSize)
            closeBlock();
    }
    if (!pending.empty())
        closeBlock();
    snapshot.shrink_to_fit();

    m_snapshots.push_back(std::move(snapshot));
    if (count() > MaxSnapshots)
        m_snapshots.erase(m_snapshots.begin(), m_snapshots.begin() + DropCount);
    m_position = static_cast<int16_t>(count());
}

std::vector<UndoHistory::Text> UndoHistory::textsOf(const Snapshot &snapshot) const
{
    std::vector<Text> texts;
    for (const auto &block : snapshot)
        texts.insert(texts.end(), block->begin(), block->end());
    return texts;
}

std::string UndoHistory::snapshotText(int index) const
{
    const Snapshot &snapshot = m_snapshots.at(static_cast<size_t>(index - 1));
    std::string out = "Scene(";
    std::string scratch;
    for (const auto &block : snapshot)
        for (const Text &text : *block) {
            out += "\r\n  ";
            out += text.whole(scratch);
        }
    out += "\r\n  )";
    return out;
}

std::optional<ObjectList> UndoHistory::readTexts(
    const std::vector<Text> &texts, const std::vector<size_t> &readAt) const
{
    // After a change to many objects, reading their texts is most of an Undo: the texts are
    // read in parts, on every core. Reading touches nothing but the objects it makes.
    constexpr size_t kMinPart = 256;
    const int threads = processorCount();
    const size_t parts = std::clamp<size_t>(readAt.size() / kMinPart, 1, size_t(threads) * 4);
    std::vector<ObjectList> read(parts);
    runTasks(int(parts), threads, [&](int part) {
        const size_t first = readAt.size() * size_t(part) / parts;
        const size_t last = readAt.size() * size_t(part + 1) / parts;
        // Each text is read where it lies, as the scene's text would read it (control
        // characters blanked), without putting the texts together first.
        lmnScene reader(m_factory);
        std::string whole, cleaned;
        ObjectList &objects = read[size_t(part)];
        objects.reserve(last - first);
        for (size_t k = first; k < last; ++k) {
            std::string_view text = texts[readAt[k]].whole(whole);
            if (lmnStuff::HasControlChars(text)) {
                cleaned.assign(text);
                lmnStuff::BlankControlCharsInPlace(cleaned);
                text = cleaned;
            }
            reader.readSceneText(text, 0, true);
            if (reader.SceneObjects().size() != 1)
                return; // the part comes short: the whole snapshot is read instead
            objects.push_back(std::move(reader.SceneObjects().front()));
        }
    });
    ObjectList objects;
    objects.reserve(readAt.size());
    for (size_t part = 0; part < parts; ++part) {
        const size_t expected = readAt.size() * (part + 1) / parts - readAt.size() * part / parts;
        if (read[part].size() != expected)
            return std::nullopt;
        for (ObjectPtr &object : read[part])
            objects.push_back(std::move(object));
    }
    return objects;
}

std::shared_ptr<lmnScene> UndoHistory::restore(int index)
{
    const std::vector<Text> texts = textsOf(m_snapshots[static_cast<size_t>(index - 1)]);
    ObjectList objects(texts.size());
    std::vector<uint64_t> keys(texts.size());

    // Texts the last scene's objects still hold are taken over with those objects: the record
    // at the same place first, else any record of the same shared text, each record once.
    std::vector<char> taken(m_last.size(), 0);
    std::unordered_map<const void *, size_t> byText;
    bool byTextBuilt = false;
    auto recordFor = [&](size_t i) -> size_t {
        if (i < m_last.size() && m_last[i].text == texts[i] && !taken[i])
            return i;
        if (!byTextBuilt) {
            for (size_t j = 0; j < m_last.size(); ++j)
                if (m_last[j].text)
                    byText.emplace(m_last[j].text.identity(), j);
            byTextBuilt = true;
        }
        auto it = byText.find(texts[i].identity());
        return it == byText.end() || taken[it->second] || !(m_last[it->second].text == texts[i])
            ? m_last.size()
            : it->second;
    };
    std::vector<size_t> readAt;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (const size_t r = recordFor(i); r < m_last.size()) {
            // An object edited since it was recorded no longer holds that text.
            if (ObjectPtr object = m_last[r].object.lock();
                object && objectKey(*object) == m_last[r].key) {
                taken[r] = 1;
                objects[i] = std::move(object);
                keys[i] = m_last[r].key;
                continue;
            }
        }
        readAt.push_back(i);
    }

    auto scene = std::make_shared<lmnScene>(m_factory);
    if (!readAt.empty()) {
        std::optional<ObjectList> read = readTexts(texts, readAt);
        if (!read) {
            // Some text did not read back as one object: read the whole snapshot as it is, and
            // let the next push share less.
            scene = DrawingFile::SceneFromSnapshot(snapshotText(index), m_factory);
            m_last.clear();
            return scene;
        }
        for (size_t k = 0; k < readAt.size(); ++k) {
            keys[readAt[k]] = objectKey(*(*read)[k]);
            objects[readAt[k]] = std::move((*read)[k]);
        }
    }

    // Nothing was changed before the texts read: a text that does not read leaves the page as
    // it was. The objects taken over come as read, with nothing selected.
    std::vector<Recorded> now;
    now.reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->Selected())
            objects[i]->setSelected(false);
        now.push_back({ objects[i].get(), objects[i], keys[i], texts[i] });
    }
    m_last = std::move(now);
    scene->SceneObjects() = std::move(objects);
    return scene;
}

std::shared_ptr<lmnScene> UndoHistory::undo()
{
    if (!canUndo())
        return nullptr;
    auto scene = restore(m_position - 1);
    --m_position;
    return scene;
}

std::shared_ptr<lmnScene> UndoHistory::current()
{
    return m_position > 0 ? restore(m_position) : nullptr;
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
    constexpr size_t editOverhead = sizeof(Edit) + 16;
    std::unordered_set<const void *> seen;
    size_t bytes = 0;
    // A text and, for an edit, the texts it was made from (which may be no snapshot's now).
    auto count = [&](const Text *text) {
        for (; text; text = text->edit ? &text->edit->before : nullptr) {
            if (text->edit) {
                if (!seen.insert(text->edit.get()).second)
                    return;
                bytes += editOverhead + text->edit->middle.capacity();
            } else if (text->owner && seen.insert(text->owner.get()).second) {
                bytes += textOverhead + text->owner->capacity();
            }
        }
    };
    for (const Snapshot &snapshot : m_snapshots) {
        bytes += snapshot.capacity() * sizeof(Snapshot::value_type);
        for (const auto &block : snapshot) {
            if (!seen.insert(block.get()).second)
                continue;
            bytes += blockOverhead + block->capacity() * sizeof(Text);
            for (const Text &text : *block)
                count(&text);
        }
    }
    return bytes;
}
