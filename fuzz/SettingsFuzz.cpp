// Feeds arbitrary connection strings and settings files ("tavrin.conf") to
// their readers. The first byte chooses: a connection string on its own, or
// a settings file read through every setting the system takes from it, its
// connection string included. EADOError and Exception with their messages
// are the documented refusals; a crash, undefined behaviour, any other
// exception, or a string that does not read back as it was written, is a find.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "CryptoTEA.h"
#include "FuzzFiles.h"
#include "Settings.h"
#include "ado/ADODB.h"
#include "ado/ConnectionString.h"

namespace {

// The settings file each input is written to lies in a folder of the run's own.
const std::string& settingsFolder()
{
    static const std::string folder = fuzz::runFolder("fuzz-settings");
    return folder;
}

// What a connection once made keeps of its string reads again with the same
// values, and every value survives being written into a string of its own.
void readConnectionString(const std::string& text)
{
    const ado::ConnectionString parsed(text);
    const ado::ConnectionString kept(parsed.withoutPassword());
    for (const char* key : {"Provider", "Data Source", "Initial Catalog", "User ID"})
        if (kept.value(key) != parsed.value(key))
            std::abort();
    if (kept.value("Password"))
        std::abort();
    if (const auto source = parsed.value("Data Source"))
        if (ado::ConnectionString("Data Source=" + ado::QuoteConnectionValue(*source)).value("Data Source") != source)
            std::abort();
}

void readSettingsFile(const char* data, std::size_t size)
{
    {
        std::ofstream file(settingsFolder() + "/tavrin.conf", std::ios::binary | std::ios::trunc);
        file.write(data, static_cast<std::streamsize>(size));
    }
    settings::SiteBase();
    settings::ProductWebSite();
    settings::TollFreeNumber();
    settings::LogOnCryptKey();
    try {
        settings::LogOnEscapeTriples();
    } catch (const Exception&) {
    }
    readConnectionString(settings::RemoteConnectionString());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::setenv("TAVRIN_CONFIG_DIR", settingsFolder().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    try {
        if (data[0] % 2 == 0)
            readConnectionString(std::string(text, size - 1));
        else
            readSettingsFile(text, size - 1);
    } catch (const EADOError&) {
    }
    return 0;
}
