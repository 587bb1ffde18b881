// The material update as the Sphere tab runs it: the dialog in which the user
// chooses the materials, and the update with its progress window.
#pragma once

#include "BaseDlg1.h"
#include "DownLoadBMPDM.h"

#include <QStringList>

#include <string>

class QGroupBox;
class QListWidget;
class QPushButton;

class TMaterialUpdateDlg : public TBaseDlg {
    Q_OBJECT
public:
    explicit TMaterialUpdateDlg(QWidget* owner = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;

    // One checked item per material name, item i standing for material i.
    void SetMaterials(const QStringList& names);
    MaterialSelection Selected() const;

    void BitBtn3Click();
};

// Updates the material library in folder with the selected materials: the
// progress window shows (its bar one step per change, with two more steps of
// room per chosen material), page stays disabled meanwhile, and "Update
// completed." follows. A failure passes on with page enabled again and the
// library file as it was.
void UpdateMaterials(QWidget* page, const std::string& folder, const MaterialSelection& selected);
