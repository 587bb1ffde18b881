// Settings of an installation that are not user options: the web addresses
// the dialogs open and the toll-free number of the summaries. They are read
// from the settings file, "tavrin.conf" in the folder named by
// $TAVRIN_CONFIG_DIR (default: the user's XDG configuration folder's
// "tavrin"), and fall back to the product's own values.
#pragma once

#include <string>

namespace settings {

// The web site's base address, ending in "/": every web link of the string
// table is formatted with it.
std::string SiteBase();

// The product's web site, opened by the dialogs' logo.
std::string ProductWebSite();

// The toll-free number the colour summaries give dealers.
std::string TollFreeNumber();

// Whether an address is one the dialogs may hand to the browser: http or
// https, with a host. Settings are edited by hand, and any other scheme (a
// file, a program's own scheme) would do something else than show a page.
bool IsWebAddress(const std::string& address);

} // namespace settings
