/*
 * Turns a Library into the byte layout described in TypeLibFormat.h and back. Writer appends
 * little-endian integers, length-prefixed texts and GUIDs to a growing vector. Reader walks a span
 * with a single position and throws FormatError with TYPE_E_INVDATAREAD as soon as a read would
 * pass the end. WriteLibrary and ReadLibrary handle the fields in the same order and widths, and
 * writeFunction and readFunction do so for each interface member. ReadLibrary returns a library
 * only when every byte has been consumed and CheckLibrary finds no problem.
 */
#include "TypeLibFormat.h"

#include <cstring>

namespace com::tlb {

namespace {

// Only the first four bytes are compared against this, before any other parsing, so foreign data
// gets TYPE_E_UNSUPFORMAT rather than a damage report.
constexpr char magic[4] = {'T', 'V', 'T', 'L'};
// ReadLibrary rejects any other value with TYPE_E_UNSUPFORMAT.
constexpr std::uint16_t formatVersion = 1;
// These kind bytes are independent of the TYPEKIND values; ReadLibrary maps them back to
// TKIND_INTERFACE and TKIND_COCLASS.
constexpr std::uint8_t interfaceKind = 1;
constexpr std::uint8_t classKind = 2;

class Writer {
public:
    void bytes(const void* data, std::size_t size)
    {
        const auto* first = static_cast<const std::byte*>(data);
        out_.insert(out_.end(), first, first + size);
    }
    // Writes exactly sizeof(Integer) bytes, lowest byte first, so the width of the field's C++
    // type decides its width in the file. A negative value is sign-extended to 64 bits first, so
    // an id of -4 as a 32-bit type becomes FC FF FF FF.
    template <class Integer>
    void integer(Integer value)
    {
        for (std::size_t i = 0; i < sizeof(Integer); ++i)
            out_.push_back(static_cast<std::byte>(static_cast<std::uint64_t>(value) >> (8 * i) & 0xFF));
    }
    // The length prefix counts bytes, not characters, so UTF-8 text round-trips unchanged.
    void text(const std::string& value)
    {
        integer(static_cast<std::uint32_t>(value.size()));
        bytes(value.data(), value.size());
    }
    void guid(const GUID& value)
    {
        integer(value.Data1);
        integer(value.Data2);
        integer(value.Data3);
        bytes(value.Data4, sizeof value.Data4);
    }
    // Moves the buffer out, so call it once after the last field.
    std::vector<std::byte> take() { return std::move(out_); }

private:
    std::vector<std::byte> out_;
};

class Reader {
public:
    explicit Reader(std::span<const std::byte> in) : in_(in) {}

    void bytes(void* data, std::size_t size)
    {
        need(size);
        std::memcpy(data, in_.data() + pos_, size);
        pos_ += size;
    }
    // Reassembles little-endian bytes. The final cast truncates to the requested width, so FC FF
    // FF FF read as std::int32_t gives -4 again.
    template <class Integer>
    Integer integer()
    {
        need(sizeof(Integer));
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(Integer); ++i)
            value |= std::uint64_t{std::to_integer<std::uint8_t>(in_[pos_ + i])} << (8 * i);
        pos_ += sizeof(Integer);
        return static_cast<Integer>(value);
    }
    std::string text()
    {
        const auto size = integer<std::uint32_t>();
        // Checking the length against the remaining bytes before constructing the string keeps a
        // damaged length such as 0xFFFFFFFF with ten bytes left from allocating four gigabytes.
        std::string value(count(size, 1), '\0');
        bytes(value.data(), value.size());
        return value;
    }
    GUID guid()
    {
        GUID value;
        value.Data1 = integer<std::uint32_t>();
        value.Data2 = integer<std::uint16_t>();
        value.Data3 = integer<std::uint16_t>();
        bytes(value.Data4, sizeof value.Data4);
        return value;
    }
    // A count of elements of at least minimumSize bytes each that the rest can hold.
    std::size_t count(std::size_t number, std::size_t minimumSize) const
    {
        // Dividing the remaining bytes, rather than multiplying the count, cannot overflow. pos_
        // never exceeds the size, so the subtraction cannot wrap. With 40 bytes left and a minimum
        // of 11, counts up to 3 pass and 4 fails.
        if (number > (in_.size() - pos_) / minimumSize)
            damaged("a count exceeds the data");
        return number;
    }
    bool atEnd() const { return pos_ == in_.size(); }

    [[noreturn]] static void damaged(const std::string& what)
    {
        throw FormatError(TYPE_E_INVDATAREAD, "The type library is damaged: " + what + ".");
    }

private:
    // Compared the same way as in count, so a huge size cannot wrap around and pass.
    void need(std::size_t size) const
    {
        if (size > in_.size() - pos_)
            damaged("it ends too early");
    }

