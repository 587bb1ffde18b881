/*
 * Provides the online-library connection helpers and the download module that fills the local
 * category and colour files. TdmlDownload wires each query through a read-only provider into its
 * client dataset in the constructor and connects at once. DownloadToFiles opens both datasets,
 * writes each to a ".partial" sibling and renames it over its target, and closes the datasets on
 * any exit. StandardLibraryFile resolves library file names against ModuleDir.
 */
#include "DownloadDM.h"

#include "Misc.h"
#include "Settings.h"
#include "vcl/SysUtils.h"

#include <QDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The downloadable categories, and their manufacturers' colours of the
// charts that are downloaded (kind 2 and above), each distinct row once, in
// a fixed order.
constexpr const char* categoriesQuery = R"(SELECT "CategoryID", "Category" FROM "corecats")"
                                        R"( WHERE "downloadable" = 1 ORDER BY "CategoryID")";
// DISTINCT drops repeated rows that the joins can produce, e.g. one colour reached through several
// products of a company.
constexpr const char* coloursQuery =
    R"(SELECT DISTINCT l."CategoryID", c."ColorID", c."KRV", c."ColorName", c."SortID", r."ColorChart")"
    R"( FROM "ResCompanies" r)"
    R"( JOIN "CoreLink" l ON r."CompanyID" = l."CompanyID")"
    R"( JOIN "Products" p ON p."CompanyID" = r."CompanyID")"
    R"( JOIN "Colors" c ON c."LineID" = p."LineID")"
    R"( WHERE r."ColorChart" > 1)"
    R"( ORDER BY l."CategoryID", c."SortID", c."ColorID")";

// Sets up the query-to-provider-to-dataset chain; opening the dataset later runs the query.
void feed(TClientDataSet& dataSet, TDataSetProvider& provider, TADOQuery& query)
{
    provider.DataSet = &query;
    provider.ReadOnly = true;
    dataSet.SetProvider(&provider);
    dataSet.SetReadOnly(true);
}

// On failure the exception carries the target name and the system's error text taken from errno.
void replaceFile(const std::string& written, const std::string& file)
{
    if (std::rename(written.c_str(), file.c_str()) != 0)
        throw EDatabaseError(Format("Cannot save \"%s\": %s", file, std::strerror(errno)));
}

} // namespace

void ConnectToOnlineLibrary(TADOConnection& connection, TConnectMode mode)
{
    connection.ConnectionString = settings::RemoteConnectionString();
    connection.DataFolder = ModuleDir;
    connection.Mode = mode;
    // Read-committed isolation means rows are read only as committed by other writers.
    connection.IsolationLevel = ilReadCommitted;
    connection.Open();
}

std::string StandardLibraryFile(const std::string& folder, const std::string& name)
{
    // A relative folder is resolved against ModuleDir and an absolute one is kept, e.g. folder
    // "lib" and name "colors.clb" give ModuleDir/lib/colors.clb, with any ".." or doubled slashes
    // cleaned away.
    const QDir library(QString::fromStdString(ModuleDir));
    const QString absolute = library.absoluteFilePath(QString::fromStdString(folder));
    return QDir::cleanPath(QDir(absolute).filePath(QString::fromStdString(name))).toStdString();
}

TdmlDownload::TdmlDownload(QObject* owner)
    : QObject(owner), cdsCategories(new TClientDataSet(this)), cdsColors(new TClientDataSet(this))
{
    setObjectName("dmlDownload");
    cdsCategories->setObjectName("cdsCategories");
    cdsColors->setObjectName("cdsColors");
    qryCategories.Connection = &ADOConnection1;
    qryCategories.SetSQL(categoriesQuery);
    qryColors.Connection = &ADOConnection1;
    qryColors.SetSQL(coloursQuery);
    feed(*cdsCategories, pvCategories, qryCategories);
    feed(*cdsColors, pvColors, qryColors);
    ConnectToOnlineLibrary(ADOConnection1, cmRead);
}

TdmlDownload::~TdmlDownload()
{
    ADOConnection1.Close();
}

void TdmlDownload::DownloadToFiles(const std::string& categoriesFile, const std::string& colorsFile,
                                   const std::function<void()>& step)
{
    // Lives on the stack, so both datasets close and drop their fetched rows whether the method
    // returns or throws.
    struct Closing {
        TdmlDownload& module;
        ~Closing()
        {
            module.cdsCategories->Close();
            module.cdsColors->Close();
        }
    } closing{*this};
    cdsCategories->Open();
    step();
    cdsColors->Open();
    step();
    // Each file is first written under a temporary name beside it, so a failed save leaves the
    // original in place.
    const std::string newCategories = categoriesFile + ".partial", newColors = colorsFile + ".partial";
    try {
        cdsCategories->SaveToFile(newCategories, FormatOfFileName(categoriesFile));
        cdsColors->SaveToFile(newColors, FormatOfFileName(colorsFile));
        // Renames run only after both saves have succeeded.
        replaceFile(newCategories, categoriesFile);
        replaceFile(newColors, colorsFile);
    } catch (...) {
        // Removing a partial file that was never made or was already renamed simply fails; the
        // original error is then rethrown.
        std::remove(newCategories.c_str());
        std::remove(newColors.c_str());
        throw;
    }
}
