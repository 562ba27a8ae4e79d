#include "Tools/GlobalOptions.h"

#include <cstdlib>

namespace Zendrel::TessacqStudio::Tools {
namespace {

std::string RootUrl(const char* variable, const char* builtIn)
{
    const char* chosen = secure_getenv(variable);
    const std::string url = chosen && *chosen ? chosen : builtIn;
    return url.ends_with('/') ? url : url + '/';
}

} // namespace

std::string GlobalOptions::GetWebsiteServer()
{
    return UseTestServer ? RootUrl("TESSACQ_CAMFILE_TEST_SERVER", TESSACQ_CAMFILE_TEST_SERVER)
                         : RootUrl("TESSACQ_CAMFILE_SERVER", TESSACQ_CAMFILE_SERVER);
}

} // namespace Zendrel::TessacqStudio::Tools
