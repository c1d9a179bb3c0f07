#pragma once

#include "common/json.h"
#include "common/result.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wisp::client {

class CoreApi;

// Data-cache readers of the local queue: the staged entries as the core answers them (a JSON array
// of LocalEntry records; staged_from_json reads them), and the waiting count as a number.
QCoro::Task<Result<Json>> staged_reader(CoreApi& core);
QCoro::Task<Result<Json>> waiting_count_reader(CoreApi& core);
// How many entries the staged list holds, as a number.
QCoro::Task<Result<Json>> staged_count_reader(CoreApi& core);

// The client log ids of a staged list as the reader answers it (records without one are skipped).
std::vector<std::string> staged_ids(const Json& staged);
// The same as views of the texts in `staged`, valid while it is.
std::vector<std::string_view> staged_id_views(const Json& staged);

} // namespace wisp::client
