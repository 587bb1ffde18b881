#include "PasswordHash.h"

#include <crypt.h>

#include <memory>
#include <stdexcept>

namespace embedded {

namespace {

// bcrypt's cost, 2^10 rounds: the same as the server's gen_salt('bf', 10).
constexpr unsigned long bcryptCost = 10;

std::string newSetting()
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // No random bytes given: libxcrypt takes them from the system.
    if (!crypt_gensalt_rn("$2b$", bcryptCost, nullptr, 0, setting, sizeof setting))
        throw std::runtime_error("The system cannot make a salt for a password hash");
    return setting;
}

// The hash of password under setting (a salt, or a whole hash); empty when
// setting is no bcrypt setting.
std::string hashWith(const std::string& password, const std::string& setting)
{
    if (setting.compare(0, 4, "$2b$") != 0 && setting.compare(0, 4, "$2a$") != 0
        && setting.compare(0, 4, "$2y$") != 0)
        return {};
    const auto data = std::make_unique<crypt_data>();
    const char* hash = crypt_rn(password.c_str(), setting.c_str(), data.get(), sizeof *data);
    return hash ? std::string(hash) : std::string();
}

bool equalInConstantTime(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

std::string HashPassword(const std::string& password)
{
    const std::string hash = hashWith(password, newSetting());
    if (hash.empty())
        throw std::runtime_error("The system cannot hash a password");
    return hash;
}

bool PasswordMatches(const std::string& password, const std::string& hash)
{
    const std::string computed = hashWith(password, hash);
    return !computed.empty() && equalInConstantTime(computed, hash);
}

void SpendPasswordCheck(const std::string& password)
{
    static const std::string setting = newSetting();
    hashWith(password, setting);
}

} // namespace embedded
