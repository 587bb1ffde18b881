// Where the shell's "print" verb prints: the person chooses a printer, or a
// PDF file, in the print dialog; tests choose a PDF file instead.
#pragma once

#include <string>

#include "win32/Seam.h"
#include "win32/WinDef.h"

class QPrinter;

namespace win32 {

// Sets the printer up for one document; false when the person cancels. The
// default shows Qt's print dialog over the owner.
class PrintDialogPresenter {
public:
    virtual ~PrintDialogPresenter() = default;
    virtual bool choose(QPrinter& printer, HWND owner) = 0;

    static PrintDialogPresenter& defaultImplementation();
};

using PrintDialogSeam = Seam<PrintDialogPresenter>;

// For tests: every document goes to the given PDF file (the last one printed
// stays); current while it lives.
class PrintToPdf : public PrintDialogPresenter {
public:
    explicit PrintToPdf(std::string file) : file_(std::move(file)) {}

    int documents() const { return documents_; }
    bool choose(QPrinter& printer, HWND owner) override;

private:
    std::string file_;
    int documents_ = 0;
    PrintDialogSeam::Replacement installation_{*this};
};

} // namespace win32
