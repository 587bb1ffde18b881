// Opening and saving a colour library in both file forms, beside a plain
// QXmlStreamReader pass over the same XML file (the yardstick of opening).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QXmlStreamReader>

#include <map>

#include "TempFolder.h"
#include "vcl/DBClient.h"

namespace {

// The seven columns of a library. The number after a string type is its length.
std::vector<TFieldDef> libraryColumns()
{
    return {
        {"ColorID", TFieldType::ftInteger},       {"ProjectID", TFieldType::ftInteger},
        {"HexValue", TFieldType::ftString, 20},   {"KRV", TFieldType::ftString, 20, true},
        {"ColorName", TFieldType::ftString, 30, true}, {"Date", TFieldType::ftDateTime, 0, true},
        {"LineID", TFieldType::ftInteger},
    };
}

// The two files of a library of the given size, made once per size.
class Libraries {
public:
    // On the first request for a row count, both files are built and their names cached; later
    // calls for that count only return the cached name.
    static const std::string& file(int rows, bool xml)
    {
        // A static local, made on first use. Its TempFolder keeps the files until the process
        // exits.
        static Libraries libraries;
        auto& files = libraries.files_[rows];
        // operator[] inserts an empty pair for a new count, so an empty name means the files are
        // not yet built.
        if (files.first.empty()) {
            TClientDataSet data;
            data.FieldDefs = libraryColumns();
            data.CreateDataSet();
            const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9));
            for (int i = 0; i < rows; ++i) {
                data.Append();
                data.FieldByName("ColorID").SetAsInteger(i + 1);
                data.FieldByName("ProjectID").SetAsInteger(12);
                data.FieldByName("HexValue").SetAsString("C0C0C0");
                data.FieldByName("KRV").SetAsString("TFE9-VP59-1YNT");
                data.FieldByName("ColorName").SetAsString("Colour number " + std::to_string(i));
                data.FieldByName("Date").SetAsDateTime(when);
                data.FieldByName("LineID").SetAsInteger(0);
                data.Post();
            }
            // Merged before saving, so both files hold plain rows and no pending changes.
            data.MergeChangeLog();
            files.first = libraries.folder_.file("library" + std::to_string(rows) + ".xml");
            files.second = libraries.folder_.file("library" + std::to_string(rows) + ".cds");
            // The same data is saved under two names that differ in their extension; the
            // benchmarks read .xml as the XML form and .cds as the binary one.
            data.SaveToFile(files.first);
            data.SaveToFile(files.second);
        }
        return xml ? files.first : files.second;
    }

private:
    TempFolder folder_;
    std::map<int, std::pair<std::string, std::string>> files_;
};

void Open(benchmark::State& state, bool xml)
{
    // range(0) is the row count: 1000, 10000 or 100000, from RangeMultiplier 10 over Range(1000,
    // 100000).
    const std::string& file = Libraries::file(static_cast<int>(state.range(0)), xml);
    for (auto _ : state) {
        TClientDataSet data;
        data.LoadFromFile(file);
        benchmark::DoNotOptimize(data.RecordCount());
    }
    state.SetComplexityN(state.range(0));
}

void Save(benchmark::State& state, bool xml)
{
    const std::string& file = Libraries::file(static_cast<int>(state.range(0)), xml);
    // Loaded once outside the timing, so only saving is measured. The copy goes beside the file,
    // so the cached source is never overwritten.
    TClientDataSet data;
    data.LoadFromFile(file);
    const std::string copy = file + ".copy";
    for (auto _ : state)
        data.SaveToFile(copy);
    state.SetComplexityN(state.range(0));
}

// Reads every row's attributes and nothing more.
void XmlStreamReaderPass(benchmark::State& state)
{
    const std::string& file = Libraries::file(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        // The file is opened and read inside the loop, so the yardstick also pays for file input,
        // as LoadFromFile does.
        QFile input(QString::fromStdString(file));
        input.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(input.readAll());
        qsizetype values = 0;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement)
                values += xml.attributes().size();
        benchmark::DoNotOptimize(values);
    }
    state.SetComplexityN(state.range(0));
}

void OpenXml(benchmark::State& state) { Open(state, true); }
void OpenBinary(benchmark::State& state) { Open(state, false); }
void SaveXml(benchmark::State& state) { Save(state, true); }
void SaveBinary(benchmark::State& state) { Save(state, false); }

} // namespace

// Complexity fits the times over the three row counts given to SetComplexityN.
BENCHMARK(XmlStreamReaderPass)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(OpenXml)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(OpenBinary)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(SaveXml)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(SaveBinary)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
