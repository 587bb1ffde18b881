// Converting a saved document with the office suite of the machine
// (headless, with a profile in the test's temporary folder), to check that
// other word processors open what ours writes.
#pragma once

#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The office suite's program, or empty when it is not installed.
inline std::string OfficeProgram()
{
    return QStandardPaths::findExecutable("libreoffice").toStdString();
}

// The file's address as the office suite reads it, every letter that needs it percent-encoded.
inline QString FileUrl(const std::filesystem::path& file)
{
    return QUrl::fromLocalFile(QString::fromStdString(file.string())).toString(QUrl::FullyEncoded);
}

// Converts document into format ("pdf", "txt:Text") in folder's "converted"
// subfolder and gives the converted file's path; none when the suite fails
// or does not finish within two minutes (it is stopped by its process id).
inline std::optional<std::string> ConvertWithOffice(const std::string& document, const std::string& format,
                                                    const TempFolder& folder)
{
    const std::filesystem::path output = folder.path() / "converted";
    std::filesystem::create_directories(output);
    QProcess office;
    office.setProgram(QString::fromStdString(OfficeProgram()));
    // Its home, where it keeps what the profile does not hold (its settings cache), is the test's too.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString((folder.path() / "office-home").string()));
    office.setProcessEnvironment(environment);
    office.setArguments({"--headless", "--norestore",
                         "-env:UserInstallation=" + FileUrl(folder.path() / "office-profile"),
                         "--convert-to", QString::fromStdString(format), "--outdir", QString::fromStdString(output.string()),
                         QString::fromStdString(document)});
    office.start();
    if (!office.waitForStarted(30000))
        return std::nullopt;
    if (!office.waitForFinished(120000)) {
        office.kill(); // QProcess stops its own child by its process id
        office.waitForFinished(10000);
        return std::nullopt;
    }
    const std::string extension = format.substr(0, format.find(':'));
    const auto converted = output / std::filesystem::path(document).filename().replace_extension(extension);
    if (office.exitCode() != 0 || !std::filesystem::exists(converted))
        return std::nullopt;
    return converted.string();
}

// The text of a PDF file as pdftotext reads it (layout kept).
inline std::string PdfText(const std::string& pdf, const TempFolder& folder)
{
    const std::string text = folder.file("pdf-text.txt");
    QProcess::execute("pdftotext", {"-layout", QString::fromStdString(pdf), QString::fromStdString(text)});
    return readText(text);
}

// The pages of a PDF file's text as PdfText gives it (pdftotext ends each with a form feed).
inline std::vector<std::string> PdfPages(const std::string& text)
{
    std::vector<std::string> pages;
    for (std::size_t from = 0, feed; (feed = text.find('\f', from)) != std::string::npos; from = feed + 1)
        pages.push_back(text.substr(from, feed - from));
    return pages;
}
