// The material types of finish specifications, in the order of the CAD
// dialogs' material lists; the index of a material selects its tag counter.
#pragma once

#include <array>
#include <cstring>

inline constexpr int kMaterialCount = 22;

inline constexpr std::array<const char*, kMaterialCount> kMaterialNames = {
    "Paint",  "Door",   "Door Frame", "Coating",  "Sealant",          "Caulk Sealant",
    "Wood Flooring",    "Textile",    "Metal",    "Glass",            "Brick",
    "Wood",   "Stone",  "Stucco",     "Carpet",   "Concrete",         "Melamine",
    "Plastic Laminate", "Floor Tile", "Tile",     "Wall Covering",    "Other",
};

// The index 0..21 of the material named exactly so (case-sensitive); -1 for any other text.
inline int MaterialIndex(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int index = 0; index < kMaterialCount; ++index)
        if (std::strcmp(kMaterialNames[static_cast<std::size_t>(index)], name) == 0)
            return index;
    return -1;
}
