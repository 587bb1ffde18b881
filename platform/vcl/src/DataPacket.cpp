// The two saved forms of a data packet: columns, rows and the change log.
//
// XML: <DATAPACKET Version="2.0"><METADATA><FIELDS> with one FIELD per column
// (attrname, fieldtype "i4" (SUBTYPE "Autoinc"), "string" or "string.uni"
// with WIDTH, "dateTime", "boolean", "bin.hex" (SUBTYPE "Binary"); required,
// readonly and key flags), then <ROWDATA> with one ROW per row, a value per
// attribute (absent: null). Logged rows carry RowState (4 inserted, 2 deleted,
// 1 the original values of a modified row, 8 its current values right after
// it) and ChangeIndex (the order of the changes).
//
// Binary: "TCDS", format version, the columns, the rows with their log state
// and original values, and a CRC-32 of everything before it.
#include "RecordStore.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <cstring>
#include <limits>
#include <algorithm>

namespace vcl::detail {

namespace {

// Every problem found while reading or writing a packet in this file ends up here. Callers
// therefore see a single exception type, EDatabaseError, with a readable message.
[[noreturn]] void damaged(const std::string& what)
{
    throw EDatabaseError(what);
}

// --- Value texts of the XML form

constexpr const char* dateTimeFormat = "yyyyMMdd'T'HH:mm:sszzz";

// Turns a non-null value into the attribute text of the XML form. parseValue is its inverse, so a
// change to one text form needs the matching change in the other. Integers are decimal, booleans
// are the words TRUE and FALSE, blobs are base64 and date-times follow the fixed pattern above.
QString valueText(const QVariant& value, TFieldType type)
{
    switch (type) {
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
        return QString::number(value.toInt());
    case TFieldType::ftString:
    case TFieldType::ftWideString:
        return value.toString();
    case TFieldType::ftDateTime:
        return value.toDateTime().toString(QLatin1String(dateTimeFormat));
    case TFieldType::ftBoolean:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case TFieldType::ftBlob:
        return QString::fromLatin1(value.toByteArray().toBase64());
    }
    // A type outside the listed cases yields an empty text.
    return {};
}

// Reads count decimal digits starting at from. Callers set ok to true first and may chain several
// calls. Any non-digit sets ok to false and returns 0, and no later call sets it back to true, so
// one check after all the calls is enough.
int digits(QStringView text, qsizetype from, qsizetype count, bool& ok)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            ok = false;
            return 0;
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "yyyyMMddTHH:mm:sszzz", read without the general parser: it is the hot path of opening.
QDateTime parseDateTime(QStringView text)
{
    // The layout is fixed at 20 characters: year at 0–3, month at 4–5, day at 6–7, 'T' at 8, hours
    // at 9–10, ':' at 11, minutes at 12–13, ':' at 14, seconds at 15–16 and milliseconds at 17–19.
    // Any other length or separator gives an invalid QDateTime, which parseValue reports as
    // damage.
    bool ok = text.size() == 20 && text[8] == u'T' && text[11] == u':' && text[14] == u':';
    if (!ok)
        return {};
    // Fields that are all digits but out of range, such as month 13, still leave QDate or QTime
    // invalid, and the check below catches that.
    const QDate date(digits(text, 0, 4, ok), digits(text, 4, 2, ok), digits(text, 6, 2, ok));
    const QTime time(digits(text, 9, 2, ok), digits(text, 12, 2, ok), digits(text, 15, 2, ok), digits(text, 17, 3, ok));
    if (!ok || !date.isValid() || !time.isValid())
        return {};
    return StoredDateTime(date, time);
}

// Parses one attribute text against its column's type. An absent attribute never reaches here and
// stays null. Text that does not fit the type raises damage naming the field, so no wrong value is
// loaded.
QVariant parseValue(QStringView text, const TFieldDef& column)
{
    switch (column.DataType) {
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc: {
        bool ok = false;
        // toInt also reports failure for numbers beyond the range of int, so an overflowing value
        // counts as damaged.
        const int value = text.toInt(&ok);
        if (!ok)
            damaged(Format("the value \"%s\" of field '%s' is not an integer", text.toString().toStdString(), column.Name));
        return value;
    }
    case TFieldType::ftString:
    case TFieldType::ftWideString:
        return text.toString();
    case TFieldType::ftDateTime: {
        const QDateTime value = parseDateTime(text);
        if (!value.isValid())
            damaged(Format("the value \"%s\" of field '%s' is not a date and time", text.toString().toStdString(), column.Name));
        return value;
    }
    case TFieldType::ftBoolean:
        // Only the exact upper-case words are accepted; "true" or "1" is damage.
        if (text == u"TRUE")
            return true;
        if (text == u"FALSE")
            return false;
        damaged(Format("the value \"%s\" of field '%s' is not TRUE or FALSE", text.toString().toStdString(), column.Name));
    case TFieldType::ftBlob: {
        // toLatin1 turns characters outside Latin-1 into '?', which is not base64, so such text
        // fails here as well.
        auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            damaged(Format("the value of field '%s' is not base64", column.Name));
        return *decoded;
    }
    }
    return {};
}

// One entry of the mapping between field types and the fieldtype and SUBTYPE attributes. A null
// subtype means the entry writes no SUBTYPE and, when reading, accepts any.
struct XmlTypeName {
    TFieldType type;
    const char* fieldtype;
    const char* subtype;
};

// The order matters when reading. The Autoinc entry must come before the plain "i4" entry, which
// accepts any SUBTYPE and would otherwise claim autoincrement fields as plain integers. Each type
// appears once, so writing finds exactly one entry per type.
constexpr XmlTypeName xmlTypes[] = {
    {TFieldType::ftAutoInc, "i4", "Autoinc"}, {TFieldType::ftInteger, "i4", nullptr},
    {TFieldType::ftString, "string", nullptr}, {TFieldType::ftWideString, "string.uni", nullptr},
    {TFieldType::ftDateTime, "dateTime", nullptr}, {TFieldType::ftBoolean, "boolean", nullptr},
    {TFieldType::ftBlob, "bin.hex", "Binary"},
};

// Only the two string types carry a WIDTH attribute, and readFields demands it for them.
bool hasWidth(TFieldType type) { return type == TFieldType::ftString || type == TFieldType::ftWideString; }

constexpr const char* rowStateAttribute = "RowState";
constexpr const char* changeIndexAttribute = "ChangeIndex";

// RowState values of the XML form.
constexpr int rowOriginal = 1;
constexpr int rowDeleted = 2;
constexpr int rowInserted = 4;
constexpr int rowModified = 8;

// A field name as an XML attribute name: characters that a name may not hold
// become _xHHHH_; the names of the row attributes are escaped too.
QString attributeName(const std::string& fieldName)
{
    const QString name = QString::fromStdString(fieldName);
    // Field values and the row attributes share one attribute namespace. A field literally named
    // RowState or ChangeIndex therefore has its first character escaped: RowState becomes
    // _x0052_owState and can no longer be taken for the row state.
    const bool reserved = name == QLatin1String(rowStateAttribute) || name == QLatin1String(changeIndexAttribute);
    QString result;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        // Only ASCII letters and underscore may start the name; digits, '-' and '.' are allowed
        // after the first character. Everything else, non-ASCII letters included, is escaped as
        // its UTF-16 code unit in four upper-case hex digits. For example, "Order Date" becomes
        // "Order_x0020_Date" and "1st" becomes "_x0031_st".
        const bool allowed = letter || (i > 0 && ((c >= u'0' && c <= u'9') || c == u'-' || c == u'.'));
        if (allowed && !(reserved && i == 0))
            result += c;
        else
            result += QStringLiteral("_x") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0') + u'_';
    }
    // An empty field name would give an empty attribute name, which XML does not allow, so it
    // becomes a single underscore.
    return result.isEmpty() ? QStringLiteral("_") : result;
}

// XML 1.0 cannot hold control characters below 0x20 other than tab, line feed and carriage return,
// not even escaped.
bool writableInXml(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
    return true;
}

void writeValues(QXmlStreamWriter& xml, const RecordStore& store, const std::vector<QString>& names,
                 const std::vector<QVariant>& values)
{
    // Values are written in column order, which lets XmlPacketReader::readRow match most
    // attributes without a search.
    for (std::size_t i = 0; i < store.columns.size(); ++i) {
        // A null value is left out entirely, and the reader treats a missing attribute as null.
        if (values[i].isNull())
            continue;
        const QString text = valueText(values[i], store.columns[i].DataType);
        // The check runs on the final text of every type. It raises damage rather than producing a
        // document that is not well-formed XML.
        if (!writableInXml(text))
            damaged(Format("field '%s' holds a control character, which the XML form cannot keep; save in the binary form",
                           store.columns[i].Name));
        xml.writeAttribute(names[i], text);
    }
}

// Writes one ROW element. rowState 0 marks an unlogged row, which gets neither RowState nor
// ChangeIndex.
void writeRow(QXmlStreamWriter& xml, const RecordStore& store, const std::vector<QString>& names,
              const std::vector<QVariant>& values, int rowState, std::uint64_t change)
{
    // Attributes written after writeEmptyElement belong to that element until the next element
    // starts, so every attribute of the row follows this call.
    xml.writeEmptyElement(QStringLiteral("ROW"));
    if (rowState != 0) {
        xml.writeAttribute(QLatin1String(rowStateAttribute), QString::number(rowState));
        // The current-values row of a modified record carries no ChangeIndex of its own. It shares
        // the change of the original-values row written just before it, and the reader accepts it
        // without one.
        if (rowState != rowModified)
            xml.writeAttribute(QLatin1String(changeIndexAttribute), QString::number(change));
    }
    writeValues(xml, store, names, values);
}

// Builds the whole document in memory, field definitions first and rows after. The reader refuses
// rows that come before the fields.
QByteArray writeXml(const RecordStore& store)
{
    QByteArray content;
    QXmlStreamWriter xml(&content);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    // The second argument marks the document standalone.
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    std::vector<QString> names;
    for (const TFieldDef& column : store.columns) {
        // names keeps each column's attribute name, so the rows use the same escaped names that
        // the FIELD elements declare.
        names.push_back(attributeName(column.Name));
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), names.back());
        // fieldname is written only when escaping changed the name. The reader prefers it over
        // attrname, which restores the exact field name.
        if (names.back() != QString::fromStdString(column.Name))
            xml.writeAttribute(QStringLiteral("fieldname"), QString::fromStdString(column.Name));
        for (const XmlTypeName& name : xmlTypes) {
            if (name.type != column.DataType)
                continue;
            xml.writeAttribute(QStringLiteral("fieldtype"), QLatin1String(name.fieldtype));
            if (name.subtype)
                xml.writeAttribute(QStringLiteral("SUBTYPE"), QLatin1String(name.subtype));
            break;
        }
        if (hasWidth(column.DataType))
            xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(column.Size));
        if (column.Required)
            xml.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
        if (column.ReadOnly)
            xml.writeAttribute(QStringLiteral("readonly"), QStringLiteral("true"));
        if (column.InKey)
            xml.writeAttribute(QStringLiteral("key"), QStringLiteral("true"));
    }
    xml.writeEndElement(); // FIELDS
    xml.writeEndElement(); // METADATA
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    for (const auto& row : store.rows) {
        switch (row->status) {
        case TUpdateStatus::usUnmodified:
            writeRow(xml, store, names, row->values, 0, 0);
            break;
        case TUpdateStatus::usInserted:
            writeRow(xml, store, names, row->values, rowInserted, row->change);
            break;
        // A deleted row keeps only its original values.
        case TUpdateStatus::usDeleted:
            writeRow(xml, store, names, row->original, rowDeleted, row->change);
            break;
        // A modified row becomes two ROW elements in this order: the original values with RowState
        // 1 and the ChangeIndex, then the current values with RowState 8. The reader requires the
        // two to be adjacent and in this order.
        case TUpdateStatus::usModified:
            writeRow(xml, store, names, row->original, rowOriginal, row->change);
            writeRow(xml, store, names, row->values, rowModified, 0);
            break;
        }
    }
    xml.writeEndElement(); // ROWDATA
    xml.writeEndElement(); // DATAPACKET
    xml.writeEndDocument();
    return content;
}

