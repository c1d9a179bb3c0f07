// The floor for the start-up figures: a Qt Widgets program that creates a window, shows it and
// quits once the event loop has run.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(960, 640);
    window.show();
    QTimer::singleShot(0, &app, [] {
        std::fputs("ready\n", stderr);
        QApplication::quit();
    });
    return app.exec();
}
