// The same lines as C++, and what C++ adds: overloads and deduction see the constants as int, the type
// of the enumerators that C programs see.
#include "ApiIdioms.c"

#include <type_traits>
#include <vector>

#define TQ_PARAMETER(name, number) static_assert(std::is_same<decltype(TQ_##name), const int>::value, #name);
#define TQ_ALIAS(alias, name) static_assert(std::is_same<decltype(TQ_##alias), const int>::value, #alias);
#define TQ_ITEM(name, item, number) \
    static_assert(std::is_same<decltype(TQ_##name##_##item), const int>::value, #name "_" #item);
#define TQ_SAME_ITEMS(name, other)
#include "tessacq_params.def"
#undef TQ_PARAMETER
#undef TQ_ALIAS
#undef TQ_ITEM
#undef TQ_SAME_ITEMS

namespace {

// A constant picks the int overload where a long one, or an unsigned one, stands beside it.
constexpr int Put(int)
{
    return 1;
}
constexpr int Put(long)
{
    return 2;
}
constexpr int Show(int)
{
    return 1;
}
constexpr int Show(unsigned)
{
    return 2;
}

static_assert(Put(0L) == 2 && Show(0u) == 2, "the other overloads");
static_assert(Put(TQ_ChannelState) == 1 && Put(TQ_ChannelState_ACTIVE) == 1, "Put(int)");
static_assert(Put(TQ_SignalEnable + TQ_SIG_SURFACE_PROCESSING) == 1, "Put(int)");
static_assert(Show(TQ_ChannelState) == 1 && Show(TQ_SignalEnable_ON) == 1, "Show(int)");
static_assert(Show(TQ_ErrorDesc - TQ_TIMEOUT) == 1, "Show(int)");

// An id plus an int index is an int, which a list of ints takes without narrowing.
std::vector<int> signal_switches(int signalCount)
{
    std::vector<int> ids;
    for (int i = 1; i <= signalCount; ++i) {
        std::vector<int> element = {TQ_SignalEnable + i};
        ids.insert(ids.end(), element.begin(), element.end());
    }
    return ids;
}

// An int id compares with a constant without mixing signedness.
bool is_signal_switch(int id)
{
    return id >= TQ_SignalEnable && id <= TQ_SignalEnable + TQ_SIG_END_CHANNEL_ACTIVITY;
}

} // namespace

int tq_cxx_idioms(int signalCount);

int tq_cxx_idioms(int signalCount)
{
    int switches = 0;
    for (int id : signal_switches(signalCount))
        switches += is_signal_switch(id) ? 1 : 0;
    return switches;
}
