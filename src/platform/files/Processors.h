#pragma once

namespace qv::files {

// The processors this process may run on (as its affinity mask, taskset, allows), at least 1.
unsigned usableProcessors();

}  // namespace qv::files
