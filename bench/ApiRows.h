// Parameters of a channel by name through the C API, beside a map under a lock.
#pragma once

#include "Table.h"

namespace bench {

/// Opens the driver and appends `api/get` and `api/set` for a channel of the first board, when it has
/// one (run under tessacq-sim --boards ebon). Answers false, with a message, when there is none.
bool AddApiRows(std::vector<Row>& rows);

/// Deletes the channel and closes the driver, if AddApiRows opened them.
void CloseApi();

} // namespace bench
