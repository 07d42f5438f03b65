/*
 * Keeps an ordered list of drawing objects, bottom first, and reads, writes, draws, selects and
 * restacks them. Text comes in through readItems, which cuts off one item at a time with
 * lmnStuff::SplitToken and builds either a nested scene or whatever the factory makes of the
 * keyword. A large checked text is cut in two, read on two threads and joined in order. Writing
 * goes through writeSerialization, which recurses into nested scenes by way of
 * appendSerialization. Selection state lives twice, as a flag on the object and in a caller's
 * list.
 */
#include "document/lmnScene.h"

#include "document/BandDrawing.h"

#include "base/ConversionError.h"
#include "base/MemoryGuard.h"
#include "base/ParallelTasks.h"
#include "document/ContentKey.h"
#include "document/lmnStuff.h"
#include "render/HitTest.h"
#include "render/Region.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <exception>
#include <typeinfo>

lmnScene::lmnScene(ObjectFactory objectFactory)
    : PropertyHolder(ObjectProperties::zero())
    , m_factory(objectFactory)
{ }

void lmnScene::appendSerialization(std::string &out) const
{
    writeSerialization(out, 0, {});
}

uint64_t lmnScene::contentKey() const
{
    // A scene writes its children only, not its own properties.
    ContentKey key;
    key.add(m_SceneObjects.size());
    for (const ObjectPtr &child : m_SceneObjects) {
        // The address of the type_info tells apart children of different classes with equal
        // contents. It holds for one run of the program, so a key must not be stored and compared
        // in another.
        key.add(reinterpret_cast<uintptr_t>(&typeid(*child)));
        key.add(child->contentKey());
    }
    return key.value();
}

void lmnScene::writeSerialization(
    std::string &out, size_t chunkSize, const std::function<void(std::string &)> &flush) const
{
    out += "Scene(";
    for (const ObjectPtr &child : m_SceneObjects) {
        out += "\r\n  ";
        child->appendSerialization(out);
        // Checked after a whole child, so a piece can exceed chunkSize by that child's text. flush
        // has to empty out itself, or it is called again after the next child; the closing bracket
        // is left for the caller to write.
        if (flush && out.size() >= chunkSize)
            flush(out);
    }
    out += "\r\n  )";
}

void lmnScene::setSerialization(std::string_view text)
{
    readSceneText(text, 0, false);
}

void lmnScene::readSceneText(std::string_view text, int depth, bool alreadyBlanked,
    const std::function<void(const char *)> &readUpTo)
{
    // The outermost scene has depth 0, so depth 200 is still read and 201 throws, before the old
    // children are dropped.
    if (depth > MaxNesting)
        throw ConversionError(vberr::NestingTooDeep, vberr::description(vberr::NestingTooDeep));
    // Declared out here because the views readItems works on point into it until the method ends.
    std::string cleaned;
    if (!alreadyBlanked) {
        cleaned.assign(text);
        lmnStuff::BlankControlCharsInPlace(cleaned);
        text = cleaned;
    }
    m_SceneObjects.clear();
    readItems(text, depth, m_SceneObjects, readUpTo);
}

void lmnScene::readItems(std::string_view text, int depth, ObjectList &into,
    const std::function<void(const char *)> &readUpTo,
    std::vector<std::string_view> *itemTexts) const
{
    std::string_view keyword, arguments;
    // SplitToken takes at least the first item off text each round, so the loop ends even on
    // unbalanced brackets, where the last item takes all that is left.
    while (!text.empty()) {
        memoryguard::check();
        if (readUpTo)
            readUpTo(text.data());
        const char *itemStart = text.data();
        lmnStuff::SplitToken(text, keyword, arguments);
        // Called once an object is in the list, so skipped items leave no entry and the texts line
        // up with the objects appended.
        auto itemRead = [&] {
            if (!itemTexts)
                return;
            std::string_view item(itemStart, size_t(text.data() - itemStart));
            while (!item.empty() && static_cast<unsigned char>(item.front()) <= ' ')
                item.remove_prefix(1);
            while (!item.empty() && static_cast<unsigned char>(item.back()) <= ' ')
                item.remove_suffix(1);
            itemTexts->push_back(item);
        };
        if (keyword == "Scene") {
            auto scene = std::make_shared<lmnScene>(m_factory);
            // Appended before it is read, so that what a failed read got so far stays visible.
            into.push_back(scene);
            scene->readSceneText(arguments, depth + 1, true);
            scene->MakeTransformation(1.0f);
            itemRead();
            continue;
        }
        ObjectPtr object = m_factory ? m_factory(keyword) : nullptr;
        if (!object)
            continue;
        // Read before it is appended, unlike a scene: if this throws, the faulty object does not
        // reach the list.
        object->setSerialization(arguments);
        // Display points at the drawing's own scale; a view draws them at its zoom.
        object->MakeTransformation(1.0f);
        into.push_back(std::move(object));
        itemRead();
    }
}

