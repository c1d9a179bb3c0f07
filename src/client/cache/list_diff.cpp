/*
 * Indexes the new list by id, walks the old one against that index, and yields the edits in the
 * order a view applies them: removals, one reordering, insertions. Both public overloads run the
 * same template. Its index holds views into the caller's strings, which must stay unchanged during
 * the call, while the result holds only integers. The work is linear except for a sort, which runs
 * only when kept rows changed their relative order.
 */
#include "client/cache/list_diff.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace wisp::client {
namespace {

template <typename Id> ListDiff diff_of_lists(const std::vector<Id>& before, const std::vector<Id>& after) {
    ListDiff diff;
    std::unordered_map<std::string_view, int> new_index;
    new_index.reserve(after.size());
    for (int i = 0; i < static_cast<int>(after.size()); ++i)
        new_index.emplace(after[static_cast<std::size_t>(i)], i);

    // Removals, from the end so that earlier indexes stay valid.
    std::vector<int> kept_new; // new index of each row kept, in old order
    kept_new.reserve(before.size());
    for (int i = static_cast<int>(before.size()) - 1; i >= 0; --i) {
        const auto found = new_index.find(before[static_cast<std::size_t>(i)]);
        if (found != new_index.end()) {
            kept_new.push_back(found->second);
            continue;
        }
        // The walk goes backwards, so a neighbouring row extends the last range downwards.
        // Removing rows 1 and 2 first pushes {2, 1}; then i = 1 finds first == 2 and makes it {1,
        // 2}.
        if (!diff.removals.empty() && diff.removals.back().first == i + 1) {
            --diff.removals.back().first;
            ++diff.removals.back().count;
        } else {
            diff.removals.push_back({i, 1});
        }
    }
    // Collected last row first; the positions in reorder count the kept rows in old order.
    std::reverse(kept_new.begin(), kept_new.end());

    bool in_order = true;
    for (std::size_t i = 1; i < kept_new.size() && in_order; ++i)
        in_order = kept_new[i - 1] < kept_new[i];
    if (!in_order) {
        // From a, b, c to c, a, b, kept_new is {1, 2, 0}; sorting positions by these values gives
        // {2, 0, 1}, so the third kept row goes first.
        diff.reorder.resize(kept_new.size());
        std::iota(diff.reorder.begin(), diff.reorder.end(), 0);
        std::sort(diff.reorder.begin(), diff.reorder.end(),
                  [&](int a, int b) { return kept_new[std::size_t(a)] < kept_new[std::size_t(b)]; });
    }

    // Whatever the new list holds beyond the rows kept is inserted where it stands.
    std::vector<bool> kept(after.size(), false);
    for (int index : kept_new)
        kept[std::size_t(index)] = true;
    for (int i = 0; i < static_cast<int>(after.size()); ++i) {
        if (kept[std::size_t(i)])
            continue;
        if (!diff.insertions.empty() && diff.insertions.back().first + diff.insertions.back().count == i)
            ++diff.insertions.back().count;
        else
            diff.insertions.push_back({i, 1});
    }
    return diff;
}

} // namespace

ListDiff diff_lists(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    return diff_of_lists(before, after);
}

ListDiff diff_lists(const std::vector<std::string_view>& before, const std::vector<std::string_view>& after) {
    return diff_of_lists(before, after);
}

} // namespace wisp::client
