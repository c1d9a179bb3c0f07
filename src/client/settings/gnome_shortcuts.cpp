/*
 * Adds, finds and removes Wisp's entries among GNOME's custom shortcuts by running the gsettings
 * tool and reading what it prints. A set-up reads the list of entry paths, gathers the keys in
 * use, picks a free key for each wanted shortcut, writes the entries' fields and then the list
 * that makes GNOME see them. No state is kept between calls: whether the entries exist is read
 * back from that list. Each gsettings run blocks the calling thread until it ends or times out.
 */
#include "client/settings/gnome_shortcuts.h"

#include <QProcess>
#include <QRegularExpression>

namespace wisp::client::gnome_shortcuts {
namespace {

const QString kMediaKeys = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys");
const QString kCustom = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding");
const QString kListKey = QStringLiteral("custom-keybindings");
const QString kBase = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/");
// The desktop's own keybindings, which a new key must not collide with.
const QStringList kBindingSchemas = {QStringLiteral("org.gnome.desktop.wm.keybindings"),
                                     QStringLiteral("org.gnome.shell.keybindings"),
                                     QStringLiteral("org.gnome.mutter.keybindings"),
                                     QStringLiteral("org.gnome.mutter.wayland.keybindings"), kMediaKeys};
// Applies to the start and to the finish separately, so one run can hold the caller for about
// twice this long.
constexpr int kTimeoutMs = 5000;

// The path is the entry's identity: set_up(), remove() and is_set_up() find the same entry only
// because all of them build it here. The id quick gives a last segment of wisp-quick.
QString path_of(const QString& id) {
    return kBase + QStringLiteral("wisp-") + id + QLatin1Char('/');
}

Result<QString> gsettings(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral("gsettings"), args);
    if (!process.waitForStarted(kTimeoutMs))
        return fail("gsettings could not be started");
    if (!process.waitForFinished(kTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        const QString why = QString::fromUtf8(process.readAllStandardError()).trimmed();
        return fail("gsettings " + args.value(0).toStdString() + " failed" +
                    (why.isEmpty() ? std::string() : ": " + why.toStdString()));
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A GVariant string, quoted as GSettings reads it.
QString quoted(QString text) {
    // Backslashes go first; the other way round, the backslash put before a quote would itself be
    // doubled. The text it's comes out as 'it\'s'.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The strings of a GVariant string array as GSettings prints it ("['a', 'b']", "@as []").
QStringList strings_of(const QString& text) {
    QStringList out;
    // An item is a run of plain characters and backslash pairs, so an escaped quote does not end
    // it. The text @as [] holds no quote and gives an empty list.
    static const QRegularExpression item(QStringLiteral("'((?:[^'\\\\]|\\\\.)*)'"));
    for (auto it = item.globalMatch(text); it.hasNext();) {
        QString value = it.next().captured(1);
        value.replace(QStringLiteral("\\'"), QStringLiteral("'"));
        value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        out << value;
    }
    return out;
}

QString array_of(const QStringList& values) {
    QStringList parts;
    for (const QString& v : values)
        parts << quoted(v);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// "<Control><Alt>space" and "<Ctrl><Alt>Space" name one key: modifiers sorted, names folded.
QString normal_key(const QString& key) {
    // Both example spellings end as alt+control+space; a key without modifiers keeps the leading
    // plus, so F1 becomes +f1.
    static const QRegularExpression modifier(QStringLiteral("<([^>]+)>"));
    QStringList mods;
    for (auto it = modifier.globalMatch(key); it.hasNext();) {
        QString m = it.next().captured(1).toLower();
        if (m == QLatin1String("ctrl") || m == QLatin1String("primary"))
            m = QStringLiteral("control");
        if (m == QLatin1String("mod4"))
            m = QStringLiteral("super");
        if (!mods.contains(m))
            mods << m;
    }
    mods.sort();
    QString rest = key;
    rest.remove(modifier);
    return mods.join(QLatin1Char('+')) + QLatin1Char('+') + rest.toLower();
}

// Every key GNOME's own keybindings and its other custom shortcuts use now.
QStringList used_keys(const QStringList& entries) {
    QStringList used;
    for (const QString& schema : kBindingSchemas) {
        // A schema that cannot be listed, for example one not installed, adds no keys and does not
        // stop the search.
        const auto listed = gsettings({QStringLiteral("list-recursively"), schema});
        if (!listed)
            continue;
        // A line reads schema, key, value, so the value is everything from the third field on. The
        // media-keys schema also holds the list of entry paths; texts with a slash that do not
        // start with a modifier are dropped to keep those out.
        for (const QString& line : listed->split(QLatin1Char('\n')))
            for (const QString& key : strings_of(line.section(QLatin1Char(' '), 2, -1)))
                if (key.startsWith(QLatin1Char('<')) || !key.contains(QLatin1Char('/')))
                    used << normal_key(key);
    }
    for (const QString& entry : entries) {
        // Wisp's own entries do not count as taken, or a second set_up() would find its earlier
        // keys used and move on to other candidates.
        if (entry.startsWith(kBase + QStringLiteral("wisp-")))
            continue;
        if (const auto binding = gsettings(
                {QStringLiteral("get"), kCustom + QLatin1Char(':') + entry, QStringLiteral("binding")}))
            for (const QString& key : strings_of(*binding))
                used << normal_key(key);
    }
    return used;
}

// Passes a read failure on instead of an empty list: set_up() writes the whole list back, so an
// empty one would wipe the user's other entries.
Result<QStringList> entries() {
    auto listed = gsettings({QStringLiteral("get"), kMediaKeys, kListKey});
    if (!listed)
        return listed.take_error();
    return strings_of(*listed);
}

} // namespace

bool is_gnome_session() {
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    // The variable holds names joined by colons, so ubuntu:GNOME matches. When unset it gives one
    // empty part and the answer is no.
    return desktop.split(QLatin1Char(':')).contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
}

bool available() {
    const auto schemas = gsettings({QStringLiteral("list-schemas")});
    return schemas && schemas->split(QLatin1Char('\n')).contains(kMediaKeys);
}

std::vector<Wanted> wisp_entries(const QString& quick_command, const QString& main_command) {
    return {
        {QStringLiteral("quick"),
         QStringLiteral("Wisp: Quick stage"),
         quick_command,
         {QStringLiteral("<Control><Alt>space"), QStringLiteral("<Control><Shift>space"),
          QStringLiteral("<Super><Alt>space")}},
        {QStringLiteral("main"),
         QStringLiteral("Wisp: Open Wisp"),
         main_command,
         {QStringLiteral("<Control><Shift>l"), QStringLiteral("<Control><Alt>l"),
          QStringLiteral("<Super><Shift>l")}},
    };
}

Result<std::vector<Written>> set_up(const std::vector<Wanted>& wanted) {
    auto listed = entries();
    if (!listed)
        return listed.take_error();
    QStringList used = used_keys(*listed);
    std::vector<std::pair<const Wanted*, QString>> chosen;
    // All keys are chosen before anything is written, so running out of free keys leaves GNOME's
    // settings untouched.
    for (const Wanted& w : wanted) {
        QString key;
        for (const QString& candidate : w.keys) {
            if (!used.contains(normal_key(candidate))) {
                key = candidate;
                break;
            }
        }
        if (key.isEmpty())
            return fail("GNOME already uses every key Wisp would offer for " + w.name.toStdString() +
                        "; add the command by hand in Settings, Keyboard, Custom Shortcuts.");
        // Keeps a later shortcut in the same call from getting this key too.
        used << normal_key(key);
        chosen.emplace_back(&w, key);
    }
    std::vector<Written> written;
    QStringList next = *listed;
    for (const auto& [w, key] : chosen) {
        // The fields go in before the list names the path, so a newly listed entry is already
        // whole; a failure here returns with the list unwritten.
        const QString schema = kCustom + QLatin1Char(':') + path_of(w->id);
        for (const auto& [field, value] : {std::pair{QStringLiteral("name"), quoted(w->name)},
                                           std::pair{QStringLiteral("command"), quoted(w->command)},
                                           std::pair{QStringLiteral("binding"), quoted(key)}})
            if (auto set = gsettings({QStringLiteral("set"), schema, field, value}); !set)
                return set.take_error();
        if (!next.contains(path_of(w->id)))
            next << path_of(w->id);
        written.push_back({w->name, key});
    }
    if (auto set = gsettings({QStringLiteral("set"), kMediaKeys, kListKey, array_of(next)}); !set)
        return set.take_error();
    return written;
}

Status remove() {
    auto listed = entries();
    if (!listed)
        return listed.take_error();
    QStringList next = *listed;
    for (const char* id : {"quick", "main"}) {
        const QString path = path_of(QString::fromLatin1(id));
        next.removeAll(path);
        // The resets run even for a path that is not listed, which clears fields left by an
        // unfinished set_up(). Their results are dropped, so a failed reset does not keep the path
        // in the list.
        for (const char* field : {"name", "command", "binding"})
            (void)gsettings(
                {QStringLiteral("reset"), kCustom + QLatin1Char(':') + path, QString::fromLatin1(field)});
    }
    // Paths are only taken out of next, so an equal size means nothing of Wisp's was listed and no
    // write is needed.
    if (next.size() == listed->size())
        return {};
    if (auto set = gsettings({QStringLiteral("set"), kMediaKeys, kListKey, array_of(next)}); !set)
        return set.take_error();
    return {};
}

// One of the two entries is enough, and a list that cannot be read counts as not set up.
bool is_set_up() {
    const auto listed = entries();
    return listed && (listed->contains(path_of(QStringLiteral("quick"))) ||
                      listed->contains(path_of(QStringLiteral("main"))));
}

QString readable_key(const QString& key) {
    static const QRegularExpression modifier(QStringLiteral("<([^>]+)>"));
    QStringList parts;
    for (auto it = modifier.globalMatch(key); it.hasNext();) {
        const QString m = it.next().captured(1).toLower();
        parts << (m == QLatin1String("control") || m == QLatin1String("primary") ? QStringLiteral("Ctrl")
                  : m == QLatin1String("alt")                                    ? QStringLiteral("Alt")
                  : m == QLatin1String("shift")                                  ? QStringLiteral("Shift")
                                                                                 : QStringLiteral("Super"));
    }
    QString rest = key;
    rest.remove(modifier);
    // Only the first letter is raised: l becomes L, space becomes Space and Page_Up stays as it
    // is.
    parts << (rest.size() == 1 ? rest.toUpper() : rest.left(1).toUpper() + rest.mid(1));
    return parts.join(QLatin1Char('+'));
}

} // namespace wisp::client::gnome_shortcuts
