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

} // namespace wisp::client
