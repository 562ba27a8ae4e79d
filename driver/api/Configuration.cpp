#include "api/Configuration.h"

#include "api/ErrorLog.h"
#include "api/parameters/QPXModelCache.h"

namespace Driver {
namespace {

constexpr int kMaxDeviceIndex = 9;
constexpr StaticAttributes kWritable{0, TQ_LEVEL_EXPERT};
constexpr StaticAttributes kReadOnly{0, TQ_LEVEL_EXPERT | TQ_LEVEL_READ_ONLY};

} // namespace

CConfiguration::CConfiguration()
{
    for (int code = 0; code < kStatusCount; ++code)
        errorTexts_[code].Store(StatusText(-code));

    using Signaler = CParameterSignaler<CConfiguration>;
    AddStatic(TQ_BoardCount, kReadOnly, boardCount_);
    AddStatic(TQ_ParamInfoStructSize, kReadOnly, infoSize_);
    AddStatic(TQ_ErrorDesc, kReadOnly, errorTexts_);
    AddStatic(TQ_ErrorLog, kWritable, errorLog_, Signaler(this, &CConfiguration::OnErrorLogSet));
    AddStatic(TQ_ApplicationTimeout_s, kWritable, applicationTimeoutS_,
              Signaler(this, &CConfiguration::OnApplicationTimeoutSet).RestoringOnRefusal());
    AddStatic(TQ_DriverIndex, kWritable, selectedBoard_,
              Signaler(this, &CConfiguration::OnDriverIndexSet).RestoringOnRefusal());
    AddStatic(TQ_GrabberConfig, kReadOnly, grabberConfig_,
              Signaler(this, nullptr, &CConfiguration::OnGrabberConfigGet));
}

TqStatus CConfiguration::DiscoverBoards(const Families& families, bool signalsOff)
{
    WaitForCommonMemory();
    if (families.openFilterDevice) {
        filterDevice_ = families.openFilterDevice();
        TQ_TRY(filterDevice_->EnumerateBoards(*boards_, signalsOff));
    }
    for (const BoardProbe& probe : families.probes)
        TQ_TRY(OpenBoardFamily(probe, signalsOff));

    boardCount_.Store(static_cast<int64_t>(boards_->GetCount()));
    for (size_t count = boards_->GetCount(); count > 0; --count)
        BoardTable().Add([this](uint32_t index) { return boards_->Get(index); });
    return TQ_OK;
}

TqStatus CConfiguration::OpenBoardFamily(const BoardProbe& probe, bool signalsOff)
{
    if (!probe.create)
        return TQ_OK;
    std::string problem;
    const ModelPtr model = CQPXModelCache::Load(probe.modelName, &problem);
    if (model && !model->Suits(ModelClass::Board, probe.family))
        problem = "it is " + model->Kind() + ", where a board model of the family " +
                  std::to_string(probe.family) + " is wanted";
    if (!model || !problem.empty()) {
        LogError(std::string("no boards of the model ") + probe.modelName + " (family " +
                     std::to_string(probe.family) + ") are looked for: " + problem,
                 TQ_NO_BOARD_FOUND);
        return TQ_OK;
    }
    for (int device = 0; device <= kMaxDeviceIndex && boards_->GetCount() < kMaxBoards; ++device) {
        const BoardPtr board = probe.create(model);
        board->SetSignalsOff(signalsOff);
        const TqStatus status = boards_->Add(board, [&] { return board->Open(device); });
        if (status != TQ_OK && status != TQ_NO_BOARD_FOUND)
            return status;
    }
    return TQ_OK;
}

void CConfiguration::CloseBoards()
{
    {
        // Closing a board waits for its callback, which may be using this object.
        const std::lock_guard lock(GetLock());
        Retire();
    }
    BoardTable().Clear();
    boards_.reset();
    filterDevice_.reset();
    SetErrorLogPath({});
}

TqStatus CConfiguration::OnErrorLogSet(CParameter&, uint32_t)
{
    SetErrorLogPath(errorLog_.Value());
    return TQ_OK;
}

TqStatus CConfiguration::OnApplicationTimeoutSet(CParameter&, uint32_t)
{
    if (applicationTimeoutS_.Value() < 0 || applicationTimeoutS_.Value() > INT32_MAX)
        return TQ_RANGE_ERROR;
    const auto seconds = static_cast<uint32_t>(applicationTimeoutS_.Value());
    if (filterDevice_)
        filterDevice_->SetApplicationTimeout(seconds);

    TqStatus firstFailure = TQ_OK;
    for (size_t index = 0; index < boards_->GetCount(); ++index) {
        const TqStatus status = boards_->Get(index)->SetApplicationTimeout(seconds);
        if (firstFailure == TQ_OK)
            firstFailure = status;
    }
    return firstFailure;
}

TqStatus CConfiguration::OnDriverIndexSet(CParameter&, uint32_t)
{
    return boards_->Get(static_cast<size_t>(selectedBoard_.Value())) ? TQ_OK : TQ_NO_BOARD_FOUND;
}

TqStatus CConfiguration::OnGrabberConfigGet(CParameter& value, uint32_t)
{
    const BoardPtr board = boards_->Get(static_cast<size_t>(selectedBoard_.Value()));
    if (!board)
        return TQ_NO_BOARD_FOUND;
    int32_t configuration = 0;
    TQ_TRY(board->GetGrabberConfig(configuration));
    return value.Assign(configuration);
}

} // namespace Driver
