// The standard-library download of 10,000 colours from each database of the
// online library, beside a plain QSqlQuery loop over the same rows, and the
// opening of the two files it writes. The PostgreSQL server is started for
// the run (tests/support/postgres-server.sh) and stopped at its end.
#include "DownloadDM.h"
#include "LibraryLoader.h"
#include "Misc.h"
#include "RunProgram.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

// The size of the sample library: it goes both to MakeSampleLibrary for the SQLite file and to the
// server script that loads PostgreSQL, so both databases hold the same number of colours.
constexpr int colourCount = 10000;

// One database with its connection setting.
struct BenchDatabase {
    // Set only for the PostgreSQL entry; run resets it after the benchmarks, before main stops the
    // server.
    std::unique_ptr<TestDatabase> database;
    // Written by useDatabase as the RemoteConnectionString of the configuration file.
    std::string connection;
    // Becomes ModuleDir; for SQLite it is the folder holding TavrinOnline.db, which the connection
    // string names by file name alone.
    std::string folder;
};

// Global because the benchmark functions take no context. main makes it before run and resets it
// only after the server has stopped. It holds the configuration, the registry, the SQLite file and
// the downloaded files.
std::unique_ptr<TempFolder> scratch;
BenchDatabase databases[2];

// Each benchmark calls this before it makes a TdmlDownload, so that the connection and ModuleDir
// belong to the database under test and not to the one the previous benchmark left.
void useDatabase(const BenchDatabase& database)
{
    QSettings conf(QString::fromStdString(scratch->file("config/tavrin.conf")), QSettings::IniFormat);
    conf.setValue("RemoteConnectionString", QString::fromStdString(database.connection));
    conf.sync();
    // Kept with a trailing slash.
    ModuleDir = database.folder + "/";
}

// What the user waits for: connecting, fetching both tables and writing both files.
void BM_Download(benchmark::State& state, int database)
{
    useDatabase(databases[database]);
    for (auto _ : state) {
        TdmlDownload module;
        // Each iteration writes over the same two files with a fresh module, so every run pays for
        // connecting as well as fetching.
        module.DownloadToFiles(scratch->file("categories.clb"), scratch->file("colors.clb"), [] {});
    }
    // Read after the timed loop, so that the counter shows how many colour rows the last download
    // wrote.
    TClientDataSet colours;
    colours.LoadFromFile(scratch->file("colors.clb"));
    state.counters["rows"] = colours.RecordCount();
}

// The same without the files: connecting and filling the two client datasets.
void BM_FetchIntoDatasets(benchmark::State& state, int database)
{
    useDatabase(databases[database]);
    for (auto _ : state) {
        TdmlDownload module;
        // Both datasets are opened in the same order as in the download, but nothing is saved.
        module.cdsCategories->Open();
        module.cdsColors->Open();
        benchmark::DoNotOptimize(module.cdsColors->RecordCount());
    }
}