// Reads the XML form in one forward pass. Some state spans rows: attributeNames_ maps columns to
// attribute names for readRow, and pendingOriginal_ links a modified row's original-values ROW to
// the current-values ROW that must follow it. A reader serves one read call, since read moves its
// store out.
class XmlPacketReader {
public:
    explicit XmlPacketReader(const QByteArray& content) : xml_(content) {}

    std::shared_ptr<RecordStore> read()
    {
        store_ = std::make_shared<RecordStore>();
        // The root must be DATAPACKET. Its Version attribute is not checked, and unknown child
        // elements are skipped rather than refused.
        if (!xml_.readNextStartElement() || xml_.name() != u"DATAPACKET")
            fail("it is not a data packet");
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"METADATA")
                readMetadata();
            else if (xml_.name() == u"ROWDATA")
                readRows();
            else
                xml_.skipCurrentElement();
        }
        // readNextStartElement also returns false on a parse error, so the loop ending does not
        // mean success; the error is checked here.
        if (xml_.hasError())
            fail(xml_.errorString().toStdString());
        if (!haveFields_)
            fail("it has no field definitions");
        // This catches a document that ends right after a RowState 1 row, which would leave a
        // modified row without its current values.
        if (pendingOriginal_)
            fail("a modified row lacks its current values");
        return std::move(store_);
    }

