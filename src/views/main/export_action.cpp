/*
 * Runs one export from the save dialog through the written file to the toast that reports it. The
 * dialog's path and type become an ExportChoice, and write_export() answers with either counts and
 * a path or an error.
 */
#include "views/main/export_action.h"

#include "client/main/export_file.h"
#include "views/main/texts.h"
#include "views/widgets/toast.h"
#include "views/window_context.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>

namespace wisp::views {

void export_with_dialog(QWidget* window, WindowContext& context) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString offered = client::export_default_path(folder, QDate::currentDate().toString(Qt::ISODate));
    QString filter;
    // The dialog runs its own event loop, in which the window can be deleted. The guard then turns
    // null and the function returns without touching it.
    QPointer<QWidget> guard(window);
    const QString chosen = QFileDialog::getSaveFileName(window, ui_text(main_texts::kExportTitle), offered,
                                                        client::export_name_filters(), &filter);
    // A cancelled dialog gives an empty path and ends without a toast.
    if (chosen.isEmpty() || !guard)
        return;
    const client::ExportChoice choice = client::export_choice(chosen, filter);
    // Large queues take a moment; the write streams, so the wait is short and the cursor says so.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto done = client::write_export(context.core(), choice);
    // Restored ahead of the returns below: override cursors stack, and one left over would stay on
    // the whole application.
    QGuiApplication::restoreOverrideCursor();
    if (!guard)
        return;
    if (!done) {
        show_toast(window, ToastKind::Danger, ui_text(main_texts::kExportFailed),
                   QString::fromStdString(done.error()));
        return;
    }
    show_toast(window, ToastKind::Success, client::export_summary(done->entries, done->commits),
               QString::fromStdString(done->path));
}

} // namespace wisp::views
