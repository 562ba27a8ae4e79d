// Built by the install test against the installed image library alone: saves an image in each file
// format that needs the library's dependencies, and reads it back.
#include <Imavio.h>

// The language level that the build asked for, which the flags of imavio.pc must not change.
#if defined(REQUESTED_CPLUSPLUS) && __cplusplus != REQUESTED_CPLUSPLUS
#error "the flags of imavio.pc changed the language level of the program"
#endif

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: imavio-check FOLDER\n");
        return 2;
    }
    const ZImage<ZC24> picture(40, 30);
    for (const char* extension : {".bmp", ".tif", ".jpg"}) {
        const std::string path = std::string(argv[1]) + "/picture" + extension;
        ZImage<ZC24> loaded;
        ZOk();
        if (picture.Save(path.c_str()) != 0 || (loaded.Load(path.c_str()), ZFailure()) ||
            loaded.GetWidth() != 40 || loaded.GetHeight() != 30) {
            std::fprintf(stderr, "imavio-check: %s did not come back whole\n", path.c_str());
            return 1;
        }
    }
    std::puts("imavio-check: BMP, TIFF and JPEG come back whole");
    return 0;
}
