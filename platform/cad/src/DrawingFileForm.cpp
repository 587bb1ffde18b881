// The form of a drawing file, told by its first bytes: the signature of this
// host's DWG file, the sentinel of binary DXF, or the first group code of
// text DXF (a number alone on its line).
#include "DrawingFiles.h"

#include "DxfText.h"
#include "FileAccess.h"

#include "vcl/SysUtils.h"

namespace cadhost {

namespace {

bool startsLikeTextDxf(std::string_view bytes)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t at = 0;
    while (at < bytes.size() && isBlank(bytes[at]))
        ++at;
    const std::size_t digits = at;
    while (at < bytes.size() && isDigit(bytes[at]))
        ++at;
    if (at == digits)
        return false;
    while (at < bytes.size() && isBlank(bytes[at]))
        ++at;
    return at < bytes.size() && (bytes[at] == '\n' || bytes[at] == '\r');
}

bool hasDxfName(std::string_view path)
{
    constexpr std::string_view kEnding = ".dxf";
    return path.size() >= kEnding.size() && SameText(path.substr(path.size() - kEnding.size()), kEnding);
}

} // namespace

Acad::ErrorStatus readDrawingOfItsForm(AcDbDatabase& database, const std::string& path, std::string& message)
{
    char start[64];
    std::ptrdiff_t count = 0;
    {
        InputFile file;
        if (const Acad::ErrorStatus status = file.open(path, message); status != Acad::eOk)
            return status;
        count = file.readAt(0, start, sizeof start, message);
        if (count < 0)
            return Acad::eFileAccessErr;
    }
    const std::string_view first(start, static_cast<std::size_t>(count));
    const bool dxf = isBinaryDxf(first) || (!isHostDwg(first) && (startsLikeTextDxf(first) || hasDxfName(path)));
    return dxf ? readDxfDrawing(database, path, message) : readDwgDrawing(database, path, message);
}

} // namespace cadhost
