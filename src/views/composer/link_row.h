#pragma once

#include "client/proofs/links.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QToolButton;

namespace wisp::views {

class Chip;

// The composer's link row: the linked chip with its Unlink button, then the strip of proof chips.
// The row stands in its place from the start; what it holds is put in by build(), which the
// composer calls before the row is first needed (see there).
class LinkRow : public QWidget {
    Q_OBJECT
public:
    explicit LinkRow(QWidget* parent = nullptr);

    // Makes the chip and the Unlink button and takes in the strip of proof chips; once.
    void build(QWidget* proof_strip);
    bool built() const { return m_chip != nullptr; }

    void set_link(const std::optional<client::RecognisedLink>& link);
    // "Linked pull request octo/app#12", "Linked commit octo/app@1a2b3c4", "Linked example.com".
    static QString linked_text(const client::RecognisedLink& link);

    // Null until built.
    Chip* chip() const { return m_chip; }
    QToolButton* unlink_button() const { return m_unlink; }

signals:
    void unlink_requested();

private:
    void show_link();

    Chip* m_chip = nullptr;
    QToolButton* m_unlink = nullptr;
    std::optional<client::RecognisedLink> m_link;
};

} // namespace wisp::views
