// Usage: pellian_channel_id FILE. Prints the channel id of a channel on the first board, and keeps the
// channel until FILE exists.
#include "tessacq.h"
#include "tessacq_params.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

int main(int argc, char** argv)
{
    using namespace std::chrono_literals;
    if (argc != 2 || TqOpenDriver(nullptr) != TQ_OK)
        return 2;
    TqHandle channel = 0;
    int32_t id = -1;
    if (TqCreate(TQ_CHANNEL, &channel) != TQ_OK || TqSetParamInt(channel, TQ_DriverIndex, 0) != TQ_OK ||
        TqGetParamNmInt(channel, "ChannelIndex", &id) != TQ_OK)
        return 1;
    std::printf("%d\n", id);
    std::fflush(stdout);
    for (int wait = 0; wait < 1000 && !std::filesystem::exists(argv[1]); ++wait)
        std::this_thread::sleep_for(10ms);
    TqDelete(channel);
    TqCloseDriver();
    return 0;
}
