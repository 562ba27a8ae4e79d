#pragma once

#include "Acquisition/ColorFormats.h"
#include "Acquisition/ObjectHandler.h"

#include <map>
#include <string>
#include <vector>

class wxString;

namespace Zendrel::TessacqStudio::Acquisition {

/// The kinds of camera, each served by its own series of boards.
struct BoardFamily {
    enum Type : int { Vantor = 1, Corvex = 2, Pellian = 3 };
};

struct CameraStandard {
    enum Type : int { PAL = 119, NTSC = 120 };
};

/// One installed board, as it was at start-up; the name follows a rename.
struct Tessacq_BoardConfig {
    /// Also derives `isVideoBoard_`.
    void SetBoardType(const std::string& boardType);

    std::string boardName_;
    std::string boardIdentifier_;
    std::string evolutionNumber_;
    /// The name by which camera files know the board.
    std::string camFileBoardName_;
    std::string boardType_;
    int serialNumber_ = 0;
    int driverIndex_ = 0;
    int pciPosition_ = 0;
    bool isVideoBoard_ = false;
};

/// The installed boards and the colour formats that the studio can show. GUI thread only.
class SystemConfig {
public:
    /// Empty until MakeConfig.
    static SystemConfig* GetInstance();
    static void DeleteInstance();

    /// Loads the driver and fills the tables; call it once. Throws when the driver cannot be asked.
    void MakeConfig();

    /// Every board suits a code that is no BoardFamily.
    bool IsCompatibleBoard(int family, int boardIndex) const;
    void UpdateCompatibleBoards(int family);
    /// The n-th board of the last UpdateCompatibleBoards, or null past the end.
    const Tessacq_BoardConfig* GetCompatibleBoardConfig(unsigned n) const;
    std::string GetCamFileBoardName(int boardIndex) const;
    /// Reads the name of the board again, after it was renamed, so that every list shows it.
    void RefreshBoardName(int driverIndex);
    /// -1 when no board has exactly this identifier.
    int GetDriverIndex(const wxString& boardIdentifier) const;

    void InitColorFormats();
    bool IsColorFormatSupported(const std::string& name) const;
    /// The formats on offer for standard cameras, by name.
    std::vector<std::string> GetWizardColorFormats() const;
    /// Throws for a format that is not supported.
    const ColorFormatInfo* RetrieveColorFormatInfo(const std::string& name) const;

    /// Both by driver index.
    std::vector<ObjectHandler> boardHandlers_;
    std::vector<Tessacq_BoardConfig> boardConfigs_;
    int boardCount_ = 0;
    /// The user's last choice in the source wizard.
    int cameraStandard_ = CameraStandard::PAL;

private:
    std::vector<int> compatibleBoards_;
    std::map<std::string, ColorFormatInfo> colorFormats_;
};

} // namespace Zendrel::TessacqStudio::Acquisition
