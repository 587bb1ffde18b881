// A sample standard library of our own making: categories of colour charts of
// invented manufacturers, their product lines and colours (with the KRV
// numbers our codec computes), and the eleven material bitmaps of the sphere.
// The same on every run.
#pragma once

#include <QByteArray>
#include <QDateTime>

#include <string>
#include <vector>

namespace sampledb {

struct Category {
    int categoryID;
    std::string name;
    bool downloadable;
};

struct Company {
    int companyID;
    std::string name;
    int colorChart;
};

struct CategoryLink {
    int categoryID;
    int companyID;
};

struct ProductLine {
    int lineID;
    int companyID;
    std::string name;
};

struct Colour {
    int colorID;
    int lineID;
    std::string krv;
    std::string name;
    int sortID;
};

struct Material {
    int materialDataID;
    int materialID;
    QDateTime lastUpdate;
    QByteArray bitmap; // a BMP file
};

struct SampleLibrary {
    std::vector<Category> categories;
    std::vector<Company> companies;
    std::vector<CategoryLink> links;
    std::vector<ProductLine> lines;
    std::vector<Colour> colours;
    std::vector<Material> materials;
};

inline constexpr int defaultColourCount = 384;

// The library with colourCount colours, spread over the product lines.
SampleLibrary MakeSampleLibrary(int colourCount = defaultColourCount);

} // namespace sampledb