private:
    // Prefixes the reader's current line so the message points into the file.
    [[noreturn]] void fail(const std::string& what) const
    {
        damaged(Format("line %d: %s", static_cast<int>(xml_.lineNumber()), what));
    }

    void readMetadata()
    {
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"FIELDS")
                readFields();
            else
                xml_.skipCurrentElement();
        }
    }

    void readFields()
    {
        // This is set before any FIELD is read, so even an empty FIELDS element counts as field
        // definitions and yields a packet with no columns.
        haveFields_ = true;
        while (xml_.readNextStartElement()) {
            if (xml_.name() != u"FIELD") {
                xml_.skipCurrentElement();
                continue;
            }
            const QXmlStreamAttributes attributes = xml_.attributes();
            // attrname is the name the rows use; fieldname, when present, is the real field name.
            const QString attrname = attributes.value(QLatin1String("attrname")).toString();
            if (attrname.isEmpty())
                fail("a field has no name");
            TFieldDef column;
            column.Name = (attributes.hasAttribute(QLatin1String("fieldname")) ? attributes.value(QLatin1String("fieldname")).toString() : attrname).toStdString();
            const QStringView fieldtype = attributes.value(QLatin1String("fieldtype"));
            const QStringView subtype = attributes.value(QLatin1String("SUBTYPE"));
            const XmlTypeName* kind = nullptr;
            // The first matching entry wins; see the order note at xmlTypes.
            for (const XmlTypeName& name : xmlTypes)
                if (fieldtype == QLatin1String(name.fieldtype) && (!name.subtype || subtype == QLatin1String(name.subtype))) {
                    kind = &name;
                    break;
                }
            if (!kind)
                fail(Format("field '%s' has the unknown type \"%s\"", column.Name, fieldtype.toString().toStdString()));
            column.DataType = kind->type;
            if (hasWidth(column.DataType)) {
                bool ok = false;
                column.Size = attributes.value(QLatin1String("WIDTH")).toInt(&ok);
                // A missing WIDTH also fails, since toInt of an empty value reports failure.
                if (!ok || column.Size < 0)
                    fail(Format("field '%s' has no valid WIDTH", column.Name));
            }
            // Only the exact text "true" sets a flag; any other value, or none, leaves it false.
            column.Required = attributes.value(QLatin1String("required")) == u"true";
            column.ReadOnly = attributes.value(QLatin1String("readonly")) == u"true";
            column.InKey = attributes.value(QLatin1String("key")) == u"true";
            // Both the real name and the attribute name must be unique. Two fields with different
            // names but the same attrname would make row values ambiguous.
            if (store_->columnOf(column.Name) >= 0 || std::find(attributeNames_.begin(), attributeNames_.end(), attrname) != attributeNames_.end())
                fail(Format("field '%s' is defined twice", column.Name));
            attributeNames_.push_back(attrname);
            store_->columns.push_back(std::move(column));
            // Moves past the end of FIELD, skipping any children it has.
            xml_.skipCurrentElement();
        }
    }

    void readRows()
    {
        // Values are parsed against the columns, so the rows must follow the definitions.
        if (!haveFields_)
            fail("the rows come before the field definitions");
        while (xml_.readNextStartElement()) {
            if (xml_.name() != u"ROW") {
                xml_.skipCurrentElement();
                continue;
            }
            readRow();
            // Moves past the end of ROW, since readRow looks only at its attributes.
            xml_.skipCurrentElement();
        }
    }

    void readRow()
    {
        // Every column starts null, and columns without an attribute stay null.
        std::vector<QVariant> values(store_->columns.size());
        int rowState = 0;
        std::uint64_t change = 0;
        // next is the column after the last one matched, the guess that columnOfAttribute tries
        // first.
        std::size_t next = 0; // the column the next value most likely belongs to
        for (const QXmlStreamAttribute& attribute : xml_.attributes()) {
            const QStringView name = attribute.name();
            if (name == QLatin1String(rowStateAttribute)) {
                rowState = attribute.value().toInt();
                continue;
            }
            if (name == QLatin1String(changeIndexAttribute)) {
                bool ok = false;
                change = attribute.value().toULongLong(&ok);
                // ChangeIndex 0 is refused because 0 marks an unlogged row.
                if (!ok || change == 0)
                    fail("a row has no valid ChangeIndex");
                continue;
            }
            // Example: with columns A, B, C and D and a row holding A, B and D (C null), A and B
            // match at the guessed index. The guess 2 misses for D, and the linear scan finds it
            // at 3.
            const std::size_t column = columnOfAttribute(name, next);
            next = column + 1;
            values[column] = parseValue(attribute.value(), store_->columns[column]);
        }
        // A RowState 8 row is valid only directly after a RowState 1 row, and a RowState 1 row
        // must be followed directly by one with RowState 8. Either mismatch is damage.
        if ((rowState == rowModified) != (pendingOriginal_ != nullptr))
            fail(rowState == rowModified ? "a modified row has no original values" : "a modified row lacks its current values");
        if (rowState != 0 && rowState != rowModified && change == 0)
            fail("a logged row has no ChangeIndex");
        switch (rowState) {
        case 0:
            store_->add(std::move(values));
            break;
        case rowInserted:
            logged(store_->add(std::move(values)), TUpdateStatus::usInserted, change);
            break;
        case rowDeleted: {
            // add uses values before they are moved into original, so the row's current and
            // original values both hold the deleted values.
            RowEntry& row = store_->add(values);
            row.original = std::move(values);
            logged(row, TUpdateStatus::usDeleted, change);
            break;
        }
        case rowOriginal:
            // The current values start as a copy of the originals, and the RowState 8 row that
            // must come next replaces them. Only this original-values row carries the change
            // number.
            pendingOriginal_ = &store_->add(values);
            pendingOriginal_->original = std::move(values);
            logged(*pendingOriginal_, TUpdateStatus::usModified, change);
            break;
        case rowModified:
            pendingOriginal_->values = std::move(values);
            pendingOriginal_ = nullptr;
            break;
        default:
            fail(Format("a row has the unknown RowState %d", rowState));
        }
    }

    // The column of a value's attribute; rows usually name them in column order.
    std::size_t columnOfAttribute(QStringView name, std::size_t expected) const
    {
        // This fast path hits whenever the row lists its values in column order.
        if (expected < attributeNames_.size() && attributeNames_[expected] == name)
            return expected;
        for (std::size_t i = 0; i < attributeNames_.size(); ++i)
            if (attributeNames_[i] == name)
                return i;
        // fail throws, so no value needs to be returned after it.
        fail(Format("a row has a value for the unknown field '%s'", name.toString().toStdString()));
    }

    // Marks a row as logged. nextChange stays one above the highest change number seen, so changes
    // made after loading are numbered after the loaded ones. Example: ChangeIndex 3 and 7 leave
    // nextChange at 8 unless it was already higher.
    void logged(RowEntry& row, TUpdateStatus status, std::uint64_t change)
    {
        row.status = status;
        row.change = change;
        store_->nextChange = std::max(store_->nextChange, change + 1);
    }

    QXmlStreamReader xml_;
    std::shared_ptr<RecordStore> store_;
    std::vector<QString> attributeNames_; // by column
    bool haveFields_ = false;
    // Set by a RowState 1 row and cleared by the RowState 8 row that must follow. If it is still
    // set when the document ends, read reports damage.
    RowEntry* pendingOriginal_ = nullptr;
};

