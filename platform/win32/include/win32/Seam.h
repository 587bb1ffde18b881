// The one current implementation of a service that shows something to a
// person or hands something to the desktop: the default one, unless a test
// (or a host) has installed a replacement.
#pragma once

#include <utility>

namespace win32 {

// Interface provides a static defaultImplementation().
template <typename Interface>
class Seam {
public:
    static Interface& current()
    {
        Interface* replacing = replacement();
        return replacing ? *replacing : Interface::defaultImplementation();
    }

    // Makes implementation the current one for the lifetime of this object;
    // nested replacements give way in turn.
    class Replacement {
    public:
        explicit Replacement(Interface& implementation)
            : previous_(std::exchange(replacement(), &implementation))
        {
        }
        ~Replacement() { replacement() = previous_; }
        Replacement(const Replacement&) = delete;
        Replacement& operator=(const Replacement&) = delete;

    private:
        Interface* previous_;
    };

private:
    // The replacing implementation, if any: one slot per process, instantiated
    // in the library beside the interface's default (win32/SeamSlot.h).
    static Interface*& replacement();
};

} // namespace win32
