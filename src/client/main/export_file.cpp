#include "client/main/export_file.h"

#include "client/core_api.h"

#include <QDir>
#include <QFileInfo>

namespace wisp::client {

Result<ExportWritten> write_export(CoreApi& core, const ExportChoice& choice,
                                   const std::optional<std::string>& since) {
    Json args = Json::object();
    args["format"] = choice.format.toStdString();
    args["path"] = QDir::cleanPath(QFileInfo(choice.path).absoluteFilePath()).toStdString();
    args["since"] = since ? Json(*since) : Json(nullptr);
    auto done = core.invoke("export_write", std::move(args));
    if (!done)
        return done.take_error();
    ExportWritten written;
    if (done->is_object()) {
        written.path = done->value("path", std::string());
        written.entries = done->value("entries", std::int64_t{0});
        written.commits = done->value("commits", std::int64_t{0});
    }
    return written;
}

} // namespace wisp::client
