/*
 * Builds the dialog in which the user ticks the materials to update, and runs that update with a
 * progress window. SetMaterials fills the list with one checked item per name, and Selected turns
 * the ticks back into a MaterialSelection by position. UpdateMaterials takes such a selection and
 * merges the chosen materials into the library under folder, stepping the progress bar as it goes
 * and reporting completion at the end.
 */
#include "MaterialUpdateDlg1.h"

#include "DownloadDlg1.h"
#include "help/HtmlHelp.h"
#include "win32/MessageBox.h"

#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int updateHelpContext = 1014;

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& where)
{
    auto* pushButton = new QPushButton(caption, parent);
    pushButton->setObjectName(QLatin1String(name));
    pushButton->setGeometry(where);
    return pushButton;
}

} // namespace

TMaterialUpdateDlg::TMaterialUpdateDlg(QWidget* owner) : TBaseDlg(owner)
{
    setObjectName(QStringLiteral("MaterialUpdateDlg"));
    setWindowTitle(QStringLiteral("Update Materials"));
    SetClientSize(348, 281);
    GroupBox1 = new QGroupBox(QStringLiteral("Materials"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // Everything stands left of the logo's panel: 234 pixels of the 348.
    GroupBox1->setGeometry(8, 8, 218, 226);
    CheckListBox1 = new QListWidget(GroupBox1);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setGeometry(10, 20, 198, 196);
    // Three 70-pixel buttons stand 74 apart from x 8, so the last ends at 226, level with the
    // group box's right edge (8 plus 218).
    BitBtn1 = button(this, "BitBtn1", QStringLiteral("OK"), QRect(8, 244, 70, 25));
    BitBtn1->setDefault(true);
    BitBtn2 = button(this, "BitBtn2", QStringLiteral("Cancel"), QRect(82, 244, 70, 25));
    BitBtn3 = button(this, "BitBtn3", QStringLiteral("Help"), QRect(156, 244, 70, 25));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &TMaterialUpdateDlg::BitBtn3Click);
}

void TMaterialUpdateDlg::SetMaterials(const QStringList& names)
{
    CheckListBox1->clear();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

MaterialSelection TMaterialUpdateDlg::Selected() const
{
    // Value-initialised, so materials without a list item stay false, and items past MaterialCount
    // are ignored. Example: three names give flags 0 to 2 from their ticks and false for the rest.
    MaterialSelection selected{};
    for (int i = 0; i < CheckListBox1->count() && i < MaterialCount; ++i)
        selected[static_cast<std::size_t>(i)] = CheckListBox1->item(i)->checkState() == Qt::Checked;
    return selected;
}

void TMaterialUpdateDlg::BitBtn3Click()
{
    help::ApplicationHelpContext(updateHelpContext, this);
}

void UpdateMaterials(QWidget* page, const std::string& folder, const MaterialSelection& selected)
{
    TDownloadDlg progress(ProgressOwner(page));
    // The bar's maximum grows by one per chosen material on top of the progress dialog's own; four
    // chosen materials add four.
    progress.ProgressBar1->setMaximum(progress.ProgressBar1->maximum()
                                      + static_cast<int>(std::count(selected.begin(), selected.end(), true)));
    {
        const TDownloadInProgress downloading(page, progress);
        TdmBMPDownload module;
        MergeMaterialLibrary(MaterialLibraryPath(folder), *module.cdsMData, selected, [&progress] {
            // Each merge step lets pending events run so the progress window repaints, then
            // advances the bar.
            ProcessMessages();
            progress.StepIt();
        });
    }
    MessageBox(page, "Update completed.", "Information", MB_OK | MB_ICONINFORMATION);
}
