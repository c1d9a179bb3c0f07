// A client source that reaches past the bridge into the store: the layering check must refuse it.
#include "bridge/dispatcher.h"
#include "store/queue.h"
