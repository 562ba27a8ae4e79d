#pragma once

#include "channels/Families.h"

namespace Driver {

/// The object behind TQ_CONFIGURATION. It owns the boards, so it is what an open driver consists of.
class CConfiguration final : public CDualParameterMgr {
public:
    CConfiguration();

    /// Finds and opens the boards of all families. After a failure, drop the object.
    TqStatus DiscoverBoards(const Families& families, bool signalsOff);
    /// Closes the boards, newest first, and then the filter device.
    void CloseBoards();

private:
    TqStatus OpenBoardFamily(const BoardProbe& probe, bool signalsOff);

    TqStatus OnErrorLogSet(CParameter& value, uint32_t);
    TqStatus OnApplicationTimeoutSet(CParameter& value, uint32_t);
    TqStatus OnDriverIndexSet(CParameter& value, uint32_t);
    TqStatus OnGrabberConfigGet(CParameter& value, uint32_t);

    std::shared_ptr<BoardEnumerator> filterDevice_;
    std::unique_ptr<BoardList> boards_ = std::make_unique<BoardList>();

    CIntegerParameter boardCount_;
    CIntegerParameter infoSize_{sizeof(TqParameterInfo)};
    CIntegerParameter applicationTimeoutS_;
    CIntegerParameter selectedBoard_;
    CIntegerParameter grabberConfig_;
    CStringParameter errorLog_;
    CCollectionOf<CStringParameter> errorTexts_{kStatusCount, CStringParameter()};
};

} // namespace Driver
