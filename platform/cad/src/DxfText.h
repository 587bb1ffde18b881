// DXF groups as text: one group written, and groups read one at a time from
// text in memory or from a file read in pieces.
#pragma once

#include "dbfiler.h"

#include "FileAccess.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace cadhost {

void appendDxfGroup(std::string& out, const AcDbDxfItem& item);

// The lines of DXF text, a carriage return before each line feed dropped: a
// text in memory, or a file read from its start through a buffer that holds a
// few lines at a time, so that a whole file is never in memory at once.
class DxfTextSource {
public:
    explicit DxfTextSource(std::string_view text);
    explicit DxfTextSource(InputFile& file);

    // The next line, valid until the next call; false at the end of the text
    // or when reading the file fails (readError tells why).
    bool nextLine(std::string_view& line);
    const std::string& readError() const { return m_readError; }

private:
    // Keeps the unread rest, makes room and reads on; false at the end of the file.
    bool refill();

    InputFile* m_file = nullptr;
    std::string m_buffer;
    std::string_view m_text;
    std::size_t m_position = 0;
    std::uint64_t m_fileOffset = 0;
    bool m_atEnd = true;
    std::string m_readError;
};

// Reads the groups of DXF text one at a time.
class DxfGroupParser {
public:
    // recordType: the type of the record the text starts in (its type group
    // not part of the text), for the codes whose meaning depends on it.
    explicit DxfGroupParser(DxfTextSource& source, std::string_view recordType = {})
        : m_source(source), m_inDimensionStyle(recordType == "DIMSTYLE")
    {
    }

    // The next group; false at the end of the text, or with error() telling
    // the line when the text is not well-formed (codes and values of the kinds
    // their codes call for, reals finite). After an error it stays false: the
    // error names the first fault.
    bool next(AcDbDxfItem& item);
    const std::string& error() const { return m_error; }

private:
    bool nextLine(std::string_view& line);
    // A code line and its value line.
    bool nextPair(int& code, std::string_view& value);

    DxfTextSource& m_source;
    int m_lineNumber = 0;
    // A pair read ahead (for the third coordinate of a point) and put back.
    bool m_peeked = false;
    int m_peekCode = 0;
    std::string m_peekValue;
    std::string m_error;
    // Group 5 of a dimension style record is a name, not a handle.
    bool m_inDimensionStyle;
};

} // namespace cadhost
