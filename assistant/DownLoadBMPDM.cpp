/*
 * Reads the remote MaterialData rows through a read-only query, provider and client dataset chain
 * owned by TdmBMPDownload, and merges the selected materials' rows into a local client-dataset
 * file. MergeMaterialLibrary walks the remote dataset once and matches each row by MaterialID
 * against the local rows that existed before the merge; it rewrites those whose LastUpdate differs
 * and appends a row when none matched. MaterialBitmapData strips an optional 8-byte header from a
 * Bitmap field. libraryFields shapes a new library file, and its entries after the first name the
 * columns that are copied.
 */
#include "DownLoadBMPDM.h"

#include "DownloadDM.h"

#include <QFileInfo>

#include <cstdint>
#include <vector>

namespace {

// Every row, its materials in a fixed order: a material's rows pair with it
// by MaterialID, whatever order the table keeps them in.
constexpr const char* materialsQuery = R"(SELECT * FROM "MaterialData" ORDER BY "MaterialID", "MaterialDataID")";

// Column layout of a newly created library file; copyMaterial relies on the key being entry 0.
const std::vector<TFieldDef> libraryFields = {
    {"MaterialDataID", TFieldType::ftAutoInc},
    {"MaterialID", TFieldType::ftInteger},
    {"LastUpdate", TFieldType::ftDateTime},
    {"Bitmap", TFieldType::ftBlob},
};

// The values a local row takes from a remote one: all but the local key.
void copyMaterial(TClientDataSet& local, const TClientDataSet& remote)
{
    // Starts at 1 to skip MaterialDataID, so an edited or appended local row keeps its own
    // auto-increment key.
    for (std::size_t i = 1; i < libraryFields.size(); ++i)
        local.FieldByName(libraryFields[i].Name).SetValue(remote.FieldByName(libraryFields[i].Name).Value());
}

} // namespace

// The query, provider and dataset are wired before connecting, and Open then fetches the whole
// result set; a connection failure propagates out of the constructor.
TdmBMPDownload::TdmBMPDownload(QObject* owner) : QObject(owner), cdsMData(new TClientDataSet(this))
{
    setObjectName("dmBMPDownload");
    cdsMData->setObjectName("cdsMData");
    ADOQueryMData.Connection = &ADOConnection1;
    ADOQueryMData.SetSQL(materialsQuery);
    DataSetProviderMData.DataSet = &ADOQueryMData;
    DataSetProviderMData.ReadOnly = true;
    cdsMData->SetProvider(&DataSetProviderMData);
    cdsMData->SetReadOnly(true);
    ConnectToOnlineLibrary(ADOConnection1, cmRead);
    cdsMData->Open();
}

TdmBMPDownload::~TdmBMPDownload()
{
    // Closes the dataset before the connection it reads through.
    cdsMData->Close();
    ADOConnection1.Close();
}

QByteArray MaterialBitmapData(const QByteArray& field)
{
    // Little-endian 16-bit value at byte offset at; the length test in headed runs first, so this
    // never reads past the end.
    const auto word = [&field](int at) {
        return static_cast<unsigned>(static_cast<unsigned char>(field[at]))
               | static_cast<unsigned>(static_cast<unsigned char>(field[at + 1])) << 8;
    };
    // Little-endian 32-bit value built from the highest byte down, e.g. bytes 64 00 00 00 give
    // 100.
    const auto size = [&field](int at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(field[at + i]);
        return value;
    };
    // All three tests must hold, e.g. a 108-byte field starting 01 00 00 01 64 00 00 00 has count
    // 1, type 256 and size 100 = 108 - 8, so its first 8 bytes are dropped.
    const bool headed = field.size() >= 8 && word(0) == 1 && word(2) == 256
                        && size(4) == static_cast<std::uint32_t>(field.size() - 8);
    return headed ? field.mid(8) : field;
}

std::string MaterialLibraryPath(const std::string& folder)
{
    return StandardLibraryFile(folder, "materialdata.cds");
}

void MergeMaterialLibrary(const std::string& path, TClientDataSet& remote, const MaterialSelection& selected,
                          const std::function<void()>& step)
{
    TClientDataSet local;
    // A missing file yields an empty dataset with the library layout, so the first merge creates
    // it.
    if (QFileInfo::exists(QString::fromStdString(path))) {
        local.LoadFromFile(path);
    } else {
        local.FieldDefs = libraryFields;
        local.CreateDataSet();
    }
    // Rows appended below are not compared again.
    const int existing = local.RecordCount();
    for (remote.First(); !remote.Eof(); remote.Next()) {
        const int material = remote.FieldByName("MaterialID").AsInteger();
        // Out-of-range IDs are skipped before indexing selected, so the array is only read at 0 to
        // MaterialCount - 1.
        if (material < 0 || material >= MaterialCount || !selected[static_cast<std::size_t>(material)])
            continue;
        bool found = false;
        // Every pre-existing row of the material is checked, so several local rows of one material
        // are all updated; a null MaterialID never matches.
        for (int recNo = 1; recNo <= existing; ++recNo) {
            local.SetRecNo(recNo);
            if (local.FieldByName("MaterialID").IsNull() || local.FieldByName("MaterialID").AsInteger() != material)
                continue;
            found = true;
            if (local.FieldByName("LastUpdate").Value() == remote.FieldByName("LastUpdate").Value())
                continue;
            step();
            local.Edit();
            copyMaterial(local, remote);
            local.Post();
        }
        // A material with several remote rows and no local one gets one appended row per remote
        // row, since existing excludes rows appended during the merge.
        if (!found) {
            step();
            local.Append();
            copyMaterial(local, remote);
            local.Post();
            step();
        }
    }
    // Reached only after the loop completes, so an exception raised earlier leaves the file
    // untouched.
    local.SaveToFile(path);
}
