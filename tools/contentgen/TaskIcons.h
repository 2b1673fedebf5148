#pragma once
// The daily-task icons of the sample content: small drawings of our own, rendered to PNG.
#include <filesystem>
#include <string>

namespace contentgen {

// Writes every icon into `root`/jix/daily_task_resource/; false with the reason on the first failure.
bool WriteTaskIcons(const std::filesystem::path& root, std::string* error);

}  // namespace contentgen
