#include "AboutBox1.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <vector>

#include "EventGuard.h"
#include "LibraryResources.h"
#include "VersionInfo.h"
#include "vcl/Controls.h"
#include "win32/Resources.h"
#include "win32/ResourcesVersion.h"

namespace {

QLabel* addLabel(QWidget* parent, const char* name, QRect geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

std::string versionText(DWORD high, DWORD low)
{
    // Each word holds two 16-bit parts, high part first: high 0x00010002 and low 0x00030004 give
    // 1.2.3.4.
    return Format("%d.%d.%d.%d", static_cast<int>(high >> 16), static_cast<int>(high & 0xFFFF), static_cast<int>(low >> 16),
                  static_cast<int>(low & 0xFFFF));
}

// The fixed version numbers of a module file: file version, product version.
std::pair<std::string, std::string> fixedVersions(const std::string& file)
{
    const DWORD size = GetFileVersionInfoSize(file.c_str(), nullptr);
    if (size == 0)
        RaiseLastOSError();
    // The block is held as DWORDs with its size rounded up, so 1001 bytes become 251 words, and
    // the fixed info the root query points into is read from aligned memory.
    std::vector<DWORD> block((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    void* fixed = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfo(file.c_str(), 0, size, block.data()) || !VerQueryValue(block.data(), "\\", &fixed, &length))
        RaiseLastOSError();
    // The root path yields the VS_FIXEDFILEINFO structure inside block, so both strings are built
    // before block is freed.
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    return {versionText(info->dwFileVersionMS, info->dwFileVersionLS), versionText(info->dwProductVersionMS, info->dwProductVersionLS)};
}

} // namespace

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(298, 213);
    ProgramIcon = addLabel(this, "ProgramIcon", QRect(16, 8, 32, 32));
    ProgramIcon->setPixmap(LibraryBitmap("PROGRAMICON"));
    ProductName = addLabel(this, "ProductName", QRect(64, 16, 220, 16));
    Version = addLabel(this, "Version", QRect(64, 40, 220, 16));
    FileVersion = addLabel(this, "FileVersion", QRect(64, 64, 220, 16));
    Copyright = addLabel(this, "Copyright", QRect(16, 102, 265, 16));
    Comments = addLabel(this, "Comments", QRect(16, 126, 265, 49));
    Comments->setWordWrap(true);
    Comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QPixmap logo = LibraryBitmap("LOGO");
    // Centres the logo vertically on the 25-pixel OK button row at 180: a 15-pixel logo goes to
    // 185, and one taller than 25 rises above the row.
    Logo = addLabel(this, "Logo", QRect(QPoint(16, 180 + (25 - logo.height()) / 2), logo.size()));
    Logo->setPixmap(logo);
    OKButton = AddButton(this, "OKButton", QStringLiteral("OK"), QRect(216, 180, 75, 25));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::FormShow()
{
    TVersionInfo info;
    info.FileName = GetModuleName(CurrentModule());
    const auto [fileVersion, productVersion] = fixedVersions(info.FileName);
    ProductName->setText(QString::fromStdString(info.GetProductName()));
    Version->setText(QString::fromStdString("Version " + productVersion));
    FileVersion->setText(QString::fromStdString("File version: " + fileVersion));
    Copyright->setText(QString::fromStdString(info.GetLegalCopyright()));
    Comments->setText(QStringLiteral("Every colour you choose has its KRV number, to quote, print and match anywhere."));
}

void TAboutBox::showEvent(QShowEvent* event)
{
    // The labels are filled before the base handler shows the dialog, so it never appears with
    // empty text.
    Guarded(this, [this] { FormShow(); })();
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}
