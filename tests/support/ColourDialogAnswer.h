// Answers the colour dialog that the next launch shows modally, as a user
// does: optionally types a KRV number into its code field and presses
// Refresh, then presses OK or Cancel. The dialog is reached through its
// components' names, so it may come from any copy of the library.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

inline void answerColourDialog(const char* button, const char* typedCode = nullptr)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [poll, button, typedCode] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr)
            return;
        if (typedCode != nullptr) {
            dialog->findChild<QLineEdit*>(QStringLiteral("krvMaskEdit"))->setText(QString::fromLatin1(typedCode));
            dialog->findChild<QAbstractButton*>(QStringLiteral("btnRefresh"))->click();
        }
        dialog->findChild<QAbstractButton*>(QLatin1String(button))->click();
        poll->stop();
        poll->deleteLater();
    });
    poll->start(20);
}
