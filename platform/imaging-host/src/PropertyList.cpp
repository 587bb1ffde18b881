/*
 * Reads and writes the binary property list and the typed values held in its properties.
 * ByteWriter and ByteReader do the little-endian byte work. Encoding writes the header and then
 * each property with its data filled to four bytes. Decoding reads them back, checking every read
 * against the end of the data. The value readers and writers of Property agree on the same
 * layouts. ReadPropertyList opens a module as a data file, finds its list resource and decodes it,
 * adding the file name to any error.
 */
#include "imaging/PropertyList.h"

#include "win32/Resources.h"

#include <algorithm>
#include <memory>

namespace imaging {

namespace {

// Property data grows in steps of this size: filledSize gives 0 for 0, 8 for 5 and 8 for 8.
constexpr std::size_t fillUnit = 4;
// The int16 version, the int32 list version and the int32 property count.
constexpr std::size_t headerSize = 2 + 4 + 4;
// The vendor, key, identifier and length, each 4 bytes.
constexpr std::size_t propertyHeaderSize = 4 * 4;

// The size of data with its zero fill.
constexpr std::size_t filledSize(std::size_t size) { return (size + fillUnit - 1) / fillUnit * fillUnit; }

// Appends little-endian integers and raw bytes.
class ByteWriter {
public:
    void integer(std::uint32_t value, std::size_t width)
    {
        // The least significant byte comes first, so 0x12345678 at width 4 gives 78 56 34 12; a
        // width below 4 drops the high bytes.
        for (std::size_t i = 0; i < width; ++i)
            bytes_.push_back(static_cast<std::byte>(value >> (8 * i)));
    }
    void raw(std::span<const std::byte> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    void zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, std::byte{0}); }
    std::vector<std::byte> take() { return std::move(bytes_); }
    std::size_t size() const { return bytes_.size(); }

private:
    std::vector<std::byte> bytes_;
};

// Reads little-endian integers, refusing to pass the end of the data.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::byte> data) : data_(data) {}

    std::uint32_t integer(std::size_t width, const char* what)
    {
        const auto bytes = raw(width, what);
        std::uint32_t value = 0;
        // Builds the value from the last byte down, so the first byte read ends up least
        // significant, which is the reverse of ByteWriter::integer.
        for (std::size_t i = width; i-- > 0;)
            value = value << 8 | std::to_integer<std::uint32_t>(bytes[i]);
        return value;
    }
    std::span<const std::byte> raw(std::size_t count, const char* what)
    {
        // Written as a subtraction so a huge count cannot wrap around; position_ never passes the
        // size, so the difference cannot underflow.
        if (count > data_.size() - position_)
            throw PropertyListError(Format("The property list is cut short in %s (offset %u).", what, position_));
        const auto bytes = data_.subspan(position_, count);
        position_ += count;
        return bytes;
    }

private:
    std::span<const std::byte> data_;
    std::size_t position_ = 0;
};

std::vector<std::byte> textData(std::string_view text, bool counted)
{
    ByteWriter writer;
    if (counted)
        writer.integer(static_cast<std::uint32_t>(text.size()), 1);
    writer.raw(std::as_bytes(std::span(text.data(), text.size())));
    writer.integer(0, 1);
    // A counted "abc" is 3 a b c 0, five bytes filled to eight; a C string "PluginMain" is ten
    // characters and a zero, filled to twelve.
    writer.zeros(filledSize(writer.size()) - writer.size());
    return writer.take();
}

std::string propertyName(const Property& property) { return "'" + FourCharCodeText(property.key) + "'"; }

} // namespace

std::string FourCharCodeText(FourCharCode code)
{
    std::string text(4, ' ');
    // The first character comes from the most significant byte, which undoes FourCharCodeOf.
    for (std::size_t i = 0; i < 4; ++i)
        text[i] = static_cast<char>(code >> (8 * (3 - i)));
    return text;
}

// A code is stored exactly as an integer, so the same four bytes are read.
FourCharCode Property::code() const { return integer(); }

int32 Property::integer() const
{
    if (data.size() != 4)
        throw PropertyListError(
            Format("The property %s holds %u bytes, not a 32-bit value.", propertyName(*this), data.size()));
    ByteReader reader(data);
    return static_cast<int32>(reader.integer(4, "a value"));
}

std::string Property::countedString() const
{
    // The length byte plus that many characters must fit in the data; whatever follows them is
    // ignored.
    if (data.empty() || std::to_integer<std::size_t>(data[0]) + 1 > data.size())
        throw PropertyListError(Format("The property %s holds no counted string.", propertyName(*this)));
    const auto length = std::to_integer<std::size_t>(data[0]);
    return {reinterpret_cast<const char*>(data.data() + 1), length};
}

