/*
 * Holds the DXF group machinery behind the filers. acdbDxfValueKind maps a group code to the kind
 * of value it carries. The AcDbDxfItem factories each build an item with its code and one value.
 * The write methods of AcDbDxfFiler check the code against that kind, record an error and write
 * nothing on a mismatch, and otherwise hand one item to the virtual writeItem. AcDbDxfListFiler
 * keeps its items in a list: reads walk a position through it, one read can be pushed back, and
 * writes append.
 */
#include "dbfiler.h"
#include "dbmain.h"

#include "Formatting.h"

#include <array>
#include <cstdarg>

// The kinds of the public format; codes 180-189, which it leaves unassigned,
// carry 16-bit integers here, and any other unassigned code carries text.
AcDbDxfValueKind acdbDxfValueKind(int code)
{
    using K = AcDbDxfValueKind;
    // Both ends are inclusive, so {5, 5} covers code 5 only.
    struct Range {
        int first;
        int last;
        K kind;
    };
    // The ranges do not overlap, so the order they are filled in does not matter. Codes in the
    // gaps, such as 80-89, 103-104 or 190-209, stay at the kString that fill gives them.
    static constexpr Range kRanges[] = {
        {0, 4, K::kString},       {5, 5, K::kHandle},       {6, 9, K::kString},
        {10, 18, K::kPoint},      {19, 59, K::kDouble},     {60, 79, K::kInt16},
        {90, 99, K::kInt32},      {100, 102, K::kString},   {105, 105, K::kHandle},
        {110, 112, K::kPoint},    {113, 149, K::kDouble},   {160, 169, K::kInt64},
        {170, 189, K::kInt16},    {210, 210, K::kPoint},    {211, 239, K::kDouble},
        {270, 289, K::kInt16},    {290, 299, K::kBool},     {300, 309, K::kString},
        {310, 319, K::kBinary},   {320, 369, K::kHandle},   {370, 389, K::kInt16},
        {390, 399, K::kHandle},   {400, 409, K::kInt16},    {410, 419, K::kString},
        {420, 429, K::kInt32},    {430, 439, K::kString},   {440, 459, K::kInt32},
        {460, 469, K::kDouble},   {470, 479, K::kString},   {480, 481, K::kHandle},
        {999, 1003, K::kString},  {1004, 1004, K::kBinary}, {1005, 1005, K::kHandle},
        {1006, 1009, K::kString}, {1010, 1013, K::kPoint},  {1014, 1059, K::kDouble},
        {1060, 1070, K::kInt16},  {1071, 1071, K::kInt32},
    };
    // Every group of a file asks: one look-up per code below the last range.
    constexpr int kCodes = 1072;
    // A function-local static, so the table is built once, on the first call.
    static const std::array<K, kCodes> kKinds = [] {
        std::array<K, kCodes> kinds{};
        kinds.fill(K::kString);
        for (const Range& range : kRanges)
            for (int c = range.first; c <= range.last; ++c)
                kinds[static_cast<std::size_t>(c)] = range.kind;
        return kinds;
    }();
    // Codes outside the table carry text: -1 and 1072 both give kString, while 1071 gives kInt32
    // from its range.
    return code >= 0 && code < kCodes ? kKinds[static_cast<std::size_t>(code)] : K::kString;
}

AcDbDxfItem AcDbDxfItem::ofText(int code, std::string value)
{
    AcDbDxfItem item;
    item.code = code;
    item.text = std::move(value);
    return item;
}

AcDbDxfItem AcDbDxfItem::ofInteger(int code, Adesk::Int64 value)
{
    AcDbDxfItem item;
    item.code = code;
    item.integer = value;
    return item;
}

AcDbDxfItem AcDbDxfItem::ofReal(int code, double value)
{
    AcDbDxfItem item;
    item.code = code;
    item.real = value;
    return item;
}

