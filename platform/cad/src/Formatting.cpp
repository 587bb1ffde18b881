/*
 * Formats printf-style text under a per-thread C locale, measuring the output first and then
 * writing it into a string of exactly that size.
 */
#include "Formatting.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace cadhost {

namespace {

// The C locale for this thread while it stands; the thread's own after.
class ClassicLocale {
public:
    ClassicLocale() : m_previous(::uselocale(classic())) {}
    ~ClassicLocale() { ::uselocale(m_previous); }
    ClassicLocale(const ClassicLocale&) = delete;
    ClassicLocale& operator=(const ClassicLocale&) = delete;

private:
    static locale_t classic()
    {
        // Created once for the process and never freed; uselocale switches only the calling
        // thread.
        static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return locale;
    }

    locale_t m_previous;
};

} // namespace

std::string formatList(const char* format, va_list arguments)
{
    const ClassicLocale classic;
    va_list copy;
    // Measuring consumes a va_list, so it runs on a copy and the original is kept for the real
    // write.
    va_copy(copy, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Returns an empty string both for empty output and for a formatting error.
    if (size <= 0)
        return {};
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

} // namespace cadhost
