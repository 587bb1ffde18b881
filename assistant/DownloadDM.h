// The data module of the standard-library download: the categories and the
// manufacturers' colours of the online colour library, fetched whole into two
// client datasets and written into the local files "categories.clb" and
// "colors.clb".
#pragma once

#include "ado/ADODB.h"
#include "ado/Provider.h"
#include "vcl/DBClient.h"

#include <QObject>

#include <functional>
#include <string>

class TdmlDownload : public QObject {
    Q_OBJECT
public:
    // Connects to the online library (RemoteConnectionString, read-only); a
    // database that cannot be reached raises EADOError.
    explicit TdmlDownload(QObject* owner = nullptr);
    // Disconnects.
    ~TdmlDownload() override;

    TADOConnection ADOConnection1;
    TADOQuery qryCategories;
    TADOQuery qryColors;
    TClientDataSet* cdsCategories = nullptr;
    TClientDataSet* cdsColors = nullptr;

    // Fetches both tables whole (step runs after each), and only then writes
    // both files whole (binary form, XML when its name ends in ".xml"), each
    // beside its place first. A failure on the way leaves both files as they
    // were.
    void DownloadToFiles(const std::string& categoriesFile, const std::string& colorsFile,
                         const std::function<void()>& step);

private:
    TDataSetProvider pvCategories;
    TDataSetProvider pvColors;
};

// The connection of the online colour library: RemoteConnectionString, its
// embedded database file found in the library's folder.
void ConnectToOnlineLibrary(TADOConnection& connection, TConnectMode mode);

// A file of the standard library: name in folder, a folder that is empty or
// relative taken in the library's folder, so that no file lands wherever
// the process happens to run.
std::string StandardLibraryFile(const std::string& folder, const std::string& name);
