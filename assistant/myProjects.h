// The chooser of the online project a library is saved into, when the
// library has none yet: the user's projects in a grid, and the link to the
// web site's page where projects are made.
#pragma once

#include "BaseDlg1.h"

#include <functional>

class QLabel;
class QPushButton;
class TDataSource;
class TDBGrid;
class TUsersPageLink;

class TmyProjectsDlg : public TBaseDlg {
    Q_OBJECT
public:
    explicit TmyProjectsDlg(QWidget* owner = nullptr);

    QLabel* Label1 = nullptr;
    TUsersPageLink* Label2 = nullptr;
    TDBGrid* DBGridProjects = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // Shows the projects of source in the grid. OK is enabled only while
    // there is a project to choose: its current row.
    void SetProjects(TDataSource* source);
    // Fetches the projects again; run when the dialog becomes active after
    // the users' page was opened, so that a project made there can be chosen.
    std::function<void()> OnRefresh;

protected:
    bool event(QEvent* event) override;

private:
    void updateOK();

    bool pageOpened_ = false;
};
