#include "boards/video/pellian/FilterDevice.h"

#include "api/ErrorLog.h"
#include "api/parameters/QPXModelCache.h"
#include "boards/video/pellian/BoardPellianQuelt.h"

#include <algorithm>
#include <string>

namespace Driver {

using Protocol::Filter::CardType;

namespace {

constexpr char kFilterBaseName[] = "unitqfilter";

/// A card of a type outside this table ends the enumeration.
struct CardKind {
    CardType type;
    const char* modelName; ///< null: the card is not offered, and gets no board
    uint32_t family;
};

// clang-format off
constexpr CardKind kCardKinds[] = {
    {CardType::Oldane, "PellianBoard", 13},
    {CardType::Quelt2, "PellianQuelt2Board", 14},
    {CardType::Quelt3I, "PellianQuelt3IBoard", 15},
    {CardType::Ombrel, "PellianOmbrelBoard", 17},
    {CardType::Kibbet4, "Kibbet4Board", 21},
    {CardType::Jask, "PellianJaskBoard", 29},
    {CardType::NotOffered, nullptr, 0},
};
// clang-format on

} // namespace

CFilterDevice::CFilterDevice()
{
    SysOpenDevice(descriptor_, kFilterBaseName, 0);
}

CFilterDevice::~CFilterDevice()
{
    stateLock_.reset();
    state_.reset();
    SysCloseDevice(descriptor_);
}

bool CFilterDevice::DeviceIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                             uint32_t outputSize)
{
    return SysDeviceIoControl(descriptor_, code, input, inputSize, output, outputSize);
}

TqStatus CFilterDevice::SetApplicationTimeout(uint32_t seconds)
{
    if (!IsOpen())
        return TQ_INTERNAL_ERROR;
    const bool isSent =
        DeviceIo(IOCTL_TQ_FILTER_SET_APPLICATION_TIMEOUT, &seconds, sizeof seconds, nullptr, 0);
    return isSent ? TQ_OK : TQ_IO_ERROR;
}

TqStatus CFilterDevice::AttachSharedState()
{
    if (state_)
        return TQ_OK;
    TqStatus status = TQ_OK;
    state_ = AttachSharedBlock<SharedState>(kSharedStateId, status);
    if (!state_)
        return status;
    stateLock_ = std::make_unique<CMutex>(state_->LockName());
    return stateLock_->IsValid() ? TQ_OK : TQ_INTERNAL_ERROR;
}

uint32_t CFilterDevice::NextChannelId()
{
    const std::lock_guard lock(*stateLock_);
    return state_->nextChannelId++;
}

TqStatus CFilterDevice::ReadCardTypes(std::vector<uint32_t>& types)
{
    types.resize(cardCount_);
    const auto sizeBytes = static_cast<uint32_t>(std::span(types).size_bytes());
    return DeviceIo(IOCTL_TQ_FILTER_GET_BOARD_TYPES, nullptr, 0, types.data(), sizeBytes) ? TQ_OK
                                                                                          : TQ_IO_ERROR;
}

TqStatus CFilterDevice::EnumerateBoards(BoardList& boards, bool signalsOff)
{
    if (!IsOpen())
        return TQ_OK;
    TQ_TRY(AttachSharedState());
    if (!DeviceIo(IOCTL_TQ_FILTER_GET_BOARD_COUNT, nullptr, 0, &cardCount_, sizeof cardCount_)) {
        cardCount_ = 0;
        return TQ_IO_ERROR;
    }
    if (cardCount_ == 0)
        return TQ_OK;
    if (cardCount_ + boards.GetCount() > kMaxBoards)
        return TQ_NO_MORE_RESOURCES;
    std::vector<uint32_t> types;
    TQ_TRY(ReadCardTypes(types));

    // The result of a walk to the end is that of its last card.
    TqStatus pending = TQ_OK;
    for (uint32_t card = 0; card < cardCount_; ++card) {
        bool stop = false;
        pending = AddBoard(card, types[card], boards, signalsOff, stop);
        if (stop)
            return pending;
    }
    return pending;
}

TqStatus CFilterDevice::AddBoard(uint32_t card, uint32_t type, BoardList& boards, bool signalsOff, bool& stop)
{
    const auto kind = std::ranges::find(kCardKinds, static_cast<CardType>(type), &CardKind::type);
    stop = true;
    if (kind == std::end(kCardKinds)) {
        LogError("the filter's card " + std::to_string(card) + " has the card type " + std::to_string(type) +
                     ", which the library does not know: neither it nor a card after it gets a board",
                 TQ_NO_MORE_RESOURCES);
        return TQ_NO_MORE_RESOURCES;
    }
    stop = false;
    if (!kind->modelName)
        return TQ_OK;

    // A missing model gives a board without one, whose initialisation then fails.
    std::string problem;
    ModelPtr model = CQPXModelCache::Load(kind->modelName, &problem);
    const std::string theCard =
        "the filter's card " + std::to_string(card) + " (card type " + std::to_string(type) + ")";
    if (!model)
        LogError(theCard + " has no model " + kind->modelName + ": " + problem, TQ_INTERNAL_ERROR);
    if (model && !model->Suits(ModelClass::Board, kind->family)) {
        LogError(theCard + " gets no board: its model " + kind->modelName + " is " + model->Kind() +
                     ", where a board model of the family " + std::to_string(kind->family) + " is wanted",
                 TQ_DATABASE_ERROR);
        return TQ_DATABASE_ERROR;
    }
    const std::shared_ptr<CBoardVsh> board = CreatePellianBoard(kind->type, std::move(model));
    if (!board) {
        stop = true;
        return TQ_NO_MORE_RESOURCES;
    }
    board->SetSignalsOff(signalsOff);
    const TqStatus status = boards.Add(board, [&] { return board->InitializeCard(card, *this); });
    stop = status != TQ_OK;
    return status;
}

} // namespace Driver
