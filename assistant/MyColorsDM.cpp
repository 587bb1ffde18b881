/*
 * Wires the Save to Web data module and implements its log-on, project listing and upload. Two
 * chains share ADOConnection1. In the first, the projects query feeds a read-only provider keyed
 * on ProjectID, which feeds cdsProjects and then srcProjects. In the second, the colours query
 * feeds a provider keyed on ColorID; its BeforeUpdateRecord hook saves each row through
 * SaveUserColor, and cdsLibraryClone applies updates through it. CheckLogin opens the connection,
 * so it runs before the others; the hook reads CurrentProjectID for every row and keeps the first
 * row error in firstFailure_ for UploadLibrary's message.
 */
#include "MyColorsDM.h"

#include "ColorConversion.h"
#include "Colorcrypt2.h"
#include "DisplayColours.h"
#include "DownloadDM.h"

#include <QDateTime>

TDataModuleMyColors* DataModuleMyColors = nullptr;

namespace {

// The log-on is the database's own check: it compares the password with the
// user's salted hash and marks the session's user; the users' table itself
// stays closed to this account.
constexpr const char* passwordQuery = R"(SELECT "LogOn"(:nEmail, :aPassword) AS "countMatch")";
constexpr const char* projectsQuery = R"(SELECT "ProjectName", "Description", "Date", "Guest", "ProjectID")"
                                      R"( FROM "MyProjects" WHERE "EMail" = :nUEMail ORDER BY "ProjectName")";
constexpr const char* coloursQuery = R"(SELECT "ColorID", "ProjectID", "HexValue", "KRV", "ColorName", "Date",)"
                                     R"( "LineID" FROM "MyColors" WHERE "EMail" = :nUEMail)";

void createProcedureParameters(TParameters& parameters)
{
    parameters.CreateParameter("RETURN_VALUE", QMetaType::Int, pdReturnValue);
    parameters.CreateParameter("@UpdateMode", QMetaType::Int, pdInput);
    parameters.CreateParameter("@ColorID", QMetaType::Int, pdInputOutput);
    parameters.CreateParameter("@ProjectID", QMetaType::Int, pdInput);
    parameters.CreateParameter("@HexValue", QMetaType::QString, pdInput, 50);
    parameters.CreateParameter("@KRV", QMetaType::QString, pdInput, 50);
    parameters.CreateParameter("@ColorName", QMetaType::QString, pdInput, 50);
    parameters.CreateParameter("@Date", QMetaType::QDateTime, pdInput);
    parameters.CreateParameter("@LineID", QMetaType::Int, pdInput);
}

// The new value of a changed row's field, or its old one when it did not change.
QVariant changedOrOld(const TDeltaRecord& record, const std::string& field)
{
    // Example: a name changed from Red to Crimson gives Crimson. An unchanged KRV has no new
    // value, and a new value that is null also falls back to the old one.
    const std::optional<QVariant> changed = record.NewValue(field);
    return changed && !changed->isNull() ? *changed : record.OldValue(field);
}

} // namespace

std::string HexValueOfCode(const std::string& code)
{
    TColor colour = 0;
    try {
        DisplayColourOfCode(code, colour);
    } catch (const EColorCryptException&) {
        // A code that fails to decode leaves colour 0, so the hex returned is black's.
        colour = 0;
    }
    std::string hex;
    TColorConversion::RGB2HTML(colour, hex);
    return hex;
}

TDataModuleMyColors::TDataModuleMyColors(QObject* owner)
    : QObject(owner), cdsProjects(new TClientDataSet(this)), srcProjects(new TDataSource(this)),
      cdsLibraryClone(new TClientDataSet(this))
{
    setObjectName("DataModuleMyColors");
    cdsProjects->setObjectName("cdsProjects");
    srcProjects->setObjectName("srcProjects");
    cdsLibraryClone->setObjectName("cdsLibraryClone");

    ADOQueryPassword.Connection = &ADOConnection1;
    ADOQueryPassword.SetSQL(passwordQuery);
    ADOQueryProjects.Connection = &ADOConnection1;
    ADOQueryProjects.SetSQL(projectsQuery);
    DataSetProviderProjects.DataSet = &ADOQueryProjects;
    DataSetProviderProjects.ReadOnly = true;
    DataSetProviderProjects.KeyFields = {"ProjectID"};
    cdsProjects->SetProvider(&DataSetProviderProjects);
    cdsProjects->SetReadOnly(true);
    srcProjects->SetDataSet(cdsProjects);

    ADOQueryColors.Connection = &ADOConnection1;
    ADOQueryColors.SetSQL(coloursQuery);
    DataSetProviderColors.DataSet = &ADOQueryColors;
    DataSetProviderColors.KeyFields = {"ColorID"};
    DataSetProviderColors.BeforeUpdateRecord = [this](TDeltaRecord& record, TUpdateKind kind, bool& applied) {
        try {
            DataSetProviderColorsBeforeUpdateRecord(record, kind, applied);
        } catch (const std::exception& error) {
            // Only the first failing row's message is kept; the error is rethrown so the provider
            // still sees the row fail.
            if (firstFailure_.empty())
                firstFailure_ = error.what();
            throw;
        }
    };
    cdsLibraryClone->SetProvider(&DataSetProviderColors);

    SPSaveColors.Connection = &ADOConnection1;
    SPSaveColors.ProcedureName = "SaveUserColor";
    createProcedureParameters(SPSaveColors.Parameters);
    // The global points at the newest module; the destructor clears it only while it still points
    // here.
    DataModuleMyColors = this;
}