std::string Property::cString() const
{
    // Stops at the first zero byte, so the fill after the terminator is dropped; data with no zero
    // byte at all holds no C string.
    const auto end = std::find(data.begin(), data.end(), std::byte{0});
    if (end == data.end())
        throw PropertyListError(Format("The property %s holds no C string.", propertyName(*this)));
    return {reinterpret_cast<const char*>(data.data()), static_cast<std::size_t>(end - data.begin())};
}

std::vector<std::byte> CodeData(FourCharCode code) { return IntegerData(static_cast<int32>(code)); }

std::vector<std::byte> IntegerData(int32 value)
{
    ByteWriter writer;
    writer.integer(static_cast<std::uint32_t>(value), 4);
    return writer.take();
}

std::vector<std::byte> CountedStringData(std::string_view text)
{
    if (text.size() > 255)
        throw PropertyListError(Format("A counted string holds at most 255 bytes, not %u.", text.size()));
    return textData(text, true);
}

std::vector<std::byte> CStringData(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos)
        throw PropertyListError("A C string cannot hold a zero byte.");
    return textData(text, false);
}

const Property* PropertyList::find(FourCharCode key, FourCharCode vendor) const
{
    const auto found = std::find_if(properties.begin(), properties.end(), [&](const Property& property) {
        return property.key == key && property.vendor == vendor;
    });
    // A linear search in list order, so the first of any duplicate keys wins.
    return found == properties.end() ? nullptr : &*found;
}

std::vector<std::byte> EncodePropertyList(const PropertyList& list)
{
    ByteWriter writer;
    writer.integer(static_cast<std::uint16_t>(list.version), 2);
    writer.integer(static_cast<std::uint32_t>(list.listVersion), 4);
    writer.integer(static_cast<std::uint32_t>(list.properties.size()), 4);
    for (const Property& property : list.properties) {
        // The stored length includes the fill, so a decoded property's data keeps its fill bytes,
        // and encoding it again adds none.
        const std::size_t filled = filledSize(property.data.size());
        writer.integer(property.vendor, 4);
        writer.integer(property.key, 4);
        writer.integer(static_cast<std::uint32_t>(property.id), 4);
        writer.integer(static_cast<std::uint32_t>(filled), 4);
        writer.raw(property.data);
        writer.zeros(filled - property.data.size());
    }
    return writer.take();
}

PropertyList DecodePropertyList(std::span<const std::byte> data)
{
    ByteReader reader(data);
    PropertyList list;
    list.version = static_cast<int16>(reader.integer(2, "the header"));
    list.listVersion = static_cast<int32>(reader.integer(4, "the header"));
    const std::uint32_t count = reader.integer(4, "the header");
    // Every property takes at least its header: a count beyond that is false.
    if (count > (data.size() - headerSize) / propertyHeaderSize)
        throw PropertyListError(Format("The property list claims %u properties in %u bytes.", count, data.size()));
    // The count was checked against the data size first, so reserve never allocates for more
    // properties than the data could hold: 42 bytes allow at most (42 - 10) / 16 = 2.
    list.properties.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Property property;
        property.vendor = reader.integer(4, "a property header");
        property.key = reader.integer(4, "a property header");
        property.id = static_cast<int32>(reader.integer(4, "a property header"));
        const std::uint32_t length = reader.integer(4, "a property header");
        // A length beyond the remaining data throws, naming the property by its key.
        const auto bytes = reader.raw(length, ("the data of " + propertyName(property)).c_str());
        property.data.assign(bytes.begin(), bytes.end());
        list.properties.push_back(std::move(property));
    }
    return list;
}

PropertyList ReadPropertyList(const std::filesystem::path& moduleFile)
{
    const std::string file = moduleFile.string();
    // A module without any resources is as much without a list as one whose
    // resources lack it.
    const auto failure = [&file] {
        // The error is read when the lambda is called, so the lambda must be called straight after
        // the failing call, before anything else can change the last error.
        const DWORD error = GetLastError();
        const char* form = error == ERROR_RESOURCE_DATA_NOT_FOUND || error == ERROR_RESOURCE_TYPE_NOT_FOUND ||
                                   error == ERROR_RESOURCE_NAME_NOT_FOUND || error == ERROR_RESOURCE_LANG_NOT_FOUND
                               ? "'%s' has no plug-in property list: %s"
                               : "Cannot read '%s': %s";
        return PropertyListError(Format(form, file, SysErrorMessage(error)));
    };
    struct ModuleCloser {
        void operator()(ModuleHandleTag* module) const { FreeLibrary(module); }
    };
    const std::unique_ptr<ModuleHandleTag, ModuleCloser> module(
        LoadLibraryEx(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module)
        throw failure();
    const auto data = FindResourceData(module.get(), MAKEINTRESOURCE(propertyListResourceId), propertyListResourceType);
    if (!data)
        throw failure();
    try {
        return DecodePropertyList(*data);
    } catch (const PropertyListError& error) {
        // Decoding errors carry no file name, so this adds it while keeping the message.
        throw PropertyListError(Format("'%s': %s", file, error.Message()));
    }
}

} // namespace imaging
