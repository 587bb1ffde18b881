/*
 * Sets up the project chooser and keeps its OK button in step with the projects' data set.
 * updateOK runs after construction, after SetProjects, on each change the set reports, and after a
 * refresh. The link's opened signal sets pageOpened_, and the next activation of the dialog turns
 * that into one call of OnRefresh.
 */
#include "myProjects.h"

#include "EventGuard.h"
#include "UsersPageLink.h"
#include "vcl/DBClient.h"
#include "vcl/DBGrids.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

TmyProjectsDlg::TmyProjectsDlg(QWidget* owner) : TBaseDlg(owner)
{
    setObjectName(QStringLiteral("myProjectsDlg"));
    setWindowTitle(QStringLiteral("My On-Line Project Colors "));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);

    Label1 = new QLabel(QStringLiteral("Choose an existing project for this library. Color libraries saved to the web "
                                       "must belong to an on-line project."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setGeometry(8, 8, 450, 30);
    Label2 = new TUsersPageLink(QStringLiteral("Click here to login and create a project."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 42, 450, 16);
    connect(Label2, &TUsersPageLink::opened, this, [this] { pageOpened_ = true; });

    DBGridProjects = new TDBGrid(this);
    DBGridProjects->setObjectName(QStringLiteral("DBGridProjects"));
    DBGridProjects->setGeometry(8, 64, 450, 214);
    // The two columns take 139 + 288 = 427 of the grid's 450 width units.
    DBGridProjects->SetColumns({{"ProjectName", "Project Name", 139}, {"Description", "Description", 288}});
    // Whole rows are selected, and the selection stays visible without the focus, so the chosen
    // project always shows.
    DBGridProjects->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgRowSelect | dgAlwaysShowSelection);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    OKBtn->setGeometry(302, 288, 75, 25);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(383, 288, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // No data set is given yet, so OK starts disabled.
    updateOK();
}

void TmyProjectsDlg::SetProjects(TDataSource* source)
{
    DBGridProjects->SetDataSource(source);
    // A null source, or a source without a data set, connects nothing, and OK then stays disabled.
    if (TClientDataSet* projects = source ? source->DataSet() : nullptr)
        connect(projects, &TClientDataSet::dataChanged, this, &TmyProjectsDlg::updateOK);
    updateOK();
}

void TmyProjectsDlg::updateOK()
{
    const TClientDataSet* projects = DBGridProjects->DataSet();
    // A closed set, or an open one with no rows, leaves nothing to choose.
    OKBtn->setEnabled(projects && projects->Active() && !projects->IsEmpty());
}

bool TmyProjectsDlg::event(QEvent* event)
{
    // Only an activation after the page was opened refreshes, and only when a refresh is set.
    if (event->type() == QEvent::WindowActivate && pageOpened_ && OnRefresh) {
        // The flag is cleared before the refresh, so each opening of the page brings one refresh,
        // even when that refresh fails.
        pageOpened_ = false;
        Guarded(this, [this] { OnRefresh(); })();
        // Checked again, because the refresh may have opened the set or changed its rows.
        updateOK();
    }
    return TBaseDlg::event(event);
}