AcDbDxfItem AcDbDxfItem::ofPoint(int code, const AcGePoint3d& value, int dimension)
{
    AcDbDxfItem item;
    item.code = code;
    item.point = value;
    item.dimension = static_cast<Adesk::Int8>(dimension);
    return item;
}

AcDbDxfItem AcDbDxfItem::ofHandle(int code, const AcDbHandle& value)
{
    AcDbDxfItem item;
    item.code = code;
    item.handle = value;
    return item;
}

AcDbDxfItem AcDbDxfItem::ofBytes(int code, std::vector<Adesk::UInt8> value)
{
    AcDbDxfItem item;
    item.code = code;
    item.bytes = std::move(value);
    return item;
}

AcDbDxfFiler::~AcDbDxfFiler() = default;

// The message is formatted before recordError is called, so it is in place when the status is
// recorded.
void AcDbDxfFiler::setError(Acad::ErrorStatus status, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    m_errorMessage = cadhost::formatList(format, arguments);
    va_end(arguments);
    recordError(status);
}

// Without a database, or for a null handle, the id stays default-constructed. The look-up's own
// status is not checked.
AcDbObjectId AcDbDxfFiler::objectIdOf(const AcDbHandle& handle) const
{
    AcDbObjectId id;
    if (database() != nullptr && !handle.isNull())
        database()->getAcDbObjectId(id, false, handle);
    return id;
}

// On a mismatch the error is recorded here. Every caller then returns filerStatus() without
// writing, so an item of the wrong kind never reaches writeItem.
bool AcDbDxfFiler::acceptsKind(int code, AcDbDxfValueKind kind)
{
    if (acdbDxfValueKind(code) == kind)
        return true;
    setError(Acad::eInvalidDxfCode, "group code %d does not take this kind of value", code);
    return false;
}

Acad::ErrorStatus AcDbDxfFiler::writeString(int code, const std::string& value)
{
    if (!acceptsKind(code, AcDbDxfValueKind::kString))
        return filerStatus();
    return writeItem(AcDbDxfItem::ofText(code, value));
}

// An 8-bit value goes to the 16-bit integer codes. For example, code 280 falls in 270-289, which
// is kInt16.
Acad::ErrorStatus AcDbDxfFiler::writeInt8(int code, Adesk::Int8 value)
{
    if (!acceptsKind(code, AcDbDxfValueKind::kInt16))
        return filerStatus();
    return writeItem(AcDbDxfItem::ofInteger(code, value));
}

Acad::ErrorStatus AcDbDxfFiler::writeInt16(int code, Adesk::Int16 value)
{
    if (!acceptsKind(code, AcDbDxfValueKind::kInt16))
        return filerStatus();
    return writeItem(AcDbDxfItem::ofInteger(code, value));
}

// The value is reinterpreted as signed, so 65535 is stored as the integer -1.
Acad::ErrorStatus AcDbDxfFiler::writeUInt16(int code, Adesk::UInt16 value)
{
    return writeInt16(code, static_cast<Adesk::Int16>(value));
}

Acad::ErrorStatus AcDbDxfFiler::writeInt32(int code, Adesk::Int32 value)
{
    if (!acceptsKind(code, AcDbDxfValueKind::kInt32))
        return filerStatus();
    return writeItem(AcDbDxfItem::ofInteger(code, value));
}

Acad::ErrorStatus AcDbDxfFiler::writeBool(int code, bool value)
{
    if (!acceptsKind(code, AcDbDxfValueKind::kBool))
        return filerStatus();
    // Bools travel as the integers 1 and 0 under codes 290-299.
    return writeItem(AcDbDxfItem::ofInteger(code, value ? 1 : 0));
}

Acad::ErrorStatus AcDbDxfFiler::writeDouble(int code, double value)
{
    if (!acceptsKind(code, AcDbDxfValueKind::kDouble))
        return filerStatus();
    return writeItem(AcDbDxfItem::ofReal(code, value));
}

