/*
 * Adds users and projects through the owner's connection: a user by calling the database function
 * "AddOnlineUser", a project by inserting into "USERPROJECTS". Each returns the new row's ID, read
 * by firstValue.
 */
#include "OnlineUsers.h"

#include "ado/ADODB.h"

#include <QDateTime>

namespace sampledb {

namespace {

int firstValue(TADOQuery& query)
{
    query.Open();
    // Reads column 0 of the first row as an int, then closes the query again.
    const int value = query.FieldValue(0).toInt();
    query.Close();
    return value;
}

} // namespace

int AddOnlineUser(TADOConnection& connection, const std::string& email, const std::string& password)
{
    TADOQuery add;
    add.Connection = &connection;
    add.SetSQL(R"(SELECT "AddOnlineUser"(:email, :password))");
    add.Parameters.ParamByName("email").Value = QString::fromStdString(email);
    add.Parameters.ParamByName("password").Value = QString::fromStdString(password);
    return firstValue(add);
}

int AddOnlineProject(TADOConnection& connection, int userID, const std::string& name, const std::string& description)
{
    TADOQuery add;
    add.Connection = &connection;
    add.SetSQL(R"(INSERT INTO "USERPROJECTS" ("UserID", "ProjectName", "Description", "Date"))"
               R"( VALUES (:user, :name, :description, :date) RETURNING "ProjectID")");
    add.Parameters.ParamByName("user").Value = userID;
    add.Parameters.ParamByName("name").Value = QString::fromStdString(name);
    add.Parameters.ParamByName("description").Value = QString::fromStdString(description);
    // The type is set before the value so that the parameter is bound as a date and time.
    add.Parameters.ParamByName("date").DataType = QMetaType::QDateTime;
    add.Parameters.ParamByName("date").Value = QDateTime::currentDateTime();
    return firstValue(add);
}

} // namespace sampledb
