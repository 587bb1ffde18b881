// The shell's "print" verb: an HTML document printed where the print dialog
// says, here a PDF file read back with pdftotext.
#include "PdfFiles.h"
#include "QtApplication.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "win32/Printer.h"
#include "win32/Shell.h"
#include "win32/WinError.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

TEST(PrintVerb, PrintsAnHtmlDocumentWithItsImagesWhereTheDialogSays)
{
    testApplication();
    TempFolder folder;
    QImage logo(40, 10, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    // The image is a separate file that the page names by a relative path, so printing must find
    // it next to the HTML file.
    logo.save(QString::fromStdString(folder.file("logo.png")));
    folder.write("page.html", "<html><body><img src=\"logo.png\"><h1>Printed heading</h1>"
                              "<table border=\"1\"><tr><td>Poppy &lt;b&gt;</td><td bgcolor=\"#FF0000\">x</td></tr></table></body></html>");
    const std::string pdf = folder.file("out.pdf");
    // Printing goes to this PDF file while printer lives, and documents() counts what was printed.
    win32::PrintToPdf printer(pdf);
    // ShellExecute reports success with a value above 32.
    EXPECT_GT(ShellExecute(nullptr, "print", folder.file("page.html"), "", "", SW_SHOWNORMAL), 32);
    EXPECT_EQ(printer.documents(), 1);
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Printed heading"), std::string::npos) << text;
    // The &lt;b&gt; entities must come out as literal text, not as bold markup.
    EXPECT_NE(text.find("Poppy <b>"), std::string::npos) << text;
    EXPECT_EQ(PdfImageSizes(pdf), std::vector<std::string>{"40x10"}) << "the image beside the document, printed";

    folder.write("picture.png", "");
    // A PNG has no print association and a missing file fails with SE_ERR_FNF, so neither adds a
    // document.
    EXPECT_EQ(ShellExecute(nullptr, "print", folder.file("picture.png"), "", "", SW_SHOWNORMAL), SE_ERR_NOASSOC);
    EXPECT_EQ(ShellExecute(nullptr, "print", folder.file("missing.html"), "", "", SW_SHOWNORMAL), SE_ERR_FNF);
    EXPECT_EQ(printer.documents(), 1);
}
