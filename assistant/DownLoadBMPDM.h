// The material update: the data module that reads the remote materials, and
// the merge of newer material rows into the local material library
// "materialdata.cds".
#pragma once

#include "ado/ADODB.h"
#include "ado/Provider.h"
#include "vcl/DBClient.h"

#include <QObject>

#include <array>
#include <functional>
#include <string>

// The sphere's materials, numbered 0 to 10.
inline constexpr int MaterialCount = 11;

class TdmBMPDownload : public QObject {
    Q_OBJECT
public:
    // Connects (read-only) and fetches every row of MaterialData into
    // cdsMData, in the order of their materials; a database that cannot be
    // reached raises EADOError.
    explicit TdmBMPDownload(QObject* owner = nullptr);
    ~TdmBMPDownload() override;

    TADOConnection ADOConnection1;
    TADOQuery ADOQueryMData;
    TDataSetProvider DataSetProviderMData;
    TClientDataSet* cdsMData = nullptr;
};

// The full path of the local material library in folder (the library's
// folder when it is empty or relative).
std::string MaterialLibraryPath(const std::string& folder);

// The BMP file of a library row's Bitmap: the field as it is, or without
// the 8-byte header (count 1, type 256, size of the rest) a graphic field may
// carry in front of it.
QByteArray MaterialBitmapData(const QByteArray& field);

// Which materials to update: item i stands for material i.
using MaterialSelection = std::array<bool, MaterialCount>;

// Merges the remote rows of remote into the material library at path (made
// when it does not exist). Each remote row is paired with the selected
// material of its MaterialID: every local row of that material whose
// LastUpdate differs takes the remote row's values, and a material without
// local rows gets a new one. step runs for each row changed, and twice for a
// new one. The file is written whole once everything is merged, or not at all.
void MergeMaterialLibrary(const std::string& path, TClientDataSet& remote, const MaterialSelection& selected,
                          const std::function<void()>& step);
