#include "api/model/QPXFile.h"
#include "api/parameters/Codes.h"
#include "api/parameters/DualParameterMgr.h"
#include "modelc/Compiler.h"
#include "support/BuildPaths.h"
#include "support/Files.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

namespace Testing {
namespace {

using namespace Driver;
using ::testing::ElementsAre;
using ::testing::EndsWith;

class ModelLanguage : public ::testing::Test {
protected:
    std::string Compile(const std::string& body)
    {
        WriteFile(folder_ / "Model.qpm", "channel model;\n" + body);
        return ModelCompiler::Compile(folder_ / "Model.qpm", {}).bytes;
    }

    void Load(const std::string& body)
    {
        const ModelPtr model = ParseModel(Compile(body));
        ASSERT_TRUE(model);
        object_.Dynamic().SetModel(model);
    }

    double Value(const char* name) { return object_.GetParameter(object_.FindParamByName(name))->Float(); }

    TemporaryDirectory folder_;
    CDualParameterMgr object_;
};

TEST_F(ModelLanguage, FormulasComputeWhatTheDocumentationSays)
{
    const std::pair<const char*, double> cases[] = {
        {"N / 2 + 2 * 3", 9.5},
        {"N - 2 - 1", 4},
        {"N / 0 + N % 4", 3},
        {"N & 4 == 4 && !(N < 7)", 1},
        {"1 << N >> 2 | N ^ 5", 34},
        {"~N", 0xFFFFFFF8},
        {"align(N, 4) + min(N, 2) + max(N, 2) + abs(-N) + floor(N / 2) + ceil(N / 2) + round(N / 3)", 33},
        {"bits(-N, 4, 4)", 0x90},
        {"N > 7 ? 1 : N == 7 ? 2 : 3", 2},
        {"select(Mode, A: 1, B, C: 2, B: 3, else 4)", 2},
        {"Mode in (A, C) || Mode != B", 0},
        {"Mode::C + ColorFormat::Y8", 16},
        {"List[N - 5] + List[N] + List[1]", 30},
    };
    for (const auto& [formula, value] : cases) {
        Load(std::string("float Result { value ") + formula + "; }\n" + R"(
            integer N { default 7; }
            enum Mode { items A = 1, B = 5, C = 9; default B; }
            integer List[3] { value index * 10; })");
        EXPECT_EQ(Value("Result"), value) << formula;
    }
}

TEST_F(ModelLanguage, IncludesRepeatsAndAmendments)
{
    WriteFile(folder_ / "Part.qpi", R"(
        repeat i from 0 to LAST { const TWICE = 2 * i; integer MIO_${i}_Present { default TWICE; } }
        if LAST > 5 { integer Many; } else { integer Few { alias Some; default 1; } })");
    Load(R"(
        const LAST = 2;
        include "Part.qpi";
        amend Few { default MIO_2_Present + 1; }
        set Blob;
        code First { in Blob; words 1, Few; }
        code Second { in Blob; words repeat i from 1 to 5000 { i, } ; })");
    EXPECT_EQ(Value("some"), 5);
    EXPECT_EQ(object_.FindParamByName("Many"), kNoParameter);

    std::vector<uint32_t> words(5002);
    EXPECT_EQ(ExpandCodeSet(object_, "Blob", words), 5002);
    EXPECT_THAT(std::span(words).first(3), ElementsAre(1, 5, 1));
    EXPECT_EQ(words.back(), 5000u);
    EXPECT_EQ(ExpandCodeSet(object_, "Blob", std::span(words).first(5001)), -1);
}

TEST_F(ModelLanguage, ErrorsNameTheFileAndTheLine)
{
    WriteFile(folder_ / "Bad.qpi", "\n\ninteger A { value B; }");
    WriteFile(folder_ / "Loop.qpi", "include \"Loop.qpi\";");
    const std::pair<const char*, const char*> cases[] = {
        {"include \"Bad.qpi\";", "Bad.qpi:3: unknown name B"},
        {"include \"Loop.qpi\";", "Loop.qpi:1: includes are nested too deeply"},
        {"integer A { value 1 }", "Model.qpm:2: expected ';' before '}'"},
        {"integer C { value A; }\ninteger A { value B; }\ninteger B { range 0, A; }",
         ":3: A: it depends on itself"},
        {"integer ImageSizeX;\nfloat ImageWidth_Px;", ":3: ImageSizeX is declared twice"},
        {"enum Connector { items NOWHERE; }", ":2: the registry names and numbers the items of Connector"},
        {"enum E { items A = 4097; }", ":2: expected an integer from 1 to 4096"},
        {"integer A[2];\ninteger B { value A[2]; }", ":3: A has no such element"},
        {"integer A { shared; }", ":2: A: only the numbers of a board can be shared"},
        {"code C { words bits(16, 0, 4); }", ":2: the value does not fit its field"},
        {"code C { command FLY, 0; }", ":2: unknown opcode FLY"},
        {"repeat a from 1 to 65536 { repeat b from 1 to 65536 { } }",
         ":2: the model grows too large as its repeats are expanded"},
        {"code C { words repeat a from 1 to 65536 { a, a, a, } ; }",
         ":2: the model grows too large as its repeats are expanded"},
        {"integer A[8000];\ninteger B[8000];\ninteger C[8000];", ":4: the model has too many symbols"},
        {"integer A[16000] { repeat i from 0 to 15999 { element i { primary; } } }",
         ":2: too many clauses to compile, counting those of a collection once for each element"},
    };
    for (const auto& [body, message] : cases)
        EXPECT_THAT([&] { Compile(body); }, ::testing::ThrowsMessage<std::runtime_error>(EndsWith(message)));
}

TEST_F(ModelLanguage, AnIncludeThatIsNoFileSaysWhatItNames)
{
    std::filesystem::create_directory(folder_ / "Folder.qpi");
    // No writer ever opens it: a compiler that opened it to read would wait for ever.
    ASSERT_EQ(mkfifo((folder_ / "Pipe.qpi").c_str(), 0600), 0);
    std::filesystem::create_symlink("Cycle.qpi", folder_ / "Cycle.qpi");
    const std::pair<const char*, const char*> cases[] = {
        {"include \"Folder.qpi\";", ":2: \"Folder.qpi\" names a folder, not a file"},
        {"include \"Pipe.qpi\";", ":2: \"Pipe.qpi\" names a FIFO, not a file"},
        {"include \"Missing.qpi\";", ":2: cannot find \"Missing.qpi\""},
        {"include \"Cycle.qpi\";", ":2: cannot look for \"Cycle.qpi\": Too many levels of symbolic links"},
    };
    for (const auto& [body, message] : cases)
        EXPECT_THAT([&] { Compile(body); }, ::testing::ThrowsMessage<std::runtime_error>(EndsWith(message)))
            << message;

    // The file of a later folder is still found past something of that name that is no file.
    const TemporaryDirectory more;
    WriteFile(more / "Folder.qpi", "integer Included;");
    WriteFile(folder_ / "Model.qpm", "channel model;\ninclude \"Folder.qpi\";");
    const ModelPtr model = ParseModel(ModelCompiler::Compile(folder_ / "Model.qpm", {more.Path()}).bytes);
    ASSERT_TRUE(model);
    object_.Dynamic().SetModel(model);
    EXPECT_NE(object_.FindParamByName("Included"), kNoParameter);
}

TEST_F(ModelLanguage, ControlBytesOfTheSourceAreEscapedInMessages)
{
    using namespace std::string_literals;
    const std::pair<std::string, const char*> cases[] = {
        {"integer A;\n\0integer B;"s, ":3: stray '\\x00'"},
        {"integer A \x7F;", ":2: stray '\\x7F'"},
        {"integer \xC3\xA9;", ":2: stray '\\xC3'"},
        {"include \"\x1B]0;owned\x07\tx\";", ":2: cannot find \"\\x1B]0;owned\\x07\\x09x\""},
        {"integer A${\r\x1B[2J};", ":2: 'A${\\x0D\\x1B[2J}' names an unknown constant"},
    };
    for (const auto& [body, message] : cases)
        EXPECT_THAT([&] { Compile(body); }, ::testing::ThrowsMessage<std::runtime_error>(EndsWith(message)))
            << message;
}

TEST_F(ModelLanguage, AModelTooLargeToCompileSaysWhatGrew)
{
    const auto times = [](int count, const std::string& text) {
        std::string repeated;
        for (int i = 0; i < count; ++i)
            repeated += text;
        return repeated;
    };
    const std::pair<std::string, const char*> cases[] = {
        {"integer A { value " + times(150000, "(") + "1" + times(150000, ")") + "; }",
         ":2: brackets are nested too deeply"},
        {"integer A " + times(150000, "{") + times(150000, "}"), ":2: brackets are nested too deeply"},
        {"integer A { value 1" + times(140000, " + 1") + "; }",
         ":2: the model is too large: more than 262144 tokens"},
        {"repeat a from 1 to 9 {\n integer A${a} { value 1" + times(30000, " + 1") + "; }\n}",
         ":3: the model grows too large as its repeats are expanded"},
    };
    for (const auto& [body, message] : cases)
        EXPECT_THAT([&] { Compile(body); }, ::testing::ThrowsMessage<std::runtime_error>(EndsWith(message)))
            << body.substr(0, 30);
}

TEST_F(ModelLanguage, FormulasNestedTooDeeplyAreRefused)
{
    const auto nested = [](int levels, const std::string& open, const std::string& inner,
                           const std::string& close) {
        std::string formula = inner;
        for (int level = 0; level < levels; ++level)
            formula = open + formula + close;
        return formula;
    };
    // The library evaluates on a stack of 64 values; folded constants take one each.
    Load("integer B { value 1; }\ninteger A { value " + nested(90, "(1 + ", "2", ")") + "; }\n" +
         "integer C { value " + nested(60, "B + (", "B", ")") + "; }\ninteger D { value " +
         nested(90, "-", "3", "") + "; }");
    EXPECT_EQ(Value("A"), 92);
    EXPECT_EQ(Value("C"), 61);
    EXPECT_EQ(Value("D"), 3);

    const std::string deep[] = {
        nested(3000, "(", "1", ")"),       nested(100000, "-", "1", ""), nested(3000, "abs(", "1", ")"),
        nested(3000, "1 ? 2 : ", "3", ""), nested(3000, "E[", "0", "]"), nested(70, "B + (", "B", ")"),
    };
    EXPECT_THAT([&] { Compile("\n" + nested(3000, "if 1 { ", "", "}")); },
                ::testing::ThrowsMessage<std::runtime_error>(EndsWith(":3: blocks are nested too deeply")));
    Compile(nested(60, "if 1 { ", "", "}"));

    for (const std::string& formula : deep) {
        EXPECT_THAT(
            [&] { Compile("integer B;\ninteger E[2];\ninteger A { value " + formula + "; }"); },
            ::testing::ThrowsMessage<std::runtime_error>(EndsWith(":4: the formula is nested too deeply")))
            << formula.substr(0, 20);
    }
}

TEST(ModelFile, EveryTruncationIsRefused)
{
    const std::string bytes = ReadFile(BuildDirectory() / "tests/demo-models/Demo.qpx");
    ASSERT_TRUE(ParseModel(bytes));
    for (size_t size = 0; size < bytes.size(); ++size)
        ASSERT_FALSE(ParseModel(std::string_view(bytes).substr(0, size))) << size;
    EXPECT_FALSE(ParseModel(bytes + '\0'));
}

TEST_F(ModelLanguage, ADamagedFileIsRefusedOrSafeToUse)
{
    const std::string bytes = Compile(R"(
        enum E { items A = 1, B = 2 when N[0]; data 1; on set { N[new] = old; } }
        integer N[2] { range 0, 9; element 1 { value N[0] + board.X; } }
        set S;
        sequence Q { address Where; words E; }
        integer Where;
        code C { in S; words N[E]; sequence Q; signature N[0]; })");
    size_t refused = 0;
    for (size_t change = 0; change < 2 * bytes.size(); ++change) {
        std::string damaged = bytes;
        damaged[change / 2] ^= change % 2 ? '\x01' : '\x84';
        const ModelPtr model = ParseModel(damaged);
        refused += !model;
        if (!model)
            continue;
        object_.Dynamic().SetModel(model);
        for (const TqParameterInfo& info : object_.DescribeAll())
            object_.SetParamByIndex(static_cast<int>(info.Index), 1);
        uint32_t words[4] = {};
        object_.Dynamic().AssignSequenceAddresses(words[0]);
        ExpandCodeSet(object_, "S", words);
        for (const CQPXCode* code : model->codes)
            code->UpdateSignatures(object_);
    }
    EXPECT_GT(refused, bytes.size() / 2);
}

} // namespace
} // namespace Testing
