#pragma once

#include "client/links.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QToolButton;

namespace wisp::views {

class Chip;

// The composer's link row: the linked chip with its Unlink button, then the strip of proof chips.
class LinkRow : public QWidget {
    Q_OBJECT
public:
    LinkRow(QWidget* proof_strip, QWidget* parent = nullptr);

    void set_link(const std::optional<client::RecognisedLink>& link);
    // "Linked pull request octo/app#12", "Linked commit octo/app@1a2b3c4", "Linked example.com".
    static QString linked_text(const client::RecognisedLink& link);

    Chip* chip() const { return m_chip; }
    QToolButton* unlink_button() const { return m_unlink; }

signals:
    void unlink_requested();

private:
    Chip* m_chip;
    QToolButton* m_unlink;
    std::optional<client::RecognisedLink> m_link;
    bool m_shown_once = false;
};

} // namespace wisp::views
