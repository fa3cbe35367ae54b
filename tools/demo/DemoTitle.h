// The title's pictures and the story texts of the prologue and the four endings.
#pragma once

#include <filesystem>
#include <string>

namespace demo {

bool WriteDemoTitle(const std::filesystem::path& dataDir, std::string& error);

}  // namespace demo
