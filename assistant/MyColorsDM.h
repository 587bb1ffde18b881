// The data module of "Save to Web...": the log-on to the online colour
// library, the user's projects, and the upload of a library's logged changes
// into one project, one SaveUserColor call per row, all in one transaction.
// The database checks the password and keeps the user of the session; it
// shows the session only its user's projects and refuses a project or colour
// of anybody else (server/README.md).
#pragma once

#include "ado/ADODB.h"
#include "ado/Provider.h"
#include "vcl/DBClient.h"

#include <QObject>

#include <string>

class TDataModuleMyColors : public QObject {
    Q_OBJECT
public:
    // Nothing is connected yet: CheckLogin connects.
    explicit TDataModuleMyColors(QObject* owner = nullptr);
    // Disconnects.
    ~TDataModuleMyColors() override;

    TADOConnection ADOConnection1;
    // The log-on: "countMatch", 1 when the user exists with that password.
    TADOQuery ADOQueryPassword;
    // The projects of the user logged on, by e-mail ("nUEMail").
    TADOQuery ADOQueryProjects;
    TDataSetProvider DataSetProviderProjects;
    TClientDataSet* cdsProjects = nullptr;
    TDataSource* srcProjects = nullptr;
    // The colours of the user logged on, by e-mail ("nUEMail"); the dataset
    // of the provider that applies an upload.
    TADOQuery ADOQueryColors;
    TDataSetProvider DataSetProviderColors;
    TClientDataSet* cdsLibraryClone = nullptr;
    TADOStoredProc SPSaveColors;
    // The project of this upload.
    int CurrentProjectID = 0;

    // Connects (read and write) and logs on: true when the user exists with
    // that password. A database that cannot be reached raises EADOError.
    bool CheckLogin(const std::string& email, const std::string& password);
    // Fills cdsProjects with the user's projects.
    void OpenProjects(const std::string& email);
    void SetColorsUser(const std::string& email);

    // Sends every logged change of library into CurrentProjectID and takes
    // back the keys and values the database gives. When any row fails, or the
    // database goes away on the way, nothing is kept on either side (the
    // library keeps its log and its values) and Exception says why.
    void UploadLibrary(TClientDataSet& library);

    // Saves one logged row through SPSaveColors and hands back its values.
    void DataSetProviderColorsBeforeUpdateRecord(TDeltaRecord& record, TUpdateKind kind, bool& applied);

private:
    // Whether the library being uploaded has the LineID column.
    bool libraryHasLineID_ = false;
    // Why the first row of the upload failed.
    std::string firstFailure_;
};

// The module of the Save to Web that runs; null otherwise.
extern TDataModuleMyColors* DataModuleMyColors;

// The six upper-case hexadecimal digits (red, green, blue) of a code's
// display colour: black for a code that does not decode.
std::string HexValueOfCode(const std::string& code);
