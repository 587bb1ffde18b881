// The texts of DXF files in the code page a drawing declares. The host holds
// texts as UTF-8; files before drawing version AC1021 hold them in the code
// page of $DWGCODEPAGE, with \U+XXXX for characters it cannot hold; later
// files hold UTF-8.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace cadhost {

class DxfCodePage {
public:
    // The code page that new drawings declare.
    static constexpr std::string_view kDefaultName = "ANSI_1252";

    // version: $ACADVER of the file ("AC1015"); name: its $DWGCODEPAGE. A name
    // the system cannot convert reads and writes as the default code page.
    DxfCodePage(std::string_view version, std::string_view name);
    DxfCodePage(const DxfCodePage&) = delete;
    DxfCodePage& operator=(const DxfCodePage&) = delete;
    ~DxfCodePage();

    // A text of the file as UTF-8: its bytes decoded, \U+XXXX replaced by the
    // character; a byte the code page does not define (of a UTF-8 file: a byte
    // that is no part of valid UTF-8) becomes U+FFFD.
    void decode(std::string& text) const;
    // A UTF-8 text as the file holds it: \U+XXXX for what the code page cannot hold.
    void encode(std::string& text) const;
    // Whether the file holds the UTF-8 text as it is (encode leaves it).
    bool holds(std::string_view text) const;

private:
    struct Converters;
    std::unique_ptr<Converters> m_converters; // null for UTF-8 files
};

} // namespace cadhost
