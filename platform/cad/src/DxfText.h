// DXF groups as text: one group written; groups read one at a time from text
// in memory or from a file read in pieces, in the text form of DXF or in its
// binary form.
#pragma once

#include "dbfiler.h"

#include "FileAccess.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace cadhost {

void appendDxfGroup(std::string& out, const AcDbDxfItem& item);

// Reads the groups of a record's DXF text that this host wrote itself (into
// its DWG streams): as acdbReadDxfGroups, with a name kept where a group
// calls for a handle, as the records of symbol tables read from DXF hold them.
bool readKeptDxfGroups(std::string_view text, AcDbDxfItemList& items, std::string& error, std::string_view recordType = {});

// The bytes of a DXF file, as lines (a carriage return before each line feed
// dropped), zero-terminated texts or pieces of a given size: a text in
// memory, or a file read from its start through a buffer that holds a few
// lines at a time, so that a whole file is never in memory at once. What a
// call gives stays valid until the next call.
class DxfSource {
public:
    explicit DxfSource(std::string_view text);
    explicit DxfSource(InputFile& file);

    // False at the end of the text or when reading the file fails (readError tells why).
    bool nextLine(std::string_view& line);
    // False at the end, and when the text has no terminating zero before it.
    bool nextText(std::string_view& text);
    // False when fewer bytes are left.
    bool nextBytes(std::size_t count, std::string_view& bytes);
    bool peekBytes(std::size_t count, std::string_view& bytes);
    // The offset of the next byte not yet taken.
    std::uint64_t offset() const { return m_fileOffset - (m_text.size() - m_position); }
    const std::string& readError() const { return m_readError; }

private:
    // Keeps the unread rest, makes room and reads on; false at the end of the file.
    bool refill();
    // The bytes up to the delimiter, which is taken too.
    template <char Delimiter>
    bool nextUntil(std::string_view& bytes);

    InputFile* m_file = nullptr;
    std::string m_buffer;
    std::string_view m_text;
    std::size_t m_position = 0;
    std::uint64_t m_fileOffset = 0;
    bool m_atEnd = true;
    std::string m_readError;
};

// A group's value as a file holds it: a text (every value of text DXF; texts
// and handles of binary DXF) or a number or bytes of binary DXF.
struct DxfRawValue {
    enum class Form { kText, kInteger, kReal, kBytes };
    Form form = Form::kText;
    std::string_view bytes; // the text, or the bytes
    Adesk::Int64 integer = 0;
    double real = 0.0;
};

// Reads the groups of DXF one at a time, into values of the kinds their codes
// call for. Comments (group 999) are passed over wherever they stand.
class DxfGroupParser {
public:
    DxfGroupParser(const DxfGroupParser&) = delete;
    DxfGroupParser& operator=(const DxfGroupParser&) = delete;
    virtual ~DxfGroupParser() = default;

    // The next group; false at the end, or with error() telling where when the
    // groups are not well-formed (codes and values of the kinds their codes
    // call for, reals finite). After an error it stays false: the error names
    // the first fault.
    bool next(AcDbDxfItem& item);
    const std::string& error() const { return m_error; }
    // Whether a group whose code calls for a handle may hold a name instead,
    // kept as the text it is (the records of symbol tables, where other
    // programs write names of styles so). The handle of a record (5, 105) and
    // its owner (330) are handles always.
    void setNamesForHandles(bool allowed) { m_namesForHandles = allowed; }
    // The groups start within a record whose handle was read: a group 5
    // that holds no handle is data of the record's class.
    void startWithinRecord() { m_recordHasHandle = true; }

protected:
    // recordType: the type of the record the groups start in (its type group
    // not among them), for the codes whose meaning depends on it.
    explicit DxfGroupParser(std::string_view recordType) : m_inDimensionStyle(recordType == "DIMSTYLE") {}

    // The next code and value as the file holds them; false at the end of the
    // groups, or after recording the fault with fail().
    virtual bool nextRawPair(int& code, DxfRawValue& value) = 0;
    // Where the last pair read stands, for messages ("line 12").
    virtual std::string where() const = 0;
    // Records the fault at the place of the last pair; false.
    bool fail(const std::string& what);
    bool failed() const { return !m_error.empty(); }

private:
    // The pair put back first; comments passed over.
    bool nextPair(int& code, DxfRawValue& value);
    void putBack(int code, const DxfRawValue& value);
    bool readPoint(int code, const DxfRawValue& x, AcDbDxfItem& item);
    bool failFor(const char* what, int code);

    std::string m_error;
    // A pair read ahead (for the third coordinate of a point) and put back.
    bool m_peeked = false;
    int m_peekCode = 0;
    DxfRawValue m_peekValue;
    std::string m_peekText;
    // Group 5 of a dimension style record is a name, not a handle.
    bool m_inDimensionStyle;
    bool m_namesForHandles = false;
    // Whether the record read holds its handle already.
    bool m_recordHasHandle = false;
};

// The groups of text DXF: a code line and a value line each.
class DxfTextGroupParser final : public DxfGroupParser {
public:
    explicit DxfTextGroupParser(DxfSource& source, std::string_view recordType = {})
        : DxfGroupParser(recordType), m_source(source)
    {
    }

private:
    bool nextRawPair(int& code, DxfRawValue& value) override;
    std::string where() const override;
    bool nextLine(std::string_view& line);

    DxfSource& m_source;
    int m_lineNumber = 0;
};

// Binary DXF begins with a sentinel of this many bytes.
constexpr std::size_t kBinaryDxfSentinelSize = 22;
// Whether the first bytes of a file are the sentinel of binary DXF.
bool isBinaryDxf(std::string_view firstBytes);

// The groups of binary DXF after its sentinel: each a code (two bytes, or one
// in files of drawing versions before AC1012, with 255 before a code above
// it) and its value: a little-endian number of the size its code calls for, a
// chunk of bytes after their count, or a zero-terminated text (texts, and
// handles in hexadecimal). Texts read as those of text DXF do.
class DxfBinaryGroupParser final : public DxfGroupParser {
public:
    // Takes the sentinel from the source.
    explicit DxfBinaryGroupParser(DxfSource& source);

private:
    bool nextRawPair(int& code, DxfRawValue& value) override;
    std::string where() const override;
    bool nextCode(int& code);
    bool nextNumber(std::size_t size, Adesk::Int64& value);

    DxfSource& m_source;
    bool m_twoByteCodes = true;
    std::uint64_t m_pairOffset = 0;
};

} // namespace cadhost
