#include "DxfGroups.h"

#include "DatabaseImpl.h"

#include <algorithm>
#include <map>
#include <string>

namespace cadhost {

namespace {

bool isMarker(const AcDbDxfItem& item) { return item.code == AcDb::kDxfSubclass; }

// Where the kept subclass of that marker stands among the kept subclasses:
// its marker and the groups after it; an empty range when there is none.
std::pair<AcDbDxfItemList::const_iterator, AcDbDxfItemList::const_iterator> keptRange(const AcDbDxfItemList& kept,
                                                                                      const char* marker)
{
    const auto start = std::find_if(kept.begin(), kept.end(),
                                    [marker](const AcDbDxfItem& item) { return isMarker(item) && item.text == marker; });
    if (start == kept.end())
        return {kept.end(), kept.end()};
    return {start, std::find_if(start + 1, kept.end(), isMarker)};
}

bool contains(const std::vector<int>& codes, int code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

// Writes the subclass as read with the model's groups in the place of those
// of their codes: the n-th unit read of a code stands for the model's n-th
// (keyed units for the model's of the same key), the model's further units of
// a code follow the last read of it, and those of codes the record lacked
// close the subclass. A unit read that the model no longer has goes with the
// groups that belong to it.
class SubclassMerge {
public:
    SubclassMerge(const SubclassLayout& layout, const AcDbDxfItemList& model, AcDbDxfFiler* out)
        : m_layout(layout), m_model(model), m_out(out)
    {
        for (std::size_t i = 0; i < model.size(); ++i) {
            if (!m_units.empty() && first(m_units.back()).code == layout.unitHead && isAttached(model[i].code)) {
                ++m_units.back().count;
                continue;
            }
            m_units.push_back({i, 1});
            m_ofCode[model[i].code].push_back(m_units.size() - 1);
            if (layout.keyed && model[i].code == layout.unitHead)
                m_ofKey.emplace(model[i].text, m_units.size() - 1);
        }
    }

    void write(std::span<const AcDbDxfItem> read)
    {
        std::map<int, std::size_t> lastRead;
        for (std::size_t i = 0; i < read.size(); ++i)
            if (isHead(read[i].code))
                lastRead[read[i].code] = i;
        for (std::size_t i = 0; i < read.size();) {
            const AcDbDxfItem& item = read[i];
            if (!contains(m_layout.modelled, item.code)) {
                m_out->writeItem(item);
                ++i;
                continue;
            }
            // Attached groups outside a unit stood for the model's, which its units carry.
            if (!isHead(item.code)) {
                ++i;
                continue;
            }
            const std::size_t end = unitEnd(read, i);
            if (Unit* unit = unitFor(item)) {
                m_out->writeItem(first(*unit));
                bool attachedWritten = false;
                for (std::size_t k = i + 1; k < end; ++k) {
                    if (!isAttached(read[k].code))
                        m_out->writeItem(read[k]);
                    else if (!attachedWritten)
                        attachedWritten = writeAttached(*unit);
                }
                if (!attachedWritten)
                    writeAttached(*unit);
                unit->written = true;
            }
            if (lastRead[item.code] == i)
                for (const std::size_t index : m_ofCode[item.code])
                    writeUnit(m_units[index]);
            i = end;
        }
        for (Unit& unit : m_units)
            writeUnit(unit);
    }

private:
    // The model's groups from start: a head and its attached groups.
    struct Unit {
        std::size_t start;
        std::size_t count;
        bool written = false;
    };

    const AcDbDxfItem& first(const Unit& unit) const { return m_model[unit.start]; }

    bool isAttached(int code) const { return contains(m_layout.attached, code); }
    bool isHead(int code) const { return contains(m_layout.modelled, code) && !isAttached(code); }

    // The end of the unit read from that head: after the last attached group
    // before the next head; the head alone for groups of other codes.
    std::size_t unitEnd(std::span<const AcDbDxfItem> read, std::size_t head) const
    {
        std::size_t end = head + 1;
        if (read[head].code != m_layout.unitHead)
            return end;
        for (std::size_t k = head + 1; k < read.size() && !isHead(read[k].code); ++k)
            if (isAttached(read[k].code))
                end = k + 1;
        return end;
    }

    Unit* unitFor(const AcDbDxfItem& head)
    {
        if (m_layout.keyed && head.code == m_layout.unitHead) {
            const auto found = m_ofKey.find(head.text);
            return found != m_ofKey.end() && !m_units[found->second].written ? &m_units[found->second] : nullptr;
        }
        std::size_t& next = m_next[head.code];
        const std::vector<std::size_t>& ofCode = m_ofCode[head.code];
        while (next < ofCode.size() && m_units[ofCode[next]].written)
            ++next;
        return next < ofCode.size() ? &m_units[ofCode[next]] : nullptr;
    }

    bool writeAttached(const Unit& unit)
    {
        for (std::size_t k = 1; k < unit.count; ++k)
            m_out->writeItem(m_model[unit.start + k]);
        return true;
    }

    void writeUnit(Unit& unit)
    {
        if (unit.written)
            return;
        for (std::size_t k = 0; k < unit.count; ++k)
            m_out->writeItem(m_model[unit.start + k]);
        unit.written = true;
    }

    const SubclassLayout& m_layout;
    const AcDbDxfItemList& m_model;
    AcDbDxfFiler* m_out;
    std::vector<Unit> m_units;
    std::map<int, std::vector<std::size_t>> m_ofCode;
    std::map<int, std::size_t> m_next;
    std::map<std::string, std::size_t> m_ofKey;
};

} // namespace

Acad::ErrorStatus readSubclassGroups(AcDbObject& object, AcDbDxfFiler* filer, const char* marker,
                                     const std::function<bool(const AcDbDxfItem&)>& take)
{
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    if (!filer->atSubclassData(marker)) {
        filer->setError(Acad::eBadDxfSequence, "expected subclass marker %s", marker);
        return filer->filerStatus();
    }
    // Kept from the first group the class does not model: the filer's list
    // holds the groups before it, another filer gives them no more.
    AcDbDxfListFiler* list = nullptr;
    AcDbDxfItemList* kept = nullptr;
    std::size_t start = 0;
    AcDbDxfItem item;
    while (filer->readItem(item) == Acad::eOk) {
        if (isMarker(item)) {
            filer->pushBackItem();
            break;
        }
        if (!take(item) && kept == nullptr) {
            kept = &AcDbObjectAccess::keptForWrite(object).subclasses;
            list = dynamic_cast<AcDbDxfListFiler*>(filer);
            if (list != nullptr) {
                for (start = list->position() - 1; !isMarker(list->items()[start]);)
                    --start;
            } else {
                kept->push_back(AcDbDxfItem::ofText(AcDb::kDxfSubclass, marker));
            }
        }
        if (kept != nullptr && list == nullptr)
            kept->push_back(item);
    }
    if (kept != nullptr && list != nullptr)
        kept->insert(kept->end(), list->items().begin() + static_cast<std::ptrdiff_t>(start),
                     list->items().begin() + static_cast<std::ptrdiff_t>(list->position()));
    return filer->filerStatus();
}

std::span<const AcDbDxfItem> keptSubclass(const AcDbObject& object, const char* marker)
{
    const KeptGroups* kept = AcDbObjectAccess::kept(object);
    if (kept == nullptr)
        return {};
    const auto [start, end] = keptRange(kept->subclasses, marker);
    return start == end ? std::span<const AcDbDxfItem>() : std::span<const AcDbDxfItem>(start + 1, end);
}

void copyKeptSubclass(const AcDbObject& from, AcDbObject& to, const char* marker)
{
    const std::span<const AcDbDxfItem> copied = keptSubclass(from, marker);
    if (copied.empty() && keptSubclass(to, marker).empty())
        return;
    AcDbDxfItemList& kept = AcDbObjectAccess::keptForWrite(to).subclasses;
    const auto [start, end] = keptRange(kept, marker);
    kept.erase(start, end);
    if (copied.empty())
        return;
    kept.push_back(AcDbDxfItem::ofText(AcDb::kDxfSubclass, marker));
    kept.insert(kept.end(), copied.begin(), copied.end());
}

SubclassWriter::SubclassWriter(const AcDbObject& object, AcDbDxfFiler* filer, const SubclassLayout& layout)
    : m_filer(filer), m_layout(layout), m_asRead(keptSubclass(object, layout.marker)),
      m_model(filer->filerType(), filer->database())
{
    m_filer->writeString(AcDb::kDxfSubclass, layout.marker);
}

const AcDbDxfItem* SubclassWriter::readGroup(int code) const
{
    const auto found = std::find_if(m_asRead.begin(), m_asRead.end(), [code](const AcDbDxfItem& item) { return item.code == code; });
    return found != m_asRead.end() ? &*found : nullptr;
}

Acad::ErrorStatus SubclassWriter::finish()
{
    if (m_asRead.empty())
        return m_filer->filerStatus();
    if (m_model.filerStatus() != Acad::eOk) {
        m_filer->setError(m_model.filerStatus(), "%s", m_model.errorMessage().c_str());
        return m_filer->filerStatus();
    }
    SubclassMerge(m_layout, m_model.items(), m_filer).write(m_asRead);
    return m_filer->filerStatus();
}

} // namespace cadhost
