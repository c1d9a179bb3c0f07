#pragma once

#include <QApplication>

#include <cstdlib>

namespace wisp::bench {

// The benchmarks' QApplication, made on first use; nullptr without an X display, or when a
// benchmark that needs no widgets made a plain QCoreApplication first (run that one alone).
inline QApplication* gui_app() {
    static QApplication* app = []() -> QApplication* {
        if (QCoreApplication::instance())
            return qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!std::getenv("DISPLAY"))
            return nullptr;
        static int argc = 1;
        static char name[] = "wisp_bench";
        static char* argv[] = {name, nullptr};
        auto* a = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return a;
    }();
    return app;
}

} // namespace wisp::bench
