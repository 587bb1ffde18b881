// What the tests of the online library's users share: a registry, settings
// and library folder of their own (AssistantTest), and a database of the test
// on SQLite or the tests' PostgreSQL server that the settings name.
#pragma once

#include "AssistantTestSupport.h"
#include "TestDatabase.h"

#include <QSettings>

#include <cstdlib>
#include <string>

class OnlineLibraryTest : public AssistantTest, public ::testing::WithParamInterface<DatabaseKind> {
protected:
    OnlineLibraryTest() { useDatabase(database_); }

    // The settings name database's connection; its files lie in the library's folder.
    static void useDatabase(const TestDatabase& database)
    {
        ModuleDir = database.DataFolder() + "/";
        useConnection(database.ClientConnectionString());
    }

    static void useConnection(const std::string& connectionString)
    {
        QSettings conf(QString::fromStdString(std::string(std::getenv("TAVRIN_CONFIG_DIR")) + "/tavrin.conf"),
                       QSettings::IniFormat);
        conf.setValue("RemoteConnectionString", QString::fromStdString(connectionString));
    }

    // A connection string that reaches nothing.
    std::string unreachable() const
    {
        return GetParam() == DatabaseKind::SQLite
                   ? "Provider=SQLite;Data Source=nothing-here.db"
                   : "Provider=PostgreSQL;User ID=tavrin_client;Initial Catalog=x;Data Source=" + file("no-server");
    }

    std::string file(const std::string& name) const { return folder() + "/" + name; }

    TestDatabase database_{GetParam()};
};

inline auto DatabaseCaseName = [](const auto& test) { return DatabaseName(test.param); };
