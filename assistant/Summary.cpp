/*
 * Produces the HTML pieces of a colour summary and the folder it is written to. SummaryFolder
 * makes one folder per process under a shared root, keeps it in a static, and makes sure a logo
 * file sits beside the page; WriteSummaryFile then replaces temp.html there. RemoveOldSummaries
 * deletes any process's summary folders that are older than summaryKeptDays, so a folder may
 * vanish between calls, and SummaryFolder recreates it when that happens.
 */
#include "Summary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "LibraryResources.h"
#include "Settings.h"
#include "vcl/HTTPProd.h"
#include "vcl/SysUtils.h"

namespace {

constexpr const char* standardLibraryMarker = "Standard Library/";
constexpr int logoWidth = 197;
constexpr int logoHeight = 46;
constexpr int summaryKeptDays = 1;

// Where every process of the user keeps its folder of summaries.
QString summariesRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/tavrin/summaries");
}

// A new folder of this process's summaries, mode 0700; it stays when the
// process ends, so that the mail program and the browser can still read it.
QString makeSummaryFolder()
{
    const QString root = summariesRoot();
    if (!QDir().mkpath(root))
        throw Exception(Format("Cannot create the folder of summaries \"%s\".", root.toStdString()));
    // QTemporaryDir replaces the XXXXXX with random characters, so concurrent processes never
    // share a folder.
    QTemporaryDir folder(root + QStringLiteral("/summary-XXXXXX"));
    if (!folder.isValid())
        throw Exception(Format("Cannot create a folder for the summary in \"%s\": %s", root.toStdString(),
                               folder.errorString().toStdString()));
    folder.setAutoRemove(false);
    return folder.path();
}

} // namespace

std::vector<std::string> SummaryHeader()
{
    return {
        "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">"
        "<TITLE>Your KRV Color Selections</TITLE></HEAD><BODY>",
        Format("<H1 ALIGN=\"right\"><IMG SRC=\"%s\" WIDTH=\"%d\" HEIGHT=\"%d\" ALIGN=\"right\"></H1>", summaryLogoName, logoWidth,
               logoHeight),
        "<H1 ALIGN=\"left\"><FONT COLOR=\"#FF0000\">Your KRV Color Selections Are:</FONT></H1>",
        "<HR><BR>",
        "<BR>",
        "<BR>",
        "<BR>",
        "<HR><BR>",
    };
}

std::vector<std::string> SummaryFooter()
{
    return {
        "<P ALIGN=\"center\">Take this E-Ticket to your local KRV affiliate.<BR>They will assist you in "
        "choosing the material quantity and quality for your intended purpose.</P>",
        "<P ALIGN=\"center\">A dealer who already uses the KRV system can create the color formula from the KRV code at once "
        "and will show you the color on a KRV calibrated and certified display. Please check that it is the color you want "
        "before the colorant is mixed.</P>",
        "<P ALIGN=\"center\"><FONT COLOR=\"#FF0000\">A dealer who is not yet a registered KRV user can call us toll free at " +
            HTMLEncode(settings::TollFreeNumber()) + " and will be given the color formula directly.</FONT></P>",
        "</BODY></HTML>",
    };
}

std::string SummaryLogoFolder(const std::string& standardLibrary)
{
    std::string folder = standardLibrary;
    // Only the first occurrence is cut: "/opt/lib/Standard Library/" gives "/opt/lib/"; a path
    // without the marker stays unchanged.
    if (const std::size_t at = folder.find(standardLibraryMarker); at != std::string::npos)
        folder.erase(at, std::char_traits<char>::length(standardLibraryMarker));
    return folder;
}

std::string SummaryFolder(const std::string& standardLibrary)
{
    static QString folder;
    // Made again if it has disappeared since the last call, for instance removed by
    // RemoveOldSummaries.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = makeSummaryFolder();
    const QString logo = QDir(folder).filePath(QLatin1String(summaryLogoName));
    const QString installed = QString::fromStdString(SummaryLogoFolder(standardLibrary) + summaryLogoName);
    // An installed logo is copied afresh on every call; the built-in picture is drawn only when no
    // logo is there yet.
    if (QFile::exists(installed)) {
        QFile::remove(logo);
        QFile::copy(installed, logo);
    } else if (!QFile::exists(logo)) {
        const QPixmap picture = LibraryBitmap("LOGO");
        if (!picture.isNull()) {
            // JPEG keeps no transparency: the picture goes onto white, as a page shows it.
            QImage image(logoWidth, logoHeight, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            const QPixmap scaled = picture.scaled(logoWidth, logoHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // Centred on the white background: a 394×46 picture scales to 197×23 and is drawn at y
            // = (46 - 23) / 2 = 11.
            painter.drawPixmap((logoWidth - scaled.width()) / 2, (logoHeight - scaled.height()) / 2, scaled);
            painter.end();
            image.save(logo, "JPG");
        }
    }
    return QDir(folder).absolutePath().toStdString() + "/";
}

void RemoveOldSummaries()
{
    // Folders are judged by their modification time; anything last modified before this moment one
    // day ago is removed.
    const QDateTime written = QDateTime::currentDateTime().addDays(-summaryKeptDays);
    const QDir root(summariesRoot());
    for (const QFileInfo& folder : root.entryInfoList({QStringLiteral("summary-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (folder.lastModified() < written)
            QDir(folder.absoluteFilePath()).removeRecursively();
}

std::string WriteSummaryFile(const std::string& html, const std::string& folder)
{
    const std::string path = folder + "temp.html";
    const QString file = QString::fromStdString(path);
    if (QFile::exists(file))
        QFile::rename(file, QString::fromStdString(folder + "temp.BAK")); // kept only while no older backup is there
    // QSaveFile writes to a temporary file and replaces temp.html only on commit, so a failed or
    // short write leaves the previous file in place.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(html.data(), static_cast<qint64>(html.size())) != static_cast<qint64>(html.size()) ||
        !out.commit())
        throw Exception(Format("Cannot write the summary \"%s\": %s", path, out.errorString().toStdString()));
    return path;
}
