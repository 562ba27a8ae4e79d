// What the library says of a parameter model file that it refuses.
#include "api/model/QPXFile.h"
#include "api/model/QPXSymbolTable.h"

#include <gtest/gtest.h>

namespace Testing {
namespace {

// A model file is outside input, and its names may hold any byte.
TEST(ModelFile, ARefusedSymbolIsNamedWithItsControlBytesEscaped)
{
    Driver::CQPXSymbolTable model;
    for (int copy = 0; copy < 2; ++copy)
        model.Add(Driver::SymbolType::Integer)->name = "N\x1B[2J\a";
    std::string problem;
    EXPECT_FALSE(Driver::ParseModel(Driver::SerializeModel(model), &problem));
    EXPECT_EQ(problem, "its symbol N\\x1B[2J\\x07 is refused: its name is taken");
}

} // namespace
} // namespace Testing