TDataModuleMyColors::~TDataModuleMyColors()
{
    if (DataModuleMyColors == this)
        DataModuleMyColors = nullptr;
    ADOConnection1.Close();
}

bool TDataModuleMyColors::CheckLogin(const std::string& email, const std::string& password)
{
    // Every call connects again with read and write access before the log-on query runs.
    ConnectToOnlineLibrary(ADOConnection1, cmReadWrite);
    // Closed first so that Open below runs the log-on afresh with the new parameters instead of
    // leaving an earlier result open.
    ADOQueryPassword.Close();
    ADOQueryPassword.Parameters.ParamByName("nEmail").Value = QString::fromStdString(email);
    ADOQueryPassword.Parameters.ParamByName("aPassword").Value = QString::fromStdString(password);
    ADOQueryPassword.Open();
    // The LogOn result is read as an integer, and any non-zero value counts as a match.
    const bool match = ADOQueryPassword.FieldByName("countMatch").toInt() != 0;
    ADOQueryPassword.Close();
    return match;
}

void TDataModuleMyColors::OpenProjects(const std::string& email)
{
    cdsProjects->Close();
    cdsProjects->FetchParams();
    // The projects query has one parameter, nUEMail, so the first fetched parameter is the e-mail.
    cdsProjects->Params.front().Value = QString::fromStdString(email);
    cdsProjects->Open();
}

void TDataModuleMyColors::SetColorsUser(const std::string& email)
{
    // Nothing is opened here; the e-mail only waits in the parameter for when the colours query
    // runs.
    ADOQueryColors.Parameters.ParamByName("nUEMail").Value = QString::fromStdString(email);
}

void TDataModuleMyColors::UploadLibrary(TClientDataSet& library)
{
    // The clone shares the library's data and change log, so applying it sends the library's own
    // logged changes.
    cdsLibraryClone->CloneCursor(library, false, false);
    // ColorID is marked as the key so that each logged row can be matched.
    cdsLibraryClone->FieldByName("ColorID").InKey = true;
    // Checked for each upload, since LineID is written back only into libraries that have that
    // column.
    libraryHasLineID_ = cdsLibraryClone->FindField("LineID") != nullptr;
    firstFailure_.clear();
    const std::string nothingKept =
        "\nNothing was saved to the web, and your library keeps its changes for the next Save to Web.";
    try {
        // ApplyUpdates is given 0 allowed errors; a return of 0 means no row failed and the upload
        // is complete.
        if (cdsLibraryClone->ApplyUpdates(0) == 0)
            return;
    } catch (const std::exception& error) {
        // The row's own message, when one was kept, is preferred to the exception that ended the
        // apply.
        throw Exception("Your colors could not be saved to the web: "
                        + (firstFailure_.empty() ? std::string(error.what()) : firstFailure_) + nothingKept);
    }
    throw Exception("Your colors could not be saved to the web: " + firstFailure_ + nothingKept);
}

void TDataModuleMyColors::DataSetProviderColorsBeforeUpdateRecord(TDeltaRecord& record, TUpdateKind kind,
                                                                  bool& applied)
{
    // The row is marked as handled here before any later step can throw.
    applied = true;
    TParameters& parameters = SPSaveColors.Parameters;
    // The update kind goes to the procedure as its integer value, and the same project goes with
    // every row.
    parameters.ParamByName("@UpdateMode").Value = static_cast<int>(kind);
    parameters.ParamByName("@ProjectID").Value = CurrentProjectID;

    std::string code;
    QVariant name, date;
    // A modified row sends its new-or-old KRV and name, its original ColorID and the present time.
    // An inserted or deleted row sends its values as they are, its date included.
    if (kind == TUpdateKind::ukModify) {
        code = changedOrOld(record, "KRV").toString().toStdString();
        parameters.ParamByName("@ColorID").Value = record.OldValue("ColorID");
        name = changedOrOld(record, "ColorName");
        date = QDateTime::currentDateTime();
    } else {
        code = record.Value("KRV").toString().toStdString();
        parameters.ParamByName("@ColorID").Value = record.Value("ColorID");
        name = record.Value("ColorName");
        date = record.Value("Date");
    }
    const QString hex = QString::fromStdString(HexValueOfCode(code));
    parameters.ParamByName("@HexValue").Value = hex;
    parameters.ParamByName("@KRV").Value = QString::fromStdString(code);
    parameters.ParamByName("@ColorName").Value = name;
    parameters.ParamByName("@Date").Value = date;
    // LineID is sent as 0 for every row.
    parameters.ParamByName("@LineID").Value = 0;

    SPSaveColors.ExecProc();

    // @ColorID is input-output, so the key the database returns goes back into the row together
    // with the values sent.
    record.SetValue("ColorID", parameters.ParamByName("@ColorID").Value);
    record.SetValue("ProjectID", CurrentProjectID);
    record.SetValue("HexValue", hex);
    record.SetValue("KRV", QString::fromStdString(code));
    record.SetValue("ColorName", name);
    record.SetValue("Date", date);
    // libraryHasLineID_, set in UploadLibrary, guards this write to the column.
    if (libraryHasLineID_)
        record.SetValue("LineID", 0);
}
