#pragma once

#include <string>

namespace qv::test {

// Compares text a test produced with its golden file, whole: tests/golden/<relativePath>.
// With QV_UPDATE_GOLDEN=1 in the environment the file is written instead (then review the
// difference before committing it). A missing file fails the test and says how to make it.
void expectMatchesGolden(const std::string& relativePath, const std::string& actual);

}  // namespace qv::test
