#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace wisp::platform {

// Desktop notifications with one action: on Linux the freedesktop notification service on the
// session bus; elsewhere, and in tests that want none, one that shows nothing.
class Notifier : public QObject {
    Q_OBJECT
public:
    struct Notice {
        QString summary;
        QString body;
        QString action_label; // the action that a click on the notice runs too
    };

    // The session bus's notification service (looked up at each show()).
    static std::unique_ptr<Notifier> create();
    // Shows nothing and reports nothing.
    static std::unique_ptr<Notifier> inert();

    ~Notifier() override = default;

    // Shows `notice`, in place of the last one this notifier showed if that is still up. False when
    // no notification service can be reached.
    virtual bool show(const Notice& notice) = 0;

signals:
    // The user chose the action of the notice this notifier showed last (or clicked the notice).
    void action_invoked();
    // That notice went away: expired, dismissed or replaced.
    void closed();

protected:
    Notifier() = default;
};

} // namespace wisp::platform
