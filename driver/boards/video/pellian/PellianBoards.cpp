#include "boards/video/pellian/PellianBoards.h"

#include "api/ConfigurationFile.h"
#include "api/ErrorLog.h"
#include "api/Text.h"
#include "channels/HfmFault.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace Driver {

using namespace Protocol::Filter;

namespace {

constexpr int32_t kOldaneConnectors[] = {TQ_Connector_VID1, TQ_Connector_VID2, TQ_Connector_VID3,
                                         TQ_Connector_YC};
constexpr int32_t kFourConnectors[] = {TQ_Connector_VID1, TQ_Connector_VID2, TQ_Connector_VID3,
                                       TQ_Connector_VID4};

template <size_t... extra>
constexpr auto SixteenConnectorsAnd(std::index_sequence<extra...> = {})
{
    std::array<int32_t, 16 + sizeof...(extra)> connectors{};
    for (int32_t n = 0; n < 16; ++n)
        connectors[n] = TQ_Connector_VID1 + n;
    size_t next = 16;
    ((connectors[next++] = TQ_Connector_YC1 + int32_t(extra)), ...);
    return connectors;
}

constexpr auto kSixteenConnectors = SixteenConnectorsAnd();
constexpr auto kJaskConnectors = SixteenConnectorsAnd(std::make_index_sequence<4>());

const CBoardPellianQuelt::Traits kOldane{TQ_BoardType_PELLIAN, "Pellian", kOldaneConnectors};
const CBoardPellianQuelt::Traits kQuelt2{TQ_BoardType_PELLIAN_QUELT2, "PellianQuelt2", kFourConnectors};
const CBoardPellianQuelt::Traits kQuelt3I{TQ_BoardType_PELLIAN_QUELT3I, "PellianQuelt3I", kSixteenConnectors};
const CBoardPellianQuelt::Traits kOmbrel{TQ_BoardType_PELLIAN_OMBREL, "PellianOmbrel", kSixteenConnectors};
const CBoardPellianQuelt::Traits kKibbet4{TQ_BoardType_KIBBET_4, "Kibbet4", kFourConnectors};
const CBoardPellianQuelt::Traits kJask{TQ_BoardType_PELLIAN_JASK, "PellianJask", kJaskConnectors};

/// The supervisor of the Quelt 3I and the Ombrel keeps its start-up time-out in the NV memory, and is
/// given at least five minutes.
constexpr uint32_t kShortestStartupTimeoutS = 300;

uint32_t SupervisedTimeout(uint32_t seconds)
{
    return seconds > 0 && seconds < kShortestStartupTimeoutS ? kShortestStartupTimeoutS : seconds;
}

// The PSoC of the Jask, as I2C addresses of its 16-bit registers.
constexpr uint32_t kJaskWatchdogResets = I2cAddress(0x60, 0x12, 2);
constexpr uint32_t kJaskApplicationTimeout = I2cAddress(0x60, 0x13, 2);

// The lines of the Quelt 3I's own inputs, and where they are read once module 12 is fitted.
constexpr uint32_t kQuelt3IInputs = 0x0F000020;
constexpr uint32_t kQuelt3IModule12Inputs = 0x0F000024;

constexpr uint32_t kHfmHeaderBytes = 124;

} // namespace

// A card type without its case here does not compile: the enumeration would stop at the card and hide every
// later one.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
std::shared_ptr<CBoardVsh> CreatePellianBoard(CardType type, ModelPtr model)
{
    switch (type) {
    case CardType::Oldane: return std::make_shared<CBoardPellianOldane>(std::move(model));
    case CardType::Quelt2: return std::make_shared<CBoardPellianQuelt2>(std::move(model));
    case CardType::Quelt3I: return std::make_shared<CBoardPellianQuelt3I>(std::move(model));
    case CardType::Ombrel: return std::make_shared<CBoardPellianOmbrel>(std::move(model));
    case CardType::Kibbet4: return std::make_shared<CBoardKibbet4>(std::move(model));
    case CardType::Jask: return std::make_shared<CBoardPellianJask>(std::move(model));
    case CardType::Unknown:
    case CardType::Unsupported:
    case CardType::NotOffered: break;
    }
    LogError("the filter's card type " + std::to_string(static_cast<uint32_t>(type)) + " has no board class",
             TQ_NO_MORE_RESOURCES);
    return nullptr;
}
#pragma GCC diagnostic pop

