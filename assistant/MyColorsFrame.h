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
    // Closes the library, which saves its changes; a failure is shown in an
    // error box. The main dialog closes it earlier, through CloseLibrary.
    ~TfrmMyColors() override;

    // Components.
    QLabel* Label1 = nullptr;
    QLineEdit* edtFileName = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    // Why the open library may not be changed, while it may not.
    QLabel* lblReadOnly = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* MenuItemCreatePO = nullptr;
    QAction* MenuItemEmail = nullptr;
    TClientDataSet* cdsLibrary = nullptr;
    TField* cdsLibraryName = nullptr;
    TField* cdsLibraryKRV = nullptr;
    TField* cdsLibraryDate = nullptr;
    TField* cdsLibraryProjectID = nullptr;
    TField* cdsLibraryHexValue = nullptr;
    TField* cdsLibraryColorID = nullptr;
    TAggregate* cdsLibraryMaxProjectID = nullptr;
    TDataSource* DataSource1 = nullptr;
    TClientDataSet* cdsLibrarySelectionCopy = nullptr;
    TDataSetTableProducer DataSetTableProducer1;
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;

    // The file of the open library; empty at first.
    std::string LibraryFileName;

    // The folder the open and create dialogs start in: the user's documents
    // folder's "My Color Library" (offered, not made).
    static std::string DefaultFolder();

    // Switches to another file (closing the library open now, see
    // CloseLibrary); an equal name changes nothing. False when the user kept
    // the open library after its changes could not be saved.
    bool SetLibraryFile(const std::string& fileName);
    // Closes the library (see CloseLibrary) and opens it again from its file:
    // read-only, saying why on the page, when the user may not write it.
    void Load();
    // Closes the library, saving its changes when there are any. When they
    // cannot be saved the user is asked to save the library in another file
    // or to discard the changes; false when they chose to keep it open.
    bool CloseLibrary();
    // Raises why the open library may not be changed, when it may not.
    void CheckWritable() const;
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
    // The file shown as the open library and remembered in the options.
    void showLibraryFile(const std::string& fileName);
    // After a failed save: true once the library is saved elsewhere or its
    // changes are discarded, false when the user keeps it open.
    bool rescueUnsavedLibrary(const std::string& failure);
    // Closes the library without saving its changes.
    void discardLibrary();
    void showAccess();
    void createLibraryFields(TClientDataSet& library, bool required);
    // False, after telling the user, when the library is closed or empty.
    bool haveColours();
    void deleteSelectedRows();
    void fillSelectionCopy(const std::vector<TClientDataSet::TBookmark>& rows);
    std::string summaryOf(TClientDataSet& table);
    void sendSummary(const std::string& path);

    std::string readOnlyReason_;
};
