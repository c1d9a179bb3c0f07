#pragma once

#include <QWidget>

#include <initializer_list>

namespace wisp::views {

// A list's loading placeholder: skeleton bars 16 px high, 12 px apart, 4 px in from the sides, one
// per entry of `widths` (percent of the width), every bar named `name` for screen readers.
class ListPlaceholder : public QWidget {
public:
    ListPlaceholder(const QString& name, std::initializer_list<int> widths, QWidget* parent = nullptr);
};

} // namespace wisp::views
