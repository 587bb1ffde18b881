// The Qt application object of a test process: created on first use, on the
// offscreen platform unless QT_QPA_PLATFORM names another one, and kept until
// the process ends (destroyed among the static objects it would outlive the
// display connection it depends on).
#pragma once

#include <QApplication>

#include <cstdlib>

inline QApplication& testApplication()
{
    static int argc = 1;
    static char name[] = "tavrin-tests";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* const application = new QApplication(argc, argv);
    return *application;
}
