// What the host shows a person through its seams: the command line and the
// message of a stop.
#include "acadstrc.h"
#include "acutads.h"
#include "rxobject.h"

#include "Formatting.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

AcutPrintSink& printSink()
{
    static AcutPrintSink sink;
    return sink;
}

// Where the command line's writing stands.
struct CommandLine {
    bool lineHasText = false; // the last text did not end with a line feed
    bool lineEnded = false;   // the person ended the line, and its line feed is written
    std::uint64_t writes = 0;
};

CommandLine& commandLine()
{
    static CommandLine line;
    return line;
}

void write(const std::string& text)
{
    ++commandLine().writes;
    if (printSink()) {
        printSink()(text);
        return;
    }
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

AcRxAbortHandler& abortHandler()
{
    static AcRxAbortHandler handler;
    return handler;
}

} // namespace

int acutPrintf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = cadhost::formatList(format, arguments);
    va_end(arguments);
    if (text.empty())
        return 0;
    CommandLine& line = commandLine();
    // A line the person ended has its line feed already.
    if (std::exchange(line.lineEnded, false) && text.front() == '\n')
        text.erase(0, 1);
    if (text.empty())
        return 0;
    line.lineHasText = text.back() != '\n';
    write(text);
    return static_cast<int>(text.size());
}

AcutPrintSink acutSetPrintSink(AcutPrintSink sink)
{
    AcutPrintSink previous = std::move(printSink());
    printSink() = std::move(sink);
    return previous;
}

bool cadhost::commandLineHasText() { return commandLine().lineHasText; }

void cadhost::endCommandLineLine()
{
    CommandLine& line = commandLine();
    if (std::exchange(line.lineEnded, true))
        return;
    line.lineHasText = false;
    write("\n");
}

std::uint64_t cadhost::commandLineWrites() { return commandLine().writes; }

void acrx_abort(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string message = cadhost::formatList(format, arguments);
    va_end(arguments);
    if (abortHandler())
        abortHandler()(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
    std::abort();
}

AcRxAbortHandler acrxSetAbortHandler(AcRxAbortHandler handler)
{
    AcRxAbortHandler previous = std::move(abortHandler());
    abortHandler() = std::move(handler);
    return previous;
}

const char* acadErrorStatusText(Acad::ErrorStatus status)
{
    switch (status) {
#define CADHOST_ERROR_STATUS_NAME(name, value)                                                     \
    case Acad::name:                                                                               \
        return #name;
        CADHOST_ERROR_STATUS_LIST(CADHOST_ERROR_STATUS_NAME)
#undef CADHOST_ERROR_STATUS_NAME
    }
    return "eUnknownStatus";
}