    std::span<const std::byte> in_;
    std::size_t pos_ = 0;
};

void writeFunction(Writer& out, const Function& function)
{
    out.integer(function.id);
    // The INVOKEKIND values (1, 2, 4) are stored as they are; readFunction accepts only those
    // three.
    out.integer(static_cast<std::uint8_t>(function.kind));
    out.text(function.name);
    out.text(function.help);
    out.integer(static_cast<std::uint16_t>(function.parameters.size()));
    for (const Parameter& parameter : function.parameters) {
        out.text(parameter.name);
        out.text(parameter.typeName);
        out.integer(static_cast<std::uint8_t>(parameter.byReference ? 1 : 0));
        out.integer(parameter.flags);
    }
}

Function readFunction(Reader& in)
{
    Function function;
    function.id = in.integer<std::int32_t>();
    const auto kind = in.integer<std::uint8_t>();
    if (kind != INVOKE_FUNC && kind != INVOKE_PROPERTYGET && kind != INVOKE_PROPERTYPUT)
        Reader::damaged("a member is of an unknown kind");
    function.kind = static_cast<INVOKEKIND>(kind);
    function.name = in.text();
    function.help = in.text();
    // 11 is the smallest possible parameter: two empty texts (4 + 4), the by-reference byte and
    // the u16 flags.
    const std::size_t parameters = in.count(in.integer<std::uint16_t>(), 11);
    for (std::size_t i = 0; i < parameters; ++i) {
        Parameter parameter;
        parameter.name = in.text();
        parameter.typeName = in.text();
        const auto byReference = in.integer<std::uint8_t>();
        // Any value other than 0 or 1 is treated as damage rather than as true, so a written
        // library reads back byte-identical.
        if (byReference > 1)
            Reader::damaged("a parameter is marked neither by value nor by reference");
        parameter.byReference = byReference == 1;
        parameter.flags = in.integer<std::uint16_t>();
        function.parameters.push_back(std::move(parameter));
    }
    return function;
}

} // namespace

std::vector<std::byte> WriteLibrary(const Library& library)
{
    Writer out;
    // Nothing here validates the content; the result is meant to be read back by ReadLibrary,
    // which applies CheckLibrary.
    out.bytes(magic, sizeof magic);
    out.integer(formatVersion);
    out.guid(library.libid);
    out.integer(library.major);
    out.integer(library.minor);
    out.integer(library.lcid);
    out.text(library.name);
    out.text(library.help);
    out.integer(static_cast<std::uint32_t>(library.types.size()));
    for (const TypeDescription& type : library.types) {
        const bool isInterface = type.kind == TKIND_INTERFACE;
        // Any kind other than TKIND_INTERFACE is written with the class layout.
        out.integer(isInterface ? interfaceKind : classKind);
        out.guid(type.guid);
        out.text(type.name);
        out.text(type.help);
        out.integer(type.flags);
        if (isInterface) {
            out.integer(static_cast<std::uint32_t>(type.functions.size()));
            for (const Function& function : type.functions)
                writeFunction(out, function);
        } else {
            out.integer(static_cast<std::uint32_t>(type.interfaces.size()));
            for (const ImplementedInterface& implemented : type.interfaces) {
                out.integer(static_cast<std::uint32_t>(implemented.type));
                out.integer(static_cast<std::uint16_t>(implemented.flags));
            }
        }
    }
    return out.take();
}

Library ReadLibrary(std::span<const std::byte> bytes)
{
    // The six bytes checked here are the magic and the u16 version, so the magic comparison cannot
    // read past the data.
    if (bytes.size() < sizeof magic + 2 || std::memcmp(bytes.data(), magic, sizeof magic) != 0)
        throw FormatError(TYPE_E_UNSUPFORMAT, "The data is no type library.");
    Reader in(bytes);
    char header[sizeof magic];
    in.bytes(header, sizeof header);
    if (const auto version = in.integer<std::uint16_t>(); version != formatVersion)
        throw FormatError(TYPE_E_UNSUPFORMAT,
                          "The type library has format version " + std::to_string(version) + ", not 1.");
    Library library;
    library.libid = in.guid();
    library.major = in.integer<std::uint16_t>();
    library.minor = in.integer<std::uint16_t>();
    library.lcid = in.integer<std::uint32_t>();
    library.name = in.text();
    library.help = in.text();
    // 31 is the smallest type: kind byte, 16-byte GUID, two empty texts, u16 flags and the u32
    // member count.
    const std::size_t types = in.count(in.integer<std::uint32_t>(), 31);
    for (std::size_t i = 0; i < types; ++i) {
        TypeDescription type;
        const auto kind = in.integer<std::uint8_t>();
        if (kind != interfaceKind && kind != classKind)
            Reader::damaged("a type is of an unknown kind");
        type.kind = kind == interfaceKind ? TKIND_INTERFACE : TKIND_COCLASS;
        type.guid = in.guid();
        type.name = in.text();
        type.help = in.text();
        type.flags = in.integer<std::uint16_t>();
        // The minimum member size depends on the kind: 15 bytes for a function (i32 id, kind byte,
        // two empty texts, u16 parameter count), 6 for an implemented interface (u32 index, u16
        // flags).
        const std::size_t members = in.count(in.integer<std::uint32_t>(), kind == interfaceKind ? 15 : 6);
        for (std::size_t j = 0; j < members; ++j) {
            if (kind == interfaceKind) {
                type.functions.push_back(readFunction(in));
            } else {
                ImplementedInterface implemented;
                implemented.type = in.integer<std::uint32_t>();
                implemented.flags = in.integer<std::uint16_t>();
                type.interfaces.push_back(implemented);
            }
        }
        library.types.push_back(std::move(type));
    }
    // Data that parses cleanly but is followed by extra bytes still counts as damaged.
    if (!in.atEnd())
        Reader::damaged("data follows its end");
    // Rule violations are reported with TYPE_E_INVDATAREAD, like byte-level damage. Lines are all
    // 0 here, so the problem's line number carries no information.
    if (const auto problem = CheckLibrary(library))
        Reader::damaged(problem->message);
    return library;
}

} // namespace com::tlb
