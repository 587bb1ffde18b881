// Settings of an installation that are not user options: the web addresses
// the dialogs open, the toll-free number of the summaries, the connection of
// the online colour library and the configuration of the log-on cipher. They
// are read from the settings file, "tavrin.conf" in the folder named by
// $TAVRIN_CONFIG_DIR (default: the user's XDG configuration folder's
// "tavrin"). Texts holding "," or ";" are written in double quotes there.
#pragma once

#include <string>

struct TEscapeTriples;

namespace settings {

// The web site's base address, ending in "/": every web link of the string
// table is formatted with it.
std::string SiteBase();

// The product's web site, opened by the dialogs' logo.
std::string ProductWebSite();

// The toll-free number the colour summaries give dealers.
std::string TollFreeNumber();

// Raises "The <what> "<address>" is not a web address." unless it is one
// the dialogs may hand to the browser (win32::IsWebAddress).
void RequireWebAddress(const std::string& address, const std::string& what);

// The connection string of the online colour library (keys: platform/ado).
// By default the embedded database, TavrinOnline.db, beside the library.
std::string RemoteConnectionString();

// The key text of the log-on cipher as the settings file holds it; empty when
// it holds none. Values remembered under one key read back only under the
// same key.
std::string LogOnCryptKey();

// The key text, after writing a new random one of LogOnCryptKeyLength
// printable characters into the settings file when it holds none: each
// installation gets its own at its first log-on and keeps it. A key text the
// file holds is kept as it is, an empty one too (refused by the cipher).
// Raises std::runtime_error when the file cannot be written.
constexpr int LogOnCryptKeyLength = 47;
std::string EnsureLogOnCryptKey();

// The escapes of the log-on cipher: LogOnEscapeNul, LogOnEscapeCR,
// LogOnEscapeLF and LogOnEscapeBracket, each three characters; the ones not
// set keep the defaults of TEscapeTriples. Invalid ones raise.
TEscapeTriples LogOnEscapeTriples();

} // namespace settings
