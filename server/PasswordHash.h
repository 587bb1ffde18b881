// Passwords of the users' library as the embedded database keeps them: salted
// bcrypt hashes made and checked by libxcrypt, the form pgcrypto's crypt
// reads and writes on the server.
#pragma once

#include <string>

namespace embedded {

// A new salted bcrypt hash of password (a fresh random salt each time).
// Raises std::runtime_error when the system cannot make one.
std::string HashPassword(const std::string& password);

// Whether password is the one hash was made from; the texts are compared in
// constant time. A hash that is no bcrypt hash matches nothing.
bool PasswordMatches(const std::string& password, const std::string& hash);

// Spends as long as PasswordMatches does, for an account that does not
// exist, so that the time of a log-on tells nothing about which do.
void SpendPasswordCheck(const std::string& password);

} // namespace embedded
