// What the CAD tests share: a fresh temporary folder, the host's command line
// collected, and the host's stops turned into exceptions.
#pragma once

#include "acutads.h"
#include "rxobject.h"
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace cadtest {

// A folder of its own for one test, removed with everything in it.
using TempFolder = ::TempFolder;

// What acrx_abort raises while a HostStopCatcher lives.
struct HostStopped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class HostStopCatcher {
public:
    HostStopCatcher()
        : m_previous(acrxSetAbortHandler([](const std::string& message) { throw HostStopped(message); }))
    {
    }
    HostStopCatcher(const HostStopCatcher&) = delete;
    HostStopCatcher& operator=(const HostStopCatcher&) = delete;
    ~HostStopCatcher() { acrxSetAbortHandler(m_previous); }

private:
    AcRxAbortHandler m_previous;
};

// Collects what is printed on the host's command line while it lives.
class CommandLineCapture {
public:
    CommandLineCapture()
        : m_previous(acutSetPrintSink([this](const std::string& text) { m_text += text; }))
    {
    }
    CommandLineCapture(const CommandLineCapture&) = delete;
    CommandLineCapture& operator=(const CommandLineCapture&) = delete;
    ~CommandLineCapture() { acutSetPrintSink(m_previous); }
    const std::string& text() const { return m_text; }
    void clear() { m_text.clear(); }

private:
    std::string m_text;
    AcutPrintSink m_previous;
};

} // namespace cadtest