namespace {

// Below this much text a second thread costs more than it saves.
constexpr size_t kSplitText = size_t(256) << 10;

// Where the first item ending at or after the middle of `text` ends (just past its closing
// bracket); the text's size when no item ends there, or when the brackets do not pair up
// all through (the reader checks them only so deep), which is then read from the start.
size_t middleItemEnd(std::string_view text)
{
    // Example: for "A(1)B(2)" n is 8 and middle is 4; the bracket at index 3 brings the depth to 0
    // with at + 1 = 4, so the cut is 4 and the halves are "A(1)" and "B(2)".
    const size_t n = text.size();
    const size_t middle = n / 2;
    size_t cut = n;
    long depth = 0;
    auto step = [&](size_t at) {
        const char c = text[at];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // A closing bracket without an opening one stops the scan; the caller then gets n and
            // reads the text in one go.
            if (--depth < 0)
                return false;
            // The first match sets cut, yet the scan goes on to the end, since a later mismatch
            // must still cancel the split.
            if (depth == 0 && at + 1 >= middle && cut == n)
                cut = at + 1;
        }
        return true;
    };
    // Sixteen bytes at a time, by the running depth inside them, where none takes the depth
    // below zero, nor to zero at a closing bracket past the middle before the cut is found.
    const char *data = text.data();
    const __m128i one = _mm_set1_epi8(1);
    size_t at = 0;
    for (; at + 16 <= n; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
        const __m128i closes = _mm_cmpeq_epi8(block, _mm_set1_epi8(')'));
        __m128i sum = _mm_sub_epi8(_mm_and_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('(')), one),
            _mm_and_si128(closes, one));
        // Adding the vector to itself shifted by 1, 2, 4 and 8 bytes turns the steps into running
        // sums: byte k ends up with the sum of bytes 0 to k. For "(()" the steps 1, 1, -1 become
        // 1, 2, 1.
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 1));
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 2));
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 4));
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 8));
        // Sixteen bytes can lower the depth by at most 16, so from 17 up it cannot reach 0 in this
        // block, and the top byte, the block's total, is enough. For smaller depths the levels lie
        // between -16 and 32, which fits a signed byte.
        if (depth > 16) {
            depth += static_cast<int8_t>(_mm_extract_epi16(sum, 7) >> 8);
            continue;
        }
        const __m128i level = _mm_add_epi8(sum, _mm_set1_epi8(static_cast<char>(depth)));
        const bool below = _mm_movemask_epi8(_mm_cmplt_epi8(level, _mm_setzero_si128())) != 0;
        const bool cutHere = cut == n && at + 16 >= middle
            && _mm_movemask_epi8(_mm_and_si128(closes, _mm_cmpeq_epi8(level, _mm_setzero_si128())))
                != 0;
        if (!below && !cutHere) {
            depth += static_cast<int8_t>(_mm_extract_epi16(sum, 7) >> 8);
            continue;
        }
        for (size_t k = at; k < at + 16; ++k)
            if (!step(k))
                return n;
    }
    for (; at < n; ++at)
        if (!step(at))
            return n;
    return depth == 0 ? cut : n;
}

} // namespace

void lmnScene::readCheckedSceneText(std::string_view text,
    const std::function<void(int part, const char *at)> &readUpTo,
    std::vector<std::string_view> *itemTexts)
{
    m_SceneObjects.clear();
    auto told = [&readUpTo](int part) -> std::function<void(const char *)> {
        if (!readUpTo)
            return {};
        return [&readUpTo, part](const char *at) { readUpTo(part, at); };
    };
    const size_t cut
        = text.size() >= kSplitText && processorCount() > 1 ? middleItemEnd(text) : text.size();
    if (cut >= text.size()) {
        readItems(text, 0, m_SceneObjects, told(0), itemTexts);
        return;
    }
    const std::string_view parts[2] = { text.substr(0, cut), text.substr(cut) };
    ObjectList read[2];
    std::vector<std::string_view> texts[2];
    std::exception_ptr failed[2];
    // Each task writes to its own list, texts and exception slot, so these need no lock; the
    // factory and readUpTo, though, may be called from both threads at once.
    runTasks(2, 2, [&](int part) {
        try {
            readItems(parts[part], 0, read[part], told(part), itemTexts ? &texts[part] : nullptr);
        } catch (...) {
            // Kept rather than thrown, so that the order of the parts, not the order in time,
            // decides which error the caller sees.
            failed[part] = std::current_exception();
        }
    });
    if (itemTexts)
        for (const auto &part : texts)
            itemTexts->insert(itemTexts->end(), part.begin(), part.end());
    // As a reading from the start: what came before the first fault, then that fault.
    m_SceneObjects = std::move(read[0]);
    if (failed[0])
        std::rethrow_exception(failed[0]);
    m_SceneObjects.insert(m_SceneObjects.end(), std::make_move_iterator(read[1].begin()),
        std::make_move_iterator(read[1].end()));
    if (failed[1])
        std::rethrow_exception(failed[1]);
}

