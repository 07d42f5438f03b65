#pragma once

#include "document/lmnObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class lmnScene;

// The snapshots of the root scene that Undo and Redo step through. A snapshot is the scene's
// drawing text, but kept as one text per top-level object, and the texts of objects that did
// not change are shared with the snapshot before: moving one object of a large drawing adds
// that object's text and a few small lists, not a copy of the drawing. The lists of texts are
// themselves cut into blocks that are shared when none of their texts changed. Which objects
// changed is told by their content keys (lmnObject::contentKey), so a push writes only those.
class UndoHistory
{
public:
    // Past this many snapshots the oldest DropCount are dropped at once (501 becomes 451).
    static constexpr int MaxSnapshots = 500;
    static constexpr int DropCount = 50;

    // Restored snapshots are read with `factory`, as the drawing was.
    explicit UndoHistory(ObjectFactory factory);
    ~UndoHistory();

    // Drops the redo states, appends the scene's text, and keeps at most MaxSnapshots. The objects
    // are held weakly until the next push or restore, which may take them over.
    void push(const lmnScene &scene);
    // The text a scene was just read from, and each of its objects' own item of that text, in
    // order (see DrawingFile::Parsed).
    struct Source
    {
        std::shared_ptr<const std::string> text;
        std::vector<std::string_view> objectTexts;
    };
    // The first push of a scene just read from `source`: the items are the snapshot's texts, so
    // a large drawing is not written again for it. Any other push writes the scene as push does.
    void push(const lmnScene &scene, Source source);
    // Steps back or forward and gives the scene the new position's snapshot describes, as a new
    // scene; null (position unchanged) when there is nowhere to go. Objects of the last scene
    // pushed or restored that still hold the text they were recorded with are taken over as
    // they are (the same instances, now shared with that scene); only the others are read from
    // their text; the scene that was on the page is meant to be dropped. A snapshot that cannot
    // be read back raises ConversionError and leaves the position, and every object, as it was.
    std::shared_ptr<lmnScene> undo();
    std::shared_ptr<lmnScene> redo();
    // The scene the current position's snapshot describes, read as undo reads it: the drawing as
    // it was before a change that stopped half-way. Null before the first push.
    std::shared_ptr<lmnScene> current();

    // 1-based position of the snapshot that matches the page; 0 before the first push.
    int16_t position() const { return m_position; }
    int count() const { return static_cast<int>(m_snapshots.size()); }
    bool canUndo() const { return m_position > 1; }
    bool canRedo() const { return m_position < count(); }

    // The whole text of snapshot `index` (1-based), as the scene's Serialization gives it.
    std::string snapshotText(int index) const;
    // Bytes held by the history, each shared text and block counted once.
    size_t memoryUsed() const;

private:
    // One object's text: a string of its own, its item of the text a drawing was read from, or
    // an edit of the text it had before. Texts are shared, and told apart, by where they lie.
    struct Edit;
    struct Text
    {
        std::shared_ptr<const std::string> owner;
        std::string_view text; // all of it, unless an edit
        std::shared_ptr<const Edit> edit;
        explicit operator bool() const { return owner != nullptr || edit != nullptr; }
        const void *identity() const
        {
            return edit ? static_cast<const void *>(edit.get()) : text.data();
        }
        bool operator==(const Text &other) const
        {
            return identity() == other.identity() && text.size() == other.text.size();
        }
        // The whole text: `text`, or the edit put together in `scratch`.
        std::string_view whole(std::string &scratch) const;
    };
    // A text kept as the one before it with its middle replaced: moving an object, or giving it
    // another colour, changes a few characters of its text, and a change to every object of a
    // large drawing would otherwise keep the whole drawing's text again.
    struct Edit
    {
        Text before;
        size_t prefix = 0, suffix = 0; // of `before`, kept
        std::string middle;
        int depth = 1; // edits down to a whole text
        bool flat = false; // written without line ends, as a file's item is
    };
    // The text `now`, written where `before` (whose text is `beforeText`) was written: an edit
    // of it when that is much the smaller, else nothing.
    static std::optional<Text> editAfter(
        const Text &before, std::string_view beforeText, std::string_view now, bool flat);
    // Whether `text` was kept without line ends: a file's item, or an edit of one.
    bool isFlat(const Text &text) const;
    static constexpr size_t BlockSize = 64;
    using Block = std::vector<Text>;
    using Snapshot = std::vector<std::shared_ptr<const Block>>;

    // A top-level object of the scene the last snapshot was taken of (or restored into), with
    // its text then and the key (class and contentKey) that text was written at. The pointer is
    // identity only; the weak one gives the object back to a restore while it lives.
    struct Recorded
    {
        const lmnObject *id = nullptr;
        std::weak_ptr<lmnObject> object;
        uint64_t key = 0;
        Text text;
    };

    std::shared_ptr<lmnScene> restore(int index);
    // The objects texts[readAt[k]] describe, in that order; nullopt when a text does not read
    // back as exactly one object.
    std::optional<ObjectList> readTexts(
        const std::vector<Text> &texts, const std::vector<size_t> &readAt) const;
    std::vector<Text> textsOf(const Snapshot &snapshot) const;
    // The record of the last scene that `object`, at `index` now, was; null when it is new.
    const Recorded *recordOf(const lmnObject *object, size_t index);
    // An object of the scene being pushed whose text must be written, and its recorded text.
    struct Pending
    {
        size_t index = 0;
        Text previous;
    };
    // The texts of the objects `toWrite` names, in that order (null for one that writes nothing).
    std::vector<Text> writeTexts(
        const ObjectList &objects, const std::vector<Pending> &toWrite) const;
    // Appends the snapshot of the records, sharing blocks with the snapshot before.
    void appendSnapshot();

    ObjectFactory m_factory;
    std::vector<Snapshot> m_snapshots;
    int16_t m_position = 0;
    std::vector<Recorded> m_last;
    // The text of the file the first snapshot was read from: its items have no line ends.
    // Weak: the history may have let go of it.
    std::weak_ptr<const std::string> m_fileText;
    std::unordered_map<const lmnObject *, size_t> m_where;
    bool m_whereBuilt = false;
};
