# cmake -DCOMPILER=<c++> -DPROJECT=<source folder> -DOUTPUT=<folder> -P GuideRecord.cmake
#
# Takes the V3 record that docs/adding-a-board.md shows, and fails unless the build takes it as it stands:
# beside the shipped records, whose fields it must not repeat, and beside the test cores, none of which may
# have its name, since each would be the target core_<name>. A record of that name that has been added
# already stands for it.
file(READ "${PROJECT}/docs/adding-a-board.md" guide)
if(NOT guide MATCHES "```cpp\n(\\{\\.name = \"([a-z0-9]+)\"[^`]*\\}),?\n```")
  message(FATAL_ERROR "docs/adding-a-board.md shows no V3 record")
endif()
set(record "${CMAKE_MATCH_1}")
set(name "${CMAKE_MATCH_2}")

file(GLOB_RECURSE lists "${PROJECT}/tests/*CMakeLists.txt")
foreach(list IN LISTS lists)
  file(STRINGS "${list}" cores REGEX "tq_add_core\\([a-z0-9]+ .*TEST")
  foreach(core IN LISTS cores)
    string(REGEX MATCH "tq_add_core\\(([a-z0-9]+)" _ "${core}")
    if(CMAKE_MATCH_1 STREQUAL name)
      message(FATAL_ERROR "The guide's record ${name} has the name of the test core of ${list}")
    endif()
  endforeach()
endforeach()

file(WRITE "${OUTPUT}/GuideRecord.cpp" "#include \"boards/BoardKinds.h\"

#include <algorithm>

namespace {

constexpr Protocol::V3::BoardRecord kGuide = ${record};

// Once it has been added, the shipped records hold it.
constexpr bool kIsShipped = Protocol::V3::BoardIndexNamed(kGuide.name) < Protocol::V3::kBoardCount;

constexpr auto kRecords = [] {
    std::array<Protocol::V3::BoardRecord, Protocol::V3::kBoardCount + (kIsShipped ? 0 : 1)> all{};
    std::ranges::copy(Protocol::V3::kBoards, all.begin());
    if constexpr (!kIsShipped)
        all.back() = kGuide;
    return all;
}();

static_assert(Protocol::V3::AreRecordsDistinct<kRecords>());
static_assert(Driver::BoardKinds::AreKindsOwn<kRecords, Driver::BoardKinds::kOtherBoards>());

} // namespace
")
execute_process(
  COMMAND "${COMPILER}" -std=c++20 -fsyntax-only "-I${PROJECT}/protocol/include" "-I${PROJECT}/driver"
          "-I${PROJECT}/driver/include" "${OUTPUT}/GuideRecord.cpp"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The build refuses the guide's record ${name} beside the shipped ones:\n${output}")
endif()