bool lmnScene::Selected() const
{
    return !m_SceneObjects.empty() && m_SceneObjects.front()->Selected();
}

void lmnScene::setSelected(bool v)
{
    for (const ObjectPtr &child : m_SceneObjects)
        child->setSelected(v);
}

void lmnScene::ClearTransformation()
{
    for (const ObjectPtr &child : m_SceneObjects)
        child->ClearTransformation();
}

void lmnScene::AddTransformation(const Matrix3 &M)
{
    for (const ObjectPtr &child : m_SceneObjects)
        child->AddTransformation(M);
}

void lmnScene::MakeTransformation(float zoom)
{
    for (const ObjectPtr &child : m_SceneObjects)
        if (child->Selected())
            child->MakeTransformation(zoom);
}

void lmnScene::NewTransformation(float zoom)
{
    // A nested scene is entered through NewTransformation because its MakeTransformation would
    // rebuild only the selected children.
    for (auto it = m_SceneObjects.rbegin(); it != m_SceneObjects.rend(); ++it) {
        if (auto *scene = dynamic_cast<lmnScene *>(it->get()))
            scene->NewTransformation(zoom);
        else
            (*it)->MakeTransformation(zoom);
    }
}

void lmnScene::Draw(::Canvas &canvas)
{
    std::vector<bands::Reach> unused;
    drawPage(canvas, unused);
}

void lmnScene::drawPage(::Canvas &canvas, std::vector<bands::Reach> &reaches)
{
    reaches.clear();
    if (!bands::drawObjects(m_SceneObjects, canvas, 0, {}, &reaches))
        for (const ObjectPtr &child : m_SceneObjects)
            child->Draw(canvas);
}

void lmnScene::drawSelectionMarks(::Canvas &canvas)
{
    // The marks sit on the boxes of the objects' areas: those not known yet are worked out on
    // every core (Select All on a large drawing needs all of them), and the marks of each part
    // drawn in stacking order as soon as its boxes are known.
    std::vector<lmnObject *> selected;
    for (const ObjectPtr &child : m_SceneObjects)
        if (child->Selected())
            selected.push_back(child.get());
    constexpr size_t kPart = 256;
    auto part = [&](int index, auto each) {
        const size_t end = std::min(selected.size(), (size_t(index) + 1) * kPart);
        for (size_t i = size_t(index) * kPart; i < end; ++i)
            each(selected[i]);
    };
    // Rounds the part count up: 600 selected objects give (600 + 255) / 256 = 3 parts, the last
    // with 88.
    runTasksThen(
        int((selected.size() + kPart - 1) / kPart), processorCount(),
        [&](int index) { part(index, [](lmnObject *object) { object->regionBox(); }); },
        [&](int index) { part(index, [&](lmnObject *object) { object->DrawSelect(canvas); }); });
}

void lmnScene::DrawInMetafile(render::DeviceContext &mf_dc, float zoom)
{
    for (const ObjectPtr &child : m_SceneObjects)
        child->DrawInMetafile(mf_dc, zoom);
}

void lmnScene::Bound(float &xmin, float &ymin, float &xmax, float &ymax)
{
    lmnStuff::FirstRegionBox(m_SceneObjects, xmin, ymin, xmax, ymax);
}

void lmnScene::StartBound(float &xmin, float &ymin)
{
    lmnStuff::FirstStartBound(m_SceneObjects, xmin, ymin);
}

void lmnScene::SelectAllObject(ObjectList &selection)
{
    for (auto it = m_SceneObjects.rbegin(); it != m_SceneObjects.rend(); ++it)
        if (!(*it)->Selected())
            AddToSelection(selection, *it);
}

void lmnScene::DeselectAllObject(ObjectList &selection)
{
    // The flags must be cleared before the erase, which picks by flag: any unselected object
    // leaves the list, whether it is this scene's or not.
    for (const ObjectPtr &object : m_SceneObjects)
        object->setSelected(false);
    // One pass over the selection takes this scene's objects out (one search and erase each
    // was quadratic in a large selection); the selection keeps its order.
    std::erase_if(selection, [](const ObjectPtr &object) { return !object->Selected(); });
}

void AddToSelection(ObjectList &selection, const ObjectPtr &obj)
{
    // The flag stands in for a search of the list, which keeps adding cheap but means that the
    // flag and the list must not drift apart.
    if (!obj || obj->Selected())
        return;
    selection.push_back(obj);
    obj->setSelected(true);
}

