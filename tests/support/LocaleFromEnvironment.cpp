// Linked into the suites that also run in other locales: the test's
// process takes its locale from the environment before its first test, as
// every Qt program and the hosts of the system's modules do when they start.
#include <clocale>

namespace {

struct LocaleFromEnvironment {
    LocaleFromEnvironment() { std::setlocale(LC_ALL, ""); }
} const takenAtStart;

} // namespace