// --- The binary form

constexpr char binaryMagic[4] = {'T', 'C', 'D', 'S'};
constexpr std::uint16_t binaryVersion = 1;

// This is the standard reflected CRC-32: polynomial 0xEDB88320, with initial value and final XOR
// both 0xFFFFFFFF.
std::uint32_t crc32(const char* data, std::size_t size)
{
    // The table is built once, on first use, as a function-local static, whose initialization C++
    // makes thread-safe.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[i] = c;
        }
        return entries;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        c = table[(c ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Appends the binary form to a growing buffer. finish appends the checksum of everything written
// so far and hands the buffer over, so it must be the last call.
class BinaryWriter {
public:
    void bytes(const void* data, std::size_t size) { out_.append(static_cast<const char*>(data), static_cast<qsizetype>(size)); }
    template <typename T>
    void number(T value)
    {
        // Bytes go little-endian, least significant first, whatever the host order. Negative
        // values are sign-extended by the cast to 64 bits and then cut to sizeof(T) bytes: int32
        // -1 is written as FF FF FF FF, which BinaryReader::number turns back into -1.
        for (std::size_t i = 0; i < sizeof(T); ++i)
            out_.append(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF));
    }
    // A 4-byte length followed by the bytes, used for names, strings and blobs.
    void text(const QByteArray& data)
    {
        number(static_cast<std::uint32_t>(data.size()));
        out_.append(data);
    }
    void value(const QVariant& value, TFieldType type)
    {
        // Each value starts with a presence byte, 0 for null and 1 when a value follows, so a null
        // costs one byte.
        number<std::uint8_t>(value.isNull() ? 0 : 1);
        if (value.isNull())
            return;
        switch (type) {
        case TFieldType::ftInteger:
        case TFieldType::ftAutoInc:
            number(static_cast<std::int32_t>(value.toInt()));
            break;
        case TFieldType::ftString:
        case TFieldType::ftWideString:
            text(value.toString().toUtf8());
            break;
        case TFieldType::ftDateTime: {
            const QDateTime moment = value.toDateTime();
            // A date-time is stored as a 64-bit Julian day number plus 32-bit milliseconds since
            // midnight. BinaryReader::values rebuilds it through StoredDateTime.
            number(static_cast<std::int64_t>(moment.date().toJulianDay()));
            number(static_cast<std::int32_t>(moment.time().msecsSinceStartOfDay()));
            break;
        }
        case TFieldType::ftBoolean:
            number<std::uint8_t>(value.toBool() ? 1 : 0);
            break;
        case TFieldType::ftBlob:
            text(value.toByteArray());
            break;
        }
    }
    void values(const std::vector<QVariant>& row, const RecordStore& store)
    {
        for (std::size_t i = 0; i < store.columns.size(); ++i)
            value(row[i], store.columns[i].DataType);
    }
    QByteArray finish()
    {
        number(crc32(out_.constData(), static_cast<std::size_t>(out_.size())));
        // Moving the buffer out leaves the writer empty.
        return std::move(out_);
    }

private:
    QByteArray out_;
};

// These are the bits of the per-column flag byte; a required key column gets 1 | 4 = 5.
enum ColumnFlag : std::uint8_t { flagRequired = 1, flagReadOnly = 2, flagKey = 4 };

// The layout is magic, 2-byte version, 4-byte column count, then per column the name, type byte,
// 4-byte size and flag byte, then a 4-byte row count, the rows and the CRC. BinaryReader reads in
// the same order and refuses any version other than binaryVersion.
QByteArray writeBinary(const RecordStore& store)
{
    BinaryWriter out;
    out.bytes(binaryMagic, sizeof binaryMagic);
    out.number(binaryVersion);
    out.number(static_cast<std::uint32_t>(store.columns.size()));
    for (const TFieldDef& column : store.columns) {
        out.text(QByteArray::fromStdString(column.Name));
        out.number(static_cast<std::uint8_t>(column.DataType));
        out.number(static_cast<std::int32_t>(column.Size));
        out.number(static_cast<std::uint8_t>((column.Required ? flagRequired : 0) | (column.ReadOnly ? flagReadOnly : 0) |
                                             (column.InKey ? flagKey : 0)));
    }
    out.number(static_cast<std::uint32_t>(store.rows.size()));
    for (const auto& row : store.rows) {
        // The status byte is the enum's numeric value, and change is 0 for unlogged rows;
        // BinaryReader checks that the two agree.
        out.number(static_cast<std::uint8_t>(row->status));
        out.number(static_cast<std::uint64_t>(row->change));
        // A deleted row stores only its original values. A modified row stores its current values
        // and then its original values; every other row stores only its current values.
        if (row->status == TUpdateStatus::usDeleted) {
            out.values(row->original, store);
            continue;
        }
        out.values(row->values, store);
        if (row->status == TUpdateStatus::usModified)
            out.values(row->original, store);
    }
    return out.finish();
}

// Reads straight from content's buffer through data_, so content must stay alive and unchanged
// while reading. size_ is shrunk to exclude the CRC trailer, which bounds every later read by the
// data the checksum covers.
class BinaryReader {
public:
    explicit BinaryReader(const QByteArray& content) : data_(content.constData()), size_(static_cast<std::size_t>(content.size()))
    {
    }

    std::shared_ptr<RecordStore> read()
    {
        // Anything shorter than the magic plus the checksum cannot be a packet.
        if (size_ < sizeof binaryMagic + sizeof(std::uint32_t) || std::memcmp(data_, binaryMagic, sizeof binaryMagic) != 0)
            damaged("it is not a data packet");
        // From here on size_ ends where the checksum begins, so the reads below never reach into
        // the trailer.
        size_ -= sizeof(std::uint32_t);
        std::uint32_t stored = 0;
        for (std::size_t i = 0; i < 4; ++i)
            stored |= static_cast<std::uint32_t>(static_cast<unsigned char>(data_[size_ + i])) << (8 * i);
        // The checksum is verified before any parsing, so damaged data is reported as a checksum
        // mismatch rather than as some odd field error.
        if (crc32(data_, size_) != stored)
            damaged("its checksum does not match: the file is damaged");
        position_ = sizeof binaryMagic;
        // A file holding only the magic and the checksum fails here, since number finds no bytes
        // left for the version.
        const auto version = number<std::uint16_t>();
        if (version != binaryVersion)
            damaged(Format("it has the unknown format version %d", static_cast<int>(version)));

        auto store = std::make_shared<RecordStore>();
        // The smallest column takes 11 bytes: one name byte (empty names are refused), the 4-byte
        // name length, the type byte, the 4-byte size and the flag byte. Checking count × 11
        // against the remaining bytes rejects an impossible count before the loop.
        const auto columns = count(1 + 4 + 1 + 4 + 1);
        for (std::uint32_t i = 0; i < columns; ++i) {
            TFieldDef column;
            column.Name = text().toStdString();
            const auto type = number<std::uint8_t>();
            // Type numbers above ftBlob's are refused before the cast to TFieldType.
            if (type > static_cast<std::uint8_t>(TFieldType::ftBlob))
                damaged(Format("field '%s' has the unknown type %d", column.Name, static_cast<int>(type)));
            column.DataType = static_cast<TFieldType>(type);
            column.Size = number<std::int32_t>();
            const auto flags = number<std::uint8_t>();
            column.Required = flags & flagRequired;
            column.ReadOnly = flags & flagReadOnly;
            column.InKey = flags & flagKey;
            if (column.Name.empty() || column.Size < 0 || store->columnOf(column.Name) >= 0)
                damaged(Format("field %d has no valid definition", static_cast<int>(i + 1)));
            store->columns.push_back(std::move(column));
        }
        // The smallest row is a status byte, an 8-byte change and one presence byte per column;
        // with 3 columns that is 12 bytes.
        const auto rows = count(1 + 8 + store->columns.size());
        for (std::uint32_t i = 0; i < rows; ++i) {
            const auto status = number<std::uint8_t>();
            const auto change = number<std::uint64_t>();
            // Status numbers above usDeleted's are refused. Status and change must also agree:
            // status 0 with change 0, and any other status with a nonzero change.
            if (status > static_cast<std::uint8_t>(TUpdateStatus::usDeleted) || (status != 0) != (change != 0))
                damaged(Format("row %d has no valid log state", static_cast<int>(i + 1)));
            // The first value block holds the current values, or for a deleted row its original
            // ones, matching writeBinary.
            RowEntry& row = store->add(values(*store));
            row.status = static_cast<TUpdateStatus>(status);
            row.change = change;
            store->nextChange = std::max(store->nextChange, change + 1);
            if (row.status == TUpdateStatus::usDeleted)
                row.original = row.values;
            else if (row.status == TUpdateStatus::usModified)
                row.original = values(*store);
        }
        // Every byte before the checksum must be used. Leftover bytes mean the counts do not
        // describe the data.
        if (position_ != size_)
            damaged("it has bytes after its rows");
        return store;
    }

private:
    void need(std::size_t bytes) const
    {
        // The check compares against size_ - position_ because position_ never exceeds size_, so
        // the subtraction cannot wrap, whereas position_ + bytes could for a huge length.
        if (bytes > size_ - position_)
            damaged("it ends before its rows do: the file is cut short");
    }
    template <typename T>
    T number()
    {
        need(sizeof(T));
        // This mirrors BinaryWriter::number. The final cast back to T restores signed values from
        // their two's-complement bytes.
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(data_[position_ + i])) << (8 * i);
        position_ += sizeof(T);
        return static_cast<T>(value);
    }
    // A count of items of at least minimumSize bytes each, checked against what is left.
    std::uint32_t count(std::size_t minimumSize)
    {
        const auto items = number<std::uint32_t>();
        need(static_cast<std::size_t>(items) * minimumSize);
        return items;
    }
    QByteArray bytes()
    {
        const auto length = number<std::uint32_t>();
        need(length);
        // The bytes are copied, so the result does not depend on content.
        QByteArray result(data_ + position_, static_cast<qsizetype>(length));
        position_ += length;
        return result;
    }
    QString text() { return QString::fromUtf8(bytes()); }
    std::vector<QVariant> values(const RecordStore& store)
    {
        std::vector<QVariant> row(store.columns.size());
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Presence byte 0 means null, and the value stays a default-constructed QVariant.
            if (number<std::uint8_t>() == 0)
                continue;
            switch (store.columns[i].DataType) {
            case TFieldType::ftInteger:
            case TFieldType::ftAutoInc:
                row[i] = number<std::int32_t>();
                break;
            case TFieldType::ftString:
            case TFieldType::ftWideString:
                row[i] = text();
                break;
            case TFieldType::ftDateTime: {
                const QDate date = QDate::fromJulianDay(number<std::int64_t>());
                const QTime time = QTime::fromMSecsSinceStartOfDay(number<std::int32_t>());
                // An out-of-range Julian day, or a millisecond count of a whole day or more, gives
                // an invalid date or time, which is reported as damage.
                if (!date.isValid() || !time.isValid())
                    damaged(Format("a value of field '%s' is not a date and time", store.columns[i].Name));
                row[i] = StoredDateTime(date, time);
                break;
            }
            case TFieldType::ftBoolean:
                // Any nonzero byte reads as true.
                row[i] = number<std::uint8_t>() != 0;
                break;
            case TFieldType::ftBlob:
                row[i] = bytes();
                break;
            }
        }
        return row;
    }

    const char* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// Chooses the reader by the first meaningful byte. Whitespace and the bytes of a UTF-8 byte order
// mark are skipped, and a '<' means XML. A binary packet begins with its magic, so it is never
// taken for XML.
bool looksLikeXml(const QByteArray& content)
{
    for (const char c : content) {
        if (c == '<')
            return true;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\xEF' && c != '\xBB' && c != '\xBF')
            return false;
    }
    return false;
}

} // namespace

std::shared_ptr<RecordStore> ReadDataPacket(const QByteArray& content)
{
    // Empty content is rejected with its own message. Otherwise it would fall to the binary reader
    // and be reported as "not a data packet".
    if (content.isEmpty())
        damaged("the file is empty");
    return looksLikeXml(content) ? XmlPacketReader(content).read() : BinaryReader(content).read();
}

QByteArray WriteDataPacket(const RecordStore& store, TDataPacketFormat format)
{
    // Any format other than dfXML produces the binary form.
    return format == TDataPacketFormat::dfXML ? writeXml(store) : writeBinary(store);
}

} // namespace vcl::detail
