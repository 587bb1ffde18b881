/*
 * Keeps the remembered log-on details in the registry, and fills and stores them from the log-on
 * dialog. LogOnRegistry makes sure the key exists, opens it for one read or write, and closes it
 * when it goes out of scope. LoadLogOn and SaveLogOn build on it, while encipher and decipher get
 * the key text through logOnKey. The dialog loads the details on its first activation and saves
 * them after OK; both run through Guarded.
 */
#include "passwrdDlg.h"

#include "CryptoTEA.h"
#include "EventGuard.h"
#include "Settings.h"
#include "win32/Registry.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

const char* const LogOnKey = "Software\\Velmora\\Tavrin\\Photoshop\\LogOn";

namespace {

class LogOnRegistry {
public:
    // The key is created first when missing, so the open that follows does not create it and fails
    // only when the key cannot be opened.
    LogOnRegistry() : registry_(KEY_ALL_ACCESS)
    {
        registry_.SetRootKey(HKEY_LOCAL_MACHINE);
        EnsureLogOnKey();
        if (!registry_.OpenKey(LogOnKey, false))
            throw ERegistryException(std::string("Failed to open the key ") + LogOnKey);
    }
    // Closing in the destructor releases the key even when a read or write in between raises.
    ~LogOnRegistry() { registry_.CloseKey(); }
    LogOnRegistry(const LogOnRegistry&) = delete;
    LogOnRegistry& operator=(const LogOnRegistry&) = delete;

    TRegistry* operator->() { return &registry_; }

    // Writes all three values each time, including when they are already cleared.
    void forget()
    {
        registry_.WriteInteger("remember", 0);
        registry_.WriteString("id", "");
        registry_.WriteString("pw", "");
    }

private:
    TRegistry registry_;
};

// The key text; an installation that has none yet gets its own now.
const std::string& logOnKey()
{
    // A key text is made only on first use and only while the setting is empty. After that, the
    // made text is kept in LogOnCryptKey for the rest of the process.
    if (LogOnCryptKey.empty())
        LogOnCryptKey = settings::EnsureLogOnCryptKey();
    return LogOnCryptKey;
}

std::string decipher(const std::string& stored)
{
    std::string plain;
    TCrypto().DecipherText({stored}, logOnKey(), plain);
    return PlainValue(plain);
}

std::string encipher(const std::string& value)
{
    std::string cipher;
    TCrypto().EncipherText({value}, logOnKey(), cipher);
    return cipher;
}

} // namespace

std::string LogOnCryptKey = settings::LogOnCryptKey();

void EnsureLogOnKey()
{
    TRegistry registry(KEY_ALL_ACCESS);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // An existing key is left as it is, whatever it holds.
    if (registry.KeyExists(LogOnKey))
        return;
    if (!registry.OpenKey(LogOnKey, true))
        throw ERegistryException(std::string("Failed to create the key ") + LogOnKey);
    registry.WriteInteger("remember", 0);
    registry.WriteString("id", "");
    registry.WriteString("pw", "");
    registry.CloseKey();
}

TLogOnDetails LoadLogOn()
{
    LogOnRegistry key;
    TLogOnDetails details;
    // Any nonzero value counts as remembered.
    details.remember = key->ReadInteger("remember") != 0;
    if (!details.remember) {
        // When not remembered, "id" and "pw" are written empty again, so values left from an
        // earlier save do not stay.
        key.forget();
        return details;
    }
    details.email = decipher(key->ReadString("id"));
    details.password = decipher(key->ReadString("pw"));
    return details;
}

void SaveLogOn(bool remember, const std::string& email, const std::string& password)
{
    // Forgetting needs no key text, so it never makes one.
    if (!remember) {
        LogOnRegistry key;
        key.forget();
        return;
    }
    // Both enciphered first, so that a refused key stores nothing.
    const std::string id = encipher(email);
    const std::string pw = encipher(password);
    // The key is opened only after both values were enciphered, so the registry is not touched
    // when enciphering raises.
    LogOnRegistry key;
    key->WriteInteger("remember", 1);
    key->WriteString("id", id);
    key->WriteString("pw", pw);
}

TPasswordDlg::TPasswordDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName("PasswordDlg");
    setWindowTitle("Connect to Your Internet Color Library");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);

    Label1 = new QLabel("E-Mail Address:", this);
    Label1->setObjectName("Label1");
    EditUserEMail = new QLineEdit(this);
    EditUserEMail->setObjectName("EditUserEMail");
    Label2 = new QLabel("Enter password:", this);
    Label2->setObjectName("Label2");
    Password = new QLineEdit(this);
    Password->setObjectName("Password");
    Password->setEchoMode(QLineEdit::Password);
    CheckBoxSavePW = new QCheckBox("Remember My Details for Next Time", this);
    CheckBoxSavePW->setObjectName("CheckBoxSavePW");

    auto* buttons = new QDialogButtonBox(this);
    OKBtn = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    CancelBtn->setObjectName("CancelBtn");
    // The dialog is closed before the save, so a save that fails, whose failure Guarded handles,
    // still leaves the dialog accepted.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        done(QDialog::Accepted);
        Guarded(this, [this] { OKBtnClick(); })();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow(Label1, EditUserEMail);
    fields->addRow(Label2, Password);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(CheckBoxSavePW);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

void TPasswordDlg::FormActivate()
{
    // The flag is set before loading, so a load that raises is not tried again on later
    // activations, and the fields stay as they are.
    if (detailsShown_)
        return;
    detailsShown_ = true;
    const TLogOnDetails details = LoadLogOn();
    CheckBoxSavePW->setChecked(details.remember);
    EditUserEMail->setText(QString::fromStdString(details.email));
    Password->setText(QString::fromStdString(details.password));
}

void TPasswordDlg::OKBtnClick()
{
    // QString::toStdString gives UTF-8, so the details are enciphered as UTF-8 bytes.
    SaveLogOn(CheckBoxSavePW->isChecked(), EditUserEMail->text().toStdString(), Password->text().toStdString());
}

bool TPasswordDlg::event(QEvent* event)
{
    // The fields are filled before the base class handles the activation.
    if (event->type() == QEvent::WindowActivate)
        Guarded(this, [this] { FormActivate(); })();
    return QDialog::event(event);
}