// ---- Oldane ----

CBoardPellianOldane::CBoardPellianOldane(ModelPtr model) : CBoardPellianQuelt(std::move(model), kOldane) {}

/// Channels of any thread claim and release connectors, so the count changes under the board's lock.
TqStatus CBoardPellianOldane::CountUse(int change)
{
    const std::lock_guard lock(GetLock());
    int32_t inUse = 0;
    TQ_TRY(GetInt(boardInUseIndex_, inUse));
    return SetParamByIndex(boardInUseIndex_, inUse + change);
}

int CBoardPellianOldane::AcquireConnector(int32_t connector, std::span<const ConnectorSetting> settings)
{
    const int answer = CBoardPellianQuelt::AcquireConnector(connector, settings);
    if (answer == TQ_OK)
        CountUse(1);
    return answer;
}

int CBoardPellianOldane::ReleaseConnector(int32_t)
{
    CountUse(-1);
    return TQ_NOT_SUPPORTED;
}

// ---- Quelt 2, Kibbet 4 ----

CBoardPellianQuelt2::CBoardPellianQuelt2(ModelPtr model) : CBoardPellianQuelt(std::move(model), kQuelt2) {}

CBoardKibbet4::CBoardKibbet4(ModelPtr model) : CBoardPellianQuelt(std::move(model), kKibbet4) {}

// ---- Quelt 3I ----

CBoardPellianQuelt3I::CBoardPellianQuelt3I(ModelPtr model) : CBoardPellianQuelt(std::move(model), kQuelt3I) {}

TqStatus CBoardPellianQuelt3I::InitializeModules()
{
    const std::lock_guard lock(GetLock());
    if ((ModuleMask() & kWideSwitchModule) != 0) {
        hasModule12_ = true;
        TQ_TRY(MarkPresent("Module_12_Present"));
    }
    if ((ModuleMask() & kBindleModule) != 0)
        TQ_TRY(MarkPresent("MIO_BD_Present"));
    return TQ_OK;
}

TqStatus CBoardPellianQuelt3I::GetWatchdogResetsCount(uint32_t& count)
{
    return ReadNvRaw(&count, sizeof count, kNvStartupTimeout);
}

TqStatus CBoardPellianQuelt3I::SetStartupTimeout(uint32_t seconds)
{
    const uint32_t value = SupervisedTimeout(seconds);
    return WriteNvRaw(&value, sizeof value, kNvStartupTimeout);
}

TqStatus CBoardPellianQuelt3I::GetInputInterruptSource(uint32_t line, InterruptSource& source)
{
    TQ_TRY(CBoardPellianQuelt::GetInputInterruptSource(line, source));
    if (hasModule12_ && source.registerAddress == kQuelt3IInputs)
        source.registerAddress = kQuelt3IModule12Inputs;
    return TQ_OK;
}

// ---- Ombrel ----

CBoardPellianOmbrel::CBoardPellianOmbrel(ModelPtr model) : CBoardPellianQuelt(std::move(model), kOmbrel) {}

TqStatus CBoardPellianOmbrel::GetWatchdogResetsCount(uint32_t& count)
{
    return ReadNvRaw(&count, sizeof count, kNvStartupTimeout);
}

TqStatus CBoardPellianOmbrel::SetStartupTimeout(uint32_t seconds)
{
    const uint32_t value = SupervisedTimeout(seconds);
    return WriteNvRaw(&value, sizeof value, kNvStartupTimeout);
}

// ---- Jask ----

CBoardPellianJask::CBoardPellianJask(ModelPtr model) : CBoardPellianQuelt(std::move(model), kJask) {}

TqStatus CBoardPellianJask::InitializeCard(uint32_t card, CFilterDevice& filter)
{
    card_ = card;
    filter_ = &filter;
    TQ_TRY(ProgramHfm());
    return CBoardPellianQuelt::InitializeCard(card, filter);
}

