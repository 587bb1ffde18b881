// The "My Colors" page of the main dialog: the user's colour library in a
// file, shown and edited in a grid with a swatch per code, summarised as HTML
// that is printed or sent by e-mail.
#pragma once

#include <QFrame>

#include <string>

#include "vcl/DBClient.h"
#include "vcl/DBWeb.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TDBGrid;
class TDBNavigator;
class TOpenDialog;
class TSaveDialog;

class TfrmMyColors : public QFrame {
    Q_OBJECT
public:
    explicit TfrmMyColors(QWidget* parent = nullptr);
    // Closes the library, which saves it; a failure is shown in an error box.
    ~TfrmMyColors() override;

    // Components.
    QLabel* Label1;
    QLineEdit* edtFileName;
    QPushButton* SpeedButton1;
    TDBNavigator* DBNavigator1;
    TDBGrid* DBGrid1;
    QToolButton* ToolButton1;
    QToolButton* ToolButton2;
    QToolButton* ToolButton3;
    QMenu* PopupMenu1;
    QAction* MenuItemCreatePO;
    QAction* MenuItemEmail;
    TClientDataSet* cdsLibrary;
    TField* cdsLibraryName;
    TField* cdsLibraryKRV;
    TField* cdsLibraryDate;
    TField* cdsLibraryProjectID;
    TField* cdsLibraryHexValue;
    TField* cdsLibraryColorID;
    TAggregate* cdsLibraryMaxProjectID;
    TDataSource* DataSource1;
    TClientDataSet* cdsLibrarySelectionCopy;
    TDataSetTableProducer DataSetTableProducer1;
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;

    // The file of the open library; empty at first.
    std::string LibraryFileName;

    // The folder the open and create dialogs start in: the user's documents
    // folder's "My Color Library" (offered, not made).
    static std::string DefaultFolder();

    // Switches to another file (saving the library open now); an equal name changes nothing.
    void SetLibraryFile(const std::string& fileName);
    // Closes the library (saving it) and opens it again from its file.
    void Load();
    // The HTML summary of the whole library or of the selected rows, or empty
    // text when the user cancels or has selected nothing.
    std::string BuildSummaryHTML();
    // Writes the HTML as "temp.html" in folder (with its trailing separator); returns the path.
    std::string CreateHTMLDoc(const std::string& html, const std::string& folder);
    // The private folder summaries are written to.
    std::string SummaryFolder() const;

    // Handlers.
    void SpeedButton1Click();
    void ToolButton1Click();
    // The printed summary; true when a summary went to the printer.
    bool MenuItemCreatePOClick();
    void MenuItemEmailClick();
    // "Save to Web...": logs on, finds the project (asking for one when no
    // row has one yet), and uploads the library's logged changes into it.
    void SpeedButtonSaveToWebClick();
    void cdsLibraryNewRecord();
    void cdsLibraryBeforeClose();
    void DBGrid1DrawColumnCell(QPainter& painter, const QRect& rect, const TField& field, const QVariant& value);
    void DBGrid1KeyDown(int& key, Qt::KeyboardModifiers modifiers);

private:
    void createComponents();
    void createLibraryFields(TClientDataSet& library, bool required);
    // False, after telling the user, when the library is closed or empty.
    bool haveColours();
    void deleteSelectedRows();
    void fillSelectionCopy(const std::vector<TClientDataSet::TBookmark>& rows);
    std::string summaryOf(TClientDataSet& table);
    void sendSummary(const std::string& path);
};
