// What a printed PDF file holds, read back with the poppler tools.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// The text of every page (pdftotext).
inline std::string PdfText(const std::string& pdf)
{
    QProcess pdftotext;
    pdftotext.start("pdftotext", {QString::fromStdString(pdf), "-"});
    pdftotext.waitForFinished();
    return pdftotext.readAllStandardOutput().toStdString();
}

// The sizes of the images the file holds, as "WIDTHxHEIGHT" (pdfimages -list).
inline std::vector<std::string> PdfImageSizes(const std::string& pdf)
{
    QProcess pdfimages;
    pdfimages.start("pdfimages", {"-list", QString::fromStdString(pdf)});
    pdfimages.waitForFinished();
    std::vector<std::string> sizes;
    const QStringList lines = QString::fromUtf8(pdfimages.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < lines.size(); ++i) { // after the two heading lines
        const QStringList columns = lines[i].split(u' ', Qt::SkipEmptyParts);
        if (columns.size() > 4)
            sizes.push_back((columns[3] + u'x' + columns[4]).toStdString());
    }
    return sizes;
}
