#include "Acquisition/SystemConfig.h"

#include "Acquisition/Boards.h"
#include "Tools/Exception.h"
#include "Tools/Text.h"
#include "binding/BoardList.h"
#include "tessacq_params.h"

#include <wx/string.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

std::unique_ptr<SystemConfig> instance;

bool Contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

Tessacq_BoardConfig ReadBoardConfig(const ObjectHandler& board, int driverIndex)
{
    Tessacq_BoardConfig config;
    config.driverIndex_ = driverIndex;
    board.GetParam(TQ_BoardName, config.boardName_);
    config.SetBoardType(board.Get<std::string>(TQ_BoardType));
    board.GetParam(TQ_PciPosition, config.pciPosition_);
    board.GetParam(TQ_BoardIdentifier, config.boardIdentifier_);
    board.GetParam(TQ_EvolutionNumber, config.evolutionNumber_);
    board.GetParam(TQ_SerialNumber, config.serialNumber_);
    config.camFileBoardName_ = board.IsSupported(TQ_CamFileBoardName)
                                   ? board.Get<std::string>(TQ_CamFileBoardName)
                                   : "<Unknown Board>";
    return config;
}

} // namespace

void Tessacq_BoardConfig::SetBoardType(const std::string& boardType)
{
    boardType_ = boardType;
    std::string upperCase = boardType;
    for (char& c : upperCase)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    isVideoBoard_ = Contains(upperCase, "PELLIAN") || Contains(upperCase, "KIBBET");
}

SystemConfig* SystemConfig::GetInstance()
{
    if (!instance)
        instance = std::make_unique<SystemConfig>();
    return instance.get();
}

void SystemConfig::DeleteInstance()
{
    instance.reset();
}

void SystemConfig::MakeConfig()
{
    boardCount_ = Tessacq::Boards.GetCount();
    for (int index = 0; index < boardCount_; ++index) {
        boardHandlers_.push_back(GetBoardHandler(index));
        boardConfigs_.push_back(ReadBoardConfig(boardHandlers_.back(), index));
    }
    InitColorFormats();
}

// ---- Boards ----

bool SystemConfig::IsCompatibleBoard(int family, int boardIndex) const
{
    const Tessacq_BoardConfig& board = boardConfigs_[boardIndex];
    switch (family) {
    case BoardFamily::Vantor: return Contains(board.camFileBoardName_, "Vantor");
    case BoardFamily::Corvex: return Contains(board.camFileBoardName_, "Corvex");
    case BoardFamily::Pellian: return board.isVideoBoard_;
    default: return true;
    }
}

void SystemConfig::UpdateCompatibleBoards(int family)
{
    compatibleBoards_.clear();
    for (const Tessacq_BoardConfig& board : boardConfigs_) {
        if (IsCompatibleBoard(family, board.driverIndex_))
            compatibleBoards_.push_back(board.driverIndex_);
    }
}

const Tessacq_BoardConfig* SystemConfig::GetCompatibleBoardConfig(unsigned n) const
{
    return n < compatibleBoards_.size() ? &boardConfigs_[compatibleBoards_[n]] : nullptr;
}

std::string SystemConfig::GetCamFileBoardName(int boardIndex) const
{
    return boardConfigs_[boardIndex].camFileBoardName_;
}

void SystemConfig::RefreshBoardName(int driverIndex)
{
    boardHandlers_.at(driverIndex).GetParam(TQ_BoardName, boardConfigs_.at(driverIndex).boardName_);
}

int SystemConfig::GetDriverIndex(const wxString& boardIdentifier) const
{
    for (const Tessacq_BoardConfig& board : boardConfigs_) {
        if (Tools::ToWx(board.boardIdentifier_) == boardIdentifier)
            return board.driverIndex_;
    }
    return -1;
}

// ---- Colour formats ----

void SystemConfig::InitColorFormats()
{
    colorFormats_.clear();
    for (const ColorFormat& format : GetColorFormats())
        colorFormats_.emplace(format.name, DescribeColorFormat(format));
}

bool SystemConfig::IsColorFormatSupported(const std::string& name) const
{
    return colorFormats_.contains(name);
}

std::vector<std::string> SystemConfig::GetWizardColorFormats() const
{
    std::vector<std::string> names;
    for (const auto& [name, info] : colorFormats_) {
        if (info.wizardFormat_)
            names.push_back(name);
    }
    return names;
}

const ColorFormatInfo* SystemConfig::RetrieveColorFormatInfo(const std::string& name) const
{
    const auto entry = colorFormats_.find(name);
    if (entry == colorFormats_.end())
        throw Tools::Exception("This color format is not supported!", 0);
    return &entry->second;
}

} // namespace Zendrel::TessacqStudio::Acquisition
