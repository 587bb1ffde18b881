// Environment settings of a test: a variable set (or unset) while the object
// lives, then restored.
#pragma once

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

// Sets or unsets one environment variable while it lives, then puts back what was there before.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const char* value) : name_(std::move(name))
    {
        // previous_ stays empty when the variable was unset, so the destructor unsets it again
        // instead of setting it to an empty value.
        if (const char* old = std::getenv(name_.c_str()))
            previous_ = old;
        // A null value unsets the variable for the object's lifetime.
        if (value)
            ::setenv(name_.c_str(), value, 1);
        else
            ::unsetenv(name_.c_str());
    }
    ~ScopedEnvironment()
    {
        if (previous_)
            ::setenv(name_.c_str(), previous_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    // No copies, so only one object restores the variable.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

inline std::string readText(const std::string& path)
{
    // Binary mode, so the text comes back byte for byte, line endings included.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
