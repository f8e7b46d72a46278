#pragma once

#include "device/Framebuffer.h"

#include <filesystem>
#include <optional>

namespace trainer {

// Writes the screen as an 8-bit indexed PNG: each pixel's value is its attribute, and the
// palette holds the colour each attribute is shown in. False when the file cannot be written.
// A transparent attribute, when given, is marked so in the file (for icons).
bool writeIndexedPng(const std::filesystem::path& file, const Framebuffer& screen,
                     std::optional<int> transparent = {});

} // namespace trainer
