// The demo data's pictures, all drawn by our own code: the font sheets, the window frame
// pieces and backgrounds, the hand cursor, the bust-up portraits, the wipe masks and the
// picture they reveal, and the screenshot badge.
#pragma once

#include <filesystem>
#include <string>

namespace demo {

// Writes every picture under dataDir (system/, img/, img/ci/). False with a message when a
// file cannot be written or the font cannot be rendered.
bool WriteDemoImages(const std::filesystem::path& dataDir, std::string& error);

}  // namespace demo
