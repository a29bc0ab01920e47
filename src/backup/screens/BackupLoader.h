#pragma once

namespace qv::backup {

// The start of the backup utility: its settings are read, a replacement of files that an
// earlier run left halfway is finished, and the company-copy screen is shown. When the
// settings cannot be read the user is told why and the program ends.
void startBackupUtility();

}  // namespace qv::backup
