#include "Acquisition/SourceCreationInfo.h"

#include "Acquisition/Attempt.h"
#include "Acquisition/Boards.h"
#include "Acquisition/Tessacq_Parameter.h"
#include "binding/BoardList.h"
#include "tessacq_params.h"

namespace Zendrel::TessacqStudio::Acquisition {

int CameraSourceCreationInfo::GetValidDriverIndex()
{
    Attempt([this] {
        for (int index = 0; driverIndex_ == -1 && index < Tessacq::Boards.GetCount(); ++index) {
            if (GetBoardHandler(index).Get<std::string>(TQ_BoardIdentifier) == boardIdentifier_)
                driverIndex_ = index;
        }
    });
    return driverIndex_;
}

ObjectHandler CameraSourceCreationInfo::GetBoard()
{
    return GetBoardHandler(GetValidDriverIndex());
}

bool CameraSourceCreationInfo::IsTintara()
{
    return ValueOr(false, [this] { return IsTintaraBoard(GetBoard()); });
}

std::vector<std::string> CameraSourceCreationInfo::RetrieveConnectorArray()
{
    const ObjectHandler board = GetBoard();
    Tessacq_Parameter connector(&board, TQ_Connector, true, "");
    if (!connector.UpdateValues())
        return {};
    return connector.enumNames_;
}

} // namespace Zendrel::TessacqStudio::Acquisition
