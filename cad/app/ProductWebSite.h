// The product's web address that every dialog's logo opens: the setting
// "ProductWebSite" of the installation's settings file ("tavrin.conf" in
// $TAVRIN_CONFIG_DIR, default the user's XDG configuration folder's
// "tavrin"), else string 273 of the module's string table.
#pragma once

#include <string>

std::string ProductWebSite();
