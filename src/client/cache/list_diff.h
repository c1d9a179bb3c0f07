#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wisp::client {

// How to turn one list of unique ids into another with row removals, at most one reordering of the
// rows kept, and row insertions, so that a view keeps its scroll position, focus and open editors.
struct ListDiff {
    struct Range {
        int first = 0;
        int count = 0;
        bool operator==(const Range&) const = default;
    };
    // Ranges of the old list to remove, last first: applied in this order, each range's indexes
    // are still those of the old list.
    std::vector<Range> removals;
    // Empty when the rows kept are already in their new relative order. Otherwise, for each
    // position after the reordering, the position (among the rows kept) of the row that goes there.
    std::vector<int> reorder;
    // Ranges of the new list to insert, first first: applied in this order after the removals and
    // the reordering, each range's first index is its final one.
    std::vector<Range> insertions;

    bool empty() const { return removals.empty() && reorder.empty() && insertions.empty(); }
};

// Ids must be unique within each list.
ListDiff diff_lists(const std::vector<std::string>& before, const std::vector<std::string>& after);
// The same over views of ids held elsewhere (no id is copied).
ListDiff diff_lists(const std::vector<std::string_view>& before, const std::vector<std::string_view>& after);

} // namespace wisp::client
