// The "Materials" page of the main dialog: the standard colour library, the
// manufacturers' colour charts grouped in categories, from the local files
// "categories.clb" and "colors.clb", which a download fills from the online
// library. Selected colours are copied into the open user library.
#pragma once

#include <QFrame>

#include <string>

#include "vcl/DBClient.h"

class QHeaderView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDBGrid;
class TfrmMyColors;

class TfrmPalette : public QFrame {
    Q_OBJECT
public:
    explicit TfrmPalette(QWidget* parent = nullptr);
    ~TfrmPalette() override;

    // Components.
    QToolButton* ToolButtonUpdate = nullptr;
    QHeaderView* HeaderControl1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    QToolButton* ToolButtonCopyToLibrary = nullptr;
    TClientDataSet* cdsCategories = nullptr;
    TClientDataSet* cdsColors = nullptr;
    TDataSource* DataSource1 = nullptr;

    // The full paths of the two files, set by the owner.
    std::string CategoriesFile;
    std::string ColorsFile;
    // The user library the copy goes into, set by the owner.
    TfrmMyColors* UserLibrary = nullptr;

    // Opens both files unless the categories are open already; when either
    // file is missing, offers the download first (nothing opens when the
    // user declines, and the offer comes again next time).
    void OpenLibraries();
    // Downloads both files, asking first when ask; false when the user
    // declined. The datasets are closed only once both new files are
    // written: a failure passes on with the page enabled again and showing
    // what it showed.
    bool DownloadLibraries(bool ask);

    // Handlers.
    void ToolButtonUpdateClick();
    void ToolButtonCopyToLibraryClick();
    void TreeView1Change(QTreeWidgetItem* node);
    void HeaderControl1SectionTrack(int section, int width);
    void DBGrid1DrawColumnCell(QPainter& painter, const QRect& rect, const TField& field, const QVariant& value);

    // What the swatch of a shown colour row shows: the colour's name on a
    // chart of kind 3, else its KRV number.
    QString SwatchLabel(int shownRow) const;

private:
    void createComponents();
    void fillTree();
    void showCategory(const std::string& filter);
};
