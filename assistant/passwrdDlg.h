// The log-on dialog of the online colour library: e-mail address, password,
// and whether to remember both. Remembered details live in the machine hive
// under LogOnKey, each enciphered (CryptoTEA.h):
//   "remember"  1 when remembered, 0 otherwise
//   "id", "pw"  the escaped cipher texts of the e-mail address and password,
//               or empty
#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

extern const char* const LogOnKey;

// The cipher's key text: the installation's setting, taken when the library
// loads; when the settings hold none, the first use of the key makes the
// installation's own (settings::EnsureLogOnCryptKey).
extern std::string LogOnCryptKey;

struct TLogOnDetails {
    bool remember = false;
    std::string email;
    std::string password;
};

// Creates LogOnKey with "remember" 0 and empty "id" and "pw" when it does
// not exist.
void EnsureLogOnKey();

// The remembered details; when not remembered, "id" and "pw" are cleared
// again. A registry failure, a missing "remember" value, or remembered values
// with an empty key text raise.
TLogOnDetails LoadLogOn();

// Remembers the details, or forgets them. Remembering with an empty key text
// raises before anything is stored.
void SaveLogOn(bool remember, const std::string& email, const std::string& password);

class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget* owner = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* EditUserEMail = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Password = nullptr;
    QCheckBox* CheckBoxSavePW = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // The remembered details fill the fields the first time the dialog
    // becomes active; later activations keep what the user typed.
    void FormActivate();
    // Stores the details as the check box says; the dialog closes with OK
    // even when that fails (the failure is shown).
    void OKBtnClick();

protected:
    bool event(QEvent* event) override;

private:
    bool detailsShown_ = false;
};
