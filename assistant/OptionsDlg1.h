// The options dialog: which tabs the main dialog shows, and the product's web
// links and help.
#pragma once

#include "BaseDlg1.h"

class QGroupBox;
class QListWidget;
class QPushButton;
class QTabWidget;

class TOptionsDlg : public TBaseDlg {
    Q_OBJECT
public:
    explicit TOptionsDlg(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QPushButton* btnUpdates = nullptr;
    QPushButton* btnFeedback = nullptr;
    QPushButton* btnRecommend = nullptr;
    QPushButton* btnDownload = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

    // The address of a string-table entry formatted with the site base (and
    // the version, for the entries that take one).
    static std::string WebPageAddress(unsigned entry);

    // Opens that address with the shell.
    void OpenWebPage(unsigned entry);

public slots:
    void OKActionExecute();
    void btnHelpClick();
};