// The yardstick: connecting, and the download's two queries read with
// nothing but QSqlQuery, every value kept.
void BM_PlainQueryLoop(benchmark::State& state, int database)
{
    useDatabase(databases[database]);
    // The SQL is taken once, outside the timing, from the download module itself, so the loop runs
    // exactly the download's two queries.
    const std::vector<QString> queries = [] {
        TdmlDownload module;
        return std::vector<QString>{QString::fromStdString(module.qryCategories.SQL()),
                                    QString::fromStdString(module.qryColors.SQL())};
    }();
    std::size_t rows = 0;
    for (auto _ : state) {
        // A new connection on each iteration, made through ConnectToOnlineLibrary in read mode,
        // matches the connecting that the download pays for.
        TADOConnection connection;
        ConnectToOnlineLibrary(connection, cmRead);
        for (const QString& sql : queries) {
            QSqlQuery plain(connection.Database());
            // Forward-only tells the Qt driver it need not keep rows for moving backwards, which
            // is the cheapest way to read with QSqlQuery.
            plain.setForwardOnly(true);
            plain.exec(sql);
            const int columns = plain.record().count();
            // Every value is copied out, so the yardstick pays for keeping the data, as the client
            // datasets do.
            std::vector<std::vector<QVariant>> values;
            while (plain.next()) {
                std::vector<QVariant> row;
                row.reserve(static_cast<std::size_t>(columns));
                for (int i = 0; i < columns; ++i)
                    row.push_back(plain.value(i));
                values.push_back(std::move(row));
            }
            // This is overwritten by each query, so the counter ends with the row count of the
            // second query, the colours.
            rows = values.size();
            benchmark::DoNotOptimize(values);
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// Opening the two files the download wrote, as the Materials page does.
void BM_OpenLocalFiles(benchmark::State& state)
{
    useDatabase(databases[0]);
    // One untimed download from the SQLite database makes the two files before the timed loop
    // opens them.
    TdmlDownload(nullptr).DownloadToFiles(scratch->file("categories.clb"), scratch->file("colors.clb"), [] {});
    for (auto _ : state) {
        TClientDataSet categories;
        TClientDataSet colours;
        categories.LoadFromFile(scratch->file("categories.clb"));
        colours.LoadFromFile(scratch->file("colors.clb"));
        benchmark::DoNotOptimize(colours.RecordCount());
    }
}

// Indexes into databases, passed as the captured argument of each registration.
constexpr int sqlite = 0;
constexpr int postgresql = 1;

BENCHMARK_CAPTURE(BM_Download, SQLite, sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FetchIntoDatasets, SQLite, sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainQueryLoop, SQLite, sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Download, PostgreSQL, postgresql)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FetchIntoDatasets, PostgreSQL, postgresql)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainQueryLoop, PostgreSQL, postgresql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLocalFiles)->Unit(benchmark::kMillisecond);

} // namespace

// Both variables are set before any benchmark makes a module, so that the configuration and the
// registry stay inside scratch.
static int run(int argc, char** argv)
{
    ::setenv("TAVRIN_CONFIG_DIR", scratch->file("config").c_str(), 1);
    ::setenv("TAVRIN_REGISTRY_DIR", scratch->file("registry").c_str(), 1);

    const std::string sqliteFolder = scratch->file("sqlite");
    std::filesystem::create_directories(sqliteFolder);
    // The same colourCount rows that the server script loads into PostgreSQL.
    const sampledb::SampleLibrary library = sampledb::MakeSampleLibrary(colourCount);
    sampledb::WriteSqliteDatabase(sqliteFolder + "/TavrinOnline.db", &library);
    databases[0].connection = "Provider=SQLite;Data Source=TavrinOnline.db";
    databases[0].folder = sqliteFolder;

    databases[1].database = std::make_unique<TestDatabase>(DatabaseKind::PostgreSQL);
    databases[1].connection = databases[1].database->ClientConnectionString();
    databases[1].folder = scratch->path().string();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The TestDatabase is released here, while the server is still running; main stops the server
    // afterwards.
    databases[1].database.reset();
    return 0;
}

int main(int argc, char** argv)
{
    // The Qt application has to exist before any QSqlDatabase or QSettings is used.
    QCoreApplication application(argc, argv);
    scratch = std::make_unique<TempFolder>();
    const std::string state = scratch->file("postgres.state");
    ::setenv("TAVRIN_POSTGRES_STATE", state.c_str(), 1);
    // The server must be running before run builds the TestDatabase, so it is started first, with
    // its state kept in scratch.
    const ProgramRun started = RunProgram({POSTGRES_SERVER, "start", state, DBLOAD, std::to_string(colourCount)});
    if (started.status != 0) {
        std::cerr << "download_bench: cannot start the PostgreSQL server\n" << started.output;
        return 1;
    }
    // The result stays 1 if run throws, yet the server is still stopped below.
    int result = 1;
    try {
        result = run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "download_bench: " << error.what() << '\n';
    }
    const ProgramRun stopped = RunProgram({POSTGRES_SERVER, "stop", state});
    if (stopped.status != 0)
        std::cerr << "download_bench: the PostgreSQL server did not stop\n" << stopped.output;
    scratch.reset();
    return result;
}
