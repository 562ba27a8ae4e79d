// Writes the firmware files and EEPROM contents of the simulated boards.
#include "firmware/Catalogue.h"

#include <filesystem>
#include <fstream>
#include <iostream>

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
    if (argc != 2) {
        std::cerr << "usage: tessacq-firmware FOLDER\n";
        return 2;
    }
    for (const Firmware::File& file : Firmware::Catalogue())
        Write(std::filesystem::path(argv[1]) / file.path, file.contents);
    return 0;
} catch (const std::exception& error) {
    std::cerr << "tessacq-firmware: " << error.what() << '\n';
    return 1;
}
