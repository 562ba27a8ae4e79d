// Writes the firmware files and EEPROM contents of the simulated boards.
#include "firmware/Catalogue.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

namespace {

void Write(const std::filesystem::path& path, const Firmware::Bytes& contents)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(contents.data()), std::ssize(contents));
    if (!file.flush())
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

int main(int argc, char** argv)
try {
    // An option is never a folder: "--help" should not leave a folder of that name behind.
    if (argc != 2 || argv[1][0] == '-') {
        std::cerr << "usage: tessacq-firmware FOLDER\n"
                     "Writes the firmware files and EEPROM contents of the simulated boards into FOLDER.\n";
        return argc == 2 && std::string_view(argv[1]) == "--help" ? 0 : 2;
    }
    for (const Firmware::File& file : Firmware::Catalogue())
        Write(std::filesystem::path(argv[1]) / file.path, file.contents);
    return 0;
} catch (const std::exception& error) {
    std::cerr << "tessacq-firmware: " << error.what() << '\n';
    return 1;
}
