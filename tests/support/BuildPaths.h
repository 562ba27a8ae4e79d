#pragma once

#include <filesystem>

namespace Testing {

/// The top of the checkout.
std::filesystem::path SourceDirectory();
/// The build folder that holds bin/, lib/ and cores/.
std::filesystem::path BuildDirectory();

} // namespace Testing
