#include "AppDevelopment/Widgets/AppInitializer.h"

wxIMPLEMENT_APP_NO_MAIN(Zendrel::TessacqStudio::AppDevelopment::Widgets::AppInitializer);

int main(int argc, char** argv)
{
    return wxEntry(argc, argv);
}
