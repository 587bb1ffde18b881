// Colour library files for the tests: written as the My Colors page keeps
// them (the seven columns, no logged changes) and read back by name.
#pragma once

#include <QDateTime>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vcl/DBClient.h"

struct Colour {
    Colour(std::string colourName, std::string colourCode, std::optional<int> projectId = {})
        : name(std::move(colourName)), code(std::move(colourCode)), project(projectId)
    {
    }
    std::string name;
    std::string code;
    std::optional<int> project;
};

// Writes the library file (and its folder) with these colours; returns its path.
inline std::string WriteLibraryFile(const std::string& path, const std::vector<Colour>& colours)
{
    TClientDataSet data;
    data.FieldDefs = {{"ColorID", TFieldType::ftInteger},          {"ProjectID", TFieldType::ftInteger},
                      {"HexValue", TFieldType::ftString, 20},      {"KRV", TFieldType::ftString, 20, true},
                      {"ColorName", TFieldType::ftString, 30, true}, {"Date", TFieldType::ftDateTime, 0, true},
                      {"LineID", TFieldType::ftInteger}};
    data.CreateDataSet();
    for (const Colour& colour : colours) {
        data.Append();
        data.FieldByName("ColorName").SetAsString(colour.name);
        data.FieldByName("KRV").SetAsString(colour.code);
        data.FieldByName("Date").SetAsDateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4)));
        if (colour.project)
            data.FieldByName("ProjectID").SetAsInteger(*colour.project);
        data.Post();
    }
    data.MergeChangeLog();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    data.SaveToFile(path);
    return path;
}

// The colour names of a library file, in its order.
inline std::vector<std::string> LibraryNames(const std::string& path)
{
    TClientDataSet data;
    data.LoadFromFile(path);
    std::vector<std::string> result;
    for (data.First(); !data.Eof(); data.Next())
        result.push_back(data.FieldByName("ColorName").AsString());
    return result;
}
