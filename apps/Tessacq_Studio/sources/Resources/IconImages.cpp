#include "Resources/IconImages.h"

#include "Resources/icons/about.xpm"
#include "Resources/icons/adjust.xpm"
#include "Resources/icons/analysis.xpm"
#include "Resources/icons/application.xpm"
#include "Resources/icons/boardinfo.xpm"
#include "Resources/icons/boardio.xpm"
#include "Resources/icons/camera.xpm"
#include "Resources/icons/camera32x32.xpm"
#include "Resources/icons/cameraerror.xpm"
#include "Resources/icons/camerafolder.xpm"
#include "Resources/icons/cameramosaic.xpm"
#include "Resources/icons/cameramosaicerror.xpm"
#include "Resources/icons/closecross.xpm"
#include "Resources/icons/delete.xpm"
#include "Resources/icons/disk.xpm"
#include "Resources/icons/displaytype.xpm"
#include "Resources/icons/download.xpm"
#include "Resources/icons/expert.xpm"
#include "Resources/icons/flash.xpm"
#include "Resources/icons/help.xpm"
#include "Resources/icons/home.xpm"
#include "Resources/icons/locked.xpm"
#include "Resources/icons/lookuptable.xpm"
#include "Resources/icons/magnifycursor.xpm"
#include "Resources/icons/newanalysis.xpm"
#include "Resources/icons/newcamera.xpm"
#include "Resources/icons/open.xpm"
#include "Resources/icons/open24.xpm"
#include "Resources/icons/package.xpm"
#include "Resources/icons/private.xpm"
#include "Resources/icons/properties.xpm"
#include "Resources/icons/rawinput.xpm"
#include "Resources/icons/replace.xpm"
#include "Resources/icons/roi.xpm"
#include "Resources/icons/run.xpm"
#include "Resources/icons/runall.xpm"
#include "Resources/icons/runanalysis.xpm"
#include "Resources/icons/runanalysisonce.xpm"
#include "Resources/icons/select.xpm"
#include "Resources/icons/shadingcorrection.xpm"
#include "Resources/icons/sidebar_right.xpm"
#include "Resources/icons/stats.xpm"
#include "Resources/icons/stop.xpm"
#include "Resources/icons/stopall.xpm"
#include "Resources/icons/stopanalysis.xpm"
#include "Resources/icons/table.xpm"
#include "Resources/icons/tool.xpm"
#include "Resources/icons/unlocked.xpm"
#include "Resources/icons/unzoom.xpm"
#include "Resources/icons/videofile.xpm"
#include "Resources/icons/warning.xpm"
#include "Resources/icons/whitebalance.xpm"
#include "Resources/icons/windowtile.xpm"
#include "Resources/icons/zoom.xpm"

namespace Zendrel::TessacqStudio::Resources {

const char* const* const ApplicationIcon_xpm = application_xpm;

std::span<const IconImage> IconImages()
{
    static constexpr IconImage images[] = {
        {"about", about_xpm},
        {"adjust", adjust_xpm},
        {"analysis", analysis_xpm},
        {"boardinfo", boardinfo_xpm},
        {"boardio", boardio_xpm},
        {"camera", camera_xpm},
        {"camera32x32", camera32x32_xpm},
        {"cameraerror", cameraerror_xpm},
        {"camerafolder", camerafolder_xpm},
        {"cameramosaic", cameramosaic_xpm},
        {"cameramosaicerror", cameramosaicerror_xpm},
        {"closecross", closecross_xpm},
        {"delete", delete_xpm},
        {"disk", disk_xpm},
        {"displaytype", displaytype_xpm},
        {"download", download_xpm},
        {"expert", expert_xpm},
        {"flash", flash_xpm},
        {"help", help_xpm},
        {"home", home_xpm},
        {"locked", locked_xpm},
        {"lookuptable", lookuptable_xpm},
        {"magnifycursor", magnifycursor_xpm},
        {"newanalysis", newanalysis_xpm},
        {"newcamera", newcamera_xpm},
        {"open", open_xpm},
        {"open24", open24_xpm},
        {"package", package_xpm},
        {"private", private_xpm},
        {"properties", properties_xpm},
        {"rawinput", rawinput_xpm},
        {"replace", replace_xpm},
        {"roi", roi_xpm},
        {"run", run_xpm},
        {"runall", runall_xpm},
        {"runanalysis", runanalysis_xpm},
        {"runanalysisonce", runanalysisonce_xpm},
        {"select", select_xpm},
        {"shadingcorrection", shadingcorrection_xpm},
        {"sidebar_right", sidebar_right_xpm},
        {"stats", stats_xpm},
        {"stop", stop_xpm},
        {"stopall", stopall_xpm},
        {"stopanalysis", stopanalysis_xpm},
        {"table", table_xpm},
        {"tool", tool_xpm},
        {"unlocked", unlocked_xpm},
        {"unzoom", unzoom_xpm},
        {"videofile", videofile_xpm},
        {"warning", warning_xpm},
        {"whitebalance", whitebalance_xpm},
        {"windowtile", windowtile_xpm},
        {"zoom", zoom_xpm},
    };
    return images;
}

} // namespace Zendrel::TessacqStudio::Resources
