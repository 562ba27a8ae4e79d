/*
 * The parameters of libTessacq by name. Valid as C99 and as C++11.
 *
 * TQ_<Name> is a parameter's id (TQ_ChannelState); add an index to reach an element of a collection.
 * TQ_<Name>_<ITEM> is the value of an enumeration's item (TQ_ChannelState_ACTIVE).
 * tessacq_params.def lists them all. Which of them an object has depends on its board.
 */
#ifndef TESSACQ_PARAMS_H
#define TESSACQ_PARAMS_H

#include "tessacq.h"

/** The ID in the record of a parameter that has a name only, or that is an element of a collection. */
#define TQ_NO_PARAM_ID 0xFFFFC000u

/*
 * In C the constants are enumerators, of type int. In C++ they are int constants instead, so that they
 * choose the same overloads, deduce the same types and compare with the same signedness as in C; but
 * they are not enumerators, since there arithmetic between two enumerations of different types is
 * deprecated, and an id plus a signal (TQ_SignalEnable + TQ_SIG_SURFACE_PROCESSING) or minus a status
 * (TQ_ErrorDesc - TQ_TIMEOUT) would mix two of them.
 */
#ifdef __cplusplus
#define TQ_PARAMETER(name, number) constexpr int TQ_##name = (number) << TQ_PARAM_ELEMENT_BITS;
#define TQ_ALIAS(alias, name) constexpr int TQ_##alias = TQ_##name;
#define TQ_ITEM(name, item, value) constexpr int TQ_##name##_##item = (value);
#define TQ_SAME_ITEMS(name, other)
#include "tessacq_params.def"
#else
enum {
#define TQ_PARAMETER(name, number) TQ_##name = (number) << TQ_PARAM_ELEMENT_BITS,
#define TQ_ALIAS(alias, name) TQ_##alias = TQ_##name,
#define TQ_ITEM(name, item, value) TQ_##name##_##item = (value),
#define TQ_SAME_ITEMS(name, other)
#include "tessacq_params.def"
};
#endif
#undef TQ_PARAMETER
#undef TQ_ALIAS
#undef TQ_ITEM
#undef TQ_SAME_ITEMS

#endif
