#include "ApiRows.h"

#include <tessacq_params.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace bench {

namespace {

// An integer of every coded channel that no other parameter reads, so a set re-evaluates nothing.
constexpr char kParameter[] = "FrameTriggerViolation";

constexpr char kConnector[] = "X";
constexpr char kCamFile[] = "FreeRun640.cam";

TqHandle channel = 0;
bool isOpen = false;

/// The baseline: the same name in a map under a lock. The key is made once, as a caller would keep it.
struct MapFixture {
    std::mutex lock;
    std::unordered_map<std::string, int> values{{kParameter, 0}, {"ImageSizeX", 640}, {"ImageSizeY", 480}};
    const std::string key = kParameter;
    int last = 0;

    int Get()
    {
        const std::lock_guard guard(lock);
        return values.find(key)->second;
    }
    void Set(int value)
    {
        const std::lock_guard guard(lock);
        values.find(key)->second = value;
    }
};

std::string Failed(TqStatus status, const char* step)
{
    return status == TQ_OK ? std::string() : std::string(step) + " answered " + std::to_string(status);
}

} // namespace

bool AddApiRows(std::vector<Row>& rows)
{
    if (TqOpenDriver(nullptr) != TQ_OK) {
        std::fprintf(stderr, "api rows left out: the driver does not open\n");
        return false;
    }
    isOpen = true;
    if (TqCreate(TQ_CHANNEL, &channel) != TQ_OK || TqSetParamInt(channel, TQ_DriverIndex, 0) != TQ_OK ||
        TqSetParamStr(channel, TQ_Connector, kConnector) != TQ_OK ||
        TqSetParamStr(channel, TQ_CamFile, kCamFile) != TQ_OK) {
        std::fputs("api rows left out: no channel on the first board (run under tessacq-sim --boards ebon)\n",
                   stderr);
        return false;
    }

    const auto map = std::make_shared<MapFixture>();
    const auto value = std::make_shared<int>(0);
    rows.push_back(Row{
        "api/get",
        [value] { TqGetParamNmInt(channel, kParameter, value.get()); },
        [map, value] { *value = map->Get(); },
        [map, value] {
            if (std::string failure = Failed(TqSetParamNmInt(channel, kParameter, 7), "the set");
                !failure.empty())
                return failure;
            map->Set(7);
            int ours = 0;
            if (std::string failure = Failed(TqGetParamNmInt(channel, kParameter, &ours), "the get");
                !failure.empty())
                return failure;
            return ours == map->Get() ? std::string() : "read " + std::to_string(ours) + " after setting 7";
        },
    });
    rows.push_back(Row{
        "api/set",
        [value] { TqSetParamNmInt(channel, kParameter, ++*value & 0xFF); },
        [map, value] { map->Set(++*value & 0xFF); },
        [map] {
            for (const int wanted : {3, 250}) {
                if (std::string failure = Failed(TqSetParamNmInt(channel, kParameter, wanted), "the set");
                    !failure.empty())
                    return failure;
                map->Set(wanted);
                int ours = 0;
                TqGetParamNmInt(channel, kParameter, &ours);
                if (ours != map->Get())
                    return "read " + std::to_string(ours) + " after setting " + std::to_string(wanted);
            }
            return std::string();
        },
    });
    return true;
}

void CloseApi()
{
    if (channel != 0)
        TqDelete(channel);
    if (isOpen)
        TqCloseDriver();
    channel = 0;
    isOpen = false;
}

} // namespace bench