Acad::ErrorStatus AcDbDxfFiler::writePoint2d(int code, const AcGePoint2d& value)
{
    if (!acceptsKind(code, AcDbDxfValueKind::kPoint))
        return filerStatus();
    // The z value is set to 0. Dimension 2 keeps the point's flatness, and writeItem accepts it.
    return writeItem(AcDbDxfItem::ofPoint(code, AcGePoint3d(value.x, value.y, 0.0), 2));
}

Acad::ErrorStatus AcDbDxfFiler::writePoint3d(int code, const AcGePoint3d& value)
{
    if (!acceptsKind(code, AcDbDxfValueKind::kPoint))
        return filerStatus();
    return writeItem(AcDbDxfItem::ofPoint(code, value));
}

Acad::ErrorStatus AcDbDxfFiler::writeVector3d(int code, const AcGeVector3d& value)
{
    if (!acceptsKind(code, AcDbDxfValueKind::kPoint))
        return filerStatus();
    return writeItem(AcDbDxfItem::ofPoint(code, AcGePoint3d(value.x, value.y, value.z)));
}

// The object is written as its handle, so the kind check is the one in writeHandle.
Acad::ErrorStatus AcDbDxfFiler::writeObjectId(int code, const AcDbObjectId& value)
{
    return writeHandle(code, value.handle());
}

Acad::ErrorStatus AcDbDxfFiler::writeHandle(int code, const AcDbHandle& value)
{
    if (!acceptsKind(code, AcDbDxfValueKind::kHandle))
        return filerStatus();
    return writeItem(AcDbDxfItem::ofHandle(code, value));
}

AcDbDxfListFiler::AcDbDxfListFiler(AcDb::FilerType type, AcDbDatabase* database)
    : m_type(type), m_database(database)
{
}

AcDbDxfListFiler::AcDbDxfListFiler(AcDbDxfItemList items, AcDb::FilerType type,
                                   AcDbDatabase* database)
    : m_type(type), m_database(database), m_items(std::move(items))
{
}

// Both the status and the text of the last error are cleared.
void AcDbDxfListFiler::resetFilerStatus()
{
    m_status = Acad::eOk;
    clearErrorMessage();
}

Acad::ErrorStatus AcDbDxfListFiler::readItem(AcDbDxfItem& item)
{
    // At the end the item is emptied and push-back is disabled, so a later pushBackItem cannot
    // step back over an item that was never read.
    if (atEOF()) {
        item = AcDbDxfItem();
        m_canPushBack = false;
        return Acad::eEndOfObject;
    }
    // Push-back is allowed only right after a successful read, so the position can move back one
    // step only.
    item = m_items[m_position++];
    m_canPushBack = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDxfListFiler::pushBackItem()
{
    // A second push-back with no read between them returns eNotApplicable and leaves the position
    // as it is.
    if (!m_canPushBack)
        return Acad::eNotApplicable;
    --m_position;
    m_canPushBack = false;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDxfListFiler::writeItem(const AcDbDxfItem& item)
{
    // A negative code, or a point whose dimension is neither 2 nor 3, is refused. Writes append to
    // the end of the list whatever the read position is.
    if (item.code < 0 || (item.kind() == AcDbDxfValueKind::kPoint && item.dimension != 2 &&
                          item.dimension != 3)) {
        setError(Acad::eInvalidDxfCode, "invalid group %d", item.code);
        return m_status;
    }
    m_items.push_back(item);
    return Acad::eOk;
}

// When the next item is the named subclass marker, it is consumed. Otherwise it is pushed back, so
// the next read sees it again. At the end nothing was read, so false is returned without a
// push-back.
bool AcDbDxfListFiler::atSubclassData(const char* subclassName)
{
    AcDbDxfItem item;
    if (readItem(item) != Acad::eOk)
        return false;
    if (item.code == AcDb::kDxfSubclass && item.text == subclassName)
        return true;
    pushBackItem();
    return false;
}