TqStatus CBoardPellianJask::ProgramHfm()
{
    std::string path;
    TQ_TRY(BuildFilePath(TQ_PATH_HARD, "", "jask", "hfm", path));
    const std::string card = "the Pellian Jask of the filter's card " + std::to_string(card_);
    if (faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) {
        LogError("the firmware file " + Escaped(path) + " cannot be opened (" + std::strerror(errno) +
                     "), so " + card + " keeps the program that its PSoC has",
                 TQ_FILE_NOT_FOUND);
        return TQ_OK;
    }
    const auto file = ReadWholeFileOrLog("firmware file", path, TQ_INTERNAL_ERROR);
    if (!file)
        return TQ_INTERNAL_ERROR;

    // The image's size comes from its header, so the file must hold that much.
    uint32_t imageBytes = 0;
    if (file->size() >= kHfmHeaderBytes)
        std::memcpy(&imageBytes, file->data(), sizeof imageBytes);
    if (imageBytes < kHfmHeaderBytes || imageBytes > file->size()) {
        const std::string why = FindHfmFault(*file).value_or(
            "it has " + std::to_string(file->size()) + " bytes, fewer than the " +
            std::to_string(kHfmHeaderBytes) + " of a header and its first entry's offset");
        LogRefusedFirmware(card, path, why, TQ_INTERNAL_ERROR);
        return TQ_INTERNAL_ERROR;
    }
    const std::string_view image(file->data(), imageBytes);
    std::vector<uint8_t> request(sizeof(CardHeader) + imageBytes);
    const CardHeader header = BoardHeader();
    std::memcpy(request.data(), &header, sizeof header);
    std::memcpy(request.data() + sizeof header, image.data(), image.size());
    const auto sizeBytes = static_cast<uint32_t>(request.size());
    if (!DeviceIo(IOCTL_TQ_PROGRAM_HFM, request.data(), sizeBytes, nullptr, 0)) {
        LogRefusedFirmware(card, path, ExplainRefusedHfm(image), TQ_IO_ERROR);
        return TQ_IO_ERROR;
    }
    return TQ_OK;
}

TqStatus CBoardPellianJask::GetApplicationTimeout(uint32_t& seconds)
{
    seconds = 0;
    uint32_t value = 0;
    TQ_TRY(ReadRegister(kJaskApplicationTimeout, value));
    seconds = value & 0xFFFF;
    return TQ_OK;
}

TqStatus CBoardPellianJask::GetWatchdogResetsCount(uint32_t& count)
{
    uint32_t value = 0;
    TQ_TRY(ReadRegister(kJaskWatchdogResets, value));
    count = value;
    return TQ_OK;
}

TqStatus CBoardPellianJask::ConfigureTriggerInput(uint32_t line, uint32_t style, uint32_t filter)
{
    const std::lock_guard lock(GetLock());
    const int config = FindParamByName("InputConfig");
    const int styles = FindParamByName("InputStyle");
    const int filters = FindParamByName("InputFilter");
    if (config == kNoParameter || styles == kNoParameter || filters == kNoParameter)
        return TQ_INTERNAL_ERROR;
    TQ_TRY(SetParamByIndex(config, 1, line));
    TQ_TRY(SetParamByIndex(styles, static_cast<int32_t>(style), line));
    SetParamByIndex(filters, static_cast<int32_t>(filter), line);
    return TQ_OK;
}

TqStatus CBoardPellianJask::GetInputLineState(CParameter& states, uint32_t line)
{
    constexpr int32_t kFree = 1;
    constexpr int32_t kNotPresent = 9;
    constexpr uint32_t kHighBits = 0x0909;
    constexpr uint32_t kLowBits = 0x1212;

    const int functions = FindParamById(TQ_InputFunction);
    int32_t function = 0;
    if (functions == kNoParameter || GetInt(functions, function, line) != TQ_OK || function == kNotPresent)
        return TQ_BAD_PARAMETER;
    if (function == kFree)
        return states.Assign(1, line);

    InterruptSource source;
    TQ_TRY(GetInputInterruptSource(line, source));
    uint32_t bits = 0;
    TQ_TRY(ReadRegister(source.registerAddress, bits));
    int32_t configuration = 0;
    states.GetInt(configuration, line);
    const uint32_t level = bits & source.mask;
    int32_t state = TQ_InputState_DISCONNECTED;
    if (level == (source.mask & kLowBits))
        state = configuration == 3 || configuration == 5 ? TQ_InputState_OPEN : TQ_InputState_LOW;
    else if (level == (source.mask & kHighBits))
        state = configuration == 2 || configuration == 4 ? TQ_InputState_CLOSED : TQ_InputState_HIGH;
    return states.Assign(state, line);
}

} // namespace Driver