void RemoveFromSelection(ObjectList &selection, const ObjectPtr &obj)
{
    if (!obj)
        return;
    auto it = std::find(selection.begin(), selection.end(), obj);
    if (it != selection.end())
        selection.erase(it);
    obj->setSelected(false);
}

void ClearSelection(ObjectList &selection)
{
    for (const ObjectPtr &obj : selection)
        if (obj->Selected())
            obj->setSelected(false);
    selection = {};
}

ObjectPtr lmnScene::FindObjectAt(float x, float y) const
{
    // The first pass remembers the topmost object whose region holds the rounded pixel; the second
    // looks for one that IsAt accepts, which wins if found.
    ObjectPtr candidate;
    const int px = static_cast<int>(vb::roundHalfEven(x));
    const int py = static_cast<int>(vb::roundHalfEven(y));
    for (auto it = m_SceneObjects.rbegin(); it != m_SceneObjects.rend(); ++it) {
        if (lmnStuff::RegionContains((*it)->hRegion(), px, py)) {
            candidate = *it;
            break;
        }
    }
    for (auto it = m_SceneObjects.rbegin(); it != m_SceneObjects.rend(); ++it) {
        if ((*it)->IsAt(x, y))
            return *it;
    }
    return candidate;
}

void lmnScene::RemoveObjects(const ObjectList &targets)
{
    // Targets that are not children are ignored. targets must not be this scene's own list, since
    // the erase would change it under the loop.
    for (const ObjectPtr &target : targets) {
        auto it = std::find(m_SceneObjects.begin(), m_SceneObjects.end(), target);
        if (it != m_SceneObjects.end())
            m_SceneObjects.erase(it);
    }
}

void lmnScene::MoveToFront(const ObjectList &targets)
{
    RemoveObjects(targets);
    m_SceneObjects.insert(m_SceneObjects.end(), targets.begin(), targets.end());
}

void lmnScene::MoveToBack(const ObjectList &targets)
{
    RemoveObjects(targets);
    // Each insert goes below the one before, so the last target ends at the very bottom: targets
    // A, B give B, A and then the rest.
    for (const ObjectPtr &target : targets)
        m_SceneObjects.insert(m_SceneObjects.begin(), target);
}

// With several targets, each run of adjacent targets moves one step past the object just
// beyond it, so the targets keep their order and no object ever stands twice in the list.
void lmnScene::MoveToFoward(const ObjectList &targets)
{
    auto isTarget = [&targets](const ObjectPtr &o) {
        return std::find(targets.begin(), targets.end(), o) != targets.end();
    };
    auto &list = m_SceneObjects;
    // Goes from the top down so that a run already moved is not met again. With A, B, C, D and
    // targets B, C the rotation brings D to index 1: A, D, B, C. A run already on top stays.
    for (size_t i = list.size(); i-- > 0;) {
        if (!isTarget(list[i]))
            continue;
        size_t first = i;
        while (first > 0 && isTarget(list[first - 1]))
            --first;
        if (i + 1 < list.size())
            std::rotate(
                list.begin() + long(first), list.begin() + long(i + 1), list.begin() + long(i + 2));
        i = first;
    }
}

void lmnScene::MoveToBackward(const ObjectList &targets)
{
    auto isTarget = [&targets](const ObjectPtr &o) {
        return std::find(targets.begin(), targets.end(), o) != targets.end();
    };
    auto &list = m_SceneObjects;
    // The mirror of MoveToFoward, from the bottom up: with A, B, C, D and targets B, C the object
    // A moves past the run, giving B, C, A, D. A run at the bottom stays.
    for (size_t i = 0; i < list.size(); ++i) {
        if (!isTarget(list[i]))
            continue;
        size_t last = i;
        while (last + 1 < list.size() && isTarget(list[last + 1]))
            ++last;
        if (i > 0)
            std::rotate(
                list.begin() + long(i - 1), list.begin() + long(i), list.begin() + long(last + 1));
        i = last;
    }
}

namespace lmnStuff {

void FirstStartBound(const ObjectList &list, float &xmin, float &ymin)
{
    if (list.empty()) {
        xmin = ymin = 0;
        return;
    }
    list.front()->StartBound(xmin, ymin);
}

} // namespace lmnStuff

void lmnStuff::FirstRegionBox(
    const ObjectList &list, float &xmin, float &ymin, float &xmax, float &ymax)
{
    xmin = ymin = xmax = ymax = 0;
    if (list.empty())
        return;
    const render::BoxL box = list.front()->regionBox();
    xmin = float(box.left);
    ymin = float(box.top);
    xmax = float(box.right);
    ymax = float(box.bottom);
}
